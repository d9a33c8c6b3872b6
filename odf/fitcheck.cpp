/*
 * Checks a FitInput before the fit and throws Error at the first fault it finds, in a fixed order:
 * the groups and their reflections, then each observation (its group index, direction count, unit
 * directions, intensity and variance), then that every group has at least one observation, then
 * the background observations. Messages count groups, observations, images and windows from 1, and
 * they name a group by its indices through groupName.
 */
#include "odf/fitcheck.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

// %g drops trailing zeros, so 1.0 prints as "1" and 0.5 as "0.5"; any %g output of a double fits
// in 32 bytes.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

bool finite(double v) {
  return std::isfinite(v);
}

}  // namespace

// Joins each reflection's "h k l" with " + ". A group with no reflections gives an empty string.
std::string groupName(const ReflectionGroup& group) {
  std::string name;
  for (const GroupReflection& r : group.reflections) {
    if (!name.empty()) name += " + ";
    name += number(r.h) + " " + number(r.k) + " " + number(r.l);
  }
  return name;
}

void checkFitInput(const FitInput& input) {
  if (input.groups.empty()) throw Error("No reflection to fit the orientation distribution to");
  for (std::size_t g = 0; g < input.groups.size(); ++g) {
    const ReflectionGroup& group = input.groups[g];
    if (group.reflections.empty())
      throw Error("Reflection group " + std::to_string(g + 1) + " holds no reflection");
    for (const GroupReflection& r : group.reflections) {
      if (!finite(r.h) || !finite(r.k) || !finite(r.l) || (r.h == 0 && r.k == 0 && r.l == 0))
        throw Error("Reflection group " + std::to_string(g + 1) + " (" + groupName(group) +
                    ") holds the indices 0 0 0 or indices that are not numbers");
      // The negated comparison also refuses NaN, because any comparison with NaN is false; finite
      // then refuses +infinity.
      if (!(r.weight > 0) || !finite(r.weight))
        throw Error("Reflection group " + std::to_string(g + 1) + " (" + groupName(group) +
                    ") has a weight that is not above 0");
    }
  }
  if (input.observations.empty())
    throw Error(
        "No observation to fit the orientation distribution to (no image, or no "
        "intensity in any window)");
  // Counts the observations of each group, so that after the loop a group with none can be
  // refused.
  std::vector<std::size_t> seen(input.groups.size(), 0);
  for (std::size_t i = 0; i < input.observations.size(); ++i) {
    const Observation& o = input.observations[i];
    const std::string which = "Observation " + std::to_string(i + 1) + " (image " +
                              std::to_string(o.image + 1) + ", window " +
                              std::to_string(o.window + 1) + ")";
    // o.group is unsigned, so only the upper bound needs a test.
    if (o.group >= input.groups.size())
      throw Error(which + " names reflection group " + std::to_string(o.group + 1) + ", of " +
                  std::to_string(input.groups.size()));
    const std::size_t n = input.groups[o.group].reflections.size();
    // One direction stands for every reflection of the group; otherwise there must be one per
    // reflection. A group of 2 accepts 1 or 2 directions, but not 3.
    if (o.directions.size() != 1 && o.directions.size() != n)
      throw Error(which + " has " + std::to_string(o.directions.size()) +
                  " directions for a group of " + std::to_string(n) + " reflections");
    // allFinite comes first because a NaN norm would make the comparison false and pass the
    // tolerance test.
    for (const Vector3& r : o.directions)
      if (!r.allFinite() || std::abs(r.norm() - 1) > 1e-6)
        throw Error(which + " has a direction that is not a unit vector");
    if (!finite(o.intensity)) throw Error(which + " has an intensity that is not a number");
    if (!(o.variance > 0) || !finite(o.variance))
      throw Error(which + " has a variance that is not above 0");
    ++seen[o.group];
  }
  for (std::size_t g = 0; g < seen.size(); ++g)
    if (seen[g] == 0)
      throw Error("Reflection group " + std::to_string(g + 1) + " (" + groupName(input.groups[g]) +
                  ") has no observation in any image");
  // Only the intensity and variance are tested here; image and window appear only in the message.
  for (std::size_t l = 0; l < input.backgrounds.size(); ++l) {
    const BackgroundObservation& b = input.backgrounds[l];
    const std::string which = "Background observation " + std::to_string(l + 1) + " (image " +
                              std::to_string(b.image + 1) + ", window " +
                              std::to_string(b.window + 1) + ")";
    if (!finite(b.intensity)) throw Error(which + " has an intensity that is not a number");
    if (!(b.variance > 0) || !finite(b.variance))
      throw Error(which + " has a variance that is not above 0");
  }
}

}  // namespace velmor::odf
