// velmor model [CELL]: "All PF and XRD", the textured model image from the preferred poles
// of the command line, written as a text detector image and, on request, as a picture.

#include "batch/commands.hpp"
#include "batch/outputs.hpp"
#include "batch/png.hpp"
#include "batch/poleoption.hpp"
#include "batch/workbench.hpp"
#include "batch/xyfile.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"
#include "textured/texturedmodel.hpp"

namespace velmor::batch {

void model(const Arguments& args, Io& io) {
  const std::string cell = args.optionalOperand();
  const std::string target = args.text("-o", "xrd3d.dat");
  checkPictureOptions(args);
  Session session(args, io.dataFolder);
  Workbench bench(session, args);
  texture::PoleFigure& polefigr = bench.polefigr;
  double rotation = 0.0;  // "Rotation", degrees
  if (args.has("--rotation")) {
    strictNumber(args.text("--rotation"), "--rotation");
    rotation = numericValue(args.text("--rotation"));
  }
  float resolution = texture::initialResolution;
  if (args.has("--resolution")) {
    strictNumber(args.text("--resolution"), "--resolution");
    resolution = float(numericValue(args.text("--resolution")));
  }
  bench.loadCell(cell);
  bench.tellCellNote(io.err);
  if (args.has("--resolution")) {
    try {
      polefigr.resetGrid(resolution);
    } catch (const Error& e) {
      throw UsageError(std::string("--resolution: ") + e.what());
    }
  }
  for (const std::string& pole : args.all("--pole")) {
    try {
      polefigr.addPreferredPole(preferredPole(pole), resolution);
    } catch (const Error& e) {
      throw UsageError("--pole " + pole + ": " + e.what());
    }
  }
  // Without --pole, one "Pref Pole" on the fields' start-up values (1 1 1, width 3,
  // height 1): an image without any pole would be blank.
  if (!args.has("--pole")) {
    try {
      polefigr.addPreferredPole(texture::PreferredPole{}, resolution);
    } catch (const Error& e) {
      throw Error(e.what(), cell);
    }
  }

  textured::TextureOptions options;
  options.express = !args.has("--exact");
  options.upHalf = session.start.shared.upHalf;
  options.box = bench.w.hkl.box;
  options.rotation = float(rotation * pi / 180);
  options.bri = bench.w.bri;
  options.crsz = bench.w.crsz;
  options.dataFolder = session.dataFolder;
  try {
    textured::checkTexturedInputs(bench.w.cell, session.rec(), options);
  } catch (const Error& e) {
    throw Error(e.message(), cell);
  }
  checkMemory(args, textured::texturedImageBytes(session.rec()), session.rec());
  const Image image =
      textured::computeTexturedImage(bench.w.cell, session.rec(), polefigr, options).image;

  Outputs outputs;
  outputs.stage(target, textImageWriter(image));
  if (args.has("--png")) outputs.stage(args.text("--png"), modelPng(image, session.rec(), args));
  outputs.commit();
}

}  // namespace velmor::batch
