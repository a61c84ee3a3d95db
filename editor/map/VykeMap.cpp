/*
 * Holds the VYKE map's document state on top of the general editor world: object types, file
 * formats, irradiance sets, users with their ID pools, and picking on the terrain.
 * OnPreCreateLayoutInit sets up what lasts for the map's life, and OnReset brings the per-document
 * state back to its start. Users tie much of this together: each registered user has an ID pool,
 * the pools are named after the users, and an object's section string is such a name.
 */
#include "editor/map/VykeMap.h"

#include "engine/graphics/SphericalHarmonicsGenerator.h"

#include "editor/world/EdAuxRenderer.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "editor/framework/Editor.h"
#include "editor/map/EdEditPaneLightBoxGroup.h"
#include "editor/map/EdEditPaneLightSets.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdObjectGroup.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/map/MapwrightSessionData.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdViewport.h"
#include "engine/resources/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/system/Frustum.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/XmlElement.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SHA1.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

iEdAuxRenderer* cVykeMap::CreateAuxRenderer(bool abFlag) {
  (void)abFlag;
  return new cEdAuxRendererMapwright();
}

namespace {

tWString UsersFilePath() { return cString::To16Char(cVykeMap::kUsersFile); }

}  // namespace

cVykeMap::cVykeMap(iEditor* apEditor) : iEdScnWorld(apEditor, u"VYKE Map", u"vkm", "VYKEMap") {
  mpDefaultGroup = std::make_unique<cEdObjectGroup>(this, kDefaultGroupID, "None");
  // Made as a group is, so that the first update tells the panels about the groups.
  mbGroupsChanged = true;
}

// The body runs before the members and the base class are destroyed, so the objects let go here,
// several of them built with a pointer to this map, still find the map whole.
cVykeMap::~cVykeMap() {
  mpTerrain.reset();
  mpEnvParticles.reset();
  mvIrradianceSets.clear();
  mpSHGenerator.reset();
  // Users go first: each gives his pool back to a container that still exists.
  ClearRegisteredUsers();
  ClearKnownUsers();
}

void cVykeMap::OnPreCreateLayoutInit() {
  // Before the world's set-up, so that the type tree is built with it and the formats make the
  // compound's track and section. A world given one already keeps it.
  if (GetTypeByName(u"Compound") == nullptr) AddType(new cTypeCompound());
  // Each type is added only when its name is not yet taken, and the names must stay in step with
  // the lookups elsewhere, such as "TerrainDecal" and "Undergrowth Area" in PickTerrainObjectsBox.
  if (GetTypeByName(u"Light") == nullptr) AddType(new cTypeLight());
  if (GetTypeByName(u"Area") == nullptr) AddType(new cTypeRootArea());
  if (GetTypeByName(u"Billboard") == nullptr) AddType(new cTypeBillboard());
  if (GetTypeByName(u"Particle System") == nullptr) AddType(new cTypeParticleSystem());
  if (GetTypeByName(u"Decal") == nullptr) AddType(new cTypeDecal());
  if (GetTypeByName(u"Sound") == nullptr) AddType(new cTypeSound());
  if (GetTypeByName(u"FogArea") == nullptr) AddType(new cTypeFogArea());
  if (GetTypeByName(u"Primitive") == nullptr) AddType(new cTypePrimitive());
  if (GetTypeByName(u"ExposureArea") == nullptr) AddType(new cTypeExposureArea());
  if (GetTypeByName(u"LensFlare") == nullptr) AddType(new cTypeLensFlare());
  if (GetTypeByName(u"Entity") == nullptr) AddType(new cTypeRootEntity());
  if (GetTypeByName(u"LightMask") == nullptr) AddType(new cTypeLightMask());
  if (GetTypeByName(u"Undergrowth Area") == nullptr) AddType(new cEdTerrainUndergrowthAreaType());
  if (GetTypeByName(u"TerrainDecal") == nullptr) AddType(new cTypeTerrainDecal());
  // The base builds the type tree here from the types added above. The lookups of "Light" and
  // "Light.Box" below come after it for that reason.
  iEdScnWorld::OnPreCreateLayoutInit();
  // A map's lights get the pane with its irradiance sets' controls.
  if (iEdObjectType* pLights = GetTypeByName(u"Light")) {
    pLights->SetEditPaneMaker([this](iEdObject* apObject) -> iEdEditPane* {
      auto* pLight = dynamic_cast<iEdObjLight*>(apObject);
      // An object that is not a light gets no pane from this maker.
      return pLight ? new cEdEditPaneLightSets(GetEditor(), pLight, nullptr) : nullptr;
    });
  }
  if (auto* pBoxes = dynamic_cast<iEdScnObjType*>(GetTypeByName(u"Light.Box"))) {
    pBoxes->SetGroupEditPaneMaker([this](iEdScnObject* apSelection) -> iEdEditPane* {
      return new cEdEditPaneLightBoxGroup(GetEditor(), apSelection, nullptr);
    });
  }
  mpTerrain = std::make_unique<cEdTerrain>(this);
  mpEnvParticles = std::make_unique<cEdEnvParticlesSettings>(this);
  // The format makes a track per type, so it comes once the type tree is built.
  AddFileFormat(new cVykeMapFileFormatSplit(this));
  AddFileFormat(new cVykeMapFileFormatTundraOld(this));
  // Comes before any registration: RegisterUser compares names with the current user chosen here.
  SetUpUsers();
}

