#pragma once

// cWorld: one 3D world, the owner of every object placed in a level. It keeps the entities of
// each kind in one list per kind, registers each in its identifier manager, routes renderables
// into the spatial containers and creates and destroys entities; nothing else may. Made and
// deleted by the scene module; main thread only, never while its update jobs run.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "engine/scene/Billboard.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/RopeEntity.h"
#include "engine/system/Date.h"
#include "engine/system/ID.h"
#include "engine/system/IDManager.h"
#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAI;
class cAINodeContainer;
class cBeam;
class cBillboardGroup;
class cClothEntity;
class cLensFlare;
class iPhysicsCloth;
class iPhysicsRope;
class iRopeEntity;
class cDummyRenderable;
class cDetailMeshContainer;
class cMeshAnimationJob;
class cParticleUpdateJob;
class cSoundUpdateJob;
class cEnvironmentParticles;
class cGuiSet;
class cGuiSetEntity;
class iPhysicsWorld;
class cTerrain;
class cEntFile;
class cExposureArea;
class cFogArea;
class cForceField;
class cGenerate;
class cGraphics;
class cHaptic;
class cJobManager;
class cLightDirectional;
class cLightMaskBox;
class cLightPoint;
class cLightSpot;
class cLightBox;
class cMaterial;
class cMesh;
class cMeshEntity;
class cSubMeshEntity;
class cNode3D;
class cParticleSystem;
class cPhysics;
class cRenderableContainer_DynBoxTree;
class cRenderableContainer_HashTree;
class cRenderableContainer_Manager;
class cResources;
class cResourceVarsObject;
class cScene;
class cSound;
class cSoundEntity;
class iTexture;
class cSystem;
class iLight;
class iRenderable;
class iRenderableContainer;
class iVertexBuffer;

enum eWorldContainerType {
  eWorldContainerType_Static = 0,
  eWorldContainerType_Dynamic = 1,
  eWorldContainerType_LastEnum
};

// Which objects a query looks at, by how they may change: a bit set.
enum eObjectVariabilityFlag {
  eObjectVariabilityFlag_Static = 1,
  eObjectVariabilityFlag_Dynamic = 2,
  eObjectVariabilityFlag_All = 3,
};

using tLightList = std::list<iLight*>;
using tLightMaskBoxList = std::list<cLightMaskBox*>;
using tBillboardGroupList = std::list<cBillboardGroup*>;
using tFogAreaList = std::list<cFogArea*>;
using tForceFieldList = std::list<cForceField*>;
using tDummyRenderableList = std::list<cDummyRenderable*>;
using tExposureAreaList = std::list<cExposureArea*>;
using tAINodeContainerList = std::list<cAINodeContainer*>;
using tMeshEntityList = std::list<cMeshEntity*>;
using tBeamList = std::list<cBeam*>;
using tLensFlareList = std::list<cLensFlare*>;
using tRopeEntityList = std::list<iRopeEntity*>;
using tClothEntityList = std::list<cClothEntity*>;
using tGuiSetEntityList = std::list<cGuiSetEntity*>;
using tSoundEntityList = std::list<cSoundEntity*>;
using tParticleSystemList = std::list<cParticleSystem*>;

using cLightIterator = cSTLIterator<iLight*, tLightList>;
using cLightMaskBoxIterator = cSTLIterator<cLightMaskBox*, tLightMaskBoxList>;
using cBillboardIterator = cSTLIterator<cBillboard*, tBillboardList>;
using cBillboardGroupIterator = cSTLIterator<cBillboardGroup*, tBillboardGroupList>;
using cFogAreaIterator = cSTLIterator<cFogArea*, tFogAreaList>;
using cForceFieldIterator = cSTLIterator<cForceField*, tForceFieldList>;
using cExposureAreaIterator = cSTLIterator<cExposureArea*, tExposureAreaList>;
using cMeshEntityIterator = cSTLIterator<cMeshEntity*, tMeshEntityList>;
using cBeamIterator = cSTLIterator<cBeam*, tBeamList>;
using cLensFlareIterator = cSTLIterator<cLensFlare*, tLensFlareList>;
using cRopeEntityIterator = cSTLIterator<iRopeEntity*, tRopeEntityList>;
using cClothEntityIterator = cSTLIterator<cClothEntity*, tClothEntityList>;
using cGuiSetEntityIterator = cSTLIterator<cGuiSetEntity*, tGuiSetEntityList>;
using cSoundEntityIterator = cSTLIterator<cSoundEntity*, tSoundEntityList>;
using cParticleSystemIterator = cSTLIterator<cParticleSystem*, tParticleSystemList>;

class cWorld : public iScriptableBaseClass {
 public:
  // None of the modules is owned; any may be null where the world's user needs none of it.
  cWorld(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
         cPhysics* apPhysics, cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic,
         cGenerate* apGenerate, cJobManager* apJobManager);
  ~cWorld() override;
  cWorld(const cWorld&) = delete;
  cWorld& operator=(const cWorld&) = delete;

