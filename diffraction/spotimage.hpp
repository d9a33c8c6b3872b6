// The spot image of a recording: intspos.dat read back, every spot spread as a Lorentzian
// of width sw over a faint background of 0.0001 on the detector disc, written as the text
// image xrd3d.dat and loaded into the Model window.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "diffraction/redresip.hpp"
#include "platform/screen.hpp"

namespace velmor::diffraction {

// The labels of a record's seven values, in file order.
inline constexpr std::array<const char*, 7> spotLabels = {
    "num=", "x=", "y=", "z=", "h=", "k=", "l="};

// The records of intspos.dat: detector column and row (pixels), intensity, indices.
struct SpotRecords {
  std::vector<float> rdx, rdy, rdi, rdh, rdk, rdl;
  std::size_t size() const { return rdx.size(); }
};

// Reads intspos.dat; items after the last whole record are ignored. Throws Error naming
// the file and line for a wrong label or sequence number, or when it cannot be read.
SpotRecords readSpotFile(const std::string& path);

// Spot width sw in pixels: one rotation step seen at the detector distance.
float spotWidth(const experiment::Experiment& rec);

// The image: background on the disc, then each record's spot added within 4 sw of its
// centre. The last column and row are never reached by a spot. Progress on strip and the
// captions "Arr Prep " and "Calc-Paint"; the caption is restored after each loop.
Image spotImage(const SpotRecords& spots, const experiment::Experiment& rec, bool upHalf,
                platform::StatusLine& status, platform::Canvas& strip);

// spotimg: reads intspos.dat from the data folder, builds the image into w.modimg, writes
// it as xrd3d.dat and hands it to the Model window. A malformed file throws before
// anything changes.
void spotimg(Redresip& w, const RedresipLinks& links, const platform::Screen& screen);

}  // namespace velmor::diffraction
