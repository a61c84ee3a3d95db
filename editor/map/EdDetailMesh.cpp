/*
 * Turns the placed copies of a detail mesh into the number lists of a map file and back, and keeps
 * the mesh itself registered with the engine world. Saving takes a member object through RecordOf
 * to a record and through SaveRecords into XML; loading runs ReadRecords, then CreateObject for
 * each record. A cEdDetailMesh owns one instance list per section, and each list points back to it
 * for the type, map, file name and radius. CreateFromFile or SetMesh has to come before records
 * are loaded, because the radius that turns a record into a scale comes from the engine mesh.
 */
#include "editor/map/EdDetailMesh.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <cmath>

#include "editor/framework/Editor.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// The scene-object base's values.
constexpr int kVecTranslation = 0;
constexpr int kVecRotation = 1;
constexpr int kVecScale = 2;
// Vector and string values are numbered apart: this 2 goes to SetString and kVecScale's 2 to
// SetVec3f, so they do not clash.
constexpr int kStringSection = 2;

// SaveRecords and ReadRecords share these names. Changing one makes maps already saved under the
// old name lose that list on loading, and for any but the stamps that means no instances at all.
constexpr const char* kIDs = "DetailMeshEntityIDs";
constexpr const char* kPositions = "DetailMeshEntityPositions";
constexpr const char* kRotations = "DetailMeshEntityRotations";
constexpr const char* kRadii = "DetailMeshEntityRadii";
constexpr const char* kColors = "DetailMeshEntityColors";
constexpr const char* kModStamps = "DetailMeshEntityModStamps";

// Commas separate numbers as blanks do.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// The numbers of an element's text, up to the first piece that is not one.
template <class T>
std::vector<T> ReadNumbers(cXmlElement* apParent, const char* asName, bool& abFound) {
  // abFound tells a missing element from one that is there but holds no numbers; both give an
  // empty vector. ReadRecords needs the difference for the stamps.
  std::vector<T> vOut;
  cXmlElement* pElem = apParent->GetFirstElement(asName);
  abFound = pElem != nullptr;
  const iXmlNode* pText = pElem ? pElem->GetFirstText() : nullptr;
  if (pText == nullptr) return vOut;
  const std::string& sText = pText->GetValue();
  const char* pCur = sText.data();
  const char* pEnd = pCur + sText.size();
  while (true) {
    while (pCur < pEnd && IsBlank(*pCur)) ++pCur;
    if (pCur == pEnd) break;
    T value{};
    const char* pNext = pCur;
    if constexpr (std::is_same_v<T, uint64_t>) {
      // Modification stamps take their base from their prefix: 0x for hexadecimal, 0 for octal.
      const char* pPieceEnd = pCur;
      while (pPieceEnd < pEnd && !IsBlank(*pPieceEnd)) ++pPieceEnd;
      const std::string sPiece(pCur, pPieceEnd);
      char* pParsed = nullptr;
      errno = 0;
      value = std::strtoull(sPiece.c_str(), &pParsed, 0);
      // strtoull alone would accept "12x" as 12, wrap a negative number round to a huge one and
      // clamp an overflow, so all three are checked here. "0x1F" gives 31 and "010" gives 8. A bad
      // piece ends the whole list: skipping it would shift every later value onto the wrong
      // instance.
      if (pParsed != sPiece.c_str() + sPiece.size() || sPiece[0] == '-' || errno == ERANGE) break;
      pNext = pPieceEnd;
    } else {
      auto [pParsed, ec] = std::from_chars(pCur, pEnd, value);
      // The number has to end at a separator or at the end of the text, so "1.5abc" is refused
      // rather than read as 1.5. For the unsigned IDs from_chars also refuses a minus sign and a
      // value beyond 32 bits.
      if (ec != std::errc() || (pParsed < pEnd && !IsBlank(*pParsed))) break;
      pNext = pParsed;
    }
    vOut.push_back(value);
    pCur = pNext;
  }
  return vOut;
}

