/*
 * Turns COLLADA documents into meshes and animations, and keeps converted copies in .msh and .anm
 * files so that later loads can skip the document. LoadMesh tries the cache first, then reads the
 * document into a record set, checks and repairs its geometry, assembles the mesh and saves the
 * cache. LoadAnimation takes a similar path for a single animation, using the caller's skeleton or
 * one built from the document. Both depend on members of the loader: mbLoadComplete and, for
 * meshes, mbMeshSound are set to true before reading and decide at the end whether a cache may be
 * written.
 */
#include "engine/resources/MeshLoaderCollada.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

using namespace collada;

namespace {

// Shares one flag word with the kMeshLoadFlag_ bits 0x2, 0x20 and 0x40 of the loader interface, so
// a new bit must clash with none of them.
constexpr uint32_t kFlagNoGeometry = 0x1;
constexpr uint32_t kFlagNoAnimations = 0x4;
// Bytes of one vertex as the optimisation report counts them.
constexpr int kVertexBytes = 72;
// Up to this size a mesh may share no vertices without being reported: a box of 12 separate
// triangles has 36 indices and 36 vertices and passes.
constexpr int kMaxUnweldedVertices = 64;

}  // namespace

cMeshLoaderCollada::cMeshLoaderCollada(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader,
                                       bool abUseMshCache)
    : iCachedMeshLoader(apLowLevelGraphics, apMshLoader, abUseMshCache, false) {
  AddSupportedExtension("dae");
  AddSupportedExtension("dae_anim");
  // Takes (x, y, z) to (-x, z, y), so the document's Z axis becomes Y; (1, 2, 3) gives (-1, 3, 2).
  // The determinant is +1, so handedness and triangle winding are kept.
  m_mtxAxis = cMatrixf(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
}

// Works in a fixed order: count the defects, weld, shift broken UVs, rebuild the tangents, then
// judge the mesh. The counting comes first because it needs tangents that still match the vertices
// one to one.
void cMeshLoaderCollada::CheckAndRepairGeometry(const tWString& asFile, std::vector<cColladaGeometry>& avGeometries) {
  const tString sPath = cString::To8Char(asFile);
  int lBadNormals = 0, lFreeVertices = 0, lBadTangents = 0;
  bool bNormalProblem = false, bUvProblem = false;
  for (cColladaGeometry& geom : avGeometries) {
    // The tangents were made with a fallback that gives every vertex one, also a vertex no
    // triangle uses: such a vertex is found by the triangles, not by a zero tangent.
    std::vector<bool> vInTriangle(geom.mvVertexVec.size(), false);
    for (uint32_t lIndex : geom.mvIndexVec) {
      if (lIndex < vInTriangle.size()) vInTriangle[lIndex] = true;
    }
    for (size_t i = 0; i < geom.mvVertexVec.size(); ++i) {
      cColladaVertex& v = geom.mvVertexVec[i];
      const double fLength = std::sqrt(double(v.norm.x) * v.norm.x + double(v.norm.y) * v.norm.y +
                                       double(v.norm.z) * v.norm.z);
      // A zero or NaN normal fails this test and stays as it is, to be counted as bad further
      // down.
      if (fLength > 1e-8) v.norm = v.norm / static_cast<float>(fLength);
      // Four floats per vertex. A vertex beyond the end of the tangent array gets null and is
      // counted as free floating.
      const float* t = 4 * i + 3 < geom.mvTangents.size() ? &geom.mvTangents[4 * i] : nullptr;
      const float fTanSqr = t ? t[0] * t[0] + t[1] * t[1] + t[2] * t[2] : 0.0f;
      if (!vInTriangle[i] || fTanSqr == 0) {
        ++lFreeVertices;
        mbMeshSound = false;
        geom.mbHasErrors = true;
      } else if (std::isnan(std::sqrt(fTanSqr + t[3] * t[3]))) {
        // A NaN tangent gets here because NaN never compares equal to 0.
        ++lBadTangents;
        mbMeshSound = false;
        geom.mbHasErrors = true;
      }
      const float fNormSqr = v.norm.x * v.norm.x + v.norm.y * v.norm.y + v.norm.z * v.norm.z;
      if (fNormSqr == 0 || std::isnan(fNormSqr)) {
        ++lBadNormals;
        mbMeshSound = false;
        geom.mbHasErrors = true;
        bNormalProblem = true;
      }
    }
    // Equal counts mean that on average no vertex is shared between triangles: 100 triangles with
    // 300 indices and 300 vertices are reported.
    if (geom.mvIndexVec.size() == geom.mvVertexVec.size() && geom.mvVertexVec.size() > kMaxUnweldedVertices) {
      Error(kLogMask, "Mesh %s has as many indices as vertices and does not seem to be correctly UV-mapped!\n",
            sPath.c_str());
      geom.mbHasErrors = true;
      mbMeshSound = false;
      bUvProblem = true;
    }
  }
  if (lBadNormals > 0) Error(kLogMask, "%d Bad normals in mesh %s!\n", lBadNormals, sPath.c_str());
  if (lFreeVertices > 0) {
    Error(kLogMask, "%d Free floating vertices in mesh %s, this vertex doesn't belong to a triangle!\n",
          lFreeVertices, sPath.c_str());
  }
  if (lBadTangents > 0) {
    Error(kLogMask, "%d Bad tangents in mesh %s!(this means that the UV mapping is broken) \n", lBadTangents,
          sPath.c_str());
  }

  const int lRemoved = WeldVertices(avGeometries);
  const bool bUvUnfixed = bUvProblem && lRemoved == 0;
  if (bUvUnfixed) {
    Error(kLogMask, "Could not optimize Mesh %s, the uv-mappin has to be fixed maunally\n", sPath.c_str());
  } else if (lRemoved > 0) {
    // Whole kilobytes, rounded down: 1000 removed vertices are 72000 bytes, logged as 70 kb.
    Log("Optimized Mesh %s and removed %d kb vertex data\n", sPath.c_str(), lRemoved * kVertexBytes / 1024);
  }

  // Tiny, differing UV shifts pull coincident coordinates apart, so that the tangents built below
  // have a UV direction to follow. The fixed seed repeats the same shifts on each load.
  if (lBadTangents > 0 && lFreeVertices == 0) {
    // A generator of its own: loading a mesh must not change the game's random sequence.
    std::mt19937 generator(123);
    std::uniform_real_distribution<float> offset(1e-5f, 1e-4f);
    for (cColladaGeometry& geom : avGeometries) {
      if (!geom.mbHasErrors) continue;
      for (cColladaVertex& v : geom.mvVertexVec) {
        const float fY = offset(generator);
        const float fX = offset(generator);
        v.tex.x += fX;
        v.tex.y += fY;
      }
    }
  }
  // Needed for every geometry, not just the faulty ones, since welding and shifting leave the
  // earlier tangents out of step with the vertices.
  for (cColladaGeometry& geom : avGeometries) CreateTangents(geom);

  // Free vertices and bad tangents count as repaired by now; bad normals and a UV problem that
  // welding did not reduce do not. A mesh with only 3 free vertices is sound again and may be
  // cached, one with a single bad normal is not.
  if (!mbMeshSound) mbMeshSound = !(bUvUnfixed || bNormalProblem);
  // The marking colour stays out of the cache, because LoadMesh saves no mesh that is still
  // unsound.
  if (!mbMeshSound && gbShowBrokenMeshes) {
    for (cColladaGeometry& geom : avGeometries) {
      if (!geom.mbHasErrors) continue;
      for (cColladaVertex& v : geom.mvVertexVec) v.col = cColor(0, 2, 2, 1);
    }
  }
}

cMesh* cMeshLoaderCollada::LoadMesh(const tWString& asFile, uint32_t alFlags) {
  bool bCacheFound = false;
  // A cached mesh returns here without the geometry checks. bCacheFound tells a cache that failed
  // to load from one that is not there.
  if (cMesh* pMesh = LoadMeshFromCache(asFile, alFlags, bCacheFound)) return pMesh;
  if (bCacheFound) {
    Error(kLogMask, "MSH file for %s seems to be corrupt or broken, loading .dae instead!\n",
          cString::To8Char(asFile).c_str());
  }

  // These members outlive the call, so each load resets them before reading; a verdict left from
  // the previous document would otherwise decide about this one's cache.
  mlLoadFlags = alFlags;
  mbMeshSound = true;
  mbLoadComplete = true;
  auto pSet = std::make_unique<cColladaRecordSet>();
  pSet->mScene.mfDeltaTime = 0;
  if (!ReadColladaFile(asFile, *pSet, (alFlags & kFlagNoGeometry) == 0, true, (alFlags & kFlagNoAnimations) == 0,
                       true)) {
    return nullptr;
  }
  if ((alFlags & kFlagNoGeometry) == 0) CheckAndRepairGeometry(asFile, pSet->mvGeometries);

  cMesh* pMesh = AssembleMesh(asFile, *pSet);
  // Only a whole mesh may stand in for the document: a load that left out its geometry or its
  // animations, or that lost part of the document on the way, writes no cache and keeps the one
  // there is.
  const bool bWhole = mbLoadComplete && (alFlags & (kFlagNoGeometry | kFlagNoAnimations)) == 0;
  if (pMesh && mbUseMshCache && bWhole) {
    if (mbMeshSound) {
      const tWString sMsh = cMeshLoaderMSH::GetCachePath(asFile, "msh");
      if (CacheWritable(sMsh)) mpMshLoader->SaveMesh(pMesh, sMsh);
    } else {
      Error(kLogMask, "Mesh '%s' is broken and needs to be fixed manually. A '.msh' file will not be saved\n",
            cString::To8Char(asFile).c_str());
    }
  }
  return pMesh;
}

// ---- Animations ----

void cMeshLoaderCollada::RestoreConvertedNames(cMesh* apMesh) {
  // A document's animation is its mesh's "Default" one, the name a mesh entity plays it by; the
  // cache names it after its own file.
  for (int a = 0; apMesh && a < apMesh->GetAnimationNum(); ++a) apMesh->GetAnimation(a)->SetAnimationName("Default");
}

cAnimation* cMeshLoaderCollada::NewConvertedAnimation(const tWString& asSource, const tWString&) {
  const tString sRelative = GetRelativeName(asSource);
  auto* pAnim = new cAnimation(sRelative, asSource, sRelative);
  pAnim->SetAnimationName(sRelative);
  return pAnim;
}

// The folder relative to the working directory joined with the file name, or the name alone when
// that folder is empty.
tString cMeshLoaderCollada::GetRelativeName(const tWString& asFile) const {
  const tWString sFolder = cString::GetRelativePathW(cString::GetFilePathW(asFile), cSystem::GetWorkingDir());
  const tString sName = cString::GetFileName(cString::To8Char(asFile));
  return sFolder.empty() ? sName : cString::SetFilePath(sName, cString::To8Char(sFolder));
}

// With a mesh, the animation is added to it under the name "Default"; without one, it is named
// after its file and handed to the caller.
cAnimation* cMeshLoaderCollada::CreateAnimation(const tWString& asFile, cMesh* apMesh, cSkeleton* apSkeleton,
                                                cColladaRecordSet& aSet) {
  const tString sRelative = GetRelativeName(asFile);
  cAnimation* pAnim = nullptr;
  if (apMesh) {
    pAnim = new cAnimation(apMesh->GetName(), asFile, sRelative);
    pAnim->SetAnimationName("Default");
    apMesh->AddAnimation(pAnim);
  } else {
    pAnim = NewConvertedAnimation(asFile, tWString());
  }
  msetEventTracks.clear();
  pAnim->ReserveTrackNum(static_cast<int>(aSet.mvAnimations.size()));
  float fMinTime = 9999999, fMaxTime = 0;
  for (const cColladaAnimation& record : aSet.mvAnimations) {
    cAnimationTrack* pTrack = CreateAnimationTrack(pAnim, apSkeleton, record, aSet.mScene);
    // The first and last keys are read below, so a track without keys must be skipped. Those two
    // give the time range only if the keys are in time order.
    if (pTrack == nullptr || pTrack->GetKeyFrameNum() == 0) continue;
    fMinTime = std::min(fMinTime, pTrack->GetKeyFrame(0)->mfTime);
    fMaxTime = std::max(fMaxTime, pTrack->GetKeyFrame(pTrack->GetKeyFrameNum() - 1)->mfTime);
  }
  // The animation runs at least to its last key, so the last pose is reached; a document that
  // states a shorter span, or keys starting after time 0, would cut it off otherwise.
  const float fLength = aSet.mScene.mfDeltaTime >= 0 ? aSet.mScene.mfDeltaTime : fMaxTime - fMinTime;
  // Keys from 0.5 to 2 with a stated span of 1 give length 2; a stated span of 3 gives 3. With no
  // keys at all, fMaxTime is 0 and the length cannot go negative.
  pAnim->SetLength(std::max(fLength, fMaxTime));
  AddMissingTracks(pAnim, apSkeleton, aSet.mScene);
  return pAnim;
}

// Moves a skeleton between document and engine space, in place. The axis change goes on the root's
// children only, as deeper bones inherit it, while the unit scale applies to the translation of
// each bone. With a scale of 0.01, 100 becomes 1, and abToDocument turns it back with the inverse.
void cMeshLoaderCollada::ConvertSkeletonAndAnimation(cSkeleton* apSkeleton, cAnimation* apAnimation,
                                                     bool abToDocument) {
  if (apSkeleton == nullptr || (!mbZUp && mfUnitScale == 1)) return;
  const cMatrixf mtxAxis = mbZUp ? (abToDocument ? cMath::MatrixInverse(m_mtxAxis) : m_mtxAxis) : cMatrixf_Identity;
  for (cBone* pBone : apSkeleton->GetRootBone()->GetChildren()) {
    pBone->SetTransform(cMath::MatrixMul(mtxAxis, pBone->GetLocalTransform()));
  }
  if (mfUnitScale == 1) return;
  const float fScale = abToDocument ? 1 / mfUnitScale : mfUnitScale;
  for (int i = 0; i < apSkeleton->GetBoneNum(); ++i) {
    cBone* pBone = apSkeleton->GetBoneByIndex(i);
    cMatrixf mtx = pBone->GetLocalTransform();
    mtx.SetTranslation(mtx.GetTranslation() * fScale);
    pBone->SetTransform(mtx);
  }
  // Keys are converted only on the way to engine space, and only when the unit scale is not 1.
  if (apAnimation == nullptr || abToDocument) return;
  for (int t = 0; t < apAnimation->GetTrackNum(); ++t) {
    cAnimationTrack* pTrack = apAnimation->GetTrack(t);
    for (int k = 0; k < pTrack->GetKeyFrameNum(); ++k) {
      cKeyFrame* pFrame = pTrack->GetKeyFrame(k);
      pFrame->mvTrans = ConvertKeyTranslation(pTrack, pFrame->mvTrans);
    }
  }
}

cAnimation* cMeshLoaderCollada::LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) {
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(asFile, "anm");
  if (mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sAnm)) {
    if (cAnimation* pAnim = LoadAnimationFromCache(asFile, sAnm)) return pAnim;
  }
  mbLoadComplete = true;
  auto pSet = std::make_unique<cColladaRecordSet>();
  pSet->mScene.mfDeltaTime = 0;
  const bool bOwnSkeleton = apSkeleton == nullptr;
  // Without a skeleton from the caller, the read also asks for the parts from which one can be
  // built.
  if (!ReadColladaFile(asFile, *pSet, bOwnSkeleton, bOwnSkeleton, true, false)) return nullptr;

  std::unique_ptr<cSkeleton> pMadeSkeleton;
  cSkeleton* pSkeleton = apSkeleton;
  if (!pSet->mvControllers.empty()) {
    // The built skeleton takes the caller's place and lives only until this call returns.
    pMadeSkeleton.reset(CreateSkeleton(*pSet, "Bone '%s' does not exist.\n"));
    pSkeleton = pMadeSkeleton.get();
  } else {
    // The tracks are made from document values, so the caller's skeleton is put into document
    // space for the meantime.
    ConvertSkeletonAndAnimation(pSkeleton, nullptr, true);
  }
  cAnimation* pAnim = pSet->mvAnimations.empty() ? nullptr : CreateAnimation(asFile, nullptr, pSkeleton, *pSet);
  // Must run before the null check: it also returns the caller's skeleton to engine space when the
  // document held no animation.
  ConvertSkeletonAndAnimation(pSkeleton, pAnim, false);
  if (pAnim == nullptr) return nullptr;
  pAnim->Optimize(1.0f / 9000.0f, 0.0005f);
  pAnim->CalculateBoundingBoxes(pSkeleton);
  // Saved last, so the file receives the animation after Optimize and the bounding boxes. A load
  // that lost part of the document leaves the cache alone.
  if (mbUseMshCache && mbLoadComplete && CacheWritable(sAnm)) mpMshLoader->SaveAnimation(pAnim, sAnm);
  return pAnim;
}

}  // namespace vyke
