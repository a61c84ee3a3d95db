#pragma once

// The editor world of a 3D scene: the level settings of its engine world (fog, sky box,
// directional light, tone mapping and grading, SSAO, distance culling) with their view switches
// and reset values, the viewports' clip planes, save categories of types, picking against the
// engine world's renderables, and export of selected objects. The map document derives from it.

#include <cstdint>
#include <map>
#include <type_traits>
#include <memory>
#include <vector>

#include "editor/world/EdWorld.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdClipPlane;
class cEdIrradianceSet;
class cEdObjectPicker;
class cUIPickFilter;
class cEdSurfacePicker;
class cEdViewport;
class cLightDirectional;
class iEdAction;
class iEdObject;
class iEdScnObject;
class iTexture;
class iEdScnWorld;
class iWidget;
class cGuiMessageData;

class cEdSaveCategory {
 public:
  cEdSaveCategory(iEdScnWorld* apWorld, const tString& asName) : mpWorld(apWorld), msName(asName) {}
  ~cEdSaveCategory();
  cEdSaveCategory(const cEdSaveCategory&) = delete;
  cEdSaveCategory& operator=(const cEdSaveCategory&) = delete;

  // Ends the program when no type has that name.
  bool RegisterType(const tWString& asTypeName);
  const tString& GetName() const { return msName; }
  iEdScnWorld* GetWorld() const { return mpWorld; }
  uint64_t mlValue = 0;
  bool mbFlags[3] = {false, false, false};
  char* mpBuffer = nullptr;

 private:
  iEdScnWorld* mpWorld;
  tString msName;
};

class iEdScnWorld : public iEdWorld {
 public:
  static constexpr int kShadowSliceNum = 4;

  iEdScnWorld(iEditor* apEditor, const tWString& asName, const tWString& asDefaultExt,
              const tString& asWorldTypeName);
  ~iEdScnWorld() override;

  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  // The objects' helpers (main stage only), then the clip planes in ID order (every stage).
  void OnDraw(const cEdViewportDrawData* apData) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override;

  virtual void UpdateCompoundSelection(cEdObjectPicker* apPicker) = 0;
  // A component passes while compounds are picked whole; any other object when the filter passes
  // its main type (every object without a filter).
  virtual bool PassesPickFilter(iEdScnObject* apObject, cUIPickFilter* apFilter);
  virtual void PickTerrainObjectsRay(cEdViewport* apViewport) = 0;
  virtual void PickTerrainObjectsBox(cEdViewport* apViewport, int alFilterFlag,
                                     std::vector<iEdScnObject*>& avList) = 0;
  // Whether a click selects a whole compound; kept by UpdateCompoundSelection.
  virtual bool CompoundsSelectable() const { return false; }
  // Where the segment meets the document's terrain, and the terrain's normal there; false when
  // it misses or there is no active terrain. Objects are placed on it as on their surfaces.
  virtual bool GetTerrainSurfaceHit(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avPoint,
                                    cVector3f& avNormal) const {
    (void)avStart, (void)avEnd, (void)avPoint, (void)avNormal;
    return false;
  }

