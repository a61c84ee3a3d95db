/*
 * Carries static objects between map elements, editor data and live objects with an engine mesh.
 * The data resolves a mesh file through the type's shared file index, by number and section or,
 * for number -1, by path, and hands the entry to the live object, which counts itself as a user of
 * it. An object whose file cannot be resolved keeps a copy of its element, so that loading and
 * saving the map does not lose it. Poses travel with the hash of their skeleton and are applied
 * only to a mesh with the same hash.
 */
#include "editor/world/EdObjStaticObject.h"

#include <typeinfo>

#include "editor/framework/Editor.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdStaticObjectDefaults.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/setup/Engine.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/ID.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Quaternion.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {
namespace {

// Null as soon as one link from the world to the resources is absent.
cResources* ResourcesOf(iEdWorld* apWorld) {
  iEditor* pEditor = apWorld ? apWorld->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// The resource search of the world's engine finds the file, or the path names one on disk.
bool MeshFileFound(iEdWorld* apWorld, const tString& asPath) {
  if (asPath.empty()) return false;
  // The disk is asked first, which also works when there is no engine to search with.
  if (cSystem::FileExists(cSystem::Utf8ToWide(asPath))) return true;
  cResources* pResources = ResourcesOf(apWorld);
  cFileSearcher* pSearcher = pResources ? pResources->GetFileSearcher() : nullptr;
  // The search uses the file name alone, so a path with an outdated folder still counts as found
  // if a file of that name is among the resources.
  return pSearcher && !pSearcher->GetFilePath(cString::GetFileName(asPath)).empty();
}

// Copies attributes and children, however deep, into an element the caller has already made. Only
// element and text nodes are carried over; other kinds of node, such as comments, are dropped.
void CopyElement(const cXmlElement* apFrom, cXmlElement* apTo) {
  for (const tXmlAttribute& attribute : apFrom->GetAttributes()) {
    apTo->SetAttributeString(attribute.msName, attribute.msValue);
  }
  for (iXmlNode* pNode : apFrom->GetChildren()) {
    if (cXmlElement* pElement = pNode->ToElement()) {
      CopyElement(pElement, apTo->CreateChildElement(pElement->GetValue()));
    } else if (pNode->GetType() == eXmlNodeType_Text) {
      apTo->CreateChildText(pNode->GetValue());
    }
  }
}

// Reads seven numbers per bone, four for the rotation and three for the position, in the order of
// the bones. An incomplete group at the end is ignored: 15 numbers give two matrices, as the loop
// stops at 14 because 14 + 7 is more than 15.
std::vector<cMatrixf> ParsePose(const tString& asText) {
  tStringVec vNumbers;
  cString::GetStringVec(asText, vNumbers);
  std::vector<cMatrixf> vPose;
  for (size_t i = 0; i + 7 <= vNumbers.size(); i += 7) {
    float f[7];
    for (size_t j = 0; j < 7; ++j) f[j] = cString::ToFloat(vNumbers[i + j].c_str(), 0);
    cMatrixf mtx = cMath::MatrixQuaternion(cQuaternion(f[0], f[1], f[2], f[3]));
    // The translation is set after the matrix is made from the quaternion, which holds a rotation
    // only.
    mtx.SetTranslation(cVector3f(f[4], f[5], f[6]));
    vPose.push_back(mtx);
  }
  return vPose;
}

}  // namespace

// ---- The type ----

cTypeStaticObject::cTypeStaticObject() : iEdScnObjType(u"Static Object", "StaticObject", false, u"__own", u"__own") {
  AddBoolProperty(ePropId_Collides, "Collides", true, 1, true);
  AddBoolProperty(ePropId_CastShadows, "CastShadows", true, 1, true);
  AddBoolProperty(ePropId_IsOccluder, "IsOccluder", true, 1, true);
  AddColorProperty(kPropColorMul, "ColorMul", cColor(1, 1, 1, 1), 1, true);
  // A number of -1 means the file is not named by the index, and ResolveFile then goes by path.
  AddIntProperty(kPropFileIndex, "FileIndex", -1, 0, true);
  AddStringProperty(kPropFilename, "Filename", "", 0, false);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", true, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
  AddColorProperty(kPropIllumColor, "IllumColor", cColor(1, 1, 1, 1), 1, true);
  AddFloatProperty(kPropIllumBrightness, "IllumBrightness", 1.0f, 1, true);
}

// The defaults are written back when the type goes away. They are null if Init never ran, and then
// there is nothing to save.
cTypeStaticObject::~cTypeStaticObject() {
  if (mpDefaults == nullptr) return;
  mpDefaults->Save();
  delete mpDefaults;
  mpDefaults = nullptr;
}

bool cTypeStaticObject::Init() {
  iEdScnObjType::Init();
  // New objects can be placed on static objects.
  if (auto* pWorld = dynamic_cast<iEdScnWorld*>(GetWorld())) pWorld->GetSurfacePicker()->AddSurfaceType(this);
  // Taken again at every start: a new world owns a new index.
  if (GetWorld()) mpIndex = GetWorld()->CreateFileIndex("StaticObjects", true);
  // Unlike the index, the defaults are read once and kept over later calls of Init, so changes not
  // yet saved are not overwritten from the file.
  if (mpDefaults == nullptr) {
    mpDefaults = new cEdStaticObjectDefaults(msDefaultsFile);
    mpDefaults->Load();
  }
  return true;
}

// Empties the index but keeps it, so the type stays usable without another Init.
void cTypeStaticObject::Reset() {
  if (mpIndex) mpIndex->Clear();
}

iEdObjectData* cTypeStaticObject::CreateTypeSpecificData() { return new cEdObjStaticObjectData(this); }

// ---- The data ----

cEdIndexedFile* cEdObjStaticObjectData::ResolveFile(int alNumber, const cXmlElement* apElement) const {
  // The index belongs to the type and is shared by its objects; without one no file can be
  // resolved.
  cEdFileIndex* pIndex = cTypeStaticObject::GetFileIndex();
  if (pIndex == nullptr) return nullptr;
  const tString& sSection = GetString(cEdScnObjRoot::eStrProp_Section);
  // A number is looked up within the object's section, and the path in the element is not tried if
  // that fails.
  if (alNumber != -1) return pIndex->GetFile(alNumber, sSection);
  // A null element gives an empty path, which MeshFileFound turns down, so -1 without an element
  // always resolves to null.
  const tString sPath = apElement ? apElement->GetAttributeString("Filename", "") : tString();
  // The test comes before AddFile so that a path that leads nowhere does not get an entry in the
  // index.
  if (!MeshFileFound(GetType() ? GetType()->GetWorld() : nullptr, sPath)) return nullptr;
  return pIndex->AddFile(sPath, sSection);
}

// The base copies the general values first; the file, the kept element and the pose are then taken
// from the live object.
void cEdObjStaticObjectData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  auto* pObject = dynamic_cast<cEdObjStaticObject*>(apObject);
  if (pObject == nullptr) return;
  mpFile = pObject->GetMeshFile();
  // The number is taken from the entry itself, so it matches the pointer kept beside it.
  SetInt(cTypeStaticObject::kPropFileIndex, mpFile ? mpFile->GetNumber() : -1);
  mpKeptElement = pObject->GetKeptElement();
  msKeptFile = pObject->GetKeptFile();
  iEngineMesh* pMesh = pObject->GetEngineMesh();
  // A pose is recorded only when it differs from the mesh's own. Otherwise the hash becomes 0,
  // which means "no pose" wherever the hash is tested.
  if (pMesh && pMesh->IsPoseDifferent() && pMesh->GetMesh()) {
    mlPoseHash = pMesh->GetMesh()->GetSkeletonHash();
    mvPose = pMesh->GetPose();
  } else {
    mlPoseHash = 0;
    mvPose.clear();
  }
}

