// Loading an image file into a window. The file is read into a new grid first; only a
// complete read replaces the window's grid, resets the shown region to the whole image
// and sets ldd and configwin.l. A failed read shows its message and changes nothing.
// The caller then shows the window and does "Un Zoom".
#pragma once

#include <string>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"
#include "imageview/imagewindow.hpp"
#include "platform/screen.hpp"

namespace velmor::imageview {

// Text image (Hibrid.loadpatrn, the Model window's "Load"); true when it was loaded.
// loadTextImage does the same but throws the Error instead of showing it, for callers that
// report it themselves (the model hand-over of the diffraction calculation).
void loadTextImage(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
                   experiment::SharedSettings& shared, platform::Screen& screen);
bool loadpatrn(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
               experiment::SharedSettings& shared, platform::Screen& screen);

// Binary image (Hibrid.loadbin). A file shorter than the detector's 2·X·Y bytes loads,
// its missing pixels are 0, and a message says how many. loadBinaryImage throws the Error
// of a failed read instead of showing it.
void loadBinaryImage(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
                     experiment::SharedSettings& shared, platform::Screen& screen);
bool loadbin(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
             experiment::SharedSettings& shared, platform::Screen& screen);

// The same loads as a job. LoadedImage reads the file on the worker
// (throwing Error as the loads do), LoadDisplay shows its steps on the strip and caption
// as the loads do, and keepLoadedImage swaps the grid in on the UI thread and shows the
// binary reader's warning.
struct LoadedImage {
  Image image;
  std::string warning;
};
LoadedImage readImageFile(const std::string& path, bool binary,
                          const experiment::Instrument& instrument, const Progress& progress);
class LoadDisplay {
 public:
  explicit LoadDisplay(platform::Screen& screen);
  void show(const ProgressStep& step);

 private:
  platform::Screen& screen_;
  platform::CaptionGuard caption_;
};
void keepLoadedImage(ImageWindow& window, LoadedImage loaded, experiment::Experiment& rec,
                     experiment::SharedSettings& shared, platform::Screen& screen);

// model.rdm: a zero grid of the detector's size.
void rdm(ImageWindow& window, const experiment::Experiment& rec);

}  // namespace velmor::imageview
