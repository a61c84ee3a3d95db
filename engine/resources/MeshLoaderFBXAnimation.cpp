// Animation stacks of an FBX scene: one track per skeleton node with keys relative to the bone's
// bind pose, and event tracks from the visibility curves of event nodes.

#include <algorithm>
#include <cmath>

#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Integer division drops the fraction, so a tick count worth 33.9 ms gives 33.
int64_t TicksToMs(int64_t alTicks) { return alTicks / kFbxTicksPerMillisecond; }
// Seconds go through whole milliseconds, so key times and stack spans are cut to the same grid;
// 33.9 ms becomes 0.033.
float TicksToSeconds(int64_t alTicks) { return static_cast<float>(TicksToMs(alTicks)) * 0.001f; }

// The rotation of an affine matrix, its columns freed of their scaling.
cQuaternion RotationOf(const cMatrixf& a_mtx, float afDivide = 0) {
  cMatrixf mtx = a_mtx.GetRotation();
  for (int c = 0; c < 3; ++c) {
    // A positive afDivide is used for all three columns; otherwise each column is divided by its
    // own length. Columns of length 2, 2 and 4 become 1, 1 and 2 with afDivide = 2, and 1, 1 and 1
    // without it. A column of length zero is left alone to avoid dividing by zero.
    const float fLength = afDivide > 0 ? afDivide
                                       : std::sqrt(mtx.m[0][c] * mtx.m[0][c] + mtx.m[1][c] * mtx.m[1][c] +
                                                   mtx.m[2][c] * mtx.m[2][c]);
    if (fLength > 0) {
      for (int r = 0; r < 3; ++r) mtx.m[r][c] /= fLength;
    }
  }
  return cMath::QuaternionMatrix(mtx);
}

float SmallestColumn(const cMatrixf& a_mtx) {
  float fSmallest = 0;
  for (int c = 0; c < 3; ++c) {
    const float fLength =
        std::sqrt(a_mtx.m[0][c] * a_mtx.m[0][c] + a_mtx.m[1][c] * a_mtx.m[1][c] + a_mtx.m[2][c] * a_mtx.m[2][c]);
    // The first column sets the start value, as the initial 0 would otherwise win each comparison.
    // Lengths 3, 2 and 4 give 2.
    fSmallest = c == 0 ? fLength : std::min(fSmallest, fLength);
  }
  return fSmallest;
}

}  // namespace

// Keys are made relative to apSkeleton when one is given, else to a skeleton built from the same
// file. The caller owns the returned animation; null means that the import failed or that no stack
// was fit for use.
cAnimation* cMeshLoaderFBX::LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) {
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(asFile, "anm");
  if (mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sAnm)) {
    // A cache that fails to load is no error: control falls through to the import.
    if (cAnimation* pAnim = LoadAnimationFromCache(asFile, sAnm)) return pAnim;
  }

  cFbxScene scene;
  msCurrentFile = asFile;
  // Collecting mesh nodes below adds colliders even for an animation, so the list has to start
  // empty here too.
  mvColliders.clear();
  if (!ImportScene(scene, cString::To8Char(asFile))) return nullptr;
  PrepareScene(scene);
  std::unique_ptr<cSkeleton> pBuilt(CreateBonesFromNodes(scene));
  std::set<cBone*> setBindPose;
  // With no output list and weights skipped, this pass serves to put the bind matrices into the
  // built bones.
  CollectMeshNodes(scene, nullptr, pBuilt.get(), true, setBindPose);
  cSkeleton* pSkeleton = apSkeleton;
  if (apSkeleton) {
    // setBindPose points at bones of the skeleton deleted here, so it must not be used past this
    // point on this branch.
    pBuilt.reset();
  } else {
    ConvertBindPosesToLocal(pBuilt.get(), setBindPose);
    // A borrowed pointer: pBuilt keeps the skeleton alive until the function returns, which covers
    // the conversion.
    pSkeleton = pBuilt.get();
  }

  cAnimation* pAnim = CreateAnimationFromScene(scene, asFile, pSkeleton);
  if (pAnim == nullptr) return nullptr;

  if (pAnim->GetTrackNum() > 0) {
    float fSmallest = 100000, fLargest = 0;
    bool bShort = false;
    for (int t = 0; t < pAnim->GetTrackNum(); ++t) {
      cAnimationTrack* pTrack = pAnim->GetTrack(t);
      const int lKeys = pTrack->GetKeyFrameNum();
      if (lKeys < 2) bShort = true;
      if (lKeys == 0) continue;
      // The last key times of all tracks that have keys give the range used for filling. Tracks
      // ending at 1.0 s and 2.5 s give 1.0 and 2.5.
      const float fLast = pTrack->GetKeyFrame(lKeys - 1)->mfTime;
      fSmallest = std::min(fSmallest, fLast);
      fLargest = std::max(fLargest, fLast);
    }
    for (int t = 0; bShort && t < pAnim->GetTrackNum(); ++t) {
      cAnimationTrack* pTrack = pAnim->GetTrack(t);
      if (pTrack->GetKeyFrameNum() == 0) {
        // A track without keys gets two, at the shortest and longest end time. Zero translation
        // and identity rotation mean the bind pose, since bone keys are stored relative to it.
        for (float fTime : {fSmallest, fLargest}) {
          cKeyFrame* pKey = pTrack->CreateKeyFrame(fTime);
          pKey->mvTrans = cVector3f(0, 0, 0);
          pKey->SetRotation(cQuaternion_Identity);
        }
      } else if (pTrack->GetKeyFrameNum() == 1) {
        // A track with a single key gets a second one at the longest end time, so it too has two
        // keys to run between.
        cKeyFrame* pKey = pTrack->CreateKeyFrame(fLargest);
        pKey->mvTrans = cVector3f(0, 0, 0);
        pKey->SetRotation(cQuaternion_Identity);
      }
    }
  }
  // Runs before the save, so the cache holds the same tracks that this load returns.
  pAnim->Optimize(1.0f / 9000.0f, 0.0005f);
  if (mbUseMshCache && CacheWritable(sAnm)) mpMshLoader->SaveAnimation(pAnim, sAnm);
  return pAnim;
}

