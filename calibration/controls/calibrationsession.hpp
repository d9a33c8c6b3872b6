// What the Calibration window's controls do: the calibrant chosen (a standard of the data
// folder or the current crystal's reflections), the start taken from the workbench's
// geometry, "Pick Rings" and "Refine" as work for a job runner, the ring points the user
// adds and removes on the Hybrid image, "Apply" into the configuration and "Save Geometry".
// Bad input is refused with a message before any work starts; the work builds its result
// aside, and only its commit changes the session.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calibration/calibrant.hpp"
#include "calibration/calibrate.hpp"
#include "calibration/refinement.hpp"
#include "calibration/ringpoint.hpp"
#include "common/progress.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"
#include "platform/canvas.hpp"
#include "platform/screen.hpp"
#include "workbench/workbench.hpp"

namespace velmor::calibration {

// The last choice of the calibrant list: the committed crystal's reflection lines.
inline constexpr std::string_view myCrystal = "use my crystal";

// The starting values as the window shows them (read-only): the configuration's.
struct StartTexts {
  std::string distance;  // direct-beam distance, mm
  std::string centreX;   // direct-beam centre, workbench pixels
  std::string centreY;
  std::string tilt;        // degrees
  std::string tiltPlane;   // tilt-plane rotation, degrees
  std::string wavelength;  // Å
};

class CalibrationSession {
 public:
  // A job's work, run off the UI thread, returns its commit, run on the UI thread.
  using Commit = std::function<void()>;
  using Work = std::function<Commit(const Progress&)>;

  CalibrationSession(workbench::Workbench& bench, platform::Screen screen);

  // The data folder's standards, then myCrystal.
  std::vector<std::string> calibrantChoices() const;
  // Another calibrant: the points and the refinement, which belong to the old one, go.
  void chooseCalibrant(const std::string& choice);
  const std::string& calibrantChoice() const { return choice_; }

  FreeParameters free;
  // The Hybrid image's detector mask, left out of the picking; none when not set.
  void setMask(const imageview::Mask* mask) { mask_ = mask; }

  StartTexts startTexts() const;

  // "Pick Rings": the rings found from the configuration's geometry and the points picked
  // on them (calibrate()'s picking, the manual points kept); nothing, with a message, for
  // no image, no wavelength or a calibrant that cannot be had.
  std::optional<Work> pick();
  // "Refine": the geometry refined to the points there are, from the current geometry;
  // nothing, with a message, without points. Errors of the fit come from the work.
  std::optional<Work> refine();
  // "Apply": the refined geometry into the configuration's texts and the instrument, as
  // "Import Geometry…" does; false, with a message and nothing changed, when there is no
  // refined geometry or Apply Config refuses it.
  bool apply();
  // "Save Geometry": the refined geometry as a PONI file; false, with a message.
  bool saveGeometry(const std::string& path);
  // Whether there is a refined geometry to apply or save; when not, says so.
  bool refined() const;

  // The points drawn on the Hybrid image, picked and clicked.
  const std::vector<RingPoint>& points() const { return points_; }
  // A clicked point, on the ring nearest in 2θ under the current geometry; the ring's
  // index, or nothing (with a beep) when no ring is known or reachable.
  std::optional<int> addPoint(double x, double y);
  // The point nearest (x, y) within radius pixels removed; false when there is none.
  bool removePointNear(double x, double y, double radius);
  void removeRing(int ring);
  // The rings that have points, ascending, and their captions ("3: 2 2 0, 40 points").
  std::vector<int> ringsWithPoints() const;
  std::string ringCaption(int ring) const;

  // The refined geometry when there is one, else the picking's, else the configuration's.
  geometry::DetectorGeometry currentGeometry() const;
  const std::optional<Refinement>& refinement() const { return refinement_; }
  // The refined values with their deviations, the points and rings, each ring's rms.
  std::string resultsText() const;

  // The picked points as small crosses, a colour per ring, on a canvas in workbench pixels.
  void drawPoints(platform::Canvas& canvas) const;
  // The residuals' plot: 2θ residual (degrees) against χ (degrees), a colour per ring.
  void drawResiduals(platform::Canvas& canvas) const;

  // The chosen calibrant without a message: what stands in the way goes to `why`.
  std::optional<Calibrant> chosenCalibrant(std::string& why) const;

 private:
  // The chosen calibrant, or nothing with a message shown.
  std::optional<Calibrant> calibrant() const;
  std::vector<RingPoint> manualPoints() const;

  workbench::Workbench& bench_;
  platform::Screen screen_;
  const imageview::Mask* mask_ = nullptr;
  std::string choice_;
  std::optional<Calibrant> inUse_;  // the calibrant the points belong to
  std::vector<RingPoint> points_;
  std::optional<geometry::DetectorGeometry> picked_;  // the geometry of the last picking
  std::optional<Refinement> refinement_;
  std::vector<RingPoint> refinedPoints_;  // the points the refinement used, for its residuals
};

// The colour of ring k's points and residuals.
platform::Rgb ringColour(int ring);

// What a cancelled Pick or Refine says.
inline constexpr std::string_view cancelledMessage = "Calibration cancelled: nothing changed.";

// Runs work and its commit at once, as a job runner would without a thread: an Error is
// shown as a message and a cancelled run changes nothing (and says so); true when the commit ran.
bool runAtOnce(const CalibrationSession::Work& work, platform::Dialogs& dialogs,
               const Progress& progress = {});

}  // namespace velmor::calibration