void cVykeMap::OnReset() {
  // Groups and combos let go of their members before the objects go.
  ResetGroupsAndCombos();
  // The users go while the main container is still as it was, before the base resets the world.
  ClearRegisteredUsers();
  iEdScnWorld::OnReset();
  // After the objects: they go without leaving their lists one by one.
  ClearDetailMeshes();
  if (cEdObjectContainer* pMain = GetMainObjectContainer()) {
    pMain->SetIDBits(cEdObjectContainer::kMapIDBits);
    pMain->SetFirstPoolIndex(cEdObjectContainer::kMapFirstPoolIndex);
  }
  // Whatever the engine world had, also when the range read next equals the default.
  ApplyDetailMeshMaxRange();
  if (mpTerrain) mpTerrain->Reset();
  if (mpEnvParticles) mpEnvParticles->Reset();
  mvIrradianceSets.clear();
  // IDs start again with each document, so the default set added next always gets ID 0.
  mlNextIrradianceSetID = 0;
  AddIrradianceSet(cEdIrradianceSet::kDefaultName);
  // The base reset and ClearRegisteredUsers leave no users, so the current one is entered again.
  // Stamp 0 sorts him ahead of users registered later with a greater stamp.
  if (mpCurrentUser) RegisterUser(mpCurrentUser->GetID(), 0);
  // A new document gets its first check of changed tracks a whole period after it came.
  mbReloadDialogShown = false;
  mfTrackCheckCountdown = kTrackCheckPeriod;
}

// ---- Irradiance sets ----

cEdIrradianceSet* cVykeMap::GetIrradianceSet(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetIrradianceSetNum()) return nullptr;
  return mvIrradianceSets[static_cast<size_t>(alIndex)].get();
}

cEdIrradianceSet* cVykeMap::GetIrradianceSet(const tString& asName) const {
  for (const auto& pSet : mvIrradianceSets)
    if (pSet->GetName() == asName) return pSet.get();
  return nullptr;
}

cEdIrradianceSet* cVykeMap::AddIrradianceSet(const tString& asName) {
  // Names are unique: asking for one that exists returns that set and uses up no ID.
  if (cEdIrradianceSet* pSet = GetIrradianceSet(asName)) return pSet;
  // The counter only grows until the next reset, so a removed set's ID is not handed to a new set.
  // RestoreIrradianceSet relies on this.
  mvIrradianceSets.push_back(std::make_unique<cEdIrradianceSet>(this, asName, mlNextIrradianceSetID++));
  return mvIrradianceSets.back().get();
}

void cVykeMap::RemoveIrradianceSet(const tString& asName) {
  auto it = std::find_if(mvIrradianceSets.begin(), mvIrradianceSets.end(),
                         [&](const auto& pSet) { return pSet->GetName() == asName; });
  // An unknown name is ignored. Erasing destroys the set, so pointers to it from the getters end
  // here.
  if (it != mvIrradianceSets.end()) mvIrradianceSets.erase(it);
}

cEdIrradianceSet* cVykeMap::GetIrradianceSetByID(int alID) const {
  for (const auto& pSet : mvIrradianceSets)
    if (pSet->GetID() == alID) return pSet.get();
  return nullptr;
}

