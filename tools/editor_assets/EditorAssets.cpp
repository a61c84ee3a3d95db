/*
 * Draws the editor's icons and default images in code and saves them as TGA files. Each drawing
 * function returns a new RGBA bitmap and, apart from the plain white terrain image, decides every
 * texel by testing its position against simple shapes. Where a list of names exists, the index of
 * a name selects the colour or shape, so a list and its drawing function have to agree on the
 * order. WriteAll walks the lists, builds the paths, saves and frees each bitmap, and finishes
 * with the handle meshes from cGizmoMeshes. Apart from the name lists, built on first use, nothing
 * is kept between calls.
 */
#include "tools/editor_assets/EditorAssets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "tools/editor_assets/GizmoMeshes.h"

namespace vyke {

namespace {

// Writes one texel of a four-byte-per-texel bitmap. Coordinates outside the image are ignored, so
// a shape may run over the edge without touching memory beyond the data.
void SetPixel(cBitmap* apBitmap, int x, int y, const cColor& aCol) {
  const int lW = apBitmap->GetWidth(), lH = apBitmap->GetSize().y;
  if (x < 0 || y < 0 || x >= lW || y >= lH) return;
  // Rows follow each other without padding: in a 32 texel wide icon, texel (3, 2) starts at byte
  // (2 * 32 + 3) * 4 = 268.
  unsigned char* p = apBitmap->GetData(0, 0)->mpData + (y * lW + x) * 4;
  const float v[4] = {aCol.r, aCol.g, aCol.b, aCol.a};
  // Clamping comes before scaling, since a channel above 1 would not fit in a byte. Rounding takes
  // the nearest step: 0.95 * 255 = 242.25 is stored as 242.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
}

// A saturated colour around the hue circle, one step per mode.
cColor Hue(float afHue) {
  // Splits the circle into six sectors. In each, one channel is full, one is zero and the third,
  // x, ramps up or down, so the colour runs on smoothly from sector to sector.
  const float h = afHue * 6;
  const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
  const int lSector = static_cast<int>(h) % 6;
  const float r[6] = {1, x, 0, 0, x, 1}, g[6] = {x, 1, 1, x, 0, 0}, b[6] = {0, 0, x, 1, 1, x};
  // Channels end up between 0.25 and 0.85, which keeps the fill darker than the near-white mark on
  // it. For index 4 of 18 modes, h is 1.33, the sector is 1 and x is 0.67, giving about (0.65,
  // 0.85, 0.25).
  return cColor(0.25f + 0.6f * r[lSector], 0.25f + 0.6f * g[lSector], 0.25f + 0.6f * b[lSector], 1);
}

}  // namespace

// The position of a name decides its icon: the index sets both hue and mark, and the name goes
// into the file name. Inserting a name changes the marks of those after it, and a new length
// shifts every hue but the first.
const tStringVec& cEditorAssets::EditModeNames() {
  static const tStringVec kNames = {"Select",     "Lights",        "LightMasks",          "Billboards", "LensFlares",
                                    "ParticleSystems", "Sounds",   "StaticObjects",       "Entities",   "Areas",
                                    "Primitives", "Decals",        "FogAreas",            "StaticObjectBatcher",
                                    "Terrain",    "ExposureAreas", "Combos",              "DetailMeshes"};
  return kNames;
}

cBitmap* cEditorAssets::CreateEditModeIcon(int alIndex) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kIconSize, kIconSize, 1), ePixelFormat_RGBA);
  // The loop below skips texels outside the tile, so the transparent background has to be laid
  // down first.
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const int lCount = static_cast<int>(EditModeNames().size());
  // The index is divided by the number of modes, not by the last index, so the last hue stops one
  // step short of the first instead of repeating it.
  const cColor fill = Hue(static_cast<float>(alIndex) / static_cast<float>(std::max(lCount, 1)));
  const cColor mark(0.95f, 0.95f, 0.95f, 1);
  const float c = kIconSize * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Position of the texel's centre relative to the middle of the icon. For 32 texels it runs
      // from -15.5 to 15.5 in whole steps and is never 0, so the shapes come out symmetric and an
      // even number of texels wide.
      const float px = static_cast<float>(x) + 0.5f - c, py = static_cast<float>(y) + 0.5f - c;
      // A rounded tile with a dark rim...
      const float fCorner = std::max(std::fabs(px) - 10, 0.0f) * std::max(std::fabs(py) - 10, 0.0f);
      // The tile covers offsets up to 13.5. The corner product is zero unless both offsets exceed
      // 10; at (13.5, 13.5) it is 12.25 and the texel is dropped, while at (13.5, 12.5) it is 8.75
      // and stays, so one texel is cut from each corner.
      if (std::fabs(px) > 14 || std::fabs(py) > 14 || fCorner > 9) continue;
      const bool bRim = std::fabs(px) > 13 || std::fabs(py) > 13;
      SetPixel(pBitmap, x, y, bRim ? cColor(0.1f, 0.1f, 0.12f, 1) : fill);
      // ...and one of four marks, so neighbours differ in shape as well as colour.
      bool bMark = false;
      // Marks repeat every four modes, while the hue keeps changing through the whole list.
      switch (alIndex % 4) {
        case 0: bMark = px * px + py * py < 49; break;                              // disc
        case 1: bMark = std::fabs(px) < 6 && std::fabs(py) < 6; break;              // square
        case 2: bMark = std::fabs(px) < 2 || std::fabs(py) < 2; break;              // cross
        // Row offsets grow downwards, so the triangle points up: two texels wide at offset -5.5
        // and twelve at 5.5.
        default: bMark = py < 6 && py > -7 && std::fabs(px) < (py + 7) * 0.5f; break;  // triangle
      }
      // The limit of 11 matters for the cross, whose arms have no end of their own and would
      // otherwise run to the rim.
      if (bMark && !bRim && std::fabs(px) < 11 && std::fabs(py) < 11) SetPixel(pBitmap, x, y, mark);
    }
  }
  return pBitmap;
}

