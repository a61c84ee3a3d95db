/*
 * Places entities in an editor world. The entity file decides two things: what the object shows,
 * through cEngineLoadedMeshAggregate, and which user class it has, through the type name inside
 * the file. A map element is first matched to a type, then read into cEdObjDataEntity, which
 * resolves the file in the "Entities" index; the live object takes the file on pass 0 of the copy
 * and the pose on pass 1. Variable values reach the mesh, lights and particles through links that
 * each cTypeEntity resolves once from its class. The loader and the file index belong to the root
 * type and are shared by its entities.
 */
#include "editor/world/EdObjEntity.h"

#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdEntityLoader.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdResourcePath.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Quaternion.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {
namespace {

// A null world falls back to the editor singleton. Null comes back when the editor, engine or
// resources are absent, so callers that load a file test the result first.
cResources* ResourcesOf(iEdWorld* apWorld) {
  iEditor* pEditor = apWorld ? apWorld->GetEditor() : iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// One link: the setup variable that names a target variable, and the type the target must have for
// the link to hold.
struct sLinkSpec {
  const char16_t* mpName;
  eEdVarType mType;
};

// In the order of cTypeEntity::eLink.
constexpr sLinkSpec kLinks[cTypeEntity::eLink_LastEnum] = {
    {u"AffectShadowsVar", eEdVarType_Bool},     {u"AffectLightsVar", eEdVarType_Bool},
    {u"AffectParticlesVar", eEdVarType_Bool},   {u"AffectBillboardsVar", eEdVarType_Bool},
    {u"AffectIllumVar", eEdVarType_Bool},       {u"AffectedByDecalVar", eEdVarType_Bool},
    {u"DiffuseColorMulVar", eEdVarType_Color},  {u"SubEntityColorMulVar", eEdVarType_Color},
    {u"IllumColorMulVar", eEdVarType_Color},    {u"IllumBrightnessVar", eEdVarType_Float},
};

// Four numbers, or white.
cColor ReadLinkColor(const tString& asText) {
  // White is the neutral factor, so a malformed value leaves the multiplied colours as they are:
  // "1 0.5 0" has three numbers and gives (1, 1, 1, 1).
  tFloatVec vValues;
  cString::GetFloatVec(asText, vValues);
  if (vValues.size() != 4) return cColor(1, 1, 1, 1);
  return cColor(vValues[0], vValues[1], vValues[2], vValues[3]);
}

// Seven numbers per bone: the rotation quaternion w x y z, normalised, then the translation.
std::vector<cMatrixf> ReadPose(const tString& asText) {
  tFloatVec vNumbers;
  cString::GetFloatVec(asText, vNumbers);
  std::vector<cMatrixf> vPose;
  // Only whole groups count: 16 numbers give two bones and the last two numbers are dropped. Empty
  // text gives an empty pose.
  for (size_t i = 0; i + 7 <= vNumbers.size(); i += 7) {
    cQuaternion qRotation(vNumbers[i], vNumbers[i + 1], vNumbers[i + 2], vNumbers[i + 3]);
    // The matrix is meant to be a pure rotation; a quaternion off unit length, such as one rounded
    // in text, could bring scale or skew into it.
    qRotation.Normalize();
    cMatrixf mtx = cMath::MatrixQuaternion(qRotation);
    mtx.SetTranslation(cVector3f(vNumbers[i + 4], vNumbers[i + 5], vNumbers[i + 6]));
    vPose.push_back(mtx);
  }
  return vPose;
}

// A "Filename" of a map names a file in the resource folders: no absolute path, no "..".
bool CheckMapFileName(const tString& asPath) {
  if (!EdPathLeavesResourceFolders(asPath)) return true;
  Error("Entity file '%s' is outside the resource folders; it is not read\n", asPath.c_str());
  return false;
}

// Accepts a class node or the root itself. Null or a type of another kind gives null, since
// dynamic_cast passes null through.
cTypeRootEntity* RootOf(iEdObjectType* apType) {
  auto* pNode = dynamic_cast<cTypeEntity*>(apType);
  return pNode ? pNode->GetEntityRoot() : dynamic_cast<cTypeRootEntity*>(apType);
}

}  // namespace

// ---- Types ----

cTypeRootEntity::cTypeRootEntity()
    : iUserTypeRoot(u"Entity", "Entity", "EntityClasses.def", u"__own", u"ScriptElement") {
  SetCategoryName(0, "EditorSetupVars");
  SetCategoryName(1, "TypeVars");
  SetCategoryName(2, "InstanceVars");
  AddBoolProperty(iEdScnObject::kPropActive, "Active", true, 1, true);
  // The int, string and bool properties share the id kPropFile; the value type tells them apart.
  // The three are the index number, the path and the "Important" flag, and the accessors of
  // cEdObjEntity follow the same split. The number -1 means that no index entry is named.
  AddIntProperty(kPropFile, "FileIndex", -1, 0, true);
  AddStringProperty(kPropFile, "Filename", "", 0, false);
  AddBoolProperty(kPropFile, "Important", false, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", true, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
}

cTypeRootEntity::~cTypeRootEntity() = default;

// The result is that of the base class alone; the surface type and the file index are set up
// whatever it says.
bool cTypeRootEntity::Init() {
  mpLoader = std::make_unique<cEdEntityLoader>(ResourcesOf(GetWorld()));
  const bool bDone = iUserTypeRoot::Init();
  // This offers entities as a class of surface. Whether a single object can be hit is decided
  // later, in CheckSurfaceIntersect.
  if (auto* pWorld = dynamic_cast<iEdScnWorld*>(GetWorld())) pWorld->GetSurfacePicker()->AddSurfaceType(this);
  // Taken at every start: each world owns its own index.
  if (GetWorld()) mpIndex = GetWorld()->CreateFileIndex("Entities", true);
  return bDone;
}

iUserTypeNode* cTypeRootEntity::CreateTypeNode(cEdUserClass* apClass) { return new cTypeEntity(this, apClass); }

// An element of another name gives null without a message, while an entity element that cannot be
// resolved also logs an error. The class is read from the entity file as it is now, not from the
// map element.
iEdObjectType* cTypeRootEntity::FindTypeForElement(const cXmlElement* apElement) {
  if (apElement == nullptr || apElement->GetValue() != GetXmlElementName()) return nullptr;
  // Without "FileIndex" the element names its file by "Filename", as the data's read takes it.
  const int lNumber = apElement->GetAttributeInt("FileIndex", -1);
  tString sPath;
  if (lNumber == -1) {
    sPath = apElement->GetAttributeString("Filename", "");
    if (!CheckMapFileName(sPath)) return nullptr;
  } else {
    // A number is looked up together with the element's section, as LoadSpecificFromElement does,
    // so that type and data come from the same entry.
    cEdIndexedFile* pFile = mpIndex ? mpIndex->GetFile(lNumber, apElement->GetAttributeString("Section", "")) : nullptr;
    if (pFile == nullptr) {
      Error("No .ent file entry found in index for entity\n");
      return nullptr;
    }
    sPath = pFile->GetPath();
  }
  iUserTypeNode* pType = GetTypeForEntityFile(sPath);
  if (pType == nullptr) Error("Entity file '%s' missing\n", sPath.c_str());
  return pType;
}

// Reads the class name out of the entity file and looks it up among the types. The answer is the
// default leaf of the node found. Null means that the path is empty, the file does not load, or no
// type has that name; SetEntityFile relies on this to refuse a file before it changes anything.
iUserTypeNode* cTypeRootEntity::GetTypeForEntityFile(const tString& asPath) {
  if (asPath.empty()) return nullptr;
  cResources* pResources = ResourcesOf(GetWorld());
  iXmlDocument* pDoc = pResources ? pResources->LoadXmlDocument(asPath) : nullptr;
  if (pDoc == nullptr) return nullptr;
  tString sName;
  if (cXmlElement* pVars = pDoc->GetFirstElement("UserDefinedVariables")) {
    sName = pVars->GetAttributeString("EntityType", "");
    const tString sSubType = pVars->GetAttributeString("EntitySubType", "");
    // The subtype is joined with a point: type "Lamp" and subtype "Wall" look up "Lamp.Wall", and
    // without a subtype just "Lamp".
    if (!sSubType.empty()) sName += "." + sSubType;
  }
  // pVars points into the document, so both strings are copied out before it is destroyed. Each
  // load here needs this one release.
  pResources->DestroyXmlDocument(pDoc);
  auto* pNode = dynamic_cast<iUserTypeNode*>(FindTypeByName(cString::To16Char(sName)));
  return pNode ? pNode->GetDefaultLeaf() : nullptr;
}

cTypeEntity::cTypeEntity(cTypeRootEntity* apRoot, cEdUserClass* apClass)
    : iUserTypeNode(apRoot, apClass, u"__parent", u"__parent"), mpEntityRoot(apRoot) {
  // Without a class there is nothing to link; the links stay empty and ApplyVarValue skips them.
  if (apClass == nullptr) return;
  for (int i = 0; i < eLink_LastEnum; ++i) {
    // The link takes two steps: the default value of the setup variable is itself the name of
    // another variable. If "AffectLightsVar" has the default "LampOn", the bool variable "LampOn"
    // switches the lights. If "LampOn" is missing or is a float, the link stays empty.
    iEdVar* pSetup = apClass->GetVariable(0, kLinks[i].mpName);
    iEdVar* pTarget = pSetup ? apClass->GetVariable(2, pSetup->GetDefaultValue()) : nullptr;
    if (pTarget && pTarget->GetType() == kLinks[i].mType) msLinks[i] = pTarget->GetName();
  }
}

iEdObjectData* cTypeEntity::CreateTypeSpecificData() { return new cEdObjDataEntity(this); }

// ---- The data ----

void cEdObjDataEntity::CopyFromObject(iEdObject* apObject) {
  iUserObjData::CopyFromObject(apObject);
  auto* pObject = dynamic_cast<cEdObjEntity*>(apObject);
  if (pObject == nullptr) return;
  // The pointer is taken without AddUser: the data does not count as a user of the file, the live
  // object does.
  mpFile = pObject->GetEntityFile();
  cEngineLoadedMeshAggregate* pMesh = pObject->GetAggregate();
  // Only a pose that differs from the file's own is kept. Hash 0 stands for "no pose", and both
  // saving and copying to an object test for it, so hash and pose must be set and cleared
  // together.
  if (pMesh && pMesh->IsPoseDifferent() && pMesh->GetMesh()) {
    mlPoseHash = pMesh->GetMesh()->GetSkeletonHash();
    mvPose = pMesh->GetPose();
  } else {
    mlPoseHash = 0;
    mvPose.clear();
  }
  SetInt(cTypeRootEntity::kPropFile, mpFile ? mpFile->GetNumber() : -1);
}

void cEdObjDataEntity::CopyToObject(iEdObject* apObject, int alPass) {
  auto* pObject = dynamic_cast<cEdObjEntity*>(apObject);
  // The file is resolved already; its path, set next, then names the same one.
  if (pObject && alPass == 0 && mpFile) pObject->UseEntityFile(mpFile);
  iUserObjData::CopyToObject(apObject, alPass);
  if (pObject == nullptr || alPass != 1) return;
  cEngineLoadedMeshAggregate* pMesh = pObject->GetAggregate();
  // The pose is one matrix per bone and fits only the skeleton it was taken from. When the entity
  // file now has another skeleton the hashes differ, and the object keeps the pose of the file.
  if (pMesh && pMesh->GetMesh() && mlPoseHash != 0 && pMesh->GetMesh()->GetSkeletonHash() == mlPoseHash) {
    pMesh->SetPose(mvPose);
  }
}

bool cEdObjDataEntity::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iUserObjData::LoadSpecificFromElement(apElement)) return false;
  cTypeRootEntity* pRoot = RootOf(GetType());
  cEdFileIndex* pIndex = pRoot ? pRoot->GetFileIndex() : nullptr;
  const tString& sSection = GetString(cEdScnObjRoot::eStrProp_Section);
  const int lNumber = GetInt(cTypeRootEntity::kPropFile);
  mpFile = nullptr;
  // A number is resolved in the index; without one the path is added to the index, which then
  // supplies the number. If neither way gives a file, the load fails, since the object would have
  // nothing to show.
  if (pIndex && lNumber != -1) {
    mpFile = pIndex->GetFile(lNumber, sSection);
  } else if (pIndex) {
    const tString sPath = apElement->GetAttributeString("Filename", "");
    if (!sPath.empty() && CheckMapFileName(sPath)) mpFile = pIndex->AddFile(sPath, sSection);
  }
  if (mpFile == nullptr) {
    Error("Entity file not found for object %s\n", cString::To8Char(GetName()).c_str());
    return false;
  }
  // From here number and path both describe mpFile, whichever of them the element carried.
  SetInt(cTypeRootEntity::kPropFile, mpFile->GetNumber());
  SetString(cTypeRootEntity::kPropFile, mpFile->GetPath());
  mlPoseHash = 0;
  mvPose.clear();
  // An element without "Pose" leaves hash 0 and an empty pose, cleared just above, so data that is
  // loaded again keeps nothing of its earlier pose.
  if (cXmlElement* pPose = const_cast<cXmlElement*>(apElement)->GetFirstElement("Pose")) {
    mlPoseHash = pPose->GetAttributeUInt("Hash", 0);
    if (cXmlText* pText = pPose->GetFirstText()) mvPose = ReadPose(pText->GetValue());
  }
  return true;
}