cAnimation* cMeshLoaderFBX::CreateAnimationFromScene(const cFbxScene& aScene, const tWString& asFile,
                                                     cSkeleton* apSkeleton) {
  const cFbxAnimStack* pStack = nullptr;
  for (const cFbxAnimStack& stack : aScene.mvStacks) {
    // The first stack with take info and a length of at least one whole millisecond wins; later
    // ones are ignored. The ends are cut to milliseconds before they are subtracted, just as the
    // length below is computed.
    if (stack.mbHasTakeInfo && TicksToMs(stack.mlStop) - TicksToMs(stack.mlStart) > 0) {
      pStack = &stack;
      break;
    }
  }
  if (pStack == nullptr) return nullptr;
  const tString sFileName = cString::GetFileName(cString::To8Char(asFile));
  auto* pAnim = new cAnimation(pStack->msName, asFile, sFileName);
  pAnim->SetAnimationName(sFileName);
  pAnim->SetLength(static_cast<float>(TicksToMs(pStack->mlStop) - TicksToMs(pStack->mlStart)) * 0.001f);
  // The walk starts at the root node. The stack's start goes along so that keys count from zero:
  // in a stack from 1000 to 3000 ms, a key at 1500 ms lands at 0.5 s of 2.0 s.
  ConvertNodeAnimation(aScene, 0, pStack->msName, TicksToMs(pStack->mlStart), apSkeleton, pAnim);
  // The animation runs at least to its last key, so the last pose is reached even when the
  // stack's span ends before it.
  for (int t = 0; t < pAnim->GetTrackNum(); ++t) {
    cAnimationTrack* pTrack = pAnim->GetTrack(t);
    // Without this test an empty track would ask for key -1.
    if (pTrack->GetKeyFrameNum() == 0) continue;
    pAnim->SetLength(std::max(pAnim->GetLength(), pTrack->GetKeyFrame(pTrack->GetKeyFrameNum() - 1)->mfTime));
  }
  return pAnim;
}

// The names and path must match those set in CreateAnimationFromScene, or an animation from the
// cache would differ from a freshly converted one.
cAnimation* cMeshLoaderFBX::NewConvertedAnimation(const tWString& asSource, const tWString& asCache) {
  // The stack's name, which only the file holds, was written into the cache as the record's name.
  const tString sFileName = cString::GetFileName(cString::To8Char(asSource));
  auto* pAnim = new cAnimation(ReadCachedAnimationName(asCache), asSource, sFileName);
  pAnim->SetAnimationName(sFileName);
  return pAnim;
}

