/*
 * Shows a scene object as a billboard and tests a box around the same position against the mouse
 * ray or a screen rectangle. The parent's translation is the source of the position: Update copies
 * it into the icon and into a dummy renderable in the engine world. PreDraw must run for a
 * viewport before DrawNormal, DrawHighlighted or DrawSelected, which queue the view position and
 * size it stored. DrawIcon and the picking tests start from the world position and do not depend
 * on it.
 */
#include "editor/world/EdObjectIcon.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

void GetViewPosAndScaledSize(cCamera* apCamera, const cVector3f& avWorldPos, const cVector3f& avSize,
                             cVector3f& avViewPos, cVector3f& avScaledSize) {
  if (apCamera == nullptr) {
    avViewPos = avWorldPos;
    avScaledSize = avSize;
    return;
  }
  // Computed first because the perspective size below comes from its z: a point at z -8 with a
  // size of 0.05 gets 0.4, and fabs keeps that positive.
  avViewPos = cMath::MatrixMul(apCamera->GetViewMatrix(), avWorldPos);
  // With a size of 0.1, a view 10 high gives 1 and a view 20 high gives 2, a tenth of the height
  // both times.
  if (apCamera->GetProjectionType() == eProjectionType_Orthographic) {
    // The same share of the view's height whatever the zoom.
    avScaledSize = avSize * apCamera->GetOrthoViewSize().y;
    return;
  }
  // The view looks down -z: what lies twice as far is drawn twice as large.
  avScaledSize = avSize * std::fabs(avViewPos.z);
}

cObjectIcon::cObjectIcon(iEdScnObject* apParent, const tString& asIconName)
    : mpParent(apParent), msIconName(asIconName) {
  if (cWorld* pWorld = GetEngineWorld()) {
    const tString sName = "Dummy_" + (mpParent ? cString::To8Char(mpParent->GetName()) : tString());
    mpDummy = pWorld->CreateDummyRenderable(sName, false);
    if (mpDummy) {
      // Remembered so that the destructor gives the dummy back to the world that made it, without
      // asking the parent; that world must still exist then.
      mpDummyWorld = pWorld;
      mpDummy->SetUserObject(mpParent);
    }
  }
  // Without them the icon draws untextured; picking does not need them.
  cEdLoader::LoadTexture("Billboard" + asIconName + ".tga", 1, &mpTexture, true, "none");
  cEdLoader::LoadTexture("Billboard" + asIconName + "Selected.tga", 1, &mpSelectedTexture, true, "none");
  // Comes after the dummy is made, so that SetPosition moves it as well.
  if (mpParent) SetPosition(mpParent->GetTranslation());
}

cObjectIcon::~cObjectIcon() {
  if (mpDummy && mpDummyWorld) mpDummyWorld->DestroyDummyRenderable(mpDummy);
  if (mpTexture == nullptr && mpSelectedTexture == nullptr) return;
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  cTextureManager* pTextures = pResources ? pResources->GetTextureManager() : nullptr;
  if (pTextures == nullptr) return;
  if (mpTexture) pTextures->Destroy(mpTexture);
  if (mpSelectedTexture) pTextures->Destroy(mpSelectedTexture);
}

cWorld* cObjectIcon::GetEngineWorld() const {
  iEdScnWorld* pWorld = mpParent ? mpParent->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

void cObjectIcon::Update() {
  if (mpParent) SetPosition(mpParent->GetTranslation());
}

void cObjectIcon::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  if (mpDummy) mpDummy->SetPosition(avPos);
}

void cObjectIcon::SetVisible(bool abX) {
  mbVisible = abX;
  if (mpDummy) mpDummy->SetVisible(abX);
}

void cObjectIcon::PreDraw(cEdViewport* apViewport) {
  cVector3f vSize;
  GetViewPosAndScaledSize(apViewport ? apViewport->GetCamera() : nullptr, mvPosition,
                          cVector3f(kDrawSize, kDrawSize, kDrawSize), mvViewPos, vSize);
  // A billboard is flat, so the z of the scaled size is dropped.
  mvViewSize = cVector2f(vSize.x, vSize.y);
}

void cObjectIcon::PreDraw(const cEdViewportDrawData* apData) { PreDraw(apData ? apData->mpViewport : nullptr); }

void cObjectIcon::QueueBillboard(const cEdViewportDrawData* apData, const cColor& aColor, float afParameter) {
  if (!mbIconsVisible || !mbVisible || apData == nullptr || apData->mpViewport == nullptr) return;
  // Position and size are those of the last PreDraw, so drawing in another viewport needs a
  // PreDraw for that one first.
  apData->mpViewport->AddBillboardDrawCall(mpTexture, mvViewPos, mvViewSize, aColor, afParameter);
}