bool cEdObjDataEntity::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iUserObjData::SaveSpecificToElement(apElement)) return false;
  if (mlPoseHash != 0) {
    cXmlElement* pPose = apElement->CreateChildElement("Pose");
    pPose->SetAttributeUInt("Hash", mlPoseHash);
    pPose->CreateChildText(PoseToString(mvPose));
  }
  auto* pWorld = GetType() ? dynamic_cast<iEdScnWorld*>(GetType()->GetWorld()) : nullptr;
  // An exported element names its file by path, so it can be read without this world's index: -1
  // sends both FindTypeForElement and LoadSpecificFromElement to "Filename". It runs after the
  // base class has saved, so these values are the ones that stay.
  if (pWorld && pWorld->IsExporting() && mpFile) {
    apElement->SetAttributeString("Filename", mpFile->GetPath());
    apElement->SetAttributeInt("FileIndex", -1);
  }
  return true;
}

iEdObject* cEdObjDataEntity::CreateTypeSpecificObject() { return new cEdObjEntity(this); }

void cEdObjDataEntity::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                          bool& abChanged) {
  iUserObjData::MergeChangedValues(apOther, apBase, abThisIsNewer, abChanged);
  auto* pTheirs = dynamic_cast<cEdObjDataEntity*>(apOther);
  auto* pBase = dynamic_cast<cEdObjDataEntity*>(apBase);
  // When this side is the newer one, its pose and file stand and there is nothing to take over.
  if (pTheirs == nullptr || pBase == nullptr || abThisIsNewer) return;
  if (MergePose(mlPoseHash, mvPose, pTheirs->mlPoseHash, pTheirs->mvPose, pBase->mlPoseHash, pBase->mvPose))
    abChanged = true;
  const int lTheirs = pTheirs->GetInt(cTypeRootEntity::kPropFile);
  // The other side's file is taken only if that side changed it. With base 4 and theirs 7 this
  // data gets 7; with base 4 and theirs 4 it keeps its own number, even if that is 9.
  if (lTheirs == pBase->GetInt(cTypeRootEntity::kPropFile)) return;
  SetInt(cTypeRootEntity::kPropFile, lTheirs);
  cTypeRootEntity* pRoot = RootOf(GetType());
  cEdFileIndex* pIndex = pRoot ? pRoot->GetFileIndex() : nullptr;
  // The pointer and the path are derived from the number, so they have to follow it; the number is
  // resolved in this data's own index and section.
  mpFile = pIndex ? pIndex->GetFile(lTheirs, GetString(cEdScnObjRoot::eStrProp_Section)) : nullptr;
  if (mpFile) SetString(cTypeRootEntity::kPropFile, mpFile->GetPath());
  abChanged = true;
}