  // ---- Irradiance sets, which a document may keep: box lights join them by name ----
  // The set of that name; null when none (or the document keeps no sets).
  virtual cEdIrradianceSet* FindIrradianceSetByName(const tString& asName) const {
    (void)asName;
    return nullptr;
  }
  // The set of that name, made when missing; null when the document keeps no sets.
  virtual cEdIrradianceSet* ObtainIrradianceSet(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Called after a set's settings or members changed, so the change is saved.
  virtual void OnIrradianceSetChanged() {}

  // ---- Clip planes ----
  int GetNewClipPlaneID() { return ++mlLastClipPlaneID; }
  cEdClipPlane* CreateClipPlane(int alID);
  void DestroyClipPlane(int alID);
  cEdClipPlane* GetClipPlane(int alID) const;
  const std::map<int, std::unique_ptr<cEdClipPlane>>& GetClipPlanes() const { return mmapClipPlanes; }
  const std::vector<cEdClipPlane*>& GetClipPlaneList();
  void DestroyAllClipPlanes();
  // New undo actions that add a plane (under a new ID) or remove the plane with the ID.
  iEdAction* CreateAddClipPlaneAction();
  iEdAction* CreateRemoveClipPlaneAction(int alID);
  void SetClipCullingStale() { mbClipCullingStale = true; }
  // How many times the objects were re-tested against the planes.
  int GetClipCullingPassCount() const { return mlClipCullingPasses; }

  // ---- Save categories ----
  cEdSaveCategory* GetSaveCategory(const tString& asName);
  cEdSaveCategory* FindSaveCategory(const tString& asName) const;

  // ---- Picking ----
  // Where the mouse ray meets the surfaces new objects are placed on; stale after every mouse move.
  cEdSurfacePicker* GetSurfacePicker() const { return mpSurfacePicker.get(); }
  void CollectPickCandidates(cEdViewport* apViewport);
  void CollectObjectsInFrustum(cEdViewport* apViewport, int alFilterFlag, std::vector<iEdScnObject*>& avList);
  // The same walk for drawing: each object in the viewport's view is added to its drawables once
  // per collection, however many of its renderables are in view.
  void CollectVisibleDrawables(cEdViewport* apViewport);

  // ---- Export ----
  // False, and nothing written, when there is nothing to export.
  bool ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath);
  // The objects selected in the edit mode "Select"; none without that mode.
  std::vector<iEdObject*> GetExportSelection() const;
  // Opens the save picker for the selection; false, and no picker, with nothing selected.
  bool ShowExportDialog();
  // Opens the load picker for an export file.
  bool ShowImportDialog();
  static bool OnExportFileChosen(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnImportFileChosen(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool IsExporting() const { return mbExporting; }
  const tWString& GetExportPath() const { return msExportPath; }

  // ---- Fog ----
  void SetFogActive(bool abX);
  bool GetFogActive() const { return mbFogActive; }
  void SetSecondaryFogActive(bool abX);
  bool GetSecondaryFogActive() const { return mbSecondaryFogActive; }
  void SetShowFog(bool abX);
  bool GetShowFog() const { return mbShowFog; }
  void SetFogCulling(bool abX);
  bool GetFogCulling() const;
  void SetFogUnderwater(bool abX);
  bool GetFogUnderwater() const;
  void SetFogUseSkybox(bool abX);
  bool GetFogUseSkybox() const;
  void SetFogStart(float afX);
  float GetFogStart() const;
  void SetFogEnd(float afX);
  float GetFogEnd() const;
  void SetFogFalloffExp(float afX);
  float GetFogFalloffExp() const;
  void SetFogNoiseStrength(float afX);
  float GetFogNoiseStrength() const;
  void SetFogNoiseSize(float afX);
  float GetFogNoiseSize() const;
  void SetFogNoiseTurbulence(const cVector3f& avX);
  cVector3f GetFogNoiseTurbulence() const;
  void SetFogColor(const cColor& aX);
  cColor GetFogColor() const;
  void SetFogBrightness(float afX);
  float GetFogBrightness() const;
  void SetSecondaryFogStart(float afX);
  float GetSecondaryFogStart() const;
  void SetSecondaryFogEnd(float afX);
  float GetSecondaryFogEnd() const;
  void SetSecondaryFogFalloffExp(float afX);
  float GetSecondaryFogFalloffExp() const;
  void SetSecondaryFogColor(const cColor& aX);
  cColor GetSecondaryFogColor() const;

  // ---- Sky box ----
  void SetSkyBoxActive(bool abX);
  bool GetSkyBoxActive() const { return mbSkyBoxActive; }
  void SetShowSkyBox(bool abX);
  bool GetShowSkyBox() const { return mbShowSkyBox; }
  void SetSkyBoxColor(const cColor& aX);
  const cColor& GetSkyBoxColor() const { return mSkyBoxColor; }
  void SetSkyBoxTexture(const tString& asFile);
  const tString& GetSkyBoxTexture() const { return msSkyBoxTexture; }
  void SetSkyBoxBrightness(float afX);
  float GetSkyBoxBrightness() const { return mfSkyBoxBrightness; }
  void UpdateSkyBox();

  // ---- Directional light ----
  void SetDirLightActive(bool abX);
  bool GetDirLightActive() const;
  void SetDirLightDirection(const cVector3f& avX);
  cVector3f GetDirLightDirection() const;
  void SetDirLightDiffuseColor(const cColor& aX);
  cColor GetDirLightDiffuseColor() const;
  void SetDirLightSkyColor(const cColor& aX);
  cColor GetDirLightSkyColor() const;
  void SetDirLightGroundColor(const cColor& aX);
  cColor GetDirLightGroundColor() const;
  void SetDirLightBrightness(float afX);
  float GetDirLightBrightness() const;
  void SetDirLightCastShadows(bool abX);
  bool GetDirLightCastShadows() const;
  void SetDirLightAutoShadowSliceSettings(bool abX);
  bool GetDirLightAutoShadowSliceSettings() const;
  void SetDirLightShadowCasterDistance(float afX);
  float GetDirLightShadowCasterDistance() const;
  void SetDirLightShadowMapBiasMul(float afX);
  float GetDirLightShadowMapBiasMul() const;
  void SetDirLightShadowMapSlopeScaleBiasMul(float afX);
  float GetDirLightShadowMapSlopeScaleBiasMul() const;
  void SetDirLightAutoShadowSliceLogTerm(float afX);
  float GetDirLightAutoShadowSliceLogTerm() const;
  void SetDirLightShadowBlurAmount(float afX);
  float GetDirLightShadowBlurAmount() const;
  void SetDirLightGoboScale(const cVector2f& avX);
  cVector2f GetDirLightGoboScale() const;
  void SetDirLightGoboAnimStartTime(float afX);
  float GetDirLightGoboAnimStartTime() const;
  void SetDirLightGoboAnimFrameTime(float afX);
  float GetDirLightGoboAnimFrameTime() const;
  void SetDirLightGoboAnimMode(const tString& asName);
  int GetDirLightGoboAnimMode() const;
  tString GetDirLightGoboAnimModeName() const;
  void SetDirLightGobo(const tString& asFile);
  const tString& GetDirLightGobo() const { return msGoboFile; }
  void SetDirLightShadowSliceFarPlane(int alSlice, float afX);
  float GetDirLightShadowSliceFarPlane(int alSlice) const;
  void SetDirLightShadowSliceOffsetBias(int alSlice, float afX);
  float GetDirLightShadowSliceOffsetBias(int alSlice) const;
  void SetDirLightShadowSliceSlopeScaleBias(int alSlice, float afX);
  float GetDirLightShadowSliceSlopeScaleBias(int alSlice) const;
  void SetDirLightShadowSliceAffectedCasters(int alSlice, int alX);
  int GetDirLightShadowSliceAffectedCasters(int alSlice) const;

  // ---- Tone mapping and colour grading ----
  void SetToneMappingKey(float afX);
  float GetToneMappingKey() const;
  void SetToneMappingExposure(float afX);
  float GetToneMappingExposure() const;
  void SetToneMappingWhiteCut(float afX);
  float GetToneMappingWhiteCut() const;
  void SetColorGradingTexture(const tString& asFile);
  const tString& GetColorGradingTexture() const { return msColorGradingFile; }

  // ---- SSAO (program-wide renderer settings) ----
  void SetSSAOPower(float afX);
  float GetSSAOPower() const;
  void SetSSAORadius(float afX);
  float GetSSAORadius() const;
  void SetSSAOBufferSizeDiv(int alX);
  int GetSSAOBufferSizeDiv() const;

  // ---- Distance culling ----
  void SetDistanceCullingActive(bool abX);
  bool GetDistanceCullingActive() const { return mbDistanceCullingActive; }
  void SetShowDistanceCulling(bool abX);
  bool GetShowDistanceCulling() const { return mbShowDistanceCulling; }
  // How much of a mesh whose object type is disabled is drawn, 0 to 1; every mesh takes a new
  // value at once.
  void SetDisabledMeshCoverage(float afX);
  float GetDisabledMeshCoverage() const { return mfDisabledMeshCoverage; }
  void SetDistanceCullingMinRange(float afX);
  float GetDistanceCullingMinRange() const;
  void SetDistanceCullingScreenSize(float afX);
  float GetDistanceCullingScreenSize() const;
  void SetDistanceCullingRandomSize(float afX);
  float GetDistanceCullingRandomSize() const;

  // ---- Actions on the level settings (the caller hands them to iEditor::AddAction) ----
  iEdAction* CreateSetFogBoolAction(int alKind, bool abX, bool abSecondary);
  iEdAction* CreateSetFogFloatAction(int alKind, float afX, bool abSecondary);
  iEdAction* CreateSetFogVec3Action(int alKind, const cVector3f& avX);
  iEdAction* CreateSetFogColorAction(const cColor& aX, bool abSecondary);
  iEdAction* CreateSetSkyboxActiveAction(bool abX);
  iEdAction* CreateSetSkyboxColorAction(const cColor& aX);
  iEdAction* CreateSetSkyboxTextureAction(const tString& asFile);
  iEdAction* CreateSetSkyboxFloatAction(int alKind, float afX);
  iEdAction* CreateSetDirLightBoolAction(int alKind, bool abX);
  iEdAction* CreateSetDirLightDirectionAction(const cVector3f& avX);
  iEdAction* CreateSetDirLightFloatAction(int alKind, float afX);
  iEdAction* CreateSetDirLightVec2Action(int alKind, const cVector2f& avX);
  iEdAction* CreateSetDirLightStrAction(int alKind, const tString& asX);
  iEdAction* CreateSetDirLightColAction(int alKind, const cColor& aX);
  iEdAction* CreateSetToneMappingFloatAction(int alKind, float afX);
  iEdAction* CreateSetColorGradingTextureAction(const tString& asFile);
  iEdAction* CreateSetSSAOBoolAction(int alKind, bool abX);
  iEdAction* CreateSetSSAOFloatAction(int alKind, float afX);
  iEdAction* CreateSetSSAOIntAction(int alKind, int alX);
  iEdAction* CreateSetDistanceCullActiveAction(bool abX);
  iEdAction* CreateSetDistanceCullFloatAction(int alKind, float afX);

  void ResetLevelSettings();
  // The cap of triangles per decal for decals that set none of their own: a program-wide setting
  // (300 at start), not saved with any map.
  static int GetDefaultDecalMaxTriangles();
  static void SetDefaultDecalMaxTriangles(int alX);
  // The directional light of the engine world, made on first use.
  cLightDirectional* GetDirLight() const;

  // The background colour is the sky box's only while the level shows no sky box.
  void ApplyBackgroundColor() override;

  // Loads a texture a setting names; null when the name is empty or the file does not load.
  virtual iTexture* LoadSettingTexture(const tString& asFile, eTextureType aType);

 private:
  void ApplyFogSwitches();
  void SendParamsChange();

  bool mbFogActive = false;
  bool mbSecondaryFogActive = false;
  bool mbSkyBoxActive = false;
  cColor mSkyBoxColor = cColor(0, 0, 0, 1);
  tString msSkyBoxTexture;
  float mfSkyBoxBrightness = 1;
  bool mbSkyBoxDirty = true;
  iTexture* mpSkyBoxTexture = nullptr;
  tString msGoboFile;
  bool mbGoboLoaded = false;
  tString msColorGradingFile;
  bool mbDistanceCullingActive = false;
  bool mbShowFog = true;
  bool mbShowSkyBox = true;
  bool mbShowDistanceCulling = true;
  float mfDisabledMeshCoverage = 0.5f;

  std::map<int, std::unique_ptr<cEdClipPlane>> mmapClipPlanes;
  std::vector<cEdClipPlane*> mvClipPlanes;
  bool mbClipPlanesChanged = true;
  bool mbClipCullingStale = false;
  int mlLastClipPlaneID = -1;
  int mlClipCullingPasses = 0;
  std::vector<std::unique_ptr<cEdSaveCategory>> mvSaveCategories;
  std::unique_ptr<cEdSurfacePicker> mpSurfacePicker;
  bool mbExporting = false;
  tWString msExportPath;
  tWStringVec mvImportDialogResult;
};

}  // namespace vyke
