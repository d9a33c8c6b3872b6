/*
 * Turns preferred poles into per-reflection pole-density profiles with derivatives by each pole's
 * parameters. The constructor converts the cell and symmetry operators to Cartesian form, lays out
 * the pole-figure grid, records for every reflection each cell's profile bin and weight, and gives
 * each pole a tangent frame about its normal. gridValues sums each pole's Gaussian over its
 * symmetry copies at every cell; evaluate normalises that density to 4π, bins it along each
 * reflection's angle and smooths it. direction and copies move a pole off its normal by the
 * offsets tU and tV, while offsetsOf, nearestAxis and indicesOf map directions back.
 */
#include "texturefit/poleprofiles.hpp"

#include <algorithm>
#include <cmath>

#include "azimuthal/splittable.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"
#include "texture/directions.hpp"
#include "texture/symexp.hpp"

namespace velmor::texturefit {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// The exponent's factor of addGaussian: H · exp(−0.693 (α / w)²).
constexpr double gaussFactor = 0.693;
// (α / w)² beyond which a cell gets less than 1e-13 of the height.
constexpr double negligibleRatio2 = 30 / gaussFactor;

double dotOf(const Vector& a, const Vector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector scaled(const Vector& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}

Vector plus(const Vector& a, const Vector& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector unit(const Vector& a) {
  return scaled(a, 1 / std::sqrt(dotOf(a, a)));
}

Vector times(const Matrix& m, const Vector& a) {
  return {dotOf(m[0], a), dotOf(m[1], a), dotOf(m[2], a)};
}

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Each r[i][j] is the cofactor of m[j][i]; the cyclic indices carry its sign, so r is the adjugate
// over the determinant.
Matrix inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // Only an exactly zero determinant is refused.
  if (det == 0) throw Error("The cell vectors are coplanar");
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  return r;
}

Vector fromVec3(Vec3 v) {
  return {v.x, v.y, v.z};
}

// The two smoothing passes of the pole figure, each using the values it has just smoothed.
void smooth(double* v, std::size_t n) {
  if (n < 3) return;
  // Forward then backward, in place, so each value averages a neighbour already smoothed in this
  // pass; the two end values are never changed.
  for (std::size_t k = 1; k + 1 < n; ++k) v[k] = (v[k - 1] + v[k + 1]) / 2;
  for (std::size_t k = n - 2; k >= 1; --k) v[k] = (v[k - 1] + v[k + 1]) / 2;
}

}  // namespace

PoleProfiles::PoleProfiles(const texture::PoleFigure& polefigure, std::span<const float> h,
                           std::span<const float> k, std::span<const float> l,
                           const std::vector<texture::PreferredPole>& poles)
    : polefigure_(&polefigure),
      resl_(polefigure.grid.resl),
      nazim_(polefigure.grid.nazim),
      nbin_(polefigure.grid.nbin) {
  if (polefigure.ops.nop() <= 0)
    throw Error("No symmetry operators have been read for this crystal");
  if (nazim_ < 1 || nbin_ < 2) throw Error("The pole figure's grid has no cells");
  const Vec3 a = polefigure.pfa, b = polefigure.pfb, c = polefigure.pfc;
  // The columns are a, b and c, so this maps fractional (u, v, w) to u·a + v·b + w·c.
  toCartesian_ = {{{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}}};
  toFractional_ = inverse(toCartesian_);
  for (std::size_t g = 0; g < polefigure.ops.symmat.size(); ++g) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = polefigure.ops.symmat[g][i][j];
    // The operators act on fractional coordinates; C · M · C⁻¹ makes each act on Cartesian
    // vectors.
    operator_.push_back(product(toCartesian_, product(m, toFractional_)));
    const auto& t = polefigure.ops.symvec[g];
    // Translations become Cartesian as well; copies adds them after the operator.
    translation_.push_back(times(toCartesian_, {t[0], t[1], t[2]}));
  }

