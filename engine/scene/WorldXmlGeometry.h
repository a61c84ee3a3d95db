#pragma once

// The map content read from XML outside the world's entity lists: the undergrowth areas of a
// terrain and the meshes of decals, whose geometry a map stores inline. Map XML comes from
// outside: counts are capped, short arrays read as zeros and every index is checked against the
// vertex count before it reaches a vertex buffer.

#include <vector>

#include "engine/system/Color.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cMesh;
class cResources;
class cTerrain;
class cXmlElement;
class iUndergrowthArea;

inline constexpr int kMaxDecalVertices = 1 << 20;
inline constexpr int kMaxDecalIndices = 3 << 20;
inline constexpr int kMaxUndergrowthPolygonPoints = 4096;

// A new area of the terrain from a "Circle" or "Polygon" element, its material the file that
// "FileIndex" picks from avMaterialFiles; null, with an error, when either can't be found.
iUndergrowthArea* CreateUndergrowthAreaFromElement(cXmlElement* apElement, cTerrain* apTerrain, cResources* apResources,
                                                   const std::vector<tString>& avMaterialFiles);
// "add" (any case) or nothing gives 0, "sub" 1; any other word is refused with an error and gives 0.
int StringToUndergrowthBlendType(const tString& asType);

// A new mesh the caller owns, with one sub-mesh "Main" over the decal's triangles; null, with a
// message, when the decal has no geometry or geometry that cannot be right.
cMesh* CreateDecalMeshFromElement(cXmlElement* apElement, cGraphics* apGraphics, cResources* apResources,
                                  const tString& asName, const tString& asMaterialFile, const cColor& aColor);

}  // namespace vyke
