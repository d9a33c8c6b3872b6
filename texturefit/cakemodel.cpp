#include "texturefit/cakemodel.hpp"

#include <algorithm>
#include <cmath>

#include "azimuthal/splittable.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::texturefit {
namespace {

// Points per bin and direction at which the model is averaged.
constexpr int samples = 4;

double sampleOffset(int s) {
  return (s + 0.5) / samples - 0.5;
}

}  // namespace

double peakShape(double delta, double width2) {
  const double r = 4 * delta * delta / width2;
  return 0.5 / (1 + r) + 0.5 * std::exp(-r);
}

double densityAt(const double* profile, int nbin, double psi, double* slope) {
  const double place = 0.5 + nbin * psi / pi;
  const bool clamped = place < 1 || place > nbin;
  const double b = std::clamp(place, 1.0, double(nbin));
  const int e = int(b);
  const double low = profile[e - 1], high = profile[std::min(e + 1, nbin) - 1];
  if (slope) *slope = clamped ? 0 : (high - low) * nbin / pi;
  return low + (high - low) * (b - e);
}

CakeModel::CakeModel(const azimuthal::Cake& cake, std::vector<ModelReflection> reflections,
                     const PoleProfiles& profiles, double windowFwhm, double pixelDeg)
    : profiles_(&profiles), reflections_(std::move(reflections)), pixelDeg_(pixelDeg) {
  for (const ModelReflection& r : reflections_)
    cosTheta_.push_back(std::cos(r.twoThetaDeg / 2 * pi / 180));
  twoThetaDeg_ = cake.twoThetaDeg;
  for (double chi : cake.chiDeg) chi_.push_back(chi * pi / 180);
  const std::size_t nt = twoThetaDeg_.size(), nc = chi_.size();
  if (nt < 2 || nc < 1) throw Error("The cake has too few bins to fit");
  twoThetaStep_ = (twoThetaDeg_.back() - twoThetaDeg_.front()) / double(nt - 1);
  chiStep_ = nc > 1 ? (chi_.back() - chi_.front()) / double(nc - 1) : 2 * pi;

  // Each reflection's reach; reflections closer than half a width share one window, and
  // where neighbouring windows overlap they part halfway between their reflections, so that
  // every stretch of 2θ has a background of its own that a straight line can follow.
  struct Reach {
    double from, to, first, last;  // degrees: the reach, and the reflections' first and last
    std::vector<std::size_t> reflections;
  };
  std::vector<std::size_t> order;
  for (std::size_t n = 0; n < reflections_.size(); ++n) {
    const double half = windowFwhm * std::sqrt(reflections_[n].width2);
    const double at = reflections_[n].twoThetaDeg;
    if (at + half < twoThetaDeg_.front() || at - half > twoThetaDeg_.back()) continue;
    order.push_back(n);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return reflections_[a].twoThetaDeg < reflections_[b].twoThetaDeg;
  });
  std::vector<Reach> reach;
  for (std::size_t n : order) {
    const double width = std::sqrt(reflections_[n].width2), at = reflections_[n].twoThetaDeg;
    if (!reach.empty() && at - reach.back().last < width / 2) {
      Reach& r = reach.back();
      r.to = std::max(r.to, at + windowFwhm * width);
      r.last = at;
      r.reflections.push_back(n);
      continue;
    }
    reach.push_back({at - windowFwhm * width, at + windowFwhm * width, at, at, {n}});
  }
  for (std::size_t k = 0; k + 1 < reach.size(); ++k)
    if (reach[k].to > reach[k + 1].from) {
      const double middle = (reach[k].last + reach[k + 1].first) / 2;
      reach[k].to = middle;
      reach[k + 1].from = middle;
    }
  // Bin t covers [centre − step/2, centre + step/2): a window holds the bins whose centres
  // lie in its reach, so that parted neighbours share none.
  const auto firstBin = [&](double tth) {
    return std::size_t(
        std::clamp(std::ceil((tth - twoThetaDeg_.front()) / twoThetaStep_), 0.0, double(nt)));
  };
  std::vector<CakeWindow> merged;
  for (const Reach& r : reach) {
    const std::size_t first = firstBin(r.from), end = firstBin(r.to);
    if (end <= first) continue;
    merged.push_back({first, end - 1, 0, r.reflections});
  }
  for (CakeWindow& w : merged) {
    w.centreDeg = (twoThetaDeg_[w.first] + twoThetaDeg_[w.last]) / 2;
    const std::size_t before = binT_.size();
    for (std::size_t t = w.first; t <= w.last; ++t)
      for (std::size_t c = 0; c < nc; ++c)
        if (cake.count[c * nt + t] > 0) {
          binT_.push_back(t);
          binC_.push_back(c);
          binWindow_.push_back(windows_.size());
        }
    if (binT_.size() == before) continue;
    windows_.push_back(w);
    for (std::size_t t = w.first; t <= w.last; ++t) fittedT_.push_back(t);
  }
  if (windows_.empty()) throw Error("No reflection of the crystal falls on the detector's image");
}