// Makes the data ready for reuse by clearing what this class adds. The exact type is required
// because a derived class may hold fields this method does not know; a field added to this class
// has to be cleared here too, or it would leak into the next copy.
bool cEdObjStaticObjectData::ResetForCopy() {
  if (typeid(*this) != typeid(cEdObjStaticObjectData)) return false;
  ResetScnDataForCopy();
  mpFile = nullptr;
  mlPoseHash = 0;
  mvPose.clear();
  mpKeptElement.reset();
  msKeptFile.clear();
  return true;
}

// A derived class answers true whatever it holds, as this method cannot judge what it still has to
// do.
bool cEdObjStaticObjectData::NeedsFinishing() const {
  return typeid(*this) != typeid(cEdObjStaticObjectData) || HasLinks() || HasLastPassValues();
}

void cEdObjStaticObjectData::CopyToObject(iEdObject* apObject, int alPass) {
  // Passes 0 and 1 use the object as a static object, the last one does not.
  auto* pObject = alPass <= 1 ? dynamic_cast<cEdObjStaticObject*>(apObject) : nullptr;
  // This has to come before the base's pass: the live object then holds the entry when the
  // Filename property arrives, and SetMeshFile sees the same path and skips the lookup.
  if (pObject && alPass == 0) {
    pObject->SetKeptElement(mpKeptElement, msKeptFile);
    // The file is resolved already; its path, set next, then names the same one.
    if (mpFile) pObject->UseMeshFile(mpFile);
  }
  iEdScnObjData::CopyToObject(apObject, alPass);
  if (pObject == nullptr || alPass != 1) return;
  iEngineMesh* pMesh = pObject->GetEngineMesh();
  // A pose of another skeleton stays in the data but would bend the wrong bones.
  if (pMesh && pMesh->GetMesh() && mlPoseHash != 0 && pMesh->GetMesh()->GetSkeletonHash() == mlPoseHash) {
    pMesh->SetPose(mvPose);
  }
}

