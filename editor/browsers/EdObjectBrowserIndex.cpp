/*
 * Keeps a table of measured facts about asset files and ties it to the entries hung on a merged
 * folder tree. Init reads the saved table first and then scans, so an added file finds its old
 * record by path hash and is judged current, outdated or new. Measuring comes later, on request:
 * UpdateInfo makes an entity of the file, reads its boxes and triangles into the record and flags
 * the table for saving. Entries hold plain pointers into the table, so no record is erased here.
 * Released entries wait in a list on the index until DeleteReleasedEntries.
 */
#include "editor/browsers/EdObjectBrowserIndex.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Mutex.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {
tString Vector3Text(const cVector3f& avX) {
  char vBuffer[128];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g %g", avX.x, avX.y, avX.z);
  return vBuffer;
}
}  // namespace

// ---- iEdObjectBrowserIndex ----

iEdObjectBrowserIndex::iEdObjectBrowserIndex(iEditor* apEditor, const tWString& asName, const tWString& asExtensions,
                                             const tWStringVec& avRootDirs, iEdObjectBrowserEntryCreator* apCreator)
    : mpEditor(apEditor), msName(asName) {
  if (apCreator) apCreator->SetIndex(this);
  mpFileSystem = std::make_unique<cEdVirtualFileSystem>(asName, avRootDirs, asExtensions, apCreator);
  const tWString sTemp = mpEditor ? mpEditor->GetTempDir() : tWString();
  msCachePath = cString::SetFileExtW(sTemp + asName, u"index");
  mpMutex.reset(cSystem::CreateMutex());
}

// The reset is explicit because members are destroyed in reverse order of declaration: left to
// that, the released list would be gone before the file system, whose teardown still appends to
// it.
iEdObjectBrowserIndex::~iEdObjectBrowserIndex() {
  // The file system hands every entry back through the creator, into the released list.
  mpFileSystem.reset();
  DeleteReleasedEntries();
}

bool iEdObjectBrowserIndex::Init() {
  // Records must be in the table before the scan, or the files would all come up as new. mbLoaded
  // stays false until the scan is over, which keeps OnFileAdded from registering the files of this
  // first scan with the searcher.
  LoadCache();
  const bool bChanged = Refresh();
  mbLoaded = true;
  return bChanged;
}

bool iEdObjectBrowserIndex::Refresh() {
  const bool bChanged = mpFileSystem->Refresh();
  SaveCache();
  return bChanged;
}

void iEdObjectBrowserIndex::Lock() {
  mbBusy = true;
  mpMutex->Lock();
}

void iEdObjectBrowserIndex::Unlock() {
  mpMutex->Unlock();
  mbBusy = false;
}

cEdObjectBrowserFileInfo* iEdObjectBrowserIndex::FindOrCreateFileInfo(iEdObjectBrowserEntry* apEntry) {
  if (!apEntry || !apEntry->GetFile()) return nullptr;
  // The relative path leaves out the root folder, so files of the same relative path under two
  // roots share one record; mlRootIndex tells which root it was computed for.
  const uint64_t lKey = cString::GetHash64W(apEntry->GetFile()->GetRelativePath());
  auto it = mmapFileInfos.find(lKey);
  if (it != mmapFileInfos.end()) return &it->second;
  mbCacheChanged = true;
  // Creates a default record: status New, time stamp 0, root index 255. A std::map does not move
  // its elements on insertion, so the pointer given out stays good as the table grows.
  return &mmapFileInfos[lKey];
}

void iEdObjectBrowserIndex::LoadCache() {
  if (!cSystem::FileExists(msCachePath)) return;
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(msCachePath)) return;
  LoadCache(&doc);
}

