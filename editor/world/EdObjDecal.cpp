/*
 * Projects a material onto the surfaces around a decal and keeps the resulting mesh in step with
 * its settings. Setters only raise a dirty flag; UpdateEntity leads to UpdateDecalMesh, which asks
 * BuildDecalMesh for a loaded mesh first, then a copied one, then a new projection. The data
 * object carries settings, target types and mesh between file, copy and live object. No mesh is
 * built before OnFinishCreation. Meshes travel as raw pointers and change owner on the way, so
 * each hand-over decides who frees them.
 */
#include "editor/world/EdObjDecal.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DecalMeshGenerator.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Null when there is no editor or no engine, so callers test the result before using it.
cGraphics* EditorGraphics() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetGraphics() : nullptr;
}

cResources* EditorResources() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// Both ends belong to the range, which is the one DecalDrawOrder spreads over its steps. NaN fails
// both comparisons and counts as outside.
bool OffsetInRange(float afX) { return afX >= 0.01f && afX <= 0.1f; }

// Per vertex the first alComponents numbers of the element, each followed by a blank.
tString FloatArray(iVertexBuffer* apBuffer, eVertexBufferElement aElement, int alComponents) {
  tString sText;
  const float* pValues = apBuffer->GetFloatArray(aElement);
  const int lStride = apBuffer->GetElementNum(aElement);
  // Without an array the text is empty. With one that is too narrow the gaps are filled: a tangent
  // stored as three numbers but asked for as four is written as x, y, z and 1.
  if (pValues == nullptr || lStride <= 0) return sText;
  for (int v = 0; v < apBuffer->GetVertexNum(); ++v) {
    for (int c = 0; c < alComponents; ++c) {
      sText += DecalArrayNumber(c < lStride ? pValues[v * lStride + c] : (c == 3 ? 1.0f : 0.0f));
      sText += ' ';
    }
  }
  return sText;
}

// The first alComponents numbers of the element per vertex; a missing number is 0, a missing w 1.
std::vector<float> ElementCopy(iVertexBuffer* apBuffer, eVertexBufferElement aElement, int alComponents) {
  std::vector<float> vValues;
  const float* pValues = apBuffer->GetFloatArray(aElement);
  const int lStride = apBuffer->GetElementNum(aElement);
  // The result always holds vertices times components, even when the buffer lacks the element, so
  // CreateCopiedMesh can index it without asking. A missing colour becomes 0, 0, 0, 1 for every
  // vertex.
  vValues.reserve(static_cast<size_t>(apBuffer->GetVertexNum() * alComponents));
  for (int v = 0; v < apBuffer->GetVertexNum(); ++v) {
    for (int c = 0; c < alComponents; ++c) {
      const bool bHas = pValues && c < lStride;
      vValues.push_back(bHas ? pValues[v * lStride + c] : (c == 3 ? 1.0f : 0.0f));
    }
  }
  return vValues;
}

}  // namespace

// Builds the attribute name from the first word of the type's name: "Static Object" gives
// "OnStatic". Loading and saving both use it, so a renamed type no longer finds its old attribute.
// Types that share a first word share the attribute.
tString DecalTargetAttribute(const iEdObjectType* apType) {
  const tString sName = cString::To8Char(apType->GetName());
  const size_t lStart = sName.find_first_not_of("\t\n\r ,");
  if (lStart == tString::npos) return "On";
  const size_t lEnd = sName.find_first_of("\t\n\r ,", lStart);
  return "On" + sName.substr(lStart, lEnd == tString::npos ? tString::npos : lEnd - lStart);
}

tString DecalArrayNumber(float afX) {
  char vText[64];
  std::snprintf(vText, sizeof(vText), "%f", static_cast<double>(afX));
  tString sText = vText;
  const size_t lPoint = sText.find('.');
  if (lPoint == tString::npos) return sText;
  // The point plus three decimals is four characters. The point stays in the text while zeros are
  // dropped, so the zeros of a whole number such as 100 are not touched.
  sText.resize(std::min(sText.size(), lPoint + 4));
  while (sText.back() == '0') sText.pop_back();
  if (sText.back() == '.') sText.pop_back();
  return sText;
}

// Maps an offset of 0.01 to 0.1 onto the orders 0 to 32. The square root gives small offsets more
// of the steps: 0.0325 is a quarter of the way along the range and gets order 16. Smaller offsets
// are clamped to 0, and adding 0.5 rounds to the nearest step.
int DecalDrawOrder(float afOffset) {
  const float fAmount = std::sqrt(std::max(afOffset - 0.01f, 0.0f) / 0.09f);
  return static_cast<int>(fAmount * 32 + 0.5f);
}