const tStringVec& cEditorAssets::ManipulatorIconNames() {
  static const tStringVec kNames = {"icon_translate.tga", "icon_rotate.tga", "icon_scale.tga"};
  return kNames;
}

// The index follows ManipulatorIconNames. Any index other than 0 and 1 draws the scale icon.
cBitmap* cEditorAssets::CreateManipulatorIcon(int alIndex) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kIconSize, kIconSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const cColor vAxes[3] = {cColor(0.9f, 0.15f, 0.15f, 1), cColor(0.15f, 0.8f, 0.15f, 1), cColor(0.2f, 0.3f, 0.95f, 1)};
  const float c = kIconSize * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Unlike in the other icons, py is flipped to grow upwards, so the second arm points up as
      // its tests read.
      const float px = static_cast<float>(x) + 0.5f - c, py = c - (static_cast<float>(y) + 0.5f);
      const float r = std::sqrt(px * px + py * py);
      // Index into vAxes, or -1 for a texel left transparent. The tests run in order and a later
      // hit replaces an earlier one, so green covers red where the two arms meet.
      int lAxis = -1;
      switch (alIndex) {
        case 0:  // arrows right and up with heads
          if (std::fabs(py) < 1.5f && px > -2 && px < 9) lAxis = 0;
          // The head narrows towards its tip: at px 9.5 the limit is 4.5, giving eight texels
          // across, and at 12.5 it is 1.5, giving two.
          if (px >= 9 && px < 14 && std::fabs(py) < 14 - px) lAxis = 0;
          if (std::fabs(px) < 1.5f && py > -2 && py < 9) lAxis = 1;
          if (py >= 9 && py < 14 && std::fabs(px) < 14 - py) lAxis = 1;
          break;
        case 1:  // three rings
          if (std::fabs(r - 12) < 1.5f) lAxis = 2;
          // Doubling px before taking the length squeezes the circle into an ellipse 6 wide and 12
          // high from the centre, like a ring seen at an angle. The next line does the same for
          // the other direction.
          if (std::fabs(std::sqrt(px * px * 4 + py * py) - 12) < 2) lAxis = 0;
          if (std::fabs(std::sqrt(px * px + py * py * 4) - 12) < 2) lAxis = 1;
          break;
        default:  // axes ending in boxes
          if (std::fabs(py) < 1.5f && px > -2 && px < 9) lAxis = 0;
          if (px >= 9 && px < 14 && std::fabs(py) < 3) lAxis = 0;
          if (std::fabs(px) < 1.5f && py > -2 && py < 9) lAxis = 1;
          if (py >= 9 && py < 14 && std::fabs(px) < 3) lAxis = 1;
          break;
      }
      if (lAxis >= 0) SetPixel(pBitmap, x, y, vAxes[lAxis]);
    }
  }
  return pBitmap;
}

