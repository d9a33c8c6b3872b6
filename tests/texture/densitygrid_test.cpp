// The density grid: Gaussians of preferred poles, normalisation and profiles.
#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.hpp"
#include "texture/densitygrid.hpp"

namespace velmor::texture {
namespace {

Vec3 gridDirection(double i, double j, float resl) {
  return unitVector(sphpnt(i, j, 1, resl));
}

TEST(DensityGrid, SizesFollowTheResolution) {
  const DensityGrid grid = emptyGrid(280);
  EXPECT_EQ(grid.nazim, 280);
  EXPECT_EQ(grid.nbin, 140);
  EXPECT_EQ(grid.ipfgrid.size(), 280u * 140u);
  EXPECT_EQ(grid.pfprof.size(), 140u);
  EXPECT_EQ(emptyGrid(1).nbin, 0);
  EXPECT_EQ(emptyGrid(0).ipfgrid.size(), 0u);
}

TEST(DensityGrid, WidthIsTheHalfWidthAtHalfHeight) {
  DensityGrid grid = emptyGrid(280);
  // A direction on cell (40, 50), and 3° off along the polar angle.
  const double polar = pi * 50 / 140.0, azimuth = 2 * pi * 40 / 280.0;
  const double off = polar - 3 * M_PI / 180;
  const Vec3 tilted{float(std::sin(off) * std::sin(azimuth)),
                    float(-std::sin(off) * std::cos(azimuth)), float(std::cos(off))};
  addGaussian(grid, sphpnt(40, 50, 1, 280), 3, 1);
  EXPECT_NEAR(grid.at(40, 50), 1, 1e-6);
  DensityGrid other = emptyGrid(280);
  addGaussian(other, tilted, 3, 1);
  EXPECT_NEAR(other.at(40, 50), 0.5, 1e-3);

  // Added twice, every density doubles.
  const DensityGrid once = grid;
  addGaussian(grid, sphpnt(40, 50, 1, 280), 3, 1);
  for (std::size_t c = 0; c < grid.ipfgrid.size(); ++c)
    ASSERT_FLOAT_EQ(grid.ipfgrid[c], 2 * once.ipfgrid[c]);
}

TEST(DensityGrid, ZeroGridGivesZeroProfile) {
  DensityGrid grid = emptyGrid(280);
  polprof(grid, {0, 0, 1});
  for (float p : grid.ipfgrid) ASSERT_EQ(p, 0);
  for (float v : grid.pfprof) ASSERT_EQ(v, 0);
}

TEST(DensityGrid, UniformDensityGivesProfileOfOne) {
  // Physical check: any constant density normalises to 1 over the sphere, and the mean
  // on every cone around any plane normal is then 1, up to the grid's discretisation.
  for (const Vec3 n : {Vec3{0, 0, 1}, unitVector({1, 1, 1}), unitVector({0.3f, -0.8f, 0.2f})}) {
    DensityGrid grid = emptyGrid(280);
    for (float& p : grid.ipfgrid) p = 7;
    polprof(grid, n);
    for (float p : grid.ipfgrid) ASSERT_NEAR(p, 1, 1e-3);
    ASSERT_EQ(grid.pfprof.size(), 140u);
    for (std::size_t k = 0; k < grid.pfprof.size(); ++k)
      EXPECT_NEAR(grid.pfprof[k], 1, 0.03) << "bin " << k + 1;
  }
}

TEST(DensityGrid, ProfilePeaksAtThePoleAndEndsAtTheNearestCells) {
  DensityGrid grid = emptyGrid(280);
  const Vec3 pole = gridDirection(1, 1, 280);
  addGaussian(grid, pole, 10, 1);
  polprof(grid, pole);
  // Cell (1, 1) is the cell on the pole, so bin 1 holds its normalised density.
  EXPECT_EQ(grid.pfprof[0], grid.at(1, 1));
  EXPECT_GT(grid.pfprof[0], grid.pfprof[10]);
  EXPECT_GT(grid.pfprof[10], grid.pfprof[30]);
  EXPECT_NEAR(grid.pfprof[139], 0, 1e-6);
  // The backward smoothing pass ends at bin 2.
  EXPECT_FLOAT_EQ(grid.pfprof[1], (grid.pfprof[0] + grid.pfprof[2]) / 2);
}

}  // namespace
}  // namespace velmor::texture
