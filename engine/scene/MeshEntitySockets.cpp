// Sockets of a mesh entity and the sounds and particle systems its animation events start.

#include <algorithm>
#include <cmath>

#include "engine/graphics/Mesh.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// The pose copy of the ragdoll passes over nodes carrying this flag.
constexpr int kSocketCustomFlags = 2;
// Compared with a lower-cased name, so it has to stay in lower case itself.
constexpr const char* kSocketBonePrefix = "socket_";
// Must equal the length of kSocketBonePrefix, since it both cuts the prefix off and bounds the
// length check.
constexpr size_t kSocketBonePrefixLength = 7;
constexpr float kMinSocketBoneScale = 1e-6f;
}  // namespace

// Hangs a new node under the named bone and files it by name. No socket is made, and null
// returned, when the mesh has no skeleton, the bone is unknown or the name is taken. The mesh
// entity owns the socket until ClearSockets deletes it.
cNode3D* cMeshEntity::AddSocket(const tString& asName, const tString& asAttachedBoneName,
                                const cMatrixf& a_mtxLocalTransform, bool abRescale) {
  if (!HasSkeleton()) return nullptr;
  CreateNodeStates();
  cBoneState* pBone = GetBoneStateFromName(asAttachedBoneName);
  if (pBone == nullptr) {
    Log("No bone with the name %s found in mesh, cannot create socket %s", asAttachedBoneName.c_str(), asName.c_str());
    return nullptr;
  }
  if (FindStateIndex(&cStateNames::m_mapSocketIndices, asName) >= 0) return nullptr;

  auto* pSocket = new cNode3D(asName, false);
  pSocket->SetCustomFlags(kSocketCustomFlags);
  float fScale = 1;
  if (abRescale) {
    const cMatrixf& m = pBone->GetWorldMatrix();
    // Starts from 0, not 1, so that a shrunken bone is measured too: a uniform scale of 0.5 gives
    // fScale 0.5 and fInv 2.
    fScale = 0;
    for (int r = 0; r < 3; ++r)
      fScale = std::max(fScale, std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]));
  }
  // A bone scaled to nothing (or to no number) has no scale to undo: the socket keeps its own.
  const float fInv = fScale > kMinSocketBoneScale && std::isfinite(fScale) ? std::fabs(1 / fScale) : 1.0f;
  // The parent is set first because SetMatrix derives the world matrix from it. The inverse scale
  // stands left of the local transform, so it corrects the socket's offset as well as its axes.
  pSocket->SetParent(pBone);
  pSocket->SetMatrix(cMath::MatrixMul(cMath::MatrixScale(cVector3f(fInv, fInv, fInv)), a_mtxLocalTransform), false);
  // The index is the vector's size before the push, so these two lines must keep their order.
  StateNames().m_mapSocketIndices.emplace(asName, static_cast<int>(mvSockets.size()));
  mvSockets.push_back(pSocket);
  return pSocket;
}

cNode3D* cMeshEntity::GetSocket(const tString& asName) const {
  const int lIdx = FindStateIndex(&cStateNames::m_mapSocketIndices, asName);
  return lIdx < 0 ? nullptr : mvSockets[lIdx];
}

// Deleting a socket also unlinks it from its bone and releases its attached entities. The names
// must go with the vector, or GetSocket would index into an empty one.
void cMeshEntity::ClearSockets() {
  for (cNode3D* pSocket : mvSockets) delete pSocket;
  mvSockets.clear();
  if (mpStateNames) mpStateNames->m_mapSocketIndices.clear();
}

void cMeshEntity::CreateBoneSockets() {
  mbSocketsCreated = true;
  for (cBoneState* pState : mvBoneStates) {
    const tString& sName = pState->GetName();
    if (sName.size() < kSocketBonePrefixLength) continue;
    if (cString::ToLowerCase(sName.substr(0, kSocketBonePrefixLength)) != kSocketBonePrefix) continue;
    // A bone "Socket_Hand" gives the socket "Hand": the prefix matches in either case, the rest
    // keeps its spelling. If the name is already taken, the earlier socket stays.
    AddSocket(sName.substr(kSocketBonePrefixLength), sName, cMatrixf_Identity, true);
  }
}

void cMeshEntity::FireAnimationEvent(const cAnimationEvent& aEvent) {
  if (aEvent.msValue.empty() || mpWorld == nullptr) return;
  const tString sName = GetName() + "_AnimEvent";
  if (aEvent.mType == eAnimationEventType_PlaySound) {
    cSoundEntity* pSound = mpWorld->CreateSoundEntity(sName, aEvent.msValue, true);
    if (pSound == nullptr) {
      Error(eLogLabel_Scene | eLogLabel_Sound, "Failed to play sound %s during animation event for MeshEntity %s\n",
            aEvent.msValue.c_str(), GetName().c_str());
      return;
    }
    pSound->SetScriptableIsSaved(false);
    AttachToEventSocket(aEvent.msDestSocket, pSound);
  } else if (aEvent.mType == eAnimationEventType_CreateParticle) {
    cParticleSystem* pSystem = mpWorld->CreateParticleSystem(sName, aEvent.msValue, cVector3f(0, 0, 0), true, false);
    if (pSystem == nullptr) return;
    pSystem->SetScriptableIsSaved(false);
    AttachToEventSocket(aEvent.msDestSocket, pSystem);
  }
}

// Tries the named socket, then the first child of the bone root. An empty name skips straight to
// the second without logging an error.
void cMeshEntity::AttachToEventSocket(const tString& asSocketName, iEntity3D* apEntity) {
  if (!asSocketName.empty()) {
    if (cNode3D* pSocket = GetSocket(asSocketName)) {
      pSocket->AddEntity(apEntity);
      return;
    }
    Error(eLogLabel_Scene | eLogLabel_Graphics, "Could not find socket '%s' in meshentity '%s' for animation event.",
          asSocketName.c_str(), GetName().c_str());
  }
  if (mpBoneStateRoot && mpBoneStateRoot->GetChildNum() > 0) {
    mpBoneStateRoot->GetChildren().front()->AddEntity(apEntity);
    return;
  }
  // Without bones the entity is only placed once at the centre of the bounds; it is attached to
  // nothing here.
  apEntity->SetPosition(GetBoundingVolume()->GetWorldCenter());
}

}  // namespace vyke