  // The grid's cells as the pole figure places them (texture/directions sphpnt).
  const double step = 2 * pi / resl_;
  for (int i = 1; i <= nazim_; ++i)
    for (int j = 1; j <= nbin_; ++j) {
      // The azimuth and polar steps are both 2π/resl, so the cell area is sin θ · step²; with resl
      // 72 the step is 5° and j = 1 gives θ = 5°.
      const double phi = 2 * pi * i / resl_, theta = pi * j / (resl_ / 2.0);
      cell_.push_back(
          {std::sin(theta) * std::sin(phi), -std::sin(theta) * std::cos(phi), std::cos(theta)});
      cellArea_.push_back(std::sin(theta) * step * step);
    }

  // Each reflection's binning, with the 32-bit angles the pole figure bins by.
  const std::size_t cells = cell_.size();
  for (std::size_t n = 0; n < h.size(); ++n) {
    const Vec3 normal = texture::profileNormal(polefigure.basis, h[n], k[n], l[n]);
    std::vector<std::uint16_t> bin(cells);
    std::vector<double> weight(cells);
    // The cells nearest to and farthest from the reflection's normal; evaluate pins the profile's
    // end bins to their values.
    float smallest = 0, largest = 0;
    std::size_t low = 0, high = 0;
    for (int i = 1; i <= nazim_; ++i)
      for (int j = 1; j <= nbin_; ++j) {
        // Azimuth-major, the same order in which cell_ was filled.
        const std::size_t cell = std::size_t(i - 1) * std::size_t(nbin_) + std::size_t(j - 1);
        const float alpha =
            texture::angleBetween(texture::unitVector(texture::sphpnt(i, j, 1, resl_)), normal);
        if (cell == 0) {
          smallest = largest = alpha;
        } else if (alpha < smallest) {
          smallest = alpha;
          low = cell;
        } else if (alpha > largest) {
          largest = alpha;
          high = cell;
        }
        // The bin is round(nbin · α / π) clamped to 1..nbin, then made 0-based: nbin 36 and α 0.5
        // rad give ⌊5.73 + 0.5⌋ = 6, stored as 5.
        const double place =
            std::clamp(std::floor(nbin_ * double(alpha) / pi + 0.5), 1.0, double(nbin_));
        bin[cell] = std::uint16_t(place - 1);
        const double sinAlpha = std::sin(double(alpha));
        const double sinTheta = std::sin(pi * double(j) / (resl_ / 2.0));
        // A cell at α = 0 or π gets weight 0; its bin is then filled only from its neighbours.
        weight[cell] = sinAlpha == 0 ? 0 : sinTheta / (sinAlpha * resl_);
      }
    binOf_.push_back(std::move(bin));
    binWeight_.push_back(std::move(weight));
    lowCell_.push_back(low);
    highCell_.push_back(high);
  }

  for (const texture::PreferredPole& pole : poles) {
    Pole p;
    p.normal = fromVec3(texture::poleNormal(polefigure.basis, pole.h, pole.k, pole.l));
    const Vector z{0, 0, 1};
    const Vector zn = cross(z, p.normal);
    // u is perpendicular to the normal and to z; a normal along z has no such cross product, so x
    // is taken instead.
    p.u = dotOf(zn, zn) > 1e-20 ? unit(zn) : Vector{1, 0, 0};
    p.v = cross(p.normal, p.u);
    // At the start the pole adds its orbit once, as "Pref Pole" does; off it every
    // operator's copy is distinct, and each weighs its share, so the density moves smoothly.
    p.weight = double(equivalents(p.normal)) / double(operator_.size());
    poles_.push_back(p);
  }
}

// The exponential map: r = |(tU, tV)| is the angle from the normal, e = cos r · n + (sin r / r)(tU
// u + tV v); below r = 1e-6 sin r / r is its series.
Vector PoleProfiles::direction(std::size_t pole, double tU, double tV) const {
  const Pole& p = poles_[pole];
  const double r = std::hypot(tU, tV);
  const double sinc = r < 1e-6 ? 1 - r * r / 6 : std::sin(r) / r;
  return plus(scaled(p.normal, std::cos(r)), scaled(plus(scaled(p.u, tU), scaled(p.v, tV)), sinc));
}

