// An image handed over a row at a time, for work that needs one row at once and not the
// whole image in memory.
#pragma once

#include <functional>
#include <span>

namespace velmor::imageview {

// Called with row y (1 = bottom) and its pixels x = 1..X, rows in order.
using RowSink = std::function<void(int y, std::span<const float> row)>;

}  // namespace velmor::imageview