cEdIrradianceSet* cVykeMap::RestoreIrradianceSet(const tString& asName, int alID) {
  // A set that already has the name is returned as it is, even if its ID differs from the one
  // asked for.
  if (cEdIrradianceSet* pSet = GetIrradianceSet(asName)) return pSet;
  // Only an ID that was given out before and is free now can be restored. With the next ID at 3,
  // ID 1 is accepted if no set holds it, while 3 is refused, as AddIrradianceSet would hand it out
  // again.
  if (alID < 0 || alID >= mlNextIrradianceSetID || GetIrradianceSetByID(alID)) return nullptr;
  // The set goes to the end of the list, so its index can differ from the one it had before
  // removal; its ID does not.
  mvIrradianceSets.push_back(std::make_unique<cEdIrradianceSet>(this, asName, alID));
  return mvIrradianceSets.back().get();
}

cEdIrradianceSet* cVykeMap::LoadIrradianceSet(const cXmlElement* apElement) {
  if (apElement == nullptr) return nullptr;
  // A set without a name would read itself as a second "Default"; it is left out.
  if (apElement->GetAttribute("Name") == nullptr) {
    Warning("Irradiance set without a name skipped\n");
    return nullptr;
  }
  // A name that is already present loads into the existing set. The default set from a file thus
  // fills the one made by OnReset instead of adding another.
  cEdIrradianceSet* pSet = AddIrradianceSet(apElement->GetAttributeString("Name", ""));
  pSet->Load(apElement);
  return pSet;
}

void cVykeMap::OnIrradianceSetChanged() {
  cEdObjectContainer* pMain = GetMainObjectContainer();
  iEdObjectType* pLights = GetTypeByName(u"Light");
  cEdObjectTypeEntry* pEntry = pMain && pLights ? pLights->GetContainerEntry(pMain) : nullptr;
  // The change is passed on as a stamp on the lights' entry in the main container. Without the
  // container, the type or the entry there is nothing to stamp.
  if (pEntry) pEntry->UpdateStamp(true, false);
}

iEdSessionData* cVykeMap::CreateSessionData() { return new cMapwrightSessionData(this); }

// ---- Sections ----

cEdObjectIdPool* cVykeMap::FindSectionForData(iEdObjectData* apData) {
  cEdObjectContainer* pMain = GetMainObjectContainer();
  if (apData == nullptr || pMain == nullptr) return nullptr;
  // The section string is used as a pool name, which works because BindUserIDPools names every
  // bound pool after its user.
  return pMain->GetIDPool(cString::To16Char(apData->GetString(cEdScnObjRoot::eStrProp_Section)));
}

void cVykeMap::AssignCurrentSection(iEdObjectData* apData) {
  // The section is the editor's user ID, the same text SetUpUsers gives the current user's entry,
  // so FindSectionForData can lead back to his pool.
  if (apData && mpEditor) apData->SetString(cEdScnObjRoot::eStrProp_Section, mpEditor->GetUserId());
}

// ---- Picking ----

bool cVykeMap::CheckObjectFilter(int alRequest, void* apObject, void* apArgument) {
  // Only request 0 is filtered; every other request lets the object through.
  if (alRequest != 0) return true;
  auto* pObject = static_cast<iEdScnObject*>(apObject);
  if (pObject == nullptr) return false;
  if (pObject->IsSelectable()) return true;
  iBaseAggregateObject* pAggregate = pObject->GetAggregate();
  // An object that cannot be selected itself still passes if an aggregate around it can. The call
  // climbs one level at a time, so for a light in a compound inside another compound the outermost
  // may decide, and it ends with false when no aggregate is left.
  return pAggregate && CheckObjectFilter(alRequest, pAggregate, apArgument);
}

void cVykeMap::UpdateCompoundSelection(cEdObjectPicker* apPicker) {
  // A picker that filters by type picks compounds whole only while their type may be selected.
  if (apPicker == nullptr || apPicker->GetFilter() == nullptr) {
    mbCompoundsPickedWhole = true;
    return;
  }
  iEdObjectType* pType = GetTypeByName(u"Compound");
  cEdObjectTypeEntry* pEntry = pType ? pType->GetMainEntry() : nullptr;
  // False also when the compound type or its main entry is missing.
  mbCompoundsPickedWhole = pEntry && pEntry->IsSelectable();
}

