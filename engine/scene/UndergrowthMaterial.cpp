/*
 * Builds undergrowth materials from XML and fills in the data that other code reads from them.
 * CreateUndergrowthMaterialFromFile first looks the name up in the terrain; on a miss it reads the
 * XML, has the terrain create the material, and then sets its mesh, textures, atlas tables and
 * plain values. Mesh data is copied out of a temporary vertex buffer into CPU arrays. A material
 * can also own a simplified copy, which receives its values as a snapshot and leaves textures
 * alone when destroyed.
 */
#include "engine/scene/UndergrowthMaterial.h"

#include <algorithm>

#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Terrain.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cUndergrowthMaterial::cUndergrowthMaterial(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : mpResources(apResources), mpGraphics(apGraphics), msName(asName) {}

cUndergrowthMaterial::~cUndergrowthMaterial() {
  mpBaseMesh.reset();
  // Only a material that is not a simplified copy gives its textures back to the manager. A copy
  // may therefore point at textures it does not own, and deleting it releases none of them.
  if (!mbIsSimplifiedCopy && mpResources && mpResources->GetTextureManager()) {
    if (mpDiffuseTexture) mpResources->GetTextureManager()->Destroy(mpDiffuseTexture);
    if (mpTransparencyTexture) mpResources->GetTextureManager()->Destroy(mpTransparencyTexture);
  }
  mpSimplifiedMaterial.reset();
}

void cUndergrowthMaterial::LoadBaseMesh(const tString& asMeshFile) {
  // The old mesh goes first, so every failure below leaves the material with no mesh rather than a
  // stale one.
  mpBaseMesh.reset();
  cMeshManager* pMeshManager = mpResources ? mpResources->GetMeshManager() : nullptr;
  const int lMask = GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Color0) |
                    GetElementBit(eVertexBufferElement_TexCoord0);
  // The buffer is only a source to copy from: the unique_ptr frees it on return, so nothing may
  // keep pointers into its arrays. A missing mesh manager takes the same error path as a failed
  // load.
  std::unique_ptr<iVertexBuffer> pBuffer(
      pMeshManager ? pMeshManager->CreateVertexBufferFromMesh(asMeshFile, lMask, false, eVertexBufferType_Array,
                                                              eVertexBufferUsage_Static)
                   : nullptr);
  if (!pBuffer) {
    Error("Cannot load base mesh %s for undergrowth material\n", asMeshFile.c_str());
    return;
  }
  // A negative count becomes 0 here; cast to size_t in the reserve calls, it would turn into a
  // huge size.
  const int lVertexNum = std::max(pBuffer->GetVertexNum(), 0);
  auto pMesh = std::make_unique<cUndergrowthBaseMesh>(lVertexNum);
  const float* pPositions = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pTexCoords = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  const int lPosStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  const int lTexStride = pBuffer->GetElementNum(eVertexBufferElement_TexCoord0);
  // Up to three components of each stream; missing ones are 0.
  auto Read = [](const float* apData, int alStride, int alVertex) {
    cVector3f vValue(0, 0, 0);
    if (apData == nullptr) return vValue;
    // The stride counts floats, not bytes. With four floats per position, vertex 2 starts at float
    // 8 and its fourth float is left out; with two per texture coordinate, z stays 0.
    const float* pVertex = apData + static_cast<size_t>(alVertex) * static_cast<size_t>(alStride);
    for (int c = 0; c < std::min(alStride, 3); ++c) vValue[c] = pVertex[c];
    return vValue;
  };
  pMesh->mvPositions.reserve(static_cast<size_t>(lVertexNum));
  pMesh->mvTexCoords.reserve(static_cast<size_t>(lVertexNum));
  for (int i = 0; i < lVertexNum; ++i) {
    pMesh->mvPositions.push_back(Read(pPositions, lPosStride, i));
    pMesh->mvTexCoords.push_back(Read(pTexCoords, lTexStride, i));
  }
  const uint32_t* pIndices = pBuffer->GetIndices();
  const int lIndexNum = pBuffer->GetIndexNum();
  // Without indices the mesh is still installed, with mvIndices empty.
  if (pIndices && lIndexNum > 0) pMesh->mvIndices.assign(pIndices, pIndices + lIndexNum);
  mpBaseMesh = std::move(pMesh);
}