// Returns true for a missing file as well, with mpFile null and the kept element set. False is
// left for a failure of the base.
bool cEdObjStaticObjectData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  const int lNumber = GetInt(cTypeStaticObject::kPropFileIndex);
  mpFile = ResolveFile(lNumber, apElement);
  if (mpFile == nullptr) {
    Error("Mesh file not found for object %s\n", cString::To8Char(GetName()).c_str());
    // The object stays, as the element it was read from, so saving the map keeps it: without the
    // section the reader gives it (the file's sections say it), and naming its file by the
    // number the index lists the file's path under at the save, as the numbers change when
    // the index is written again while the path of a missing file does not.
    auto pKept = std::make_shared<cXmlElement>(apElement->GetValue(), nullptr);
    CopyElement(apElement, pKept.get());
    pKept->RemoveAttribute("Section");
    cEdFileIndex* pIndex = cTypeStaticObject::GetFileIndex();
    msKeptFile = lNumber != -1 && pIndex ? pIndex->GetListedPath(lNumber, GetString(cEdScnObjRoot::eStrProp_Section))
                                         : tString();
    mpKeptElement = pKept;
    return true;
  }
  // The path of the entry replaces whatever the element said, so the live object later gets a path
  // that matches the entry.
  SetString(cTypeStaticObject::kPropFilename, mpFile->GetPath());
  // Cleared first, so that an element without a pose does not leave an earlier one behind.
  mlPoseHash = 0;
  mvPose.clear();
  // The cast is there to call GetFirstElement; the element is only read.
  if (cXmlElement* pPose = const_cast<cXmlElement*>(apElement)->GetFirstElement("Pose")) {
    mlPoseHash = pPose->GetAttributeUInt("Hash", 0);
    if (cXmlText* pText = pPose->GetFirstText()) mvPose = ParsePose(pText->GetValue());
  }
  return true;
}