void iEdObjectBrowserIndex::LoadCache(iXmlDocument* apDoc) {
  if (!apDoc || apDoc->GetAttributeString("Version") != gsObjectBrowserCacheVersion) return;
  for (iXmlNode* pNode : apDoc->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    if (!pElement) continue;
    cEdObjectBrowserFileInfo info;
    const uint64_t lKey = pElement->GetAttributeUInt64("Hash", 0);
    info.mlRootIndex = static_cast<uint8_t>(pElement->GetAttributeInt("PhIdx", 0));
    info.mlTimeStamp = static_cast<int64_t>(pElement->GetAttributeUInt64("TStamp", 0));
    info.msName = cString::To16Char(pElement->GetAttributeString("Name", ""));
    const uint32_t lStatus = pElement->GetAttributeUInt("Status", 0);
    // A status this program does not know is a record to compute again.
    info.mStatus = lStatus <= eEdObjectBrowserFileStatus_Valid ? static_cast<eEdObjectBrowserFileStatus>(lStatus)
                                                                : eEdObjectBrowserFileStatus_Outdated;
    // Only a Valid record carries measurements; for the others the fields keep their zero defaults
    // until UpdateInfo fills them. WriteCache leaves them out by the same rule, so the two must
    // change together.
    if (info.mStatus == eEdObjectBrowserFileStatus_Valid) {
      info.mlTriangles = static_cast<int>(pElement->GetAttributeUInt("Tris", 0));
      info.mvBVMin = pElement->GetAttributeVector3f("BVMin", cVector3f(0, 0, 0));
      info.mvBVMax = pElement->GetAttributeVector3f("BVMax", cVector3f(0, 0, 0));
    }
    // emplace leaves a record already in the table untouched, so of two elements with the same
    // hash the first counts, and entries holding a pointer see no change.
    mmapFileInfos.emplace(lKey, info);
  }
}

void iEdObjectBrowserIndex::SaveCache() {
  if (!mbCacheChanged) return;
  mbCacheChanged = false;
  cXmlDocumentTiny doc;
  WriteCache(&doc);
  if (!doc.SaveToFile(msCachePath)) Error("Could not save %s\n", cSystem::WideToUtf8(msCachePath).c_str());
}

void iEdObjectBrowserIndex::WriteCache(iXmlDocument* apDoc) const {
  apDoc->SetValue("Cache");
  apDoc->SetAttributeString("Version", gsObjectBrowserCacheVersion);
  char vBuffer[32];
  for (const auto& [lKey, info] : mmapFileInfos) {
    cXmlElement* pEntry = apDoc->CreateChildElement("Entry");
    std::snprintf(vBuffer, sizeof(vBuffer), "%" PRIu64, lKey);
    pEntry->SetAttributeString("Hash", vBuffer);
    pEntry->SetAttributeInt("PhIdx", info.mlRootIndex);
    std::snprintf(vBuffer, sizeof(vBuffer), "%" PRIu64, static_cast<uint64_t>(info.mlTimeStamp));
    pEntry->SetAttributeString("TStamp", vBuffer);
    pEntry->SetAttributeString("Name", cString::To8Char(info.msName));
    pEntry->SetAttributeUInt("Status", static_cast<uint32_t>(info.mStatus));
    if (info.mStatus != eEdObjectBrowserFileStatus_Valid) continue;
    // The count is stored unsigned: a negative one, such as -1, would otherwise be written as
    // 4294967295.
    pEntry->SetAttributeUInt("Tris", static_cast<uint32_t>(std::max(info.mlTriangles, 0)));
    pEntry->SetAttributeString("BVMin", Vector3Text(info.mvBVMin));
    pEntry->SetAttributeString("BVMax", Vector3Text(info.mvBVMax));
  }
}

void iEdObjectBrowserIndex::AddReleasedEntry(iEdVirtualFileAttachment* apEntry) { mlstReleasedEntries.push_back(apEntry); }

void iEdObjectBrowserIndex::DeleteReleasedEntries() {
  for (iEdVirtualFileAttachment* pEntry : mlstReleasedEntries) delete pEntry;
  mlstReleasedEntries.clear();
}

cWorld* iEdObjectBrowserIndex::GetMeasureWorld() const {
  auto* pWorld = mpEditor ? dynamic_cast<iEdWorld*>(mpEditor->GetWorld()) : nullptr;
  return pWorld ? pWorld->GetTempWorld() : nullptr;
}

// ---- iEdObjectBrowserEntry ----

iEdObjectBrowserIndex* iEdObjectBrowserEntry::GetIndex() const {
  // The index is reached through the file: folder, file system, its creator, then the creator's
  // pointer. Once ReleaseAttachment has cleared mpFile the answer is null, so callers have to test
  // it.
  if (!mpFile || !mpFile->GetDir()) return nullptr;
  auto* pCreator = dynamic_cast<iEdObjectBrowserEntryCreator*>(mpFile->GetDir()->GetFileSystem()->GetAttachmentCreator());
  return pCreator ? pCreator->GetIndex() : nullptr;
}

