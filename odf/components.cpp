#include "odf/components.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/jsontext.hpp"
#include "odf/coverage.hpp"
#include "odf/orientationindex.hpp"

namespace velmor::odf {
namespace {

// Gauss–Legendre nodes and weights on [−1, 1] (Newton on the Legendre recurrence).
void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(std::size_t(n), 0);
  w.assign(std::size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    double z = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5)), dp = 1;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = z;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (z * p1 - p0) / (z * z - 1);
      const double dz = p1 / dp;
      z -= dz;
      if (std::abs(dz) < 1e-15) break;
    }
    x[std::size_t(i)] = z;
    w[std::size_t(i)] = 2 / ((1 - z * z) * dp * dp);
  }
}

std::vector<Quaternion> distinctCopies(const Quaternion& g, const RotationGroup& crystal,
                                       const RotationGroup& sample) {
  std::vector<Quaternion> out;
  for (const Quaternion& c : crystal.quaternions)
    for (const Quaternion& s : sample.quaternions) {
      const Quaternion q = c * g * s;
      bool seen = false;
      for (const Quaternion& p : out)
        seen = seen || std::abs(p.coeffs().dot(q.coeffs())) > 1 - 1e-9;
      if (!seen) out.push_back(q);
    }
  return out;
}

// Climbs f from g by turns about the sample axes, halving the turn down to a hundredth of
// a degree.
Quaternion climb(const KernelOdf& odf, Quaternion g, double turn, double& value) {
  value = odf.value(g);
  const Vector3 axes[] = {Vector3::UnitX(), Vector3::UnitY(), Vector3::UnitZ()};
  while (turn > radians(0.01)) {
    bool moved = false;
    for (const Vector3& axis : axes)
      for (const double sign : {1.0, -1.0}) {
        const Quaternion q = (g * Quaternion(Eigen::AngleAxisd(sign * turn, axis))).normalized();
        const double v = odf.value(q);
        if (v > value) {
          value = v;
          g = q;
          moved = true;
        }
      }
    if (!moved) turn /= 2;
  }
  return g;
}

}  // namespace

double volumeFraction(const KernelOdf& odf, const Quaternion& g, double radius) {
  const std::vector<Quaternion> copies = distinctCopies(g, odf.crystal(), odf.sample());
  const double cut = std::cos(radius / 2);
  std::vector<double> x, w;
  gaussLegendre(16, x, w);
  const std::vector<Vector3> axes = sphereLattice(300);
  std::vector<Quaternion> points;
  std::vector<double> weights;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double omega = radius * (x[i] + 1) / 2;
    const double radial =
        w[i] * radius / 2 * (1 - std::cos(omega)) / (4 * std::numbers::pi * std::numbers::pi);
    for (const Vector3& n : axes) {
      const Quaternion q = Quaternion(Eigen::AngleAxisd(omega, n)) * g;
      int inside = 0;
      for (const Quaternion& c : copies) inside += std::abs(c.coeffs().dot(q.coeffs())) >= cut;
      points.push_back(q);
      weights.push_back(radial * 4 * std::numbers::pi / double(axes.size()) /
                        double(std::max(inside, 1)));
    }
  }
  const std::vector<double> f = odf.values(points);
  double sum = 0;
  for (std::size_t i = 0; i < f.size(); ++i) sum += weights[i] * f[i];
  return sum * double(copies.size());
}

EulerAngles boxAngles(const Quaternion& g, const RotationGroup& crystal,
                      const RotationGroup& sample) {
  const EulerBox box = eulerBox(crystal, sample);
  const double slack = 1e-9;
  EulerAngles best = eulerFromMatrix(g.toRotationMatrix());
  for (const Quaternion& c : crystal.quaternions)
    for (const Quaternion& s : sample.quaternions) {
      const EulerAngles e = eulerFromMatrix((c * g * s).toRotationMatrix());
      if (e.phi1 <= box.phi1 + slack && e.Phi <= box.Phi + slack && e.phi2 <= box.phi2 + slack)
        return e;
    }
  return best;
}

std::vector<Component> findComponents(const KernelOdf& odf, const EulerGrid& grid,
                                      const ComponentSettings& settings) {
  // Only points at or above the lowest peak can be maxima or stand higher than one, so
  // neighbours are looked up among them: within 1.5 steps, a point's own copies left out.
  std::vector<std::size_t> high;
  std::vector<Quaternion> q;
  for (std::size_t i = 0; i < grid.points.size(); ++i)
    if (grid.values[i] >= settings.minimumPeak) {
      high.push_back(i);
      q.push_back(quaternionOf(grid.points[i]));
    }
  const OrientationIndex index(q, odf.crystal(), odf.sample(), 1.5 * grid.step);
  std::vector<Component> found;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const double v = grid.values[high[i]];
    bool highest = true;
    index.near(q[i], [&](std::uint32_t k, double) {
      if (k == i) return;
      const double u = grid.values[high[k]];
      if (u > v || (u == v && k < i)) highest = false;
    });
    if (!highest) continue;
    Component c;
    c.orientation = climb(odf, q[i], grid.step / 2, c.peak);
    bool same = false;
    for (Component& other : found)
      if (misorientationAngle(other.orientation, c.orientation, odf.crystal(), odf.sample()) <
          grid.step) {
        same = true;
        if (c.peak > other.peak) other = c;
      }
    if (!same) found.push_back(c);
  }
  std::sort(found.begin(), found.end(),
            [](const Component& a, const Component& b) { return a.peak > b.peak; });
  for (Component& c : found) {
    c.angles = boxAngles(c.orientation, odf.crystal(), odf.sample());
    c.volumeFraction = volumeFraction(odf, c.orientation, settings.radius);
  }
  return found;
}

std::string componentsJson(const std::vector<Component>& components, double uniformFraction,
                           double textureIndex) {
  JsonText json;
  json.open('{');
  json.key("components").open('[');
  for (const Component& c : components) {
    json.element().open('{');
    json.key("phi1").number(degrees(c.angles.phi1));
    json.key("Phi").number(degrees(c.angles.Phi));
    json.key("phi2").number(degrees(c.angles.phi2));
    json.key("volume_fraction").number(c.volumeFraction);
    json.key("peak").number(c.peak);
    json.close('}');
  }
  json.close(']');
  json.key("uniform_fraction").number(uniformFraction);
  json.key("texture_index").number(textureIndex);
  json.close('}');
  return json.finish();
}

}  // namespace velmor::odf
