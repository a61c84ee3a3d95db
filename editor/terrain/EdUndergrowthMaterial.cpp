/*
 * Holds an undergrowth material as plain values between its XML file and the terrain. Load and
 * Save move the values through ReadFrom and WriteTo, whose attribute names have to match.
 * CreateTerrainMaterial makes a terrain record with an engine material behind it, and ApplyTo
 * pushes the values into such a record, either a new one or one already in use. Without an engine
 * terrain the record carries only the names.
 */
#include "editor/terrain/EdUndergrowthMaterial.h"

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kCrcPoly = 100;
constexpr int kRetries = 4;

// Characters past 255 have no narrow form.
tString ToNarrow(const tWString& asText) {
  tString sOut;
  // Codes 128 to 255 stay single bytes, so the result is not UTF-8. Names that differ only in
  // higher characters become the same text.
  for (char16_t c : asText) sOut += c > 255 ? '_' : static_cast<char>(c);
  return sOut;
}

}  // namespace

// Gives the path relative to the editor's base, or unchanged when there is no terrain or editor to
// ask.
tWString cEdUndergrowthMaterial::StoredPath(const tWString& asPath) const {
  iEditor* pEditor = mpEdTerrain ? mpEdTerrain->GetEditor() : nullptr;
  return pEditor ? pEditor->GetRelativePath(asPath) : asPath;
}

bool cEdUndergrowthMaterial::Load(const tWString& asPath) {
  cXmlDocumentTiny doc("UndergrowthMaterial");
  // A failed parse returns before any member is touched, so the previous material stays whole.
  if (!doc.ParseFile(asPath)) return false;
  // The name is kept without its extension and is not an attribute of the document, so it is
  // derived from the path on each load and save.
  msFileName = cString::SetFileExtW(StoredPath(asPath), u"");
  ReadFrom(&doc);
  return true;
}

