// velmor model [CELL]: "All PF and XRD", the textured model image from the preferred poles
// of the command line, written as a text detector image and, on request, as a picture.

#include "batch/commands.hpp"
#include "batch/outputs.hpp"
#include "batch/png.hpp"
#include "batch/workbench.hpp"
#include "batch/xyfile.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"
#include "textured/texturedmodel.hpp"

namespace velmor::batch {
namespace {

// "--pole H,K,L[:WIDTH[:HEIGHT]]" into the "Pref Pole" fields; width 3 and height 1 when
// not given.
void setPole(texture::PoleFigureFields& fields, const std::string& text) {
  const std::vector<std::string> parts = split(text, ':');
  const std::vector<std::string> hkl = split(parts[0], ',');
  if (parts.size() > 3 || hkl.size() != 3)
    throw UsageError("--pole takes H,K,L[:WIDTH[:HEIGHT]], not '" + text + "'");
  for (const std::string& part : hkl) strictNumber(part, "--pole");
  for (std::size_t i = 1; i < parts.size(); ++i) strictNumber(parts[i], "--pole");
  fields.txth = hkl[0];
  fields.txtk = hkl[1];
  fields.txtl = hkl[2];
  fields.txtw = parts.size() > 1 ? parts[1] : "3";
  fields.txtrcero = parts.size() > 2 ? parts[2] : "1";
}

}  // namespace

void model(const Arguments& args, Io& io) {
  const std::string cell = args.optionalOperand();
  const std::string target = args.text("-o", "xrd3d.dat");
  checkPictureOptions(args);
  Session session(args, io.dataFolder);
  Workbench bench(session, args);
  texture::PoleFigure& polefigr = bench.polefigr;
  const PoleFigureMessages& messages = bench.poleMessages();
  if (args.has("--rotation")) {
    strictNumber(args.text("--rotation"), "--rotation");
    polefigr.fields.txtfigrot = args.text("--rotation");
  }
  if (args.has("--resolution")) {
    strictNumber(args.text("--resolution"), "--resolution");
    polefigr.fields.txtresl = args.text("--resolution");
  }
  bench.loadCell(cell);
  if (args.has("--resolution") && !polefigr.resetpol())
    throw UsageError("--resolution: " + messages.last("refused"));
  for (const std::string& pole : args.all("--pole")) {
    setPole(polefigr.fields, pole);
    if (!polefigr.addpole()) throw UsageError("--pole " + pole + ": " + messages.last("refused"));
  }
  // Without --pole, one "Pref Pole" click on the fields' start-up texts (1 1 1, width 3,
  // height 1): an image without any pole would be blank.
  if (!args.has("--pole") && !polefigr.addpole())
    throw Error(messages.last("The preferred pole was refused"), cell);

  textured::TextureOptions options;
  options.express = !args.has("--exact");
  options.upHalf = session.start.shared.upHalf;
  options.box = diffraction::readBox(bench.w.hkl);
  options.rotation = float(numericValue(polefigr.fields.txtfigrot) * pi / 180);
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
  bench.printWarnings(io.err);
}

}  // namespace velmor::batch
