// Platinum, the Cell window's start-up crystal (a = 3.91 Å, space group 225, Pt at 0 0 0),
// handed on as the Cell window hands it after expanding it by symmetry. Qt-free, for the
// tests and the benchmarks alike; those whose figures were fitted to another length give
// it.
#pragma once

#include <array>
#include <cstdint>

#include "crystal/handoff.hpp"

namespace velmor::testsupport {

inline constexpr float platinumLength = 3.91f;  // Å
inline constexpr std::int32_t platinumGroup = 225;

// The crystal side's hand-off: the four atoms of the face-centred cell, or with centred
// false only the one at 0 0 0 (the same lattice, primitive).
inline void handOverPlatinum(crystal::CellReceiver& to, float a = platinumLength,
                             bool centred = true) {
  constexpr std::array<std::array<float, 3>, 4> atoms{
      {{0, 0, 0}, {.5f, .5f, 0}, {.5f, 0, .5f}, {0, .5f, .5f}}};
  const std::int32_t count = centred ? 4 : 1;
  to.newcell(count, a, a, a, 90, 90, 90);
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto& xyz = atoms[static_cast<std::size_t>(n - 1)];
    to.asgnxyz(xyz[0], xyz[1], xyz[2], n);
    to.asgnatm(78, "Pt", n);
  }
  to.celend();
}

// The pole-figure side's hand-off: the unrotated cubic cell vectors and the group.
inline void handOverPlatinumCell(crystal::CellVectorReceiver& to, float a = platinumLength) {
  to.datain(a, 0, 0, 0, a, 0, 0, 0, a, platinumGroup);
}

}  // namespace velmor::testsupport
