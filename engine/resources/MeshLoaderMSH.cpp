/*
 * Loads and saves meshes and animations in the MSH format, and decides whether a converted copy
 * may replace its source. Mesh loads run through DecodeFile, from a path or from a reader that is
 * already open. A direct load goes through ReadMesh, which checks each sub-mesh, creates its
 * material and compiles the mesh; a load in two halves decodes and checks in ReadAhead, then does
 * materials and compilation in FinishMeshAhead. Streamed loads skip the vertex checks, materials
 * and compilation. Animations take a separate path that tests magic and version before the record
 * is read.
 */
#include "engine/resources/MeshLoaderMSH.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshReaderMSH.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/Animation.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Whether a cache of that date may stand in for the source, as IsCacheUsable tells. A cache that
// is not older than its source is compared again at the file system's own resolution: a source
// saved again within the second after its conversion is newer than the cache, which no longer
// holds what it reads, however equal the two dates read in whole seconds.
bool IsCacheDateUsable(const tWString& asSource, const tWString& asCache, const cDate& aCache, bool abStrictlyNewer) {
  cDate source;
  // A missing source accepts the cache, as there is nothing newer it could be compared with.
  if (!cSystem::FileExistsWithDate(asSource, source)) return true;
  // Tuples compare from the year down to the second and the first differing field decides, so day
  // 2 at 08:00:00 is later than day 1 at 23:59:59 of the same month.
  const auto Key = [](const cDate& d) {
    return std::make_tuple(d.year, d.month, d.month_day, d.hours, d.minutes, d.seconds);
  };
  // The strict form refuses equal seconds: cache and source both at 12:00:05 give false. The other
  // form goes on to the finer comparison, where a source at 12:00:05.8 still beats a cache at
  // 12:00:05.3.
  if (abStrictlyNewer) return Key(aCache) > Key(source);
  if (Key(aCache) < Key(source)) return false;
  namespace fs = std::filesystem;
  std::error_code sourceError, cacheError;
  const fs::file_time_type tSource = fs::last_write_time(fs::path(cSystem::ToSystemPath(asSource)), sourceError);
  const fs::file_time_type tCache = fs::last_write_time(fs::path(cSystem::ToSystemPath(asCache)), cacheError);
  // If either file time cannot be read, the whole-second result stands and the cache is accepted.
  return sourceError || cacheError || tCache >= tSource;
}

constexpr int kMshLog = eLogLabel_Graphics | eLogLabel_Resources;
constexpr int kStreamChunk = 0x100000;
// Sub-meshes with as many indices as vertices above this count were exported unwelded.
constexpr int kMaxUnweldedVertices = 64;

// The first vertex whose tangent has no direction, or -1.
int FindInvalidTangent(iVertexBuffer* apBuffer) {
  const int lComponents = apBuffer->GetElementNum(eVertexBufferElement_Tangent);
  const float* pTangents = apBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  // A buffer without tangents, or with fewer than three components in each, has nothing to check
  // and counts as valid.
  if (lComponents < 3 || pTangents == nullptr) return -1;
  const int lVertices = apBuffer->GetVertexNum();
  for (int i = 0; i < lVertices; ++i) {
    // The component count is the stride: with four floats per tangent, vertex 2 starts at float 8,
    // and the fourth float stays out of the length.
    const float* t = pTangents + static_cast<size_t>(i) * static_cast<size_t>(lComponents);
    const float fLengthSqr = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    // The negated test catches a NaN length together with a zero one; written as "<= 0" it would
    // be false for NaN and let that tangent pass.
    if (!(fLengthSqr > 0.0f)) return i;
  }
  return -1;
}

}  // namespace

cMeshLoaderMSH::cMeshLoaderMSH(iLowLevelGraphics* apLowLevelGraphics) : iMeshLoader(apLowLevelGraphics) {
  AddSupportedExtension("msh");
  AddSupportedExtension("anm");
}

cMesh* cMeshLoaderMSH::NewMesh(const tWString& asFile) {
  return new cMesh(cString::GetFileName(cString::To8Char(asFile)), asFile, GetMaterialManager(),
                   GetAnimationManager());
}

