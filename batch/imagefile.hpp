// Loading the experimental image of an image command into the Hybrid window's state, as
// "Apply - Load   ASC" (text) or "Apply - Load   BIN" (--binary) does.
#pragma once

#include <string>

#include "batch/arguments.hpp"
#include "batch/session.hpp"
#include "imageview/imagewindow.hpp"

namespace velmor::batch {

// Throws Error naming the file (and line) when it cannot be read.
imageview::ImageWindow loadExperiment(const std::string& path, const Arguments& args,
                                      Session& session);

}  // namespace velmor::batch