  tString GetScriptableClassName() const override { return "cWorld"; }
  // The environment settings and flags by member name, then the state of the environment
  // particles by position, into the objects of the same names the world already holds.
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Saved state is outside input: particle arrays whose counts disagree with what they hold are
  // refused with an error, and nothing is created.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- The step, called by the scene while the world is active ----
  void Update(float afTimeStep) { (void)afTimeStep; }
  // Once per logic step: mesh entities (animation as jobs), GUI sets, then physics.
  void PostUpdate(float afTimeStep);
  // Once per variable update: sleeping, particle systems (as jobs), lens flares, lights,
  // force fields, physics queries and sound entities.
  void VariableUpdate(float afTimeStep);
  // After building or loading: the container manager, the physics world's size, detail
  // meshes, the script id space, irradiance sets, bokeh texture and sky-box quad.
  void Compile(bool abCalcPhysicsWorldSize);
  // Jobs of each kind: four per worker thread and four for the waiting thread.
  int GetJobCount() const { return mlJobCount; }
  // Kept sorted by priority; equal priorities keep their order, higher ones are applied later.
  void AddIrradianceSet(const tString& asName, int alPriority);
  void FadeInIrradianceSet(const tString& asSetName, float afTime);
  const std::list<std::pair<tString, int>>& GetIrradianceSets() const { return mlstIrradianceSets; }
  cDetailMeshContainer* GetDetailMeshes() const { return mpDetailMeshes.get(); }

  const tString& GetName() const { return msName; }
  const tWString& GetFileName() const { return msFileName; }
  void SetFileName(const tWString& asFileName) { msFileName = asFileName; }
  // When the map loader last finished loading this world; reloads compare track dates with it.
  void SetLoadDate(const cDate& aDate) { mLoadDate = aDate; }
  const cDate& GetLoadDate() const { return mLoadDate; }
  // The file the map's areas came from.
  void SetAreaFilePath(const tWString& asPath) { msAreaFilePath = asPath; }
  const tWString& GetAreaFilePath() const { return msAreaFilePath; }
  // Whoever made the world for its own use (the editor's document, say) and wants to find itself
  // from it; the world never reads it and does not own it.
  void SetOwner(void* apOwner) { mpOwner = apOwner; }
  void* GetOwner() const { return mpOwner; }
  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  // Set while a listening viewport shows this world; its sounds are heard only then.
  void SetAudible(bool abX) { mbAudible = abX; }
  bool IsAudible() const { return mbAudible; }
  // The colour grading its viewports fade to; not owned here.
  iTexture* GetDefaultGradingTexture() const { return mpDefaultGradingTexture; }
  void SetDefaultGradingTexture(iTexture* apGrading);
  // Loads the 3D texture and fades the world's viewports to it; a texture that doesn't load
  // changes nothing.
  void FadeGradingTexture(const tString& asTexture, float afTime);