// Counts the distinct equivalents that symexp gives for the direction, converted to fractional
// coordinates in single precision.
std::size_t PoleProfiles::equivalents(const Vector& direction) const {
  FracVec3 uvw;
  const Vec3 d{float(direction[0]), float(direction[1]), float(direction[2])};
  if (!fractionalFromCartesian(polefigure_->pfa, polefigure_->pfb, polefigure_->pfc, d, uvw))
    throw Error("The cell vectors are coplanar");
  return texture::symexp(polefigure_->ops, uvw).size();
}

// For each operator, sums the direction over the powers of its proper rotation until it returns to
// the identity; that sum lies along the rotation's axis, on the direction's side. The nearest such
// axis within maxAngle is returned, or none.
std::optional<Vector> PoleProfiles::nearestAxis(const Vector& direction, double maxAngle) const {
  std::optional<Vector> best;
  double closest = maxAngle;
  for (const Matrix& op : operator_) {
    // The proper part; its powers up to the identity average any direction onto its axis.
    const double det = op[0][0] * (op[1][1] * op[2][2] - op[1][2] * op[2][1]) -
                       op[0][1] * (op[1][0] * op[2][2] - op[1][2] * op[2][0]) +
                       op[0][2] * (op[1][0] * op[2][1] - op[1][1] * op[2][0]);
    Matrix r = op;
    // Negating an improper operator gives a proper rotation, as det(−M) = −det M in three
    // dimensions.
    if (det < 0)
      for (auto& row : r)
        for (double& x : row) x = -x;
    Vector sum{0, 0, 0};
    Matrix power{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    int order = 0;
    bool cyclic = false;
    // Crystallographic rotations have orders up to 6; an operator that has not cycled by then is
    // skipped.
    while (!cyclic && order < 6) {
      sum = plus(sum, times(power, direction));
      power = product(r, power);
      ++order;
      double off = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) off += std::fabs(power[i][j] - (i == j ? 1 : 0));
      cyclic = off < 1e-6;
    }
    // Order 1 is the identity; a zero sum means the direction is perpendicular to a two-fold axis.
    if (!cyclic || order < 2 || dotOf(sum, sum) < 1e-20) continue;  // identity, or no axis
    const Vector axis = unit(sum);
    const double angle = std::acos(std::clamp(dotOf(axis, direction), -1.0, 1.0));
    if (angle < closest) {
      closest = angle;
      best = axis;
    }
  }
  return best;
}

// Inverts direction: the angle r from the normal along the perpendicular part w. For direction u
// it gives (π/2, 0), and direction(π/2, 0) is u again; along ±normal it gives (0, 0).
std::array<double, 2> PoleProfiles::offsetsOf(std::size_t pole, const Vector& direction) const {
  const Pole& p = poles_[pole];
  const double c = std::clamp(dotOf(p.normal, direction), -1.0, 1.0), r = std::acos(c);
  const Vector w = plus(direction, scaled(p.normal, -c));
  const double length = std::sqrt(dotOf(w, w));
  if (length < 1e-15) return {0, 0};
  return {r * dotOf(w, p.u) / length, r * dotOf(w, p.v) / length};
}

std::array<double, 3> PoleProfiles::indicesOf(const Vector& direction, double largest) const {
  // (h k l) ∝ (e · a, e · b, e · c), as a_i · a*_j = δ_ij.
  std::array<double, 3> hkl{};
  for (int i = 0; i < 3; ++i)
    hkl[std::size_t(i)] = direction[0] * toCartesian_[0][std::size_t(i)] +
                          direction[1] * toCartesian_[1][std::size_t(i)] +
                          direction[2] * toCartesian_[2][std::size_t(i)];
  // Scales so the largest index is ±largest: (0.5, −1, 0.25) with largest 4 becomes (2, −4, 1).
  const double top = std::max({std::fabs(hkl[0]), std::fabs(hkl[1]), std::fabs(hkl[2])});
  for (double& x : hkl) x *= largest / top;
  return hkl;
}