// An object with a resolved file is saved by the base. The rest is for a kept element, which is
// written back from its copy instead of from the property values.
bool cEdObjStaticObjectData::SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement) {
  if (mpKeptElement == nullptr) return iEdScnObjData::SaveToElement(apParent, apOutElement);
  // Set to null first, so the caller does not get a stale pointer when there is no parent to write
  // to.
  if (apOutElement) *apOutElement = nullptr;
  if (apParent == nullptr) return false;
  cXmlElement* pElement = apParent->CreateChildElement(mpKeptElement->GetValue());
  CopyElement(mpKeptElement.get(), pElement);
  // The element as read, but with what the editor may have changed of the object: its ID (a
  // clash or a clone gives a new one), name and transform.
  if (SavesID()) pElement->SetAttributeUInt("ID", GetID());
  if (SavesName()) pElement->SetAttributeString("Name", cString::To8Char(GetName()));
  // A transform value the element left out stays out while it is still the default.
  std::unique_ptr<iEdObjectData> pDefaults(GetType() ? GetType()->CreateData() : nullptr);
  for (int lId : {cEdScnObjRoot::eVec3fProp_Translation, cEdScnObjRoot::eVec3fProp_Rotation,
                  cEdScnObjRoot::eVec3fProp_Scale}) {
    iPropVal* pValue = GetPropValue(lId, ePropType_Vec3f);
    if (pValue == nullptr) continue;
    const bool bInElement = mpKeptElement->GetAttribute(pValue->GetProperty()->GetName()) != nullptr;
    if (!bInElement && pDefaults && pDefaults->GetVec3f(lId) == GetVec3f(lId)) continue;
    pValue->SaveToElement(pElement);
  }
  // If the path is no longer listed, the lookup gives -1 and the number copied from the element
  // stays.
  if (!msKeptFile.empty()) {
    cEdFileIndex* pIndex = cTypeStaticObject::GetFileIndex();
    const int lListed = pIndex ? pIndex->GetListedNumber(msKeptFile, GetString(cEdScnObjRoot::eStrProp_Section)) : -1;
    if (lListed != -1) pElement->SetAttributeInt("FileIndex", lListed);
  }
  // The copied UID may belong to an old ID, so it is removed and made anew only when the object
  // has a location. The first part is the top byte of the ID: 0x05000012 gives 5, followed by the
  // whole ID and the location.
  pElement->RemoveAttribute("UID");
  const int lLocation = GetInt(cEdScnObjRoot::eIntProp_Location);
  if (lLocation != -1) {
    const uint32_t lID = GetID();
    pElement->SetAttributeID("UID", tID((lID >> 24) & 0xFFu, lID, static_cast<uint32_t>(lLocation)));
  }
  if (apOutElement) *apOutElement = pElement;
  return true;
}

bool cEdObjStaticObjectData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  // Resolved again at the save, by the number held now. With -1 the path is read from the element
  // being written, and a file that is not found makes the save fail.
  mpFile = ResolveFile(GetInt(cTypeStaticObject::kPropFileIndex), apElement);
  if (mpFile == nullptr) return false;
  SetString(cTypeStaticObject::kPropFilename, mpFile->GetPath());
  if (mlPoseHash != 0) {
    cXmlElement* pPose = apElement->CreateChildElement("Pose");
    pPose->SetAttributeUInt("Hash", mlPoseHash);
    pPose->CreateChildText(PoseToString(mvPose));
  }
  auto* pWorld = GetType() ? dynamic_cast<iEdScnWorld*>(GetType()->GetWorld()) : nullptr;
  // An export names the file by path. The -1 makes a later load take the path branch of
  // ResolveFile, so the result does not depend on this map's index.
  if (pWorld && pWorld->IsExporting()) {
    apElement->SetAttributeString("Filename", mpFile->GetPath());
    apElement->SetAttributeInt("FileIndex", -1);
  }
  return true;
}