  // ---- Environment settings the renderers and the scene read ----
  void SetSkyBoxActive(bool abX) { mbSkyBoxActive = abX; }
  bool GetSkyBoxActive() const { return mbSkyBoxActive; }
  // With abAutoDestroy the world gives the texture back to the texture manager when it is
  // replaced or the world goes.
  void SetSkyBox(iTexture* apTexture, bool abAutoDestroy);
  iTexture* GetSkyBoxTexture() const { return mpSkyBoxTexture; }
  // The colour and brightness are baked into the sky-box quad's vertices on a change.
  void SetSkyBoxColor(const cColor& aColor);
  const cColor& GetSkyBoxColor() const { return mSkyBoxColor; }
  void SetSkyBoxBrightness(float afX);
  float GetSkyBoxBrightness() const { return mfSkyBoxBrightness; }
  // A screen quad the sky box is drawn with, made by the graphics module's main renderer on
  // first use (or by Compile); null without one. Colour and brightness are baked into it.
  iVertexBuffer* GetSkyBoxVertexBuffer();
  // The world owns the texture and gives it back to the texture manager when it is replaced.
  void SetFogSkyboxTexture(iTexture* apTexture);
  // The sky box's texture when no fog sky box is set.
  iTexture* GetFogSkyboxTexture() const { return mpFogSkyboxTexture ? mpFogSkyboxTexture : mpSkyBoxTexture; }
  void SetFogActive(bool abX) { mbFogActive = abX; }
  bool GetFogActive() const { return mbFogActive; }
  void SetFogCulling(bool abX) { mbFogCulling = abX; }
  bool GetFogCulling() const { return mbFogCulling; }
  void SetFogUnderwater(bool abX) { mbFogUnderwater = abX; }
  bool GetFogUnderwater() const { return mbFogUnderwater; }
  void SetFogStart(float afX) { mfFogStart = afX; }
  float GetFogStart() const { return mfFogStart; }
  void SetFogEnd(float afX) { mfFogEnd = afX; }
  float GetFogEnd() const { return mfFogEnd; }
  void SetFogFalloffExp(float afX) { mfFogFalloffExp = afX; }
  float GetFogFalloffExp() const { return mfFogFalloffExp; }
  // Red, green and blue are kept at half a colour step or more; alpha as given.
  void SetFogColor(const cColor& aCol);
  const cColor& GetFogColor() const { return mFogColor; }
  // At least 0.0001.
  void SetFogBrightness(float afX);
  float GetFogBrightness() const { return mfFogBrightness; }
  void SetFogNoise(float afX) { mfFogNoise = afX; }
  float GetFogNoise() const { return mfFogNoise; }
  void SetFogNoiseCameraMovement(float afX) { mfFogNoiseCameraMovement = afX; }
  float GetFogNoiseCameraMovement() const { return mfFogNoiseCameraMovement; }
  void SetFogTurbulence(const cVector3f& avX) { mvFogTurbulence = avX; }
  const cVector3f& GetFogTurbulence() const { return mvFogTurbulence; }
  void SetFogNoiseSize(float afX) { mfFogNoiseSize = afX; }
  float GetFogNoiseSize() const { return mfFogNoiseSize; }
  void SetFogUseSkybox(bool abX) { mbFogSkybox = abX; }
  bool GetFogUseSkybox() const { return mbFogSkybox; }
  void SetFogApplyAfterFogAreas(bool abX) { mbFogApplyAfterFogAreas = abX; }
  bool GetFogApplyAfterFogAreas() const { return mbFogApplyAfterFogAreas; }
  void SetSecondaryFogActive(bool abX) { mbSecondFogActive = abX; }
  bool GetSecondaryFogActive() const { return mbSecondFogActive; }
  void SetSecondaryFogStart(float afX) { mfSecondFogStart = afX; }
  float GetSecondaryFogStart() const { return mfSecondFogStart; }
  void SetSecondaryFogEnd(float afX) { mfSecondFogEnd = afX; }
  float GetSecondaryFogEnd() const { return mfSecondFogEnd; }
  void SetSecondaryFogFalloffExp(float afX) { mfSecondFogFalloffExp = afX; }
  float GetSecondaryFogFalloffExp() const { return mfSecondFogFalloffExp; }
  void SetSecondaryFogColor(const cColor& aCol);
  const cColor& GetSecondaryFogColor() const { return mSecondFogColor; }
  void SetSecondaryFogBrightness(float afX);
  float GetSecondaryFogBrightness() const { return mfSecondFogBrightness; }
  void SetDepthOfFieldFocusStart(float afX) { mfDOFFocusStart = afX; }
  float GetDepthOfFieldFocusStart() const { return mfDOFFocusStart; }
  void SetDepthOfFieldFocusEnd(float afX) { mfDOFFocusEnd = afX; }
  float GetDepthOfFieldFocusEnd() const { return mfDOFFocusEnd; }
  void SetDepthOfFieldFalloff(float afX) { mfDOFFalloff = afX; }
  float GetDepthOfFieldFalloff() const { return mfDOFFalloff; }
  void SetDepthOfFieldActive(bool abX) { mbDOFActive = abX; }
  bool IsDepthOfFieldActive() const { return mbDOFActive; }
  void SetDepthOfFieldBokehTexture(iTexture* apTexture) { mpDOFBokehTexture = apTexture; }
  iTexture* GetDepthOfFieldBokehTexture() const { return mpDOFBokehTexture; }
  void SetDistanceCullActive(bool abX) { mbDistanceCullActive = abX; }
  bool GetDistanceCullActive() const { return mbDistanceCullActive; }
  void SetDistanceCullMinRange(float afX) { mfDistanceCullMinRange = afX; }
  float GetDistanceCullMinRange() const { return mfDistanceCullMinRange; }
  void SetDistanceCullScreenSize(float afX) { mfDistanceCullScreenSize = afX; }
  float GetDistanceCullScreenSize() const { return mfDistanceCullScreenSize; }
  void SetDistanceCullRandomSize(float afX) { mfDistanceCullRandom = afX; }
  float GetDistanceCullRandomSize() const { return mfDistanceCullRandom; }
  void SetDistanceCullMaxRange(float afX) { mfDistanceCullMaxRange = afX; }
  float GetDistanceCullMaxRange() const { return mfDistanceCullMaxRange; }
  void SetDistanceCullFadeSpeed(float afX) { mfDistanceCullFadeSpeed = afX; }
  float GetDistanceCullFadeSpeed() const { return mfDistanceCullFadeSpeed; }
  void FadeToneMappingExposure(float afX, float afTime) {
    mfToneMapExposure = afX;
    mfToneMapFadeTime = afTime;
  }
  float GetToneMappingExposure() const { return mfToneMapExposure; }
  void SetToneMappingKey(float afX) { mfToneMapKey = afX; }
  float GetToneMappingKey() const { return mfToneMapKey; }
  void FadeToneMappingWhiteCut(float afX, float afTime) {
    mfToneMapWhiteCut = afX;
    mfToneMapFadeTime = afTime;
  }
  float GetToneMappingWhiteCut() const { return mfToneMapWhiteCut; }
  float GetToneMappingFadeTime() const { return mfToneMapFadeTime; }
  void SetDirectionalLightActive(bool abX) { mbDirectionalLightActive = abX; }
  bool GetDirectionalLightActive() const { return mbDirectionalLightActive; }
  void SetEnvParticlesActive(bool abX) { mbEnvParticlesActive = abX; }
  bool GetEnvParticlesActive() const { return mbEnvParticlesActive; }
  cNode3D* GetRootNode() const { return mpRootNode.get(); }
  cLightDirectional* GetDirectionalLight() const { return mpDirectionalLight.get(); }
  const cVector3f& GetWorldSize() const { return mvWorldSize; }

