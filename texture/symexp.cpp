#include "texture/symexp.hpp"

namespace velmor::texture {
namespace {

float applyRow(const crystal::Generators& ops, std::size_t g, std::size_t row, FracVec3 p) {
  // Each product is a stored 32-bit value before the sum.
  const auto& m = ops.symmat[g][row];
  const float a = float(double(p.x) * m[0]);
  const float b = float(double(p.y) * m[1]);
  const float c = float(double(p.z) * m[2]);
  return float((double(a) + b + c) + ops.symvec[g][row]);
}

bool near(float k, float l) {
  constexpr double tolerance = 0.0005;
  return float(k - tolerance) < l && l < float(k + tolerance);
}

}  // namespace

std::vector<FracVec3> symexp(const crystal::Generators& ops, FracVec3 uvw) {
  std::vector<FracVec3> entries;
  entries.reserve(ops.symmat.size());
  for (std::size_t g = 0; g < ops.symmat.size(); ++g)
    entries.push_back(
        {applyRow(ops, g, 0, uvw), applyRow(ops, g, 1, uvw), applyRow(ops, g, 2, uvw)});

  // A marked entry still marks later ones.
  std::vector<bool> marked(entries.size(), false);
  for (std::size_t k = 0; k < entries.size(); ++k)
    for (std::size_t l = k + 1; l < entries.size(); ++l)
      if (near(entries[k].x, entries[l].x) && near(entries[k].y, entries[l].y) &&
          near(entries[k].z, entries[l].z))
        marked[l] = true;

  std::vector<FracVec3> kept;
  for (std::size_t m = 0; m < entries.size(); ++m)
    if (!marked[m]) kept.push_back(entries[m]);
  return kept;
}

}  // namespace velmor::texture
