#pragma once

// Engine-wide constant tables and defaults, built before the program's entry runs. Each table
// is read-only except the few values marked as changed by their one owner.

#include <array>
#include <list>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// Entry i names eLensFlareType value i.
extern const std::array<tString, 3> gvLensFlarePartNames;
// In the order of eBillboardType.
extern const std::array<tString, 3> gvBillboardTypeNames;
// Entry i names the plane whose normal is axis i.
extern const std::array<tWString, 3> gvAxisAlignedPlaneNames;
extern const tWString gsTerrainLayerExtensionDds;
extern const tWString gsTerrainLayerExtensionPng;
// Entry i names hash table i of the immediate-mode GUI.
extern const std::array<tString, 4> gvImGuiHashTableNames;
extern const std::array<tString, 8> gvImGuiStateVarKeys;

extern const tString gsObjectBrowserCacheVersion;
extern const tString gsObjectIndexVersion;
extern const tString gsPlatformName;
extern const cColor gTransparentBlack;
// The block a renderable without data of its own hands out (as void*, so not const); nothing
// writes it.
extern cMatrixf gDefaultRenderUserData;
// The engine runs inside the editor: loaded meshes keep their bone data for editing. Set once by
// the editor before it loads anything.
extern bool gbEditorMode;

// Changed together by the editor grid.
extern float gfGridSnapSeparation;
extern float gfGridSnapSeparationInv;
// Newest first, at most gkRecentColorMax entries; changed by the colour picker.
inline constexpr int gkRecentColorMax = 10;
extern std::list<cColor> glstRecentColors;

extern const std::array<cColor, 10> gvDebugColorPalette;
// Face i of a cube around a point, as a camera rotation.
extern const std::array<cMatrixf, 6> gvCubeFaceRotations;

// A program-variant flag: name, shader-stage mask, extra value.
struct cProgramVariantFlagDef {
  const char* msName;
  int mlStageMask;
  int mlExtra;
};
extern const std::array<cProgramVariantFlagDef, 7> gvFogProgramVariantFlags;

// Shared empty strings for getters that have nothing else to return by reference.
extern const tString gsEmptyString;
extern const tWString gsEmptyWString;

// Index of the billboard type of that exact name; 0 when there is none.
int GetBillboardTypeFromName(const tString& asName);
// Palette colour of a box-tree node at that distance from the root.
const cColor& GetDebugColorForLevel(int alLevel);
// Puts the colour at the front, dropping its equals and anything past the tenth entry.
void AddRecentColor(const cColor& aColor);

}  // namespace vyke