iVertexBuffer* SetUpDecalMeshGenerator(cWorld* apWorld, cDecalMeshGenerator* apGenerator, const cVector3f& avPos,
                                       const cVector3f& avSize, float afOffset, const cVector3f& avRight,
                                       const cVector3f& avUp, const cVector3f& avForward, const tString& asMaterial,
                                       const cColor& aColor, int alCurrentSubDiv, int alMaxTriangles,
                                       cEdSurfacePicker* apPicker, const tEdDecalTargets& aTargets) {
  if (apWorld == nullptr || apGenerator == nullptr) return nullptr;
  // One generator serves all decals, so every setting is written on each call; one left out would
  // keep the value of the decal built before.
  apGenerator->SetPosition(avPos);
  apGenerator->SetSize(avSize);
  apGenerator->SetOffset(afOffset);
  apGenerator->SetRight(avRight, false);
  apGenerator->SetUp(avUp, false);
  apGenerator->SetForward(avForward, false);
  apGenerator->SetMaterial(asMaterial);
  apGenerator->SetColor(aColor);
  apGenerator->SetSubDiv(alCurrentSubDiv);
  // A negative cap is the program-wide default the Level Settings window sets.
  apGenerator->SetMaxTriangles(alMaxTriangles < 0 ? iEdScnWorld::GetDefaultDecalMaxTriangles() : alMaxTriangles);

  // The targets are gathered and compiled every time, even when no setter above changed the
  // generator: the decal's target types and the surfaces under it are inputs its own change marks
  // do not see, so a decal whose target types alone changed would keep a stale mesh. Each object
  // of a container is offered; the generator keeps only those whose bounds meet the decal's box.
  apGenerator->ClearTargets();
  // The picker is shared too. Its surface types are replaced by this decal's for the search and
  // put back after Compile, so there must be no return between the two.
  tEdDecalTargets mapSaved;
  if (apPicker) {
    mapSaved = apPicker->GetSurfaceTypes();
    apPicker->SetSurfaceTypes(aTargets);
  }
  for (eWorldContainerType aType : {eWorldContainerType_Dynamic, eWorldContainerType_Static}) {
    iRenderableContainer* pContainer = apWorld->GetRenderableContainer(aType);
    if (pContainer == nullptr) continue;
    // The container's pending changes are brought up to date before its objects are offered.
    pContainer->UpdateDirtyNodes();
    for (iRenderable* pObject : *pContainer->GetObjectSet()) {
      if (pObject == nullptr || pObject->GetRenderType() != eRenderableType_SubMesh) continue;
      // The user object leads from the rendered part back to its editor object, and the cast takes
      // it to be an iEdScnObject. Parts without one are passed over.
      auto* pEdObject = static_cast<iEdScnObject*>(pObject->GetUserObject());
      if (pEdObject == nullptr) continue;
      // The editor object decides whether its kind of surface takes the decal. Without a picker
      // each sub mesh that has an editor object is offered.
      if (apPicker && !pEdObject->CheckSurfaceIntersect(apPicker)) continue;
      apGenerator->AddTarget(pObject);
    }
  }
  const bool bValid = apGenerator->Compile();
  if (apPicker) apPicker->SetSurfaceTypes(mapSaved);
  // The buffer is still the generator's, and the next call works on the same generator, so it has
  // to be used before then.
  return bValid ? apGenerator->GetVertexBuffer() : nullptr;
}

// ---- Type ----

cTypeDecal::cTypeDecal() : iEdScnObjType(u"Decal", "Decal") {
  // The first of the decal's own attributes in a save; setting it on the object does nothing, so
  // the pass it is copied in does not matter.
  AddIntProperty(eProp_MaterialIndex, "MaterialIndex", 0, 0, true);
  AddStringProperty(eProp_Material, "Material", "", 0, false);
  AddIntProperty(eProp_CurrentSubDiv, "CurrentSubDiv", 0, 0, true);
  // -1 stands for the program-wide cap, which is looked up at each build.
  AddIntProperty(eProp_MaxTriangles, "MaxTriangles", -1, 0, true);
  // The default lies outside the accepted range on purpose of loading: a decal whose data gives no
  // offset is moved to a random one between 0.01 and 0.1, while 0.05 would be kept.
  AddFloatProperty(eProp_Offset, "Offset", 0.0f, 0, true);
  AddVec2fProperty(eProp_SubDiv, "SubDiv", cVector2f(1, 1), 0, true);
  AddColorProperty(eProp_Color, "Color", cColor(1, 1, 1, 1), 0, true);
  // These three only give the data its flags. The object accepts their ids without storing
  // anything, because the live flags are kept in the target map by type.
  AddBoolProperty(30, "OnStatic", true, 0, true);
  AddBoolProperty(31, "OnPrimitive", true, 0, true);
  AddBoolProperty(32, "OnEntity", true, 0, true);
}