// "%f" without its trailing zeros and a bare decimal point: 1 for 1.0, 0.5, -0 for -0.0.
void Append(std::string& asText, float afValue) {
  // The largest float has 39 digits before the point, so with sign, point and six decimals it
  // still fits the buffer.
  char vBuffer[64];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f", static_cast<double>(afValue));
  std::string sValue = vBuffer;
  // Zeros are stripped only behind a decimal point. "0.500000" becomes "0.5", and "1.000000"
  // becomes "1." and then "1"; "inf" and "nan" have no point and stay as they are.
  if (sValue.find('.') != std::string::npos) {
    sValue.erase(sValue.find_last_not_of('0') + 1);
    if (sValue.back() == '.') sValue.pop_back();
  }
  if (!asText.empty()) asText += ' ';
  asText += sValue;
}

// The three coordinates of a position, six significant digits each.
void AppendPosition(std::string& asText, const float (&avPos)[3]) {
  char vBuffer[96];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g %g %g", static_cast<double>(avPos[0]), static_cast<double>(avPos[1]),
                static_cast<double>(avPos[2]));
  if (!asText.empty()) asText += ' ';
  asText += vBuffer;
}

// Writes plain decimal without leading zeros, so the prefix rule in ReadNumbers reads a stamp back
// in base ten.
void Append(std::string& asText, uint64_t alValue) {
  if (!asText.empty()) asText += ' ';
  asText += std::to_string(alValue);
}

void WriteText(cXmlElement* apParent, const char* asName, const std::string& asText) {
  apParent->CreateChildElement(asName)->CreateChildText(asText);
}

}  // namespace

// ---- Records ----

cEdDetailMeshRecord cEdDetailMeshInstanceList::RecordOf(const cEdObjDetailMeshEntity* apObject) {
  // The inverse of CreateObject and ApplyRecord, except that size is stored as the instance's
  // radius, not as a scale. The file therefore keeps the size of a copy in world terms, and
  // ScaleOf turns it back with the radius the mesh has at loading time.
  cEdDetailMeshRecord rec;
  const cDetailMeshInstance& instance = apObject->GetInstance();
  rec.mlID = apObject->GetID();
  for (int i = 0; i < 3; ++i) rec.mvPosition[i] = instance.mvPosition[i];
  cQuaternion qRotation = instance.mRotation.ToQuaternion();
  qRotation.Normalize();
  // The record puts w first. EulerOf hands the four numbers to the quaternion in this same order,
  // so both places must change together.
  rec.mvRotation[0] = qRotation.w;
  rec.mvRotation[1] = qRotation.v.x;
  rec.mvRotation[2] = qRotation.v.y;
  rec.mvRotation[3] = qRotation.v.z;
  rec.mfRadius = instance.mfRadius;
  // Colour components go from the 0 to 255 range to 0 to 1: 51 becomes 0.2.
  for (int i = 0; i < 3; ++i) rec.mvColor[i] = static_cast<float>(instance.mvColor[i]) / 255.0f;
  rec.mlModStamp = apObject->GetModStamp();
  return rec;
}

// Builds six parallel lists in one pass, so the n-th ID, the n-th three position numbers, the n-th
// four rotation numbers and so on belong to the same instance. All six elements are written even
// for an empty vector, with empty text and a count of 0. Fails only without an element.
bool cEdDetailMeshInstanceList::SaveRecords(cXmlElement* apElement, const std::vector<cEdDetailMeshRecord>& avRecords) {
  if (apElement == nullptr) return false;
  apElement->SetAttributeInt("NumOfInstances", static_cast<int>(avRecords.size()));
  std::string sIDs, sPositions, sRotations, sRadii, sColors, sStamps;
  for (const cEdDetailMeshRecord& rec : avRecords) {
    // The cast picks the integer Append. A 32-bit value converts equally well to float and to
    // uint64_t, so the call would be ambiguous without it.
    Append(sIDs, static_cast<uint64_t>(rec.mlID));
    AppendPosition(sPositions, rec.mvPosition);
    for (float f : rec.mvRotation) Append(sRotations, f);
    Append(sRadii, rec.mfRadius);
    for (float f : rec.mvColor) Append(sColors, f);
    Append(sStamps, rec.mlModStamp);
  }
  WriteText(apElement, kIDs, sIDs);
  WriteText(apElement, kPositions, sPositions);
  WriteText(apElement, kRotations, sRotations);
  WriteText(apElement, kRadii, sRadii);
  WriteText(apElement, kColors, sColors);
  WriteText(apElement, kModStamps, sStamps);
  return true;
}

