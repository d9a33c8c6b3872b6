// The two atomic tables refuse numbers beyond the 32-bit range, naming file and line,
// instead of handing on infinities.
#include "diffraction/atomdata.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/error.hpp"

namespace velmor::diffraction {
namespace {

namespace fs = std::filesystem;

TEST(AtomData, NumbersBeyondThirtyTwoBitsNameFileAndLine) {
  const std::string path =
      (fs::temp_directory_path() / ("velmor-atomdata-" + std::to_string(::getpid()))).string();
  struct Case {
    const char* name;
    const char* text;
    bool masses;
    int line;
  } cases[] = {
      {"coefficient", "Si\r\n1,2,3,4\r\n5,1e39,7,8,9\r\n", false, 3},
      {"constant", "Si\r\n1,2,3,4,5,6,7,8\r\n-1e300\r\n", false, 3},
      {"mass", "Fe,55.845\r\nSi,1e40\r\n", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary) << c.text;
    try {
      if (c.masses) {
        readAtomicMasses(path, {"Si"});
      } else {
        readScatteringCoefficients(path, {"Si"});
      }
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.message().find("is beyond the 32-bit range"), std::string::npos) << e.message();
    }
  }
  // Symbols the file does not hold are not read, nor their numbers judged.
  std::ofstream(path, std::ios::binary) << "Si,1e40\r\nFe,55.845\r\n";
  EXPECT_EQ(readAtomicMasses(path, {"Fe"})[0], std::vector<double>{55.845});
  fs::remove(path);
}

}  // namespace
}  // namespace velmor::diffraction