bool cTypeDecal::Init() {
  iEdScnObjType::Init();
  // The index is created once, even if Init runs again. Without a world it stays null, and then no
  // material path can be resolved.
  if (mpFileIndex == nullptr && GetWorld()) mpFileIndex = GetWorld()->CreateFileIndex("Decals", true);
  return true;
}

iEdObjectData* cTypeDecal::CreateTypeSpecificData() { return new cEdObjDecalData(this); }

cDecalMeshGenerator* cTypeDecal::GetGenerator() {
  cGraphics* pGraphics = EditorGraphics();
  return pGraphics ? pGraphics->GetDecalMeshGenerator() : nullptr;
}

tWString cTypeDecal::WhyMaterialDrawsNothing(const cMaterial* apMaterial, const tString& asFile) {
  const iMaterialType* pType = apMaterial ? apMaterial->GetType() : nullptr;
  // An empty result means no objection. It is also the answer for a missing material, so callers
  // have to detect that case themselves.
  if (apMaterial == nullptr || (pType && pType->IsDecal())) return tWString();
  const tString sType = pType ? pType->GetName() : tString("unknown");
  return cString::To16Char("'" + cString::GetFileName(asFile) + "' is a " + sType +
                           " material; a decal draws only decal materials");
}

// ---- Data ----

// The object that shows a stored mesh takes it from the data; one that no object took (a data
// copy that never made an object, a merge that replaced it) would be lost, so it goes here.
cEdObjDecalData::~cEdObjDecalData() { delete mpLoadedMesh; }

// Hands the mesh over to the caller, who must free it or pass it on. The pointer is cleared, so a
// second call gives null and the destructor has nothing left to free.
cMesh* cEdObjDecalData::TakeLoadedMesh() {
  cMesh* pMesh = mpLoadedMesh;
  mpLoadedMesh = nullptr;
  return pMesh;
}

void cEdObjDecalData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  // The old copy goes first, so data filled again from a decal without a usable mesh does not keep
  // showing the previous one.
  mpCopiedMesh.reset();
  auto* pDecal = dynamic_cast<cEdObjDecal*>(apObject);
  if (pDecal == nullptr) return;
  // Saving later reads mesh and material file from this object. It is not owned, so it must still
  // exist when SaveSpecificToElement runs.
  mpSourceObject = pDecal;
  // An object made again from the copy (the undo of a delete, a compound's components) shows
  // what this one shows: projected again it could land on surfaces not finished yet, or on
  // surfaces that changed since. A mesh due to be built anew is left to be built.
  cMesh* pMesh = pDecal->GetMesh();
  iVertexBuffer* pBuffer = pMesh && pMesh->GetSubMeshNum() > 0 ? pMesh->GetSubMesh(0)->GetVertexBuffer() : nullptr;
  // An empty buffer or one without indices is not copied, so the new object projects its own mesh
  // instead of showing nothing.
  if (pBuffer && !pDecal->IsMeshDirty() && pBuffer->GetVertexNum() > 0 && pBuffer->GetIndexNum() > 0 &&
      pBuffer->GetIndices()) {
    mpCopiedMesh = std::make_unique<sMeshCopy>();
    mpCopiedMesh->mlVertexNum = pBuffer->GetVertexNum();
    // The component counts here must match the arrays and strides in CreateCopiedMesh: four for
    // position, tangent and colour, three for normal and texture coordinate.
    mpCopiedMesh->mvPositions = ElementCopy(pBuffer, eVertexBufferElement_Position, 4);
    mpCopiedMesh->mvNormals = ElementCopy(pBuffer, eVertexBufferElement_Normal, 3);
    mpCopiedMesh->mvTexCoords = ElementCopy(pBuffer, eVertexBufferElement_TexCoord0, 3);
    mpCopiedMesh->mvTangents = ElementCopy(pBuffer, eVertexBufferElement_Tangent, 4);
    mpCopiedMesh->mvColors = ElementCopy(pBuffer, eVertexBufferElement_Color0, 4);
    const uint32_t* pIndices = pBuffer->GetIndices();
    mpCopiedMesh->mvIndices.assign(pIndices, pIndices + pBuffer->GetIndexNum());
  }
  mmapTargets = pDecal->GetTargets();
  cEdIndexedFile* pFile = pDecal->GetMaterialFile();
  // The generic property copy cannot supply the number, because the object's GetPropertyInt leaves
  // the value untouched for this id. -1 with an empty path means no material.
  SetInt(cTypeDecal::eProp_MaterialIndex, pFile ? pFile->GetNumber() : -1);
  SetString(cTypeDecal::eProp_Material, pFile ? pFile->GetPath() : tString());
}