bool cEdUndergrowthMaterial::Save(const tWString& asPath) {
  cXmlDocumentTiny doc("UndergrowthMaterial");
  msFileName = cString::SetFileExtW(StoredPath(asPath), u"");
  WriteTo(&doc);
  if (!doc.SafeSaveToFile(asPath, kCrcPoly, kRetries)) {
    Error("Could not save undergrowth material %s\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  return true;
}

// Needs a terrain, unlike StoredPath. The caller receives a new record and takes over its
// ownership.
cEdTerrainUndergrowthMaterial* cEdUndergrowthMaterial::CreateTerrainMaterial() const {
  auto* pRecord = new cEdTerrainUndergrowthMaterial(mpEdTerrain);
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain())
    pRecord->SetEngineMaterial(pTerrain->CreateUndergrowthMaterial(ToNarrow(msFileName)));
  // The engine material has to be set before this call, as ApplyTo sends the values on only to the
  // one the record holds.
  ApplyTo(pRecord);
  return pRecord;
}

void cEdUndergrowthMaterial::ApplyTo(cEdTerrainUndergrowthMaterial* apMaterial) const {
  if (apMaterial == nullptr) return;
  cUndergrowthMaterial* pEngine = apMaterial->GetEngineMaterial();
  apMaterial->msFileName = msFileName;
  // The mesh is loaded only when its name changes. A new record has an empty name, so a material
  // without a base mesh loads none.
  if (apMaterial->msBaseMesh != msBaseMesh) {
    apMaterial->msBaseMesh = msBaseMesh;
    if (pEngine) pEngine->LoadBaseMesh(msBaseMesh);
  }
  // The engine material holds one user of each texture and gives it back when it goes.
  auto Texture = [&](const tString& asFile, bool abDownScale, tString& asStored, iTexture*& apSlot) {
    if (pEngine == nullptr) {
      asStored = asFile;
      return;
    }
    iTexture* pTexture = nullptr;
    if (!asFile.empty() && cEdLoader::LoadTexture2D(asFile, &pTexture, true, "none", abDownScale)) asStored = asFile;
    // The new texture is loaded before the old user is given back, so applying the same file again
    // does not drop its last user in between. An empty file name leaves the slot null.
    cEdTerrain::ReleaseTexture(mpEdTerrain, apSlot);
    apSlot = pTexture;
  };
  // Only gives the slot reference something to bind to when there is no engine material; the
  // lambda returns before using it.
  iTexture* pNone = nullptr;
  // Only the diffuse texture is loaded with the downscale flag set.
  Texture(msDiffuseTexture, true, apMaterial->msDiffuseTexture, pEngine ? pEngine->mpDiffuseTexture : pNone);
  Texture(msTranslucencyTexture, false, apMaterial->msTranslucencyTexture,
          pEngine ? pEngine->mpTransparencyTexture : pNone);
  // The remaining values have no place in the record, so without an engine material they stay in
  // this object alone.
  if (pEngine == nullptr) return;
  pEngine->mfMaxDensity = mfMaxDensity;
  pEngine->mvBaseSize = mvBaseSize;
  pEngine->mvMinSizeMul = mvMinSizeMul;
  pEngine->mvMaxSizeMul = mvMaxSizeMul;
  pEngine->mMinColor = mMinColor;
  pEngine->mMaxColor = mMaxColor;
  pEngine->SetTextureSubDivisions(mvTextureSubDivisions);
  pEngine->mbWindActive = mbWindActive;
  pEngine->mfWindFrequency = mfWindFreq;
  pEngine->mfWindAmplitude = mfWindAmplitude;
  pEngine->mfWindSpeed = mfWindSpeed;
  pEngine->mvWindOctaveMuls = mvWindOctaveMuls;
  pEngine->mfMaxForceFieldForce = mfMaxForceFieldForce;
  pEngine->mfForceFieldForceMul = mfForceFieldForceMul;
  pEngine->mfForceFieldFreqMul = mfForceFieldFreqMul;
  pEngine->mfAlignToSlopeAmount = mfAlignToSlopeAmount;
}

// A missing attribute sets its default instead of keeping the old value, so nothing of an earlier
// material survives a load. An element with only "BaseMesh" gives a base size of 0.1 on each axis,
// multipliers of 1, white colours, no wind and a density of 0.
void cEdUndergrowthMaterial::ReadFrom(const cXmlElement* apElement) {
  msBaseMesh = apElement->GetAttributeString("BaseMesh", "");
  msDiffuseTexture = apElement->GetAttributeString("DiffuseTex", "");
  msTranslucencyTexture = apElement->GetAttributeString("TransTex", "");
  mfMaxDensity = apElement->GetAttributeFloat("MaxDensity", 0);
  mvBaseSize = apElement->GetAttributeVector3f("BaseSize", cVector3f(0.1f, 0.1f, 0.1f));
  mvMinSizeMul = apElement->GetAttributeVector3f("MinSizeMul", cVector3f(1, 1, 1));
  mvMaxSizeMul = apElement->GetAttributeVector3f("MaxSizeMul", cVector3f(1, 1, 1));
  mMinColor = apElement->GetAttributeColor("MinColor", cColor(1, 1, 1, 1));
  mMaxColor = apElement->GetAttributeColor("MaxColor", cColor(1, 1, 1, 1));
  mvTextureSubDivisions = apElement->GetAttributeVector2l("TextureSubDivisions", cVector2l(1, 1));
  mbWindActive = apElement->GetAttributeBool("WindActive", false);
  mfWindFreq = apElement->GetAttributeFloat("WindFreq", 0);
  mfWindAmplitude = apElement->GetAttributeFloat("WindAmplitude", 0);
  mfWindSpeed = apElement->GetAttributeFloat("WindSpeed", 0);
  mvWindOctaveMuls = apElement->GetAttributeVector3f("WindOctaveMuls", cVector3f(0, 0, 0));
  mfMaxForceFieldForce = apElement->GetAttributeFloat("MaxForceFieldForce", 0);
  mfForceFieldForceMul = apElement->GetAttributeFloat("ForceFieldForceMul", 0);
  mfForceFieldFreqMul = apElement->GetAttributeFloat("ForceFieldFreqMul", 0);
  mfAlignToSlopeAmount = apElement->GetAttributeFloat("AlignToSlopeAmount", 0);
}

void cEdUndergrowthMaterial::WriteTo(cXmlElement* apElement) const {
  auto Stored = [this](const tString& asFile) {
    // Paths are made relative only in the written text; the members keep the form they had. An
    // empty name skips the conversion and is written empty, which reads back the same as a missing
    // attribute.
    return asFile.empty() ? asFile : ToNarrow(StoredPath(cString::To16Char(asFile)));
  };
  apElement->SetAttributeString("BaseMesh", Stored(msBaseMesh));
  apElement->SetAttributeString("DiffuseTex", Stored(msDiffuseTexture));
  apElement->SetAttributeString("TransTex", Stored(msTranslucencyTexture));
  // A value added here also needs its line in ReadFrom, and one in ApplyTo if the engine is to use
  // it.
  apElement->SetAttributeFloat("MaxDensity", mfMaxDensity);
  apElement->SetAttributeVector3f("BaseSize", mvBaseSize);
  apElement->SetAttributeVector3f("MinSizeMul", mvMinSizeMul);
  apElement->SetAttributeVector3f("MaxSizeMul", mvMaxSizeMul);
  apElement->SetAttributeColor("MinColor", mMinColor);
  apElement->SetAttributeColor("MaxColor", mMaxColor);
  apElement->SetAttributeVector2l("TextureSubDivisions", mvTextureSubDivisions);
  apElement->SetAttributeBool("WindActive", mbWindActive);
  apElement->SetAttributeFloat("WindFreq", mfWindFreq);
  apElement->SetAttributeFloat("WindAmplitude", mfWindAmplitude);
  apElement->SetAttributeFloat("WindSpeed", mfWindSpeed);
  apElement->SetAttributeVector3f("WindOctaveMuls", mvWindOctaveMuls);
  apElement->SetAttributeFloat("MaxForceFieldForce", mfMaxForceFieldForce);
  apElement->SetAttributeFloat("ForceFieldForceMul", mfForceFieldForceMul);
  apElement->SetAttributeFloat("ForceFieldFreqMul", mfForceFieldFreqMul);
  apElement->SetAttributeFloat("AlignToSlopeAmount", mfAlignToSlopeAmount);
}

}  // namespace vyke
