// COLLADA animations: the animation library read into one record per animated node, a record
// turned into an engine track with a key frame at every key time, and the rest-pose tracks of
// what the document does not animate.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

using namespace collada;

// Reads one record per animated node, so several animation elements driving the same node add
// their channels, samplers and sources to a single record. CreateAnimationTrack then makes one
// track from each record. An element with nested animation elements counts as a group: the method
// calls itself on it and reads none of the group's own channels.
void cMeshLoaderCollada::LoadAnimations(cXmlElement* apLibrary, std::vector<cColladaAnimation>& avAnimations) {
  ForEachChild(apLibrary, "animation", [&](cXmlElement* pAnim) {
    if (Child(pAnim, "animation")) {
      LoadAnimations(pAnim, avAnimations);
      return;
    }
    cXmlElement* pFirstChannel = Child(pAnim, "channel");
    if (pFirstChannel == nullptr) {
      Warning("Animation missing channel!\n");
      return;
    }
    // The first channel alone decides the node for the whole element. The node is the part before
    // the first slash: "hip/rotateX.ANGLE" gives "hip", and a target with no slash is taken whole.
    const tString sTarget = Attr(pFirstChannel, "target");
    const tString sNode = sTarget.substr(0, sTarget.find('/'));
    if (sNode.empty()) {
      Warning("Animation '%s' targets no node, it is skipped\n", Attr(pAnim, "id").c_str());
      return;
    }
    // A linear search by target node finds the record to extend. The reference taken below stays
    // valid because nothing is added to avAnimations until this element is done.
    size_t lRecord = 0;
    while (lRecord < avAnimations.size() && avAnimations[lRecord].msTargetNode != sNode) ++lRecord;
    if (lRecord == avAnimations.size()) {
      avAnimations.emplace_back();
      avAnimations.back().msTargetNode = sNode;
    }
    cColladaAnimation& record = avAnimations[lRecord];
    // On a merged record the id of the element read last remains. It is used in log messages of
    // CreateAnimationTrack, where the target node is the real key.
    record.msId = Attr(pAnim, "id");
    ForEachChild(pAnim, "channel", [&](cXmlElement* pChannel) {
      cColladaChannel channel;
      channel.msId = Attr(pChannel, "id");
      channel.msSource = RemoveHash(Attr(pChannel, "source"));
      channel.msTarget = Attr(pChannel, "target");
      record.mvChannels.push_back(std::move(channel));
    });
    ForEachChild(pAnim, "sampler", [&](cXmlElement* pSampler) {
      cColladaSampler sampler;
      sampler.msId = Attr(pSampler, "id");
      ForEachChild(pSampler, "input", [&](cXmlElement* pInput) {
        const tString sSemantic = Attr(pInput, "semantic");
        if (sSemantic == "INPUT") sampler.msTimeArray = RemoveHash(Attr(pInput, "source"));
        if (sSemantic == "OUTPUT") sampler.msValueArray = RemoveHash(Attr(pInput, "source"));
      });
      record.mvSamplers.push_back(std::move(sampler));
    });
    // A sampler does not know what it drives; the channel naming it does. The target is copied
    // over once both lists are read, since their order in the document is not relied on. A sampler
    // no channel names keeps an empty target and later animates nothing.
    for (const cColladaChannel& channel : record.mvChannels) {
      for (cColladaSampler& sampler : record.mvSamplers) {
        if (channel.msSource == sampler.msId) sampler.msTarget = channel.msTarget;
      }
    }
    ForEachChild(pAnim, "source", [&](cXmlElement* pSource) {
      cColladaAnimSource source;
      source.msId = Attr(pSource, "id");
      if (cXmlElement* pArray = Child(pSource, "float_array")) {
        // A float array with a zero or unreadable count leaves no source record at all, so a
        // sampler naming it is treated as having no such array, not as having an empty one.
        if (cString::ToInt(Attr(pArray, "count").c_str(), 0) == 0) return;
        source.mvValues = Floats(Text(pArray));
      }
      record.mvSources.push_back(std::move(source));
    });
  });
}

