/*
 * Fills a box around the camera with small textured quads and draws it in several layers that
 * drift and turn at their own speeds. Setup builds one static vertex buffer, Update moves the
 * layers and follows the entities that clip the particles, and the uniform methods pass the result
 * to the GPU program. Settings that change what is compiled into the program set
 * mbProgramNeedsUpdate, and GetGpuProgram rebuilds it on the next call. In a frame, GetGpuProgram
 * has to come before SetUpFrameUniforms, and SetUpLayerUniforms follows for each layer. Lights and
 * clip entities are held by identifier, so their removal is noticed on lookup.
 */
#include "engine/scene/EnvironmentParticles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/IDManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

namespace {

// Uniform slots of the program, in registration order.
enum eEnvParticlesUniform {
  // These values double as indices into kUniformNames and as the ids registered in GetGpuProgram,
  // so a new uniform needs its name at the same place in that table.
  eEnvParticlesUniform_CameraUp = 0,
  eEnvParticlesUniform_CameraRight,
  eEnvParticlesUniform_Offset,
  eEnvParticlesUniform_BoxSize,
  eEnvParticlesUniform_BoxWorldPos,
  eEnvParticlesUniform_Rotation,
  eEnvParticlesUniform_Color,
  eEnvParticlesUniform_FadeProp,
  eEnvParticlesUniform_LightProbePositions,
  eEnvParticlesUniform_LightProbeLevels,
  eEnvParticlesUniform_DepthOfFieldParams,
  eEnvParticlesUniform_IntersectClip,
  eEnvParticlesUniform_SubtractClip,
  eEnvParticlesUniform_LightViewProj,
  eEnvParticlesUniform_LightPosScale,
  eEnvParticlesUniform_LightColor,
  eEnvParticlesUniform_LightFalloff,
  eEnvParticlesUniform_SpotFalloffPow,
  eEnvParticlesUniform_LastEnum
};

const char* const kUniformNames[eEnvParticlesUniform_LastEnum] = {
    "avCameraUp",          "avCameraRight",        "avOffset",           "avBoxSize",
    "avBoxWorldPos",       "a_mtxRotation",        "avColor",            "avFadeProp",
    "avLightProbePositions", "avLightProbeLevels", "avDepthOfFieldParams", "a_mtxIntersectClip",
    "a_mtxSubtractClip",   "a_mtxLightViewProj",   "avLightPosScale",    "avLightColor",
    "afLightFalloff",      "afSpotFalloffPow"};

// Limit for layer offsets and rotations, and also the scale that stands for an inactive clip box
// in UpdateClipBox.
constexpr float kMaxLayerDrift = 10000;
// Corner k here belongs to corner k of kAtlasCorners: the quad's lower edge, y -0.5, takes texture
// row coordinate 1, and its upper edge takes 0.
const cVector2f kQuadCorners[4] = {cVector2f(0.5f, -0.5f), cVector2f(-0.5f, -0.5f), cVector2f(-0.5f, 0.5f),
                                   cVector2f(0.5f, 0.5f)};
const cVector2f kAtlasCorners[4] = {cVector2f(1, 1), cVector2f(0, 1), cVector2f(0, 0), cVector2f(1, 0)};

// Keeps a running sum from growing until small time steps vanish in float rounding. Values up to
// and including 10000 in size pass unchanged; larger ones are reduced by the modulus.
float WrapDrift(float afX) { return std::fabs(afX) > kMaxLayerDrift ? cMath::Modulus(afX, kMaxLayerDrift) : afX; }

cVector3f WrapDrift(const cVector3f& avX) { return cVector3f(WrapDrift(avX.x), WrapDrift(avX.y), WrapDrift(avX.z)); }

// A saved identifier names a byte space and a location the identifier manager accepts, or nothing.
bool IsWellFormedID(const tID& aID) {
  // tID_Invalid passes as well, since it is the normal way to say that nothing is referenced. A
  // caller that needs a real entity has to test for it separately.
  return aID == tID_Invalid || (aID.mlSpace < eIDSpace_LastEnum && aID.mlIndex < cIDManager::kMaxLocation);
}

}  // namespace

// ---- Clip area ----

void cEnvironmentParticles_ClipArea::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // mlTransformCount is not among the saved members; it is compared with an entity's running
  // count, which loading an entity starts again from zero.
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "m_idEntity", alLevel, MemberOffset(m_idEntity), sizeof(tID),
                              eSavedVarType_ID);
  alstMemberVars.emplace_back(sClass, "mbActive", alLevel, MemberOffset(mbActive), sizeof(bool),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbSubtractive", alLevel, MemberOffset(mbSubtractive), sizeof(bool),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "m_mtxInvClipBox", alLevel, MemberOffset(m_mtxInvClipBox), sizeof(cMatrixf),
                              eSavedVarType_Matrixf);
}