std::vector<cEdDetailMeshRecord> cEdDetailMeshInstanceList::ReadRecords(cXmlElement* apElement) {
  std::vector<cEdDetailMeshRecord> vRecords;
  // Older layouts wrote no count: their lists are read by their IDs.
  if (apElement == nullptr || apElement->GetAttributeUInt("NumOfInstances", 1) == 0) return vRecords;
  bool bFound = false;
  const std::vector<uint32_t> vIDs = ReadNumbers<uint32_t>(apElement, kIDs, bFound);
  // Tested before the next call, since every ReadNumbers call overwrites bFound.
  if (!bFound) return vRecords;
  const std::vector<float> vPositions = ReadNumbers<float>(apElement, kPositions, bFound);
  const std::vector<float> vRotations = ReadNumbers<float>(apElement, kRotations, bFound);
  const std::vector<float> vRadii = ReadNumbers<float>(apElement, kRadii, bFound);
  const std::vector<float> vColors = ReadNumbers<float>(apElement, kColors, bFound);
  const std::vector<uint64_t> vStamps = ReadNumbers<uint64_t>(apElement, kModStamps, bFound);
  // Kept from the last call, the one for the stamps. It separates a file without stamps, which
  // loads with zeros, from one whose stamp list is short, which limits the count.
  const bool bStamps = bFound;
  // Integer division drops an incomplete instance at the end. With 5 IDs, 14 position numbers, 20
  // rotation numbers, 5 radii and 15 colour numbers the smallest is 14 / 3 = 4, so four instances
  // are read and the indexing below stays inside every vector.
  size_t lCount = std::min({vIDs.size(), vPositions.size() / 3, vRotations.size() / 4, vRadii.size(),
                            vColors.size() / 3});
  if (bStamps) lCount = std::min(lCount, vStamps.size());
  vRecords.reserve(lCount);
  for (size_t i = 0; i < lCount; ++i) {
    cEdDetailMeshRecord rec;
    rec.mlID = vIDs[i];
    std::copy_n(&vPositions[3 * i], 3, rec.mvPosition);
    std::copy_n(&vRotations[4 * i], 4, rec.mvRotation);
    rec.mfRadius = vRadii[i];
    std::copy_n(&vColors[3 * i], 3, rec.mvColor);
    rec.mlModStamp = bStamps ? vStamps[i] : 0;
    vRecords.push_back(rec);
  }
  return vRecords;
}

// ---- The list of a section ----

void cEdDetailMeshInstanceList::AddObject(cEdObjDetailMeshEntity* apObject) {
  // A null object or one already in the list changes nothing, so a repeated call neither renames
  // the object nor counts it twice. The list holds plain pointers and does not own its objects.
  if (apObject == nullptr || std::find(mvObjects.begin(), mvObjects.end(), apObject) != mvObjects.end()) return;
  // Numbered from the count, but a number another copy still holds is skipped: after a removal the
  // count alone would hand out a name that is already taken.
  int lNumber = static_cast<int>(mlCount);
  while (msetNumbers.count(lNumber)) ++lNumber;
  // Example: members hold 0, 1 and 2, and the one with 1 is removed. The count is now 2, but 2 is
  // taken, so the next object gets 3.
  msetNumbers.insert(lNumber);
  apObject->SetListNumber(lNumber);
  cDetailMesh* pEngineMesh = mpOwner ? mpOwner->GetEngineDetailMesh() : nullptr;
  // The title of the file the map names: the engine mesh may have been read from the binary
  // cache beside it ("tuft.dae.msh").
  tString sTitle = cString::GetFileName(mpOwner && !mpOwner->GetFileName().empty()
                                            ? mpOwner->GetFileName()
                                            : (pEngineMesh ? pEngineMesh->GetName() : tString()));
  // Cuts at the last dot only: "tuft.dae" gives "tuft", while "tuft.dae.msh" would leave
  // "tuft.dae". That is why the owner's file name is preferred above.
  if (const size_t lDot = sTitle.rfind('.'); lDot != tString::npos) sTitle.erase(lDot);
  char vNumber[16];
  // The width is a minimum: 3 gives "0003" and 12345 keeps its five digits.
  std::snprintf(vNumber, sizeof(vNumber), "%04u", static_cast<unsigned>(lNumber));
  apObject->SetName(cString::To16Char("Detail_" + sTitle + "_" + vNumber));
  mvObjects.push_back(apObject);
  ++mlCount;
}

