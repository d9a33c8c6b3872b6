#include "odf/eulergrid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

// Points 0, step, …, top (the last step shortened when top is not a multiple).
std::vector<double> range(double top, double step) {
  const int n = std::max(1, int(std::ceil(top / step - 1e-9)));
  std::vector<double> out;
  for (int i = 0; i <= n; ++i) out.push_back(std::min(top, i * step));
  return out;
}

// Trapezoid weights of the points of a range.
std::vector<double> trapezoid(const std::vector<double>& x) {
  std::vector<double> w(x.size(), 0.0);
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    w[i] += (x[i + 1] - x[i]) / 2;
    w[i + 1] += (x[i + 1] - x[i]) / 2;
  }
  return w;
}

// ∫ sin Φ dΦ over each point's share of the range (half-way to its neighbours), exact for
// a value constant over the share.
std::vector<double> sineShares(const std::vector<double>& x) {
  std::vector<double> w(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double a = i == 0 ? x[0] : (x[i - 1] + x[i]) / 2;
    const double b = i + 1 == x.size() ? x[i] : (x[i] + x[i + 1]) / 2;
    w[i] = std::cos(a) - std::cos(b);
  }
  return w;
}

}  // namespace

EulerGrid eulerGrid(const KernelOdf& odf, double step) {
  if (!(step >= radians(0.5) && step <= radians(30)))
    throw Error("The grid step must lie between 0.5 and 30 degrees");
  EulerGrid grid;
  grid.step = step;
  grid.box = eulerBox(odf.crystal(), odf.sample());
  const std::vector<double> p1 = range(grid.box.phi1, step), P = range(grid.box.Phi, step),
                            p2 = range(grid.box.phi2, step);
  const std::vector<double> w1 = trapezoid(p1), wP = sineShares(P), w2 = trapezoid(p2);
  std::vector<Quaternion> q;
  for (std::size_t i = 0; i < p1.size(); ++i)
    for (std::size_t j = 0; j < P.size(); ++j)
      for (std::size_t k = 0; k < p2.size(); ++k) {
        grid.points.push_back({p1[i], P[j], p2[k]});
        grid.weights.push_back(w1[i] * wP[j] * w2[k]);
        q.push_back(quaternionOf(grid.points.back()));
      }
  const double total = std::accumulate(grid.weights.begin(), grid.weights.end(), 0.0);
  for (double& w : grid.weights) w /= total;
  grid.values = odf.values(q);
  return grid;
}

double textureIndex(const EulerGrid& grid) {
  double sum = 0;
  for (std::size_t i = 0; i < grid.values.size(); ++i)
    sum += grid.weights[i] * grid.values[i] * grid.values[i];
  return sum;
}

double gridMean(const EulerGrid& grid) {
  double sum = 0;
  for (std::size_t i = 0; i < grid.values.size(); ++i) sum += grid.weights[i] * grid.values[i];
  return sum;
}

double gridMinimum(const EulerGrid& grid) {
  return grid.values.empty() ? 0 : *std::min_element(grid.values.begin(), grid.values.end());
}

std::string eulerGridText(const EulerGrid& grid, const std::string& description) {
  char line[160];
  std::string text = "% " + description + "\n";
  std::snprintf(line, sizeof line,
                "%% Bunge Euler angles in degrees: phi1 0-%g, Phi 0-%g, phi2 0-%g, step %g\n",
                degrees(grid.box.phi1), degrees(grid.box.Phi), degrees(grid.box.phi2),
                degrees(grid.step));
  text += line;
  text += "% values: multiples of a random distribution (mean 1)\n";
  std::snprintf(line, sizeof line, "%% header lines: %d\n", headerLines);
  text += line;
  text += "% phi1 Phi phi2 value\n";
  for (std::size_t i = 0; i < grid.points.size(); ++i) {
    const EulerAngles& e = grid.points[i];
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.9g\n", degrees(e.phi1), degrees(e.Phi),
                  degrees(e.phi2), grid.values[i]);
    text += line;
  }
  return text;
}

}  // namespace velmor::odf