  // ---- Lookups; null when absent, stale or of another kind ----
  iEntity3D* GetEntityFromID(const tID& aID) const;
  iLight* GetLightFromID(const tID& aID) const;
  cBillboard* GetBillboardFromID(const tID& aID) const;
  cBillboardGroup* GetBillboardGroupFromID(const tID& aID) const;
  cFogArea* GetFogAreaFromID(const tID& aID) const;
  cForceField* GetForceFieldFromID(const tID& aID) const;
  cExposureArea* GetExposureAreaFromID(const tID& aID) const;
  cMeshEntity* GetMeshEntityFromID(const tID& aID) const;
  cSubMeshEntity* GetSubMeshEntityFromID(const tID& aID) const;
  cBeam* GetBeamFromID(const tID& aID) const;
  cLensFlare* GetLensFlareFromID(const tID& aID) const;
  iRopeEntity* GetRopeEntityFromID(const tID& aID) const;
  cClothEntity* GetClothEntityFromID(const tID& aID) const;
  cGuiSetEntity* GetGuiSetEntityFromID(const tID& aID) const;
  cSoundEntity* GetSoundEntityFromID(const tID& aID) const;
  cParticleSystem* GetParticleSystemFromID(const tID& aID) const;
  // The first of the name, in creation order.
  iLight* GetLight(const tString& asName) const;
  cBillboard* GetBillboard(const tString& asName) const;
  cBillboardGroup* GetBillboardGroup(const tString& asName) const;
  cFogArea* GetFogArea(const tString& asName) const;
  cForceField* GetForceField(const tString& asName) const;
  cExposureArea* GetExposureArea(const tString& asName) const;
  cMeshEntity* GetDynamicMeshEntity(const tString& asName) const;
  cBeam* GetBeam(const tString& asName) const;
  cLensFlare* GetLensFlare(const tString& asName) const;
  iRopeEntity* GetRopeEntity(const tString& asName) const;
  cClothEntity* GetClothEntity(const tString& asName) const;
  cGuiSetEntity* GetGuiSetEntity(const tString& asName) const;
  // The updated sound entities first, then the sleeping ones.
  cSoundEntity* GetSoundEntity(const tString& asName) const;
  cParticleSystem* GetParticleSystem(const tString& asName) const;
  bool ParticleSystemExists(cParticleSystem* apSystem) const;
  iLight* FindLightByInnerID(int alInner) const;
  cLightMaskBox* FindLightMaskBoxByInnerID(int alInner) const;

  // ---- Sound entities, in the updated or the sleeping list ----
  // Whether the pointer is one of the world's sound entities; false for null.
  bool IsValid(cSoundEntity* apEntity) const;
  // False too when the pointer was reused by a later entity of another creation id.
  bool SoundEntityExists(cSoundEntity* apEntity, int alCreationID) const;
  cSoundEntity* GetSoundEntityFromCreationID(int alID) const;
  const tSoundEntityList& GetSoundEntities() const { return mlstSoundEntities; }
  const tSoundEntityList& GetSleepingSoundEntities() const { return mlstSleepingSoundEntities; }

  // New iterators over the live lists, each with one reference the caller releases.
  cLightIterator* GetLightIterator() { return new cLightIterator(&mlstLights); }
  cLightMaskBoxIterator* GetLightMaskBoxIterator() { return new cLightMaskBoxIterator(&mlstLightMaskBoxes); }
  cBillboardIterator* GetBillboardIterator() { return new cBillboardIterator(&mlstBillboards); }
  cBillboardGroupIterator* GetBillboardGroupIterator() { return new cBillboardGroupIterator(&mlstBillboardGroups); }
  cFogAreaIterator* GetFogAreaIterator() { return new cFogAreaIterator(&mlstFogAreas); }
  cForceFieldIterator* GetForceFieldIterator() { return new cForceFieldIterator(&mlstForceFields); }
  cExposureAreaIterator* GetExposureAreaIterator() { return new cExposureAreaIterator(&mlstExposureAreas); }
  cMeshEntityIterator* GetDynamicMeshEntityIterator() { return new cMeshEntityIterator(&mlstDynamicMeshEntities); }
  cMeshEntityIterator* GetStaticMeshEntityIterator() { return new cMeshEntityIterator(&mlstStaticMeshEntities); }
  cBeamIterator* GetBeamIterator() { return new cBeamIterator(&mlstBeams); }
  cLensFlareIterator* GetLensFlareIterator() { return new cLensFlareIterator(&mlstLensFlares); }
  cRopeEntityIterator* GetRopeEntityIterator() { return new cRopeEntityIterator(&mlstRopeEntities); }
  cClothEntityIterator* GetClothEntityIterator() { return new cClothEntityIterator(&mlstClothEntities); }
  cGuiSetEntityIterator* GetGuiSetEntityIterator() { return new cGuiSetEntityIterator(&mlstGuiSetEntities); }
  // The updated sound entities only.
  cSoundEntityIterator* GetSoundEntityIterator() { return new cSoundEntityIterator(&mlstSoundEntities); }
  cParticleSystemIterator* GetParticleSystemIterator() { return new cParticleSystemIterator(&mlstParticleSystems); }

  const tLightList& GetLights() const { return mlstLights; }
  const tLightMaskBoxList& GetLightMaskBoxes() const { return mlstLightMaskBoxes; }
  const tBillboardList& GetBillboards() const { return mlstBillboards; }
  const tBillboardGroupList& GetBillboardGroups() const { return mlstBillboardGroups; }
  const tFogAreaList& GetFogAreas() const { return mlstFogAreas; }
  const tForceFieldList& GetForceFields() const { return mlstForceFields; }
  const tDummyRenderableList& GetDummyRenderables() const { return mlstDummyRenderables; }
  const tExposureAreaList& GetExposureAreas() const { return mlstExposureAreas; }
  const tMeshEntityList& GetDynamicMeshEntities() const { return mlstDynamicMeshEntities; }
  const tMeshEntityList& GetStaticMeshEntities() const { return mlstStaticMeshEntities; }
  const tBeamList& GetBeams() const { return mlstBeams; }
  const tLensFlareList& GetLensFlares() const { return mlstLensFlares; }
  const tRopeEntityList& GetRopeEntities() const { return mlstRopeEntities; }
  const tClothEntityList& GetClothEntities() const { return mlstClothEntities; }
  const tGuiSetEntityList& GetGuiSetEntities() const { return mlstGuiSetEntities; }
  tParticleSystemList& GetParticleSystems() { return mlstParticleSystems; }

