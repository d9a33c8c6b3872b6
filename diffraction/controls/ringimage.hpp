// The pixel loops of the model images with the window's progress strip and caption.
#pragma once

#include <functional>
#include <span>

#include "common/image.hpp"
#include "diffraction/ringimage.hpp"
#include "diffraction/steps.hpp"
#include "experiment/experiment.hpp"
#include "platform/canvas.hpp"
#include "platform/statusline.hpp"

namespace velmor::diffraction {

// forEachColumn's steps on the strip: before every 50th column it fills from 0 to x/xsize
// in blue and sets the caption "Calc-Paint " with the percentage. The strip is scaled to
// (0, 0)-(1, 1) and cleared first; the caption is restored at the end.
void forEachColumn(int xsize, platform::StatusLine& status, platform::Canvas& strip,
                   const std::function<void(int x)>& column, int threads = 1);

// ringImage with the same strip and caption.
Image ringImage(const experiment::Experiment& rec, bool upHalf, std::span<const float> tthgrid,
                std::span<const float> powprof, platform::StatusLine& status,
                platform::Canvas& strip, int threads = pixelThreads());

}  // namespace velmor::diffraction
