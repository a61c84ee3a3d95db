#pragma once

// cVykeMap: the level document, the editor's world for maps. It keeps the users who edit the map
// on this computer ("editor/Users.lst") and those registered in the map, each with an ID pool of
// his own so that the objects several people create never clash, and makes the shared ID that
// every file of one saved map carries. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/map/EdMapUsers.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "editor/world/EdScnWorld.h"
#include "engine/system/Date.h"

namespace vyke {

class cEdActionAddIrradianceSet;
class cEdActionRemoveIrradianceSet;
class cEdDetailMesh;
class cMesh;
class cTypeDetailMeshEntity;
class cEdEnvParticlesSettings;
class cEdIrradianceSet;
class cSphericalHarmonicsGenerator;
class cEdObjectGroup;
class cEdStaticObjectCombo;
class cEdTerrain;
class cEdWindowSync;
class cFrustum;
class cUIPickFilter;
class cXmlElement;
class iEdAction;

class cVykeMap : public iEdScnWorld, public iEdTerrainOwner {
  using tMapBase = iEdScnWorld;

 public:
  static constexpr const char* kUsersFile = "editor/Users.lst";
  static constexpr const char* kVersion = "1.00";

  explicit cVykeMap(iEditor* apEditor);
  ~cVykeMap() override;

  // ---- Module messages ----
  void OnPreCreateLayoutInit() override;
  void OnReset() override;
  // Tells the panels about changed groups once per frame, and drives the editor's version-control
  // commands.
  void OnUpdate(float afTimeStep) override;

  // ---- Version control (VykeMap_Sync.cpp) ----
  // Opens the "Map sync" pop-up on the split format's working copy, in mode 0 (update) or 1
  // (update, then commit), and returns it; null, logged, when the map has no working copy.
  cEdWindowSync* OpenSyncWindow(bool abBackup, int alMode);
  // Back in the program after working elsewhere: textures and then materials whose files were
  // changed meanwhile are loaded again.
  void OnAppGotInputFocus() override;
  // The level's helpers: each viewport draws its grid, axes and clip planes.
  iEdAuxRenderer* CreateAuxRenderer(bool abFlag) override;

  iEdSessionData* CreateSessionData() override;
  // The pool of the section the data's "Section" names; new objects belong to the editor's user.
  cEdObjectIdPool* FindSectionForData(iEdObjectData* apData) override;
  void AssignCurrentSection(iEdObjectData* apData) override;
  // Passes everything for a request with its flag set; otherwise a selectable object, or one whose
  // aggregate passes the same request.
  bool CheckObjectFilter(int alRequest, void* apObject, void* apArgument) override;

  // ---- Picking (compounds and terrain objects come with their types) ----
  void UpdateCompoundSelection(cEdObjectPicker* apPicker) override;
  bool CompoundsSelectable() const override { return mbCompoundsPickedWhole; }
  void PickTerrainObjectsRay(cEdViewport* apViewport) override;
  bool GetTerrainSurfaceHit(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avPoint,
                            cVector3f& avNormal) const override;
  void PickTerrainObjectsBox(cEdViewport* apViewport, int alFilterFlag, std::vector<iEdScnObject*>& avList) override;

  cEdTerrain* GetTerrain() const override { return mpTerrain.get(); }
  // Where the mouse ray of the latest terrain-object pick met the terrain; false when it missed.
  bool GetTerrainPickPoint(cVector3f& avPoint) const override {
    avPoint = mvTerrainPickPoint;
    return mbTerrainPickHit;
  }
  void SetTerrainPickPoint(bool abHit, const cVector3f& avPoint) {
    mbTerrainPickHit = abHit;
    mvTerrainPickPoint = avPoint;
  }
  cEdEnvParticlesSettings* GetEnvParticles() const { return mpEnvParticles.get(); }

