// "Fit to Experiment" of the PF & IPF window: the textured model fitted to the Hybrid
// window's image. fitJob reads the inputs on the UI thread (the crystal as "All PF and XRD"
// takes it, the preferred poles added so far as the start, the window's fit options) and
// refuses bad input with a message before any work; runFitJob fits on the worker; the rows
// of the results table and the pole set that "Apply" puts in place come from the result.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/redresip.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"
#include "platform/dialogs.hpp"
#include "texture/controls/polefigurecontrols.hpp"
#include "texturefit/texturefit.hpp"
#include "workbench/workbench.hpp"

namespace velmor::textured {

// The fit's options as the window's controls hold them.
struct FitFields {
  bool freeDirection = true;  // the poles' directions may leave (h k l) ...
  std::string cone = "20";    // ... by at most this many degrees
  bool freeRotation = true;
  bool linearBackground = true;
  bool robust = true;
  bool solidAngle = true;
};

// Copies of everything the fit reads, taken on the UI thread.
struct FitJob {
  std::shared_ptr<const Image> image;
  std::shared_ptr<const imageview::Mask> mask;  // never null; empty for none
  geometry::DetectorGeometry geometry;
  texturefit::FitCrystal crystal;
  texturefit::FitOptions options;
};

// The inputs of a fit, or nothing with the message shown: no measured image, no crystal,
// no preferred pole, a cone outside 0..90° or a rotation that is not a number.
std::optional<FitJob> fitJob(const workbench::Workbench& bench, const diffraction::Redresip& w,
                             const texture::PoleFigureControls& polefigr,
                             const std::string& dataFolder, const FitFields& fields,
                             platform::Dialogs& dialogs);

// texturefit::fitTexture on the job; throws its Error and Cancelled.
texturefit::FitResult runFitJob(const FitJob& job, const Progress& progress);

// A row of the results table.
struct FitRow {
  std::string name, value, deviation;  // deviation empty where there is none
};
// Every free parameter with its deviation, then the cost, its start, the reduced χ², the
// iterations and whether the fit converged.
// The table's rows: each parameter (a window's with its 2θ range), the cost, χ² and the
// iterations, and last a row saying why a fit is poor when it is (fitWarning).
std::vector<FitRow> fitRows(const texturefit::FitResult& result);
// What makes a fit that converged a poor one: a reduced χ² above 10 that the fit lowered
// by less than half its start, a pole wider than 20°; empty when neither.
std::string fitWarning(const texturefit::FitResult& result);

// The poles as "Pref Pole" takes them, in the order of the start.
std::vector<texture::PreferredPole> fittedPoles(const texturefit::FitResult& result);
// The fitted rotation as the "Rotation" field shows it.
std::string rotationText(const texturefit::FitResult& result);

}  // namespace velmor::textured