cAnimation* cMeshLoaderMSH::NewAnimation(const tWString& asFile) {
  const tString sPath8 = cString::To8Char(asFile);
  auto* pAnim = new cAnimation(sPath8, asFile, cString::GetFileName(sPath8));
  pAnim->SetAnimationName(cString::GetFileName(sPath8));
  return pAnim;
}

// Decodes into a mesh that stays the caller's, also on failure. abBrokenAnimations is cleared
// first, so it speaks only of this call. The callbacks may be left out, as ReadAhead does.
bool cMeshLoaderMSH::DecodeFile(const tWString& asFile, cMesh* apMesh, uint32_t alFlags, bool& abBrokenAnimations,
                                cFileReader* apReader, std::function<void(cSubMesh*)> aOnSubMesh,
                                std::function<void()> aOnSubMeshesRead) {
  iLowLevelGraphics* pDevice = GetLowLevelGraphics();
  cMeshReaderMSH reader([pDevice]() -> iVertexBuffer* {
    return pDevice ? pDevice->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                 eVertexBufferUsage_Static, true, 0, 0)
                   : nullptr;
  });
  reader.SetSubMeshCallbacks(std::move(aOnSubMesh), std::move(aOnSubMeshesRead));
  const bool bStream = (alFlags & kMeshLoadFlag_StreamData) != 0;
  abBrokenAnimations = false;
  // Declared outside the test so that a reader opened here lives until decoding ends. The
  // reference below then names either this one or the caller's, which remains the caller's to
  // close.
  std::optional<cFileReader> fileReader;
  if (apReader == nullptr) fileReader.emplace(asFile, bStream ? kStreamChunk : 0);
  cFileReader& source = apReader ? *apReader : *fileReader;
  if (reader.ReadMeshFile(source, asFile, apMesh, &abBrokenAnimations)) return true;
  // A file that was read but holds no mesh has said why (header or body); this line is for a
  // file that could not be read at all.
  if (source.GetLength() <= 0)
    Error(kMshLog, "Could not load file '%s' in MSH loader.", cString::To8Char(asFile).c_str());
  return false;
}

bool cMeshLoaderMSH::ReportInvalidTangent(const tString& asPath, cSubMesh* apSubMesh) {
  iVertexBuffer* pVtx = apSubMesh->GetVertexBuffer();
  if (pVtx == nullptr) return false;
  const int lBad = FindInvalidTangent(pVtx);
  if (lBad < 0) return false;
  Error(kMshLog, "Mesh '%s' is broken. Invalid tangent at vertex %d\n", asPath.c_str(), lBad);
  return true;
}

bool cMeshLoaderMSH::ReportUnweldedBuffer(const tString& asPath, cSubMesh* apSubMesh) {
  iVertexBuffer* pVtx = apSubMesh->GetVertexBuffer();
  if (pVtx == nullptr) return false;
  // Equal counts mean that no vertex is shared between triangles. Small meshes may look like that
  // legitimately: 64 vertices with 64 indices pass, 65 with 65 are reported, and 300 with 900
  // pass.
  if (pVtx->GetIndexNum() != pVtx->GetVertexNum() || pVtx->GetVertexNum() <= kMaxUnweldedVertices) return false;
  Error(kMshLog, "Mesh '%s' is broken. It has as many vertices (%d) as indices (%d)\n", asPath.c_str(),
        pVtx->GetVertexNum(), pVtx->GetIndexNum());
  return true;
}

bool cMeshLoaderMSH::ReportBrokenBuffer(const tString& asPath, cSubMesh* apSubMesh) {
  // Both checks run before their results are joined; calling them inside the "||" would skip the
  // second message whenever the first check had found something.
  const bool bTangent = ReportInvalidTangent(asPath, apSubMesh);
  const bool bUnwelded = ReportUnweldedBuffer(asPath, apSubMesh);
  return bTangent || bUnwelded;
}

