// How producers hand a profile to the profile window (cut1d): arnew (or arnewmod) with the
// number of points, asng (or asngmod) once per point 1..n in any order, then asngend with
// the kind: "lin", "arc", "itr" or "pwd".
#pragma once

#include <string>

namespace velmor::profile {

class ProfileReceiver {
 public:
  virtual ~ProfileReceiver() = default;
  virtual void arnew(float tam) = 0;
  virtual void arnewmod(float tam) = 0;
  // Point pos of the experimental series: intensity yval at angle xin (radians).
  virtual void asng(float pos, float yval, float xin) = 0;
  virtual void asngmod(float pos, float yval, float xin) = 0;
  virtual void asngend(const std::string& img) = 0;
  // Kind of the last hand-over ("" before the first).
  virtual std::string imgpnt() const = 0;
};

// Takes a hand-over and keeps nothing: for callers that read the profile from the
// producer's own state (the batch command, tests, benchmarks).
class IgnoredProfile : public ProfileReceiver {
 public:
  void arnew(float) override {}
  void arnewmod(float) override {}
  void asng(float, float, float) override {}
  void asngmod(float, float, float) override {}
  void asngend(const std::string&) override {}
  std::string imgpnt() const override { return {}; }
};

}  // namespace velmor::profile
