// PNG pictures of an image window's grid, painted as the window paints it (colour style,
// "# Points" blocks, background white), one picture pixel per detector pixel. The only
// part of the batch command that uses Qt, for its PNG encoder (QImage, no application).
#pragma once

#include <string>

#include "batch/arguments.hpp"
#include "common/image.hpp"
#include "experiment/experiment.hpp"
#include "imageview/imagewindow.hpp"

namespace velmor::batch {

// The PNG file's bytes of the window's whole grid; style and points are the texts of the
// "Color Style" and "# Points" fields. Sets the record's shown region to the whole image.
std::string paintedPng(imageview::ImageWindow& window, experiment::Experiment& rec,
                       const std::string& style, const std::string& points);

// The PNG of a modelled image painted as the Model window paints it, with --style and
// --points of the command line (the Model window's start-up texts "1" and "200").
std::string modelPng(const Image& image, experiment::Experiment& rec, const Arguments& args);

}  // namespace velmor::batch