const tStringVec& cEditorAssets::ToolbarIconNames() {
  static const tStringVec kNames = {"button_snap.tga", "button_enlarge.tga"};
  return kNames;
}

// The index follows ToolbarIconNames: 0 draws the snap button, any other value the enlarge button.
cBitmap* cEditorAssets::CreateToolbarIcon(int alIndex) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kIconSize, kIconSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const cColor white(1, 1, 1, 1);
  const float c = kIconSize * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f - c, py = static_cast<float>(y) + 0.5f - c;
      bool bSet = false;
      if (alIndex == 0) {
        // Dots 8 apart, the grid points a snapped position lands on.
        const float dx = px - 8 * std::round(px / 8), dy = py - 8 * std::round(py / 8);
        // dx and dy are the distances to the nearest multiple of 8. The limit of 13 keeps the
        // centres -8, 0 and 8 in each direction, nine dots in all, and drops those at 16 that the
        // image edge would cut in half.
        bSet = std::fabs(px) < 13 && std::fabs(py) < 13 && dx * dx + dy * dy < 4;
      } else {
        // A frame, and a short diagonal out of each corner.
        const float m = std::max(std::fabs(px), std::fabs(py));
        // The larger of the two offsets is constant along a square, so a range of it gives a
        // square frame, here two texels thick at 6.5 and 7.5.
        const bool bFrame = m > 6 && m < 8.5f;
        const bool bCorner = std::fabs(std::fabs(px) - std::fabs(py)) < 1.5f && m > 8.5f && m < 14;
        bSet = bFrame || bCorner;
      }
      if (bSet) SetPixel(pBitmap, x, y, white);
    }
  }
  return pBitmap;
}

cBitmap* cEditorAssets::CreateHourglassImage() {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kIconSize, kIconSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const cColor bar(0.2f, 0.15f, 0.1f, 1), sand(0.9f, 0.75f, 0.35f, 1);
  const float c = kIconSize * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f - c, py = static_cast<float>(y) + 0.5f - c;
      if (std::fabs(px) > 12) continue;
      // The bars take the three rows from 11.5 to 13.5 at top and bottom. The sand's half width
      // grows with the distance from the middle: four texels at the neck and 24 next to the bars,
      // exactly as wide as they are.
      if (std::fabs(py) > 11 && std::fabs(py) < 14) SetPixel(pBitmap, x, y, bar);
      else if (std::fabs(py) <= 11 && std::fabs(px) <= std::fabs(py) + 1) SetPixel(pBitmap, x, y, sand);
    }
  }
  return pBitmap;
}

cBitmap* cEditorAssets::CreateDefaultTerrainDecalImage() {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kDecalImageSize, kDecalImageSize, 1), ePixelFormat_RGBA);
  const cColor light(0.75f, 0.75f, 0.75f, 1), dark(0.4f, 0.4f, 0.4f, 1), white(1, 1, 1, 1);
  for (int y = 0; y < kDecalImageSize; ++y) {
    for (int x = 0; x < kDecalImageSize; ++x) {
      // The smallest distance to any of the four edges; 0 and 1 belong to the frame. No clear is
      // needed before this loop, because it writes every texel.
      const bool bFrame = std::min({x, y, kDecalImageSize - 1 - x, kDecalImageSize - 1 - y}) < 2;
      // Integer division numbers the squares, and an even sum is light: texel (10, 10) gives 1 + 1
      // and is light, (10, 3) gives 1 + 0 and is dark.
      SetPixel(pBitmap, x, y, bFrame ? white : ((x / 8 + y / 8) % 2 == 0 ? light : dark));
    }
  }
  return pBitmap;
}