// The class named in the entity file can differ from the one the data was made with. The data is
// then bound to the class the file names now; if the file or its class is not found, the present
// type stays.
void cEdObjDataEntity::UpdateTypeFromFile() {
  cTypeRootEntity* pRoot = RootOf(GetType());
  if (pRoot == nullptr || mpFile == nullptr) return;
  iUserTypeNode* pType = pRoot->GetTypeForEntityFile(mpFile->GetPath());
  if (pType && pType != GetType()) RebindUserType(pType);
}

// ---- The live object ----

cEdObjEntity::~cEdObjEntity() {
  // Balances the AddUser of UseEntityFile.
  if (mpFile) mpFile->Release();
}

cTypeEntity* cEdObjEntity::GetEntityType() const { return dynamic_cast<cTypeEntity*>(GetType()); }

cTypeRootEntity* cEdObjEntity::GetEntityRoot() const { return RootOf(GetType()); }

cEngineLoadedMeshAggregate* cEdObjEntity::GetAggregate() const {
  return dynamic_cast<cEngineLoadedMeshAggregate*>(GetEngineObject());
}

// True says that the property is known, not that the file was changed: SetEntityFile keeps the old
// file when the new one names no class.
bool cEdObjEntity::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeRootEntity::kPropFile) return iUserObject::SetPropertyString(alId, asValue);
  SetEntityFile(asValue);
  return true;
}

