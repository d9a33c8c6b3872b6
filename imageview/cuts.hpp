// Profiles from an image window's grid, handed to the profile window: a radial cut from
// the beam centre to the pointer, an arc cut along the upper half of the ring through the
// pointer, and (Hybrid) the azimuthal integration of the whole image over rings of 1 pixel.
// Radii become 2θ = atan((radius / pixelsPerMm) / detectorDistance), in radians for the hand-over.
#pragma once

#include "experiment/experiment.hpp"
#include "imageview/imagewindow.hpp"
#include "imageview/integration.hpp"
#include "platform/canvas.hpp"
#include "platform/screen.hpp"
#include "profile/profilereceiver.hpp"

namespace velmor::imageview {

// Radial cut toward the pointer at (xpin, ypin), image pixels: one sample per pixel of
// distance, 0 outside the grid. The path is drawn on `path` (the visible image) when given;
// the caller copies the painted picture over it first.
void linperf(ImageWindow& window, const experiment::Experiment& rec, float xpin, float ypin,
             profile::ProfileReceiver& cut1d, platform::Canvas* path = nullptr);

// Arc cut through the ring of the pointer's distance: floor(π·R) samples over the upper
// half ring from left to right, 0 on or outside the grid's border; angles π·pos / n.
void arcperf(ImageWindow& window, const experiment::Experiment& rec, float xpin, float ypin,
             profile::ProfileReceiver& cut1d, platform::Canvas* path = nullptr);

// "Rad Cut" and "Arc Cut" each switch their mode on and the other off; a click on the
// image switches both off.
void radialCutMode(ImageWindow& window);
void arcCutMode(ImageWindow& window);
void cutsOff(ImageWindow& window);

// The pointer moved over the image: the cut whose mode is on follows it, while the window
// holds an image (the Hybrid window also only while its beam-centre frame is hidden).
// True when a cut was taken.
bool followPointer(ImageWindow& window, const experiment::Experiment& rec, float x, float y,
                   profile::ProfileReceiver& cut1d, platform::Canvas* path = nullptr);

// "Integrate" (lin true) or "Integrate / Rad" (lin false, each ring sum divided by its
// radius): sums every pixel into bin floor(distance), 1 up to the largest distance from the
// centre to an image edge along an axis, plus one. Pixels beyond the last bin (the corners)
// are left out. The largest bin sum is brought down to 6,000,000. Without a loaded image it
// shows "no data loaded", changes nothing and returns false.
bool integrate(ImageWindow& window, const experiment::Experiment& rec, bool lin,
               profile::ProfileReceiver& cut1d, platform::Screen& screen);

// The same as a job: the step display of its strip and caption (a box from
// the last step on, from blue to red as the rows go by), and the profile kept and handed to
// the profile window on the UI thread once integrateRings is done.
class IntegrationDisplay {
 public:
  explicit IntegrationDisplay(platform::Screen& screen);
  void show(const ProgressStep& step);

 private:
  platform::Screen& screen_;
  platform::CaptionGuard caption_;
  double previous_ = 0.0;
};
void keepIntegration(ImageWindow& window, bool lin, const IntegrationProfile& profile,
                     profile::ProfileReceiver& cut1d, platform::Screen& screen);

}  // namespace velmor::imageview