std::vector<PoleProfiles::Copy> PoleProfiles::copies(std::size_t pole,
                                                     const PoleState& state) const {
  const Pole& p = poles_[pole];
  const double tU = state.tU, tV = state.tV, r = std::hypot(tU, tV);
  // ∂e/∂tU and ∂e/∂tV of the exponential map; near r = 0 its series.
  Vector byU, byV;
  if (r < 1e-6) {
    // First order in r: ∂e/∂tU ≈ u − tU · n.
    byU = plus(p.u, scaled(p.normal, -tU));
    byV = plus(p.v, scaled(p.normal, -tV));
  } else {
    // dsinc is the derivative of sin r / r by r.
    const double sinc = std::sin(r) / r, dsinc = (r * std::cos(r) - std::sin(r)) / (r * r);
    const Vector t = plus(scaled(p.u, tU), scaled(p.v, tV));
    byU = plus(plus(scaled(p.normal, -std::sin(r) * tU / r), scaled(t, dsinc * tU / r)),
               scaled(p.u, sinc));
    byV = plus(plus(scaled(p.normal, -std::sin(r) * tV / r), scaled(t, dsinc * tV / r)),
               scaled(p.v, sinc));
  }
  const Vector e = direction(pole, tU, tV);
  std::vector<Copy> out;
  for (std::size_t g = 0; g < operator_.size(); ++g) {
    const Vector raw = plus(times(operator_[g], e), translation_[g]);
    const double length = std::sqrt(dotOf(raw, raw));
    Copy c;
    // Each copy is normalised back onto the unit sphere.
    c.e = scaled(raw, 1 / length);
    // d(raw / |raw|) = (I − ê êᵀ) d raw / |raw|.
    const auto project = [&](const Vector& d) {
      // Chain rule: the operator's image of ∂e, with its component along the copy removed and
      // divided by the length.
      const Vector dr = times(operator_[g], d);
      return scaled(plus(dr, scaled(c.e, -dotOf(c.e, dr))), 1 / length);
    };
    c.byU = project(byU);
    c.byV = project(byV);
    out.push_back(c);
  }
  return out;
}

namespace {

// A pole's Gaussian as a function of the squared chord s = |x − e|² = 4 sin²(α/2) between a
// cell x and a copy e, at nodes from s = 0 to the cutoff, with its derivatives by s and by the
// width w (radians): read by cubic Hermite interpolation, whose slope in s is the derivative
// of the interpolant itself, so that values and derivatives agree to the last digits. The
// table spares the arc sine and the exponential at every cell and copy.
class GaussianTable {
 public:
  GaussianTable(double w, double cutoff) {
    // The table spans s up to the chord² at the cutoff, 4 sin²(cutoff/2); a cutoff of π or more
    // spans the whole sphere, s up to 4.
    limit_ = cutoff >= pi ? 4.0 : 4 * std::sin(cutoff / 2) * std::sin(cutoff / 2);
    step_ = limit_ / nodes;
    // G = exp(−k α²) falls to exp(−0.693), about one half, at α = w.
    const double k = gaussFactor / (w * w);
    for (int i = 0; i <= nodes; ++i) {
      const double s = step_ * i;
      // The min keeps rounding from passing asin a value above 1.
      const double alpha = 2 * std::asin(std::min(std::sqrt(s) / 2, 1.0));
      const double g = std::exp(-k * alpha * alpha);
      // dα²/ds = α / sin α, 1 at α = 0 (and bounded by the cutoff below π).
      const double ratio = alpha < 1e-8 ? 1 : alpha / std::max(std::sin(alpha), 1e-300);
      const double dgds = -g * k * ratio;
      // Since k = 0.693 / w², ∂G/∂w = G · 2kα² / w.
      const double dgdw = g * 2 * k * alpha * alpha / w;
      // ∂(dG/ds)/∂w = −α/sin α · ∂(G k)/∂w, with ∂k/∂w = −2k / w.
      const double dgdsdw = -ratio * (dgdw * k - g * 2 * k / w);
      // Slopes are stored times the node step, as the Hermite basis in t takes them.
      node_.push_back({g, dgds * step_, dgdw, dgdsdw * step_});
    }
  }
  double limit() const { return limit_; }