void iEdObjectBrowserEntry::OnFileAdded() {
  iEdObjectBrowserIndex* pIndex = GetIndex();
  if (!pIndex) return;
  if (pIndex->IsLoaded()) {
    // A file that came after the first scan is made known to loading by name. The searcher
    // takes its own lock: this may run on the refresh thread.
    cEngine* pEngine = pIndex->GetEditor() ? pIndex->GetEditor()->GetEngine() : nullptr;
    cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
    if (pResources && pResources->GetFileSearcher())
      pResources->GetFileSearcher()->AddFile(mpFile->GetFullPath(), true, false);
  }
  mpInfo = pIndex->FindOrCreateFileInfo(this);
  if (!mpInfo) return;
  // Stamp 0 means never computed, since UpdateInfo is what stores a stamp. With a stored 100 and a
  // file time of 120 the record turns Outdated; with 100 in both, the same root and status Valid,
  // it is kept and nothing is measured again.
  if (mpInfo->mlTimeStamp != 0) {
    // A record computed for another version of the file, or one whose file was gone and has
    // come back (whatever its stamp), is computed again.
    if (mpInfo->mlTimeStamp != mpFile->GetModificationTime() || mpInfo->mlRootIndex != mpFile->GetRootIndex() ||
        mpInfo->mStatus == eEdObjectBrowserFileStatus_Removed) {
      mpInfo->mStatus = eEdObjectBrowserFileStatus_Outdated;
    }
  } else {
    mpInfo->mStatus = eEdObjectBrowserFileStatus_New;
    mpInfo->msName = cString::SetFileExtW(mpFile->GetName(), u"");
  }
}

void iEdObjectBrowserEntry::OnFileModified() {
  if (!mpInfo) return;
  mpInfo->mStatus = eEdObjectBrowserFileStatus_Outdated;
  if (iEdObjectBrowserIndex* pIndex = GetIndex()) pIndex->SetCacheChanged();
}

void iEdObjectBrowserEntry::OnFileRemoved() {
  // The record stays in the table, so a file that comes back finds it by its hash, and OnFileAdded
  // turns it Outdated if it has a stamp.
  if (mpInfo) mpInfo->mStatus = eEdObjectBrowserFileStatus_Removed;
}

const tWString& iEdObjectBrowserEntry::GetEntryName() const {
  static const tWString gsNone;
  return mpInfo ? mpInfo->msName : gsNone;
}

eEdObjectBrowserFileStatus iEdObjectBrowserEntry::GetStatus() const {
  return mpInfo ? mpInfo->mStatus : eEdObjectBrowserFileStatus_Removed;
}

iEntity3D* iEdObjectBrowserEntry::CreateEntity(cWorld* apWorld) {
  iEdObjectBrowserIndex* pIndex = GetIndex();
  cEngine* pEngine = pIndex && pIndex->GetEditor() ? pIndex->GetEditor()->GetEngine() : nullptr;
  if (!apWorld || !pEngine || !mpFile) return nullptr;
  cMesh* pMesh = pEngine->GetResources()->GetMeshManager()->CreateMesh(cString::To8Char(mpFile->GetFullPath()), 0);
  if (!pMesh) return nullptr;
  cMeshEntity* pEntity = apWorld->CreateMeshEntity("TempObject_" + cString::To8Char(mpFile->GetName()), pMesh, false);
  if (!pEntity) return nullptr;
  pEntity->SetActive(false);
  pEntity->SetVisible(false);
  return pEntity;
}

