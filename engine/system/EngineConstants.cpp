/*
 * Defines the constant tables, shared defaults and editor settings of the engine, with three small
 * helpers that work on them. Two helpers only read their table: one turns a billboard name into
 * its index, the other wraps a tree level into the debug palette. The third keeps the recent
 * colour list ordered and bounded. Entries are found by position, so reordering a table changes
 * what an index means.
 */
#include "engine/system/EngineConstants.h"

#include <numbers>

#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

const std::array<tString, 3> gvLensFlarePartNames = {"Anamorphic", "Flare", "MultiIris"};
const std::array<tString, 3> gvBillboardTypeNames = {"Point", "Axis", "FixedAxis"};
const std::array<tWString, 3> gvAxisAlignedPlaneNames = {u"YZ", u"XZ", u"XY"};
const tWString gsTerrainLayerExtensionDds = u"dds";
const tWString gsTerrainLayerExtensionPng = u"png";
const std::array<tString, 4> gvImGuiHashTableNames = {"GfxAssets", "FontAssets", "WidgetState", "StateVar"};
const std::array<tString, 8> gvImGuiStateVarKeys = {"$trig",   "$repeat",     "$value",  "$value_def",
                                                    "$checked", "$checked_def", "$select", "$select_def"};

const tString gsObjectBrowserCacheVersion = "6";
const tString gsObjectIndexVersion = "5";
const tString gsPlatformName = "Win32";
const cColor gTransparentBlack(0, 0, 0, 0);
cMatrixf gDefaultRenderUserData = cMatrixf_Identity;
bool gbEditorMode = false;

float gfGridSnapSeparation = 0.25f;
// Computed once at start from the value above, so it must stay below it; a later change of the
// separation does not reach it. 1 / 0.25 gives 4.
float gfGridSnapSeparationInv = 1.0f / gfGridSnapSeparation;
std::list<cColor> glstRecentColors(gkRecentColorMax, cColor_White);

const std::array<cColor, 10> gvDebugColorPalette = {
    cColor(1, 1, 1, 1), cColor(1, 0, 1, 1),    cColor(1, 1, 0, 1),    cColor(0, 1, 1, 1),      cColor(0, 0, 1, 1),
    cColor(0, 1, 0, 1), cColor(1, 0, 0, 1), cColor(1, 0.5f, 1, 1), cColor(1, 1, 0.5f, 1), cColor(1, 0.5f, 0.5f, 1)};

const std::array<cMatrixf, 6> gvCubeFaceRotations = {
    cMath::MatrixRotateY(kPi * 1.5f),
    cMath::MatrixRotateY(kPi * 0.5f),
    cMath::MatrixMul(cMath::MatrixRotateZ(kPi), cMath::MatrixRotateX(kPi * 1.5f)),
    cMath::MatrixMul(cMath::MatrixRotateZ(kPi), cMath::MatrixRotateX(kPi * 0.5f)),
    cMath::MatrixRotateY(kPi),
    cMath::MatrixRotateY(0.0f),
};

// Other tables are built from this one while the program starts; constinit keeps it ready first.
constinit const std::array<cProgramVariantFlagDef, 7> gvFogProgramVariantFlags = {{
    {"OutsideBox", 3, 0},
    {"UseBackside", 3, 0},
    {"UseUnderwaterFog", 2, 0},
    {"UseNoise", 2, 0},
    {"UseSkybox", 2, 0},
    {"UseSecondaryFog", 2, 0},
    {"FogArea", 2, 0},
}};

const tString gsEmptyString;
const tWString gsEmptyWString;

// An unknown name gives the same result as "Point", so a caller cannot tell the two apart.
int GetBillboardTypeFromName(const tString& asName) {
  for (size_t i = 0; i < gvBillboardTypeNames.size(); ++i)
    if (gvBillboardTypeNames[i] == asName) return static_cast<int>(i);
  return 0;
}

const cColor& GetDebugColorForLevel(int alLevel) {
  const int lCount = static_cast<int>(gvDebugColorPalette.size());
  // The remainder keeps the sign of the level, so adding the count and wrapping again brings it
  // into 0 to 9: level 12 gives 2, and -1 gives -1, then 9.
  return gvDebugColorPalette[static_cast<size_t>(((alLevel % lCount) + lCount) % lCount)];
}

void AddRecentColor(const cColor& aColor) {
  // remove drops every equal entry. The list starts as ten whites, so adding white first leaves a
  // list of one.
  glstRecentColors.remove(aColor);
  glstRecentColors.push_front(aColor);
  while (static_cast<int>(glstRecentColors.size()) > gkRecentColorMax) glstRecentColors.pop_back();
}

}  // namespace vyke