namespace {

// The box an undergrowth area is picked by: its rectangle on the ground and, in height, all the
// terrain can reach.
bool AreaBoxInFrustum(const iUndergrowthArea* apArea, float afMaxHeight, const cFrustum* apFrustum) {
  // The area's 2D bounds lie on the ground, so their y becomes the world's z. Bounds from (10, 20)
  // to (30, 40) with a maximum height of 50 give a box from (10, 0, 20) to (30, 50, 40).
  const cVector2f vMin = apArea->GetBoundsMin(), vMax = apArea->GetBoundsMax();
  // A box that is only partly inside the frustum counts as in.
  return apFrustum->CollideAABB(cVector3f(vMin.x, 0, vMin.y), cVector3f(vMax.x, afMaxHeight, vMax.y), 6) !=
         eCollision_Outside;
}

bool IsTypeSelectable(iEdWorld* apWorld, const tWString& asType) {
  // A type that does not exist or has no entry in the main container counts as not selectable.
  iEdObjectType* pType = apWorld->GetTypeByName(asType);
  cEdObjectTypeEntry* pEntry = pType ? pType->GetContainerEntry(apWorld->GetMainObjectContainer()) : nullptr;
  return pEntry && pEntry->IsSelectable();
}

}  // namespace

bool cVykeMap::PickTerrainUnderMouse(cEdViewport* apViewport, cFrustum*& apFrustum) {
  // Cleared first, so that after an early return the flag does not vouch for a point left from an
  // earlier pick.
  mbTerrainPickHit = false;
  apFrustum = nullptr;
  if (apViewport == nullptr || apViewport->GetCamera() == nullptr) return false;
  apFrustum = apViewport->GetCamera()->GetFrustum();
  // These checks also serve CollectTerrainObjects, which uses the terrain, its engine terrain and
  // the frustum without testing them. Call it only after this method has returned true.
  if (apFrustum == nullptr || mpTerrain == nullptr || !mpTerrain->IsActive() || mpTerrain->GetEngineTerrain() == nullptr)
    return false;
  cVector2f vRel;
  // The hit point is kept in mvTerrainPickPoint for the tests that follow; the relative position
  // is not needed here.
  mbTerrainPickHit = mpTerrain->GetMouseRayIntersection(apViewport->GetMouseRayStart(), apViewport->GetMouseRayEnd(),
                                                        mvTerrainPickPoint, vRel);
  return mbTerrainPickHit;
}

void cVykeMap::CollectTerrainObjects(cFrustum* apFrustum, bool abDecals, bool abAreas,
                                     const std::function<void(iEdScnObject*)>& aAdd) {
  cTerrain* pTerrain = mpTerrain->GetEngineTerrain();
  if (abDecals) {
    for (const auto& pDecal : pTerrain->GetDecals()) {
      // The decals are passed on without a frustum test, unlike the areas below. The cast is
      // unchecked, so the user data must be null or point to a cEdTerrainDecal; null means no
      // editor object and is skipped.
      if (auto* pObject = static_cast<cEdTerrainDecal*>(pDecal->mpUserData)) aAdd(pObject);
    }
  }
  if (abAreas) {
    for (const auto& pArea : pTerrain->GetUndergrowthAreas()) {
      // The same rule holds here: the user data is null or an iEdTerrainUndergrowthArea.
      auto* pObject = static_cast<iEdTerrainUndergrowthArea*>(pArea->mpUserData);
      if (pObject && AreaBoxInFrustum(pArea.get(), mpTerrain->GetMaxHeight(), apFrustum)) aAdd(pObject);
    }
  }
}

void cVykeMap::PickTerrainObjectsRay(cEdViewport* apViewport) {
  cFrustum* pFrustum = nullptr;
  // With the mouse ray off the terrain there is no point to test against, so no candidate is
  // added.
  if (!PickTerrainUnderMouse(apViewport, pFrustum)) return;
  // The pick method tests each candidate against the terrain point under the mouse.
  CollectTerrainObjects(pFrustum, true, true, [&](iEdScnObject* apObject) { apViewport->AddPickCandidate(apObject); });
}

bool cVykeMap::GetTerrainSurfaceHit(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avPoint,
                                    cVector3f& avNormal) const {
  if (mpTerrain == nullptr || !mpTerrain->IsActive()) return false;
  cVector2f vRel;
  if (!mpTerrain->GetMouseRayIntersection(avStart, avEnd, avPoint, vRel)) return false;
  // The terrain is looked up by its ground position, x and z of the hit. The normal is written
  // only when there is a hit.
  avNormal = mpTerrain->GetNormalAtPosition(cVector2f(avPoint.x, avPoint.z));
  return true;
}

