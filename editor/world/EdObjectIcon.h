#pragma once

// The icon a scene object without visible geometry shows at its position: a camera-facing quad
// of a fixed size on screen, picked like geometry. A placeholder renderable stands for it in the
// editor's engine world, so the pick walks over the engine's containers find its object.

#include "editor/framework/EdDrawable.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cCamera;
class cDummyRenderable;
class cEdViewport;
class cRendererCallbackFunctions;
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

  // While shown (and icons are switched on) the icon is queued as a billboard at its view
  // position and size: white, green when highlighted.
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  // The icon drawn now as a camera-facing quad at its position, depth-tested: white when selected
  // (with the selected image over it in the selection colour), light grey while its type is
  // enabled, else the base colour.
  void DrawIcon(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions, bool abSelected,
                bool abEnabled, const cColor& aSelectionColor, const cColor& aBaseColor);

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
  void PreDraw(const cEdViewportDrawData* apData) override;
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
  void QueueBillboard(const cEdViewportDrawData* apData, const cColor& aColor, float afParameter);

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
