// "Calculate XRD Powder pattern" as plain operations, values in and values out: the
// 9000-point profile of every reflection of the scan box (weak ones and equivalents
// included) over a flat background of 1, and the ring image the profile gives when it is
// wrapped around the beam centre. They show, ask and write nothing; refusals are
// velmor::Errors with the window's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/steps.hpp"
#include "experiment/experiment.hpp"

namespace velmor::diffraction {

struct PowderOptions {
  ScanBox box;             // the reflections' indices; a reversed box gives a flat profile
  float bri = 0.02f;       // instrumental broadening, degrees 2θ
  float crsz = 80;         // crystallite size, Å
  std::string dataFolder;  // holds f_d_atm.dat, read afresh for each run
};

struct PowderProfile {
  CrystalState cell;           // with the metric and scattering factors it used
  std::vector<float> tthgrid;  // the 9000-point grid, degrees
  std::vector<float> powprof;  // the profile on the grid
};

// What the window warns about a reversed box before computing a flat profile.
inline constexpr const char* reversedBoxWarning = "Ambiguos HKL parameters";
// Messages of the refusals (the wavelength's is strfact's).
inline constexpr const char* zeroSizeMessage = "Cryst Size is 0: give the crystallite size";
inline constexpr const char* zeroScaleMessage =
    "Pixel Per mm is 0: set the detector diameter in the Configuration window";

// The window's message refusing a crystal not handed over ("No Cell"), a wavelength of 0
// or a crystallite size of 0, which would divide by zero; none when all is well.
std::optional<std::string> powderRefusal(const CrystalState& cell,
                                         const experiment::Instrument& instrument, float crsz);

// The profile. Throws Error with the refusal's message, and the reader's Error when
// f_d_atm.dat cannot be read. Reports ("", h1, h, h2, colour 4) before each h of the box;
// throws Cancelled when told to stop.
PowderProfile computePowderProfile(const CrystalState& cell,
                                   const experiment::Instrument& instrument,
                                   const PowderOptions& options, const Progress& progress = {});

// The ring image of a profile over tthgrid: every pixel of the detector disc (its upper
// half with upHalf) takes the profile value of the first grid point beyond its 2θ. Throws
// Error zeroScaleMessage for a pixel scale of 0. Reports as forEachColumn does.
Image computeRingImage(const experiment::Instrument& instrument, bool upHalf,
                       std::span<const float> tthgrid, std::span<const float> powprof,
                       const Progress& progress = {}, int threads = pixelThreads());

// Bytes a run holds at its peak, for refusing one the machine cannot hold: the profile
// and, with image, the ring image, its picture and its text file of up to 16 bytes a pixel.
std::uint64_t powderBytes(const experiment::Instrument& instrument, bool image);

}  // namespace velmor::diffraction
