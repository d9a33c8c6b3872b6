/*
 * Moves profiles and cakes out of the Cake window and Show Cut and into files. handRadialProfile
 * sends an accurate profile to Show Cut and records it with the arrays' hand-over count.
 * shownProfile later compares that count to decide whether the accurate profile, with σ, is still
 * the one shown, or whether only the arrays' points are left. The save functions ask for or take a
 * path, check that the format the extension names fits the profile, and write it. Any Error is
 * turned into a message that names the file.
 */
#include "cake/controls/profilesave.hpp"

#include <cmath>

#include "azimuthal/profilefiles.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::cake {

namespace {

// The message of a failed write names the file, whether or not the writer's did.
std::string namingFile(const std::string& message, const std::string& path) {
  // The writer's message is kept as it is when it already contains the path; otherwise the path is
  // prefixed, so "disk full" for out.xy becomes "out.xy: disk full".
  return message.find(path) != std::string::npos ? message : path + ": " + message;
}

}  // namespace

void handRadialProfile(const azimuthal::RadialProfile& profile,
                       const profile::ProfileArrays& arrays, profile::ProfileReceiver& cut1d,
                       std::optional<AccurateProfile>& kept) {
  const std::size_t n = profile.position.size();
  cut1d.arnew(static_cast<float>(n));
  // Each point goes over as its number counted from 1, its intensity, and its position converted
  // from degrees to radians, so 2θ = 30° becomes about 0.5236.
  for (std::size_t k = 0; k < n; ++k)
    cut1d.asng(static_cast<float>(k + 1), static_cast<float>(profile.intensity[k]),
               static_cast<float>(profile.position[k] * pi / 180));
  cut1d.asngend("itr");
  // The hand-over count is read after the hand-over above. shownProfile compares this stored
  // number with the arrays' current one to tell whether Show Cut still shows this profile.
  kept = AccurateProfile{profile, arrays.handovers};
}

std::optional<azimuthal::RadialProfile> shownProfile(const profile::ProfileArrays& arrays,
                                                     const std::optional<AccurateProfile>& kept) {
  // Nothing counts as shown until the arrays are ready and hold experimental intensities.
  if (!arrays.ready || arrays.expy.empty()) return std::nullopt;
  // Once another hand-over has happened, the counts differ and the arrays' own points are used
  // instead.
  if (kept && kept->handover == arrays.handovers) return kept->profile;
  azimuthal::RadialProfile profile;
  profile.position.assign(arrays.expx.begin(), arrays.expx.end());
  profile.intensity.assign(arrays.expy.begin(), arrays.expy.end());
  return profile;  // sigma empty: not known
}

bool writeShownProfile(const std::string& path, const azimuthal::RadialProfile& profile,
                       bool azimuthal, platform::Dialogs& dialogs) {
  const std::optional<azimuthal::ProfileFormat> format = azimuthal::profileFormatOfPath(path);
  if (!format) {
    dialogs.message(path + ": the name must end in .xy, .xye, .chi or .fxye, the format to write.");
    return false;
  }
  // Only Xye and Fxye need σ, and then σ must have exactly one entry per position. The fallback
  // profile from shownProfile has none, so it is refused here.
  const bool needsSigma =
      *format == azimuthal::ProfileFormat::Xye || *format == azimuthal::ProfileFormat::Fxye;
  if (needsSigma && profile.sigma.size() != profile.position.size()) {
    dialogs.message(path +
                    ": this profile has no σ (only the Cake window's \"1D Profile\" has); "
                    "save it as .xy or .chi.");
    return false;
  }
  if (azimuthal && *format != azimuthal::ProfileFormat::Xy) {
    dialogs.message(path + ": an azimuthal profile is saved as .xy only.");
    return false;
  }
  try {
    // The plot's abscissa: an azimuth for an arc cut and a ring's χ profile.
    azimuthal::writeProfile(path, profile, *format, "Velmor profile",
                            azimuthal ? "azimuth_deg" : "");
  } catch (const Error& e) {
    dialogs.message(namingFile(e.what(), path));
    return false;
  }
  return true;
}

bool saveShownProfile(const profile::ProfileArrays& arrays,
                      const std::optional<AccurateProfile>& kept, platform::Dialogs& dialogs) {
  // shownProfile is called here only to learn, before asking for a path, whether there is anything
  // to save; saveShownProfileTo builds it again.
  if (!shownProfile(arrays, kept)) {
    dialogs.message("There is no profile to save.");
    return false;
  }
  const std::optional<std::string> path =
      dialogs.input("File to save the profile in (.xy, .xye, .chi or .fxye):", "profile.xy");
  // A cancelled or empty answer returns false quietly, with no message.
  if (!path || path->empty()) return false;
  return saveShownProfileTo(*path, arrays, kept, dialogs);
}

bool saveShownProfileTo(const std::string& path, const profile::ProfileArrays& arrays,
                        const std::optional<AccurateProfile>& kept, platform::Dialogs& dialogs) {
  const std::optional<azimuthal::RadialProfile> profile = shownProfile(arrays, kept);
  if (!profile) {
    dialogs.message("There is no profile to save.");
    return false;
  }
  // The profile is treated as azimuthal only when the arrays' imgpnt() is "arc"; that restricts it
  // to .xy and labels its abscissa as an azimuth.
  return writeShownProfile(path, *profile, arrays.imgpnt() == "arc", dialogs);
}

bool saveCake(const azimuthal::Cake* cake, platform::Dialogs& dialogs) {
  if (cake == nullptr || cake->intensity.empty()) {
    dialogs.message("There is no cake to save.");
    return false;
  }
  const std::optional<std::string> path =
      dialogs.input("File to save the cake in (a TIFF, its axes beside it in .csv):", "cake.tif");
  if (!path || path->empty()) return false;
  return saveCakeTo(*path, cake, dialogs);
}

bool saveCakeTo(const std::string& path, const azimuthal::Cake* cake, platform::Dialogs& dialogs) {
  // This is checked again here because the file picker calls saveCakeTo directly, without going
  // through saveCake.
  if (cake == nullptr || cake->intensity.empty()) {
    dialogs.message("There is no cake to save.");
    return false;
  }
  try {
    azimuthal::writeCakeFiles(path, *cake);
  } catch (const Error& e) {
    dialogs.message(namingFile(e.what(), path));
    return false;
  }
  return true;
}

}  // namespace velmor::cake
