// velmor lines [CELL]: "Calculate Intensities", the reflection list of datahkl.dat.

#include "batch/commands.hpp"
#include "batch/outputs.hpp"
#include "batch/workbench.hpp"
#include "batch/xyfile.hpp"
#include "diffraction/intensitylist.hpp"

namespace velmor::batch {

void lines(const Arguments& args, Io& io) {
  const std::string cell = args.optionalOperand();
  const std::string target = args.text("-o", "datahkl.dat");
  Session session(args, io.dataFolder);
  Workbench bench(session, args);
  bench.loadCell(cell);

  BatchDialogs& dialogs = session.screen.dialogs;
  dialogs.typed = args.text("--title");
  diffraction::calculateIntensities(bench.w, session.rec(), dialogs);
  Outputs outputs;
  outputs.stage(target, bench.written("datahkl.dat", "No reflection list was written"));
  outputs.commit();
  printWarnings(dialogs, io.err);
}

}  // namespace velmor::batch
