#pragma once

// The edit modes that place the common kinds of level object, each on a creator base with its
// type and creator window: areas, exposure areas, fog areas and lights are dragged out as
// shapes; billboards, decals, entities, lens flares, particle systems, primitives, sounds and
// static objects are placed by clicks. Main thread only.

#include "editor/editmodes/EdEditModeObjectCreator.h"

namespace vyke {

class cBoxCreator;
class cEdObjectBrowserEntry;
class iPrimitiveSubType;

class cEdEditModeAreas : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeAreas(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The selected class's default size; dragging only for a scalable class that is no sphere.
  void SetUpShapeCreator() override;
  bool SetUpCreationData(iEdObjectData* apData) override;

 private:
  cBoxCreator* mpBox;
};

class cEdEditModeExposureAreas : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeExposureAreas(iEditor* apEditor);
  // The type hands out the exposure-area pane.
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  bool SetUpCreationData(iEdObjectData* apData) override;

 private:
  cBoxCreator* mpBox;
};

class cEdEditModeFogAreas : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeFogAreas(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The box, then the window's colour.
  bool SetUpCreationData(iEdObjectData* apData) override;

 private:
  cBoxCreator* mpBox;
};

// A box for box lights, a sphere for point lights, a vector for spot lights, in the order of
// the light kinds. The mode makes the three shapes itself rather than each light kind adding its
// own, so that the light type and its kinds need no mode (maps are loaded with them alone) and
// the shapes live as long as the mode; the kind picked in the window still chooses the shape and
// fills the data from it.
class cEdEditModeLights : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeLights(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  void OnSelectedTypeChange(int alIndex) override;
  // The window's values, then the shape's, which win.
  bool SetUpCreationData(iEdObjectData* apData) override;
};

// Drags out light masks as boxes; their pane connects lights to them.
class cEdEditModeLightMasks : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeLightMasks(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The window's values, then the dragged box's centre and size, which win.
  bool SetUpCreationData(iEdObjectData* apData) override;

 private:
  cBoxCreator* mpBox;
};

class cEdEditModeBillboards : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeBillboards(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Billboards") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
};

// Places lens flares with the kinds of flare, materials, colours and sizes of its window.
class cEdEditModeLensFlares : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeLensFlares(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"LensFlares") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
};

class cEdEditModeParticleSystems : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeParticleSystems(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Particle Systems") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
};

class cEdEditModeSounds : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeSounds(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Sounds") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The window's sound file into "SoundEntityFile".
  bool SetUpCreationData(iEdObjectData* apData) override;
};

// Places projected decals on the surface under the mouse, each with a new random offset and
// sub-image after it is placed.
class cEdEditModeDecals : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeDecals(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  bool SetUpCreationData(iEdObjectData* apData) override;

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  // The preview decal only, when the surface under the mouse holds one.
  void OnDraw(const cEdViewportDrawData* apData) override;

  // A new random offset in [0.01, 0.1], sub-image, rotation and scale.
  void RollValues();
  float GetOffset() const { return mfOffset; }
  int GetSubDiv() const { return mlSubDiv; }
  void SetSubDiv(int alX);
  // The generator holds a decal for the current values.
  bool HasPreview() const { return mbPreviewValid; }

 protected:
  void OnActivate() override { RollValues(); }

 private:
  // Builds the preview decal from the picker's hit and the window's values; true when it holds
  // triangles.
  bool BuildPreview();

  float mfOffset = 0.01f;
  int mlSubDiv = 0;
  bool mbPreviewValid = false;
};

// Places primitives through the mesh creator of the kind the window selects.
class cEdEditModePrimitives : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModePrimitives(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Primitives") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // Null without a mesh creator or without material; keeps the name its type gives.
  iEdObjectData* CreateObjectData() override;

  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnDraw(const cEdViewportDrawData* apData) override;

  void SetSubType(iPrimitiveSubType* apType) { mpSubType = apType; }
  iPrimitiveSubType* GetSubType() const { return mpSubType; }

 private:
  iPrimitiveSubType* mpSubType = nullptr;
};

// Places entities of the file picked in its browser.
class cEdEditModeEntities : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeEntities(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Entities") {}
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The class the browser's selected file names; null without one.
  iEdObjectType* GetSelectedType() override;
  void DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                         const cMatrixf& a_mtxTransform, bool abPressed) override;
};

// Places static objects of the mesh picked in its browser; the kind's type comes into the world
// with the mode.
class cEdEditModeStaticObjects : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeStaticObjects(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  void DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                         const cMatrixf& a_mtxTransform, bool abPressed) override;
};

}  // namespace vyke
