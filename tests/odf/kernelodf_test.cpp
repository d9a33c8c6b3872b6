// The kernel's normalisation and halfwidth, pole figures with mean 1 (uniform: 1
// everywhere), pole figures that agree with the distribution integrated along its fibres,
// the inverse pole figure as the same function read the other way, and a distribution of
// mean 1 over the rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "odf/coverage.hpp"
#include "odf/eulergrid.hpp"
#include "odf/kernelodf.hpp"
#include "tests/odf/synthetic.hpp"

namespace velmor::odf {
namespace {

const CellParameters cubic{3.615, 3.615, 3.615, 90, 90, 90};
const CellParameters hexagonal{2.95, 2.95, 4.68, 90, 90, 120};

double mean(const std::vector<double>& v) {
  double s = 0;
  for (const double x : v) s += x;
  return s / double(v.size());
}

TEST(Kernel, IntegratesToOneAndHalvesAtItsHalfwidth) {
  for (const double hw : {2.0, 5.0, 10.0, 25.0}) {
    const Kernel k(radians(hw));
    // ∫ψ dg with the density (1 − cos ω)/π of the angle; ψ from d = cos(ω/2).
    const int n = 200000;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const double w = (i + 0.5) * std::numbers::pi / n;
      sum += k.value(std::cos(w / 2)) * (1 - std::cos(w)) / std::numbers::pi;
    }
    EXPECT_NEAR(sum * std::numbers::pi / n, 1, 1e-6) << hw;
    EXPECT_NEAR(k.value(std::cos(radians(hw) / 2)) / k.value(1), 0.5, 1e-9) << hw;
    // The pole figure's mean over the sphere: ½∫P(cos ρ) sin ρ dρ.
    double pole = 0;
    for (int i = 0; i < n; ++i) {
      const double rho = (i + 0.5) * std::numbers::pi / n;
      pole += k.poleValue(std::cos(rho)) * std::sin(rho);
    }
    EXPECT_NEAR(pole / 2 * std::numbers::pi / n, 1, 1e-6) << hw;
  }
}

struct PoleCase {
  int spaceGroup;
  const CellParameters* cell;
  SampleSymmetry sample;
  EulerAngles angles;  // degrees
  double halfwidth;    // degrees
  double h, k, l;
};

const PoleCase poleCases[] = {
    {225, &cubic, SampleSymmetry::triclinic, {30, 40, 50}, 10, 1, 1, 1},
    {225, &cubic, SampleSymmetry::orthorhombic, {59, 37, 63}, 8, 2, 0, 0},
    {225, &cubic, SampleSymmetry::triclinic, {0, 45, 0}, 5, 3, 1, 1},
    {194, &hexagonal, SampleSymmetry::triclinic, {20, 70, 10}, 12, 1, 0, 1},
    {2, &cubic, SampleSymmetry::orthorhombic, {100, 120, 200}, 15, 1, 2, 3},
};

KernelOdf component(const PoleCase& c) {
  return singleComponent(crystalRotations(test::spaceGroup(c.spaceGroup), *c.cell),
                         sampleRotations(c.sample), radians(c.halfwidth),
                         quaternionOf(EulerAngles{radians(c.angles.phi1), radians(c.angles.Phi),
                                                  radians(c.angles.phi2)}));
}

TEST(PoleFigure, MeanOneOverTheSphere) {
  const std::vector<Vector3> sphere = sphereLattice(40000);
  for (const PoleCase& c : poleCases) {
    const KernelOdf odf = component(c);
    const Vector3 h = planeNormal(*c.cell, c.h, c.k, c.l);
    EXPECT_NEAR(mean(odf.poleFigure(h, sphere)), 1, 2e-3)
        << c.spaceGroup << " " << c.h << c.k << c.l;
  }
  const KernelOdf uniform(crystalRotations(test::spaceGroup(225), cubic),
                          sampleRotations(SampleSymmetry::triclinic), radians(5), {}, {}, 1);
  for (const double p : uniform.poleFigure(Vector3(1, 1, 1), sphereLattice(100))) EXPECT_EQ(p, 1);
}

// ½ of the mean of f along the fibres {g : g·r = ±h}: g = R(h, t)·g1 with g1·r = h.
double fibreMean(const KernelOdf& odf, const Vector3& h, const Vector3& r) {
  double sum = 0;
  const int n = 3600;
  for (const double sign : {1.0, -1.0}) {
    const Vector3 hs = sign * h.normalized();
    const Matrix3 g1 = Quaternion::FromTwoVectors(r.normalized(), hs).toRotationMatrix();
    for (int i = 0; i < n; ++i) {
      const Matrix3 g = axisRotation(hs, 2 * std::numbers::pi * (i + 0.5) / n) * g1;
      sum += odf.value(quaternionOf(g));
    }
  }
  return sum / (2 * n);
}

TEST(PoleFigure, AgreesWithTheDistributionAlongItsFibres) {
  for (const PoleCase& c : poleCases) {
    const KernelOdf odf = component(c);
    const Vector3 h = planeNormal(*c.cell, c.h, c.k, c.l);
    // Directions at a pole, on its flank and away from every pole.
    const Matrix3 g = bungeMatrix(
        EulerAngles{radians(c.angles.phi1), radians(c.angles.Phi), radians(c.angles.phi2)});
    const Vector3 pole = g.transpose() * h;
    const std::vector<Vector3> r = {
        pole, (axisRotation(Vector3(0.3, 1, 0.2), radians(c.halfwidth)) * pole).normalized(),
        Vector3(0.6, -0.48, 0.64), Vector3(0, 0, 1)};
    const std::vector<double> p = odf.poleFigure(h, r);
    for (std::size_t i = 0; i < r.size(); ++i)
      EXPECT_NEAR(p[i], fibreMean(odf, h, r[i]), 2e-3 * std::max(1.0, p[i]))
          << c.spaceGroup << " " << c.h << c.k << c.l << " direction " << i;
    EXPECT_GT(p[0], 2);  // the peak is where gᵀ·h says
  }
}

TEST(PoleFigure, InverseIsTheSameFunctionReadTheOtherWay) {
  for (const PoleCase& c : poleCases) {
    const KernelOdf odf = component(c);
    const Vector3 h = planeNormal(*c.cell, c.h, c.k, c.l);
    for (const Vector3& r : {Vector3(0, 0, 1), Vector3(0.6, -0.48, 0.64), Vector3(1, 0, 0)}) {
      const double pf = odf.poleFigure(h, {r})[0];
      EXPECT_NEAR(odf.inversePoleFigure(r, {h})[0], pf, 1e-12 * std::max(1.0, pf));
    }
  }
}

TEST(Distribution, MeanOneOverTheRotations) {
  for (const PoleCase& c : poleCases) {
    if (c.halfwidth < 8) continue;  // the 2.5° grid resolves 8° and wider
    const KernelOdf odf = component(c);
    EXPECT_NEAR(gridMean(eulerGrid(odf, radians(2.5))), 1, 5e-3) << c.spaceGroup;
  }
}

}  // namespace
}  // namespace velmor::odf
