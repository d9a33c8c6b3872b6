#include "imageview/imageload.hpp"

#include <new>

#include "common/error.hpp"
#include "common/memory.hpp"
#include "common/numbers.hpp"
#include "imageview/binaryimage.hpp"
#include "imageview/textimage.hpp"
#include "platform/progress.hpp"

namespace velmor::imageview {
namespace {

// "Loading  40%" in the caption and a red box that brightens as the rows go by.
Progress loadingProgress(platform::Screen& screen) {
  return Progress([&screen](const ProgressStep& step) {
    const double done = step.done;
    screen.status.setCaption(platform::progressCaption(std::string(step.caption), 100.0 * done));
    platform::showProgress(screen.progress, 0.0, done,
                           platform::rgb(nearestInt(255.0 * done), 0, 0));
    return true;
  });
}

Error noMemory(const experiment::Instrument& rec) {
  return Error("Not enough memory for " + experiment::detectorImageText(rec));
}

// Reads through `read` into a new grid, then swaps it in; throws Error and changes
// nothing when the read fails.
template <typename Read>
void load(ImageWindow& window, experiment::Experiment& rec, experiment::SharedSettings& shared,
          platform::Screen& screen, Read read) {
  platform::startProgress(screen.progress, 0.0, 1.0);
  try {
    platform::CaptionGuard caption(screen.status);
    window.patrn = read(loadingProgress(screen));
  } catch (const std::bad_alloc&) {
    // A detector size far beyond the memory: refuse it rather than end the program.
    screen.progress.clear();
    throw noMemory(rec);
  } catch (...) {
    screen.progress.clear();
    throw;
  }
  screen.progress.clear();
  fullregion(rec);
  window.ldd = -1;
  shared.l = -1;
}

// Shows a failed load's message; true when the load went through.
template <typename Load>
bool reported(platform::Screen& screen, Load load) {
  try {
    load();
    return true;
  } catch (const Error& e) {
    screen.dialogs.message(e.what());
    return false;
  }
}

}  // namespace

void loadTextImage(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
                   experiment::SharedSettings& shared, platform::Screen& screen) {
  const int columns = detectorColumns(rec), rows = detectorRows(rec);
  load(window, rec, shared, screen,
       [&](const Progress& progress) { return readTextImage(path, columns, rows, progress); });
}

bool loadpatrn(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
               experiment::SharedSettings& shared, platform::Screen& screen) {
  return reported(screen, [&] { loadTextImage(window, path, rec, shared, screen); });
}

void loadBinaryImage(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
                     experiment::SharedSettings& shared, platform::Screen& screen) {
  const int columns = detectorColumns(rec), rows = detectorRows(rec);
  std::string warning;
  load(window, rec, shared, screen, [&](const Progress& progress) {
    BinaryImage image = readBinaryImage(path, columns, rows, progress);
    warning = std::move(image.warning);
    return std::move(image.image);
  });
  if (!warning.empty()) screen.dialogs.message(warning);
}

bool loadbin(ImageWindow& window, const std::string& path, experiment::Experiment& rec,
             experiment::SharedSettings& shared, platform::Screen& screen) {
  return reported(screen, [&] { loadBinaryImage(window, path, rec, shared, screen); });
}

LoadedImage readImageFile(const std::string& path, bool binary,
                          const experiment::Instrument& instrument, const Progress& progress) {
  const int columns = detectorColumns(instrument), rows = detectorRows(instrument);
  experiment::checkImageMemory(
      instrument,
      detectorPixels(instrument.detectorWidth, instrument.detectorHeight) * sizeof(float));
  try {
    if (!binary) return {readTextImage(path, columns, rows, progress), {}};
    BinaryImage image = readBinaryImage(path, columns, rows, progress);
    return {std::move(image.image), std::move(image.warning)};
  } catch (const std::bad_alloc&) {
    throw noMemory(instrument);
  }
}

LoadDisplay::LoadDisplay(platform::Screen& screen) : screen_(screen), caption_(screen.status) {
  platform::startProgress(screen.progress, 0.0, 1.0);
}

void LoadDisplay::show(const ProgressStep& step) {
  Progress shown = loadingProgress(screen_);
  shown.report(step);
}

void keepLoadedImage(ImageWindow& window, LoadedImage loaded, experiment::Experiment& rec,
                     experiment::SharedSettings& shared, platform::Screen& screen) {
  window.patrn = std::move(loaded.image);
  screen.progress.clear();
  fullregion(rec);
  window.ldd = -1;
  shared.l = -1;
  if (!loaded.warning.empty()) screen.dialogs.message(loaded.warning);
}

void rdm(ImageWindow& window, const experiment::Experiment& rec) {
  window.patrn = Image(detectorColumns(rec), detectorRows(rec));
}

}  // namespace velmor::imageview