// Builds a new mesh from the copied arrays on each call and leaves the copy in place. The caller
// owns the result; null means no copy was taken or the graphics or resources are not available.
cMesh* cEdObjDecalData::CreateCopiedMesh() const {
  if (mpCopiedMesh == nullptr) return nullptr;
  const sMeshCopy& copy = *mpCopiedMesh;
  cGraphics* pGraphics = EditorGraphics();
  cResources* pResources = EditorResources();
  iLowLevelGraphics* pLowLevel = pGraphics ? pGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr || pResources == nullptr) return nullptr;
  const int lIndexNum = static_cast<int>(copy.mvIndices.size());
  // The unique pointer frees the buffer on an early return, until the sub mesh takes it over at
  // the end.
  std::unique_ptr<iVertexBuffer> pBuffer(pLowLevel->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, copy.mlVertexNum,
      lIndexNum));
  if (pBuffer == nullptr) return nullptr;
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  // Vertex i starts at i * 4 or i * 3 in its array: vertex 2 has its position at 8 to 11 and its
  // normal at 6 to 8.
  for (size_t i = 0; i < static_cast<size_t>(copy.mlVertexNum); ++i) {
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &copy.mvPositions[i * 4], copy.mvPositions[i * 4 + 3]);
    pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &copy.mvNormals[i * 3]);
    pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &copy.mvTexCoords[i * 3]);
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, &copy.mvTangents[i * 4], copy.mvTangents[i * 4 + 3]);
    const float* pColor = &copy.mvColors[i * 4];
    pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(pColor[0], pColor[1], pColor[2], pColor[3]));
  }
  for (uint32_t lIndex : copy.mvIndices) pBuffer->AddIndex(lIndex);
  // The bounds are computed once all vertices are in, because the sub mesh takes its bounding box
  // from them below.
  pBuffer->ComputeAABB();
  pBuffer->Compile(0);

  cMaterialManager* pMaterials = pResources->GetMaterialManager();
  const tString& sMaterial = GetString(cTypeDecal::eProp_Material);
  auto* pMesh = new cMesh(cString::To8Char(GetName()), u"", pMaterials, pResources->GetAnimationManager());
  cSubMesh* pSub = pMesh->CreateSubMesh("Decal");
  if (pMaterials && !sMaterial.empty()) pSub->SetMaterial(pMaterials->CreateMaterial(sMaterial));
  pSub->SetBoundingBox(pBuffer->GetAABBMin(), pBuffer->GetAABBMax());
  pSub->SetMaterialName(sMaterial);
  // This comes after the bounding box was read, since release leaves pBuffer null. From here on
  // the buffer is no longer freed by this method.
  pSub->SetVertexBuffer(pBuffer.release(), 0, lIndexNum);
  return pMesh;
}

void cEdObjDecalData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdScnObjData::CopyToObject(apObject, alPass);
  // The target map is not a property, so it is handed over here, on each pass.
  if (auto* pDecal = dynamic_cast<cEdObjDecal*>(apObject)) pDecal->SetTargets(mmapTargets);
}