  // ---- Irradiance sets, in the order they were made; a reset leaves only "Default" ----
  int GetIrradianceSetNum() const { return static_cast<int>(mvIrradianceSets.size()); }
  // Null out of range.
  cEdIrradianceSet* GetIrradianceSet(int alIndex) const;
  // Names compare exactly; null when no set has it.
  cEdIrradianceSet* GetIrradianceSet(const tString& asName) const;
  // The set of that name, or a new one appended with the next free ID.
  cEdIrradianceSet* AddIrradianceSet(const tString& asName);
  void RemoveIrradianceSet(const tString& asName);
  // The set of that ID; IDs are never given twice, so a removed set's ID finds nothing. Null
  // when no set has it.
  cEdIrradianceSet* GetIrradianceSetByID(int alID) const;
  // A removed set made again under its own ID, appended at the end with the defaults; the set
  // of that name when one exists, null when the ID is in use by another.
  cEdIrradianceSet* RestoreIrradianceSet(const tString& asName, int alID);
  // One "Set" element onto the set of its name, which is made when missing; an element without
  // a name is skipped with a warning.
  cEdIrradianceSet* LoadIrradianceSet(const cXmlElement* apElement);
  // The action that adds a set under a name no set has: for an empty source name "NewIrrSet_" and
  // the first free number from 1, a source name no set has as it is, else the source name,
  // "_clone_" and the first free number. The name chosen goes to apName when given.
  cEdActionAddIrradianceSet* CreateActionAddIrradianceSet(const tString& asSourceName, tString* apName = nullptr);
  cEdActionRemoveIrradianceSet* CreateActionRemoveIrradianceSet(cEdIrradianceSet* apSet);
  cEdIrradianceSet* FindIrradianceSetByName(const tString& asName) const override { return GetIrradianceSet(asName); }
  cEdIrradianceSet* ObtainIrradianceSet(const tString& asName) override { return AddIrradianceSet(asName); }
  // Stamps the lights' entry, so their track is saved with the sets in it.
  void OnIrradianceSetChanged() override;
  // Every engine box light starts again from no irradiance; then the sets flagged for preview fade
  // in, in ascending Priority (list order among equals), so the last one a light holds wins.
  void ApplyIrradianceSets();
  const std::vector<std::unique_ptr<cEdIrradianceSet>>& GetIrradianceSets() const { return mvIrradianceSets; }
  // The map's generator, made on first use for the map's engine world; null without an engine.
  cSphericalHarmonicsGenerator* GetSHGenerator();

  // ---- Users ----
  // Reads the known users and makes the current one, appending him to the file when missing.
  void SetUpUsers();
  // The registered user of that name as he is, or a new one sorted in after every user with a
  // timestamp not above his. Null when the container has no room for his pool.
  cEdRegisteredUser* RegisterUser(const tWString& asName, uint64_t alTimestamp);
  // Gives every registered user the main container's extra pool at his place in timestamp
  // order (pool index 16 + place), each pool named after its user, so that a user registered
  // with an earlier timestamp than those before him does not share a pool with another. Called
  // after every read of users.
  void BindUserIDPools();
  cEdRegisteredUser* GetFirstRegisteredUser() const;
  cEdUserEntry* FindKnownUser(const tWString& asID) const;
  bool SaveKnownUsers() const;
  void ClearRegisteredUsers();
  void ClearKnownUsers();

  const std::vector<std::unique_ptr<cEdUserEntry>>& GetKnownUsers() const { return mvKnownUsers; }
  const std::vector<std::unique_ptr<cEdRegisteredUser>>& GetRegisteredUsers() const { return mvRegisteredUsers; }
  cEdUserEntry* GetCurrentUser() const { return mpCurrentUser; }
  cEdRegisteredUser* GetCurrentRegisteredUser() const { return mpCurrentRegisteredUser; }

