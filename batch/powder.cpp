// velmor powder [CELL]: "Calculate XRD Powder pattern", the 9000-point profile as .xy and,
// on request, the ring image ("2D Detector Model ?" answered Yes) and its picture.

#include "diffraction/powder.hpp"
#include "batch/commands.hpp"
#include "batch/outputs.hpp"
#include "batch/png.hpp"
#include "batch/workbench.hpp"
#include "batch/xyfile.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::batch {

void powder(const Arguments& args, Io& io) {
  const std::string cell = args.optionalOperand();
  const std::string target = args.text("-o", "powder.xy");
  const bool image = args.has("--image");
  if (args.has("--png") && !image) throw UsageError("--png needs --image");
  Session session(args, io.dataFolder);
  Workbench bench(session, args);
  bench.loadCell(cell);

  BatchDialogs& dialogs = session.screen.dialogs;
  dialogs.agree = image;
  diffraction::calculatePowder(bench.w, bench.links(), session.screen.screen());
  if (bench.w.powprof.empty()) throw Error(dialogs.last("No profile was computed"), cell);
  const std::string ringImage =
      image ? bench.written("xrd3d.dat", "No ring image was written") : "";

  const std::vector<std::string> comments = {
      "Velmor powder profile",
      crystalComment(bench.crystalName(), bench.crystal()),
      geometryComment(session.rec()),
      "instrumental broadening " + generalText(bench.w.bri) + " degrees, crystallite size " +
          generalText(bench.w.crsz) + " A",
  };
  Outputs outputs;
  outputs.stage(target, xyText(comments, bench.w.tthgrid, bench.w.powprof));
  if (image) outputs.stage(args.text("--image"), ringImage);
  if (args.has("--png"))
    outputs.stage(args.text("--png"), modelPng(bench.w.modimg, session.rec(), args));
  outputs.commit();
  printWarnings(dialogs, io.err);
}

}  // namespace velmor::batch
