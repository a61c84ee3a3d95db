#pragma once

// iEdViewport: the editor pane that shows one engine world through one editor camera. It renders
// the world into its rectangle of a render target shared with the other viewports, shows that
// rectangle in a GUI image and turns the image's GUI messages into the viewport module messages.
// It owns the pick ray, the mouse position on the grid, its grid and its camera, and saves its
// settings as a "Viewport" element.

#include <memory>
#include <vector>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/EdWindow.h"
#include "editor/world/EdViewport.h"
#include "engine/system/BoundingVolume.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Color.h"

namespace vyke {

class cCamera;
class cEdGrid;
class cEdInputHandler;
class cMeshEntity;
class iEdDrawable;
class iGpuProgram;
class iLowLevelGraphics;
class iVertexBuffer;
class cEdViewportCamera;
class cEngine;
class cGuiGfxElement;
class cGuiMessageData;
class cViewport;
class cWidgetImage;
class cWorld;
class iEdAuxRenderer;
class iFrameBuffer;
class iTexture;
class iWidget;

// The record of the viewport mouse-button messages (33, 34, 35).
class cEdViewportClick {
 public:
  cEdViewportClick(iEdViewport* apViewport, const cGuiMessageData& aData);
  cEdViewportClick() = default;

  iEdViewport* mpViewport = nullptr;
  cVector2f mvPos = cVector2f(0, 0);
  cVector2f mvRel = cVector2f(0, 0);
  bool mbCtrl = false, mbShift = false, mbAlt = false;
  bool mbLeft = false, mbMiddle = false, mbRight = false, mbWheelUp = false, mbWheelDown = false;
};

class iEdViewport : public iEdPane, public cEdViewport, public iEdLayoutViewport {
 public:
  // A null world shows the editor world's; a null render target is set later; a null aux
  // renderer uses the world's. The viewport owns the aux renderer passed in.
  iEdViewport(iEditor* apEditor, const tWString& asName, cWorld* apWorld, iFrameBuffer* apTarget,
              bool abOwnsTarget, iEdAuxRenderer* apAuxRenderer);
  ~iEdViewport() override;