  // At s < limit(): the value, its slope in s and its derivative by w.
  void at(double s, double& value, double& slope, double& byWidth) const {
    const double place = s / step_;
    // Values of s just below limit() fall in the last interval.
    const int i = std::min(int(place), nodes - 1);
    const double t = place - i, t2 = t * t, t3 = t2 * t;
    const Node& a = node_[std::size_t(i)];
    const Node& b = node_[std::size_t(i) + 1];
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 1 - h00, h11 = t3 - t2;
    value = h00 * a.g + h10 * a.slope + h01 * b.g + h11 * b.slope;
    byWidth = h00 * a.byWidth + h10 * a.slopeByWidth + h01 * b.byWidth + h11 * b.slopeByWidth;
    const double d00 = 6 * t2 - 6 * t, d10 = 3 * t2 - 4 * t + 1, d11 = 3 * t2 - 2 * t;
    // The derivative of the interpolant, d/dt divided by step_; d01 = −d00, hence the difference
    // of the node values.
    slope = (d00 * (a.g - b.g) + d10 * a.slope + d11 * b.slope) / step_;
  }
  double value(double s) const {
    double v, slope, byWidth;
    at(s, v, slope, byWidth);
    return v;
  }

 private:
  // 1024 intervals, so 1025 nodes.
  static constexpr int nodes = 1024;
  struct Node {
    double g, slope, byWidth, slopeByWidth;  // slopes times the node step
  };
  double limit_ = 4, step_ = 1;
  std::vector<Node> node_;
};

}  // namespace

void PoleProfiles::gridValues(std::span<const PoleState> poles, std::vector<double>& value,
                              std::vector<double>* derivative) const {
  // Derivatives are cell-major: perPole entries per pole, at cell · q + p · perPole.
  const std::size_t cells = cell_.size(), q = poles_.size() * perPole;
  value.assign(cells, 0.0);
  if (derivative) derivative->assign(cells * q, 0.0);
  std::vector<std::vector<Copy>> copyOf;
  std::vector<GaussianTable> tables;
  for (std::size_t p = 0; p < poles_.size(); ++p) {
    copyOf.push_back(copies(p, poles[p]));
    const double w = pi * poles[p].widthDeg / 180;
    // The cutoff is √(30 / 0.693) ≈ 6.58 widths: a 5° width gives about 32.9°.
    tables.emplace_back(w, std::sqrt(negligibleRatio2) * w);
  }

  const std::size_t parts =
      azimuthal::threadsFor(cells * operator_.size() * poles_.size(), 1 << 20);
  azimuthal::runParts(parts, [&](std::size_t part) {
    // Each part owns a contiguous range of cells and writes only their values and derivatives.
    for (std::size_t cell = cells * part / parts; cell < cells * (part + 1) / parts; ++cell) {
      const Vector& x = cell_[cell];
      double sum = 0;
      for (std::size_t p = 0; p < poles_.size(); ++p) {
        const GaussianTable& table = tables[p];
        const double limit = table.limit();
        const double height = poles[p].height * poles_[p].weight;
        double g = 0, gW = 0, gU = 0, gV = 0;
        for (const Copy& c : copyOf[p]) {
          const double dx = x[0] - c.e[0], dy = x[1] - c.e[1], dz = x[2] - c.e[2];
          const double s = dx * dx + dy * dy + dz * dz;
          // A copy beyond the cutoff chord adds nothing.
          if (s >= limit) continue;
          if (!derivative) {
            g += table.value(s);
            continue;
          }
          double v, slope, byWidth;
          table.at(s, v, slope, byWidth);
          g += v;
          gW += byWidth;
          // s = 2 − 2 x·e, so ∂s/∂t = −2 x · ∂e/∂t.
          gU -= 2 * slope * dotOf(x, c.byU);
          gV -= 2 * slope * dotOf(x, c.byV);
        }
        sum += height * g;
        if (!derivative) continue;
        double* dp = derivative->data() + cell * q + p * perPole;
        dp[byTU] = height * gU;
        dp[byTV] = height * gV;
        // The table's width derivative is per radian; π/180 makes it per degree, as widthDeg is.
        dp[byWidth] = height * gW * pi / 180;
        // The value is linear in the height, so its derivative is the weighted sum g.
        dp[byHeight] = poles_[p].weight * g;
      }
      value[cell] = sum;
    }
  });
}

