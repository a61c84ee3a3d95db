#pragma once

// cCoreAssets: the engine's core meshes, textures and materials, built in code and written with
// the engine's own writers, so the runnable installation never carries hand-edited binaries.
// The build runs vyke_core_assets once into the installation's core folder; the objects made
// here belong to the caller.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cMesh;

class cCoreAssets {
 public:
  // Writes every core file below the folder (sub-folders created as needed); false, with each
  // failure logged, when any file could not be written.
  static bool WriteAll(const tWString& asFolder);
  // The files WriteAll writes, relative to its folder, with "/" between folders.
  static tStringVec GetFileNames();

  // A unit box centred on the origin (±0.5), four vertices per face.
  static cMesh* CreateBox(const tString& asName);
  // A sphere of the given segments around and rings from pole to pole, centred on the origin,
  // that encloses the unit sphere once scaled by the light volumes' margin.
  static cMesh* CreateSphere(const tString& asName, int alSegments, int alRings);
  // The spot light volume: apex at the origin, base (±0.5, ±0.5) at z = -1, where a light's
  // frustum looks.
  static cMesh* CreatePyramid(const tString& asName);

  // Colour-grading volume whose texel (r, g, b) holds that colour, so grading through it
  // changes nothing.
  static cBitmap* CreateIdentityGrading(int alSide);
  // Independent random values per texel and channel, tiling; volumes for a depth above 1.
  static cBitmap* CreateWhiteNoise(int alWidth, int alHeight, int alDepth, unsigned int alSeed);
  // Smooth tiling noise in one grey channel, one differently seeded layer per depth slice.
  static cBitmap* CreateValueNoise(int alSide, int alDepth, int alCells, unsigned int alSeed);
  // Random unit vectors, stored as (v + 1) / 2.
  static cBitmap* CreateNormalNoise(int alSide, unsigned int alSeed);
  // A normal map pointing straight out of the surface.
  static cBitmap* CreateFlatNormalMap(int alSide);
  // A white disc with a soft rim on black.
  static cBitmap* CreateBokeh(int alSide);

  // The light volumes are drawn at this multiple of the light's radius.
  static constexpr float kLightVolumeMargin = 1.12f;
};

}  // namespace vyke
