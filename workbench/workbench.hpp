// The workbench model: the state the windows and the batch command share, without Qt. It
// owns the experiment (the instrument apart from the view state, and the detector's tilt
// beside it), the configuration
// window's settings and texts, the committed crystal, the reflections with the powder grid
// and profile they were computed into, the textured model's pole densities and profiles,
// and the detector images: the measured one of the Hybrid window with its masked pixels and
// the modelled one of the Model window, and the last texture fit's residual cake.
// The instrument changes only through it, and whoever shows it observes the changes:
// windows through the Qt adapter (workbench/qt), tests through observe().
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "azimuthal/cake.hpp"
#include "common/image.hpp"
#include "crystal/crystal.hpp"
#include "diffraction/redresip.hpp"
#include "experiment/applyconfig.hpp"
#include "experiment/experiment.hpp"
#include "geometry/conventions.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"
#include "textured/texturedstate.hpp"

namespace velmor::workbench {

enum class Change {
  Instrument,     // detector, distance, beam centre, wavelength or tilt
  PoleDensity,    // the textured model's pole densities, after "All PF and XRD"
  MeasuredImage,  // the image loaded into the Hybrid window, with its own masked pixels
  MeasuredMask,   // a mask file loaded or cleared for the measured image
  ModelImage,     // the modelled image the Model window shows
  Crystal,        // the committed crystal, after the Cell window's Ok or a loaded cell file
  Reflections,    // the reflection list, after "Calculate Intensities" or "All PF and XRD"
  FitResidual,    // the last texture fit's residual cake, measured minus model
};

class Workbench {
 public:
  using Observer = std::function<void(Change)>;

  // The start-up state: start-up values, the configuration texts, the data folder
  // currentFolder, Apply Config.
  explicit Workbench(const std::string& currentFolder);
  // The start-up state again, in place (references to the record stay valid).
  void startUp(const std::string& currentFolder);

  const experiment::Instrument& instrument() const { return state_.rec; }
  experiment::ViewState& view() { return state_.rec; }
  // The whole record, for the windows that still read both parts from one object; they
  // change the view part only.
  experiment::Experiment& record() { return state_.rec; }
  const experiment::Experiment& record() const { return state_.rec; }
  experiment::SharedSettings& settings() { return state_.shared; }
  experiment::ConfigTexts& configTexts() { return state_.config; }
  // The detector's tilt and pixel aspect beside the instrument; none at start-up.
  const geometry::InstrumentTilt& tilt() const { return tilt_; }
  // The full geometry of the instrument and its tilt, 64-bit.
  geometry::DetectorGeometry geometry() const;

  // "Apply Config": the configuration texts into the instrument and the tilt. Throws
  // velmor::Error for a refused geometry, changing nothing and telling no one.
  void applyConfig();
  // "Reset to start-up values": the configuration texts of start-up applied, the tilt
  // gone; the view, the settings, the data folder and the images stay.
  void resetConfiguration();
  // "Import Geometry…": the geometry's texts (beam centre, distance, wavelength, the
  // diameter that gives its pixel scale at Xmax, tilt) and its pixel aspect, applied. A
  // refused geometry throws Error and changes nothing, texts included.
  void importGeometry(const geometry::DetectorGeometry& geometry);
  // cnfgload: a configuration file into the texts and the instrument, or an Error and
  // nothing changed; the file holds no tilt, which stays. cnfgsave writes the instrument
  // last applied.
  void loadConfiguration(const std::string& path);
  void saveConfiguration(const std::string& path) const;
  // The direct-beam centre, pixels (a click on the image, "Calc Beam Center"); the
  // configuration texts X_Beam Centre and Y_Beam Centre follow.
  void setBeamCentre(float x, float y);

  // The detector images, moved in: whoever shows them observes the change.
  const Image& measuredImage() const { return measured_; }
  // The measured image with the pixels it masks itself (a detector frame's negative
  // pixels). A loaded mask file stays while the images are of its size: the next frame of
  // a file, or another image of the same detector; one of another size drops it.
  void setMeasuredImage(Image image, imageview::Mask own = {});
  // What the measured image leaves out: its own masked pixels and the mask file's; empty
  // when none.
  const imageview::Mask& measuredMask() const { return measuredMask_; }
  // The mask file's path, empty when none is loaded.
  const std::string& maskFile() const { return maskPath_; }
  // A mask file's pixels (read at the measured image's size) added to the measured mask;
  // throws Error naming the file, changing nothing, when its size is not the image's.
  void setMaskFile(const std::string& path, imageview::Mask mask);
  // The mask file dropped; the image's own masked pixels stay.
  void clearMaskFile();
  // The measured image (and its masks) held with its rows in reverse order, for display
  // and computation alike: the image as a program that reads the file bottom row first
  // sees it. Every measured image and mask file set while it holds is turned so too; the
  // geometry stays as it is. Setting it anew turns the image shown.
  bool measuredRowsReversed() const { return measuredRowsReversed_; }
  void setMeasuredRowsReversed(bool reversed);
  const Image& modelImage() const { return model_; }
  void setModelImage(Image image);

  // The crystal the Cell window committed last; all zero and no atom before the first.
  const crystal::Crystal& crystal() const { return crystal_; }
  void setCrystal(crystal::Crystal committed);

  // The reciprocal-lattice state the calculations fill: the crystal handed over, the hkl
  // selection, the reflections and datahkl.dat's lines, the powder grid and profile. The
  // Reciprocal Lattice window and "All PF and XRD" compute into it; startUp leaves it.
  diffraction::Redresip& diffraction() { return diffraction_; }
  const diffraction::Redresip& diffraction() const { return diffraction_; }
  // After the reflection list (and with "Calculate Intensities" datahkl.dat's lines) has
  // been computed anew.
  void reflectionsChanged() { notify(Change::Reflections); }

  textured::TexturedState& texturedState() { return textured_; }
  // After the textured model has replaced its pole densities.
  void poleDensityChanged() { notify(Change::PoleDensity); }

  // The last texture fit's residual (measured minus model) on its 2θ × χ bins, which the
  // Cake window shows in memory; none before the first fit.
  const std::optional<azimuthal::Cake>& fitResidual() const { return fitResidual_; }
  void setFitResidual(azimuthal::Cake residual);

  // Observers are told of each change after it is made, in the order they subscribed.
  std::size_t observe(Observer observer);
  void forget(std::size_t id);

 private:
  void applyConfig(double pixelAspect);
  void notify(Change change);

  experiment::StartupState state_;
  geometry::InstrumentTilt tilt_;
  crystal::Crystal crystal_;
  diffraction::Redresip diffraction_;
  textured::TexturedState textured_;
  // The mask of measured_ from measuredOwn_ and maskFile_.
  void combineMeasuredMask();

  Image measured_;
  imageview::Mask measuredOwn_, maskFile_, measuredMask_;
  std::string maskPath_;
  bool measuredRowsReversed_ = false;
  Image model_;
  std::optional<azimuthal::Cake> fitResidual_;
  std::vector<std::pair<std::size_t, Observer>> observers_;
  std::size_t nextId_ = 0;
};

}  // namespace velmor::workbench