bool cEdObjEntity::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypeRootEntity::kPropFile) return iUserObject::SetPropertyBool(alId, abValue);
  mbImportant = abValue;
  return true;
}

// The number is accepted but not stored. It follows from the file, which is set by path, and
// GetPropertyInt reads it back from there.
bool cEdObjEntity::SetPropertyInt(int alId, int alValue) {
  return alId == cTypeRootEntity::kPropFile || iUserObject::SetPropertyInt(alId, alValue);
}

bool cEdObjEntity::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeRootEntity::kPropFile) return iUserObject::GetPropertyString(alId, asValue);
  asValue = mpFile ? mpFile->GetPath() : tString();
  return true;
}

bool cEdObjEntity::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypeRootEntity::kPropFile) return iUserObject::GetPropertyBool(alId, abValue);
  abValue = mbImportant;
  return true;
}

bool cEdObjEntity::GetPropertyInt(int alId, int& alValue) {
  if (alId != cTypeRootEntity::kPropFile) return iUserObject::GetPropertyInt(alId, alValue);
  alValue = mpFile ? mpFile->GetNumber() : -1;
  return true;
}

// An entity is a surface only while its mesh is shown and mbSurface is set; ApplyVarValue sets
// that flag from the variable linked to "AffectedByDecalVar".
bool cEdObjEntity::CheckSurfaceIntersect(cEdSurfacePicker* apPicker) {
  cEngineLoadedMeshAggregate* pMesh = GetAggregate();
  if (pMesh == nullptr || !pMesh->GetShowMesh() || !mbSurface) return false;
  return iUserObject::CheckSurfaceIntersect(apPicker);
}