// Takes the object out of the list but does not delete it. Its number becomes free for a later
// AddObject, and the names of the other members stay as they are.
void cEdDetailMeshInstanceList::RemoveObject(cEdObjDetailMeshEntity* apObject) {
  const size_t lBefore = mvObjects.size();
  mvObjects.erase(std::remove(mvObjects.begin(), mvObjects.end(), apObject), mvObjects.end());
  const size_t lRemoved = lBefore - mvObjects.size();
  // An object that is not a member stops here. Its list number may belong to another list, and
  // erasing it from this set would free a number that a member still holds.
  if (lRemoved == 0) return;
  mlCount -= static_cast<uint32_t>(lRemoved);
  msetNumbers.erase(apObject->GetListNumber());
  apObject->SetListNumber(-1);
}

bool cEdDetailMeshInstanceList::Save(cXmlElement* apElement) const {
  std::vector<cEdDetailMeshRecord> vRecords;
  vRecords.reserve(mvObjects.size());
  for (const cEdObjDetailMeshEntity* pObject : mvObjects) vRecords.push_back(RecordOf(pObject));
  return SaveRecords(apElement, vRecords);
}

namespace {

// Turns a stored w, x, y, z rotation into the XYZ Euler angles the object data takes. The stored
// numbers need not have unit length: (2, 0, 0, 0) is normalised to (1, 0, 0, 0), which is no
// rotation.
cVector3f EulerOf(const float (&avRotation)[4]) {
  cQuaternion qRotation(avRotation[0], avRotation[1], avRotation[2], avRotation[3]);
  // A zero quaternion is no rotation.
  const float fLength = qRotation.Length();
  // Written as a negated comparison so that a NaN length is caught too. The check comes before
  // Normalize, which would have no usable length to divide by.
  if (!(fLength > 0) || !std::isfinite(fLength)) qRotation = cQuaternion();
  qRotation.Normalize();
  cMatrixf mtxRotation;
  qRotation.ToRotationMatrix(mtxRotation);
  return cMath::MatrixToEulerAngles(mtxRotation, eEulerRotationOrder_XYZ);
}

// A mesh without size keeps its copies at their own size.
float ScaleOf(float afRadius, float afMeshRadius) { return afMeshRadius > 0 ? afRadius / afMeshRadius : 1.0f; }

}  // namespace

// Fills a data object of the owner's type and lets it create the entity in the map's main
// container. Without an owner, type, map or container nothing is made. This method does not touch
// mvObjects itself; objects enter it only through AddObject.
cEdObjDetailMeshEntity* cEdDetailMeshInstanceList::CreateObject(const cEdDetailMeshRecord& aRecord) {
  cTypeDetailMeshEntity* pType = mpOwner ? mpOwner->GetType() : nullptr;
  cVykeMap* pMap = mpOwner ? mpOwner->GetMap() : nullptr;
  cEdObjectContainer* pMain = pMap ? pMap->GetMainObjectContainer() : nullptr;
  iEdObjectData* pData = pType && pMain ? pType->CreateData() : nullptr;
  if (pData == nullptr) return nullptr;
  pData->SetID(aRecord.mlID);
  pData->SetVec3f(kVecTranslation, cVector3f(aRecord.mvPosition[0], aRecord.mvPosition[1], aRecord.mvPosition[2]));
  pData->SetVec3f(kVecRotation, EulerOf(aRecord.mvRotation));
  // mpOwner cannot be null here, as pData exists only when the owner gave a type. A stored radius
  // of 3 on a mesh of radius 2 gives a uniform scale of 1.5.
  const float fScale = ScaleOf(aRecord.mfRadius, mpOwner->GetRadius());
  pData->SetVec3f(kVecScale, cVector3f(fScale, fScale, fScale));
  pData->SetColor(cTypeDetailMeshEntity::kPropColor, cColor(aRecord.mvColor[0], aRecord.mvColor[1], aRecord.mvColor[2], 1));
  pData->SetString(cTypeDetailMeshEntity::kPropMesh, mpOwner->GetFileName());
  pData->SetString(kStringSection, msSection);
  pData->SetModStamp(aRecord.mlModStamp);
  iEdObject* pObject = pData->CreateObject(pMain);
  // Until an object exists the data belongs to this method and is deleted here; once AdoptData has
  // been called it must not be deleted here any more.
  if (pObject == nullptr) {
    delete pData;
    return nullptr;
  }
  pObject->AdoptData();
  auto* pEntity = dynamic_cast<cEdObjDetailMeshEntity*>(pObject);
  // The entity is tied to exactly this owner before FinishCreation runs, in case the file name in
  // its data led it to another detail mesh or to none.
  if (pEntity && pEntity->GetDetailMesh() != mpOwner) pEntity->SetDetailMesh(mpOwner, true);
  pObject->FinishCreation(true);
  return pEntity;
}

