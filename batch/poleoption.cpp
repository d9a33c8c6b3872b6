#include "batch/poleoption.hpp"

#include "batch/arguments.hpp"
#include "common/numbers.hpp"
#include "texture/strictnumber.hpp"

namespace velmor::batch {

texture::PreferredPole preferredPole(const std::string& text) {
  const std::vector<std::string> parts = split(text, ':');
  const std::vector<std::string> hkl = split(parts[0], ',');
  if (parts.size() > 3 || hkl.size() != 3)
    throw UsageError("--pole takes H,K,L[:WIDTH[:HEIGHT]], not '" + text + "'");
  for (const std::string& part : hkl) strictNumber(part, "--pole");
  for (std::size_t i = 1; i < parts.size(); ++i) strictNumber(parts[i], "--pole");
  texture::PreferredPole pole;
  pole.h = texture::strictIndex(hkl[0]);
  pole.k = texture::strictIndex(hkl[1]);
  pole.l = texture::strictIndex(hkl[2]);
  pole.width = float(numericValue(parts.size() > 1 ? parts[1] : "3"));
  pole.height = float(numericValue(parts.size() > 2 ? parts[2] : "1"));
  return pole;
}

}  // namespace velmor::batch
