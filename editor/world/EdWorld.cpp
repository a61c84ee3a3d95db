/*
 * Runs the life of the edited level: the engine worlds, the object types, the container stack and
 * the lists around them. The constructor installs the type tree, the layout message then builds
 * the worlds and lights and finishes the tree, and a reset replaces all containers with one fresh
 * main container. After that each update first serves a pending load and then the active
 * container, and each draw walks that container's type entries. Most calls go to the top of the
 * stack, while the modified state is read from the bottom. Until a container is pushed, both
 * container getters return null and their callers here do nothing.
 */
#include "editor/world/EdWorld.h"

#include <algorithm>
#include <vector>

#include "editor/framework/EdFunction.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAuxRenderer.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdSessionData.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

iEdWorld::iEdWorld(iEditor* apEditor, const tWString& asName, const tWString& asDefaultExt,
                   const tString& asWorldTypeName, iEdObjectType* apRootType)
    : iEdDocument(apEditor, asName), msWorldTypeName(asWorldTypeName), msDefaultExt(asDefaultExt) {
  SetRootType(apRootType);
}

// The containers go first, while the type tree, session data and aux renderer still exist, and
// IsDestroying answers true during that time. The explicit resets fix the order whatever the order
// of the member declarations.
iEdWorld::~iEdWorld() {
  mbDestroying = true;
  DestroyAllContainers();
  mbDestroying = false;
  mpAuxRenderer.reset();
  mpSessionData.reset();
  mpRootType.reset();
  mmapFileIndices.clear();
  mvUnregisteredFileIndices.clear();
  mvFileFormats.clear();
}

void iEdWorld::DestroyAllContainers() {
  while (!mlstContainers.empty()) mlstContainers.pop_back();
}

// ---- Module messages ----

void iEdWorld::OnPreCreateLayoutInit() {
  // Each engine part may be absent. The engine world and its lights then stay null, and the
  // methods that use them here test for that.
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cScene* pScene = pEngine ? pEngine->GetScene() : nullptr;
  if (pScene) {
    mpEngineWorld = pScene->CreateWorld(cString::To8Char(GetName()));
    if (mpEngineWorld) {
      mpEngineWorld->SetSkyBoxActive(true);
      mpEngineWorld->SetOwner(this);
    }
  }
  // The world owns what the factory returns. The call is made here and not in the constructor,
  // where a subclass's override would not be reached yet.
  mpAuxRenderer.reset(CreateAuxRenderer(true));

  if (mpEngineWorld) {
    mpAmbientLight = mpEngineWorld->CreateLightBox("Ambient", false);
    if (mpAmbientLight) {
      mpAmbientLight->SetPosition(cVector3f(0, 0, 0));
      mpAmbientLight->SetDiffuseColor(cColor(0.4f, 0.4f, 0.4f, 1));
      mpAmbientLight->SetSize(cVector3f(500, 500, 500));
      mpAmbientLight->SetBlendFunc(eLightBoxBlendFunc_Add);
    }
    mpPointLight = mpEngineWorld->CreateLightPoint("Point", "", false);
    if (mpPointLight) {
      mpPointLight->SetPosition(cVector3f(0, 100, 0));
      mpPointLight->SetRadius(500);
      mpPointLight->SetDiffuseColor(cColor(1, 1, 1, 1));
    }
  }
  if (pScene) {
    mpTempWorld = pScene->CreateWorld("TempWorld");
    mpTempWorldPhysics = pScene->CreateWorld("TempWorldPhysics");
    // Its physics world, owned by it, holds the bodies of entity files read for their names.
    cPhysics* pPhysics = mpEditor && mpEditor->GetEngine() ? mpEditor->GetEngine()->GetPhysics() : nullptr;
    if (mpTempWorldPhysics && pPhysics) mpTempWorldPhysics->SetPhysicsWorld(pPhysics->CreateWorld(true), true);
  }

  // Runs after the constructors, so types a subclass added there are already in the tree. A
  // failure is fatal, unlike a failed Init, which is only logged.
  if (mpRootType && !mpRootType->PostBuild()) {
    FatalError("iEdWorld::OnPreCreateLayoutInit - Error occured postbuilding Object type hierarchy");
  }
  if (mpRootType) {
    tWString sTree;
    mpRootType->DumpTree(sTree, 0);
    Log("Object type tree: \n");
    Log("%s\n", cSystem::WideToUtf8(sTree).c_str());
  }
  // CreateSessionData is pure virtual, so it can only be called once the subclass is fully
  // constructed.
  mpSessionData.reset(CreateSessionData());
  msLastFolder += u"Working Directory";
}

