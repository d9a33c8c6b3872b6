// Receivers that record the hand-off calls of the Cell window as text, in order.
#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/controls/uncell.hpp"
#include "crystal/handoff.hpp"

namespace velmor::crystal {

class Recorder : public CellReceiver, public CellVectorReceiver, public OrientationReceiver {
 public:
  void newcell(std::int32_t num, float a, float b, float c, float alpha, float beta,
               float gamma) override {
    calls.push_back("newcell " + std::to_string(num) + join({a, b, c, alpha, beta, gamma}));
  }
  void asgnxyz(float x, float y, float z, std::int32_t n) override {
    calls.push_back("asgnxyz" + join({x, y, z}) + " " + std::to_string(n));
  }
  void asgnatm(std::int16_t z, const std::string& sim, std::int32_t n) override {
    calls.push_back("asgnatm " + std::to_string(z) + " " + sim + " " + std::to_string(n));
  }
  void celend() override {
    calls.push_back("celend");
    if (failCelend) throw Error("f_d_atm.dat cannot be read");
  }
  void datain(float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
              float zc, std::int32_t inspgr) override {
    calls.push_back("datain" + join({xa, ya, za, xb, yb, zb, xc, yc, zc}) + " " +
                    std::to_string(inspgr));
  }
  void calcresip(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                 float z3) override {
    calls.push_back("calcresip");
    last = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
  }

  CellReceivers receivers() { return {*this, *this, *this}; }
  // The calls of one kind, by their first word.
  int count(const std::string& word) const {
    int n = 0;
    for (const auto& c : calls)
      if (c.compare(0, word.size(), word) == 0) ++n;
    return n;
  }

  std::vector<std::string> calls;
  std::vector<float> last;
  bool failCelend = false;

 private:
  static std::string join(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) {
      s += ' ';
      s += generalText(v);
    }
    return s;
  }
};

}  // namespace velmor::crystal