// ---- Construction ----

cEnvironmentParticles::cEnvironmentParticles(const tString& asName, cWorld* apWorld, cGraphics* apGraphics,
                                             cResources* apResources)
    : msName(asName), mpWorld(apWorld), mpGraphics(apGraphics), mpResources(apResources) {
  // All kMaxLayers entries get a random start, not just those in use, so layers switched on later
  // by SetIterationNum do not lie on top of each other.
  for (int i = 0; i < kMaxLayers; ++i) {
    mvLayerOffset[i] = cMath::RandRectVector3f(cVector3f(0, 0, 0), cVector3f(100, 100, 100));
    mvLayerRotation[i] = cMath::RandRectVector3f(cVector3f(0, 0, 0), cVector3f(100, 100, 100));
  }
  for (cBoundingVolume& bv : mLightProbeBV) bv.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
}

cEnvironmentParticles::~cEnvironmentParticles() {
  delete mpVtxBuffer;
  // Setting null hands the held texture back to the texture manager.
  SetTexture(nullptr);
  if (mpProgram && mpGraphics) mpGraphics->DestroyGpuProgram(mpProgram);
}

void cEnvironmentParticles::Setup(float afBoxSize, int alParticleNum, const cVector2f& avParticleSize,
                                  const cVector2l& avSubDivUV, bool abAffectedByLight, iTexture* apTexture) {
  // Setup may be called again: the old buffer goes first, and the pointer is cleared because the
  // creation below can be skipped or fail.
  delete mpVtxBuffer;
  mpVtxBuffer = nullptr;
  SetTexture(apTexture);
  mfBoxSize = afBoxSize;
  mlParticleNum = std::max(alParticleNum, 0);
  if (mlParticleNum > kMaxParticles) {
    Error("Environment particles '%s' ask for %d particles; %d are made\n", msName.c_str(), mlParticleNum,
          kMaxParticles);
    mlParticleNum = kMaxParticles;
  }
  mvParticleSize = avParticleSize;
  // A grid of no cells would divide the texture coordinates by zero.
  mvSubDivUV = cVector2l(std::max(avSubDivUV.x, 1), std::max(avSubDivUV.y, 1));
  mbAffectedByLight = abAffectedByLight;

  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  // Each particle is a quad of 4 vertices and 6 indices, so 100 particles reserve 400 vertices and
  // 600 indices.
  if (pLowLevel)
    mpVtxBuffer = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                eVertexBufferUsage_Static, true, 4 * mlParticleNum, 6 * mlParticleNum);
  if (mpVtxBuffer == nullptr) {
    Error("Could not create the vertex buffer of environment particles '%s'\n", msName.c_str());
    return;
  }
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord1, eVertexBufferElementFormat_Float, 2);
  const cVector3f vNormal(0, 0, 1);
  const float fColumns = static_cast<float>(mvSubDivUV.x), fRows = static_cast<float>(mvSubDivUV.y);
  for (int i = 0; i < mlParticleNum; ++i) {
    // Positions run from 0 to the box size on each axis, measured from a corner of the box;
    // SetUpFrameUniforms sends the place of that corner.
    const cVector3f vPos = cMath::RandRectVector3f(cVector3f(0, 0, 0), cVector3f(afBoxSize, afBoxSize, afBoxSize));
    const cVector2l vCell = cMath::RandRectVector2l(cVector2l(0, 0), cVector2l(mvSubDivUV.x - 1, mvSubDivUV.y - 1));
    for (int k = 0; k < 4; ++k) {
      // Picks one cell of the texture grid. In a grid of 4 columns and 2 rows, cell (2,1) spans
      // (2+0)/4 = 0.5 to (2+1)/4 = 0.75 across and (1+0)/2 = 0.5 to (1+1)/2 = 1 down.
      const float vUV[2] = {(kAtlasCorners[k].x + static_cast<float>(vCell.x)) / fColumns,
                            (kAtlasCorners[k].y + static_cast<float>(vCell.y)) / fRows};
      const float vCorner[2] = {kQuadCorners[k].x * avParticleSize.x, kQuadCorners[k].y * avParticleSize.y};
      // All four vertices share the particle's position, so the quad has no area in the buffer.
      // The second texture coordinate carries the corner's offset in world size, from which the
      // vertex program can spread the quad along the camera's right and up vectors.
      mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos.x, 1);
      mpVtxBuffer->AddVertexVec2f(eVertexBufferElement_TexCoord0, vUV);
      mpVtxBuffer->AddVertexVec2f(eVertexBufferElement_TexCoord1, vCorner);
      mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
      mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    }
    const uint32_t lBase = 4 * static_cast<uint32_t>(i);
    // Two triangles per quad that share the edge from corner 0 to corner 2. Particle 2 has base 8
    // and gets indices 8, 9, 10 and 10, 11, 8.
    for (uint32_t lIdx : {0u, 1u, 2u, 2u, 3u, 0u}) mpVtxBuffer->AddIndex(lBase + lIdx);
  }
  mpVtxBuffer->Compile(0, true, true);
  mbIsSetUp = true;
}