namespace {

// The values gathered for one key time while the samplers are worked through. Angles are Euler
// degrees about x, y and z. A visibility of -1 means that no visibility sampler wrote to this
// time.
struct cWorkKey {
  cVector3f mvTrans = cVector3f(0, 0, 0);
  cVector3f mvAngles = cVector3f(0, 0, 0);
  float mfVisibility = -1;
};

// The rotation part of the inverse of a matrix: its translation column and last row cleared.
cMatrixf InverseRotation(const cMatrixf& a_mtx) {
  cMatrixf mtx = cMath::MatrixInverse(a_mtx);
  mtx.SetTranslation(cVector3f(0, 0, 0));
  mtx.m[3][0] = mtx.m[3][1] = mtx.m[3][2] = 0;
  mtx.m[3][3] = 1;
  return mtx;
}

cQuaternion RotationOf(const cMatrixf& a_mtx) {
  cQuaternion q;
  q.FromRotationMatrix(a_mtx.GetRotation());
  return q;
}

}  // namespace

// The counterpart of the division in CreateAnimationTrack. With a unit scale of 0.01 a visibility
// of 1 is stored as 100, and the scaling here brings it back to 1; turning it would move the value
// out of x. A null track is treated as an ordinary one.
cVector3f cMeshLoaderCollada::ConvertKeyTranslation(const cAnimationTrack* apTrack, const cVector3f& avTrans) const {
  if (apTrack && msetEventTracks.count(apTrack->GetName()) > 0) return avTrans * mfUnitScale;
  return ConvertAxis(avTrans) * mfUnitScale;
}