void cMeshLoaderMSH::CreateSubMeshMaterial(cSubMesh* apSubMesh) {
  const tString& sMaterial = apSubMesh->GetMaterialName();
  // A sub-mesh without a material name, or a loader without a material manager, keeps whatever
  // material the sub-mesh already has.
  if (sMaterial.empty() || GetMaterialManager() == nullptr) return;
  tString sFile = sMaterial;
  cMeshManager* pMeshManager = GetMeshManager();
  // The override replaces the file for sub-meshes that name a material, and only when it is both
  // active and set; otherwise the sub-mesh's own name is used.
  if (pMeshManager && pMeshManager->IsMaterialOverrideActive() && !pMeshManager->GetMaterialOverrideFile().empty())
    sFile = pMeshManager->GetMaterialOverrideFile();
  apSubMesh->SetMaterial(GetMaterialManager()->CreateMaterial(sFile));
}

// True means that the file was decoded, not that the mesh is fit for use: abBroken carries that
// separately. It is only ever raised here, never cleared, so the caller must set it to false
// first.
bool cMeshLoaderMSH::ReadMesh(const tWString& asFile, cMesh* apMesh, uint32_t alFlags, bool& abBroken,
                              cFileReader* apReader) {
  const bool bStream = (alFlags & kMeshLoadFlag_StreamData) != 0;
  bool bBrokenAnimations = false;
  const tString sPath8 = cString::To8Char(asFile);
  bool bReported = false;
  // Each sub-mesh as it is read, before the next one: its tangents, its material, then its vertex
  // count; the mesh says it is given up after the last one, before its animations are read.
  const auto OnSubMesh = [&](cSubMesh* pSub) {
    if (!bStream && ReportInvalidTangent(sPath8, pSub)) bReported = true;
    // This name test also applies to streamed loads, unlike the checks around it, which look at
    // vertex data.
    if (pSub->GetMaterialName() == "debug_material.mat") bReported = true;
    if (!bStream) CreateSubMeshMaterial(pSub);
    if (!bStream && ReportUnweldedBuffer(sPath8, pSub)) bReported = true;
  };
  const auto OnSubMeshesRead = [&]() {
    if (bReported) {
      Error(kMshLog, "Mesh '%s' is broken. Loading .dae version instead\n", sPath8.c_str());
      abBroken = true;
    }
  };
  if (!DecodeFile(asFile, apMesh, alFlags, bBrokenAnimations, apReader, OnSubMesh, OnSubMeshesRead)) return false;

  if (bBrokenAnimations) abBroken = true;

  // The argument tells Compile to release the bone data. Outside the editor and without the keep
  // flag it is true; either one of the two makes it false. Streamed meshes are not compiled here.
  if (!bStream) apMesh->Compile(!(gbEditorMode || (alFlags & kMeshLoadFlag_KeepBoneData)));
  return true;
}

cMesh* cMeshLoaderMSH::ReadAhead(const tWString& asFile, uint32_t alFlags, cFileReader* apReader) {
  // Only a whole load is read ahead; a mesh the broken-mesh rules refuse is left to LoadMesh,
  // which reports it.
  if ((alFlags & kMeshLoadFlag_StreamData) != 0) return nullptr;
  // Held by a unique_ptr so that each early return below frees the half-read mesh; release()
  // passes ownership to the caller once the checks are through.
  auto pMesh = std::unique_ptr<cMesh>(NewMesh(asFile));
  bool bBrokenAnimations = false;
  // No callbacks are given, so no materials are created during decoding. The sub-mesh checks run
  // afterwards in the loop, and materials and Compile wait for FinishMeshAhead.
  if (!DecodeFile(asFile, pMesh.get(), alFlags, bBrokenAnimations, apReader) || bBrokenAnimations) return nullptr;
  const tString sPath8 = cString::To8Char(asFile);
  for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSub = pMesh->GetSubMesh(static_cast<unsigned int>(i));
    if (ReportBrokenBuffer(sPath8, pSub) || pSub->GetMaterialName() == "debug_material.mat") return nullptr;
  }
  return pMesh.release();
}

cMesh* cMeshLoaderMSH::ReadMeshAhead(const tWString& asFile, uint32_t alFlags) {
  return ReadAhead(asFile, alFlags, nullptr);
}

cMesh* cMeshLoaderMSH::ReadMeshAheadFromCache(cFileReader& aReader, const tWString& asFile, uint32_t alFlags) {
  return ReadAhead(asFile, alFlags, &aReader);
}