iEdObject* cEdObjStaticObjectData::CreateTypeSpecificObject() { return new cEdObjStaticObject(this); }

// Merges three versions: this one, the other and the base both came from. After the base class's
// part, pose and file are taken from the other side only when this side is not the newer one and
// the other differs from the base. With file 3 in the base, 4 here and 5 there, the result is 5;
// with 3 there, the 4 stays. The flag is set on a change but not cleared, so callers can collect
// it over several calls.
void cEdObjStaticObjectData::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                                bool& abChanged) {
  iEdScnObjData::MergeChangedValues(apOther, apBase, abThisIsNewer, abChanged);
  auto* pTheirs = dynamic_cast<cEdObjStaticObjectData*>(apOther);
  auto* pBase = dynamic_cast<cEdObjStaticObjectData*>(apBase);
  if (pTheirs == nullptr || pBase == nullptr || abThisIsNewer) return;
  if (MergePose(mlPoseHash, mvPose, pTheirs->mlPoseHash, pTheirs->mvPose, pBase->mlPoseHash, pBase->mvPose))
    abChanged = true;
  const int lTheirs = pTheirs->GetInt(cTypeStaticObject::kPropFileIndex);
  if (lTheirs != pBase->GetInt(cTypeStaticObject::kPropFileIndex)) {
    SetInt(cTypeStaticObject::kPropFileIndex, lTheirs);
    // The pointer has to follow the number, or the data would still hold the old file.
    mpFile = ResolveFile(lTheirs, nullptr);
    abChanged = true;
  }
}

// ---- The live object ----

cEdObjStaticObject::cEdObjStaticObject(iEdObjectData* apData) : iEdScnObject(apData) {}

// Gives back the use that UseMeshFile took.
cEdObjStaticObject::~cEdObjStaticObject() {
  if (mpFile) mpFile->Release();
}

iEngineMesh* cEdObjStaticObject::GetEngineMesh() const { return dynamic_cast<iEngineMesh*>(GetEngineObject()); }

// Gives each sub mesh to at most one area, chosen by comparing bounding boxes. An area that
// contains the whole box beats one that merely overlaps it. Among containing areas the smallest
// wins, among overlapping ones the largest. A sub mesh that touches no area is left out.
void cEdObjStaticObject::AssignSubMeshesToBatchAreas(std::vector<cEdBatchAreaFill>& avAreas) {
  iEngineMesh* pMesh = GetEngineMesh();
  cMeshEntity* pEntity = pMesh ? pMesh->GetMeshEntity() : nullptr;
  if (pEntity == nullptr) return;
  for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    cBoundingVolume* pBV = pSub ? pSub->GetBoundingVolume() : nullptr;
    if (pBV == nullptr) continue;
    const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
    cEdBatchAreaFill* pWinner = nullptr;
    bool bWinnerContains = false;
    float fWinnerSize = 0;
    for (cEdBatchAreaFill& area : avAreas) {
      if (area.mpArea == nullptr) continue;
      // An area is a box centred on its translation with its scale as the full size: at x = 10
      // with scale 4 it spans 8 to 12.
      const cVector3f vHalf = area.mpArea->GetScale() * 0.5f;
      const cVector3f vAreaMin = area.mpArea->GetTranslation() - vHalf;
      const cVector3f vAreaMax = area.mpArea->GetTranslation() + vHalf;
      bool bOverlaps = true, bContains = true;
      for (int c = 0; c < 3; ++c) {
        // The comparisons are strict, so boxes that share just a face count as overlapping, and a
        // box flush with the area's side is still contained.
        if (vMax[c] < vAreaMin[c] || vMin[c] > vAreaMax[c]) bOverlaps = false;
        if (vMin[c] < vAreaMin[c] || vMax[c] > vAreaMax[c]) bContains = false;
      }
      if (!bOverlaps) continue;
      const cVector3f vDiagonal = vAreaMax - vAreaMin;
      // The squared diagonal is enough for comparing sizes: a cube of side 2 gives 12 and one of
      // side 4 gives 48, so the first wins if both contain the box. On equal sizes the area
      // earlier in the list stays.
      const float fSize = vDiagonal.x * vDiagonal.x + vDiagonal.y * vDiagonal.y + vDiagonal.z * vDiagonal.z;
      bool bTakes = false;
      if (pWinner == nullptr) bTakes = true;
      else if (bContains != bWinnerContains) bTakes = bContains;
      else bTakes = bContains ? fSize < fWinnerSize : fSize > fWinnerSize;
      if (!bTakes) continue;
      // The pointer stays valid because the list of areas itself is not changed while it is held.
      pWinner = &area;
      bWinnerContains = bContains;
      fWinnerSize = fSize;
    }
    if (pWinner) pWinner->mvSubMeshes.push_back(pSub);
  }
}