// Works in three passes: collect the key times of all samplers, let each sampler write its values
// into those keys and fill the keys it has no time for, then turn the finished keys into key
// frames. Every failing return comes before CreateTrack, so a failed call adds nothing to the
// animation. With a skeleton the keys are stored relative to the bone's local transform, without
// one as the node's own transform.
cAnimationTrack* cMeshLoaderCollada::CreateAnimationTrack(cAnimation* apAnimation, cSkeleton* apSkeleton,
                                                          const cColladaAnimation& aAnim,
                                                          const cColladaScene& aScene) {
  if (apAnimation == nullptr) {
    Error(kLogMask, "No animation given for the track of node '%s'\n", aAnim.msTargetNode.c_str());
    return nullptr;
  }
  const cColladaNode* pNode = nullptr;
  // The target may name a node by id or by name; the first node in scene order that matches either
  // is used.
  for (const cColladaNode* pCandidate : aScene.mlstNodes) {
    if (pCandidate->msId == aAnim.msTargetNode || pCandidate->msName == aAnim.msTargetNode) {
      pNode = pCandidate;
      break;
    }
  }
  if (pNode == nullptr) {
    Error(kLogMask, "Couldn't find node '%s' for animation id '%s'\n", aAnim.msTargetNode.c_str(), aAnim.msId.c_str());
    return nullptr;
  }
  cBone* pBone = nullptr;
  if (apSkeleton) {
    // With a skeleton the bone is as necessary as the node, since its local transform is taken off
    // every key. Without one pBone stays null and the steps below leave the values whole.
    pBone = apSkeleton->GetBoneByName(aAnim.msTargetNode);
    if (pBone == nullptr) {
      Error(kLogMask, "Couldn't find bone '%s'\n", aAnim.msTargetNode.c_str());
      return nullptr;
    }
  }

  // Key times that are not numbers have no place in the order; their keys are never made.
  std::map<float, cWorkKey> mapKeys;
  // The keys are the union of all samplers' times, including samplers that turn out to animate
  // nothing. Times 0 and 2 in one sampler and 0 and 1 in another give keys at 0, 1 and 2. The map
  // keeps them sorted and holds a shared time once.
  for (const cColladaSampler& sampler : aAnim.mvSamplers) {
    const tFloatVec* pTimes = aAnim.GetSource(sampler.msTimeArray);
    if (pTimes == nullptr) {
      Error(kLogMask, "Time array not found in sampler '%s'!\n", sampler.msId.c_str());
      return nullptr;
    }
    for (float fTime : *pTimes) {
      if (!std::isnan(fTime)) mapKeys.emplace(fTime, cWorkKey());
    }
  }

  bool bTransAnimated = false, bRotAnimated = false, bVisAnimated = false;
  // Looks up a key made by the first pass and never adds one. The number only tells the calling
  // places apart in the log. A null result makes the caller give up the whole track.
  const auto KeyAt = [&](float afTime, int alLine) -> cWorkKey* {
    // Not-a-number equals no key time; the map's order alone would take it for its first key and
    // write that key's values over.
    const auto it = std::isnan(afTime) ? mapKeys.end() : mapKeys.find(afTime);
    if (it == mapKeys.end()) {
      Error(kLogMask, "Code error at %d\n", alLine);
      return nullptr;
    }
    return &it->second;
  };
  // Keys between the sampler's own times take values interpolated from the keys around them.
  const auto FillGaps = [&](const tFloatVec& avTimes, auto&& aLerp, auto&& aCopyNext, auto&& aCopyPrev) {
    std::set<float> setTimes;
    for (float fTime : avTimes) {
      // The comparison is also false for not-a-number, which must stay out of the set because it
      // would break its ordering.
      if (fTime >= 0) setTimes.insert(fTime);
    }
    for (auto& [fTime, key] : mapKeys) {
      // The first own time after the key, so the one before it is at or before the key. If that
      // equals the key's time, the sampler wrote the key itself and it is left alone.
      const auto itNext = setTimes.upper_bound(fTime);
      const bool bPrev = itNext != setTimes.begin();
      const float fPrev = bPrev ? *std::prev(itNext) : 0;
      if (bPrev && fPrev == fTime) continue;
      const bool bNext = itNext != setTimes.end();
      if (bPrev && bNext) {
        // With own times 0 and 2, a key at 0.5 gets f = 0.25, that is three quarters of the
        // earlier value and one quarter of the later. The map lookups add no entries while the
        // loop runs, since all these times became keys in the first pass.
        const float f = (fTime - fPrev) / (*itNext - fPrev);
        aLerp(key, mapKeys[fPrev], mapKeys[*itNext], f);
      } else if (bNext) {
        aCopyNext(key, mapKeys[*itNext]);
      } else if (bPrev) {
        aCopyPrev(key, mapKeys[fPrev]);
      }
    }
  };

  // The node's rest translation, used for key frames when no sampler animates translation.
  const cVector3f vStaticTrans = pNode->m_mtxTransform.GetTranslation();
  for (const cColladaSampler& sampler : aAnim.mvSamplers) {
    const tFloatVec* pTimes = aAnim.GetSource(sampler.msTimeArray);
    if (pTimes == nullptr) {
      Error(kLogMask, "Time array not found!\n");
      return nullptr;
    }
    const tFloatVec& vTimes = *pTimes;
    // Splits the target into sid and component: "hip/translate.X" gives the sid "translate" and
    // the component "x". Without a dot the component stays empty, which means the sampler carries
    // whole vectors.
    const size_t lSlash = sampler.msTarget.find_last_of("/\\");
    tString sSid = lSlash == tString::npos ? sampler.msTarget : sampler.msTarget.substr(lSlash + 1);
    tString sComponent;
    const size_t lDot = sSid.rfind('.');
    if (lDot != tString::npos) {
      sComponent = cString::ToLowerCase(sSid.substr(lDot + 1));
      sSid = sSid.substr(0, lDot);
    }

    // Visibility is no transform of the node, so it is handled before the transform lookup. On
    // nodes without "Event_" in their target name it goes on to that lookup like any other sid. No
    // gaps are filled here: keys at other samplers' times keep -1.
    if (sSid == "visibility" && aAnim.msTargetNode.find("Event_") != tString::npos) {
      const tFloatVec* pValues = aAnim.GetSource(sampler.msValueArray);
      if (pValues == nullptr) {
        Error(kLogMask, "Value array not found!\n");
        return nullptr;
      }
      bVisAnimated = true;
      for (size_t j = 0; j < vTimes.size() && j < pValues->size(); ++j) {
        cWorkKey* pKey = KeyAt(vTimes[j], 225);
        if (pKey == nullptr) return nullptr;
        pKey->mfVisibility = (*pValues)[j];
      }
      continue;
    }

    // A transform without a sid is no channel's target: a sampler that names no sid (one no
    // channel drives) animates nothing, rather than the first transform written without one.
    const cColladaTransform* pTransform = nullptr;
    for (const cColladaTransform& transform : pNode->mlstTransforms) {
      if (!sSid.empty() && transform.msSid == sSid) {
        pTransform = &transform;
        break;
      }
    }
    // A sampler for something other than a transform of this node is passed over without failing
    // the track. The keys made from its times remain and are filled by the samplers that do apply.
    if (pTransform == nullptr) continue;
    const tFloatVec* pValues = aAnim.GetSource(sampler.msValueArray);
    if (pValues == nullptr) {
      Error(kLogMask, "Value array not found!\n");
      return nullptr;
    }
    const tFloatVec& vValues = *pValues;

    if (pTransform->msType == "translate") {
      bTransAnimated = true;
      for (size_t j = 0; j < vTimes.size(); ++j) {
        cWorkKey* pKey = KeyAt(vTimes[j], 266);
        if (pKey == nullptr) return nullptr;
        cVector3f vTrans = pKey->mvTrans;
        if (sComponent.empty()) {
          // Keys the values do not reach keep what they had.
          if (3 * j + 2 >= vValues.size()) continue;
          vTrans = cVector3f(vValues[3 * j], vValues[3 * j + 1], vValues[3 * j + 2]);
        } else if (sComponent == "x" || sComponent == "y" || sComponent == "z") {
          if (j >= vValues.size()) continue;
          vTrans = vStaticTrans;
          vTrans[sComponent == "x" ? 0 : sComponent == "y" ? 1 : 2] = vValues[j];
        }
        // Any other component leaves the key's translation as it was; the bone's own translation
        // is taken off every key the channel names all the same.
        if (pBone) vTrans -= pBone->GetLocalTransform().GetTranslation();
        pKey->mvTrans = vTrans;
      }
      FillGaps(
          vTimes, [](cWorkKey& k, cWorkKey& a, cWorkKey& b, float f) { k.mvTrans = a.mvTrans * (1 - f) + b.mvTrans * f; },
          [](cWorkKey& k, cWorkKey& b) { k.mvTrans = b.mvTrans; }, [](cWorkKey& k, cWorkKey& a) { k.mvTrans = a.mvTrans; });
    } else if (pTransform->msType == "rotate") {
      bRotAnimated = true;
      const tFloatVec& vAxisValues = pTransform->mvValues;
      const cVector3f vAxis(vAxisValues.size() > 0 ? vAxisValues[0] : 0, vAxisValues.size() > 1 ? vAxisValues[1] : 0,
                            vAxisValues.size() > 2 ? vAxisValues[2] : 0);
      for (size_t j = 0; j < vTimes.size() && j < vValues.size(); ++j) {
        cWorkKey* pKey = KeyAt(vTimes[j], 360);
        if (pKey == nullptr) return nullptr;
        // Angles are added, not set, because a node often has one rotate transform per axis and
        // each contributes its own part. The axis (0, 0, 1) with the value 90 adds (0, 0, 90) and
        // leaves x and y as the other samplers made them.
        pKey->mvAngles += vAxis * vValues[j];
      }
      // The one component this sampler fills in at foreign key times. The other two belong to
      // other rotate samplers and would be overwritten if whole vectors were interpolated.
      const int lK = vAxis.x > 0.001f ? 0 : vAxis.y > 0.001f ? 1 : vAxis.z > 0.001f ? 2 : 0;
      FillGaps(
          vTimes,
          [lK](cWorkKey& k, cWorkKey& a, cWorkKey& b, float f) { k.mvAngles[lK] = a.mvAngles[lK] * (1 - f) + b.mvAngles[lK] * f; },
          [lK](cWorkKey& k, cWorkKey& b) { k.mvAngles[lK] = b.mvAngles[lK]; },
          [lK](cWorkKey& k, cWorkKey& a) { k.mvAngles[lK] = a.mvAngles[lK]; });
    } else if (pTransform->msType == "matrix") {
      bTransAnimated = bRotAnimated = true;
      // Each key takes sixteen values, and a matrix cut short at the end is not read: 40 values
      // give two matrices, and the last 8 are ignored.
      for (size_t j = 0; j < vTimes.size() && 16 * j + 15 < vValues.size(); ++j) {
        cWorkKey* pKey = KeyAt(vTimes[j], 434);
        if (pKey == nullptr) return nullptr;
        const cMatrixf mtx = MatrixFromValues(vValues, 16 * j);
        cMatrixf mtxRot = mtx;
        cVector3f vTrans = mtx.GetTranslation();
        if (pBone) {
          mtxRot = cMath::MatrixMul(InverseRotation(pBone->GetLocalTransform()), mtx);
          vTrans -= pBone->GetLocalTransform().GetTranslation();
        }
        pKey->mvTrans += vTrans;
        // Converted to degrees so that matrix keys and rotate keys share one unit, which the turn
        // correction further down counts on.
        pKey->mvAngles += cMath::Vector3ToDeg(cMath::MatrixToEulerAngles(mtxRot, eEulerRotationOrder_XYZ));
      }
      FillGaps(
          vTimes,
          [](cWorkKey& k, cWorkKey& a, cWorkKey& b, float f) {
            k.mvTrans = a.mvTrans * (1 - f) + b.mvTrans * f;
            k.mvAngles = a.mvAngles * (1 - f) + b.mvAngles * f;
          },
          [](cWorkKey& k, cWorkKey& b) { k.mvAngles = b.mvAngles; }, [](cWorkKey&, cWorkKey&) {});
    }
  }

  cAnimationTrack* pTrack = apAnimation->CreateTrack(aAnim.msTargetNode, 3);
  // Must be recorded before any translation of this track is converted, since
  // ConvertKeyTranslation tells visibility from position by this set alone.
  if (bVisAnimated) msetEventTracks.insert(pTrack->GetName());
  pTrack->ReserveKeyFrameNum(static_cast<int>(mapKeys.size()));
  cVector3f vPrevAngles(0, 0, 0);
  // Starting from the first key's own angles makes its difference zero, so the first key is never
  // shifted by a turn.
  if (bRotAnimated && !mapKeys.empty()) vPrevAngles = mapKeys.begin()->second.mvAngles;
  cQuaternion qPrev = cQuaternion_Identity;

  cMatrixf mtxStaticRot = pNode->m_mtxTransform.GetRotation();
  cVector3f vStatic = vStaticTrans;
  if (pBone) {
    mtxStaticRot = cMath::MatrixMul(mtxStaticRot, InverseRotation(pBone->GetLocalTransform()));
    vStatic -= pBone->GetLocalTransform().GetTranslation();
  }
  for (const auto& [fTime, key] : mapKeys) {
    // Key times become relative to the scene's start: with a start of 1.0, a key at 1.5 is placed
    // at 0.5.
    cKeyFrame* pFrame = pTrack->CreateKeyFrame(fTime - aScene.mfStartTime);
    // When translation is not animated, each key holds the rest translation, less the bone's own
    // if there is one.
    pFrame->mvTrans = bTransAnimated ? key.mvTrans : vStatic;
    if (bRotAnimated) {
      cVector3f vAngles = key.mvAngles;
      for (int c = 0; c < 3; ++c) {
        // Keeps neighbouring keys from jumping by a full turn. From 170 to -170 the difference is
        // -340, so 360 is added and the key becomes 190, a step of 20 degrees. The corrected
        // angles are kept for the next comparison, so a following -160 becomes 200.
        const float fDiff = vAngles[c] - vPrevAngles[c];
        if (fDiff < -180) vAngles[c] += 360;
        if (fDiff > 180) vAngles[c] -= 360;
      }
      vPrevAngles = vAngles;
      cQuaternion q;
      q.FromRotationMatrix(cMath::MatrixRotate(cMath::Vector3ToRad(vAngles), eEulerRotationOrder_XYZ));
      // A quaternion and its negative are the same rotation, but blending between opposite signs
      // goes the long way round. Each key takes the sign nearer the key before it; the first is
      // compared with identity and so gets a w of zero or more.
      if (cMath::QuaternionDot(qPrev, q) < 0) q = q * -1.0f;
      pFrame->SetRotation(q);
      qPrev = q;
    } else {
      cQuaternion q;
      q.FromRotationMatrix(mtxStaticRot);
      if (q.w < 0) q = q * -1.0f;
      pFrame->SetRotation(q);
    }
    if (bVisAnimated) {
      // Comes last so that it replaces whatever was set above: on an event track x carries the
      // visibility and the rotation is identity. Dividing by the unit scale cancels the
      // multiplication in ConvertKeyTranslation.
      pFrame->mvTrans = cVector3f(key.mfVisibility / mfUnitScale, 0, 0);
      pFrame->SetRotation(cQuaternion_Identity);
    }
  }
  return pTrack;
}

