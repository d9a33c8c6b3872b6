#include "imageview/imageload.hpp"

#include <new>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/imagereaders.hpp"
#include "platform/progress.hpp"

namespace velmor::imageview {
namespace {

// "Loading  40%" in the caption and a red box that brightens as the rows go by.
RowProgress loadingProgress(platform::Screen& screen) {
  return [&screen](int y, int rows) {
    const double done = static_cast<double>(y) / rows;
    screen.status.setCaption(platform::progressCaption("Loading ", 100.0 * done));
    platform::showProgress(screen.progress, 0.0, done,
                           platform::rgb(nearestInt(255.0 * done), 0, 0));
  };
}

template <typename Read>
bool load(ImageWindow& window, shell::Experiment& rec, shell::SharedSettings& shared,
          platform::Screen& screen, Read read) {
  try {
    platform::startProgress(screen.progress, 0.0, 1.0);
    {
      platform::CaptionGuard caption(screen.status);
      window.patrn = read(loadingProgress(screen));
    }
    screen.progress.clear();
  } catch (const Error& e) {
    screen.progress.clear();
    screen.dialogs.message(e.what());
    return false;
  } catch (const std::bad_alloc&) {
    // A detector size far beyond the memory: refuse it rather than end the program.
    screen.progress.clear();
    screen.dialogs.message("Not enough memory for an image of " + generalText(rec.xexpmax) + " x " +
                           generalText(rec.yexpmax) + " pixels");
    return false;
  }
  fullregion(rec);
  window.ldd = -1;
  shared.l = -1;
  return true;
}

}  // namespace

bool loadpatrn(ImageWindow& window, const std::string& path, shell::Experiment& rec,
               shell::SharedSettings& shared, platform::Screen& screen) {
  const int columns = detectorColumns(rec), rows = detectorRows(rec);
  return load(window, rec, shared, screen, [&](const RowProgress& progress) {
    return readTextImage(path, columns, rows, progress).patrn;
  });
}

bool loadbin(ImageWindow& window, const std::string& path, shell::Experiment& rec,
             shell::SharedSettings& shared, platform::Screen& screen) {
  const int columns = detectorColumns(rec), rows = detectorRows(rec);
  long missing = 0;
  bool loaded = load(window, rec, shared, screen, [&](const RowProgress& progress) {
    BinaryImage image = readBinaryImage(path, columns, rows, progress);
    missing = image.missing;
    return std::move(image.patrn);
  });
  if (loaded && missing > 0)
    screen.dialogs.message(path + " is shorter than " + std::to_string(columns) + " x " +
                           std::to_string(rows) + " pixels: the last " + std::to_string(missing) +
                           " pixels are 0");
  return loaded;
}

void rdm(ImageWindow& window, const shell::Experiment& rec) {
  window.patrn = ImageGrid(detectorColumns(rec), detectorRows(rec));
}

}  // namespace velmor::imageview
