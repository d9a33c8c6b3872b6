// velmor render IMAGE: the experimental image painted as the Hybrid window paints it,
// written as a PNG picture.
#include <filesystem>

#include "batch/commands.hpp"
#include "batch/imagefile.hpp"
#include "batch/outputs.hpp"
#include "batch/png.hpp"
#include "batch/xyfile.hpp"

namespace velmor::batch {

void render(const Arguments& args, Io& io) {
  const std::string& image = args.operand("IMAGE");
  const std::string target = args.text("-o", std::filesystem::path(image).stem().string() + ".png");
  for (const char* option : {"--style", "--points"})
    if (args.has(option)) strictNumber(args.text(option), option);
  Session session(args, io.dataFolder);
  imageview::ImageWindow window = loadExperiment(image, args, session);
  Outputs outputs;
  outputs.stage(target, paintedPng(window, session.rec(), args.text("--style", "3"),
                                   args.text("--points", "200")));
  outputs.commit();
  printWarnings(session.screen.dialogs, io.err);
}

}  // namespace velmor::batch