// Gives what has no track a single key at time 0 holding its rest pose. It must run after the
// animated tracks are made, as it finds them by name. Without a skeleton it also converts every
// key in place, so a second call on the same animation would scale and turn them again.
void cMeshLoaderCollada::AddMissingTracks(cAnimation* apAnimation, cSkeleton* apSkeleton,
                                          const cColladaScene& aScene) {
  const auto FindNode = [&](const tString& asName) -> const cColladaNode* {
    for (const cColladaNode* pNode : aScene.mlstNodes) {
      if (pNode->msId == asName || pNode->msName == asName) return pNode;
    }
    return nullptr;
  };
  if (apSkeleton) {
    for (int i = 0; i < apSkeleton->GetBoneNum(); ++i) {
      cBone* pBone = apSkeleton->GetBoneByIndex(i);
      // A bone that already has a track keeps it untouched; one without a matching node gets a
      // warning and no track.
      if (apAnimation->GetTrackByName(pBone->GetName())) continue;
      const cColladaNode* pNode = FindNode(pBone->GetName());
      if (pNode == nullptr) {
        Warning("Couldn't find node for bone '%s'\n", pBone->GetName().c_str());
        continue;
      }
      const cMatrixf& mtxNode = pNode->m_mtxTransform;
      const cMatrixf& mtxBone = pBone->GetLocalTransform();
      cAnimationTrack* pTrack = apAnimation->CreateTrack(pBone->GetName(), 3);
      cKeyFrame* pFrame = pTrack->CreateKeyFrame(0);
      // The rest key is the node's transform relative to the bone's, as in CreateAnimationTrack.
      // Where both agree it comes out as zero translation and identity rotation.
      pFrame->mvTrans = mtxNode.GetTranslation() - mtxBone.GetTranslation();
      pFrame->SetRotation(RotationOf(cMath::MatrixMul(mtxNode.GetRotation(), InverseRotation(mtxBone))));
    }
    // Skeleton tracks leave here in the document's units. AssembleMesh scales them itself, once
    // the bones are converted.
    return;
  }
  // Tracks carry the node's id, the name the animated tracks were made with. Every key, rest
  // keys included, is brought into the engine's axes and units the way the mesh's nodes are
  // (axis × M × axis, translation scaled), so a node keeps its place when its track plays.
  for (const cColladaNode* pNode : aScene.mlstNodes) {
    cAnimationTrack* pTrack = apAnimation->GetTrackByName(pNode->msId);
    if (pTrack == nullptr) {
      pTrack = apAnimation->CreateTrack(pNode->msId, 3);
      cKeyFrame* pFrame = pTrack->CreateKeyFrame(0);
      pFrame->mvTrans = pNode->m_mtxTransform.GetTranslation();
      pFrame->SetRotation(RotationOf(pNode->m_mtxTransform));
    }
    // Nothing to convert when the document already has the engine's axes and units. Visibility
    // keys need no step either, having been divided by 1.
    if (!mbZUp && mfUnitScale == 1) continue;
    for (int k = 0; k < pTrack->GetKeyFrameNum(); ++k) {
      cKeyFrame* pFrame = pTrack->GetKeyFrame(k);
      if (mbZUp) {
        // The axis matrix on both sides re-expresses the rotation in the turned axes. An identity
        // rotation stays identity, so event tracks pass through unchanged.
        const cMatrixf mtxRot = cMath::MatrixMul(
            cMath::MatrixMul(m_mtxAxis, cMath::MatrixQuaternion(pFrame->GetRotation())), m_mtxAxis);
        pFrame->SetRotation(RotationOf(mtxRot));
      }
      pFrame->mvTrans = ConvertKeyTranslation(pTrack, pFrame->mvTrans);
    }
  }
}

}  // namespace vyke