// True means the record was dealt with, not that the object is usable: a Failed outcome returns
// true as well, so callers must look at the status. A Failed record does not take the early return
// and is tried again on the next call.
bool iEdObjectBrowserEntry::UpdateInfo() {
  iEdObjectBrowserIndex* pIndex = GetIndex();
  if (!mpInfo || !mpFile || !pIndex || mpInfo->mStatus == eEdObjectBrowserFileStatus_Removed) return false;
  if (mpInfo->mStatus == eEdObjectBrowserFileStatus_Valid) return true;
  iEntity3D* pEntity = CreateEntity(pIndex->GetMeasureWorld());
  if (pEntity) {
    auto* pMeshEntity = dynamic_cast<cMeshEntity*>(pEntity);
    // The box starts inverted so that the first sub-mesh replaces both corners, which holds for
    // coordinates within 99999 of the origin. Sub-meshes spanning -1 to 1 and 0 to 3 on x give -1
    // to 3.
    cVector3f vMin(99999, 99999, 99999), vMax(-99999, -99999, -99999);
    bool bAnyBox = false;
    if (pMeshEntity) {
      pMeshEntity->SetSkeletonCollidersActive(false);
      mpInfo->mlTriangles = pMeshEntity->GetMesh() ? pMeshEntity->GetMesh()->GetTriangleCount() : 0;
      for (int i = 0; i < pMeshEntity->GetSubMeshEntityNum(); ++i) {
        cSubMeshEntity* pSub = pMeshEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
        iVertexBuffer* pBuffer = pSub ? pSub->GetVertexBuffer() : nullptr;
        if (!pBuffer) continue;
        vMin = cMath::Vector3Min(vMin, pBuffer->GetAABBMin());
        vMax = cMath::Vector3Max(vMax, pBuffer->GetAABBMax());
        bAnyBox = true;
      }
    }
    // An object without sub-meshes has no extent: a box at its origin, not an inverted one.
    if (!bAnyBox) vMin = vMax = cVector3f(0, 0, 0);
    mpInfo->mvBVMin = vMin;
    mpInfo->mvBVMax = vMax;
    // When AcceptEntity refuses, no status is set here: the box is stored, but a record still New
    // or Outdated is measured again on the next call.
    if (AcceptEntity(pEntity)) mpInfo->mStatus = eEdObjectBrowserFileStatus_Valid;
  } else {
    mpInfo->mStatus = eEdObjectBrowserFileStatus_Failed;
  }
  // Stored after a failure too, so that a later scan of the unchanged file sees a known version
  // and leaves the status Failed instead of New.
  mpInfo->mlRootIndex = mpFile->GetRootIndex();
  mpInfo->mlTimeStamp = mpFile->GetModificationTime();
  pIndex->SetCacheChanged();
  return true;
}

tWString iEdObjectBrowserEntry::GetThumbnailPath() {
  iEdObjectBrowserIndex* pIndex = GetIndex();
  cEdThumbnailBuilder* pBuilder =
      pIndex && pIndex->GetEditor() ? pIndex->GetEditor()->GetThumbnailBuilder() : nullptr;
  if (!pBuilder || !mpFile) return tWString();
  const tWString sPath = pBuilder->GetThumbnailPath(mpFile->GetFullPath());
  // A picture at least as recent as the record's stamp is kept: with stamp 100, one from 100 stays
  // and one from 99 is rendered again. Without a record nothing shows the picture to be current,
  // so it is rendered.
  const bool bUpToDate = cSystem::FileExists(sPath) && mpInfo &&
                         cEdVirtualFile::GetTimeStamp(cSystem::FileModifiedDate(sPath)) >= mpInfo->mlTimeStamp;
  if (!bUpToDate) BuildThumbnail(pBuilder, sPath);
  return sPath;
}

void iEdObjectBrowserEntry::BuildThumbnail(cEdThumbnailBuilder* apBuilder, const tWString& asPath) {
  if (!apBuilder) return;
  auto* pEntity = dynamic_cast<cMeshEntity*>(CreateEntity(apBuilder->GetWorld()));
  if (pEntity) apBuilder->BuildEntityThumbnail(pEntity, asPath);
}

// ---- iEdObjectBrowserEntryCreator ----

void iEdObjectBrowserEntryCreator::ReleaseAttachment(iEdVirtualFileAttachment* apAttachment) {
  if (!apAttachment) return;
  // The file record is deleted right after: the entry forgets it, so nothing reaches it later.
  if (auto* pEntry = dynamic_cast<iEdObjectBrowserEntry*>(apAttachment)) pEntry->mpFile = nullptr;
  // With an index, deletion is put off until DeleteReleasedEntries, because lists may still point
  // at the entry. Without one nobody would collect it, so it is deleted at once.
  if (mpIndex)
    mpIndex->AddReleasedEntry(apAttachment);
  else
    delete apAttachment;
}

}  // namespace vyke
