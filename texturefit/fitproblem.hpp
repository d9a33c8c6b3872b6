// The texture fit as a least-squares problem: where each free parameter sits in the fit's
// vector and how that vector maps to the model's terms, the weighted (and robust) squares of
// the cake bins against the model, and the linear terms solved outright for a start.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "texturefit/cakemodel.hpp"
#include "texturefit/fitsolver.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::texturefit {

inline double radiansOf(double degrees) {
  return degrees * 3.14159265358979323846 / 180;
}

// Where each free parameter sits in the fit's vector x, and how x maps to the model's terms.
// A free direction's offsets p (radians) reach t = C tanh(|p| / C) p / |p| inside its cone
// of half angle C; widths, heights and the peak-width factor enter as logarithms, so that
// they stay positive.
class ParameterMap {
 public:
  ParameterMap(const FitOptions& options, std::size_t windows) : options_(options) {
    const auto slot = [&](bool free) {
      return free ? std::ptrdiff_t(size_++) : std::ptrdiff_t(-1);
    };
    for (std::size_t p = 0; p < options.poles.size(); ++p) {
      const bool direction = options.poles[p].freeDirection;
      poles_.push_back({slot(direction), slot(direction), slot(true), slot(p > 0)});
    }
    rotation_ = slot(options.freeRotation);
    scale_ = slot(true);
    peakWidth_ = slot(options.freePeakWidth);
    for (std::size_t w = 0; w < windows; ++w) {
      background_.push_back(slot(true));
      background_.push_back(slot(options.linearBackground));
    }
  }

  std::size_t size() const { return size_; }

  // x from the model's terms.
  Eigen::VectorXd vectorOf(const ModelParameters& m) const {
    Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(size_));
    for (std::size_t p = 0; p < poles_.size(); ++p) {
      const Slots& s = poles_[p];
      const double cone = radiansOf(options_.poles[p].coneDeg);
      const double r = std::hypot(m.poles[p].tU, m.poles[p].tV);
      // The inverse of the cone's map: |p| = C atanh(|t| / C).
      const double stretch = r > 1e-12 ? cone * std::atanh(std::min(r / cone, 0.999)) / r : 1;
      set(x, s.u, m.poles[p].tU * stretch);
      set(x, s.v, m.poles[p].tV * stretch);
      set(x, s.width, std::log(m.poles[p].widthDeg));
      set(x, s.height, std::log(m.poles[p].height));
    }
    set(x, rotation_, m.rotationDeg);
    set(x, scale_, m.scale);
    set(x, peakWidth_, std::log(m.peakWidthFactor));
    for (std::size_t b = 0; b < background_.size(); ++b) set(x, background_[b], m.background[b]);
    return x;
  }

  // The model's terms at x, the fixed ones from `fixed`; with jacobian, d(terms)/dx for the
  // pole offsets (2 × 2 per pole, row-major) and the diagonal factors of the rest.
  ModelParameters termsOf(const Eigen::VectorXd& x, const ModelParameters& fixed,
                          std::vector<std::array<double, 4>>* offsetJacobian = nullptr) const {
    ModelParameters m = fixed;
    if (offsetJacobian) offsetJacobian->assign(poles_.size(), {1, 0, 0, 1});
    for (std::size_t p = 0; p < poles_.size(); ++p) {
      const Slots& s = poles_[p];
      if (s.u >= 0) {
        const double cone = radiansOf(options_.poles[p].coneDeg);
        const double pu = x[s.u], pv = x[s.v], rho = std::hypot(pu, pv);
        const double f = cone * std::tanh(rho / cone);
        const double ratio = rho > 1e-12 ? f / rho : 1;
        m.poles[p].tU = ratio * pu;
        m.poles[p].tV = ratio * pv;
        if (offsetJacobian && rho > 1e-12) {
          // ∂t/∂p = (f/ρ) I + (f' − f/ρ) p pᵀ / ρ², f' = sech²(ρ / C).
          const double sech = 1 / std::cosh(rho / cone);
          const double k = (sech * sech - ratio) / (rho * rho);
          (*offsetJacobian)[p] = {ratio + k * pu * pu, k * pu * pv, k * pv * pu,
                                  ratio + k * pv * pv};
        }
      }
      if (s.width >= 0) m.poles[p].widthDeg = std::exp(x[s.width]);
      if (s.height >= 0) m.poles[p].height = std::exp(x[s.height]);
    }
    if (rotation_ >= 0) m.rotationDeg = x[rotation_];
    if (scale_ >= 0) m.scale = x[scale_];
    if (peakWidth_ >= 0) m.peakWidthFactor = std::exp(x[peakWidth_]);
    for (std::size_t b = 0; b < background_.size(); ++b)
      if (background_[b] >= 0) m.background[b] = x[background_[b]];
    return m;
  }

  struct Slots {
    std::ptrdiff_t u, v, width, height;
  };
  const std::vector<Slots>& poles() const { return poles_; }
  std::ptrdiff_t rotation() const { return rotation_; }
  std::ptrdiff_t scale() const { return scale_; }
  std::ptrdiff_t peakWidth() const { return peakWidth_; }
  std::ptrdiff_t background(std::size_t window, int term) const {
    return background_[2 * window + std::size_t(term)];
  }

 private:
  static void set(Eigen::VectorXd& x, std::ptrdiff_t at, double value) {
    if (at >= 0) x[at] = value;
  }

  const FitOptions& options_;
  std::size_t size_ = 0;
  std::vector<Slots> poles_;
  std::ptrdiff_t rotation_ = -1, scale_ = -1, peakWidth_ = -1;
  std::vector<std::ptrdiff_t> background_;
};

