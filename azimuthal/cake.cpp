#include "azimuthal/cake.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "azimuthal/pixelinputs.hpp"
#include "azimuthal/splittable.hpp"
#include "common/error.hpp"

namespace velmor::azimuthal {

struct CakeTable::Data {
  SplitTable table;
  std::vector<double> twoThetaDeg, chiDeg;
};

namespace {

// The shares in the χ bins, which go round from −π: a pixel's spread, unwrapped around its
// centre, may reach past ±π into the bins at the other end.
// The χ bins a pixel of that spread reaches, k = first..last standing for bin k mod bins;
// every bin for a pixel the beam passes through (nullopt).
std::pair<std::ptrdiff_t, std::ptrdiff_t> chiRange(const std::optional<PixelSpread>& s,
                                                   std::size_t bins) {
  if (!s) return {0, static_cast<std::ptrdiff_t>(bins) - 1};
  const double width = 2 * M_PI / static_cast<double>(bins);
  return {static_cast<std::ptrdiff_t>(std::floor((s->low + M_PI) / width)),
          static_cast<std::ptrdiff_t>(std::floor((s->high() + M_PI) / width))};
}

std::size_t wrapped(std::ptrdiff_t k, std::size_t bins) {
  const auto n = static_cast<std::ptrdiff_t>(bins);
  return static_cast<std::size_t>(((k % n) + n) % n);
}

// The shares in the bins of chiRange, in order: the χ bins go round from −π, and a pixel's
// spread, unwrapped around its centre, may reach past ±π into the bins at the other end.
void chiParts(const std::optional<PixelSpread>& s, std::size_t bins, std::vector<Part>& parts) {
  parts.clear();
  const auto [first, last] = chiRange(s, bins);
  const double width = 2 * M_PI / static_cast<double>(bins);
  double below = s ? shareBelow(*s, -M_PI + static_cast<double>(first) * width) : 0;
  for (std::ptrdiff_t k = first; k <= last; ++k) {
    const double upTo = s ? shareBelow(*s, -M_PI + static_cast<double>(k + 1) * width)
                          : static_cast<double>(k + 1) / static_cast<double>(bins);
    parts.push_back({wrapped(k, bins), upTo - below});
    below = upTo;
  }
}

// A pixel's bins and shares: its radial shares times its χ shares.
struct Emit {
  const RadialAxis& axis;
  const PixelInputs& inputs;
  const std::vector<PixelSpread>& radial;
  const std::vector<std::uint8_t>& inside;
  std::size_t tBins, cBins;
  std::vector<Part> tParts, cParts;

