// The subcommands. Each reads its operands and options, runs the cores and stages its
// output files, which appear only when all are complete. They throw UsageError for a
// mistake in the command line and velmor::Error for bad input.
#pragma once

#include <ostream>
#include <string>

#include "batch/arguments.hpp"

namespace velmor::batch {

struct Io {
  std::ostream& out;       // results printed (centre)
  std::ostream& err;       // warnings
  std::string dataFolder;  // the default data folder
};

void lines(const Arguments& args, Io& io);
void powder(const Arguments& args, Io& io);
void model(const Arguments& args, Io& io);
void integrate(const Arguments& args, Io& io);
// integrate with the options of the accurate integration (--poni, --unit, --bins,
// --polarisation, --format, --accurate).
void integrateAccurately(const Arguments& args, Io& io);
void cake(const Arguments& args, Io& io);
void calibrate(const Arguments& args, Io& io);
// The texture model fitted to an image (IMAGE CELL --pole ..., --poni or --config).
void fit(const Arguments& args, Io& io);
void centre(const Arguments& args, Io& io);
void render(const Arguments& args, Io& io);

}  // namespace velmor::batch