// Second half of a load begun by ReadAhead. Materials are created before Compile, the same order
// as in ReadMesh, and the same mesh is returned. Pass the flags of the first half, since the keep
// flag is read only here.
cMesh* cMeshLoaderMSH::FinishMeshAhead(cMesh* apMesh, uint32_t alFlags) {
  if (apMesh == nullptr) return nullptr;
  for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) CreateSubMeshMaterial(apMesh->GetSubMesh(static_cast<unsigned int>(i)));
  apMesh->Compile(!(gbEditorMode || (alFlags & kMeshLoadFlag_KeepBoneData)));
  return apMesh;
}

cMesh* cMeshLoaderMSH::LoadMesh(const tWString& asFile, uint32_t alFlags) {
  cMesh* pMesh = NewMesh(asFile);
  bool bBroken = false;
  // A decoded but broken mesh is treated like a failed read: it is deleted, and the caller sees
  // only null.
  if (!ReadMesh(asFile, pMesh, alFlags, bBroken) || bBroken) {
    delete pMesh;
    return nullptr;
  }
  return pMesh;
}

// The bytes come from aReader, while asFile gives the mesh its name and path and appears in the
// messages. The reader is used from where it stands and is not freed.
cMesh* cMeshLoaderMSH::LoadMeshFromCache(cFileReader& aReader, const tWString& asFile, uint32_t alFlags) {
  cMesh* pMesh = NewMesh(asFile);
  bool bBroken = false;
  if (!ReadMesh(asFile, pMesh, alFlags, bBroken, &aReader) || bBroken) {
    delete pMesh;
    return nullptr;
  }
  return pMesh;
}

bool cMeshLoaderMSH::LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) {
  if (apMesh == nullptr) return false;
  bool bBroken = false;
  // The broken mark is not part of the result: false means a null mesh or a failed decode, and the
  // mesh stays with the caller either way.
  return ReadMesh(asFile, apMesh, alFlags, bBroken);
}

// Gives an empty, marked mesh without touching the file; its contents come through a later
// LoadMeshData.
cMesh* cMeshLoaderMSH::CreateMeshForStreaming(const tWString& asFile) {
  cMesh* pMesh = NewMesh(asFile);
  pMesh->SetCreatedForStreaming(true);
  return pMesh;
}

bool cMeshLoaderMSH::SaveMesh(cMesh* apMesh, const tWString& asFile) {
  cBinaryBuffer buffer(asFile);
  // The order matters: a null mesh is never written, and a buffer whose writing failed is never
  // saved over the file.
  if (apMesh == nullptr || !cMeshWriterMSH::WriteMesh(apMesh, buffer) || !buffer.Save()) {
    Error(kMshLog, "Couldn't save mesh to '%s'", cString::To8Char(asFile).c_str());
    return false;
  }
  return true;
}

bool cMeshLoaderMSH::ReadAnimation(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags,
                                   bool abComplete) {
  cBinaryBuffer buffer(asFile);
  const tString sPath8 = cString::To8Char(asFile);
  const int lChunk = (alFlags & kMeshLoadFlag_StreamData) ? kStreamChunk : 0;
  if (!buffer.LoadFromFile(asFile, lChunk)) {
    Error(kMshLog, "Could not load file '%s' in MSH loader.", sPath8.c_str());
    return false;
  }
  // Magic and version are taken from the buffer one after the other, which leaves it positioned at
  // the animation record for the reader below.
  if (buffer.GetInt32() != kMshMagic) {
    Error(kMshLog, "File '%s' does not have right MSH magic number! Invalid header!\n", sPath8.c_str());
    return false;
  }
  // Another version is refused with a warning rather than an error. abComplete changes only the
  // wording, not the outcome.
  if (buffer.GetInt32() != kMshAnimationVersion) {
    Warning(kMshLog, 0, abComplete ? "File '%s' does not have right ANM version!\n"
                                   : "File '%s' does not have right MSH version!\n",
            sPath8.c_str());
    return false;
  }
  // The mesh path gives the reader a vertex buffer factory; an animation record is read without
  // one.
  cMeshReaderMSH reader(nullptr);
  return reader.ReadAnimationRecord(buffer, apAnimation);
}