// ---- Settings ----

void cEnvironmentParticles::SetGravityVelocity(const cVector3f& avX) {
  mvGravityVelocity = avX;
  // The velocity and random-amount setters just mark the layers as stale. UpdateLayers derives the
  // per-layer values once at the next Update, however many settings changed before it.
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetWindVelocity(const cVector3f& avX) {
  mvWindVelocity = avX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetRotateVelocity(const cVector3f& avX) {
  mvRotateVelocity = avX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetGravitySpeedRandomAmount(float afX) {
  mfGravitySpeedRandomAmount = afX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetWindSpeedRandomAmount(float afX) {
  mfWindSpeedRandomAmount = afX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetWindDirectionRandomAmount(float afX) {
  mfWindDirectionRandomAmount = afX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetRotateSpeedRandomAmount(float afX) {
  mfRotateSpeedRandomAmount = afX;
  mbLayerSettingsChanged = true;
}
void cEnvironmentParticles::SetRotateSpeedRandomBothDirs(bool abX) {
  mbRotateSpeedRandomBothDirs = abX;
  mbLayerSettingsChanged = true;
}

void cEnvironmentParticles::SetIterationNum(float afNum) {
  // NaN compares false with both bounds and would reach the layer arrays as a count.
  const float fNum = std::isnan(afNum) ? 0.0f : std::clamp(afNum, 0.0f, static_cast<float>(kMaxLayers));
  mfIterationNum = fNum;
  // A fractional number rounds up, and SetUpLayerUniforms gives the last layer the fraction as its
  // alpha. Within the limit, 2.3 means three layers, the third at alpha 0.3.
  mlIterationNum = static_cast<int>(std::ceil(fNum));
  // UpdateLayers fills velocities just for the layers in use, so a higher count needs them derived
  // again.
  mbLayerSettingsChanged = true;
}

void cEnvironmentParticles::SetClipActive(bool abX) {
  if (abX == mbClipActive) return;
  mbClipActive = abX;
  // Clipping is a compile-time variable of the program, so a change needs a rebuild; the early
  // return above spares one when nothing changed.
  mbProgramNeedsUpdate = true;
}

void cEnvironmentParticles::SetUseDepthOfField(bool abX) {
  if (abX == mbUseDepthOfField) return;
  mbUseDepthOfField = abX;
  mbProgramNeedsUpdate = true;
}

void cEnvironmentParticles::AddClipArea(iEntity3D* apClipEntity, bool abSubtractive) {
  if (apClipEntity == nullptr) return;
  // An entity has at most one area. Adding it again can merely switch the area between
  // intersecting and subtracting, which changes the counts compiled into the program.
  for (cEnvironmentParticles_ClipArea& area : mlstClipAreas) {
    if (area.m_idEntity != apClipEntity->GetID()) continue;
    if (area.mbSubtractive != abSubtractive) mbProgramNeedsUpdate = true;
    area.mbSubtractive = abSubtractive;
    return;
  }
  cEnvironmentParticles_ClipArea& area = mlstClipAreas.emplace_back();
  area.m_idEntity = apClipEntity->GetID();
  // One less than the current count, so the next Update with clipping on finds a difference and
  // computes the box matrix.
  area.mlTransformCount = apClipEntity->GetTransformUpdateCount() - 1;
  area.mbActive = apClipEntity->IsActive();
  area.mbSubtractive = abSubtractive;
  mbProgramNeedsUpdate = true;
}

void cEnvironmentParticles::RemoveClipArea(iEntity3D* apClipEntity) {
  if (apClipEntity == nullptr) return;
  auto it = std::find_if(mlstClipAreas.begin(), mlstClipAreas.end(),
                         [&](const cEnvironmentParticles_ClipArea& aArea) { return aArea.m_idEntity == apClipEntity->GetID(); });
  if (it == mlstClipAreas.end()) return;
  mbProgramNeedsUpdate = true;
  mlstClipAreas.erase(it);
}

void cEnvironmentParticles::SetSpotLight(cLightSpot* apSpotLight, float afMul) {
  const tID id = apSpotLight ? apSpotLight->GetID() : tID_Invalid;
  // Taken before the comparison, so the strength of the current light can be changed without
  // rebuilding the program.
  mfSpotLightMul = afMul;
  if (id == m_idSpotLight) return;
  m_idSpotLight = id;
  mbProgramNeedsUpdate = true;
}

void cEnvironmentParticles::SetTexture(iTexture* apTexture) {
  // Without this return, setting the texture already held would destroy it and then keep a pointer
  // to it.
  if (apTexture == mpTexture) return;
  if (mpTexture && mpResources && mpResources->GetTextureManager()) mpResources->GetTextureManager()->Destroy(mpTexture);
  mpTexture = apTexture;
}

// ---- Update ----

void cEnvironmentParticles::UpdateLayers() {
  if (!mbLayerSettingsChanged) return;
  mbLayerSettingsChanged = false;
  // Layer 0 moves at exactly the configured velocities; the layers after it vary around them.
  mvLayerGravity[0] = mvGravityVelocity;
  mvLayerWind[0] = mvWindVelocity;
  mvLayerRotateVelocity[0] = mvRotateVelocity;
  auto R = [](int alSeed) { return cMath::FastRandomFloat(alSeed); };
  for (int i = 1; i < mlIterationNum; ++i) {
    // Gives each layer its own seeds, so a layer's variation is the same whenever the settings are
    // derived again. Layer 1 has s = 15 and uses seeds 13 to 22; layer 2 has s = 28 and uses 26 to
    // 35. The step of 13 leaves room for the ten seeds a layer needs, and a further random value
    // must not run into the next layer's range.
    const int s = 15 + 13 * (i - 1);
    // The amount scales the random part: with an amount of 0.5 and a random value of 0.4, the
    // layer falls at 1.2 times the configured velocity.
    mvLayerGravity[i] = mvGravityVelocity * (1 + mfGravitySpeedRandomAmount * R(s - 2));
    cVector3f vWind = mvWindVelocity * (1 + mfWindSpeedRandomAmount * R(s - 1));
    cVector3f vRotate = mvRotateVelocity * (1 + mfRotateSpeedRandomAmount * R(s));
    // Each axis may flip on its own, so layers can turn in opposite directions about one axis and
    // alike about another.
    if (mbRotateSpeedRandomBothDirs) {
      if (R(s + 1) > 0) vRotate.x = -vRotate.x;
      if (R(s + 2) > 0) vRotate.y = -vRotate.y;
      if (R(s + 3) > 0) vRotate.z = -vRotate.z;
    }
    if (mfWindDirectionRandomAmount > 0) {
      cVector3f vDir(R(s + 4), R(s + 5), R(s + 6));
      vDir.Normalize();
      // An amount of 1 with a random value of 0.5 gives half of pi. The random direction shares
      // this angle out over the x, y and z rotations that turn the wind.
      const float fAngle = R(s + 7) * mfWindDirectionRandomAmount * std::numbers::pi_v<float>;
      vWind = cMath::MatrixMul(cMath::MatrixRotate(vDir * fAngle, eEulerRotationOrder_XYZ), vWind);
    }
    mvLayerWind[i] = vWind;
    mvLayerRotateVelocity[i] = vRotate;
  }
}

iEntity3D* cEnvironmentParticles::FindClipEntity(const cEnvironmentParticles_ClipArea& aArea) const {
  if (mpWorld == nullptr) return nullptr;
  // Ordinary entities are looked up first, then physics bodies, which are found through the
  // physics world. Null means that neither knows the identifier, and Update then drops the area.
  if (iEntity3D* pEntity = mpWorld->GetEntityFromID(aArea.m_idEntity)) return pEntity;
  iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
  return pPhysics ? pPhysics->GetPhysicsBodyFromID(aArea.m_idEntity) : nullptr;
}

void cEnvironmentParticles::UpdateClipBox(cEnvironmentParticles_ClipArea& aArea, iEntity3D* apEntity) {
  // Both values are recorded before the early return, so an inactive entity is not processed again
  // on each Update.
  aArea.mlTransformCount = apEntity->GetTransformUpdateCount();
  aArea.mbActive = apEntity->IsActive();
  if (!aArea.mbActive) {
    // The stored matrix is already an inverse, so this large scale describes a tiny box: half
    // extents of 1/10000 = 0.0001 around the world origin, the same minimum as below.
    aArea.m_mtxInvClipBox = cMath::MatrixScale(cVector3f(kMaxLayerDrift, kMaxLayerDrift, kMaxLayerDrift));
    return;
  }
  cBoundingVolume* pBV = apEntity->GetBoundingVolume();
  const cVector3f vMin = pBV->GetLocalMin(), vMax = pBV->GetLocalMax();
  const cVector3f vCentre = (vMin + vMax) * 0.5f;
  // Shrunk by half a quad's diagonal so whole quads stay inside.
  const float fHalfDiagonal =
      std::sqrt(mvParticleSize.x * mvParticleSize.x + mvParticleSize.y * mvParticleSize.y) / 2;
  const cVector3f vHalf = (vMax - vMin) * 0.5f;
  // For particles of 0.6 by 0.8 the half diagonal is 0.5, so a half extent of 2 becomes 1.5. A
  // half extent of 0.3 would turn negative and is held at 0.0001, because a scale of zero has no
  // inverse.
  const cVector3f vExtents(std::max(vHalf.x - fHalfDiagonal, 0.0001f), std::max(vHalf.y - fHalfDiagonal, 0.0001f),
                           std::max(vHalf.z - fHalfDiagonal, 0.0001f));
  // Read from right to left: a cube from -1 to 1 is scaled to the extents, moved to the local
  // centre and placed by the entity's transform. The inverse takes a world point back, where it
  // lies inside the box if each coordinate is between -1 and 1.
  const cMatrixf mtxBox = cMath::MatrixMul(cMath::MatrixMul(pBV->GetTransform(), cMath::MatrixTranslate(vCentre)),
                                           cMath::MatrixScale(vExtents));
  aArea.m_mtxInvClipBox = cMath::MatrixInverse(mtxBox);
}

void cEnvironmentParticles::Update(float afTimeStep) {
  // Has to run before the loop, which would otherwise move layers with old velocities or, after a
  // higher layer count, with velocities never derived.
  UpdateLayers();
  for (int i = 0; i < mlIterationNum; ++i) {
    // Gravity and wind are plain velocities and simply add up. Gravity (0,-2,0) and wind (1,0,0)
    // over a step of 0.5 move the offset by (0.5,-1,0).
    mvLayerOffset[i] = WrapDrift(mvLayerOffset[i] + mvLayerGravity[i] * afTimeStep + mvLayerWind[i] * afTimeStep);
    mvLayerRotation[i] = WrapDrift(mvLayerRotation[i] + mvLayerRotateVelocity[i] * afTimeStep);
  }
  // While clipping is off, areas are neither refreshed nor dropped. The remembered counts still
  // differ when it is switched on again, so moved entities are caught up then.
  if (!mbClipActive || mlstClipAreas.empty()) return;
  for (auto it = mlstClipAreas.begin(); it != mlstClipAreas.end();) {
    iEntity3D* pEntity = FindClipEntity(*it);
    if (pEntity == nullptr) {
      // The erase gives the next area, so the loop must not advance as well. One area fewer
      // changes a count compiled into the program.
      it = mlstClipAreas.erase(it);
      mbProgramNeedsUpdate = true;
      continue;
    }
    // A matrix inverse per area is needed only when the entity has moved or switched its active
    // state.
    if (pEntity->GetTransformUpdateCount() != it->mlTransformCount || pEntity->IsActive() != it->mbActive)
      UpdateClipBox(*it, pEntity);
    ++it;
  }
}

// ---- Drawing ----

bool cEnvironmentParticles::IsVisibleInFrustum(cFrustum* apFrustum) {
  if (!mbVisible) return false;
  if (!mbClipActive || mlstClipAreas.empty() || apFrustum == nullptr) return true;
  // Particles end at the fade-out distance or at half the box, whichever is nearer: with a
  // fade-out end of 30 and a box of 40, the limit is 20.
  const float fMaxDistance = std::min(mfFadeOutEnd, mfBoxSize / 2);
  bool bConsidered = false;
  for (const cEnvironmentParticles_ClipArea& area : mlstClipAreas) {
    // A subtractive area removes particles, so seeing one says nothing about whether any particles
    // are in view.
    if (area.mbSubtractive) continue;
    iEntity3D* pEntity = FindClipEntity(area);
    if (pEntity == nullptr || !pEntity->IsActive()) continue;
    bConsidered = true;
    cBoundingVolume* pBV = pEntity->GetBoundingVolume();
    // One intersecting area that is both close enough to the view's origin and inside the frustum
    // is enough.
    if (cMath::PointToAABBDist(apFrustum->GetOrigin(), pBV->GetMin(), pBV->GetMax()) < fMaxDistance &&
        apFrustum->CollideBoundingVolume(pBV) != eCollision_Outside)
      return true;
  }
  // With no active intersecting area there was nothing to judge by, so the particles count as
  // visible. If there were some and none passed, they are not drawn.
  return !bConsidered;
}

void cEnvironmentParticles::GetProgramVariables(cPrepParserVarContainer& aVars) const {
  aVars.Add("UseDiffuse");
  aVars.Add("UseUv");
  aVars.Add("UseColor");
  if (mbAffectedByLight) aVars.Add("UseLightProbes");
  if (mbUseDepthOfField) aVars.Add("UseDepthOfField");
  if (m_idSpotLight != tID_Invalid) aVars.Add("UseSpotLight");
  if (!mbClipActive || mlstClipAreas.empty()) return;
  aVars.Add("UseClipping");
  // The counts are compiled in as array sizes and have to agree with the number of matrices
  // SetUpFrameUniforms sends. That is why adding, removing or switching an area marks the program
  // for a rebuild.
  const int lSubtract = static_cast<int>(std::count_if(
      mlstClipAreas.begin(), mlstClipAreas.end(), [](const cEnvironmentParticles_ClipArea& aArea) { return aArea.mbSubtractive; }));
  const int lIntersect = static_cast<int>(mlstClipAreas.size()) - lSubtract;
  if (lIntersect > 0) {
    aVars.Add("IntersectClip");
    aVars.Add("kNumIntersect", std::to_string(lIntersect));
  }
  if (lSubtract > 0) {
    aVars.Add("SubtractClip");
    aVars.Add("kNumSubtract", std::to_string(lSubtract));
  }
}

iGpuProgram* cEnvironmentParticles::GetGpuProgram() {
  if (!mbProgramNeedsUpdate) return mpProgram;
  // Cleared before the attempt, so a failed build is not repeated on every call; null is returned
  // until another setting asks for a rebuild.
  mbProgramNeedsUpdate = false;
  if (mpGraphics == nullptr) return nullptr;
  cPrepParserVarContainer vars;
  GetProgramVariables(vars);
  if (mpProgram) mpGraphics->DestroyGpuProgram(mpProgram);
  mpProgram = mpGraphics->CreateGpuProgramFromShaders("EnvironmentParticles_" + msName,
                                                      "deferred_env_particles_vtx.vksl", "deferred_base_frag.vksl", &vars);
  if (mpProgram) {
    // Registers each name under its enum value, which is the id the Set calls below use. A new
    // program has to be registered again, as it knows none of the ids of the old one.
    for (int i = 0; i < eEnvParticlesUniform_LastEnum; ++i) mpProgram->GetVariableAsId(kUniformNames[i], i);
    mpProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
  }
  return mpProgram;
}

void cEnvironmentParticles::SetUpFrameUniforms(iRenderer* apRenderer, const cVector4f& avDepthOfFieldParams) {
  if (mpProgram == nullptr || apRenderer == nullptr || apRenderer->GetCurrentFrustum() == nullptr) return;
  apRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpProgram);
  cFrustum* pFrustum = apRenderer->GetCurrentFrustum();
  const cMatrixf& mtxView = pFrustum->GetViewMatrix();
  const cVector3f vRight = mtxView.GetRight(), vUp = mtxView.GetUp();
  const cVector3f vForward = mtxView.GetForward() * -1;
  const cVector3f vOrigin = pFrustum->GetOrigin();

  mpProgram->SetVec3f(eEnvParticlesUniform_CameraUp, vUp.x, vUp.y, vUp.z);
  mpProgram->SetVec3f(eEnvParticlesUniform_CameraRight, vRight.x, vRight.y, vRight.z);
  // Half a side is taken off each axis because the buffer's positions start at 0: the program is
  // sent the box's lowest corner, not its centre. A box of 20 moves by 10 on each axis.
  const float fHalf = mfBoxSize / 2;
  const cVector3f vBoxPos = vOrigin - vForward * mfBoxDistance - cVector3f(fHalf, fHalf, fHalf);
  mpProgram->SetVec3f(eEnvParticlesUniform_BoxWorldPos, vBoxPos.x, vBoxPos.y, vBoxPos.z);
  mpProgram->SetVec3f(eEnvParticlesUniform_BoxSize, mfBoxSize, mfBoxSize, mfBoxSize);
  const cColor color = mColor.ToLinearSpaceScaled(mfBrightness, 2, false);
  mpProgram->SetVec4f(eEnvParticlesUniform_Color, color.r, color.g, color.b, 1);
  // Each fade is sent as its start and its length: fading in from 2 to 5 and out from 20 to 30
  // gives 2, 3, 20, 10.
  mpProgram->SetVec4f(eEnvParticlesUniform_FadeProp, mfFadeInStart, mfFadeInEnd - mfFadeInStart, mfFadeOutStart,
                      mfFadeOutEnd - mfFadeOutStart);
  mpProgram->SetVec4f(eEnvParticlesUniform_DepthOfFieldParams, avDepthOfFieldParams.x, avDepthOfFieldParams.y,
                      avDepthOfFieldParams.z, avDepthOfFieldParams.w);

  if (mbAffectedByLight) {
    // Samples the light at the camera and at two points further out in the box. For a box of 20
    // the distances are 0, 6 and 15.
    const float vProbeDist[3] = {0, 0.3f * mfBoxSize, 0.75f * mfBoxSize};
    float vPositions[9];
    for (int i = 0; i < 3; ++i) {
      mvLightProbePos[i] = vOrigin + vForward * vProbeDist[i];
      mLightProbeBV[i].SetPosition(mvLightProbePos[i]);
      mfLightProbeLevel[i] = apRenderer->GetLightLevel(&mLightProbeBV[i]);
      vPositions[i * 3] = mvLightProbePos[i].x, vPositions[i * 3 + 1] = mvLightProbePos[i].y;
      vPositions[i * 3 + 2] = mvLightProbePos[i].z;
    }
    mpProgram->SetVec3fArray(eEnvParticlesUniform_LightProbePositions, vPositions, 3);
    mpProgram->SetVec3f(eEnvParticlesUniform_LightProbeLevels, mfLightProbeLevel[0], mfLightProbeLevel[1],
                        mfLightProbeLevel[2]);
  }

  if (m_idSpotLight != tID_Invalid) {
    // Looked up by identifier each time, so a light destroyed since the last frame gives null
    // instead of a stale pointer.
    iLight* pLight = mpWorld ? mpWorld->GetLightFromID(m_idSpotLight) : nullptr;
    // The type is tested before the cast, because the identifier could name a light of another
    // kind, for instance one restored from saved data.
    if (pLight && pLight->GetLightType() == eLightType_Spot) {
      auto* pSpot = static_cast<cLightSpot*>(pLight);
      mpProgram->SetMatrixf(eEnvParticlesUniform_LightViewProj, pSpot->GetViewProjMatrix());
      const cVector3f vPos = pSpot->GetWorldPosition();
      mpProgram->SetVec4f(eEnvParticlesUniform_LightPosScale, vPos.x, vPos.y, vPos.z, 1 / pSpot->GetRadius());
      // A hidden light is sent with its colour scaled to zero, so switching it on and off does not
      // rebuild the program.
      const float fVisible = pSpot->IsVisible() ? 1.0f : 0.0f;
      const cColor light = pSpot->GetDiffuseColor().ToLinearSpaceScaled(mfBrightness * mfSpotLightMul * fVisible, 2, false);
      mpProgram->SetVec4f(eEnvParticlesUniform_LightColor, light.r, light.g, light.b, light.a);
      mpProgram->SetFloat(eEnvParticlesUniform_LightFalloff, pSpot->GetFalloffPow() * 2);
      mpProgram->SetFloat(eEnvParticlesUniform_SpotFalloffPow, pSpot->GetSpotFalloffPow() * 2);
    } else {
      // The light is gone or is no spot light. The current program still has its spot light code,
      // so it gets a black colour for now, and the next GetGpuProgram call builds one without that
      // code.
      m_idSpotLight = tID_Invalid;
      mpProgram->SetVec4f(eEnvParticlesUniform_LightColor, 0, 0, 0, 0);
      mbProgramNeedsUpdate = true;
    }
  }

  if (mbClipActive && !mlstClipAreas.empty()) {
    // The scratch vectors are members, so their memory is reused from frame to frame instead of
    // being allocated each time.
    std::vector<cMatrixf>& vIntersect = mvIntersectClipScratch;
    std::vector<cMatrixf>& vSubtract = mvSubtractClipScratch;
    vIntersect.clear();
    vSubtract.clear();
    for (const cEnvironmentParticles_ClipArea& area : mlstClipAreas)
      (area.mbSubtractive ? vSubtract : vIntersect).push_back(area.m_mtxInvClipBox);
    // An empty vector has no first element to point at, and in that case GetProgramVariables does
    // not define the matching array either.
    if (!vIntersect.empty())
      mpProgram->SetMatrixfArray(eEnvParticlesUniform_IntersectClip, &vIntersect[0].m[0][0],
                                 static_cast<int>(vIntersect.size()));
    if (!vSubtract.empty())
      mpProgram->SetMatrixfArray(eEnvParticlesUniform_SubtractClip, &vSubtract[0].m[0][0],
                                 static_cast<int>(vSubtract.size()));
  }
}

void cEnvironmentParticles::SetUpLayerUniforms(int alLayer) {
  // The layer number indexes fixed arrays of kMaxLayers entries, so a value outside them is
  // ignored.
  if (mpProgram == nullptr || alLayer < 0 || alLayer >= kMaxLayers) return;
  const cVector3f& vOffset = mvLayerOffset[alLayer];
  mpProgram->SetVec3f(eEnvParticlesUniform_Offset, vOffset.x, vOffset.y, vOffset.z);
  mpProgram->SetMatrixf(eEnvParticlesUniform_Rotation,
                        cMath::MatrixRotate(mvLayerRotation[alLayer], eEulerRotationOrder_XYZ));
  // With an iteration number of 2.3 the layer count is 3, and layer 2 gets alpha 0.3. A whole
  // number leaves a fraction of 0 and keeps the alpha of 1 from SetUpFrameUniforms, which
  // therefore has to be called before this.
  const float fFraction = mfIterationNum - std::floor(mfIterationNum);
  if (alLayer == mlIterationNum - 1 && fFraction > 0.001f)
    mpProgram->SetVec4f(eEnvParticlesUniform_Color, mColor.r, mColor.g, mColor.b, fFraction);
}

// ---- Saved state ----

void cEnvironmentParticles::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Just the plain members are listed here. The clip areas form a list of class objects, which the
  // save and load methods below handle themselves.
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "m_idSpotLight", alLevel, MemberOffset(m_idSpotLight), sizeof(tID),
                              eSavedVarType_ID);
  alstMemberVars.emplace_back(sClass, "mfSpotLightMul", alLevel, MemberOffset(mfSpotLightMul), sizeof(float),
                              eSavedVarType_Float);
}

void cEnvironmentParticles::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                               int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  cSavedClassData* pElements =
      SaveClassArrayHeader(apData, "mlstClipAreas", "ArrayClass", static_cast<int>(mlstClipAreas.size()));
  int lIdx = 0;
  for (cEnvironmentParticles_ClipArea& area : mlstClipAreas) {
    if (cScriptClassInfo* pInfo = GetClassInfo(&area)) SaveClassArrayElement(pInfo, pElements, lIdx, &area);
    // Counts on even for an area without class info, so an element's index stays equal to its
    // place in the list.
    ++lIdx;
  }
}

void cEnvironmentParticles::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                               int alLevel) {
  // The base class loads straight into the member, so the old identifier is kept to fall back on
  // and to see whether the program has to change.
  const tID prevSpotLight = m_idSpotLight;
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  if (!IsWellFormedID(m_idSpotLight)) {
    Error("Saved spot light of environment particles '%s' has a malformed identifier; it is left as it was\n",
          msName.c_str());
    m_idSpotLight = prevSpotLight;
  }
  if (m_idSpotLight != prevSpotLight) mbProgramNeedsUpdate = true;

  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  LoadClassArrayHeader(apData, "mlstClipAreas", "ArrayClass", lCount, pElements);
  if (lCount <= 0) return;
  // The stated count is checked against the elements actually stored before it is used as a size
  // and as the range of indices to read.
  if (pElements == nullptr || pElements->GetSubClassNum() != lCount) {
    Error("Saved clip areas of environment particles '%s' count %d but hold %d; they are not loaded\n",
          msName.c_str(), lCount, pElements ? pElements->GetSubClassNum() : 0);
    return;
  }
  // The cap is applied before the list is made, so a huge count in the data cannot cause an
  // allocation to match.
  if (lCount > kMaxSavedClipAreas) {
    Error("Environment particles '%s' have %d saved clip areas; only the first %d are loaded\n", msName.c_str(),
          lCount, kMaxSavedClipAreas);
    lCount = kMaxSavedClipAreas;
  }
  // Loads into a separate list, so the early returns above leave the current areas untouched and a
  // replacement happens in one step at the end.
  std::list<cEnvironmentParticles_ClipArea> lstLoaded(static_cast<size_t>(lCount));
  int lIdx = 0;
  for (cEnvironmentParticles_ClipArea& area : lstLoaded) {
    if (cScriptClassInfo* pInfo = GetClassInfo(&area)) LoadClassArrayElement(pInfo, pElements, lIdx, &area);
    ++lIdx;
  }
  // An area whose entity can't be named is dropped; the rest keep their order.
  lstLoaded.remove_if([this](const cEnvironmentParticles_ClipArea& aArea) {
    // IsWellFormedID lets tID_Invalid through, but an area without an entity is of no use, so both
    // conditions are needed.
    if (aArea.m_idEntity != tID_Invalid && IsWellFormedID(aArea.m_idEntity)) return false;
    Error("A saved clip area of environment particles '%s' has no valid entity identifier; it is dropped\n",
          msName.c_str());
    return true;
  });
  mlstClipAreas = std::move(lstLoaded);
  // The number and kinds of areas may differ from before, and the program has both compiled in.
  mbProgramNeedsUpdate = true;
}

}  // namespace vyke
