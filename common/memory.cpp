#include "common/memory.hpp"

#include <algorithm>
#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

#include "common/error.hpp"

namespace velmor {
namespace {

std::string megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20);
}

// A size rounded as the detector's own (nearest whole pixel), 0 below 1.
std::uint64_t side(float size) {
  const double rounded = std::nearbyint(static_cast<double>(size));
  if (!(rounded >= 1)) return 0;
  // Beyond 2^31 no image can be made anyway; the cap keeps the product in 64 bits.
  return static_cast<std::uint64_t>(std::min(rounded, 2147483648.0));
}

}  // namespace

std::uint64_t usableMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  std::uint64_t usable =
      pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : UINT64_MAX;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    usable = std::min<std::uint64_t>(usable, limit.rlim_cur);
  return usable;
}

void checkMemory(std::uint64_t bytes, const std::string& what) {
  const std::uint64_t usable = usableMemory();
  if (bytes <= usable) return;
  throw Error("Not enough memory for " + what + ": it needs about " + megabytes(bytes) +
              " MB, and at most " + megabytes(usable) + " MB are available");
}

std::uint64_t detectorPixels(float columns, float rows) {
  return side(columns) * side(rows);
}

}  // namespace velmor
