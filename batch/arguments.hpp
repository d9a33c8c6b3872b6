// The command line of a subcommand: its options (each declared with whether it takes a
// value and may repeat) and its operands. Anything else is a usage error.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::batch {

// A mistake in the command line itself: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionForm {
  std::string name;  // "--lambda", "-o"
  bool value = true;
  bool repeat = false;
};

class Arguments {
 public:
  // Parses args (after the subcommand); "--name=value" and "--name value" are the same.
  Arguments(const std::vector<std::string>& args, const std::vector<OptionForm>& forms);

  bool has(const std::string& name) const { return values_.count(name) > 0; }
  // The option's value (the last one given), or fallback.
  std::string text(const std::string& name, const std::string& fallback = {}) const;
  const std::vector<std::string>& all(const std::string& name) const;
  // The option's value as a number; a value that is not wholly a number is a UsageError.
  double number(const std::string& name, double fallback) const;
  const std::vector<std::string>& operands() const { return operands_; }
  // Exactly one operand, named `what` in the message when it is missing.
  const std::string& operand(const std::string& what) const;
  // At most one operand; empty when there is none.
  std::string optionalOperand() const;

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> operands_;
};

// A whole number text (decimal point, sign and exponent allowed); otherwise UsageError
// naming `what`.
double strictNumber(const std::string& text, const std::string& what);

// The pieces of text between separators ("1:2" gives "1", "2"; "" gives one empty piece).
std::vector<std::string> split(const std::string& text, char separator);

}  // namespace velmor::batch
