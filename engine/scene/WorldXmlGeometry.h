#pragma once

// The meshes of decals, whose geometry a map stores inline in XML. Map XML comes from outside:
// counts are capped, short arrays read as zeros and every index is checked against the vertex
// count before it reaches a vertex buffer.

#include "engine/system/Color.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cMesh;
class cResources;
class cXmlElement;

inline constexpr int kMaxDecalVertices = 1 << 20;
inline constexpr int kMaxDecalIndices = 3 << 20;

// A new mesh the caller owns, with one sub-mesh "Main" over the decal's triangles; null, with a
// message, when the decal has no geometry or geometry that cannot be right.
cMesh* CreateDecalMeshFromElement(cXmlElement* apElement, cGraphics* apGraphics, cResources* apResources,
                                  const tString& asName, const tString& asMaterialFile, const cColor& aColor);

}  // namespace vyke
