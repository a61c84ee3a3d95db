#pragma once

// cEditorAssets: the editor's own images, drawn in code: one 32 x 32 icon per edit mode,
// "EditMode_<name>.tga", for the buttons of the edit-mode sidebar, one per transform handle
// ("icon_translate.tga" ...) for the edit pane's tool buttons, the lower toolbar's button images
// ("button_snap.tga", "button_enlarge.tga"), the meshes and material of the
// transform handles (cGizmoMeshes), the default terrain decal's image, and the icons the viewports show for objects without
// geometry, "Billboard<name>.tga" with its "Billboard<name>Selected.tga" drawn over it while
// selected, and the sound browser's play and stop images. The build runs vyke_editor_assets into the installation's core/editor folder.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;

class cEditorAssets {
 public:
  static constexpr int kIconSize = 32;

  // Every icon below the folder (created when needed); false, each failure logged, when any
  // file could not be written.
  static bool WriteAll(const tWString& asFolder);
  // The level editor's edit-mode names, in registration order.
  static const tStringVec& EditModeNames();
  // The icon of the mode at that place of the list; the caller owns it.
  static cBitmap* CreateEditModeIcon(int alIndex);
  // The tool buttons' icons of the translate, rotate and scale handles.
  static const tStringVec& ManipulatorIconNames();
  static cBitmap* CreateManipulatorIcon(int alIndex);
  // The lower toolbar's button images, white on transparent: snapping (a lattice of dots) and
  // enlarging (a frame with its corners pulled out).
  static const tStringVec& ToolbarIconNames();
  static cBitmap* CreateToolbarIcon(int alIndex);
  // "editor_hourglass.tga", shown by a picture that is being made: two sand-coloured triangles
  // meeting at the centre between a dark bar at the top and one at the bottom.
  static cBitmap* CreateHourglassImage();
  // "editor_default_terrain_decal.tga", the image of the terrain decals' default material
  // "editor/textures/editor_default_terrain_decal.mat": 64 x 64, opaque, a checker of 8 x 8 texel
  // squares in light (0.75) and dark (0.4) grey inside a white frame 2 texels wide.
  static constexpr int kDecalImageSize = 64;
  static cBitmap* CreateDefaultTerrainDecalImage();
  // "tintwright_default.tga", the image of the terrain's default base material
  // "editor/textures/tintwright_default.mat": 16 x 16, opaque white, so a new terrain's ground
  // shows its lighting and the painted colours unchanged.
  static constexpr int kTerrainImageSize = 16;
  static cBitmap* CreateDefaultTerrainImage();
  // The icon names the object kinds ask for.
  static const tStringVec& ObjectIconNames();
  // White on transparent, so that the colour an icon is drawn in tints it; the selected image is
  // a frame around it.
  static cBitmap* CreateObjectIcon(int alIndex, bool abSelected);
  // The sound browser's row buttons, "gui_icon_play.tga" (a triangle pointing right) and
  // "gui_icon_stop.tga" (a square): 16 x 16, dark on transparent, so they show on a list's rows.
  static constexpr int kPlayIconSize = 16;
  static cBitmap* CreatePlayStopIcon(bool abStop);
};

}  // namespace vyke