  void bins(std::size_t p, const auto& add) const {
    if (!inside[p]) return;
    const auto [tFirst, tLast] = axis.range(radial[p]);
    if (tFirst > tLast) return;
    const auto [cFirst, cLast] = chiRange(chiSpreadOf(inputs, p), cBins);
    for (std::ptrdiff_t k = cFirst; k <= cLast; ++k)
      for (std::size_t t = tFirst; t <= tLast; ++t) add(wrapped(k, cBins) * tBins + t);
  }
  void emit(std::size_t p, const auto& add) {
    if (!inside[p]) return;
    axis.parts(radial[p], tParts);
    if (tParts.empty()) return;
    chiParts(chiSpreadOf(inputs, p), cBins, cParts);
    for (const Part& c : cParts)
      for (const Part& t : tParts) add(c.bin * tBins + t.bin, c.share * t.share);
  }
};
}  // namespace

CakeTable CakeTable::build(const geometry::DetectorGeometry& geometry, int width, int height,
                           const imageview::Mask& mask, const CakeSetup& setup,
                           const Progress& progress) {
  checkBins(setup.twoThetaBins, "2θ bins");
  checkBins(setup.chiBins, "χ bins");
  if (static_cast<double>(setup.twoThetaBins) * setup.chiBins > 4e8)
    throw Error("The cake would have more than 400000000 bins");
  if (setup.twoThetaRangeDeg && !(setup.twoThetaRangeDeg->first < setup.twoThetaRangeDeg->second))
    throw Error("The 2θ range must run from a lower to a higher angle");
  PixelInputs inputs =
      pixelInputs(geometry, width, height, mask, setup.solidAngle, setup.polarisation, progress);

  const std::size_t w = static_cast<std::size_t>(width), stride = w + 1;
  const std::size_t rows = static_cast<std::size_t>(height), pixels = w * rows;
  const auto& corner = inputs.corners.twoTheta;
  constexpr double degrees = 180 / M_PI;
  std::vector<PixelSpread> radial(pixels);
  std::vector<std::uint8_t> inside(pixels, 0);
  const std::size_t parts = threadsFor(pixels, std::size_t(1) << 16);
  std::vector<std::pair<double, double>> extent(
      parts, {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
  runParts(parts, [&](std::size_t part) {
    auto& [low, high] = extent[part];
    for (std::size_t p = rows * part / parts * w; p < rows * (part + 1) / parts * w; ++p) {
      const std::size_t x = p % w, y = p / w;
      if (!mask.empty() && mask.row(static_cast<long>(y + 1))[x]) continue;
      const std::size_t c = y * stride + x;
      radial[p] = spreadOf(corner[c] * degrees, corner[c + 1] * degrees,
                           corner[c + stride] * degrees, corner[c + stride + 1] * degrees);
      inside[p] = 1;
      low = std::min(low, radial[p].low);
      high = std::max(high, radial[p].high());
    }
  });
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const auto& [partLow, partHigh] : extent) {
    low = std::min(low, partLow);
    high = std::max(high, partHigh);
  }
  if (setup.twoThetaRangeDeg) std::tie(low, high) = *setup.twoThetaRangeDeg;
  if (!(low < high)) throw Error("No pixel of the detector lies in the cake's range");

  const std::size_t tBins = static_cast<std::size_t>(setup.twoThetaBins);
  const std::size_t cBins = static_cast<std::size_t>(setup.chiBins);
  const RadialAxis axis{low, high, tBins};
  auto data = std::make_unique<Data>();
  for (std::size_t b = 0; b < tBins; ++b) data->twoThetaDeg.push_back(axis.centre(b));
  for (std::size_t b = 0; b < cBins; ++b)
    data->chiDeg.push_back(-180 +
                           (static_cast<double>(b) + 0.5) * 360 / static_cast<double>(cBins));
  SplitTable& table = data->table;
  table.width = width;
  table.height = height;
  table.pixelNorm = inputs.norm;

  fillTable(
      table, tBins * cBins,
      [&] { return Emit{axis, inputs, radial, inside, tBins, cBins, {}, {}}; }, progress);
  return CakeTable(std::move(data));
}

CakeTable::CakeTable(std::unique_ptr<Data> data) : data_(std::move(data)) {}
CakeTable::~CakeTable() = default;
CakeTable::CakeTable(CakeTable&&) noexcept = default;
CakeTable& CakeTable::operator=(CakeTable&&) noexcept = default;

int CakeTable::width() const {
  return data_->table.width;
}
int CakeTable::height() const {
  return data_->table.height;
}
std::size_t CakeTable::bytes() const {
  return data_->table.bytes() + (data_->twoThetaDeg.size() + data_->chiDeg.size()) * sizeof(double);
}

Cake CakeTable::integrate(const Image& image, const Image* dark, const Image* flat) const {
  const BinSums sums = data_->table.integrate(image, dark, flat);
  Cake cake;
  cake.twoThetaDeg = data_->twoThetaDeg;
  cake.chiDeg = data_->chiDeg;
  const std::size_t bins = sums.signal.size();
  cake.intensity.assign(bins, 0);
  cake.count.resize(bins);
  cake.normalisation.resize(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    cake.count[b] = static_cast<float>(sums.count[b]);
    cake.normalisation[b] = static_cast<float>(sums.normalisation[b]);
    if (sums.normalisation[b] != 0)
      cake.intensity[b] = static_cast<float>(sums.signal[b] / sums.normalisation[b]);
  }
  return cake;
}

}  // namespace velmor::azimuthal