  // ---- Renderable containers ----
  // Null for both once the container manager exists.
  iRenderableContainer* GetRenderableContainer(eWorldContainerType aType) const;
  cRenderableContainer_Manager* GetContainerManager() const { return mpContainerManager.get(); }
  // Moves everything held so far into the manager; idempotent.
  cRenderableContainer_Manager* CreateRenderableContainerManager();
  void SetMainRenderableContainerVisible(bool abX);
  // A renderable must leave with the static flag it came with.
  void AddRenderable(iRenderable* apRenderable);
  // Adds every held renderable whose world box overlaps the box, bounds included.
  void GetRenderablesInAABB(std::set<iRenderable*>& asetObjects, const cVector3f& avMin, const cVector3f& avMax) const;
  void RemoveRenderable(iRenderable* apRenderable);

  // ---- Identifiers ----
  tID AssignEntityID(iEntity3D* apEntity, eIDSpace aSpace);
  void RemoveEntityID(iEntity3D* apEntity);
  // Places the entity at exactly that id; on failure it keeps its old one.
  tID SetEntityID(iEntity3D* apEntity, const tID& aID);
  tID SetEntityID(iEntity3D* apEntity, eIDSpace aSpace, uint32_t alLocation, uint32_t alInner);
  void SetCurrentIDSpace(eIDSpace aSpace) { mCurrentIDSpace = aSpace; }
  eIDSpace GetCurrentIDSpace() const { return mCurrentIDSpace; }
  cIDManager* GetIDManager() const { return mpIDManager.get(); }

  // ---- Billboard groups ----
  void AddBillboardToGroup(cBillboard* apObject, cBillboardGroup* apGroup);
  void RemoveBillboardFromGroup(cBillboard* apObject, cBillboardGroup* apGroup);

  // ---- Occlusion and sort planes ----
  // Every four corners make one plane, drawn from both sides; corners past the last whole
  // four are refused with an error. No corners leave no buffer.
  void SetOcclusionPlanes(const std::vector<cVector3f>& avCorners);
  iVertexBuffer* GetOcclusionPlaneBuffer() const { return mpOcclusionPlaneBuffer.get(); }
  void AddSortPlane(const cPlanef& aPlane) { mvSortPlanes.push_back(aPlane); }
  cPlanef GetSortPlane(int alIdx) const;
  int GetSortPlaneNum() const { return static_cast<int>(mvSortPlanes.size()); }
  void ClearOcclusionPlanes();

  // ---- Awake sets ----
  void AddAwakeLight(iLight* apLight) { msetAwakeLights.insert(apLight); }
  const std::set<iLight*>& GetAwakeLights() const { return msetAwakeLights; }
  // Entities woken are gathered and put in the set, in address order, when it is next read: a
  // map's thousands of new entities then cost one sort and inserts at their place instead of a
  // walk down the tree each.
  void AddAwakeMeshEntity(cMeshEntity* apEntity) { mvNewAwakeMeshEntities.push_back(apEntity); }
  const std::set<cMeshEntity*>& GetAwakeMeshEntities() const {
    SettleAwakeMeshEntities();
    return msetAwakeMeshEntities;
  }
  // The scene whose render frame count tells entities whether they were drawn this frame.
  cScene* GetScene() const { return mpScene; }
  // The resources the world loads its objects through.
  cResources* GetResources() const { return mpResources; }
  cSound* GetSound() const { return mpSound; }

