#include "batch/batch.hpp"

#include <algorithm>
#include <iostream>

#include "batch/commands.hpp"
#include "batch/outputs.hpp"
#include "batch/session.hpp"
#include "common/error.hpp"

namespace velmor::batch {
namespace {

struct Option {
  OptionForm form;
  const char* arg;  // what its value is, for the help text
  const char* help;
};

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  std::vector<Option> options;
  void (*run)(const Arguments&, Io&);
};

const std::vector<Option>& commonHelp() {
  static const std::vector<Option> options = {
      {{"--config"}, "FILE", "experiment configuration file, as the workbench saves it"},
      {{"--data"}, "DIR", "data folder (default the bundled one)"},
      {{"--box"},
       "H1:H2,K1:K2,L1:L2",
       "hkl scan box, indices within -100..100\n(default -3:3,-3:3,-3:3)"},
      {{"--lambda"}, "A", "wavelength in angstrom (default 0.97354)"},
      {{"--size"}, "A", "crystallite size in angstrom (default 80)"},
      {{"--broadening"}, "DEG", "instrumental broadening in degrees 2theta (default 0.02)"},
      {{"--upper-half"}, "on|off", "model only the rows above the beam centre (default on)"},
      {{"--help", false}, "", "this text"},
  };
  return options;
}

const std::vector<Command>& commandTable() {
  static const std::vector<Command> table = {
      {"lines",
       "[CELL] [options]",
       "the reflection list of the crystal in the layout of datahkl.dat",
       {{{"--title"}, "TEXT", "first line of the list (default empty)"},
        {{"--block"}, "NAME", "data block of a CIF CELL (default its only one)"},
        {{"-o"}, "FILE", "output file (default datahkl.dat)"}},
       lines},
      {"powder",
       "[CELL] [options]",
       "the 9000-point powder profile as .xy; with --image, the ring image",
       {{{"-o"}, "FILE", "profile file (default powder.xy)"},
        {{"--block"}, "NAME", "data block of a CIF CELL (default its only one)"},
        {{"--image"}, "FILE", "ring image as a text detector image"},
        {{"--png"}, "FILE", "picture of the ring image (needs --image)"},
        {{"--style"}, "N", "colour style of the picture, 1..16 (default 1)"},
        {{"--points"}, "N", "blocks along the picture's longer side (default 200)"}},
       powder},
      {"model",
       "[CELL] [--pole H,K,L[:WIDTH[:HEIGHT]]]... [options]",
       "the textured model image from preferred poles",
       {{{"--pole", true, true},
         "H,K,L[:W[:H]]",
         "preferred pole with width (default 3) and height (default 1);\n"
         "repeatable; without any, one pole 1,1,1:3:1"},
        {{"--block"}, "NAME", "data block of a CIF CELL (default its only one)"},
        {{"--resolution"}, "R", "resolution of the pole figure (default 280)"},
        {{"--rotation"}, "DEG", "rotation of the pole figure (default 0)"},
        {{"--exact", false}, "", "exact peaks at every pixel (Express Calc off)"},
        {{"-o"}, "FILE", "model image (default xrd3d.dat)"},
        {{"--png"}, "FILE", "picture of the model image"},
        {{"--style"}, "N", "colour style of the picture, 1..16 (default 1)"},
        {{"--points"}, "N", "blocks along the picture's longer side (default 200)"}},
       model},
      {"integrate",
       "IMAGE [options]",
       "the azimuthal integration of a detector image: the ring sums around the\n"
       "beam centre as .xy, or with --accurate (or any of --poni, --unit, --bins,\n"
       "--polarisation, --format) the accurate profile",
       {{{"--binary", false}, "", "the image is binary (16-bit big-endian), not text"},
        {{"--frame"}, "N", "frame of a detector image, from 0 (default 0)"},
        {{"--dataset"},
         "PATH",
         "HDF5 dataset (default the NXdata signal,\nelse the first 2D or 3D dataset)"},
        {{"--mask"}, "FILE", "detector image whose non-zero pixels are left out"},
        {{"--header-geometry", false},
         "",
         "the detector file's beam position, distance, pixel\nsize and wavelength in place of "
         "the configuration's,\neach where its header gives one (ring sums only)"},
        {{"--per-radius", false}, "", "each ring sum divided by its radius (ring sums only)"},
        {{"--accurate", false},
         "",
         "the accurate integration: the whole detector, tilt\n"
         "included, pixels split between bins, mean intensity\n"
         "per bin corrected for solid angle"},
        {{"--poni"},
         "FILE",
         "geometry from a pyFAI PONI file (default the\nconfiguration's, untilted)"},
        {{"--rows-reversed", false},
         "",
         "with --poni: the calibration was made on the image\nread bottom row first"},
        {{"--unit"}, "UNIT", "2th_deg, q_nm^-1 or d_A (default 2th_deg)"},
        {{"--bins"}, "N", "number of bins (default 2000)"},
        {{"--polarisation"}, "F", "polarisation factor -1..1 (default no correction)"},
        {{"--format"}, "FORMAT", "xy, xye, chi or fxye (default from -o's extension, else xy)"},
        {{"-o"}, "FILE", "output file (default integration.xy)"}},
       integrate},
      {"cake",
       "IMAGE [options]",
       "the 2theta x chi cake of a detector image as a 32-bit float TIFF,\n"
       "its bin centres in a .csv beside it",
       {{{"--binary", false}, "", "the image is binary (16-bit big-endian), not text"},
        {{"--frame"}, "N", "frame of a detector image, from 0 (default 0)"},
        {{"--dataset"},
         "PATH",
         "HDF5 dataset (default the NXdata signal,\nelse the first 2D or 3D dataset)"},
        {{"--mask"}, "FILE", "detector image whose non-zero pixels are left out"},
        {{"--poni"},
         "FILE",
         "geometry from a pyFAI PONI file (default the\nconfiguration's, untilted)"},
        {{"--rows-reversed", false},
         "",
         "with --poni: the calibration was made on the image\nread bottom row first"},
        {{"--bins-2th"}, "N", "number of 2theta bins (default 1000)"},
        {{"--bins-chi"}, "M", "number of chi bins over -180..180 degrees (default 360)"},
        {{"--polarisation"}, "F", "polarisation factor -1..1 (default no correction)"},
        {{"-o"}, "FILE", "output image (default cake.tif; the axes in cake.csv)"}},
       cake},
      {"calibrate",
       "IMAGE --calibrant NAME|FILE [--poni FILE] [options]",
       "the geometry refined on a calibrant's rings, as a PONI file",
       {{{"--calibrant"},
         "NAME|FILE",
         "a calibrant of the data folder (CeO2, LaB6, Si, ...),\n"
         "a file of d-spacings (.txt), a cell file or a CIF"},
        {{"--block"}, "NAME", "data block of a CIF calibrant (default its only one)"},
        {{"--poni"}, "FILE", "starting geometry (default the configuration's)"},
        {{"--fix"}, "LIST", "parameters kept: distance, centre, tilt (comma-separated)"},
        {{"--free-wavelength", false}, "", "refine the wavelength too"},
        {{"--frame"}, "N", "frame of a detector image, from 0 (default 0)"},
        {{"--dataset"},
         "PATH",
         "HDF5 dataset (default the NXdata signal,\nelse the first 2D or 3D dataset)"},
        {{"--mask"}, "FILE", "detector image whose non-zero pixels are left out"},
        {{"-o"}, "FILE", "refined geometry (default geometry.poni)"}},
       calibrate},
      {"fit",
       "IMAGE CELL (--poni FILE | --config FILE) --pole H,K,L[:W[:H]]... [options]",
       "the textured model of preferred poles fitted to a detector image: the\n"
       "poles' directions, widths and heights, the rotation, scale and backgrounds\n"
       "with their deviations, as JSON and as a table on stdout",
       {{{"--pole", true, true},
         "H,K,L[:W[:H]]",
         "preferred pole to start from, with width (default 3)\n"
         "and height (default 1); repeatable, at least one"},
        {{"--block"}, "NAME", "data block of a CIF CELL (default its only one)"},
        {{"--poni"}, "FILE", "geometry and wavelength from a pyFAI PONI file"},
        {{"--rows-reversed", false},
         "",
         "with --poni: the calibration was made on the image\nread bottom row first"},
        {{"--rotation"}, "DEG", "rotation of the pole figure to start from (default 0)"},
        {{"--fix-rotation", false}, "", "keep the rotation"},
        {{"--fixed-direction", false}, "", "keep every pole's direction on its H,K,L"},
        {{"--cone"}, "DEG", "how far a direction may move from its H,K,L (default 20)"},
        {{"--constant-background", false}, "", "a constant background per window, no slope"},
        {{"--free-peak-width", false}, "", "fit one factor on every peak's width"},
        {{"--no-robust", false}, "", "plain least squares (default: spots weigh less)"},
        {{"--no-solid-angle", false}, "", "leave each pixel's solid angle out of the cake"},
        {{"--chi-bins"}, "N", "chi bins of the fitted cake (default 180)"},
        {{"--tth-bins"},
         "N",
         "2theta bins (default four to the narrowest\npeak width, no finer than a pixel)"},
        {{"--max-iterations"}, "N", "iterations of the whole search (default 100)"},
        {{"--binary", false}, "", "the image is binary (16-bit big-endian), not text"},
        {{"--frame"}, "N", "frame of a detector image, from 0 (default 0)"},
        {{"--dataset"},
         "PATH",
         "HDF5 dataset (default the NXdata signal,\nelse the first 2D or 3D dataset)"},
        {{"--mask"}, "FILE", "detector image whose non-zero pixels are left out"},
        {{"-o"}, "FILE", "fitted values as JSON (default fit.json)"},
        {{"--model"},
         "FILE",
         "the fitted image: .tif 32-bit float, .png picture,\nelse a text image"}},
       fit},
      {"centre",
       "--points \"X,Y X,Y ...\" [options]",
       "the beam centre from points on one Debye ring, printed as X Y",
       {{{"--points"}, "\"X,Y ...\"", "at least 3 pixel positions on the ring"}},
       centre},
      {"render",
       "IMAGE [options]",
       "a detector image painted as the Hybrid window paints it, as PNG",
       {{{"--binary", false}, "", "the image is binary (16-bit big-endian), not text"},
        {{"--frame"}, "N", "frame of a detector image, from 0 (default 0)"},
        {{"--dataset"},
         "PATH",
         "HDF5 dataset (default the NXdata signal,\nelse the first 2D or 3D dataset)"},
        {{"--mask"}, "FILE", "detector image whose non-zero pixels are painted magenta"},
        {{"--style"}, "N", "colour style, 1..16 (default 3)"},
        {{"--map"}, "NAME", "viridis, inferno or grey in place of the style's colours"},
        {{"--log-auto", false}, "", "with --map: logarithmic over the 1st..99.5th percentile"},
        {{"--points"}, "N", "blocks along the longer side (default 200)"},
        {{"-o"}, "FILE", "output file (default IMAGE's name with .png)"}},
       render},
  };
  return table;
}

// "  NAME ARG" padded to one column, then the help; its further lines under the first.
void printRow(std::ostream& out, const std::string& left, const std::string& help,
              std::size_t column = 28) {
  std::string row = "  " + left;
  row.resize(std::max(row.size() + 1, column), ' ');
  for (char c : help) {
    row += c;
    if (c == '\n') row.append(column, ' ');
  }
  out << row << '\n';
}

void printOptions(std::ostream& out, const std::vector<Option>& options) {
  for (const Option& o : options)
    printRow(out, o.form.name + (*o.arg != '\0' ? std::string(" ") + o.arg : ""), o.help);
}

void printHelp(std::ostream& out) {
  out << "usage: velmor [--screenshot FILE]      start the workbench\n"
         "       velmor COMMAND [options]        compute without windows\n\ncommands:\n";
  for (const Command& c : commandTable()) printRow(out, c.name, c.summary, 13);
  out << "\n'velmor COMMAND --help' describes a command and its options.\n"
         "Exit status: 0 done, 1 bad input (the message names the file), 2 bad command line.\n";
}

void printHelp(const Command& c, std::ostream& out) {
  out << "usage: velmor " << c.name << ' ' << c.synopsis << "\n\n" << c.summary << "\n\n";
  if (std::string_view(c.synopsis).starts_with("[CELL]"))
    out << "CELL is a cell file or a CIF (.cif); without one, the Cell window's start-up\n"
           "crystal (platinum).\n\n";
  if (std::string_view(c.synopsis).starts_with("IMAGE"))
    out << "IMAGE is a detector image, TIFF, CBF, EDF or HDF5/NeXus told by its content,\n"
           "which brings its own size (Xmax, Ymax; the pixels per mm stay the configuration's)\n"
           "and has its negative pixels (module gaps, dead pixels) masked; or else a text\n"
           "image, or with --binary a raw one, of the configuration's size. A mask file is a\n"
           "detector image of the image's size.\n\n";
  if (std::string_view(c.synopsis).starts_with("IMAGE CELL"))
    out << "CELL is a cell file or a CIF (.cif) of the crystal whose poles are fitted.\n\n";
  out << "options:\n";
  printOptions(out, c.options);
  out << "common options:\n";
  printOptions(out, commonHelp());
}

std::string describe(const Error& e) {
  std::string text = "velmor: ";
  if (!e.file().empty()) {
    text += e.file();
    if (e.line() > 0) text += ", line " + std::to_string(e.line());
    text += ": ";
  }
  std::string message = e.message();
  for (char& c : message)
    if (c == '\n') c = ' ';
  return text + message;
}

}  // namespace