void cVykeMap::PickTerrainObjectsBox(cEdViewport* apViewport, int alFilterFlag, std::vector<iEdScnObject*>& avList) {
  cFrustum* pFrustum = nullptr;
  // A box pick also needs the mouse ray to hit the terrain; otherwise the list is left as it came.
  if (!PickTerrainUnderMouse(apViewport, pFrustum)) return;
  // Flag 0 takes both kinds whatever their type's state; any other flag leaves out a kind whose
  // type may not be selected.
  const bool bDecals = alFilterFlag == 0 || IsTypeSelectable(this, u"TerrainDecal");
  const bool bAreas = alFilterFlag == 0 || IsTypeSelectable(this, u"Undergrowth Area");
  CollectTerrainObjects(pFrustum, bDecals, bAreas, [&](iEdScnObject* apObject) { avList.push_back(apObject); });
}

// ---- Users ----

void cVykeMap::SetUpUsers() {
  // Also clears mpCurrentUser, which points into the list about to be refilled.
  ClearKnownUsers();
  cXmlDocumentTiny doc("Users");
  doc.ParseFile(UsersFilePath());  // a missing file leaves the list empty
  for (iXmlNode* pNode : doc.GetChildren()) {
    if (const cXmlElement* pElem = pNode->ToElement()) mvKnownUsers.push_back(std::make_unique<cEdUserEntry>(pElem));
  }

  // Built first so that the lookup compares an ID in the entry's own form. If the user is already
  // known, this entry is dropped and the listed one is used.
  auto pCurrent = std::make_unique<cEdUserEntry>(u"", mpEditor ? mpEditor->GetUserId() : tString());
  if (cEdUserEntry* pKnown = FindKnownUser(pCurrent->GetID())) {
    mpCurrentUser = pKnown;
    return;
  }
  // The raw pointer is taken before the move empties the unique_ptr; the list then owns the entry.
  mpCurrentUser = pCurrent.get();
  mvKnownUsers.push_back(std::move(pCurrent));
  // Appended to the document just read, so the entries already in the file are written back along
  // with the new one.
  mpCurrentUser->Save(&doc);
  if (!doc.SaveToFile(UsersFilePath())) Error("Could not save user list %s\n", kUsersFile);
}

cEdRegisteredUser* cVykeMap::RegisterUser(const tWString& asName, uint64_t alTimestamp) {
  // One entry per name: a repeated registration returns the first and ignores the new timestamp.
  for (const auto& pUser : mvRegisteredUsers) {
    if (pUser->GetName() == asName) return pUser.get();
  }
  auto pUser = std::make_unique<cEdRegisteredUser>(this, asName, alTimestamp);
  // Without a pool the user could give out no IDs, so he is not entered and the caller gets null.
  if (!pUser->HasPool()) {
    Error("Could not register user %s: no ID pool left\n", cSystem::WideToUtf8(asName).c_str());
    return nullptr;
  }
  cEdRegisteredUser* pRaw = pUser.get();
  // Keeps the list in ascending order of timestamp, with equal stamps in order of registration. A
  // new 5 among 0, 5 and 9 goes in front of the 9. BindUserIDPools pairs users with pools by this
  // order.
  auto it = std::upper_bound(
      mvRegisteredUsers.begin(), mvRegisteredUsers.end(), alTimestamp,
      [](uint64_t alStamp, const std::unique_ptr<cEdRegisteredUser>& p) { return alStamp < p->GetTimestamp(); });
  mvRegisteredUsers.insert(it, std::move(pUser));
  // Registering the current user also makes his pool the one the main container works with.
  if (mpCurrentUser && asName == mpCurrentUser->GetID()) {
    mpCurrentRegisteredUser = pRaw;
    if (cEdObjectContainer* pMain = GetMainObjectContainer()) pMain->SetCurrentIDPool(pRaw->GetIDPool());
  }
  return pRaw;
}

