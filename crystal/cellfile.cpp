#include "crystal/cellfile.hpp"

#include "common/error.hpp"
#include "common/filenumber.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {
namespace {

constexpr const char* atomSeparator = "<**************>";

std::string triple(float a, float b, float c) {
  return leadingBlankText(a) + ", " + leadingBlankText(b) + ", " + leadingBlankText(c);
}

std::string integerText(std::int32_t value) {
  return leadingBlankText(static_cast<float>(value));
}

TextWriter cellLines(const Crystal& c) {
  TextWriter out;
  out.line("Space Group");
  out.line(integerText(c.cellsg));
  out.line("a, b, c");
  out.line(triple(c.cella, c.cellb, c.cellc));
  out.line("alpha, beta, gamma");
  out.line(triple(c.cellalpha, c.cellbeta, c.cellgamma));
  out.line("Num of Atoms");
  out.line(integerText(c.nasu()));
  for (std::int32_t k = 0; k < c.nasu(); ++k) {
    const AsuAtom atom = c.atom(k);
    out.line(atomSeparator);
    out.line("Symbol");
    out.line(atom.sym);
    out.line("Number");
    out.line(integerText(atom.zn));
    out.line("x,y,z");
    out.line(triple(atom.x, atom.y, atom.z));
  }
  return out;
}

void expectHeader(TextReader& in, const char* header, const std::string& what = {}) {
  const int at = in.lineNumber();
  if (in.line(what.empty() ? std::string("\"") + header + "\"" : what) != header)
    throw Error(wrongFormat, in.name(), at);
}

double numberLine(TextReader& in, const char* what) {
  const int at = in.lineNumber();
  return fileNumber(in.line(what), in.name(), at);
}

// Three numbers on one line, as comma-separated fields.
void numberFields(TextReader& in, const char* what, float& a, float& b, float& c) {
  for (float* value : {&a, &b, &c}) {
    const int at = in.lineNumber();
    *value = static_cast<float>(fileNumber(in.field(what), in.name(), at));
  }
}

}  // namespace

std::string cellFileText(const Crystal& crystal) {
  return cellLines(crystal).text();
}

void writeCellFile(const Crystal& crystal, const std::string& path) {
  cellLines(crystal).save(path);
}

Crystal readCellFile(const std::string& path) {
  TextReader in = TextReader::open(path, smallFileLimit);
  Crystal c;
  expectHeader(in, "Space Group");
  const int groupLine = in.lineNumber();
  c.cellsg = nearestInt(numberLine(in, "the space group"));
  if (!crystalSystem(c.cellsg)) throw Error(groupRange, in.name(), groupLine);
  expectHeader(in, "a, b, c");
  numberFields(in, "the lengths", c.cella, c.cellb, c.cellc);
  expectHeader(in, "alpha, beta, gamma");
  numberFields(in, "the angles", c.cellalpha, c.cellbeta, c.cellgamma);
  expectHeader(in, "Num of Atoms");
  const std::int32_t n = nearestInt(numberLine(in, "the number of atoms"));
  // Atoms are added as they are read, so a false count cannot claim memory.
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::string which = "atom " + std::to_string(k) + " of " + std::to_string(n);
    expectHeader(in, atomSeparator, which);
    expectHeader(in, "Symbol");
    AsuAtom atom;
    atom.sym = in.line("the symbol of " + which);
    expectHeader(in, "Number");
    atom.zn = nearestInt16(numberLine(in, "the number of an atom"));
    expectHeader(in, "x,y,z");
    numberFields(in, "the coordinates", atom.x, atom.y, atom.z);
    c.addAtom(atom);
  }
  return c;
}

}  // namespace velmor::crystal
