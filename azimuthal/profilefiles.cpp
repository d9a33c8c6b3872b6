#include "azimuthal/profilefiles.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/error.hpp"
#include "common/textfile.hpp"
#include "detector/tiffwriter.hpp"

namespace velmor::azimuthal {

namespace {

std::string printed(const char* format, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The axis as Fit2D labels it.
const char* axisLabel(RadialUnit unit) {
  switch (unit) {
    case RadialUnit::TwoThetaDeg:
      return "2-Theta Angle (Degrees)";
    case RadialUnit::QInverseNm:
      return "Q (1/nm)";
    case RadialUnit::DSpacingAngstrom:
      return "D-spacing (Angstroms)";
  }
  return "";
}

std::string extensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

std::optional<ProfileFormat> profileFormatNamed(std::string_view name) {
  if (name == "xy") return ProfileFormat::Xy;
  if (name == "xye") return ProfileFormat::Xye;
  if (name == "chi") return ProfileFormat::Chi;
  if (name == "fxye") return ProfileFormat::Fxye;
  return std::nullopt;
}

std::optional<ProfileFormat> profileFormatOfPath(const std::string& path) {
  return profileFormatNamed(extensionOf(path));
}

std::string profileText(const RadialProfile& profile, ProfileFormat format,
                        const std::string& title, std::string_view positionName) {
  const std::size_t n = profile.position.size();
  TextWriter out;
  switch (format) {
    case ProfileFormat::Xy:
    case ProfileFormat::Xye:
      out.line("# " + title);
      out.line(std::string("# ") +
               std::string(positionName.empty() ? unitName(profile.unit) : positionName) +
               " intensity" + (format == ProfileFormat::Xye ? " sigma" : ""));
      for (std::size_t i = 0; i < n; ++i)
        out.line(format == ProfileFormat::Xy
                     ? printed("%.8g %.8g", profile.position[i], profile.intensity[i])
                     : printed("%.8g %.8g %.8g", profile.position[i], profile.intensity[i],
                               profile.sigma[i]));
      break;
    case ProfileFormat::Chi:
      // Fit2D: title, axis label, intensity label, number of points, then the columns.
      out.line(title);
      out.line(axisLabel(profile.unit));
      out.line("Intensity");
      out.line(printed("%6.0f", static_cast<double>(n)));
      for (std::size_t i = 0; i < n; ++i)
        out.line(printed("  %14.7E  %14.7E", profile.position[i], profile.intensity[i]));
      break;
    case ProfileFormat::Fxye: {
      // GSAS: title, then "BANK 1 points records CONS start step 0 0 FXYE" with 2θ in
      // centidegrees, then position, intensity and σ per line.
      if (profile.unit != RadialUnit::TwoThetaDeg)
        throw Error("The GSAS .fxye format holds 2θ profiles only, not " +
                    std::string(unitName(profile.unit)));
      if (n < 1) throw Error("The profile has no points");
      const double step = n > 1 ? profile.position[1] - profile.position[0] : 0;
      out.line(title);
      out.line("BANK 1 " + std::to_string(n) + " " + std::to_string(n) + " CONS " +
               printed("%.6f %.6f", profile.position[0] * 100, step * 100) + " 0 0 FXYE");
      for (std::size_t i = 0; i < n; ++i)
        out.line(printed("%15.6f %15.7g %15.7g", profile.position[i] * 100, profile.intensity[i],
                         profile.sigma[i]));
      break;
    }
  }
  return out.text();
}

void writeProfile(const std::string& path, const RadialProfile& profile, ProfileFormat format,
                  const std::string& title, std::string_view positionName) {
  std::string text;
  try {
    text = profileText(profile, format, title, positionName);
  } catch (const Error& e) {
    throw Error(e.message(), path);
  }
  writeFileAtomically(path, text);
}

std::string cakeAxesPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? path.substr(0, dot)
                               : path;
  if (stem + ".csv" == path)
    throw Error("The cake's image and its axes would be the same file", path);
  return stem + ".csv";
}

std::string cakeTiff(const Cake& cake) {
  return detector::floatTiff(static_cast<int>(cake.twoThetaDeg.size()),
                             static_cast<int>(cake.chiDeg.size()), cake.intensity);
}

std::string cakeAxesText(const Cake& cake) {
  TextWriter axes;
  axes.line("bin,2theta_deg,chi_deg");
  for (std::size_t i = 0; i < std::max(cake.twoThetaDeg.size(), cake.chiDeg.size()); ++i)
    axes.line(std::to_string(i) + "," +
              (i < cake.twoThetaDeg.size() ? printed("%.8g", cake.twoThetaDeg[i]) : "") + "," +
              (i < cake.chiDeg.size() ? printed("%.8g", cake.chiDeg[i]) : ""));
  return axes.text();
}

void writeCakeFiles(const std::string& path, const Cake& cake) {
  const std::string csv = cakeAxesPath(path);
  // Both made before either is written: a failure leaves both files as they were.
  std::string image;
  try {
    image = cakeTiff(cake);
  } catch (const Error& e) {
    throw Error(e.message(), path);
  }
  const std::string axes = cakeAxesText(cake);
  writeFileAtomically(path, image);
  writeFileAtomically(csv, axes);
}

}  // namespace velmor::azimuthal
