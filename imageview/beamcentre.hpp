// Beam-centre search from points clicked on one Debye ring: a shrinking spiral of
// candidates around the present centre, each pass moving to the candidate from which the
// ring points are most equally far.
#pragma once

#include <array>

#include "experiment/experiment.hpp"
#include "platform/canvas.hpp"
#include "platform/dialogs.hpp"

namespace velmor::imageview {

inline constexpr int maxRingPoints = 50;

struct RingPoints {
  int nring = 0;                             // points stored, 0..50
  std::array<float, maxRingPoints> xring{};  // pixels; -1 marks a slot emptied
  std::array<float, maxRingPoints> yring{};  //   by a calculation

  // Stores a point; false, storing nothing, when 50 are stored already.
  bool add(float x, float y);
};

// Stores a ring point; a 51st point beeps and is not stored. True when stored.
bool addRingPoint(RingPoints& points, float x, float y, platform::Dialogs& dialogs);

// The centre found from the stored points (nring >= 1) by `passes` spiral passes from
// (xc, yc), each with a step 2/3 of the one before.
struct Centre {
  float x = 0, y = 0;
};
Centre searchCentre(const RingPoints& points, float xc, float yc, int passes = 100);
// From the instrument's beam centre: "Calc Beam Center" without touching any state.
Centre searchCentre(const RingPoints& points, const experiment::Instrument& instrument,
                    int passes = 100);

// "Calc Beam Center": with 3 or more points, moves the record's centre to the one found,
// forgets the points (slots -1) and returns true; with fewer, beeps, keeps the points and
// returns false. The window then draws the crosses and marks.
bool calcBeamCentre(RingPoints& points, experiment::Experiment& rec, platform::Dialogs& dialogs);

// Crosses of half-length 20 in colour 11 at the stored points (drawrings).
void drawrings(const RingPoints& points, platform::Canvas& image);
// Box outlines of half-size 5 in colour 11 around the stored points.
void markRingPoints(const RingPoints& points, platform::Canvas& image);
// The found centre's cross of half-length 50 in colour 15.
void drawCentre(float x, float y, platform::Canvas& image);

}  // namespace velmor::imageview