  // ---- Shared ID ----
  // The SHA-1 of "1.00__<path>__<login>@<day>/<month>/<year> <h>:<mm>:<ss>" (month from 0); the
  // one-argument form takes the login and the local time from the platform.
  static tString MakeSharedID(const tWString& asMainFile, const tWString& asLogin, const cDate& aDate);
  static tString MakeSharedID(const tWString& asMainFile);

  // ---- Groups, static-object combos, detail-mesh range (VykeMap_Groups.cpp) ----
  static constexpr int kDefaultGroupID = 0;
  static constexpr float kDefaultDetailMeshMaxRange = 4000;

  // Null when a listed group has the ID; otherwise a new listed group with an empty name.
  cEdObjectGroup* AddGroup(int alID);
  // Never the default group.
  void RemoveGroup(int alID);
  cEdObjectGroup* GetGroup(int alID) const;
  cEdObjectGroup* GetDefaultGroup() const { return mpDefaultGroup.get(); }
  // Sorted by ID, compared as unsigned numbers.
  const std::vector<std::unique_ptr<cEdObjectGroup>>& GetGroups() const { return mvGroups; }
  int GetGroupCounter() const { return mlGroupCounter; }
  int TakeNextGroupID() { return ++mlGroupCounter; }
  // Any change of the groups (one added or removed, a name or visibility) is announced once, from
  // the next update.
  void SetGroupsChanged() { mbGroupsChanged = true; }

  cEdStaticObjectCombo* GetCombo(int alID) const;
  // Null when a listed combo has the ID; the new combo is the caller's until AddCombo takes it.
  cEdStaticObjectCombo* CreateCombo(int alID);
  // Takes the combo on success; false (the caller keeps it) for null or a listed ID.
  bool AddCombo(cEdStaticObjectCombo* apCombo);
  void RemoveCombo(int alID);
  void ClearCombos();
  const std::vector<std::unique_ptr<cEdStaticObjectCombo>>& GetCombos() const { return mvCombos; }
  int GetComboCounter() const { return mlComboCounter; }
  int TakeNextComboID() { return ++mlComboCounter; }
  // The ID the next new combo takes.
  void SetNextComboID(int alID) { mlComboCounter = alID - 1; }

  float GetDetailMeshMaxRange() const { return mfDetailMeshMaxRange; }
  // Also stamps the detail-mesh entities' entry, so that the next save writes the range.
  void SetDetailMeshMaxRange(float afRange);

  // In the order they were made; at most one per loaded mesh.
  const std::vector<std::unique_ptr<cEdDetailMesh>>& GetDetailMeshes() const { return mvDetailMeshes; }
  // By the stored file name.
  cEdDetailMesh* GetDetailMesh(const tWString& asFile) const;
  cEdDetailMesh* GetDetailMeshOfMesh(const cMesh* apMesh) const;
  // The detail mesh of the file, made and its mesh loaded when the map has none; a file whose
  // mesh the map already holds under another name gives that one. Null for an empty name, a
  // mesh that cannot be loaded, or a map without the detail mesh entities' type.
  cEdDetailMesh* GetOrCreateDetailMesh(const tWString& asFile);
  // The detail mesh of the element's "File": a new one, or the one the map has (logged).
  cEdDetailMesh* CreateDetailMeshFromElement(const cXmlElement* apElement);
  // Destroys the detail mesh entities first.
  void ClearDetailMeshes();
  // Every child element a detail mesh whose copies join the editor's user's list; false, the
  // rest unread, at the first that cannot be made.
  bool LoadDetailMeshes(cXmlElement* apElement);
  cTypeDetailMeshEntity* GetDetailMeshType() const;
  // Every detail mesh entity's engine record made again.
  void RebuildDetailMeshInstances();
  // The engine world's detail meshes and every copy in every cell, to the log.
  void LogDebugInfo() override;
  void OnObjectAdd(iEdObject* apObject) override;
  void OnObjectRemove(iEdObject* apObject) override;
  // Fills the batch areas once the loaded objects stand.
  void OnWorldLoad() override;
  // A static object or a batch area: adding or removing one refills the batch areas (at the
  // next update).
  bool IsBatchingObject(iEdObject* apObject) const;
  // Of the detail mesh entities' type or one below it.
  bool IsDetailMeshObject(iEdObject* apObject) const;