void PoleProfiles::evaluate(std::span<const PoleState> poles, std::vector<double>& profile,
                            std::vector<double>* derivative) const {
  std::vector<double> value, grad;
  gridValues(poles, value, derivative ? &grad : nullptr);
  const std::size_t cells = cell_.size(), q = derivative ? poles_.size() * perPole : 0;
  const std::size_t numr = binOf_.size(), nb = std::size_t(nbin_);

  // Normalised to 4π over the sphere; an empty grid stays as it is.
  double s = 0;
  std::vector<double> ds(q, 0.0);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    s += value[cell] * cellArea_[cell];
    for (std::size_t j = 0; j < q; ++j) ds[j] += grad[cell * q + j] * cellArea_[cell];
  }
  // With s = 0 the factor stays 1 and the derivative's s terms are dropped.
  const bool empty = s == 0;
  const double factor = empty ? 1 : 4 * pi / s;

  profile.assign(numr * nb, 0.0);
  if (derivative) derivative->assign(q * numr * nb, 0.0);
  const std::size_t parts = azimuthal::threadsFor(numr * cells * (q + 1), 1 << 20);
  azimuthal::runParts(parts, [&](std::size_t part) {
    // Per part: bins of the value first, then one row of bins per derivative.
    std::vector<double> raw((q + 1) * nb);
    for (std::size_t n = numr * part / parts; n < numr * (part + 1) / parts; ++n) {
      std::fill(raw.begin(), raw.end(), 0.0);
      const std::uint16_t* bin = binOf_[n].data();
      const double* weight = binWeight_[n].data();
      for (std::size_t cell = 0; cell < cells; ++cell) {
        const double w = weight[cell];
        const std::size_t b = bin[cell];
        raw[b] += w * value[cell];
        for (std::size_t j = 0; j < q; ++j) raw[(j + 1) * nb + b] += w * grad[cell * q + j];
      }
      for (std::size_t j = 0; j <= q; ++j) {
        double* v = &raw[j * nb];
        const auto at = [&](std::size_t cell) {
          return j == 0 ? value[cell] : grad[cell * q + j - 1];
        };
        // The end bins take the value at the cells nearest to and farthest from the normal instead
        // of their weighted sums.
        v[0] = at(lowCell_[n]);
        v[nb - 1] = at(highCell_[n]);
        // Smoothing is linear, so applying it to the value and each derivative alike keeps the
        // derivatives exact.
        smooth(v, nb);
      }
      // The profile is reflection-major, the derivative parameter-major: (j · numr + n) · nb + b.
      for (std::size_t b = 0; b < nb; ++b) profile[n * nb + b] = factor * raw[b];
      // ∂(4π raw / s) = 4π / s · (∂raw − raw · ∂s / s).
      for (std::size_t j = 0; j < q; ++j)
        for (std::size_t b = 0; b < nb; ++b)
          (*derivative)[(j * numr + n) * nb + b] =
              factor * (raw[(j + 1) * nb + b] - (empty ? 0 : raw[b] * ds[j] / s));
    }
  });
}

}  // namespace velmor::texturefit
