#pragma once

// The icon a scene object without visible geometry shows at its position: a camera-facing quad
// of a fixed size on screen, picked like geometry. A placeholder renderable stands for it in the
// editor's engine world, so the pick walks over the engine's containers find its object.

#include "editor/framework/EdDrawable.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cCamera;
class cDummyRenderable;
class cEdViewport;
class cWorld;
class iEdScnObject;
class iTexture;

// Where a point of the world lies in the camera's view space, and a size there that covers as
// much of the screen at any distance as the size does one unit in front of a camera.
void GetViewPosAndScaledSize(cCamera* apCamera, const cVector3f& avWorldPos, const cVector3f& avSize,
                             cVector3f& avViewPos, cVector3f& avScaledSize);

class cObjectIcon : public iEdDrawable {
 public:
  static constexpr float kDrawSize = 0.1f;
  static constexpr float kPickSize = 0.06f;

  // Loads "Billboard<name>.tga" and "Billboard<name>Selected.tga" through the resource folders.
  cObjectIcon(iEdScnObject* apParent, const tString& asIconName);
  ~cObjectIcon() override;
  cObjectIcon(const cObjectIcon&) = delete;
  cObjectIcon& operator=(const cObjectIcon&) = delete;

  // The viewports queue the icon as a billboard at its view position and size; that queue,
  // and the quad drawing of the helper pass, are theirs.
  void DrawNormal(const cEdViewportDrawData* apData) override { (void)apData; }
  void DrawHighlighted(const cEdViewportDrawData* apData) override { (void)apData; }
  void DrawSelected(const cEdViewportDrawData* apData) override { (void)apData; }

  // Places the icon (and its renderable) at the object's translation.
  virtual void Update();
  void SetPosition(const cVector3f& avPos);
  const cVector3f& GetPosition() const { return mvPosition; }
  void SetVisible(bool abX);
  bool IsVisible() const { return mbVisible; }
  const tString& GetIconName() const { return msIconName; }
  iTexture* GetTexture() const { return mpTexture; }
  iTexture* GetSelectedTexture() const { return mpSelectedTexture; }
  cDummyRenderable* GetDummyRenderable() const { return mpDummy; }

  // The view position and size of the coming draw in that viewport.
  using iEdDrawable::PreDraw;
  void PreDraw(cEdViewport* apViewport);
  const cVector3f& GetViewPosition() const { return mvViewPos; }
  const cVector2f& GetViewSize() const { return mvViewSize; }

  // A box at the object's translation, scaled for the viewport's camera (unscaled without one).
  cBoundingVolume* GetPickingVolume(cEdViewport* apViewport, const cVector3f& avBaseSize);
  virtual bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, float* apDistance);
  virtual bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect);

  // The lower toolbar's switch: hides every icon, which stay pickable.
  static void SetIconsVisible(bool abX) { mbIconsVisible = abX; }
  static bool GetIconsVisible() { return mbIconsVisible; }

 private:
  cWorld* GetEngineWorld() const;

  iEdScnObject* mpParent;
  tString msIconName;
  cDummyRenderable* mpDummy = nullptr;
  cWorld* mpDummyWorld = nullptr;
  iTexture* mpTexture = nullptr;
  iTexture* mpSelectedTexture = nullptr;
  cBoundingVolume mPickingVolume;
  bool mbVisible = true;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvViewPos = cVector3f(0, 0, 0);
  cVector2f mvViewSize = cVector2f(0, 0);
  static inline bool mbIconsVisible = true;
};

}  // namespace vyke