void cVykeMap::BindUserIDPools() {
  cEdObjectContainer* pMain = GetMainObjectContainer();
  if (pMain == nullptr) return;
  // The first user is bound to the first pool too: a user a merge brings in ahead of the others
  // would otherwise keep the pool made for him last, which the user at that place also gets.
  for (size_t i = 0; i < mvRegisteredUsers.size() && i < pMain->GetIDPoolNum(); ++i) {
    mvRegisteredUsers[i]->SetIDPool(pMain->GetIDPoolAt(static_cast<int>(i)));
  }
  // Named once every user has his: a user's pool is found by his name.
  for (const auto& pUser : mvRegisteredUsers) {
    if (pUser->GetIDPool()) pUser->GetIDPool()->SetName(pUser->GetName());
  }
  // The current user may have been given another pool above, so the container's current pool is
  // set again.
  if (mpCurrentRegisteredUser) pMain->SetCurrentIDPool(mpCurrentRegisteredUser->GetIDPool());
}

cEdRegisteredUser* cVykeMap::GetFirstRegisteredUser() const {
  // The front of the list is the user with the smallest timestamp; null while nobody is
  // registered.
  return mvRegisteredUsers.empty() ? nullptr : mvRegisteredUsers.front().get();
}

cEdUserEntry* cVykeMap::FindKnownUser(const tWString& asID) const {
  for (const auto& pUser : mvKnownUsers) {
    if (pUser->GetID() == asID) return pUser.get();
  }
  return nullptr;
}

bool cVykeMap::SaveKnownUsers() const {
  // Starts from an empty document, so the file ends up holding just the entries in mvKnownUsers.
  // SetUpUsers instead adds to what it read.
  cXmlDocumentTiny doc("Users");
  for (const auto& pUser : mvKnownUsers) pUser->Save(&doc);
  return doc.SaveToFile(UsersFilePath());
}

void cVykeMap::ClearRegisteredUsers() {
  // Dropped together with the list it points into, so that it never outlives its user.
  mpCurrentRegisteredUser = nullptr;
  mvRegisteredUsers.clear();
}

void cVykeMap::ClearKnownUsers() {
  mpCurrentUser = nullptr;
  mvKnownUsers.clear();
}

// ---- Shared ID ----

tString cVykeMap::MakeSharedID(const tWString& asMainFile, const tWString& asLogin, const cDate& aDate) {
  // Only minutes and seconds are padded: 9 hours, 7 minutes and 3 seconds give "9:07:03". The text
  // goes into the hash, so any change of format changes the resulting ID.
  char vDate[64];
  std::snprintf(vDate, sizeof(vDate), "%d/%d/%d %d:%02d:%02d", aDate.month_day, aDate.month, aDate.year, aDate.hours,
                aDate.minutes, aDate.seconds);
  // The hashed text is the version, the main file and the login, joined by double underscores,
  // then "@" and the date. The same file, login and second give the same ID again.
  const tWString sText = cString::To16Char(tString(kVersion) + "__") + asMainFile + u"__" + asLogin + u"@" +
                         cString::To16Char(vDate);
  cSHA1 sha;
  sha.Update(sText);
  tString sDigest;
  // An empty string tells the caller that no digest could be made.
  if (!sha.GetHexDigest(sDigest)) return tString();
  return sDigest;
}

tString cVykeMap::MakeSharedID(const tWString& asMainFile) {
  return MakeSharedID(asMainFile, cSystem::GetUserName(), cSystem::GetDate());
}

void cVykeMap::OnAppGotInputFocus() {
  // Tracks edited outside while the program was away are looked at now rather than at the next
  // periodic check, which starts counting again from here.
  iEdWorldFileFormat* pFormat = GetFileName().empty() ? nullptr : FindFileFormatForCurrentFile();
  if (pFormat) {
    pFormat->CheckForExternalChanges();
    mfTrackCheckCountdown = kTrackCheckPeriod;
  }
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  if (pResources == nullptr) return;
  // The times are in milliseconds, which the log line turns into seconds: a difference of 1500 is
  // shown as 1.500.
  const uint32_t lStart = cSystem::GetApplicationTime();
  if (pResources->GetTextureManager()) pResources->GetTextureManager()->ReloadAll(false);
  if (pResources->GetMaterialManager()) pResources->GetMaterialManager()->ReloadChangedMaterials(false);
  Log("Textures and materials reloaded in %.3f seconds\n",
      static_cast<double>(cSystem::GetApplicationTime() - lStart) / 1000.0);
  // Files may have come, changed or gone while the program was away.
  QueueObjectIndexRefresh();
}

}  // namespace vyke