iEngineObject* cEdObjEntity::BuildEngineObject() {
  if (mpFile == nullptr) return nullptr;
  return new cEngineLoadedMeshAggregate(this, mpFile->GetPath());
}

// Swaps the counted reference and nothing else; the mesh and the class are left to the caller.
// Null lets go of the file. The early return matters: if this object were the only user, releasing
// and re-adding the same file would leave it without users in between.
void cEdObjEntity::UseEntityFile(cEdIndexedFile* apFile) {
  if (apFile == mpFile) return;
  if (mpFile) mpFile->Release();
  mpFile = apFile;
  if (mpFile) mpFile->AddUser();
}

// Changes file, mesh and class together. The class is looked up first, so that a refused file
// leaves all three untouched.
void cEdObjEntity::SetEntityFile(const tString& asPath) {
  if (mpFile && mpFile->GetPath() == asPath) return;
  cTypeRootEntity* pRoot = GetEntityRoot();
  if (pRoot == nullptr) return;
  iUserTypeNode* pType = pRoot->GetTypeForEntityFile(asPath);
  // A file that names no class cannot be read: the object keeps its file, mesh and class rather
  // than lose its mesh for nothing it could show.
  if (pType == nullptr) {
    Error("Entity file '%s' missing\n", asPath.c_str());
    return;
  }
  cEdFileIndex* pIndex = pRoot->GetFileIndex();
  cEdIndexedFile* pFile = pIndex ? pIndex->AddFile(asPath, GetSection()) : nullptr;
  // Another name of the file the object has already.
  if (pFile && pFile == mpFile) return;
  // The order counts: BuildEngineObject reads the path from mpFile, so the file has to be in place
  // before the engine object is created.
  UseEntityFile(pFile);
  CreateEngineObject();
  // The new engine object knows nothing of where the old one stood, so it is given the object's
  // world matrix.
  if (GetEngineObject()) GetEngineObject()->SetWorldMatrix(GetWorldMatrix());
  SetUserType(pType, false);
}

