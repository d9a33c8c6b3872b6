// Opening a detector file (TIFF, CBF, EDF, HDF5) into the Hybrid window. The frame is read
// aside; only when the configured detector takes the file's size (asked when they differ)
// does it replace the measured image. What the file says of the experiment is then offered
// to the configuration. Every change to the geometry goes through Apply Config.
#pragma once

#include <optional>
#include <string>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "detector/detectorfile.hpp"
#include "experiment/applyconfig.hpp"
#include "imageview/imagewindow.hpp"
#include "imageview/mask.hpp"
#include "platform/screen.hpp"
#include "workbench/workbench.hpp"

namespace velmor::imageview {

struct DetectorFrame {
  std::string path;
  detector::FileInfo info;  // info.dataset names the HDF5 dataset read
  int frame = 0;            // 0-based, as the readers count
  Image image;
  Mask mask;  // its negative pixels (module gaps, dead pixels), left out of what reads it
};

// The file's sizes and metadata, then frame `frame` of `dataset` (empty: the default rule).
// Throws velmor::Error naming the file.
DetectorFrame readDetectorFrame(const std::string& path, const std::string& dataset, int frame,
                                const Progress& progress = {});

// The Yes/No question when the file's frame size is not the configured detector's; empty
// when they agree.
std::string sizeQuestion(const DetectorFrame& frame, const experiment::Instrument& instrument);
// The same question for the file at path of columns x rows.
std::string sizeQuestion(const std::string& path, int columns, int rows,
                         const experiment::Instrument& instrument);

// Xmax and Ymax become columns x rows through Apply Config. A beam centre that would fall
// off the new detector moves to its middle; one on it stays. Throws Error (and changes
// nothing, texts included) when Apply Config refuses.
void takeFileSize(workbench::Workbench& bench, int columns, int rows);

// Before a text image is read: when its header states another size than the detector's
// (textImageStatedSize), the size question, and Yes takes the stated size. False, nothing
// changed, when the user answered No or the size was refused (its message shown).
bool settleTextImageSize(const std::string& path, workbench::Workbench& bench,
                         platform::Dialogs& dialogs);

// The read frame kept as the window's image, after the size question when the sizes
// differ. False, nothing changed, when the user answered No or the size was refused.
bool keepDetectorFrame(const ImageWindow& window, DetectorFrame frame, workbench::Workbench& bench,
                       platform::Screen& screen);

// The configuration texts that take the file's distance, wavelength, pixel size (as the
// detector diameter, Xmax pixels wide) and beam position (converted to the workbench's
// pixels, README "Detector images: orientation and geometry"), with the question that lists
// them; nothing when the file gives none that differs from the instrument.
struct MetadataOffer {
  std::string question;
  experiment::ConfigTexts texts;
};
std::optional<MetadataOffer> metadataOffer(const detector::Metadata& metadata,
                                           const experiment::Instrument& instrument,
                                           const experiment::ConfigTexts& texts);

// Asks the offer's question; Yes applies the texts. True when they were applied.
bool offerMetadata(const detector::Metadata& metadata, workbench::Workbench& bench,
                   platform::Dialogs& dialogs);

}  // namespace velmor::imageview