void iEdWorld::OnReset() {
  // An empty path marks the map as untitled, which makes the next SaveCurrent ask for a file name.
  msCurrentFile.clear();
  // The closed map's folder leaves the resource search (see Load).
  if (!msMapResourceDir.empty()) {
    cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
    if (pEngine && pEngine->GetResources()) pEngine->GetResources()->RemoveResourceDir(msMapResourceDir);
    msMapResourceDir.clear();
  }
  // This also broadcasts a parameter change, so modules hear it while the old containers are still
  // in place.
  SetBackgroundColor(cColor(0.3f, 0.3f, 0.3f, 1));
  DestroyAllContainers();
  // With no owner the new container gets a root entry from the type tree. It is the only one on
  // the stack, so it is both the main and the active container.
  PushObjectContainer(nullptr);
  for (auto& [sName, pIndex] : mmapFileIndices) pIndex->Clear();
  for (auto& pFormat : mvFileFormats) pFormat->ResetSharedState();
}

void iEdWorld::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // Loading comes first, so the container updated below is the one that is active after the load.
  LoadPendingFile();
  if (cEdObjectContainer* pContainer = GetActiveObjectContainer()) pContainer->Update();
}

// Stage 3 is the viewports' main helper pass.
void iEdWorld::OnDraw(const cEdViewportDrawData* apData) {
  if (apData == nullptr || apData->mlStage != 3 || apData->mpViewport == nullptr) return;
  if (mpEngineWorld == nullptr || apData->mpViewport->GetShownWorld() != mpEngineWorld) return;
  cEdObjectContainer* pContainer = GetActiveObjectContainer();
  if (pContainer == nullptr || pContainer->GetRootEntry() == nullptr) return;
  // Each type entry's objects in the order an object iterator gives, from the entry's array of
  // those that may draw here: a walk of its set costs a scattered node per object, and a visit of
  // an object that draws nothing its cache lines, per viewport and frame. By index, as a helper
  // that changed the entry would only make the array again.
  std::vector<const cEdObjectTypeEntry*> vEntries{pContainer->GetRootEntry()};
  // An explicit stack replaces recursion: an entry's own objects draw before those of its child
  // entries.
  while (!vEntries.empty()) {
    const cEdObjectTypeEntry* pEntry = vEntries.back();
    vEntries.pop_back();
    const std::vector<iEdObject*>& vObjects = pEntry->GetHelperArray();
    for (size_t i = 0; i < vObjects.size(); ++i) {
      iEdObject* pObject = vObjects[i];
      if (pObject && pObject->CanBeSelected()) pObject->DrawObjectHelpers(apData);
    }
    // Children are pushed last to first so that the first is popped next. For children A and B the
    // stack receives B, then A, and A with its whole subtree is drawn before B.
    for (size_t i = pEntry->GetChildEntryNum(); i > 0; --i) {
      vEntries.push_back(pEntry->GetChildEntry(static_cast<int>(i - 1)));
    }
  }
}

void iEdWorld::OnCreateLayout() {
  for (auto& pFormat : mvFileFormats) pFormat->OnCreateLayout();
}

void iEdWorld::OnLoadLocalConfig(cConfigFile* apConfig) {
  if (apConfig == nullptr) return;
  // Key 1 holds the oldest file, so adding in key order leaves the newest at the back, as when it
  // was saved. The first empty key ends the list.
  for (int i = 1; i <= kRecentFileKeys; ++i) {
    const tWString sPath = apConfig->GetStringW("General", "RecentFile" + cString::ToString(i, 0), u"");
    if (sPath.empty()) break;
    // Files gone since are dropped; the stored order stays.
    if (cSystem::FileExists(sPath)) AddRecentFile(sPath);
  }
}

void iEdWorld::OnSaveLocalConfig(cConfigFile* apConfig) {
  if (apConfig == nullptr) return;
  int lIndex = 1;
  for (const tWString& sPath : mlstRecentFiles) {
    apConfig->SetString("General", "RecentFile" + cString::ToString(lIndex++, 0), cString::To8Char(sPath));
  }
  // Blanks the keys left over from a longer list, since loading reads up to the first empty one.
  // With three files, keys 1 to 3 are written and 4 to 10 are emptied.
  for (; lIndex <= kRecentFileKeys; ++lIndex) {
    apConfig->SetString("General", "RecentFile" + cString::ToString(lIndex, 0), "");
  }
}