bool cEdObjDecalData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetType() ? GetType()->GetWorld() : nullptr);
  mmapTargets.clear();
  // The map starts from the types the picker knows, so each of them gets an entry, and a type the
  // file does not mention is switched on. Without a picker the map stays empty.
  if (pWorld && pWorld->GetSurfacePicker()) mmapTargets = pWorld->GetSurfacePicker()->GetSurfaceTypes();
  for (auto& [pType, bOn] : mmapTargets) bOn = apElement->GetAttributeBool(DecalTargetAttribute(pType), true);

  auto* pType = dynamic_cast<cTypeDecal*>(GetType());
  cEdFileIndex* pIndex = pType ? pType->GetFileIndex() : nullptr;
  const tString& sSection = GetString(cEdScnObjRoot::eStrProp_Section);
  const int lIndex = GetInt(cTypeDecal::eProp_MaterialIndex);
  cEdIndexedFile* pFile = nullptr;
  if (pIndex) {
    // -1 says that the material is given by its path, the form an export writes; the file then
    // joins this index. Any other number is looked up in the index under the object's section.
    if (lIndex == -1) {
      const tString& sMaterial = GetString(cTypeDecal::eProp_Material);
      if (!sMaterial.empty()) pFile = pIndex->AddFile(sMaterial, sSection);
    } else {
      pFile = pIndex->GetFile(lIndex, sSection);
    }
  }
  if (pFile == nullptr) {
    Error("Decal %s has no material it can find; it is not loaded\n", cString::To8Char(GetName()).c_str());
    return false;
  }
  // Number and path are both written back, so later code can use either one, whichever the file
  // supplied.
  SetInt(cTypeDecal::eProp_MaterialIndex, pFile->GetNumber());
  SetString(cTypeDecal::eProp_Material, pFile->GetPath());
  // A value that is not a number is out of range too.
  if (!OffsetInRange(GetFloat(cTypeDecal::eProp_Offset)))
    SetFloat(cTypeDecal::eProp_Offset, cMath::RandRectf(0.01f, 0.1f));

  // Data that is loaded a second time frees the mesh nobody took the first time.
  delete mpLoadedMesh;
  mpLoadedMesh = nullptr;
  if (cXmlElement* pMeshElement = const_cast<cXmlElement*>(apElement)->GetFirstElement("DecalMesh")) {
    mpLoadedMesh = CreateDecalMeshFromElement(pMeshElement, EditorGraphics(), EditorResources(),
                                              cString::To8Char(GetName()), pFile->GetPath(),
                                              GetColor(cTypeDecal::eProp_Color));
  }
  if (mpLoadedMesh) {
    for (int i = 0; i < mpLoadedMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSub = mpLoadedMesh->GetSubMesh(static_cast<unsigned>(i));
      // The diagonal of the bounding box measures the size: a box 60000 long on each side has one
      // of about 103923 and is dropped. NaN needs a test of its own, as it is never greater than
      // anything.
      const float fDiagonal = cMath::Vector3Dist(pSub->GetBoundingMin(), pSub->GetBoundingMax());
      if (fDiagonal > 100000 || std::isnan(fDiagonal)) {
        Error("Could not load decal '%s'. It seems to be infinitly large\n", mpLoadedMesh->GetName().c_str());
        // Only the stored mesh is lost. The decal still loads, and its object projects a mesh of
        // its own. The loop must stop here, since the mesh it walks over is gone.
        delete mpLoadedMesh;
        mpLoadedMesh = nullptr;
        break;
      }
    }
  }
  return true;
}

bool cEdObjDecalData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  // Data that was not copied from a live decal has no mesh or material file to read, so only the
  // base class's part is saved.
  if (mpSourceObject == nullptr) return true;
  cEdIndexedFile* pFile = mpSourceObject->GetMaterialFile();
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetType() ? GetType()->GetWorld() : nullptr);
  if (pWorld && pWorld->IsExporting()) {
    // An export names the material by path and sets the number to -1, so it can be read where the
    // index numbers its files differently. Other saves write the index number.
    apElement->SetAttributeString("Material", pFile ? pFile->GetPath() : tString());
    apElement->SetAttributeInt("MaterialIndex", -1);
  } else {
    apElement->SetAttributeInt("MaterialIndex", pFile ? pFile->GetNumber() : -1);
  }
  for (const auto& [pType, bOn] : mmapTargets) apElement->SetAttributeBool(DecalTargetAttribute(pType), bOn);

  cXmlElement* pMeshElement = apElement->CreateChildElement("DecalMesh");
  cMesh* pMesh = mpSourceObject->GetMesh();
  iVertexBuffer* pBuffer = pMesh && pMesh->GetSubMeshNum() > 0 ? pMesh->GetSubMesh(0)->GetVertexBuffer() : nullptr;
  // The element is written even without a mesh, with both counts at 0.
  if (pBuffer == nullptr) {
    pMeshElement->SetAttributeInt("NumVerts", 0);
    pMeshElement->SetAttributeInt("NumInds", 0);
    return true;
  }
  pMeshElement->SetAttributeInt("NumVerts", pBuffer->GetVertexNum());
  pMeshElement->SetAttributeInt("NumInds", pBuffer->GetIndexNum());
  pMeshElement->CreateChildElement("Positions")
      ->SetAttributeString("Array", FloatArray(pBuffer, eVertexBufferElement_Position, 4));
  pMeshElement->CreateChildElement("Normals")
      ->SetAttributeString("Array", FloatArray(pBuffer, eVertexBufferElement_Normal, 3));
  pMeshElement->CreateChildElement("Tangents")
      ->SetAttributeString("Array", FloatArray(pBuffer, eVertexBufferElement_Tangent, 4));
  pMeshElement->CreateChildElement("TexCoords")
      ->SetAttributeString("Array", FloatArray(pBuffer, eVertexBufferElement_TexCoord0, 3));
  tString sIndices;
  const uint32_t* pIndices = pBuffer->GetIndices();
  // The blank stands only between indices, unlike in the float arrays, where each number is
  // followed by one.
  for (int i = 0; pIndices && i < pBuffer->GetIndexNum(); ++i) {
    if (i > 0) sIndices += ' ';
    sIndices += std::to_string(pIndices[i]);
  }
  pMeshElement->CreateChildElement("Indices")->SetAttributeString("Array", sIndices);
  return true;
}