// The weighted, optionally robust, least squares of the cake bins against the model.
class CakeProblem : public LeastSquaresProblem {
 public:
  CakeProblem(const CakeModel& model, const ParameterMap& map, const ModelParameters& fixed,
              std::vector<double> measured, std::vector<double> sigma)
      : model_(model),
        map_(map),
        fixed_(fixed),
        measured_(std::move(measured)),
        sigma_(std::move(sigma)) {}

  // The Cauchy loss's scale in deviations; none (plain squares) when 0.
  void setLossScale(double c) { c2_ = c * c; }
  double lossScale() const { return std::sqrt(c2_); }

  // Each bin's residual over its deviation at x.
  std::vector<double> normalisedResiduals(const Eigen::VectorXd& x) const {
    BinModel out;
    model_.evaluate(map_.termsOf(x, fixed_), out, false);
    std::vector<double> r(out.value.size());
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = (measured_[i] - out.value[i]) / sigma_[i];
    return r;
  }

  double cost(const Eigen::VectorXd& x) const override {
    if (!x.allFinite()) return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (double r : normalisedResiduals(x)) sum += loss(r * r);
    return std::isfinite(sum) ? sum / 2 : std::numeric_limits<double>::infinity();
  }

  NormalEquations linearise(const Eigen::VectorXd& x) const override {
    std::vector<std::array<double, 4>> offsetJacobian;
    const ModelParameters terms = map_.termsOf(x, fixed_, &offsetJacobian);
    BinModel out;
    model_.evaluate(terms, out, true);
    const std::size_t n = map_.size(), g = model_.globals(), q = terms.poles.size() * perPole;

    // Each global gradient column's place in x and its factor: d(term)/dx.
    std::vector<std::pair<std::ptrdiff_t, double>> column(g, {-1, 0});
    for (std::size_t p = 0; p < terms.poles.size(); ++p) {
      const auto& s = map_.poles()[p];
      column[p * perPole + byWidth] = {s.width, terms.poles[p].widthDeg};
      column[p * perPole + byHeight] = {s.height, terms.poles[p].height};
    }
    column[q] = {map_.rotation(), 1};
    column[q + 1] = {map_.scale(), 1};
    column[q + 2] = {map_.peakWidth(), terms.peakWidthFactor};

    NormalEquations eq;
    eq.a = Eigen::MatrixXd::Zero(Eigen::Index(n), Eigen::Index(n));
    eq.b = Eigen::VectorXd::Zero(Eigen::Index(n));
    Eigen::VectorXd row = Eigen::VectorXd::Zero(Eigen::Index(n));
    std::vector<Eigen::Index> touched;
    for (std::size_t i = 0; i < out.value.size(); ++i) {
      const double r = (measured_[i] - out.value[i]) / sigma_[i];
      eq.cost += loss(r * r);
      const double w = weight(r * r);
      row.setZero();
      const double* grad = &out.gradient[i * g];
      for (std::size_t j = 0; j < g; ++j)
        if (column[j].first >= 0) row[column[j].first] += grad[j] * column[j].second;
      for (std::size_t p = 0; p < terms.poles.size(); ++p) {
        const auto& s = map_.poles()[p];
        if (s.u < 0) continue;
        const auto& m = offsetJacobian[p];
        const double du = grad[p * perPole + byTU], dv = grad[p * perPole + byTV];
        row[s.u] += du * m[0] + dv * m[2];
        row[s.v] += du * m[1] + dv * m[3];
      }
      const std::size_t window = model_.binWindow(i);
      row[map_.background(window, 0)] += 1;
      if (map_.background(window, 1) >= 0)
        row[map_.background(window, 1)] += model_.binOffsetDeg(i);
      row /= sigma_[i];
      eq.a.selfadjointView<Eigen::Lower>().rankUpdate(row, w);
      eq.b += (w * r) * row;
    }
    eq.a = eq.a.selfadjointView<Eigen::Lower>();
    eq.cost /= 2;
    return eq;
  }

  std::size_t bins() const { return measured_.size(); }

  // Σ ω r² with the loss's weights ω, and Σ r², of the normalised residuals at x.
  std::pair<double, double> squares(const Eigen::VectorXd& x) const {
    double weighted = 0, plain = 0;
    for (double r : normalisedResiduals(x)) {
      weighted += weight(r * r) * r * r;
      plain += r * r;
    }
    return {weighted, plain};
  }

 private:
  double loss(double s) const { return c2_ > 0 ? c2_ * std::log1p(s / c2_) : s; }
  double weight(double s) const { return c2_ > 0 ? 1 / (1 + s / c2_) : 1; }

  const CakeModel& model_;
  const ParameterMap& map_;
  const ModelParameters& fixed_;
  std::vector<double> measured_, sigma_;
  double c2_ = 0;
};

// The spread of normalised residuals that no outlier sways: 1.4826 × their median size.
double robustSpread(std::vector<double> r);

// The scale and the backgrounds that fit best for the texture as it stands: linear least
// squares, so that the fit starts near them whatever the image's counts. m stays as it was
// when they make no sense (a scale ≤ 0).
void fitLinearTerms(const CakeModel& model, ModelParameters& m, const std::vector<double>& y,
                    const std::vector<double>& sigma, bool linearBackground);

}  // namespace velmor::texturefit
