// Recording of the reflections that reach the detector while the Cell window turns the
// crystal, and the spot list file intspos.dat in the data folder, fourteen lines a spot:
//   num= / n / x= / column / y= / row / z= / intensity / h= / h / k= / k / l= / l
// numbers as leading-blank number text. The recorded spots become a spot image
// (spotimage.hpp) when the user accepts the closing question.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diffraction/crystalstate.hpp"
#include "diffraction/resippaint.hpp"

namespace velmor::diffraction {

struct SpotList {
  // Spots 1..nspot in the order found: detector column and row (pixels), intensity
  // f2 × lp × weight, indices. The lists hold spcap entries.
  std::vector<float> spx, spy, spi, sph, spk, spl;
  float spcap = 0;
  float nspot = 0;
  std::int16_t recflag = 0;  // -1 while recording
};

// datbegn: fifty empty entries, no spot, recording on.
void datbegn(SpotList& spots);

// addspot: appends the reflection (h, k, l) seen at detector pixel (x, y) when its
// intensity f2 × lp × intspos exceeds 0.1; returns whether it was appended. The lists grow
// by 150 entries whenever full.
bool addspot(SpotList& spots, CrystalState& cell, float wavelength, float intspos, float x, float y,
             float h, float k, float l);

// addspot for the view's repaints: the spots go to a list, weighted with the Cell
// window's intspos.
class RecordingSink : public SpotSink {
 public:
  RecordingSink(SpotList& spots, CrystalState& cell, float wavelength, float intspos)
      : spots_(spots), cell_(cell), lamb_(wavelength), intspos_(intspos) {}
  bool addspot(float x, float y, float h, float k, float l) override {
    return diffraction::addspot(spots_, cell_, lamb_, intspos_, x, y, h, k, l);
  }

 private:
  SpotList& spots_;
  CrystalState& cell_;
  float lamb_, intspos_;
};

// The text of intspos.dat for the spots of the list.
std::string spotListText(const SpotList& spots);

// The closing question for nspot spots.
std::string enddatQuestion(float nspot);

// enddat's first half: ends the recording and writes intspos.dat in the data folder;
// returns the number of spots recorded, for the closing question. The recording ends even
// when the file cannot be written; that Error is thrown after.
float endRecording(SpotList& spots, const std::string& folder);

}  // namespace velmor::diffraction
