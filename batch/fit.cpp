// velmor fit IMAGE CELL: the textured model of the crystal's preferred poles fitted to a
// measured image through a PONI file's or a configuration's geometry; the fitted values
// written as JSON and printed as a table, the fitted image on request.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <utility>

#include "batch/accurate.hpp"
#include "batch/commands.hpp"
#include "batch/imagefile.hpp"
#include "batch/outputs.hpp"
#include "batch/png.hpp"
#include "batch/poleoption.hpp"
#include "batch/progressline.hpp"
#include "batch/session.hpp"
#include "batch/workbench.hpp"
#include "common/error.hpp"
#include "detector/tiffwriter.hpp"
#include "texturefit/fitjson.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::batch {
namespace {

// The two operands, each named in the message when missing.
std::pair<std::string, std::string> imageAndCell(const Arguments& args) {
  const std::vector<std::string>& operands = args.operands();
  if (operands.empty()) throw UsageError("missing IMAGE");
  if (operands.size() < 2) throw UsageError("missing CELL");
  if (operands.size() > 2) throw UsageError("unexpected operand " + operands[2]);
  return {operands[0], operands[1]};
}

// A whole number from `least` up, else UsageError.
int countOption(const Arguments& args, const std::string& name, int fallback, int least) {
  const double n = args.number(name, fallback);
  if (!(n >= least && n <= 1e8) || n != std::floor(n))
    throw UsageError(name + " must be a whole number from " + std::to_string(least));
  return static_cast<int>(n);
}

texturefit::FitOptions fitOptions(const Arguments& args) {
  texturefit::FitOptions options;
  if (!args.has("--pole")) throw UsageError("fit needs at least one --pole H,K,L[:W[:H]]");
  const bool fixed = args.has("--fixed-direction");
  const double cone = args.number("--cone", texturefit::PoleStart{}.coneDeg);
  if (!(cone > 0 && cone <= 90)) throw UsageError("--cone takes an angle above 0 and up to 90");
  for (const std::string& text : args.all("--pole"))
    options.poles.push_back({preferredPole(text), !fixed, cone});
  options.rotationDeg = args.number("--rotation", 0);
  options.freeRotation = !args.has("--fix-rotation");
  options.linearBackground = !args.has("--constant-background");
  options.freePeakWidth = args.has("--free-peak-width");
  options.robust = !args.has("--no-robust");
  options.solidAngle = !args.has("--no-solid-angle");
  options.chiBins = countOption(args, "--chi-bins", options.chiBins, 1);
  options.twoThetaBins = countOption(args, "--tth-bins", options.twoThetaBins, 0);
  options.maxIterations = countOption(args, "--max-iterations", options.maxIterations, 1);
  return options;
}

// The geometry of --poni (its wavelength, unless --lambda) or of the configuration.
geometry::DetectorGeometry fitGeometry(const Arguments& args, Session& session) {
  const bool poni = args.has("--poni"), config = args.has("--config");
  if (poni == config) throw UsageError("fit takes either --poni FILE or --config FILE");
  geometry::DetectorGeometry g = accurateGeometry(args, session.rec());
  if (args.has("--lambda") || config)
    g.wavelength = static_cast<double>(session.rec().wavelength) * 1e-10;
  else if (!(g.wavelength > 0))
    throw Error("gives no wavelength; give one with --lambda", args.text("--poni"));
  return g;
}

// The fitted image in the format the target's extension names: a 32-bit float TIFF, a
// picture painted as the Model window paints, else a text image as xrd3d.dat.
void stageImage(Outputs& outputs, const std::string& target, const Image& image,
                experiment::Experiment& rec, const Arguments& args) {
  std::string extension = std::filesystem::path(target).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".tif" || extension == ".tiff")
    outputs.stage(target, detector::floatTiff(image.xsize(), image.ysize(), image.pixels()));
  else if (extension == ".png")
    outputs.stage(target, modelPng(image, rec, args));
  else
    outputs.stage(target, textImageWriter(image));
}

void printReport(std::ostream& out, const texturefit::FitResult& r) {
  char header[160];
  std::snprintf(header, sizeof header, "%-28s %14s %12s\n", "Parameter", "Value", "Deviation");
  out << header;
  const auto printRow = [&out](const std::string& name, double value, double deviation) {
    char row[160];
    std::snprintf(row, sizeof row, "%-28s %14.6g %12.4g\n", name.c_str(), value, deviation);
    out << row;
  };
  for (std::size_t i = 0; i < r.names.size(); ++i)
    printRow(r.names[i], i < r.values.size() ? r.values[i] : NAN,
             i < r.deviations.size() ? r.deviations[i] : NAN);
  for (const texturefit::FittedPole& p : r.poles) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "Pole %g %g %g: width %.4g deg, height %.4g%s, %.3g deg from (hkl), "
                  "fitted as %.4g %.4g %.4g\n",
                  p.start.h, p.start.k, p.start.l, p.width, p.height,
                  p.heightReference ? " (reference)" : "", p.offsetDeg, p.fitted.h, p.fitted.k,
                  p.fitted.l);
    out << line;
  }
  char line[200];
  std::snprintf(line, sizeof line,
                "Cost %.8g (start %.8g), reduced chi-square %.5g, %zu bins, %d iterations, %s\n",
                r.cost, r.startCost, r.reducedChiSquare, r.bins, r.iterations,
                r.converged ? "converged" : "not converged");
  out << line;
}

}  // namespace

void fit(const Arguments& args, Io& io) {
  const auto [image, cell] = imageAndCell(args);
  const std::string target = args.text("-o", "fit.json");
  const std::string modelTarget = args.text("--model");
  const texturefit::FitOptions options = fitOptions(args);
  Session session(args, io.dataFolder);
  const ImageSource source = imageSource(image, args);
  useImageSize(source, session.rec());
  const geometry::DetectorGeometry geometry = fitGeometry(args, session);

  Workbench bench(session, args);
  bench.loadCell(cell);
  bench.tellCellNote(io.err);
  texturefit::FitCrystal crystal{bench.w.cell, bench.polefigr, bench.w.hkl.box,
                                 bench.w.bri,  bench.w.crsz,   session.dataFolder};

  ProgressLine line;
  texturefit::FitResult result;
  Image fitted;
  try {
    const ImageFile file = readImageFile(source, args, session.rec(), line.progress());
    if (!file.warning.empty()) io.err << "velmor: warning: " << file.warning << '\n';
    try {
      result = texturefit::fitTexture(file.image, file.mask, geometry, crystal, options,
                                      line.progress());
    } catch (const Error& e) {
      // The fit's own messages say what failed; the image is what it failed on.
      if (!e.file().empty()) throw;
      throw Error(e.message(), image);
    }
    if (!modelTarget.empty())
      fitted = texturefit::fittedImage(result, crystal, geometry, file.image.xsize(),
                                       file.image.ysize(), options, line.progress());
  } catch (const std::bad_alloc&) {
    throw memoryError(session.rec());
  }
  Outputs outputs;
  outputs.stage(target, texturefit::fitJson(result));
  if (!modelTarget.empty()) stageImage(outputs, modelTarget, fitted, session.rec(), args);
  outputs.commit();
  printReport(io.out, result);
}

}  // namespace velmor::batch