  // ---- Physics ----
  // With abAutoDelete the physics module destroys the physics world with the entities.
  void SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete);
  iPhysicsWorld* GetPhysicsWorld() const { return mpPhysicsWorld; }

  // ---- Terrain and environment particles ----
  cTerrain* GetTerrain() const { return mpTerrain.get(); }
  void SetTerrainActive(bool abX) { mbTerrainActive = abX; }
  bool GetTerrainActive() const { return mbTerrainActive; }
  cEnvironmentParticles* GetEnvironmentParticles(int alIdx) const;
  // The first of the name; null when none has it.
  cEnvironmentParticles* GetEnvironmentParticles(const tString& asName) const;
  int GetEnvironmentParticleNum() const { return static_cast<int>(mvEnvironmentParticles.size()); }

  // ---- AI nodes ----
  // The world takes ownership; null is ignored.
  void AddAINodeContainer(cAINodeContainer* apContainer);
  const tAINodeContainerList& GetAINodeContainers() const { return mlstAINodeContainers; }

  // ---- Creation; every one has a twin with the suffix ID that returns the new entity's id ----
  // The entity takes over one user of the mesh.
  cMeshEntity* CreateMeshEntity(const tString& asName, cMesh* apMesh, bool abStatic);
  // Room for that many more mesh entities in the world's tables, for a load that knows how many
  // it makes.
  void ReserveMeshEntities(size_t alMore) { mmapMeshEntityPlaces.resize(mmapMeshEntityPlaces.size() + alMore); }
  cDummyRenderable* CreateDummyRenderable(const tString& asName, bool abStatic);
  cBeam* CreateBeam(const tString& asName, bool abStatic);
  cLensFlare* CreateLensFlare(const tString& asName, const cVector2f& avSize, const tString& asMaterial, bool abStatic);
  // eRopeType_Billboard draws a strip, any other type a tube of alRingSegments sides.
  iRopeEntity* CreateRopeEntity(const tString& asName, eRopeType aRopeType, iPhysicsRope* apRope, int alMaxSegments,
                                int alRingSegments = 3);
  cClothEntity* CreateClothEntity(const tString& asName, iPhysicsCloth* apCloth, const tString& asMaterial = "");
  cGuiSetEntity* CreateGuiSetEntity(const tString& asName, cGuiSet* apSet, bool abStatic);
  cBillboard* CreateBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType,
                              const tString& asMaterial, bool abStatic);
  cBillboardGroup* CreateBillboardGroup(const tString& asName, const tString& asMaterial, bool abStatic);
  cLightPoint* CreateLightPoint(const tString& asName, const tString& asGobo, bool abStatic);
  cLightSpot* CreateLightSpot(const tString& asName, const tString& asGobo, bool abStatic);
  cLightBox* CreateLightBox(const tString& asName, bool abStatic);
  cLightMaskBox* CreateLightMaskBox(const tString& asName);
  cFogArea* CreateFogArea(const tString& asName, bool abStatic);
  cExposureArea* CreateExposureArea(const tString& asName);
  cForceField* CreateForceField(const tString& asName, bool abAutoRemove, bool abStatic);
  // By the file's extension: "snt" (any case) is sound-entity data, another extension a
  // sound file, none a sound event; null, with an error, when the data or event is missing.
  cSoundEntity* CreateSoundEntity(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver);
  cSoundEntity* CreateSoundEntityEx(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver,
                                    bool abNonBlockLoad);
  // From a sound-entity file given by its path on disk, without the resource folders; null, with
  // an error, when it does not load.
  cSoundEntity* CreateSoundEntityFromFile(const tString& asName, const tWString& asFullPath, bool abRemoveWhenOver);
  // From the particle-system file of the type, through the particle manager; a type that can't
  // be made is reported once, not at every request.
  cParticleSystem* CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                        bool abRemoveWhenDead = true, bool abStatic = false);
  // A system made for a particle's death: like CreateParticleSystem, removed when dead and
  // counted against the world's limit of live death systems; null once that limit is reached,
  // which is reported once per world.
  cParticleSystem* CreateDeathParticleSystem(const tString& asName, const tString& asType);
  bool HasRoomForDeathParticleSystem() const;
  void ReportDeathParticleSystemLimit(const tString& asEmitter, const tString& asType);
  int GetDeathParticleSystemNum() const { return mlDeathParticleSystems; }
  // Files the system's emitters into the containers and identifiers (ids: the system's unique
  // number plus the emitter's index), also after the system rebuilt them.
  void RegisterParticleEmitters(cParticleSystem* apSystem, bool abStatic);

  tID CreateMeshEntityID(const tString& asName, cMesh* apMesh, bool abStatic);
  tID CreateDummyRenderableID(const tString& asName, bool abStatic);
  tID CreateBeamID(const tString& asName, bool abStatic);
  tID CreateLensFlareID(const tString& asName, const cVector2f& avSize, const tString& asMaterial, bool abStatic);
  tID CreateRopeEntityID(const tString& asName, eRopeType aRopeType, iPhysicsRope* apRope, int alMaxSegments,
                         int alRingSegments = 3);
  tID CreateClothEntityID(const tString& asName, iPhysicsCloth* apCloth, const tString& asMaterial = "");
  tID CreateGuiSetEntityID(const tString& asName, cGuiSet* apSet, bool abStatic);
  tID CreateBillboardID(const tString& asName, const cVector2f& avSize, eBillboardType aType,
                        const tString& asMaterial, bool abStatic);
  tID CreateBillboardGroupID(const tString& asName, const tString& asMaterial, bool abStatic);
  tID CreateLightPointID(const tString& asName, const tString& asGobo, bool abStatic);
  tID CreateLightSpotID(const tString& asName, const tString& asGobo, bool abStatic);
  tID CreateLightBoxID(const tString& asName, bool abStatic);
  tID CreateLightMaskBoxID(const tString& asName);
  tID CreateFogAreaID(const tString& asName, bool abStatic);
  tID CreateExposureAreaID(const tString& asName);
  tID CreateForceFieldID(const tString& asName, bool abAutoRemove, bool abStatic);
  tID CreateSoundEntityID(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver);
  tID CreateSoundEntityExID(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver,
                            bool abNonBlockLoad);
  tID CreateParticleSystemID(const tString& asName, const tString& asType, const cVector3f& avSize,
                             bool abRemoveWhenDead = true, bool abStatic = false);

  // Replaces the terrain; the product of the sizes must be a power of two and the texture
  // patches no smaller than the geometry ones, else the world is left without one. The
  // terrain-active flag keeps its value either way.
  cTerrain* CreateTerrain(int alGeometryPatchSize, int alTexturePatchSize);
  // Deletes the terrain with its body and clears the terrain-active flag.
  void DestroyTerrain();
  cEnvironmentParticles* CreateEnvironmentParticles(const tString& asName);
  void DestroyAllEnvironmentParticles();

  // Through the loader of the file's entity type; with abRestricted only loaders that allow
  // it run. The file stays used until every entity goes (DestroyAllEntities).
  iEntity3D* CreateEntity(const tString& asName, const cMatrixf& a_mtxTransform, const tString& asFile, int alID,
                          bool abActive = true, const cVector3f& avScale = cVector3f(1, 1, 1),
                          cResourceVarsObject* apInstanceVars = nullptr, bool abRestricted = false);
  // The map loaders' form: the entity's own id, and a pose (7 floats a bone) for the skeleton of
  // hash alSkeletonHash, 0 for none.
  iEntity3D* CreateEntity(const tString& asName, const tID& aID, const tString& asFile, const cMatrixf& a_mtxTransform,
                          const cVector3f& avScale, bool abActive, cResourceVarsObject* apInstanceVars,
                          bool abRestricted, int32_t alSkeletonHash, const std::vector<float>& avPose);

  // ---- Destruction; an entity that is not in the world is reported and left alone ----
  void DestroyMeshEntity(cMeshEntity* apObject);
  void DestroyAllStaticMeshEntities();
  void DestroyDummyRenderable(cDummyRenderable* apObject);
  void DestroyBeam(cBeam* apObject);
  void DestroyLensFlare(cLensFlare* apObject);
  void DestroyRopeEntity(iRopeEntity* apObject);
  void DestroyClothEntity(cClothEntity* apObject);
  void DestroyGuiSetEntity(cGuiSetEntity* apObject);
  void DestroyBillboard(cBillboard* apObject);
  void DestroyBillboardGroup(cBillboardGroup* apObject);
  void DestroyLight(iLight* apObject);
  // The lights that use the box as their mask lose it first, whatever abDetachFromLights says,
  // so none keeps a pointer to the freed box.
  void DestroyLightMaskBox(cLightMaskBox* apObject, bool abDetachFromLights = true);
  void DestroyFogArea(cFogArea* apObject);
  void DestroyExposureArea(cExposureArea* apObject);
  void DestroyForceField(cForceField* apObject);
  void DestroySoundEntity(cSoundEntity* apObject);
  // The physics bodies and joints forget their sounds first.
  void DestroyAllSoundEntities();
  void DestroyParticleSystem(cParticleSystem* apObject);
  // Then lets the particle manager delete the data no system uses.
  void DestroyAllParticleSystems();
  // Main thread, after the particle update jobs of a step (UpdateParticleSystemRun on each run):
  // emitter transforms and death systems, then dead systems removed or rebuilt.
  void UpdateParticleSystemsAfterJobs();
  // By entity type; parts owned by other objects are left alone.
  void DestroyEntity(iEntity3D* apEntity);
  // Bit 0 keeps the static mesh entities and detail meshes, bit 1 the physics world; with no
  // bit set the identifiers start afresh.
  void DestroyAllEntities(int alFlags);

 private:
  // The renderers' pooled shadow maps stop naming the light as theirs (it is being destroyed).
  void ForgetLightShadowMaps(iLight* apLight);
  // The terrain and its body in the physics world go; the flag stays.
  void DeleteTerrain();
  template <class T, class tObject>
  tObject* CreateStandard(std::list<T*>& alstList, tObject* apObject, bool abStatic);
  template <class T>
  void DestroyStandard(std::list<T*>& alstList, T* apObject, uint32_t alCategory);
  template <class T>
  bool IsInList(const std::list<T*>& alstList, T* apObject, const char* asKind) const;
  void ReportNotInWorld(iEntity3D* apEntity, const char* asKind) const;
  // A death system leaves the world's count of live ones.
  void ForgetDeathParticleSystem(cParticleSystem* apSystem);
  iEntity3D* GetEntityOfTypes(const tID& aID, std::initializer_list<eEntityType> alTypes) const;
  void LoadGobo(iLight* apLight, const tString& asGobo, bool abCubeMap);
  void SetupLight(iLight* apLight, bool abStatic);
  // Out of the containers and identifiers with its sub-mesh entities, then freed into its pool.
  void FreeMeshEntity(cMeshEntity* apEntity, bool abStaticPool);
  cSoundEntity* NewSoundEntity(const tString& asName, bool abRemoveWhenOver, int alDataType);
  void FreeSoundEntities(tSoundEntityList& alstList);
  void UnregisterParticleEmitters(cParticleSystem* apSystem);
  // One user of the named material, or null for an empty name (or one that fails, logged).
  cMaterial* LoadMaterial(const tString& asMaterial);
  void UpdateSoundEntities(float afTimeStep);
  // Splits alTotal items over the jobs; the number of jobs that get any.
  int DistributeOverJobs(int alTotal);
  // Runs the first alCount jobs on the job manager and waits; on this thread without one.
  template <class tJob>
  void RunJobs(std::vector<tJob>& avJobs, int alCount);
  void RebuildSkyBoxVertexBuffer(bool abWriteColors);
  // A warning that could come every step is logged the first time its cause occurs.
  void WarnOnce(const tString& asCause, const tString& asMessage);

  tString msName;
  tWString msFileName;
  tWString msAreaFilePath;
  cDate mLoadDate;
  bool mbActive = true;
  bool mbAudible = false;
  void* mpOwner = nullptr;
  iTexture* mpDefaultGradingTexture = nullptr;
  bool mbSkyBoxActive = false;
  iTexture* mpSkyBoxTexture = nullptr;
  bool mbAutoDestroySkyBox = false;
  std::unique_ptr<iVertexBuffer> mpSkyBoxVertexBuffer;
  bool mbFogActive = false;
  bool mbFogCulling = true;
  bool mbFogUnderwater = false;
  float mfFogStart = 0;
  float mfFogEnd = 10;
  float mfFogFalloffExp = 1;
  cColor mFogColor = cColor(1, 1, 1, 1);
  float mfFogBrightness = 1;
  float mfFogNoise = 0;
  float mfFogNoiseCameraMovement = 0.25f;
  cVector3f mvFogTurbulence = cVector3f(0.5f, 0.5f, 0.5f);
  float mfFogNoiseSize = 8;
  bool mbFogSkybox = false;
  bool mbFogApplyAfterFogAreas = true;
  bool mbSecondFogActive = false;
  float mfSecondFogStart = 0;
  float mfSecondFogEnd = 10;
  float mfSecondFogFalloffExp = 1;
  cColor mSecondFogColor = cColor(1, 1, 1, 1);
  float mfSecondFogBrightness = 1;
  float mfDOFFocusStart = 1;
  float mfDOFFocusEnd = 40;
  float mfDOFFalloff = 1;
  bool mbDOFActive = false;
  iTexture* mpDOFBokehTexture = nullptr;
  // The one Compile took from the texture manager; given back at the next Compile and with the world.
  iTexture* mpLoadedBokehTexture = nullptr;
  bool mbDistanceCullActive = false;
  float mfDistanceCullMinRange = 0;
  float mfDistanceCullScreenSize = 0.05f;
  float mfDistanceCullRandom = 0.25f;
  float mfDistanceCullMaxRange = 999999;
  float mfDistanceCullFadeSpeed = 0.5f;
  float mfToneMapExposure = 0;
  float mfToneMapKey = 0.5f;
  float mfToneMapWhiteCut = 3.2f;
  float mfToneMapFadeTime = 0.5f;
  bool mbDirectionalLightActive = false;
  bool mbEnvParticlesActive = false;
  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cScene* mpScene;
  cSystem* mpSystem;
  cAI* mpAI;
  cHaptic* mpHaptic;
  cGenerate* mpGenerate;
  cJobManager* mpJobManager;

  std::unique_ptr<cLightDirectional> mpDirectionalLight;
  cVector3f mvWorldSize = cVector3f(0, 0, 0);
  std::unique_ptr<cRenderableContainer_HashTree> mpStaticContainer;
  std::unique_ptr<cRenderableContainer_DynBoxTree> mpDynamicContainer;
  std::unique_ptr<cRenderableContainer_Manager> mpContainerManager;
  std::unique_ptr<cIDManager> mpIDManager;
  eIDSpace mCurrentIDSpace = eIDSpace_Default;
  std::vector<cPlanef> mvSortPlanes;
  std::unique_ptr<iVertexBuffer> mpOcclusionPlaneBuffer;

  tLightList mlstLights;
  tLightMaskBoxList mlstLightMaskBoxes;
  tBillboardList mlstBillboards;
  tFogAreaList mlstFogAreas;
  tForceFieldList mlstForceFields;
  tDummyRenderableList mlstDummyRenderables;
  tExposureAreaList mlstExposureAreas;
  tBillboardGroupList mlstBillboardGroups;
  std::set<iLight*> msetAwakeLights;
  tBeamList mlstBeams;
  tLensFlareList mlstLensFlares;
  tRopeEntityList mlstRopeEntities;
  tClothEntityList mlstClothEntities;
  tGuiSetEntityList mlstGuiSetEntities;
  tSoundEntityList mlstSoundEntities;
  tSoundEntityList mlstSleepingSoundEntities;
  int mlNextSoundCreationID = 0;
  tParticleSystemList mlstParticleSystems;
  std::set<tString> msetFailedParticleTypes;
  int mlDeathParticleSystems = 0;
  bool mbDeathParticleSystemLimitReported = false;
  iPhysicsWorld* mpPhysicsWorld = nullptr;
  bool mbAutoDeletePhysicsWorld = false;
  tMeshEntityList mlstStaticMeshEntities;
  tMeshEntityList mlstDynamicMeshEntities;
  // Where each mesh entity stands in its list (true: the static one), so destroying one of many
  // does not walk the list. Open addressing: a node and a rehash walk per entity showed in the
  // open of a large map.
  struct cMeshEntityPlaceHash {
    // By address: entities made one after another sit side by side in their pool and land in
    // neighbouring buckets, where a mixed hash sent every insert of a large map to a page of
    // its own. The low four bits are alike for all (heap alignment).
    size_t operator()(const cMeshEntity* apEntity) const {
      return static_cast<size_t>(reinterpret_cast<uintptr_t>(apEntity) >> 4);
    }
  };
  google::dense_hash_map<cMeshEntity*, std::pair<tMeshEntityList::iterator, bool>, cMeshEntityPlaceHash>
      mmapMeshEntityPlaces;
  // The entities woken since the set was last read; settled into it by every reader.
  void SettleAwakeMeshEntities() const;
  mutable std::set<cMeshEntity*> msetAwakeMeshEntities;
  mutable std::vector<cMeshEntity*> mvNewAwakeMeshEntities;
  tAINodeContainerList mlstAINodeContainers;
  std::list<cEntFile*> mlstEntFiles;
  std::unique_ptr<cTerrain> mpTerrain;
  bool mbTerrainActive = false;
  std::vector<std::unique_ptr<cEnvironmentParticles>> mvEnvironmentParticles;
  std::unique_ptr<cNode3D> mpRootNode;
  std::unique_ptr<cDetailMeshContainer> mpDetailMeshes;

  int mlJobCount = 4;
  std::vector<int> mvJobItemCounts;
  std::vector<cMeshAnimationJob> mvMeshAnimationJobs;
  std::vector<cSoundUpdateJob> mvSoundUpdateJobs;
  std::vector<cParticleUpdateJob> mvParticleUpdateJobs;
  // Scratch of the mesh pass: cleared, never freed, so a step allocates nothing once warm.
  std::vector<cMeshEntity*> mvMeshUpdateItems;
  uint32_t mlSoundUpdateCount = 0;
  std::list<std::pair<tString, int>> mlstIrradianceSets;
  std::set<tString> msetWarnedCauses;

  cColor mSkyBoxColor = cColor(1, 1, 1, 1);
  float mfSkyBoxBrightness = 1;
  iTexture* mpFogSkyboxTexture = nullptr;
};

}  // namespace vyke