void cMeshLoaderFBX::ConvertNodeAnimation(const cFbxScene& aScene, int alNode, const tString& asStack,
                                          int64_t alStartMs, cSkeleton* apSkeleton, cAnimation* apAnimation) {
  const float fStart = static_cast<float>(alStartMs) * 0.001f;
  std::vector<int> vStack{alNode};
  while (!vStack.empty()) {
    const int lNode = vStack.back();
    vStack.pop_back();
    const cFbxNode& node = aScene.mvNodes[static_cast<size_t>(lNode)];
    // Children go on in reverse so that they come off in file order, which is also the order of
    // the tracks.
    vStack.insert(vStack.end(), node.mvChildren.rbegin(), node.mvChildren.rend());
    const cFbxAnimStack* pStack = aScene.FindStack(asStack);
    if (pStack == nullptr) continue;
    const cFbxNodeCurves* pFound = cFbxScene::FindCurves(*pStack, lNode);
    if (node.mbSkeleton) {
      // Works on a copy, because the gimbal filter changes the curves and the scene is const. A
      // skeleton node without curves still gets a track.
      cFbxNodeCurves curves = pFound ? *pFound : cFbxNodeCurves{};
      cFbxScene::ApplyGimbalFilter(curves);
      // GetLocalTransform takes a stack, so the filtered curves are wrapped in a temporary one.
      // mlNode is set by hand since a default set of curves does not carry this node's index.
      cFbxAnimStack filtered;
      filtered.mvCurves.push_back(curves);
      filtered.mvCurves.back().mlNode = lNode;
      const cMatrixf mtxGeometric = aScene.GetGeometricTransform(lNode);

      cBone* pBone = apSkeleton ? apSkeleton->GetBoneByName(node.msName) : nullptr;
      if (pBone == nullptr) {
        Error("Bone %s in skeleton doesnt exist for FBX animation %s. Skeleton missmatch\n", node.msName.c_str(),
              asStack.c_str());
      }
      // Without a matching bone the bind is identity, so the keys then hold the node's full
      // transform.
      const cMatrixf mtxBind = pBone ? pBone->GetLocalTransform() : cMatrixf_Identity;
      const cQuaternion qBindInverse =
          cMath::QuaternionNormalize(cMath::QuaternionInverse(RotationOf(mtxBind, SmallestColumn(mtxBind))));

      cAnimationTrack* pTrack = apAnimation->CreateTrack(node.msName, 3);
      cQuaternion qPrevious = cQuaternion_Identity;
      for (int64_t lTime : cFbxScene::GetKeyTimes(curves)) {
        // Sampled at whole milliseconds, as the keys are timed.
        const int64_t lSample = TicksToMs(lTime) * kFbxTicksPerMillisecond;
        const cMatrixf mtx = cMath::MatrixMul(aScene.GetLocalTransform(lNode, &filtered, lSample), mtxGeometric);
        // A key at 33.4 ms is sampled at 33 ms and stamped 0.033 s less the start, so the pose and
        // its time agree.
        cKeyFrame* pKey = pTrack->CreateKeyFrame(TicksToSeconds(lTime) - fStart);
        // Translation is stored as a difference from the bind: bind x = 2 and sampled x = 5 give
        // 3. The rotation below is the sampled one with the inverse bind in front, so a pose equal
        // to the bind gives identity.
        pKey->mvTrans = mtx.GetTranslation() - mtxBind.GetTranslation();
        cQuaternion qRot = cMath::QuaternionNormalize(cMath::QuaternionMul(qBindInverse, RotationOf(mtx)));
        // q and -q are the same rotation, but blending between keys of opposite sign would take
        // the long way round. Each key is flipped to the side of the one before it; the first is
        // compared with identity.
        if (cMath::QuaternionDot(qRot, qPrevious) < 0) qRot = qRot * -1.0f;
        pKey->SetRotation(qRot);
        qPrevious = qRot;
      }
    } else if (cString::GetFirstStringPos(node.msName, "Event_") >= 0) {
      if (pFound == nullptr || pFound->mvVisibility.empty()) continue;
      cAnimationTrack* pTrack = apAnimation->CreateTrack(node.msName, 3);
      for (const auto& key : pFound->mvVisibility) {
        const float fTime = TicksToSeconds(key.mlTime) - fStart;
        // Events before the start of the stack are dropped: a key at 0.4 s in a stack that starts
        // at 1.0 s would land at -0.6 s.
        if (fTime < 0) continue;
        cKeyFrame* pKey = pTrack->CreateKeyFrame(fTime);
        // The x of the translation carries the visibility value; nothing is moved by it, and the
        // rotation is a filler.
        pKey->mvTrans = cVector3f(key.mValue, 0, 0);
        pKey->SetRotation(cQuaternion_Identity);
      }
    }
  }
}

}  // namespace vyke
