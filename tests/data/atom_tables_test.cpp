// The bundled atomic tables read as the workbench reads them: the radii with the Cell
// window's reader, the coefficient and mass files by their symbol-matching rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "crystal/radii.hpp"

namespace velmor {
namespace {

const std::string dataDir = std::string(VELMOR_SOURCE_DIR) + "/data";

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The nine coefficients a1, b1, ..., a4, b4, c of the first block whose symbol line is
// the symbol, compared case-insensitively and whole.
std::optional<std::vector<double>> coefficients(const std::string& symbol) {
  TextReader in = TextReader::open(dataDir + "/f_d_atm.dat");
  while (auto line = in.readLine()) {
    if (lower(*line) != lower(symbol)) continue;
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) values.push_back(numericValue(in.field("coefficient")));
    return values;
  }
  return std::nullopt;
}

// The "symbol,mass" pairs of mass_atm.dat, in file order.
std::vector<std::pair<std::string, double>> masses() {
  TextReader in = TextReader::open(dataDir + "/mass_atm.dat");
  std::vector<std::pair<std::string, double>> pairs;
  in.readField();  // the generated-by line
  while (auto symbol = in.readField()) pairs.emplace_back(*symbol, numericValue(in.field("mass")));
  return pairs;
}

crystal::RadiiTable radii() {
  return crystal::readRadii(crystal::radiiPath(dataDir));
}

TEST(AtomTables, RadiiTableHas99ReadableRecordsInAtomicOrder) {
  const crystal::RadiiTable table = radii();
  ASSERT_EQ(table.radzn.size(), 99u);
  for (int m = 0; m < 99; ++m) {
    EXPECT_EQ(table.radzn[m], m + 1);
    EXPECT_GT(table.radval[m], 0.0f) << table.radsym[m];
  }
  EXPECT_EQ(table.radsym[77], "Pt");
  EXPECT_EQ(table.radname[77], "Platinum");
}

// Radius / 400 draws the atoms of real cells as distinct circles: two nearest neighbours'
// circles do not overlap.
TEST(AtomTables, DrawnRadiiKeepNearestNeighboursApart) {
  struct Pair {
    int z1, z2;
    double distance;  // Å
  };
  const Pair pairs[] = {{78, 78, 2.775}, {14, 14, 2.352}, {11, 17, 2.820},
                        {12, 12, 3.197}, {22, 8, 1.949},  {13, 8, 1.855}};
  const crystal::RadiiTable table = radii();
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::to_string(p.z1) + "-" + std::to_string(p.z2));
    const double r1 = table.radius(static_cast<std::int16_t>(p.z1));
    const double r2 = table.radius(static_cast<std::int16_t>(p.z2));
    EXPECT_LT(r1 + r2, p.distance);
    EXPECT_GT(r1 + r2, 0.15 * p.distance);  // still drawn large enough to see
  }
}

// Every symbol of the mass table has a coefficient block, and the block is in the
// interleaved order: at s = 0 the Gaussians sum to the species' electron count.
TEST(AtomTables, EveryMassSymbolHasCoefficientsCountingItsElectrons) {
  const crystal::RadiiTable table = radii();
  std::map<std::string, int> atomicNumber;
  for (int m = 0; m < 99; ++m) atomicNumber[table.radsym[m]] = table.radzn[m];

  const auto pairs = masses();
  std::vector<std::string> listed;
  for (const auto& [symbol, mass] : pairs) {
    SCOPED_TRACE(symbol);
    listed.push_back(symbol);
    const std::size_t charge = symbol.find_first_of("0123456789");
    const std::string element = symbol.substr(0, charge);
    ASSERT_TRUE(atomicNumber.count(element));
    int electrons = atomicNumber[element];
    if (charge != std::string::npos) {
      const int magnitude = symbol[charge] - '0';
      electrons += symbol.back() == '-' ? magnitude : -magnitude;
    }
    const auto c = coefficients(symbol);
    ASSERT_TRUE(c.has_value());
    const std::vector<double>& v = *c;
    EXPECT_NEAR(v[0] + v[2] + v[4] + v[6] + v[8], electrons, 0.2);
    EXPECT_GT(mass, 0.9 * atomicNumber[element]);
  }
  // The elements H to Cf are all there.
  for (int m = 0; m < 98; ++m)
    EXPECT_NE(std::find(listed.begin(), listed.end(), table.radsym[m]), listed.end())
        << table.radsym[m];
}

TEST(AtomTables, SymbolsMatchWholeAndCaseInsensitively) {
  struct Case {
    const char* symbol;
    bool found;
  };
  const Case cases[] = {{"Si", true},  {"si", true},   {"SI", true}, {"Fe3+", true},
                        {"O2-", true}, {"Si ", false}, {"Xx", false}};
  for (const Case& c : cases) EXPECT_EQ(coefficients(c.symbol).has_value(), c.found) << c.symbol;

  const auto pairs = masses();
  const std::map<std::string, double> mass(pairs.begin(), pairs.end());
  EXPECT_NEAR(mass.at("Pt"), 195.08, 0.01);
  EXPECT_NEAR(mass.at("O"), 15.999, 0.001);
  EXPECT_EQ(mass.at("Fe3+"), mass.at("Fe"));
}

}  // namespace
}  // namespace velmor