// Without a file there is no engine object; for a kept element CreateAppearance accepts that.
iEngineObject* cEdObjStaticObject::BuildEngineObject() {
  if (mpFile == nullptr) return nullptr;
  // A file the engine cannot load gives a mesh wrapper whose creation fails and is dropped.
  return new cEngineLoadedMesh(this, mpFile->GetPath());
}

// The flag is set before the base runs, and from then on SetMeshFile builds the mesh itself. A
// kept element makes the result true even without a mesh, so an object with a missing file is not
// treated as failed.
bool cEdObjStaticObject::CreateAppearance() {
  mbAppearanceMade = true;
  const bool bCreated = iEdScnObject::CreateAppearance();
  return bCreated || mpKeptElement != nullptr;
}

// Holds one use of the current file, and null lets go of it. The early return matters: releasing
// and taking the same file again could bring its user count to 0 in between.
void cEdObjStaticObject::UseMeshFile(cEdIndexedFile* apFile) {
  if (apFile == mpFile) return;
  if (mpFile) mpFile->Release();
  mpFile = apFile;
  if (mpFile) mpFile->AddUser();
}

void cEdObjStaticObject::SetMeshFile(const tString& asPath) {
  cEdFileIndex* pIndex = cTypeStaticObject::GetFileIndex();
  // The data hands over the path of the file it resolved: looking it up again would only find it.
  const bool bSameFile = mpFile && !asPath.empty() && mpFile->GetPath() == asPath;
  // An empty path, or no index, leaves the object without a file.
  if (!bSameFile) UseMeshFile(pIndex && !asPath.empty() ? pIndex->AddFile(asPath, GetSection()) : nullptr);
  // While the object is being made its appearance comes next and builds the mesh once.
  if (!mbAppearanceMade) return;
  // The new mesh knows nothing of the values set on the old one, so colours, brightness, matrix
  // and shadow switch are passed on again. A mesh value added to this class has to be added here
  // too.
  CreateEngineObject();
  if (iEngineMesh* pMesh = GetEngineMesh()) {
    pMesh->SetDiffuseColorMul(mColorMul);
    pMesh->SetIlluminationColor(mIllumColor);
    pMesh->SetIlluminationBrightness(mfIllumBrightness);
    pMesh->SetWorldMatrix(GetWorldMatrix());
  }
  ApplyCastShadows();
}

// An unchanged colour returns early and spares the mesh the call. Without a mesh the colour is
// only stored, and SetMeshFile passes it on when it builds one.
void cEdObjStaticObject::SetColorMul(const cColor& aX) {
  if (aX == mColorMul) return;
  mColorMul = aX;
  if (iEngineMesh* pMesh = GetEngineMesh()) pMesh->SetDiffuseColorMul(aX);
}

void cEdObjStaticObject::SetIllumColor(const cColor& aX) {
  if (aX == mIllumColor) return;
  mIllumColor = aX;
  if (iEngineMesh* pMesh = GetEngineMesh()) pMesh->SetIlluminationColor(aX);
}

