#include "batch/arguments.hpp"

#include <charconv>
#include <cmath>

#include "common/error.hpp"

namespace velmor::batch {

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<OptionForm>& forms) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionForm* form = nullptr;
    for (const OptionForm& s : forms)
      if (s.name == name) form = &s;
    if (form == nullptr) throw UsageError("unknown option " + name);
    std::string value;
    if (!form->value) {
      if (equals != std::string::npos) throw UsageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError(name + " needs a value");
    }
    std::vector<std::string>& given = values_[name];
    if (!given.empty() && !form->repeat) throw UsageError(name + " is given twice");
    given.push_back(std::move(value));
  }
}

std::string Arguments::text(const std::string& name, const std::string& fallback) const {
  const auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second.back();
}

const std::vector<std::string>& Arguments::all(const std::string& name) const {
  static const std::vector<std::string> none;
  const auto it = values_.find(name);
  return it == values_.end() ? none : it->second;
}

double Arguments::number(const std::string& name, double fallback) const {
  return has(name) ? strictNumber(text(name), name) : fallback;
}

const std::string& Arguments::operand(const std::string& what) const {
  if (operands_.empty()) throw UsageError("missing " + what);
  if (operands_.size() > 1) throw UsageError("unexpected operand " + operands_[1]);
  return operands_.front();
}

std::string Arguments::optionalOperand() const {
  return operands_.empty() ? std::string() : operand("");
}

double strictNumber(const std::string& text, const std::string& what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    throw UsageError(what + " needs a number, not '" + printableExcerpt(text) + "'");
  return value;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

}  // namespace velmor::batch
