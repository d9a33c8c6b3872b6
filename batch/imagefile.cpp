#include "batch/imagefile.hpp"

#include "imageview/imageload.hpp"

namespace velmor::batch {

imageview::ImageWindow loadExperiment(const std::string& path, const Arguments& args,
                                      Session& session) {
  imageview::ImageWindow window(imageview::WindowKind::Hybrid);
  platform::Screen screen = session.screen.screen();
  if (args.has("--binary")) {
    imageview::loadBinaryImage(window, path, session.rec(), session.start.shared, screen);
  } else {
    imageview::loadTextImage(window, path, session.rec(), session.start.shared, screen);
  }
  return window;
}

}  // namespace velmor::batch
