#pragma once

// Real spherical harmonics for cheap ambient light from cube maps: the basis functions and, per
// cube face, a table of every texel's basis values already weighted by its solid angle, so that
// projecting a face is one multiply-add per texel and coefficient. Computed in double precision.

#include <cstddef>
#include <vector>

namespace vyke {

// K(l, m).
double SHNormalisation(int alL, int alM);
// The associated Legendre polynomial P(l, m, x); 0 when l < m.
double SHLegendre(int alL, int alM, double afX);
// The real basis Y(l, m, theta, phi), theta from the pole axis.
double SHBasis(int alL, int alM, double afTheta, double afPhi);

class cSHCubeFaceTable {
 public:
  // False for a face outside 0 to 5, a size below 1 or a band count below 1 (the table stays empty).
  bool Build(int alFace, int alSize, int alBands);

  // The weighted value of band l, order m at texel (x, y).
  float Get(int alX, int alY, int alL, int alM) const {
    return mpData[static_cast<std::size_t>(alX + alY * mlSize) * mlBands * mlBands + alL * (alL + 1) + alM];
  }

  int mlFace = 0;
  int mlSize = 0;
  int mlBands = 0;
  float mfNormalisation = 0;
  std::vector<float> mpData;
};

}  // namespace vyke
