// What a job may take of the machine's memory, judged before it allocates: a request far
// beyond it would otherwise end in std::bad_alloc midway, or in the system's out-of-memory
// killer, after seconds of work.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

// The physical memory (sysconf), or the process's address-space limit when that is lower.
std::uint64_t usableMemory();

// Throws Error "Not enough memory for <what>: it needs about N MB, and at most M MB are
// available" when bytes exceed usableMemory().
void checkMemory(std::uint64_t bytes, const std::string& what);

// Pixels of a detector of the given size, 0 for a size below 1; 64-bit, so that no size
// overflows.
std::uint64_t detectorPixels(float columns, float rows);

}  // namespace velmor