// The skeleton has no influence on the result; the animation is built from the file alone and
// belongs to the caller.
cAnimation* cMeshLoaderMSH::LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) {
  (void)apSkeleton;
  cAnimation* pAnim = NewAnimation(asFile);
  if (!ReadAnimation(asFile, pAnim, 0, true)) {
    delete pAnim;
    return nullptr;
  }
  return pAnim;
}

bool cMeshLoaderMSH::LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) {
  return apAnimation && ReadAnimation(asFile, apAnimation, alFlags, false);
}

cAnimation* cMeshLoaderMSH::CreateAnimationForStreaming(const tWString& asFile) {
  cAnimation* pAnim = NewAnimation(asFile);
  // Marks the animation as still waiting for its data, which LoadAnimationData reads later into
  // this same object.
  pAnim->SetStreamingPending(true);
  return pAnim;
}

bool cMeshLoaderMSH::SaveAnimation(cAnimation* apAnimation, const tWString& asFile) {
  cBinaryBuffer buffer(asFile);
  if (apAnimation == nullptr || !cMeshWriterMSH::WriteAnimation(apAnimation, buffer) || !buffer.Save()) {
    Error(kMshLog, "Couldn't save animation to '%s'", cString::To8Char(asFile).c_str());
    return false;
  }
  return true;
}

void cMeshLoaderMSH::CompileMesh(cMesh* apMesh, bool abReleaseBoneData) {
  if (apMesh) apMesh->Compile(abReleaseBoneData);
}

iVertexBuffer* cMeshLoaderMSH::CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData,
                                                      int alBufferType, int alUsage) {
  if (apMesh == nullptr || apMesh->GetSubMeshNum() == 0) return nullptr;
  // Only the first sub-mesh is copied, however many the mesh has.
  iVertexBuffer* pSource = apMesh->GetSubMesh(0)->GetVertexBuffer();
  if (pSource == nullptr) return nullptr;
  return pSource->CreateCopy(static_cast<eVertexBufferType>(alBufferType), static_cast<eVertexBufferUsage>(alUsage),
                             abReleaseCpuData, alElementMask);
}

bool cMeshLoaderMSH::SetKeepVertexCpuData(bool abX) {
  // The old value is returned so that a caller can put it back afterwards; the switch is a global
  // and reaches beyond this loader.
  const bool bBefore = gbKeepVertexCpuData;
  gbKeepVertexCpuData = abX;
  return bBefore;
}

bool cMeshLoaderMSH::IsCacheUsable(const tWString& asSource, const tWString& asCache, bool abStrictlyNewer) {
  cDate cache;
  // The existence test comes first because it also fills in the date that the second test
  // compares.
  return cSystem::FileExistsWithDate(asCache, cache) && IsCacheDateUsable(asSource, asCache, cache, abStrictlyNewer);
}

std::unique_ptr<cFileReader> cMeshLoaderMSH::OpenUsableMeshCache(const tWString& asSource, const tWString& asCache,
                                                                 uint32_t alFlags) {
  // The reader used for the check is the one handed back, so the cache need not be opened again
  // before LoadMeshFromCache or ReadMeshAheadFromCache reads it.
  auto pReader = std::make_unique<cFileReader>(asCache, (alFlags & kMeshLoadFlag_StreamData) ? kStreamChunk : 0);
  // Opened as FileExists opens it: a file that does not open, or a folder, is no cache.
  if (!pReader->IsOpen() ||
      !IsCacheDateUsable(asSource, asCache, cSystem::DateFromFileTime(pReader->GetModifiedTime()), false)) {
    return nullptr;
  }
  return pReader;
}

tWString cMeshLoaderMSH::GetCachePath(const tWString& asSource, const tString& asCacheExt) {
  // The extension is appended, not exchanged: "box.dae" with "msh" becomes "box.dae.msh", so
  // sources that differ only in extension get separate caches.
  return asSource + u"." + cString::To16Char(asCacheExt);
}

}  // namespace vyke
