// The fit's JSON: the shape other programs read, numbers that read back to the same 64-bit
// values, null for what is not finite, escaped names; checked against Python's json reader
// when the system Python is there.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tests/support/pythonjson.hpp"
#include "texturefit/fitjson.hpp"

namespace velmor::texturefit {
namespace {

// Builds one result that reaches each path of the writer. Two poles differ only in
// heightReference. NaN and both infinities stand where the tests expect null, and 1e-300 must keep
// its exponent form. The names carry a quote, a backslash, a newline, a tab and a control byte.
// The correlations are a 2 × 2 matrix stored flat, row by row.
FitResult sampleResult() {
  FitResult r;
  FittedPole p;
  p.start = {1, 1, 1, 10, 1};
  p.fitted = {1.0f, 1.0f, 1.16f, 5.02f, 0.98f};
  p.width = 5.02, p.widthSd = 0.03, p.height = 0.98, p.heightSd = 0.01;
  p.directionDeg = {0.2, 0.1}, p.directionSdDeg = {0.05, 0.05};
  p.offsetDeg = 0.1 + 0.2;  // 0.30000000000000004: every digit counts
  r.poles = {p, p};
  r.poles[1].heightReference = true;
  r.rotationDeg = std::numeric_limits<double>::quiet_NaN();
  r.rotationSdDeg = std::numeric_limits<double>::infinity();
  r.scale = 1e-300, r.scaleSd = -std::numeric_limits<double>::infinity();
  r.reflections.refh = {1, 2}, r.reflections.refk = {1, 0}, r.reflections.refl = {1, 0};
  r.reflections.reftth = {12.5f, 14.25f}, r.reflections.refint = {100, 50};
  r.reflections.refoff = {0, 0};
  // One window from 11° to 16° over reflections 0 and 1; the Python check expects its hkl listed
  // as [1, 1, 1] and [2, 0, 0], the entries of refh, refk and refl at those indices.
  r.windows = {{11, 16, {0, 1}, 5, 0.5, -0.25, 0.125}};
  r.names = {"width \"1\"", "back\\slash\n\t\x01"};
  r.values = {5.02, 1234.5};
  r.deviations = {0.03, std::numeric_limits<double>::quiet_NaN()};
  // Row-major with two names, so it should come back nested as [[1, -0.5], [-0.5, 1]].
  r.correlations = {1, -0.5, -0.5, 1};
  r.cost = 1234.5, r.startCost = 99999.25, r.reducedChiSquare = 1.0625;
  r.iterations = 12, r.starts = 3, r.converged = true, r.bins = 4321;
  return r;
}

// Each fragment keeps its trailing comma or bracket, so a longer number that merely begins with
// the expected digits does not match. fitted_hkl's 1.16 comes from a float, so it must be written
// at float precision rather than as its double expansion.
TEST(FitJson, KeysAndNumbersAsWritten) {
  const std::string json = fitJson(sampleResult());
  for (const char* expected :
       {"\"width\": 5.02,", "\"width_sd\": 0.03,", "\"direction_deg\": [0.2, 0.1]",
        "\"offset_deg\": 0.30000000000000004", "\"rotation\": null", "\"rotation_sd\": null",
        "\"scale\": 1e-300", "\"scale_sd\": null", "\"iterations\": 12", "\"converged\": true",
        "\"bins\": 4321", "\"fitted_hkl\": [1, 1, 1.16]", "\"width \\\"1\\\"\"",
        "\"back\\\\slash\\n\\t\\u0001\"", "\"deviations\": [0.03, null]"})
    EXPECT_NE(json.find(expected), std::string::npos) << expected << " in\n" << json;
  // The document ends with a newline.
  EXPECT_EQ(json.back(), '\n');
}

TEST(FitJson, PythonReadsTheSameValues) {
  // The process id in the name keeps test processes running at once from writing the same file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("fitjson-" + std::to_string(::getpid()) + ".json"))
          .string();
  // The temporary stream is flushed and closed at the end of this statement, before Python opens
  // the file.
  std::ofstream(path) << fitJson(sampleResult());
  const struct {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"sorted(d.keys())",
       "[\"bins\", \"converged\", \"correlations\", \"cost\", \"iterations\", "
       "\"parameters\", \"peak_width_factor\", \"peak_width_factor_sd\", \"poles\", "
       "\"reduced_chi_square\", \"reflections\", \"rotation\", \"rotation_sd\", \"scale\", "
       "\"scale_sd\", \"start_cost\", \"starts\", \"windows\"]"},
      {"[d['poles'][0][k] for k in ('h', 'k', 'l', 'width', 'width_sd', 'height', "
       "'height_sd', 'direction_deg', 'direction_sd_deg')]",
       "[1, 1, 1, 5.02, 0.03, 0.98, 0.01, [0.2, 0.1], [0.05, 0.05]]"},
      {"d['poles'][0]['offset_deg'] == 0.1 + 0.2", "true"},
      {"[p['height_reference'] for p in d['poles']]", "[false, true]"},
      {"[d['rotation'], d['rotation_sd'], d['scale'], d['scale_sd']]",
       "[null, null, 1e-300, null]"},
      {"d['windows']",
       "[{\"from_deg\": 11, \"to_deg\": 16, \"background\": 5, \"background_sd\": 0.5, "
       "\"slope\": -0.25, \"slope_sd\": 0.125, \"reflections\": [0, 1], "
       "\"hkl\": [[1, 1, 1], [2, 0, 0]]}]"},
      {"[r['two_theta_deg'] for r in d['reflections']]", "[12.5, 14.25]"},
      {"d['parameters']['names']", "[\"width \\\"1\\\"\", \"back\\\\slash\\n\\t\\u0001\"]"},
      {"d['correlations']", "[[1, -0.5], [-0.5, 1]]"},
      {"[d['cost'], d['start_cost'], d['reduced_chi_square'], d['starts']]",
       "[1234.5, 99999.25, 1.0625, 3]"},
  };
  // Each expression is evaluated with d as the loaded document, and its result is compared as JSON
  // text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const std::optional<std::string> read = testsupport::pythonJson(path, c.expression);
    // GTEST_SKIP returns from the test, so the file is removed here; the remove at the end would
    // not run.
    if (!read) {
      std::filesystem::remove(path);
      GTEST_SKIP() << "no system Python";
    }
    EXPECT_EQ(*read, c.expected);
  }
  std::filesystem::remove(path);
}

// An empty result still yields empty arrays. values stays [] even though names has two entries.
TEST(FitJson, AnEmptyResultAndAMisshapenMatrixStayValid) {
  FitResult r;
  r.names = {"a", "b"};
  r.correlations = {1, 0, 0};  // not 2 × 2: no rows rather than wrong ones
  const std::string json = fitJson(r);
  EXPECT_NE(json.find("\"poles\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"correlations\": []"), std::string::npos) << json;
  EXPECT_NE(json.find("\"values\": [],"), std::string::npos) << json;
}

}  // namespace
}  // namespace velmor::texturefit