iEdObject* cEdObjDecalData::CreateTypeSpecificObject() { return new cEdObjDecal(this); }

void cEdObjDecalData::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                         bool& abChanged) {
  iEdScnObjData::MergeChangedValues(apOther, apBase, abThisIsNewer, abChanged);
  // Values flow only into the older side; the newer one already holds what it should keep.
  if (abThisIsNewer) return;
  auto* pOther = dynamic_cast<cEdObjDecalData*>(apOther);
  auto* pBase = dynamic_cast<cEdObjDecalData*>(apBase);
  if (pOther == nullptr || pBase == nullptr) return;
  // The other side's targets win as a whole map when they differ from the common base, not type by
  // type.
  if (pOther->mmapTargets != pBase->mmapTargets) {
    mmapTargets = pOther->mmapTargets;
    abChanged = true;
  }
  // Two stored meshes are compared by their triangle counts, and only when both sides have one.
  if (pOther->mpLoadedMesh && pBase->mpLoadedMesh &&
      pOther->mpLoadedMesh->GetTriangleCount() != pBase->mpLoadedMesh->GetTriangleCount()) {
    delete mpLoadedMesh;
    // The mesh moves instead of being copied, so the other data no longer has it and only one
    // destructor frees it.
    mpLoadedMesh = pOther->TakeLoadedMesh();
    abChanged = true;
  }
}

// ---- Engine object ----

// A mesh entity takes over the mesh it is made of and frees it with itself; a mesh no entity was
// made of is freed here.
cEngineDecalMesh::~cEngineDecalMesh() {
  if (!HasEntity()) delete GetMesh();
}

bool cEngineDecalMesh::ReplaceMesh(cMesh* apMesh) {
  // The old mesh and its owner are noted before SetMesh, which changes what GetMesh and HasEntity
  // answer. Afterwards the old mesh is freed here only if no entity had taken it and it is not the
  // mesh just set.
  cMesh* pOld = GetMesh();
  const bool bOldTaken = HasEntity();
  const bool bDone = SetMesh(apMesh);
  if (!bOldTaken && pOld != apMesh) delete pOld;
  return bDone;
}

// ---- The live object ----

cEdObjDecal::cEdObjDecal(iEdObjectData* apData) : iEdScnObject(apData) {}

cEdObjDecal::~cEdObjDecal() {
  // The file's user is given back, so a material no decal uses any more leaves the index.
  if (mpMaterialFile) mpMaterialFile->Release();
}

cTypeDecal* cEdObjDecal::GetDecalType() const { return dynamic_cast<cTypeDecal*>(GetType()); }

cEngineDecalMesh* cEdObjDecal::GetDecalMesh() const { return dynamic_cast<cEngineDecalMesh*>(GetEngineObject()); }

cMesh* cEdObjDecal::GetMesh() const {
  cEngineDecalMesh* pEngine = GetDecalMesh();
  // A mesh counts only once an entity shows it, so an engine object whose projection came out
  // empty answers null.
  return pEngine && pEngine->HasEntity() ? pEngine->GetMesh() : nullptr;
}

bool cEdObjDecal::SetPropertyVector2f(int alId, const cVector2f& avValue) {
  if (alId != cTypeDecal::eProp_SubDiv) return false;
  // The subdivisions are kept as whole numbers and compared after cutting: a change from 2.1 to
  // 2.9 stays 2 and asks for no rebuild.
  const cVector2l vSubDiv(static_cast<int>(avValue.x), static_cast<int>(avValue.y));
  if (vSubDiv.x != mvSubDiv.x || vSubDiv.y != mvSubDiv.y) {
    mvSubDiv = vSubDiv;
    mbMeshDirty = true;
  }
  return true;
}

bool cEdObjDecal::GetPropertyVector2f(int alId, cVector2f& avValue) {
  if (alId != cTypeDecal::eProp_SubDiv) return false;
  avValue = cVector2f(static_cast<float>(mvSubDiv.x), static_cast<float>(mvSubDiv.y));
  return true;
}

bool cEdObjDecal::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypeDecal::eProp_Color) return false;
  // Setting the same value again leaves the mesh alone, as a rebuild gathers all the targets once
  // more.
  if (!(aValue == mColor)) {
    mColor = aValue;
    mbMeshDirty = true;
  }
  return true;
}

bool cEdObjDecal::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeDecal::eProp_Color) return false;
  aValue = mColor;
  return true;
}

bool cEdObjDecal::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeDecal::eProp_Material) return iEdScnObject::SetPropertyString(alId, asValue);
  SetMaterial(asValue);
  return true;
}

