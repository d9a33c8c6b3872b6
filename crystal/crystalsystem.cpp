#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {

std::optional<CrystalSystem> crystalSystem(std::int32_t sg) {
  if (sg < 1 || sg > 230) return std::nullopt;
  if (sg <= 2) return CrystalSystem::triclinic;
  if (sg <= 15) return CrystalSystem::monoclinic;
  if (sg <= 74) return CrystalSystem::orthorhombic;
  if (sg <= 142) return CrystalSystem::tetragonal;
  if (sg <= 167) return CrystalSystem::trigonal;
  if (sg <= 194) return CrystalSystem::hexagonal;
  return CrystalSystem::cubic;
}

FixedAngles fixedAngles(CrystalSystem system) {
  switch (system) {
    case CrystalSystem::triclinic:
      return {};
    case CrystalSystem::monoclinic:
      return {90.0f, std::nullopt, 90.0f};
    case CrystalSystem::trigonal:
    case CrystalSystem::hexagonal:
      return {90.0f, 90.0f, 120.0f};
    case CrystalSystem::orthorhombic:
    case CrystalSystem::tetragonal:
    case CrystalSystem::cubic:
      break;
  }
  return {90.0f, 90.0f, 90.0f};
}

LengthTie lengthTie(std::int32_t sg) {
  if (sg >= 75 && sg <= 194) return LengthTie::ab;
  if (sg >= 195 && sg <= 230) return LengthTie::abc;
  return LengthTie::none;
}

}  // namespace velmor::crystal