cBitmap* cEditorAssets::CreateDefaultTerrainImage() {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kTerrainImageSize, kTerrainImageSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(1, 1, 1, 1), 0, 0);
  return pBitmap;
}

const tStringVec& cEditorAssets::ObjectIconNames() {
  static const tStringVec kNames = {"Area",      "BatchArea", "BB",         "Decal",     "ExposureArea",
                                    "Flare",     "FogArea",   "Light",      "LightBox",  "LightMask",
                                    "LightPoint", "LightSpot", "PS",        "Sound"};
  return kNames;
}

// The index follows ObjectIconNames and matters only for the unselected image; the selected one is
// the same frame for all kinds.
cBitmap* cEditorAssets::CreateObjectIcon(int alIndex, bool abSelected) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kIconSize, kIconSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const cColor white(1, 1, 1, 1);
  const float c = kIconSize * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f - c, py = static_cast<float>(y) + 0.5f - c;
      const float r2 = px * px + py * py;
      bool bSet = false;
      if (abSelected) {
        // The frame takes the outer three texels, from 13.5 on. The ring below ends at radius 13,
        // so the frame drawn over an icon doesn't cover it.
        bSet = std::max(std::fabs(px), std::fabs(py)) > 13;
      } else {
        // A ring around every icon, and one of five marks inside telling the kinds apart.
        const bool bRing = r2 < 13.0f * 13.0f && r2 > 10.5f * 10.5f;
        bool bMark = false;
        switch (alIndex % 5) {
          case 0: bMark = r2 < 36; break;                                        // dot
          case 1: bMark = std::fabs(px) < 5 && std::fabs(py) < 5; break;         // square
          case 2: bMark = std::fabs(px) < 1.5f || std::fabs(py) < 1.5f; break;   // cross
          case 3: bMark = py < 5 && py > -6 && std::fabs(px) < (py + 6) * 0.5f; break;  // triangle
          default: bMark = std::fabs(px) + std::fabs(py) < 7; break;             // diamond
        }
        // The radius limit cuts the arms of the cross, which would otherwise pass through the ring
        // to the image edge.
        bSet = bRing || (bMark && r2 < 10.0f * 10.0f);
      }
      if (bSet) SetPixel(pBitmap, x, y, white);
    }
  }
  return pBitmap;
}

cBitmap* cEditorAssets::CreatePlayStopIcon(bool abStop) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(kPlayIconSize, kPlayIconSize, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  const cColor dark(0.15f, 0.15f, 0.15f, 1);
  for (int y = 0; y < kPlayIconSize; ++y) {
    for (int x = 0; x < kPlayIconSize; ++x) {
      // px counts from the left edge here and only py from the middle, so the triangle's slanted
      // sides close towards px = 13.
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f - kPlayIconSize * 0.5f;
      const bool bSet = abStop ? (x >= 3 && x < 13 && y >= 3 && y < 13)
                               : (px > 4 && px < 13 && std::fabs(py) < (13 - px) * 0.62f);
      if (bSet) SetPixel(pBitmap, x, y, dark);
    }
  }
  return pBitmap;
}