// Values are handed over by name, in the order of the data. Null data, or data without variables,
// changes nothing.
void cEdObjEntity::ApplyUserData(iUserObjData* apData) {
  cEdClassInstance* pValues = apData ? apData->GetVariables() : nullptr;
  if (pValues == nullptr) return;
  for (int i = 0; i < pValues->GetVarInstanceNum(); ++i) {
    cEdVarInstance* pValue = pValues->GetVarInstance(i);
    SetVar(pValue->GetName(), pValue->GetValue(), false);
  }
}

void cEdObjEntity::ApplyVarValueByName(const tWString& asName, const tWString& asValue) {
  ApplyVarValue(GetVar(asName), asValue);
}

void cEdObjEntity::ApplyVarValue(cEdVarInstance* apVar, const tWString& asValue) {
  cTypeEntity* pType = GetEntityType();
  cEngineLoadedMeshAggregate* pMesh = GetAggregate();
  if (apVar == nullptr || pType == nullptr) return;
  const tString sValue = cString::To8Char(asValue);
  // Only "true", in any mix of cases, switches a flag on; "1" or "yes" counts as false.
  const bool bValue = cString::ToLowerCase(sValue) == "true";
  bool bFlagChanged = false;
  // The loop goes on after a match because one variable can serve several links: if "LampOn" is
  // the target of both "AffectLightsVar" and "AffectIllumVar", one change switches the lights and
  // the illumination.
  for (int i = 0; i < cTypeEntity::eLink_LastEnum; ++i) {
    const auto eLink = static_cast<cTypeEntity::eLink>(i);
    const tWString& sLink = pType->GetLinkVar(eLink);
    if (sLink.empty() || sLink != apVar->GetName()) continue;
    switch (eLink) {
      case cTypeEntity::eLink_AffectShadows:
        if (pMesh) pMesh->SetCastShadows(bValue);
        bFlagChanged = true;
        break;
      case cTypeEntity::eLink_AffectLights:
        if (pMesh) pMesh->SetLightsFollow(bValue);
        bFlagChanged = true;
        break;
      case cTypeEntity::eLink_AffectParticles:
        if (pMesh) pMesh->SetParticlesFollow(bValue);
        bFlagChanged = true;
        break;
      case cTypeEntity::eLink_AffectBillboards:
        if (pMesh) pMesh->SetBillboards(bValue);
        bFlagChanged = true;
        break;
      case cTypeEntity::eLink_AffectIllum:
        if (pMesh) pMesh->SetIlluminationOn(bValue);
        bFlagChanged = true;
        break;
      case cTypeEntity::eLink_AffectedByDecal:
        // This flag lives in the object, not in the mesh. It takes the mesh's state at this
        // moment, so without a shown mesh it becomes false whatever the value says.
        mbSurface = bValue && pMesh && pMesh->GetShowMesh();
        break;
      case cTypeEntity::eLink_DiffuseColorMul:
        if (pMesh) pMesh->SetDiffuseColorMul(ReadLinkColor(sValue));
        break;
      case cTypeEntity::eLink_SubEntityColorMul:
        if (pMesh) pMesh->SetSubEntityColorMul(ReadLinkColor(sValue));
        break;
      case cTypeEntity::eLink_IllumColorMul:
        if (pMesh) pMesh->SetIllumColor(ReadLinkColor(sValue));
        break;
      case cTypeEntity::eLink_IllumBrightness:
        if (pMesh) pMesh->SetIllumBrightness(cString::ToFloat(sValue.c_str(), 0));
        break;
      case cTypeEntity::eLink_LastEnum:
        break;
    }
  }
  // One refresh after the loop covers all switches changed above. The illumination colour and
  // brightness need no flag, as their setters refresh by themselves.
  if (bFlagChanged && pMesh) pMesh->UpdateEnabledState();
}