double CakeModel::binOffsetDeg(std::size_t i) const {
  return twoThetaDeg_[binT_[i]] - windows_[binWindow_[i]].centreDeg;
}

void CakeModel::evaluate(const ModelParameters& parameters, BinModel& out, bool gradient) const {
  const std::size_t numr = reflections_.size(), nc = chi_.size(), nt = twoThetaDeg_.size();
  const std::size_t q = profiles_->poles() * perPole, g = globals();
  const int nbin = profiles_->bins();
  std::vector<double> profile, dprofile;
  profiles_->evaluate(parameters.poles, profile, gradient ? &dprofile : nullptr);

  // Each reflection's density per χ bin, the mean over the bin's points, and its derivatives.
  const double rotation = parameters.rotationDeg * pi / 180;
  std::vector<double> density(numr * nc, 0.0), dDensity(gradient ? (q + 1) * numr * nc : 0, 0.0);
  for (std::size_t n = 0; n < numr; ++n)
    for (std::size_t c = 0; c < nc; ++c)
      for (int s = 0; s < samples; ++s) {
        const double chi = chi_[c] + sampleOffset(s) * chiStep_;
        const double phi = pi / 2 - chi - rotation;
        const double cosPsi = std::clamp(cosTheta_[n] * std::cos(phi), -1.0, 1.0);
        const double psi = std::acos(cosPsi);
        double slope = 0;
        const double* v = &profile[n * std::size_t(nbin)];
        density[n * nc + c] += densityAt(v, nbin, psi, &slope) / samples;
        if (!gradient) continue;
        for (std::size_t j = 0; j < q; ++j)
          dDensity[(j * numr + n) * nc + c] +=
              densityAt(&dprofile[(j * numr + n) * std::size_t(nbin)], nbin, psi) / samples;
        // ∂ψ/∂rotation = −∂ψ/∂φ = −cos θ sin φ / sin ψ, per degree.
        const double sinPsi = std::sqrt(std::max(0.0, 1 - cosPsi * cosPsi));
        const double dpsi = sinPsi > 1e-12 ? -cosTheta_[n] * std::sin(phi) / sinPsi : 0;
        dDensity[(q * numr + n) * nc + c] += slope * dpsi * pi / 180 / samples;
      }

  // Each reflection's peak per fitted 2θ bin, the mean over the bin's points.
  const double factor2 = parameters.peakWidthFactor * parameters.peakWidthFactor;
  std::vector<std::ptrdiff_t> local(nt, -1);
  for (std::size_t i = 0; i < fittedT_.size(); ++i) local[fittedT_[i]] = std::ptrdiff_t(i);
  std::vector<double> peak(fittedT_.size() * numr, 0.0), dPeak(peak.size(), 0.0);
  // Each point of the bin also spread over a pixel's width in 2θ there (d2θ/dr = cos² 2θ /
  // distance for a detector facing the beam), as the cake spreads each pixel over the bins
  // it covers: peaks as narrow as a pixel would be read too sharp otherwise.
  for (std::size_t i = 0; i < fittedT_.size(); ++i) {
    const double centre = twoThetaDeg_[fittedT_[i]];
    const double cos2 = std::cos(centre * pi / 180);
    const double pixel = pixelDeg_ * cos2 * cos2;
    for (std::size_t n = 0; n < numr; ++n)
      for (int s = 0; s < samples * samples; ++s) {
        const double tth =
            centre + sampleOffset(s % samples) * twoThetaStep_ + sampleOffset(s / samples) * pixel;
        const ModelReflection& r = reflections_[n];
        const double w2 = r.width2 * factor2, d = tth - r.twoThetaDeg;
        const double ratio = 4 * d * d / w2, e = std::exp(-ratio);
        const double weight = 1.0 / (samples * samples);
        peak[i * numr + n] += r.intensity * (0.5 / (1 + ratio) + 0.5 * e) * weight;
        // ∂ratio/∂factor = −2 ratio / factor.
        const double dShape = 0.5 / ((1 + ratio) * (1 + ratio)) + 0.5 * e;
        dPeak[i * numr + n] +=
            r.intensity * dShape * 2 * ratio / parameters.peakWidthFactor * weight;
      }
  }

  const std::size_t count = bins();
  out.value.assign(count, 0.0);
  out.gradient.assign(gradient ? count * g : 0, 0.0);
  const double scale = parameters.scale;
  const std::size_t parts = azimuthal::threadsFor(count * numr * (gradient ? g : 1), 1 << 18);
  azimuthal::runParts(parts, [&](std::size_t part) {
    for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
      const std::size_t t = std::size_t(local[binT_[i]]), c = binC_[i];
      const double* p = &peak[t * numr];
      double sum = 0;
      for (std::size_t n = 0; n < numr; ++n) sum += p[n] * density[n * nc + c];
      const std::size_t w = binWindow_[i];
      out.value[i] = scale * sum + parameters.background[2 * w] +
                     parameters.background[2 * w + 1] * binOffsetDeg(i);
      if (!gradient) continue;
      double* row = &out.gradient[i * g];
      for (std::size_t j = 0; j <= q; ++j) {
        double d = 0;
        for (std::size_t n = 0; n < numr; ++n) d += p[n] * dDensity[(j * numr + n) * nc + c];
        row[j] = scale * d;
      }
      row[q + 1] = sum;
      double dWidth = 0;
      for (std::size_t n = 0; n < numr; ++n) dWidth += dPeak[t * numr + n] * density[n * nc + c];
      row[q + 2] = scale * dWidth;
    }
  });
}