bool cEditorAssets::WriteAll(const tWString& asFolder) {
  std::error_code error;
  // The overload with an error code doesn't throw. Its result isn't read, because the check that
  // follows decides whether there is a folder to write into.
  std::filesystem::create_directories(cSystem::WideToUtf8(asFolder), error);
  if (!cSystem::FolderExists(asFolder)) {
    Error("Could not make the folder '%s'\n", cSystem::WideToUtf8(asFolder).c_str());
    return false;
  }
  // From here on a failed file only clears this flag and the work goes on, so one run reports
  // every file that could not be written.
  bool bOk = true;
  cBitmapLoaderDevilMisc writer;
  const tStringVec& vNames = EditModeNames();
  for (size_t i = 0; i < vNames.size(); ++i) {
    // Mode names are bare and get their prefix and extension here; the manipulator and toolbar
    // lists already hold complete file names.
    const tWString sPath = asFolder + u"/EditMode_" + cSystem::Utf8ToWide(vNames[i]) + u".tga";
    std::unique_ptr<cBitmap> pIcon(CreateEditModeIcon(static_cast<int>(i)));
    if (!writer.SaveBitmap(pIcon.get(), sPath, 0)) {
      Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sPath).c_str());
      bOk = false;
    }
  }
  const tStringVec& vIcons = ManipulatorIconNames();
  for (size_t i = 0; i < vIcons.size(); ++i) {
    const tWString sPath = asFolder + u"/" + cSystem::Utf8ToWide(vIcons[i]);
    std::unique_ptr<cBitmap> pIcon(CreateManipulatorIcon(static_cast<int>(i)));
    if (!writer.SaveBitmap(pIcon.get(), sPath, 0)) {
      Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sPath).c_str());
      bOk = false;
    }
  }
  const tStringVec& vToolbarIcons = ToolbarIconNames();
  for (size_t i = 0; i < vToolbarIcons.size(); ++i) {
    const tWString sPath = asFolder + u"/" + cSystem::Utf8ToWide(vToolbarIcons[i]);
    std::unique_ptr<cBitmap> pIcon(CreateToolbarIcon(static_cast<int>(i)));
    if (!writer.SaveBitmap(pIcon.get(), sPath, 0)) {
      Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sPath).c_str());
      bOk = false;
    }
  }
  const tStringVec& vObjectIcons = ObjectIconNames();
  for (size_t i = 0; i < vObjectIcons.size(); ++i) {
    // Two files per kind, such as "BillboardSound.tga" and "BillboardSoundSelected.tga".
    for (bool bSelected : {false, true}) {
      const tWString sPath = asFolder + u"/Billboard" + cSystem::Utf8ToWide(vObjectIcons[i]) +
                             (bSelected ? u"Selected.tga" : u".tga");
      std::unique_ptr<cBitmap> pIcon(CreateObjectIcon(static_cast<int>(i), bSelected));
      if (!writer.SaveBitmap(pIcon.get(), sPath, 0)) {
        Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sPath).c_str());
        bOk = false;
      }
    }
  }
  for (bool bStop : {false, true}) {
    const tWString sPath = asFolder + (bStop ? u"/gui_icon_stop.tga" : u"/gui_icon_play.tga");
    std::unique_ptr<cBitmap> pIcon(CreatePlayStopIcon(bStop));
    if (!writer.SaveBitmap(pIcon.get(), sPath, 0)) {
      Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sPath).c_str());
      bOk = false;
    }
  }
  const tWString sHourglass = asFolder + u"/editor_hourglass.tga";
  std::unique_ptr<cBitmap> pHourglass(CreateHourglassImage());
  if (!writer.SaveBitmap(pHourglass.get(), sHourglass, 0)) {
    Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sHourglass).c_str());
    bOk = false;
  }
  const tWString sDecal = asFolder + u"/editor_default_terrain_decal.tga";
  std::unique_ptr<cBitmap> pDecal(CreateDefaultTerrainDecalImage());
  if (!writer.SaveBitmap(pDecal.get(), sDecal, 0)) {
    Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sDecal).c_str());
    bOk = false;
  }
  const tWString sTerrain = asFolder + u"/tintwright_default.tga";
  std::unique_ptr<cBitmap> pTerrain(CreateDefaultTerrainImage());
  if (!writer.SaveBitmap(pTerrain.get(), sTerrain, 0)) {
    Error("Could not write the editor image '%s'\n", cSystem::WideToUtf8(sTerrain).c_str());
    bOk = false;
  }
  // The meshes stand on the left of && so that they are written even when an image has failed.
  return cGizmoMeshes::WriteAll(asFolder) && bOk;
}

}  // namespace vyke