// ---- The engine object ----

cEngineLoadedMeshAggregate::cEngineLoadedMeshAggregate(cEdObjEntity* apParent, const tString& asFile)
    : iEngineMesh(apParent, nullptr), msFile(asFile) {}

// The lights, billboards, flares and particle systems were created in the engine world by the
// loader, and this object has to destroy them there. Without a world it leaves them alone.
cEngineLoadedMeshAggregate::~cEngineLoadedMeshAggregate() {
  iEdScnWorld* pScnWorld = GetParent() ? GetParent()->GetScnWorld() : nullptr;
  cWorld* pWorld = pScnWorld ? pScnWorld->GetEngineWorld() : nullptr;
  if (pWorld == nullptr) return;
  for (auto& light : mvLights) pWorld->DestroyLight(light.first);
  for (auto& billboard : mvBillboards) pWorld->DestroyBillboard(billboard.first);
  for (cLensFlare* pFlare : mvLensFlares) pWorld->DestroyLensFlare(pFlare);
  for (auto& system : mvParticleSystems) {
    if (pWorld->ParticleSystemExists(system.first)) pWorld->DestroyParticleSystem(system.first);
  }
}

// Loads the entity file into the engine world and takes over all that came with it. A failure
// before the lists are filled returns false and leaves them empty.
bool cEngineLoadedMeshAggregate::Create(const tString& asName) {
  iEdScnWorld* pScnWorld = GetParent() ? GetParent()->GetScnWorld() : nullptr;
  cWorld* pWorld = pScnWorld ? pScnWorld->GetEngineWorld() : nullptr;
  cTypeRootEntity* pRoot = RootOf(GetParent() ? GetParent()->GetType() : nullptr);
  cEdEntityLoader* pLoader = pRoot ? pRoot->GetLoader() : nullptr;
  if (pWorld == nullptr || pLoader == nullptr) return false;
  auto* pEntity = dynamic_cast<cMeshEntity*>(
      // Shown still: no animations from other files, and no sounds.
      pLoader->LoadEntity(asName, msFile, pWorld, false, true, true, false, true, true, true, false,
                          static_cast<int>(GetParent()->GetID())));
  if (pEntity == nullptr) return false;
  // The loader is shared by all entities of the root, so its results are copied out here, before
  // another load. Each part is stored with the colour it has in the file, which
  // SetSubEntityColorMul needs as its starting point.
  for (iLight* pLight : pLoader->GetLights()) mvLights.emplace_back(pLight, pLight->GetDiffuseColor());
  for (cBillboard* pBillboard : pLoader->GetBillboards()) mvBillboards.emplace_back(pBillboard, pBillboard->GetColor());
  for (cParticleSystem* pSystem : pLoader->GetParticleSystems()) {
    mvParticleSystems.emplace_back(pSystem, pSystem->GetColor());
  }
  for (cLensFlare* pFlare : pLoader->GetLensFlares()) {
    mvLensFlares.push_back(pFlare);
    sFlareColors colors;
    for (int i = 0; i < 3; ++i) colors.mColors[i] = pFlare->GetFlareColor(static_cast<eLensFlareType>(i));
    // Flares keep their colours in a second list; entry i of both lists belongs to the same flare,
    // so they must grow together.
    mvFlareColors.push_back(colors);
  }
  mbShowMesh = pLoader->GetShowMesh();
  AdoptEntity(pEntity, pLoader->GetMesh());
  return HasEntity();
}