// The current file must be set before this message goes out. An untitled map's empty path is
// ignored by AddRecentFile.
void iEdWorld::OnWorldLoad() { AddRecentFile(msCurrentFile); }
void iEdWorld::OnWorldSave() { AddRecentFile(msCurrentFile); }

// ---- Recent files ----

void iEdWorld::AddRecentFile(const tWString& asPath) {
  if (asPath.empty()) return;
  // Removing first keeps each path in the list once and moves a reused one to the newest place: a,
  // b, c plus a becomes b, c, a. A tenth path then pushes out the front, the oldest.
  RemoveRecentFile(asPath);
  mlstRecentFiles.push_back(asPath);
  while (mlstRecentFiles.size() > kMaxRecentFiles) mlstRecentFiles.pop_front();
}

void iEdWorld::RemoveRecentFile(const tWString& asPath) { mlstRecentFiles.remove(asPath); }

// ---- Objects ----

void iEdWorld::FinishAllObjects(bool abDeleteData) {
  cEdObjectContainer* pContainer = GetActiveObjectContainer();
  if (pContainer == nullptr) return;
  cEdObjectIterator it;
  pContainer->GetObjectIterator(it, false);
  while (it.HasNext()) it.Next()->FinishCreation(abDeleteData);
}

iEdAction* iEdWorld::CreateDeleteObjectsAction(const std::vector<iEdObject*>& avObjects) {
  return new cEdActionDeleteObjects(avObjects);
}

iEdAction* iEdWorld::CreateCloneObjectsAction(const std::vector<iEdObject*>& avObjects, const tWString& asPrefix,
                                              const tWString& asSuffix) {
  return new cEdActionCloneObjects(avObjects, asPrefix, asSuffix);
}

// An override must return a new object, as OnPreCreateLayoutInit hands the result to a unique_ptr.
iEdAuxRenderer* iEdWorld::CreateAuxRenderer(bool abFlag) {
  (void)abFlag;
  return new cEdAuxRendererDummy();
}

// ---- Types ----

void iEdWorld::SetRootType(iEdObjectType* apType) {
  if (apType == nullptr) FatalError("Setting NULL root to world");
  // Init runs before SetWorld below, so it must not rely on the world being set by that call. A
  // type that fails is deleted here, the caller's pointer is then dead, and the previous root, if
  // there was one, stays.
  if (!apType->Init()) {
    Error("Failed to set root type %s\n", cSystem::WideToUtf8(apType->GetName()).c_str());
    delete apType;
    return;
  }
  mpRootType.reset(apType);
  apType->SetWorld(this);
}

// The call takes over the type even when it fails for lack of a root: the type is deleted, so the
// caller must not use it after false.
bool iEdWorld::AddType(iEdObjectType* apType) {
  if (mpRootType == nullptr) {
    delete apType;
    return false;
  }
  return mpRootType->AddChildType(apType);
}

iEdObjectType* iEdWorld::GetTypeByName(const tWString& asName) const {
  if (asName.empty() || mpRootType == nullptr) return nullptr;
  return mpRootType->FindTypeByName(asName);
}

// Unlike the lookup by name, a miss here is logged, because it means a file holds an element that
// no type accepts. A null element or a missing root returns null without a message.
iEdObjectType* iEdWorld::GetTypeByXmlElement(const cXmlElement* apElement) const {
  if (apElement == nullptr || mpRootType == nullptr) return nullptr;
  iEdObjectType* pType = mpRootType->FindTypeForElement(apElement);
  if (pType == nullptr) Error("No proper type found for element <%s>\n", apElement->GetValue().c_str());
  return pType;
}

// ---- Containers ----

cEdObjectContainer* iEdWorld::PushObjectContainer(iEdEditMode* apOwner) {
  auto pContainer = std::make_unique<cEdObjectContainer>(this, apOwner);
  // A container pushed for an edit mode gets no root entry here, and OnDraw skips an active
  // container that has none.
  if (apOwner == nullptr) pContainer->CreateRootEntry(mpRootType.get());
  mlstContainers.push_back(std::move(pContainer));
  return mlstContainers.back().get();
}

// The container below becomes the active one again. The popped container is destroyed, so pointers
// to it end here.
void iEdWorld::PopObjectContainer() {
  if (!mlstContainers.empty()) mlstContainers.pop_back();
}

cEdObjectContainer* iEdWorld::GetMainObjectContainer() const {
  return mlstContainers.empty() ? nullptr : mlstContainers.front().get();
}