bool isBatchCommand(std::string_view arg) {
  return arg != "--screenshot";
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::string& dataFolder) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    printHelp(args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  const Command* command = nullptr;
  for (const Command& c : commandTable())
    if (args[0] == c.name) command = &c;
  if (command == nullptr) {
    err << "velmor: unknown command " << args[0] << "\n";
    printHelp(err);
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const std::string& a : rest) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      printHelp(*command, out);
      return 0;
    }
  }
  std::vector<OptionForm> forms;
  for (const Option& o : command->options) forms.push_back(o.form);
  for (const Option& o : commonHelp()) forms.push_back(o.form);
  Io io{out, err, dataFolder};
  try {
    command->run(Arguments(rest, forms), io);
    return 0;
  } catch (const UsageError& e) {
    err << "velmor " << command->name << ": " << e.what() << "\n"
        << "Try 'velmor " << command->name << " --help'.\n";
    return 2;
  } catch (const Error& e) {
    err << describe(e) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    // An estimate let it start, yet the memory ran out (other programs took it meanwhile).
    err << "velmor " << command->name << ": not enough memory for this run\n";
    return 1;
  }
}

int runMain(int argc, char* argv[]) {
  cleanUpOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run(args, std::cout, std::cerr, bundledDataFolder());
}

}  // namespace velmor::batch