void cEngineLoadedMeshAggregate::UpdateEnabledState() {
  iEngineMesh::UpdateEnabledState();
  iEdScnObject* pOwner = GetParent();
  iEdScnObjType* pType = pOwner ? pOwner->GetScnType() : nullptr;
  // Lights and particle systems are separate from the mesh entity and have to be hidden along with
  // the object: it must be active, of a visible type and not clipped. Their own switch comes on
  // top, so a lamp can be seen with its lights off.
  const bool bShown =
      pOwner && pOwner->IsActive() && (pType == nullptr || pType->IsVisible()) && !pOwner->IsClipped();
  for (auto& light : mvLights) light.first->SetVisible(bShown && mbLightsFollow);
  for (auto& system : mvParticleSystems) system.first->SetVisible(bShown && mbParticlesFollow);
  if (cMeshEntity* pEntity = GetMeshEntity()) {
    // Illumination is switched off by making its colour black; the chosen colour and brightness
    // are kept for switching it on again. A red of 0.8 at brightness 0.5 is sent as 0.4.
    pEntity->SetIlluminationColor(mbIllumination ? mIllumColor * mfIllumBrightness : cColor(0, 0, 0, 0));
  }
}

void cEngineLoadedMeshAggregate::SetIllumColor(const cColor& aX) {
  mIllumColor = aX;
  UpdateEnabledState();
}

void cEngineLoadedMeshAggregate::SetIllumBrightness(float afX) {
  mfIllumBrightness = afX;
  UpdateEnabledState();
}

// Multiplies the stored file colours, not the current ones, so repeated calls do not add up. A
// light of 0.8 with factor 0.5 becomes 0.4, stays 0.4 when the call is repeated, and returns to
// 0.8 with white.
void cEngineLoadedMeshAggregate::SetSubEntityColorMul(const cColor& aX) {
  for (auto& light : mvLights) light.first->SetDiffuseColor(light.second * aX);
  for (auto& billboard : mvBillboards) billboard.first->SetColor(billboard.second * aX);
  for (auto& system : mvParticleSystems) system.first->SetColor(system.second * aX);
  for (size_t i = 0; i < mvLensFlares.size(); ++i) {
    for (int j = 0; j < 3; ++j) {
      mvLensFlares[i]->SetFlareColor(static_cast<eLensFlareType>(j), mvFlareColors[i].mColors[j] * aX);
    }
  }
}

}  // namespace vyke