void cUndergrowthMaterial::SetTextureSubDivisions(const cVector2l& avSubDivs) {
  // Below 1 the generator's modulo by the cell count and the tables would break.
  const cVector2l vSubDivs(std::clamp(avSubDivs.x, 1, kMaxUndergrowthTextureSubDivisions),
                           std::clamp(avSubDivs.y, 1, kMaxUndergrowthTextureSubDivisions));
  // A new material already has one-entry tables for 1 x 1, so asking for 1 x 1 then ends here and
  // keeps them.
  if (vSubDivs == mvTextureSubDivisions) return;
  mvTextureSubDivisions = vSubDivs;
  mlSubDivisionNum = vSubDivs.x * vSubDivs.y;
  mvSubDivUvOffsets.resize(static_cast<size_t>(mlSubDivisionNum));
  mvSubDivUvScales.resize(static_cast<size_t>(mlSubDivisionNum));
  const float fU = static_cast<float>(vSubDivs.x);
  const float fV = static_cast<float>(vSubDivs.y);
  for (int i = 0; i < vSubDivs.y; ++i) {
    for (int j = 0; j < vSubDivs.x; ++j) {
      // Cells are numbered row by row, u first. With 4 x 2 sub-divisions there are 8 cells, and
      // cell 5 is j = 1, i = 1: offset (0.25, 0.5), scale (0.25, 0.5).
      const size_t k = static_cast<size_t>(j + i * vSubDivs.x);
      mvSubDivUvOffsets[k] = cVector3f(static_cast<float>(j) / fU, static_cast<float>(i) / fV, 1);
      mvSubDivUvScales[k] = cVector3f(1 / fU, 1 / fV, 1);
    }
  }
}

void cUndergrowthMaterial::SetSimplifiedMaterial(cUndergrowthMaterial* apCopy) {
  // Takes ownership and deletes any earlier copy; null just removes it. The values below are
  // copied once, so later changes to this material do not reach the copy. Mesh and textures are
  // not handed over here.
  mpSimplifiedMaterial.reset(apCopy);
  if (apCopy == nullptr) return;
  // Must be set before the copy can be destroyed, since the destructor reads it to decide whether
  // to release textures.
  apCopy->mbIsSimplifiedCopy = true;
  apCopy->mfMaxDensity = mfMaxDensity;
  apCopy->mvBaseSize = mvBaseSize;
  apCopy->mvMinSizeMul = mvMinSizeMul;
  apCopy->mvMaxSizeMul = mvMaxSizeMul;
  apCopy->mMinColor = mMinColor;
  apCopy->mMaxColor = mMaxColor;
  apCopy->mbWindActive = mbWindActive;
  apCopy->mfWindFrequency = mfWindFrequency;
  apCopy->mfWindAmplitude = mfWindAmplitude;
  apCopy->mfWindSpeed = mfWindSpeed;
  apCopy->mvWindOctaveMuls = mvWindOctaveMuls;
  apCopy->mfMaxForceFieldForce = mfMaxForceFieldForce;
  apCopy->mfForceFieldForceMul = mfForceFieldForceMul;
  apCopy->mfForceFieldFreqMul = mfForceFieldFreqMul;
  apCopy->mfAlignToSlopeAmount = mfAlignToSlopeAmount;
  // The copy does not inherit the atlas: it has a single cell covering the whole texture, whatever
  // the division of the source.
  apCopy->SetTextureSubDivisions(cVector2l(1, 1));
}

namespace {

// An empty file name gives null, so a texture attribute left out of the XML simply leaves that
// texture unset. The diffuse texture is loaded as sRGB colour, the transparency texture as plain
// values.
iTexture* LoadTexture(cResources* apResources, const tString& asFile, bool abSRGB) {
  if (asFile.empty() || apResources == nullptr || apResources->GetTextureManager() == nullptr) return nullptr;
  return apResources->GetTextureManager()->Create2D(asFile, true, eTextureType_2D, eTextureUsage_Normal, 0, abSRGB);
}

}  // namespace