// Called both when the switch changes and after a mesh is rebuilt; it does nothing without a mesh.
void cEdObjStaticObject::ApplyCastShadows() {
  if (iEngineMesh* pMesh = GetEngineMesh()) pMesh->SetCastShadows(mbCastShadows);
}

bool cEdObjStaticObject::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId == cTypeStaticObject::kPropColorMul) {
    SetColorMul(aValue);
  } else if (alId == cTypeStaticObject::kPropIllumColor) {
    SetIllumColor(aValue);
  } else {
    return false;
  }
  return true;
}

bool cEdObjStaticObject::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeStaticObject::kPropFilename) return iEdScnObject::SetPropertyString(alId, asValue);
  // Setting the path is what changes the mesh; the file index property below has no effect on it.
  SetMeshFile(asValue);
  return true;
}

// Of the three switches handled here only the shadows reach the engine mesh; the other two are
// just stored for the getters.
bool cEdObjStaticObject::SetPropertyBool(int alId, bool abValue) {
  switch (alId) {
    case cTypeStaticObject::ePropId_Collides:
      mbCollides = abValue;
      return true;
    case cTypeStaticObject::ePropId_CastShadows:
      mbCastShadows = abValue;
      ApplyCastShadows();
      return true;
    case cTypeStaticObject::ePropId_IsOccluder:
      mbIsOccluder = abValue;
      return true;
    default:
      return iEdScnObject::SetPropertyBool(alId, abValue);
  }
}

bool cEdObjStaticObject::SetPropertyFloat(int alId, float afValue) {
  if (alId != cTypeStaticObject::kPropIllumBrightness) return false;
  if (afValue != mfIllumBrightness) {
    mfIllumBrightness = afValue;
    if (iEngineMesh* pMesh = GetEngineMesh()) pMesh->SetIlluminationBrightness(afValue);
  }
  return true;
}

bool cEdObjStaticObject::SetPropertyInt(int alId, int alValue) {
  // The file comes with its path; the number only follows it.
  if (alId == cTypeStaticObject::kPropFileIndex) return true;
  return iEdScnObject::SetPropertyInt(alId, alValue);
}

bool cEdObjStaticObject::GetPropertyColor(int alId, cColor& aValue) {
  if (alId == cTypeStaticObject::kPropColorMul) {
    aValue = mColorMul;
  } else if (alId == cTypeStaticObject::kPropIllumColor) {
    aValue = mIllumColor;
  } else {
    return false;
  }
  return true;
}

// Gives an empty string when no file is resolved, which includes an object living from its kept
// element.
bool cEdObjStaticObject::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeStaticObject::kPropFilename) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = mpFile ? mpFile->GetPath() : tString();
  return true;
}

bool cEdObjStaticObject::GetPropertyBool(int alId, bool& abValue) {
  switch (alId) {
    case cTypeStaticObject::ePropId_Collides:
      abValue = mbCollides;
      return true;
    case cTypeStaticObject::ePropId_CastShadows:
      abValue = mbCastShadows;
      return true;
    case cTypeStaticObject::ePropId_IsOccluder:
      abValue = mbIsOccluder;
      return true;
    default:
      return iEdScnObject::GetPropertyBool(alId, abValue);
  }
}

bool cEdObjStaticObject::GetPropertyFloat(int alId, float& afValue) {
  if (alId != cTypeStaticObject::kPropIllumBrightness) return false;
  afValue = mfIllumBrightness;
  return true;
}

// The number is read from the file entry each time instead of being stored, so it follows the
// entry; without a file it is -1.
bool cEdObjStaticObject::GetPropertyInt(int alId, int& alValue) {
  if (alId != cTypeStaticObject::kPropFileIndex) return iEdScnObject::GetPropertyInt(alId, alValue);
  alValue = mpFile ? mpFile->GetNumber() : -1;
  return true;
}

}  // namespace vyke
