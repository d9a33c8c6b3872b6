// Profiles and cakes written to files: the profile Show Cut shows ("Save…"), the Cake
// window's accurate 1D profile handed to Show Cut with its σ, and "Save Cake…". The file
// name is asked for; its extension chooses the format (.xy, .xye, .chi, .fxye).
#pragma once

#include <optional>
#include <string>

#include "azimuthal/cake.hpp"
#include "azimuthal/integrator.hpp"
#include "platform/dialogs.hpp"
#include "profile/profilearrays.hpp"

namespace velmor::cake {

// The accurate profile last handed to Show Cut, and the hand-over that showed it.
struct AccurateProfile {
  azimuthal::RadialProfile profile;
  int handover = 0;
};

// Hands the profile (2θ in degrees) to Show Cut as an integration and keeps it with σ.
void handRadialProfile(const azimuthal::RadialProfile& profile,
                       const profile::ProfileArrays& arrays, profile::ProfileReceiver& cut1d,
                       std::optional<AccurateProfile>& kept);

// The experimental profile Show Cut shows, as a file's rows: the accurate one with its σ
// while it is the one shown, else the arrays' points without σ. Nothing before a profile.
std::optional<azimuthal::RadialProfile> shownProfile(const profile::ProfileArrays& arrays,
                                                     const std::optional<AccurateProfile>& kept);

// Writes the profile to path in the format its extension names. A name without one of the
// four extensions, σ asked of a profile without it, or an azimuthal profile in any format
// but .xy (the others are 2θ files) is refused with a message naming the file; so is a
// failed write. True when written.
bool writeShownProfile(const std::string& path, const azimuthal::RadialProfile& profile,
                       bool azimuthal, platform::Dialogs& dialogs);

// "Save…": asks for the file, then writeShownProfile. Nothing to save is said so.
bool saveShownProfile(const profile::ProfileArrays& arrays,
                      const std::optional<AccurateProfile>& kept, platform::Dialogs& dialogs);
// The same for a path chosen in the file picker.
bool saveShownProfileTo(const std::string& path, const profile::ProfileArrays& arrays,
                        const std::optional<AccurateProfile>& kept, platform::Dialogs& dialogs);

// "Save Cake…": asks for the TIFF's name; the axes go beside it as .csv. Failures are
// shown, naming the file.
bool saveCake(const azimuthal::Cake* cake, platform::Dialogs& dialogs);
// The same for a path chosen in the file picker.
bool saveCakeTo(const std::string& path, const azimuthal::Cake* cake, platform::Dialogs& dialogs);

}  // namespace velmor::cake