  // Actions for the caller to hand to iEditor::AddAction.
  iEdAction* CreateActionAddGroup();
  iEdAction* CreateActionDeleteGroup(int alID);
  iEdAction* CreateActionAddStaticObjectCombo();
  iEdAction* CreateActionRemoveStaticObjectCombo(int alID);
  iEdAction* CreateActionSetDetailMeshMaxRange(float afRange);

  // ---- Tracks changed outside the editor ----
  // Every this many seconds the update queues a check of the split map's tracks.
  static constexpr float kTrackCheckPeriod = 5.0f;
  // While the reload warning is shown no check is queued.
  void SetReloadDialogShown(bool abX) { mbReloadDialogShown = abX; }
  bool IsReloadDialogShown() const { return mbReloadDialogShown; }
  // Queues a check task for the split format when the map has a file and a task queue exists.
  bool QueueTrackCheck();
  // Queues the background refresh of the object browsers of the "Static Objects" and "Entities"
  // modes; when it changed anything, their windows refresh. False when there is none to refresh.
  bool QueueObjectIndexRefresh();

 private:
  // Takes the viewport's frustum and where its mouse ray meets the terrain; false without an
  // active terrain under the mouse.
  bool PickTerrainUnderMouse(cEdViewport* apViewport, cFrustum*& apFrustum);
  // The terrain decals and the undergrowth areas whose box is not wholly outside the frustum,
  // each that has its editor object.
  void CollectTerrainObjects(cFrustum* apFrustum, bool abDecals, bool abAreas,
                             const std::function<void(iEdScnObject*)>& aAdd);
  void ResetGroupsAndCombos();
  // The range into both distances of the engine world's detail meshes.
  void ApplyDetailMeshMaxRange();

  std::unique_ptr<cEdObjectGroup> mpDefaultGroup;
  std::vector<std::unique_ptr<cEdObjectGroup>> mvGroups;
  int mlGroupCounter = 0;
  bool mbGroupsChanged = false;
  bool mbReloadDialogShown = false;
  float mfTrackCheckCountdown = kTrackCheckPeriod;
  std::vector<std::unique_ptr<cEdStaticObjectCombo>> mvCombos;
  int mlComboCounter = -1;
  float mfDetailMeshMaxRange = kDefaultDetailMeshMaxRange;
  std::vector<std::unique_ptr<cEdDetailMesh>> mvDetailMeshes;
  bool mbClearingDetailMeshes = false;
  // A static object or a batch area came or went: the areas are refilled at the next update.
  bool mbBatchAreasStale = false;

  // Kept by UpdateCompoundSelection before every pick.
  bool mbCompoundsPickedWhole = true;

  std::unique_ptr<cEdTerrain> mpTerrain;
  bool mbTerrainPickHit = false;
  cVector3f mvTerrainPickPoint = cVector3f(0, 0, 0);
  std::unique_ptr<cEdEnvParticlesSettings> mpEnvParticles;
  std::vector<std::unique_ptr<cEdIrradianceSet>> mvIrradianceSets;
  // IDs are never reused before a reset, so a removed set's ID finds nothing later.
  int mlNextIrradianceSetID = 0;
  std::unique_ptr<cSphericalHarmonicsGenerator> mpSHGenerator;
  std::vector<std::unique_ptr<cEdUserEntry>> mvKnownUsers;
  cEdUserEntry* mpCurrentUser = nullptr;
  std::vector<std::unique_ptr<cEdRegisteredUser>> mvRegisteredUsers;
  cEdRegisteredUser* mpCurrentRegisteredUser = nullptr;
};

}  // namespace vyke