// Changes an existing object in place, where CreateObject makes a new one. The record's ID is not
// applied. The stamp is set last, so the record's value stands whatever the setters before it did
// to it.
void cEdDetailMeshInstanceList::ApplyRecord(cEdObjDetailMeshEntity* apObject, const cEdDetailMeshRecord& aRecord) {
  if (apObject == nullptr) return;
  apObject->SetTranslation(cVector3f(aRecord.mvPosition[0], aRecord.mvPosition[1], aRecord.mvPosition[2]));
  apObject->SetRotation(EulerOf(aRecord.mvRotation));
  // Uses the radius of the object's own mesh. Without a mesh the radius is 0 and ScaleOf gives 1.
  const float fScale = ScaleOf(aRecord.mfRadius, apObject->GetDetailMesh() ? apObject->GetDetailMesh()->GetRadius() : 0);
  apObject->SetScale(cVector3f(fScale, fScale, fScale));
  apObject->SetColor(cColor(aRecord.mvColor[0], aRecord.mvColor[1], aRecord.mvColor[2], 1));
  apObject->SetModStamp(aRecord.mlModStamp);
}

// False means only that the list has no owner or type. An element without instances still returns
// true, and a record that yields no object is passed over so the rest still load.
bool cEdDetailMeshInstanceList::Load(cXmlElement* apElement) {
  if (mpOwner == nullptr || mpOwner->GetType() == nullptr) return false;
  for (const cEdDetailMeshRecord& rec : ReadRecords(apElement)) CreateObject(rec);
  return true;
}

// ---- The detail mesh ----

tWString cEdDetailMesh::StoredFileName(const tWString& asFile) {
  if (cString::ToLowerCaseW(cString::GetFileExtW(asFile)) != u"msh") return asFile;
  return cString::SetFileExtW(asFile, u"dae");
}

cEdDetailMesh::~cEdDetailMesh() {
  // The objects outlive their lists only while the world clears them all.
  for (auto& [sSection, pList] : mmapLists) {
    // Only objects that still point to this mesh are detached, so one already moved to another
    // mesh keeps it. The loop walks the list's live vector, so the call must not change the
    // membership meanwhile.
    for (cEdObjDetailMeshEntity* pObject : pList->GetObjects()) {
      if (pObject->GetDetailMesh() == this) pObject->SetDetailMesh(nullptr, false);
    }
  }
  mmapLists.clear();
  // The engine mesh is taken out last, after no listed object refers to this detail mesh any more.
  cWorld* pWorld = mpMap ? mpMap->GetEngineWorld() : nullptr;
  cDetailMeshContainer* pContainer = pWorld ? pWorld->GetDetailMeshes() : nullptr;
  if (mpEngineMesh && pContainer) pContainer->DestroyDetailMesh(mpEngineMesh);
}

tWString cEdDetailMesh::GetFile() const { return cString::To16Char(msFile); }

cMesh* cEdDetailMesh::GetMesh() const { return mpEngineMesh ? mpEngineMesh->GetMesh() : nullptr; }

float cEdDetailMesh::GetRadius() const { return mpEngineMesh ? mpEngineMesh->GetRadius() : 0.0f; }

uint16_t cEdDetailMesh::GetEngineIndex() const {
  cWorld* pWorld = mpMap ? mpMap->GetEngineWorld() : nullptr;
  cDetailMeshContainer* pContainer = pWorld ? pWorld->GetDetailMeshes() : nullptr;
  const int lIndex = pContainer && mpEngineMesh ? pContainer->GetDetailMeshIndex(mpEngineMesh) : -1;
  // A negative index is turned to 0 before the narrowing, since -1 would become 65535.
  return lIndex < 0 ? 0 : static_cast<uint16_t>(lIndex);
}