// The billboard parameter tells the plain icon (1) from a marked one (5).
void cObjectIcon::DrawNormal(const cEdViewportDrawData* apData) { QueueBillboard(apData, cColor(1, 1, 1, 1), 1); }

void cObjectIcon::DrawHighlighted(const cEdViewportDrawData* apData) {
  QueueBillboard(apData, cColor(0, 1, 0, 1), 5);
}

void cObjectIcon::DrawSelected(const cEdViewportDrawData* apData) { QueueBillboard(apData, cColor(1, 1, 1, 1), 5); }

void cObjectIcon::DrawIcon(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions,
                           bool abSelected, bool abEnabled, const cColor& aSelectionColor,
                           const cColor& aBaseColor) {
  if (!mbVisible || !mbIconsVisible || apData == nullptr || apData->mpViewport == nullptr || apFunctions == nullptr)
    return;
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(true);
  // Selection wins over abEnabled: selected is white, enabled is grey, and aBaseColor shows only
  // when neither is set.
  const cColor color = abSelected ? cColor(1, 1, 1, 1) : (abEnabled ? cColor(0.75f, 0.75f, 0.75f, 1) : aBaseColor);
  // World position and unscaled size are passed here, unlike the view-space values that
  // QueueBillboard sends.
  const cVector2f vSize(kDrawSize, kDrawSize);
  apData->mpViewport->DrawBillboard(mpTexture, mvPosition, vSize, color, apFunctions, eMaterialBlendMode_Alpha);
  if (abSelected)
    apData->mpViewport->DrawBillboard(mpSelectedTexture, mvPosition, vSize, aSelectionColor, apFunctions,
                                      eMaterialBlendMode_ModulateAdd);
}

// Without a camera avBaseSize is not used and the box has the plain kPickSize. The result points
// to a member that the next call overwrites, so use it before asking for another viewport.
cBoundingVolume* cObjectIcon::GetPickingVolume(cEdViewport* apViewport, const cVector3f& avBaseSize) {
  cVector3f vViewPos, vSize = cVector3f(kPickSize, kPickSize, kPickSize);
  if (apViewport && apViewport->GetCamera())
    GetViewPosAndScaledSize(apViewport->GetCamera(), mvPosition, avBaseSize, vViewPos, vSize);
  mPickingVolume.SetTransform(cMath::MatrixTranslate(mvPosition), false);
  mPickingVolume.SetSize(vSize);
  return &mPickingVolume;
}

namespace {

// The box around the viewport's mouse ray.
cBoundingVolume MouseRayBV(cEdViewport* apViewport) {
  cBoundingVolume bv;
  const cVector3f& vStart = apViewport->GetMouseRayStart();
  const cVector3f& vEnd = apViewport->GetMouseRayEnd();
  // The ray may run either way along an axis, so the ends are sorted per axis: x from 5 to -3
  // gives -3 to 5.
  bv.SetLocalMinMax(cVector3f(std::min(vStart.x, vEnd.x), std::min(vStart.y, vEnd.y), std::min(vStart.z, vEnd.z)),
                    cVector3f(std::max(vStart.x, vEnd.x), std::max(vStart.y, vEnd.y), std::max(vStart.z, vEnd.z)));
  return bv;
}

}  // namespace

bool cObjectIcon::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, float* apDistance) {
  if (apViewport == nullptr) return false;
  const cVector3f vBase(kPickSize, kPickSize, kPickSize);
  cBoundingVolume* pVolume = GetPickingVolume(apViewport, vBase);
  // A cheap first test. The ray's box can overlap the icon's while the ray itself passes by, so
  // the line test below still decides.
  if (!cMath::CheckBVIntersection(MouseRayBV(apViewport), *pVolume)) return false;
  return cMath::CheckAABBLineIntersection(pVolume->GetMin(), pVolume->GetMax(), apViewport->GetMouseRayStart(),
                                          apViewport->GetMouseRayEnd(), apPos, apDistance);
}

bool cObjectIcon::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  if (apViewport == nullptr || apViewport->GetCamera() == nullptr) return false;
  cBoundingVolume* pVolume = GetPickingVolume(apViewport, cVector3f(kPickSize, kPickSize, kPickSize));
  cFrustum* pFrustum = apViewport->GetCamera()->GetFrustum();
  // Rejects icons outside the view before their screen rectangle is worked out.
  if (pFrustum == nullptr || pFrustum->CollideBoundingVolume(pVolume) == eCollision_Outside) return false;
  cRect2l rect;
  // A tangent of 0 takes the frustum's own field of view.
  cMath::GetClipRectFromBV(rect, *pVolume, *pFrustum, apViewport->GetSize(), 0);
  // An overlap is enough; the icon need not lie wholly inside aRect.
  return cMath::CheckRectIntersection(rect, aRect);
}

}  // namespace vyke