PointModel::PointModel(const PoleProfiles& profiles, std::vector<ModelReflection> reflections,
                       const ModelParameters& parameters)
    : reflections_(std::move(reflections)),
      nbin_(profiles.bins()),
      rotation_(parameters.rotationDeg * pi / 180),
      scale_(parameters.scale),
      widthFactor2_(parameters.peakWidthFactor * parameters.peakWidthFactor) {
  for (const ModelReflection& r : reflections_)
    cosTheta_.push_back(std::cos(r.twoThetaDeg / 2 * pi / 180));
  profiles.evaluate(parameters.poles, profile_, nullptr);
}

double PointModel::at(double twoThetaDeg, double chi) const {
  const double phi = pi / 2 - chi - rotation_;
  const double cosPhi = std::cos(phi);
  double sum = 0;
  for (std::size_t n = 0; n < reflections_.size(); ++n) {
    const ModelReflection& r = reflections_[n];
    const double psi = std::acos(std::clamp(cosTheta_[n] * cosPhi, -1.0, 1.0));
    const double density = densityAt(&profile_[n * std::size_t(nbin_)], nbin_, psi);
    sum += r.intensity * peakShape(twoThetaDeg - r.twoThetaDeg, r.width2 * widthFactor2_) * density;
  }
  return scale_ * sum;
}

}  // namespace velmor::texturefit