// Returns an eResult. The out pointer is cleared first, so it is null when the file cannot be
// loaded.
int cEdDetailMesh::CreateFromFile(const tString& asFile, cMesh** apOutMesh) {
  if (apOutMesh) *apOutMesh = nullptr;
  Log(" Creating DetailMesh: %s\n", asFile.c_str());
  const tString sName = cString::To8Char(StoredFileName(cString::To16Char(asFile)));
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cMeshManager* pMeshes = pEngine && pEngine->GetResources() ? pEngine->GetResources()->GetMeshManager() : nullptr;
  // The mesh manager finds files only inside the resource folders.
  cMesh* pMesh = pMeshes && !sName.empty() ? pMeshes->CreateMesh(sName, 0) : nullptr;
  if (apOutMesh) *apOutMesh = pMesh;
  if (pMesh == nullptr) {
    msFile.clear();
    return eResult_Failed;
  }
  // Set before SetMesh and under the stored name, so a file given as "tuft.msh" is remembered, and
  // later saved, as "tuft.dae".
  msFile = sName;
  return SetMesh(pMesh, true);
}

int cEdDetailMesh::CreateFromElement(const cXmlElement* apElement, cMesh** apOutMesh) {
  return CreateFromFile(apElement ? apElement->GetAttributeString("File", "") : tString(), apOutMesh);
}

// Puts the mesh into the world's container in place of the one held so far. With abReleaseExtra
// the caller hands over one mesh manager reference: it is kept on success and given back on every
// other result. CreateFromFile passes true because its CreateMesh call took such a reference.
int cEdDetailMesh::SetMesh(cMesh* apMesh, bool abReleaseExtra) {
  cWorld* pWorld = mpMap ? mpMap->GetEngineWorld() : nullptr;
  cDetailMeshContainer* pContainer = pWorld ? pWorld->GetDetailMeshes() : nullptr;
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cMeshManager* pMeshes = pEngine && pEngine->GetResources() ? pEngine->GetResources()->GetMeshManager() : nullptr;
  auto Release = [&]() {
    if (abReleaseExtra && pMeshes && apMesh) pMeshes->Destroy(apMesh);
  };
  // The map's record of the mesh keeps the one reference the container holds.
  if (cEdDetailMesh* pHeld = mpMap ? mpMap->GetDetailMeshOfMesh(apMesh) : nullptr; pHeld && pHeld != this) {
    Release();
    return eResult_AlreadyPresent;
  }
  if (mpEngineMesh) {
    // Asking for the mesh already in use keeps the engine mesh, so only the extra reference goes.
    if (mpEngineMesh->GetMesh() == apMesh) {
      Release();
      return eResult_AlreadyPresent;
    }
    // The old engine mesh goes before the new one is added, so if adding fails this detail mesh is
    // left with none and its radius reads 0.
    if (pContainer) pContainer->DestroyDetailMesh(mpEngineMesh);
    mpEngineMesh = nullptr;
  }
  mpEngineMesh = pContainer ? pContainer->AddDetailMesh(apMesh) : nullptr;
  if (mpEngineMesh == nullptr) {
    Release();
    return eResult_Failed;
  }
  return eResult_Created;
}

cEdDetailMeshInstanceList* cEdDetailMesh::GetInstanceList(const tString& asSection) const {
  auto it = mmapLists.find(asSection);
  return it == mmapLists.end() ? nullptr : it->second.get();
}

// The map entry is created empty and filled at once, so other methods never meet a null list. The
// map owns the list; the pointer is good until ClearInstanceLists or the destructor runs.
cEdDetailMeshInstanceList* cEdDetailMesh::GetOrCreateInstanceList(const tString& asSection) {
  auto& pList = mmapLists[asSection];
  if (!pList) pList = std::make_unique<cEdDetailMeshInstanceList>(this, asSection);
  return pList.get();
}

bool cEdDetailMesh::SaveToElement(cXmlElement* apParent) {
  if (apParent == nullptr) return false;
  cXmlElement* pElement = apParent->CreateChildElement("DetailMesh");
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  const tWString sFile = GetFile();
  pElement->SetAttributeStringW("File", pEditor ? pEditor->GetRelativePath(sFile) : sFile);
  // A mesh without copies of the local user writes an empty list.
  cEdDetailMeshInstanceList empty(this, "");
  // Sections are keyed by user ID here. Copies in other sections are not written by this call.
  const cEdDetailMeshInstanceList* pList = GetInstanceList(pEditor ? pEditor->GetUserId() : tString());
  return (pList ? pList : &empty)->Save(pElement);
}

}  // namespace vyke