bool cEdObjDecal::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeDecal::eProp_Material) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = mpMaterialFile ? mpMaterialFile->GetPath() : tString();
  return true;
}

bool cEdObjDecal::SetPropertyBool(int alId, bool abValue) {
  // The target flags live in the target map.
  if (alId >= 30 && alId <= 32) return true;
  return iEdScnObject::SetPropertyBool(alId, abValue);
}

bool cEdObjDecal::SetPropertyFloat(int alId, float afValue) {
  if (alId != cTypeDecal::eProp_Offset) return false;
  // Written as a negated equality, so NaN, which equals nothing, always counts as a change.
  if (!(afValue == mfOffset)) {
    mfOffset = afValue;
    mbMeshDirty = true;
  }
  return true;
}

bool cEdObjDecal::GetPropertyFloat(int alId, float& afValue) {
  if (alId != cTypeDecal::eProp_Offset) return false;
  afValue = mfOffset;
  return true;
}

bool cEdObjDecal::SetPropertyInt(int alId, int alValue) {
  switch (alId) {
    // The number is accepted and dropped, because the material reaches the object through its
    // path.
    case cTypeDecal::eProp_MaterialIndex: return true;
    case cTypeDecal::eProp_CurrentSubDiv:
      if (alValue != mlCurrentSubDiv) {
        mlCurrentSubDiv = alValue;
        mbMeshDirty = true;
      }
      return true;
    case cTypeDecal::eProp_MaxTriangles:
      // -1 always asks for a rebuild, even when it was -1 before: the program-wide cap behind it
      // may have changed while the decal's own value did not.
      if (alValue != mlMaxTriangles || alValue == -1) mbMeshDirty = true;
      mlMaxTriangles = alValue;
      return true;
    default: return iEdScnObject::SetPropertyInt(alId, alValue);
  }
}

bool cEdObjDecal::GetPropertyInt(int alId, int& alValue) {
  switch (alId) {
    case cTypeDecal::eProp_MaterialIndex: return true;
    case cTypeDecal::eProp_CurrentSubDiv: alValue = mlCurrentSubDiv; return true;
    case cTypeDecal::eProp_MaxTriangles: alValue = mlMaxTriangles; return true;
    default: return iEdScnObject::GetPropertyInt(alId, alValue);
  }
}

// Resolves the path through the type's file index and moves the decal's user count from the old
// file to the new one. An empty path or a missing index leaves the decal without a material.
void cEdObjDecal::SetMaterial(const tString& asPath) {
  if (mpMaterialFile && mpMaterialFile->GetPath() == asPath) return;
  cTypeDecal* pType = GetDecalType();
  cEdFileIndex* pIndex = pType ? pType->GetFileIndex() : nullptr;
  cEdIndexedFile* pFile = pIndex && !asPath.empty() ? pIndex->AddFile(asPath, GetSection()) : nullptr;
  // Different paths can lead to the same indexed file; the decal then remains its one user and no
  // rebuild is asked for.
  if (pFile == mpMaterialFile) return;
  if (mpMaterialFile) mpMaterialFile->Release();
  mpMaterialFile = pFile;
  if (mpMaterialFile) mpMaterialFile->AddUser();
  // The material is an input of every build.
  mbMeshDirty = true;
}

void cEdObjDecal::SetTranslation(const cVector3f& avX) {
  iEdScnObject::SetTranslation(avX);
  // The projection depends on the place, as it does on rotation and scale, so each of the three
  // setters marks the mesh even if the value is unchanged.
  mbMeshDirty = true;
}

void cEdObjDecal::SetRotation(const cVector3f& avX) {
  iEdScnObject::SetRotation(avX);
  mbMeshDirty = true;
}

void cEdObjDecal::SetScale(const cVector3f& avX) {
  iEdScnObject::SetScale(avX);
  mbMeshDirty = true;
}

// The mesh may be null, when nothing lies under the box or creation is not finished. The engine
// object then has no entity, and UpdateDecalMesh tries again on its next run.
iEngineObject* cEdObjDecal::BuildEngineObject() { return new cEngineDecalMesh(this, BuildDecalMesh()); }

cObjectIcon* cEdObjDecal::BuildIcon() { return new cObjectIcon(this, "Decal"); }

void cEdObjDecal::OnFinishCreation(bool abDeleteData) {
  iEdScnObject::OnFinishCreation(abDeleteData);
  // The flag must be up before the update, since UpdateEntity and BuildDecalMesh both give up
  // without it. This keeps the decal from projecting once for every property set during creation.
  mbCreationFinished = true;
  UpdateEntity(true);
}