cEdObjectContainer* iEdWorld::GetActiveObjectContainer() const {
  return mlstContainers.empty() ? nullptr : mlstContainers.back().get();
}

// Only the main container counts: a change in a container pushed above it does not by itself make
// the map unsaved.
bool iEdWorld::IsModified() const {
  cEdObjectContainer* pMain = GetMainObjectContainer();
  return pMain && pMain->IsModified();
}

// ---- File formats ----

void iEdWorld::AddFileFormat(iEdWorldFileFormat* apFormat) {
  // The world owns the format from here on.
  if (apFormat) mvFileFormats.emplace_back(apFormat);
}

// The first format that accepts the path wins, so the order of the AddFileFormat calls decides
// between formats that accept the same path.
iEdWorldFileFormat* iEdWorld::FindFileFormat(const tWString& asPath, bool abForLoading) const {
  for (const auto& pFormat : mvFileFormats) {
    if (pFormat->CanLoad(asPath, abForLoading)) return pFormat.get();
  }
  return nullptr;
}

iEdWorldFileFormat* iEdWorld::GetFileFormat(const tString& asName) const {
  for (const auto& pFormat : mvFileFormats) {
    if (pFormat->GetName() == asName) return pFormat.get();
  }
  return nullptr;
}

// ---- Look ----

// The viewports take the colour as their clear colour when they hear the change.
void iEdWorld::SetBackgroundColor(const cColor& aColor) {
  // The colour is stored before the two calls below, because ApplyBackgroundColor reads the member
  // and a listener asking GetBackgroundColor must get the new value.
  mBackgroundColor = aColor;
  ApplyBackgroundColor();
  if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
}

void iEdWorld::ApplyBackgroundColor() {
  if (mpEngineWorld) mpEngineWorld->SetSkyBoxColor(mBackgroundColor);
}

void iEdWorld::SetAmbientLightVisible(bool abX) {
  if (mpAmbientLight) mpAmbientLight->SetVisible(abX);
}

void iEdWorld::SetPointLightVisible(bool abX) {
  if (mpPointLight) mpPointLight->SetVisible(abX);
}

// A light that was never created counts as not visible.
bool iEdWorld::IsAmbientLightVisible() const { return mpAmbientLight && mpAmbientLight->IsVisible(); }
bool iEdWorld::IsPointLightVisible() const { return mpPointLight && mpPointLight->IsVisible(); }

// ---- File indices ----

cEdFileIndex* iEdWorld::CreateFileIndex(const tString& asName, bool abRegister) {
  // The name is looked up before the flag is considered, so a registered index is returned even
  // when the caller asked for an unregistered one.
  auto it = mmapFileIndices.find(asName);
  if (it != mmapFileIndices.end()) return it->second.get();
  auto pIndex = std::make_unique<cEdFileIndex>(this, asName);
  // The raw pointer is taken before the move, which leaves pIndex empty.
  cEdFileIndex* pRaw = pIndex.get();
  if (abRegister) {
    mmapFileIndices[asName] = std::move(pIndex);
  } else {
    // This list is not searched by name, so asking again for the same unregistered name makes
    // another index. Each lives until the world is destroyed.
    mvUnregisteredFileIndices.push_back(std::move(pIndex));
  }
  return pRaw;
}

// The map has no random access, so this steps from its start, and the range check keeps the step
// inside it. With indices "a" and "b", 1 gives "b" and 2 gives null.
cEdFileIndex* iEdWorld::GetFileIndex(size_t alIndex) const {
  if (alIndex >= mmapFileIndices.size()) return nullptr;
  return std::next(mmapFileIndices.begin(), static_cast<std::ptrdiff_t>(alIndex))->second.get();
}

// The user id names the group and has to match the one used when loading. Without an editor both
// sides use an empty name.
void iEdWorld::SaveFileIndices(cXmlElement* apParent) {
  const tString sGroup = mpEditor ? mpEditor->GetUserId() : tString();
  for (auto& [sName, pIndex] : mmapFileIndices) pIndex->Save(apParent, sGroup);
}

// True means only that there was an element to read; the outcome of the single indices is not
// reported. Only indices registered before the call are filled.
bool iEdWorld::LoadFileIndices(cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  const tString sGroup = mpEditor ? mpEditor->GetUserId() : tString();
  for (auto& [sName, pIndex] : mmapFileIndices) pIndex->Load(apElement, sGroup);
  return true;
}

}  // namespace vyke
