// The bundled atomic tables read as the workbench reads them: the radii with the Cell
// window's reader, the coefficient and mass files by their symbol-matching rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "crystal/radii.hpp"
#include "diffraction/atomdata.hpp"

namespace velmor {
namespace {

const std::string dataDir = std::string(VELMOR_SOURCE_DIR) + "/data";

const std::string coefficientFile = dataDir + "/f_d_atm.dat";
const std::string massFile = dataDir + "/mass_atm.dat";

// The coefficients as the reciprocal-lattice window loads them: all zero when the
// symbol has no block.
diffraction::ScatteringCoefficients coefficients(const std::string& symbol) {
  return diffraction::readScatteringCoefficients(coefficientFile, {symbol})[0];
}

bool hasBlock(const std::string& symbol) {
  const auto c = coefficients(symbol);
  return c.c != 0 || c.a[0] != 0;
}

// The "symbol,mass" pairs of mass_atm.dat, in file order.
std::vector<std::pair<std::string, double>> masses() {
  TextReader in = TextReader::open(massFile);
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
  std::vector<std::string> symbols;
  for (const auto& pair : pairs) symbols.push_back(pair.first);
  const auto blocks = diffraction::readScatteringCoefficients(coefficientFile, symbols);
  const auto massesRead = diffraction::readAtomicMasses(massFile, symbols);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const std::string& symbol = symbols[i];
    SCOPED_TRACE(symbol);
    const std::size_t charge = symbol.find_first_of("0123456789");
    const std::string element = symbol.substr(0, charge);
    ASSERT_TRUE(atomicNumber.count(element));
    int electrons = atomicNumber[element];
    if (charge != std::string::npos) {
      const int magnitude = symbol[charge] - '0';
      electrons += symbol.back() == '-' ? magnitude : -magnitude;
    }
    const auto& f = blocks[i];
    EXPECT_NEAR(f.a[0] + f.a[1] + f.a[2] + f.a[3] + f.c, electrons, 0.2);
    // Each symbol stands once, so its mass is added once per atom.
    ASSERT_EQ(massesRead[i].size(), 1u);
    EXPECT_GT(massesRead[i][0], 0.9 * atomicNumber[element]);
  }
  // The elements H to Cf are all there.
  for (int m = 0; m < 98; ++m)
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), table.radsym[m]), symbols.end())
        << table.radsym[m];
}

TEST(AtomTables, SymbolsMatchWholeAndCaseInsensitively) {
  struct Case {
    const char* symbol;
    bool found;
  };
  const Case cases[] = {{"Si", true},  {"si", true},   {"SI", true}, {"Fe3+", true},
                        {"O2-", true}, {"Si ", false}, {"Xx", false}};
  for (const Case& c : cases) EXPECT_EQ(hasBlock(c.symbol), c.found) << c.symbol;

  const auto m = diffraction::readAtomicMasses(massFile, {"pt", "O", "Fe3+", "FE"});
  ASSERT_EQ(m[0].size(), 1u);
  EXPECT_NEAR(m[0][0], 195.08, 0.01);
  ASSERT_EQ(m[1].size(), 1u);
  EXPECT_NEAR(m[1][0], 15.999, 0.001);
  EXPECT_EQ(m[2], m[3]);  // an ion weighs as its element
}

}  // namespace
}  // namespace velmor