cMesh* cEdObjDecal::BuildDecalMesh() {
  // Before creation ends the settings may be incomplete, and a stored mesh taken now would be gone
  // when it is needed.
  if (!mbCreationFinished) return nullptr;
  // The stored mesh of a load is shown once, by the object that finished creation.
  if (auto* pData = dynamic_cast<cEdObjDecalData*>(GetData())) {
    if (cMesh* pMesh = pData->TakeLoadedMesh()) return pMesh;
    if (cMesh* pMesh = pData->CreateCopiedMesh()) return pMesh;
  }
  cTypeDecal* pType = GetDecalType();
  iEdScnWorld* pWorld = GetScnWorld();
  if (pType == nullptr || pWorld == nullptr) return nullptr;
  cDecalMeshGenerator* pGenerator = cTypeDecal::GetGenerator();
  // The rotation's columns are the box's right, up and forward axes.
  const cMatrixf& m = GetRotationMatrix(true);
  // The world axes are read down the columns, so the row changes and the column stays: right is
  // m[0][0], m[1][0], m[2][0].
  const cVector3f vRight(m.m[0][0], m.m[1][0], m.m[2][0]);
  const cVector3f vUp(m.m[0][1], m.m[1][1], m.m[2][1]);
  const cVector3f vForward(m.m[0][2], m.m[1][2], m.m[2][2]);
  iVertexBuffer* pBuffer = SetUpDecalMeshGenerator(
      pWorld->GetEngineWorld(), pGenerator, GetTranslation(), GetScale(), mfOffset, vRight, vUp, vForward, mpMaterialFile ? mpMaterialFile->GetPath() : tString(), mColor,
      mlCurrentSubDiv, mlMaxTriangles, pWorld->GetSurfacePicker(), mmapTargets);
  // A projection that hits no surface is a normal result and gives no mesh; the icon then stands
  // in for the decal.
  if (pBuffer == nullptr || pBuffer->GetVertexNum() <= 0) return nullptr;
  // Uses what the call above left in the generator, so no other decal may be set up in between.
  return pGenerator->CreateMesh();
}

void cEdObjDecal::UpdateDecalMesh() {
  cEngineDecalMesh* pEngine = GetDecalMesh();
  // Without an entity there is no mesh to swap, so the whole engine object is made again, whether
  // the dirty flag is up or not.
  if (pEngine == nullptr || !pEngine->HasEntity()) {
    if (!CreateEngineObject() || GetDecalMesh() == nullptr) return;
    mbMeshDirty = false;
  } else if (mbMeshDirty) {
    // When the swap fails the flag stays up, and the next update tries again.
    if (!pEngine->ReplaceMesh(BuildDecalMesh())) return;
    mbMeshDirty = false;
  }
  // The engine object is fetched again, because the first branch may have replaced it. The order
  // is set on every run; for offsets within the range it is at most 32 and fits the int8_t.
  cMeshEntity* pEntity = GetDecalMesh()->GetMeshEntity();
  if (pEntity && pEntity->GetSubMeshEntityNum() > 0)
    pEntity->GetSubMeshEntity(0)->mlDecalOrder = static_cast<int8_t>(DecalDrawOrder(mfOffset));
}

bool cEdObjDecal::UpdateEntity(bool abForce) {
  (void)abForce;
  if (!mbCreationFinished) return false;
  UpdateDecalMesh();
  // Runs after the mesh update, so the icon is visible exactly when that update left the decal
  // without a mesh.
  if (cObjectIcon* pIcon = GetIcon()) pIcon->SetVisible(GetMesh() == nullptr);
  return true;
}

void cEdObjDecal::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  // Stage 1 passes draw no decal helpers.
  if (apData == nullptr || apData->mlStage == 1) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  // The icon stands in while there is no mesh; a built mesh is outlined faintly when selected.
  if (GetIcon()) DrawIcon(apData, IsSelected(), cColor(1, 1, 1, 1));
  if (iEngineObject* pEngine = GetEngineObject())
    pEngine->DrawOutline(apData, pFunctions, IsSelected(), cColor(0.8f, 0.8f, 0.8f, 0.25f));
  if (!IsSelected()) return;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  // The projection box.
  GetRotationMatrix(true);
  // A unit box drawn through the world matrix takes on the decal's place, rotation and scale, so a
  // scale of 2 along x shows a box 2 wide.
  cMatrixf mtxWorld = GetWorldMatrix();
  // Textures left bound by earlier drawing would otherwise colour the plain lines of the box.
  for (int i = 0; i < 16; ++i) pFunctions->SetTexture(i, nullptr);
  pFunctions->SetDepthTest(true);
  pFunctions->SetMatrix(&mtxWorld);
  pGfx->DrawBoxMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f), cColor(1, 1, 1, 1));
  pFunctions->SetMatrix(nullptr);
}

}  // namespace vyke
