// Profiles and cakes written for other programs: .xy (two columns), .xye (with σ), .chi
// (Fit2D's) and .fxye (GSAS's), and the cake as a 32-bit float TIFF with its axes in a
// side .csv. Every file is written atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "azimuthal/cake.hpp"
#include "azimuthal/integrator.hpp"

namespace velmor::azimuthal {

enum class ProfileFormat { Xy, Xye, Chi, Fxye };

// "xy", "xye", "chi", "fxye".
std::optional<ProfileFormat> profileFormatNamed(std::string_view name);
// The format a file name's extension names, if any.
std::optional<ProfileFormat> profileFormatOfPath(const std::string& path);

// The file's text; title goes where the format has a title line. The .xy and .xye column
// header names the positions by their unit, or by positionName when one is given (an
// azimuthal profile's angle, which no radial unit names). Throws Error for a .fxye of a
// profile that is not in 2θ or has no points.
std::string profileText(const RadialProfile& profile, ProfileFormat format,
                        const std::string& title, std::string_view positionName = {});
// profileText written to path atomically; throws Error naming the file on a failure.
void writeProfile(const std::string& path, const RadialProfile& profile, ProfileFormat format,
                  const std::string& title, std::string_view positionName = {});

// The cake's image as a 32-bit float TIFF, a row per χ bin from −180°, a column per 2θ bin.
std::string cakeTiff(const Cake& cake);
// The text of the side .csv: "bin,2theta_deg,chi_deg", then each bin's centres.
std::string cakeAxesText(const Cake& cake);
// The side file of a cake image: path with ".csv" in place of its extension; Error naming
// the file when that is path itself.
std::string cakeAxesPath(const std::string& path);
// path (the TIFF) and cakeAxesPath(path), each atomically, the TIFF first.
void writeCakeFiles(const std::string& path, const Cake& cake);

}  // namespace velmor::azimuthal