cUndergrowthMaterial* CreateUndergrowthMaterialFromFile(const tString& asFile, cTerrain* apTerrain,
                                                        cResources* apResources) {
  if (apTerrain == nullptr) return nullptr;
  const tString sName = cString::SetFileExt(asFile, "");
  // A material that already exists under this name is returned as it is, without reading the file
  // again, so edits to the XML have no effect while it lives.
  if (cUndergrowthMaterial* pMaterial = apTerrain->GetUndergrowthMaterial(sName)) return pMaterial;

  iXmlDocument* pDoc = nullptr;
  bool bLoadedHere = false;
  if (apResources && !asFile.empty()) {
    // A document that was already loaded belongs to someone else. bLoadedHere records whether this
    // call loaded it, and only then is it destroyed, on the error path as well as at the end.
    pDoc = apResources->GetLoadedXmlDocument(asFile);
    if (pDoc == nullptr) {
      pDoc = apResources->LoadXmlDocument(asFile);
      bLoadedHere = pDoc != nullptr;
    }
  }
  if (pDoc == nullptr) {
    Error(eLogLabel_Resources, "Could not create undergrowth material from file %s\n", asFile.c_str());
    return nullptr;
  }
  cXmlElement* pRoot = pDoc;
  const tString sBaseMesh = pRoot->GetAttributeString("BaseMesh", "");
  if (sBaseMesh.empty()) {
    Error(eLogLabel_Resources, "Could not create undergrowth material from file %s - No base mesh defined\n",
          asFile.c_str());
    if (bLoadedHere) apResources->DestroyXmlDocument(pDoc);
    return nullptr;
  }

  // The terrain owns the new material; the caller gets a plain pointer. From here on nothing makes
  // the function fail: a mesh that cannot be loaded is logged and the material is still returned.
  cUndergrowthMaterial* pMaterial = apTerrain->CreateUndergrowthMaterial(sName);
  pMaterial->LoadBaseMesh(sBaseMesh);
  pMaterial->mpDiffuseTexture = LoadTexture(apResources, pRoot->GetAttributeString("DiffuseTex", ""), true);
  pMaterial->mpTransparencyTexture = LoadTexture(apResources, pRoot->GetAttributeString("TransTex", ""), false);
  pMaterial->SetTextureSubDivisions(pRoot->GetAttributeVector2l("TextureSubDivisions", cVector2l(1, 1)));
  pMaterial->mMinColor = pRoot->GetAttributeColor("MinColor", cColor(1, 1, 1, 1));
  pMaterial->mMaxColor = pRoot->GetAttributeColor("MaxColor", cColor(1, 1, 1, 1));
  // The fallbacks here replace the member defaults. A file without MaxDensity gives 0.3, not the
  // 1.0 of a newly constructed material, and one without WindActive turns wind off.
  pMaterial->mfMaxDensity = pRoot->GetAttributeFloat("MaxDensity", 0.3f);
  pMaterial->mfAlignToSlopeAmount = pRoot->GetAttributeFloat("AlignToSlopeAmount", 0);
  pMaterial->mvBaseSize = pRoot->GetAttributeVector3f("BaseSize", cVector3f(1, 1, 1));
  pMaterial->mvMinSizeMul = pRoot->GetAttributeVector3f("MinSizeMul", cVector3f(1, 1, 1));
  pMaterial->mvMaxSizeMul = pRoot->GetAttributeVector3f("MaxSizeMul", cVector3f(1, 1, 1));
  pMaterial->mbWindActive = pRoot->GetAttributeBool("WindActive", false);
  pMaterial->mfWindFrequency = pRoot->GetAttributeFloat("WindFreq", 0.5f);
  pMaterial->mfWindAmplitude = pRoot->GetAttributeFloat("WindAmplitude", 0);
  pMaterial->mfWindSpeed = pRoot->GetAttributeFloat("WindSpeed", 1);
  pMaterial->mvWindOctaveMuls = pRoot->GetAttributeVector3f("WindOctaveMuls", cVector3f(0.125f, 0.25f, 1));
  pMaterial->mfMaxForceFieldForce = pRoot->GetAttributeFloat("MaxForceFieldForce", 0);
  pMaterial->mfForceFieldForceMul = pRoot->GetAttributeFloat("ForceFieldForceMul", 1);
  pMaterial->mfForceFieldFreqMul = pRoot->GetAttributeFloat("ForceFieldFreqMul", 1);
  if (bLoadedHere) apResources->DestroyXmlDocument(pDoc);
  return pMaterial;
}

}  // namespace vyke