  // ---- Module and window ----
  void OnReset() override;
  void OnObjectAdd(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnObjectRemove(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnObjectModify(iEdObject* apObject) override { OnObjectChange(apObject); }
  void OnObjectsModify(const tEdModuleObjectList& avObjects) override;
  bool OnInputValueChange(iEdInput*) override { return false; }
  // The world's background colour is the clear colour, whatever the world's sky box shows.
  void OnWorldParamsChange() override;
  void OnSetActive(bool abX) override;
  iEdViewport* GetMessageViewport() override { return this; }
  void SetFocused(bool abX) override;
  bool IsFocused() const;
  virtual void OnFocusChange(bool abFocused) { (void)abFocused; }
  bool LoadFromElement(cXmlElement* apElement) override;
  bool SaveToElement(cXmlElement* apParent, cXmlElement** apOut = nullptr) override;
  bool Render();

  virtual bool OnGuiUpdate() { return true; }
  virtual bool OnGuiGotFocus() { return true; }
  virtual bool OnGuiLostFocus() { return true; }
  virtual bool OnGuiDraw(const cGuiMessageData&) { return true; }
  virtual bool OnGuiMouseMove(const cGuiMessageData&) { return true; }
  virtual bool OnGuiMouseDown(const cGuiMessageData&) { return true; }
  virtual bool OnGuiMouseUp(const cGuiMessageData&) { return true; }
  virtual bool OnGuiMouseDoubleClick(const cGuiMessageData&) { return true; }
  virtual bool OnGuiKeyPress(const cGuiMessageData&) { return true; }
  virtual bool OnGuiKeyRelease(const cGuiMessageData&) { return true; }
  void SetInputFocus(bool abX) override { (void)abX; }
  void UpdateCameraInput(cEdInputHandler* apInput) override;
  // Broadcasts message 30 with the viewport.
  virtual void OnGridChange();
  virtual void CollectVisibleDrawables() {}
  virtual bool IsRedrawForced() { return true; }

  // ---- Layout ----
  void SetRenderTarget(iFrameBuffer* apTarget);
  iFrameBuffer* GetRenderTarget() const { return mpTarget; }
  void SetFrameBufferRegion(const cVector2l& avPos, const cVector2l& avSize);
  const cVector2l& GetRegionPosition() const { return mvRegionPos; }
  const cVector2l& GetRegionSize() const { return mvRegionSize; }
  // uMin, vMin, uSize, vSize, uMax, vMax.
  const float* GetImageUV() const { return mvUV; }
  void SetGuiPosition(const cVector3f& avPos);
  void SetGuiSize(const cVector2f& avSize);
  const cVector2f& GetGuiSize() const { return mvGuiSize; }
  void SetNormalLayout(const cVector3f& avGuiPos, const cVector2f& avGuiSize, const cVector2l& avRegionPos,
                       const cVector2l& avRegionSize);
  void SetEnlargedLayout(const cVector3f& avGuiPos, const cVector2f& avGuiSize);
  void CreateGuiImage(iWidget* apParent);
  void UpdateGuiImage();
  bool IsGuiImageDirty() const { return mbGuiImageDirty; }
  cWidgetImage* GetImage() const { return mpImage; }
  void SetEnlarged(bool abX) override;
  bool HasEnlargedSize() const override;
  iEdWindow* GetLayoutWindow() override { return this; }
  void SetLayoutViewport(bool abX) { mbLayoutViewport = abX; }
  bool IsLayoutViewport() const { return mbLayoutViewport; }
  void SetDefaultCameraModeType(int alX) { mlDefaultCameraMode = alX; }
  int GetDefaultCameraModeType() const { return mlDefaultCameraMode; }
  void SetRendererIndex(int alX);
  int GetRendererIndex() const { return mlRendererIndex; }
  void SetClearColor(const cColor& aColor);

  // ---- For edit modes, pickers and objects ----
  cEngine* GetEngine() const { return mpEngine; }
  cViewport* GetEngineViewport() const { return mpEngineViewport; }
  cEdViewportCamera* GetCamera() const { return mpCamera.get(); }
  cCamera* GetEngineCamera() const;
  cEdGrid* GetGrid() const { return mpGrid.get(); }
  cWorld* GetWorld() const { return mpWorld; }
  cWorld* GetShownWorld() const override { return mpWorld; }
  cVector3f GetCameraTarget();
  bool IsMouseOver() const;
  const cVector2f& GetMousePosInViewport();
  cVector2l GetMousePosInViewportInt();
  const cVector3f& GetMouseRayStart();
  const cVector3f& GetMouseRayEnd();
  const cVector3f& GetMouseRayDirection();
  cBoundingVolume* GetMouseRayBV();
  // The ray through a position of the image: start and unit direction.
  bool UnProject(const cVector2f& avPos, cVector3f* apStart, cVector3f* apDir);
  const cVector3f& GetMouseWorldPosition(bool abForce = false, bool abUseGivenPlane = false,
                                         const cPlanef& aPlane = cPlanef(), bool abUseDistance = false,
                                         float afDistance = 0);
  void GetViewPosAndScaledSize(const cVector3f& avWorldPos, const cVector3f& avSize, cVector3f* apViewPos,
                               cVector3f* apScaledSize);
  void SetNeedsRedraw() override { mbNeedsRedraw = true; }
  bool NeedsRedraw() const { return mbNeedsRedraw; }
  iEdAuxRenderer* GetAuxRenderer() const { return mpAuxRenderer; }
  // The last mouse position, as the GUI message gave it.
  void SetLastMousePosition(const cVector2f& avPos);

  // The grid and, for main viewports, the axes, after the scene.
  void DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) override;

  // ---- Visible drawables ----
  // Rebuilt by CollectVisibleDrawables when marked dirty: by objects of the shown world, by the
  // view moving and by the viewport being shown.
  const std::vector<iEdDrawable*>& GetVisibleDrawables();
  void SetDrawablesDirty() { mbDrawablesDirty = true; }
  // The active edit mode (when it draws) and every visible drawable, in the normal state with the
  // aux renderer's frame number: what the level's aux renderer draws before the helper queues.
  void DrawVisibleDrawables(cRendererCallbackFunctions* apFunctions);
  // With the deferred renderer the scene's depth stays in its geometry buffer: copies it into the
  // viewport's rectangle of the render target, so helpers are hidden by the scene. The render
  // target is current afterwards, or with abKeepFrameBuffer the frame buffer current before.
  // False when there was nothing to copy.
  bool CopySceneDepth(cRendererCallbackFunctions* apFunctions, bool abKeepFrameBuffer = false);
  // The renderer's drawing of the world is over, before its post effects.
  virtual void OnWorldDrawn(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }

  // ---- Helper drawing ----
  // One queued draw of a helper buffer; a null program stands for "ComboDrawProg".
  struct cDrawCall {
    iGpuProgram* mpProgram = nullptr;
    iVertexBuffer* mpBuffer = nullptr;
    int mlFirstIndex = 0;
    int mlIndexCount = -1;
    cColor mColor;
    cMatrixf m_mtxModel;
    eVertexBufferDrawType mDrawType = eVertexBufferDrawType_LastEnum;
  };
  struct cBillboardCall {
    iTexture* mpTexture = nullptr;
    cColor mColor;
    float mfBrightness = 1;
    cVector3f mvViewPos;
    cVector2f mvSize;
  };
  struct cLineCall {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  void AddDrawCall(iGpuProgram* apProgram, iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel, const cColor& aColor,
                   int alFirstIndex, int alIndexCount, int alList, eVertexBufferDrawType aDrawType) override;
  void DrawSphere(const cVector3f& avPos, float afRadius, const cColor& aColor, iGpuProgram* apProgram = nullptr,
                  int alList = 0);
  void DrawCircle(int alCircle, const cVector3f& avPos, float afRadius, const cColor& aColor,
                  iGpuProgram* apProgram = nullptr, int alList = 0);
  void DrawBox(const cMatrixf& a_mtxModel, const cColor& aColor, iGpuProgram* apProgram = nullptr, int alList = 0);
  void DrawBoxCentered(const cVector3f& avCentre, const cVector3f& avSize, const cColor& aColor,
                       iGpuProgram* apProgram = nullptr, int alList = 0);
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override;
  void AddBillboardDrawCall(iTexture* apTexture, const cVector3f& avViewPos, const cVector2f& avSize,
                            const cColor& aColor, float afBrightness) override;
  void QueueDrawHelpers(iEdDrawable* apDrawable) override;
  void FlushBillboards(cRendererCallbackFunctions* apFunctions);
  // List 1 over the scene in its own depth, the lines and list 0 depth-tested, list 2 on top.
  void FlushDrawLists(cRendererCallbackFunctions* apFunctions);
  void RunQueuedDrawHelpers(cRendererCallbackFunctions* apFunctions);
  const std::vector<cDrawCall>& GetDrawList(int alList) const { return mvDrawLists[alList]; }
  const std::vector<cBillboardCall>& GetBillboardQueue() const { return mvBillboards; }
  const std::vector<cLineCall>& GetLineQueue() const { return mvLines; }

  void DrawVertexBufferFlat(iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel, const cColor& aColor,
                            cRendererCallbackFunctions* apFunctions, bool abManageState);
  void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor,
                          cRendererCallbackFunctions* apFunctions) override;
  void DrawMeshEntityLines(cMeshEntity* apEntity, const cColor& aColor, cRendererCallbackFunctions* apFunctions);
  void DrawBillboard(iTexture* apTexture, const cVector3f& avWorldPos, const cVector2f& avSize, const cColor& aColor,
                     cRendererCallbackFunctions* apFunctions, eMaterialBlendMode aBlend) override;
  void DrawDirectionArrow(cRendererCallbackFunctions* apFunctions, const cMatrixf& a_mtxModel, float afLength,
                          bool abConstantScreenSize, const cVector2f& avHeadSize, const cColor& aColor,
                          float afOrthoFactor, float afPerspectiveDivisor) override;
  static void DrawSegmentedLine(iLowLevelGraphics* apLowLevel, const cVector3f& avStart, const cVector3f& avEnd,
                                int alSegments, const cColor& aColor);

  iGpuProgram* GetComboProgram() const { return mpComboProgram; }
  iGpuProgram* GetBillboardProgram() const { return mpBillboardProgram; }
  iGpuProgram* GetTerrainMouseProgram() const { return mpTerrainMouseProgram; }
  iVertexBuffer* GetBillboardQuad() const { return mpBillboardQuad; }
  iVertexBuffer* GetLineSphere() const { return mpLineSphere; }
  iVertexBuffer* GetLineBox() const { return mpLineBox; }
  int GetCircleFirstIndex(int alCircle) const { return alCircle >= 0 && alCircle < 3 ? mvCircleStart[alCircle] : 0; }

 protected:
  iWidget* GetPaneRoot() const { return GetBGWidget(); }
  void RenderEngineViewport(float afFrameTime);
  void OnObjectChange(iEdObject* apObject);
  void UpdateMouseRay();

 private:
  static bool GuiCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool HandleGuiMessage(const cGuiMessageData& aData);
  bool HandleMouseMove(const cGuiMessageData& aData);
  void CreateHelpers();
  void DestroyHelpers();
  void FlushDrawList(int alList, cRendererCallbackFunctions* apFunctions);
  void WriteBillboardCorners(const cVector3f& avPos, const cVector2f& avSize);

  class cViewportCallback;
  class cViewportRendererCallback;

  cEngine* mpEngine = nullptr;
  cWorld* mpWorld = nullptr;
  std::unique_ptr<cEdViewportCamera> mpCamera;
  cViewport* mpEngineViewport = nullptr;
  iEdAuxRenderer* mpAuxRenderer = nullptr;
  iEdAuxRenderer* mpOwnedAuxRenderer = nullptr;
  std::unique_ptr<cViewportCallback> mpViewportCallback;
  std::unique_ptr<cViewportRendererCallback> mpRendererCallback;
  iFrameBuffer* mpTarget = nullptr;
  iTexture* mpTargetTexture = nullptr;
  bool mbOwnsTarget;
  bool mbLayoutViewport = false;
  int mlDefaultCameraMode = 0;
  bool mbActive = false;
  bool mbGuiImageDirty = true;
  float mvUV[6] = {-1, -1, -1, -1, 0, 0};
  cVector2l mvRegionPos = cVector2l(-1, -1);
  cVector2l mvRegionSize = cVector2l(-1, -1);
  cVector3f mvGuiPos = cVector3f(0, 0, 0);
  cVector2f mvGuiSize = cVector2f(0, 0);
  cVector3f mvNormalGuiPos = cVector3f(0, 0, 0);
  cVector2f mvNormalGuiSize = cVector2f(0, 0);
  cVector2l mvNormalRegionPos = cVector2l(0, 0);
  cVector2l mvNormalRegionSize = cVector2l(0, 0);
  cVector3f mvEnlargedGuiPos = cVector3f(0, 0, 0);
  cVector2f mvEnlargedGuiSize = cVector2f(0, 0);
  cWidgetImage* mpImage = nullptr;
  cGuiGfxElement* mpImageGfx = nullptr;
  int mlRendererIndex = 0;
  std::unique_ptr<cEdGrid> mpGrid;
  cVector2f mvLastMousePos = cVector2f(0, 0);
  cVector2f mvMousePosInViewport = cVector2f(0, 0);
  bool mbMousePosDirty = true;
  bool mbRayDirty = true;
  cVector3f mvMouseWorldPos = cVector3f(0, 0, 0);
  cVector3f mvRayStart = cVector3f(0, 0, 0), mvRayDir = cVector3f(0, 0, -1), mvRayEnd = cVector3f(0, 0, -1);
  cBoundingVolume mRayBV;
  bool mbNeedsRedraw = true;
  bool mbDrawablesDirty = true;

  iGpuProgram* mpComboProgram = nullptr;
  iGpuProgram* mpBillboardProgram = nullptr;
  iGpuProgram* mpTerrainMouseProgram = nullptr;
  iVertexBuffer* mpBillboardQuad = nullptr;
  iVertexBuffer* mpLineSphere = nullptr;
  iVertexBuffer* mpLineBox = nullptr;
  int mvCircleStart[3] = {0, 64, 128};
  tVertexVec mvArrowVertices[4];
  std::vector<cDrawCall> mvDrawLists[3];
  std::vector<cBillboardCall> mvBillboards;
  std::vector<cLineCall> mvLines;
  std::vector<iEdDrawable*> mvQueuedHelpers;
};

}  // namespace vyke
