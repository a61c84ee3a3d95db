// The deferred renderer's fog: the per-frame fog draw records (the world's fog and every fog
// area of the frame), the full-screen fog and the fog-area boxes, and the environment particles.

#include <cmath>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Binding points of the fog blocks, apart from every other block's.
constexpr int kFogBlock0Slot = eRendererUniformBlock_FogMatrices;
// The two slots match the two entries of a record's block arrays: block 0 carries the matrices and
// block 1 the fog values. Both fog passes bind them in that order.
constexpr int kFogBlock1Slot = eRendererUniformBlock_FogValues;
// Unit 0 is left for the linear depth texture, which both fog passes bind first.
constexpr unsigned int kFogNoiseUnit = 1;
constexpr unsigned int kFogSkyBoxUnit = 2;
// AddFogDrawRecords makes at most two records per source, a multiply one and an alpha one, so the
// world's fog never needs more than two full-screen draws.
constexpr int kMaxFullScreenFogRecords = 2;

// The engine keeps a matrix row by row, with the translation in m[0][3], m[1][3] and m[2][3]. The
// transpose puts the translation in floats 12 to 14. The copy is 64 bytes, so apDest must have
// room for 16 floats.
void PutMatrix(float* apDest, const cMatrixf& a_mtx) {
  const cMatrixf mtxT = a_mtx.GetTranspose();
  std::memcpy(apDest, &mtxT.m[0][0], 64);
}

// The colour's direction, squared per channel: what the underwater fog multiplies by.
cColor UnderwaterColor(const cColor& aColor) {
  // The small term keeps the length above zero, so black gives black instead of a division by
  // zero.
  const float fLen = std::sqrt(aColor.r * aColor.r + aColor.g * aColor.g + aColor.b * aColor.b + 1e-13f);
  const float r = aColor.r / fLen, g = aColor.g / fLen, b = aColor.b / fLen;
  // Squares of a unit vector add up to one, so the result depends on the hue and not on the
  // brightness: (3, 4, 0) has length 5 and becomes (0.36, 0.64, 0). Alpha passes through
  // unchanged.
  return cColor(r * r, g * g, b * b, aColor.a);
}

}  // namespace

// Gives the offset of the noise field at the current animation time. Two rounds of sines make x
// and z sway within fixed bounds, while y grows steadily with time, so the noise wanders sideways
// and streams along one axis. It depends only on the time and the arguments, so equal inputs in a
// frame give equal drift.
cVector3f cRendererDeferred::GetFogNoiseDrift(const cVector3f& avTurbulence, float afScale) const {
  const float b = GetAnimationTime() * 0.0625f;
  // At an animation time of 16, b is 1 and c is 5. The unequal factors and phases below keep the
  // three sines from moving in step.
  const float c = 4 * b + 1;
  const cVector3f vU(std::sin(2.5f * c + 13 + 1.13f * b), std::sin(c + 17 + 1.17f * b), std::sin(0.5f * c + 103 + b));
  // The weights add up to 1.375, so f stays within plus and minus 1.375 however long the animation
  // runs.
  const float f = cMath::Vector3Dot(vU, cVector3f(0.125f, 0.25f, 1));
  // The first round's result shifts the phase of the second, which makes z follow a less regular
  // path than x.
  const float e = c + f;
  const cVector3f vW(std::sin(2.5f * e + 103 + 1.13f * b), std::sin(e + 13 + 1.17f * b), std::sin(0.5f * e + 113 + b));
  const float g = cMath::Vector3Dot(vW, cVector3f(0.125f, 0.25f, 1));
  // The scale lengthens the drift only above 4: a scale of 8 doubles it, while 2 leaves the factor
  // at 1.
  const float m = std::max(afScale * 0.25f, 1.0f);
  return cVector3f(f * avTurbulence.x * m, 4 * b * avTurbulence.y * m, g * avTurbulence.z * m);
}

// Rebuilds the frame's fog records from the current world and the settings' fog area records. It
// must run before RenderFullScreenFog and RenderFogAreas, which only replay the list. The world's
// fog goes in first, because the full-screen pass stops at the first record that is not
// full-screen.
void cRendererDeferred::SetupFogDrawRecords() {
  // Clearing comes before the early return, so a frame without a world or frustum leaves no
  // records of the previous one to draw.
  mvFogDrawRecords.clear();
  cWorld* pWorld = mpCurrentWorld;
  cFrustum* pFrustum = mpCurrentFrustum;
  if (pWorld == nullptr || pFrustum == nullptr) return;
  if (pWorld->GetFogActive()) {
    cFogDrawSource source;
    // The world's fog ignores the camera's matrices for its shape: this fixed transform and the
    // orthographic volume, 0 to 1 across x and y with y reversed, place its quad the same way in
    // every view.
    source.m_mtxModelView = cMath::MatrixTranslate(cVector3f(0, 0, 0.5f));
    source.m_mtxProjection =
        cMath::MatrixOrthographicProjection(cVector3f(0, 1, -100), cVector3f(1, 0, 100));
    source.mfNoiseCameraMovement = pWorld->GetFogNoiseCameraMovement();
    source.mvTurbulence = pWorld->GetFogTurbulence();
    source.mfNoiseSize = pWorld->GetFogNoiseSize();
    source.mfNoiseAmount = pWorld->GetFogNoise();
    source.mbUnderwater = pWorld->GetFogUnderwater();
    source.mbUseSkybox = pWorld->GetFogUseSkybox();
    source.mfStart = pWorld->GetFogStart();
    source.mfEnd = pWorld->GetFogEnd();
    source.mfFalloffExp = pWorld->GetFogFalloffExp();
    source.mColor = pWorld->GetFogColor();
    source.mfBrightness = pWorld->GetFogBrightness();
    // The source's mpFogArea is not set for the world, and AddFogDrawRecords takes a null area as
    // the sign of full-screen fog.
    AddFogDrawRecords(source);
  }
  for (const cFogAreaRenderRecord& record : mpCurrentSettings->mvFogAreaRecords) {
    auto* pArea = static_cast<cFogArea*>(record.mpFogArea);
    if (pArea == nullptr) continue;
    cFogDrawSource source;
    // The pointer refers to an element of the settings' list and is used only during the
    // AddFogDrawRecords call below; the draw record does not keep it.
    source.mpFogArea = &record;
    const cMatrixf* pModel = pArea->GetModelMatrix(pFrustum);
    // An area without a model matrix is placed by the view alone, as a box at the world's origin.
    source.m_mtxModelView = cMath::MatrixMul(pFrustum->GetViewMatrix(), pModel ? *pModel : cMatrixf_Identity);
    source.m_mtxProjection = pFrustum->GetProjectionMatrix();
    source.mfNoiseCameraMovement = pArea->GetNoiseCameraMovement();
    source.mvTurbulence = pArea->GetNoiseTurbulence();
    source.mfNoiseSize = pArea->GetNoiseSize();
    source.mfNoiseAmount = pArea->GetNoiseStrength();
    source.mbUnderwater = pArea->GetIsUnderwater();
    source.mbUseSkybox = pArea->GetFogSkybox();
    source.mfStart = pArea->GetStart();
    source.mfEnd = pArea->GetEnd();
    source.mfFalloffExp = pArea->GetFalloffExp();
    source.mColor = pArea->GetColor();
    source.mfBrightness = pArea->GetBrightness();
    AddFogDrawRecords(source);
  }
}

// Turns one source into one or two draw records: it picks blend mode and program flags, fills both
// uniform blocks on the stack and copies them into the settings' uniform buffer. The passes then
// need only the program, the blend mode and the block offsets. The current world, frustum, far
// plane and screen values must already be those of the view being drawn.
void cRendererDeferred::AddFogDrawRecords(const cFogDrawSource& aSource) {
  cWorld* pWorld = mpCurrentWorld;
  cFrustum* pFrustum = mpCurrentFrustum;
  const cFogAreaRenderRecord* pArea = aSource.mpFogArea;
  const bool bWorld = pArea == nullptr;
  const bool bInside = pArea && pArea->mbInsideNearPlane;
  const auto* pFogArea = pArea ? static_cast<cFogArea*>(pArea->mpFogArea) : nullptr;

  struct cCandidate {
    eMaterialBlendMode mBlend;
    uint32_t mlFlags;
    bool mbUnderwater;
  };
  cCandidate vCandidates[2];
  int lCandidates = 0;
  // Underwater fog takes two draws, and the order of the array is the order of drawing: the scene
  // is first multiplied by the tint, then the ordinary alpha fog is blended over it. Without
  // underwater fog only the alpha draw is made.
  if (aSource.mbUnderwater) vCandidates[lCandidates++] = {eMaterialBlendMode_Mul, kFogFlag_UseUnderwaterFog, true};
  // The skybox variant is chosen only when the world really has a fog skybox texture, since the
  // passes bind that texture for the program to read.
  const bool bSkybox = aSource.mbUseSkybox && pWorld && pWorld->GetFogSkyboxTexture() != nullptr;
  vCandidates[lCandidates++] = {eMaterialBlendMode_Alpha, bSkybox ? uint32_t(kFogFlag_UseSkybox) : 0u, false};

  for (int c = 0; c < lCandidates; ++c) {
    cCandidate& candidate = vCandidates[c];
    uint32_t lFlags = candidate.mlFlags;
    if (aSource.mfNoiseAmount > 0) lFlags |= kFogFlag_UseNoise;
    // Areas seen from outside always get the outside-box flag, and each side has its own back-face
    // setting. The world's fog has no area and takes neither branch.
    if (pFogArea && !bInside) {
      lFlags |= kFogFlag_OutsideBox;
      if (pFogArea->GetShowBacksideWhenOutside()) lFlags |= kFogFlag_UseBackside;
    } else if (pFogArea && pFogArea->GetShowBacksideWhenInside()) {
      lFlags |= kFogFlag_UseBackside;
    }
    const bool bSecondary = bWorld && pWorld && pWorld->GetSecondaryFogActive();
    if (bSecondary) lFlags |= kFogFlag_UseSecondaryFog;
    // The world's noise turns the noise on for every fog record.
    if (pWorld && pWorld->GetFogNoise() > 0) lFlags |= kFogFlag_UseNoise;

    iGpuProgram* pProgram = mpFogProgramManager ? mpFogProgramManager->GenerateProgram(0, lFlags) : nullptr;
    // Only this candidate is dropped when no program is available; the other one can still be
    // recorded.
    if (pProgram == nullptr) continue;

    cFogDrawRecord record;
    record.mBlendMode = candidate.mBlend;
    record.mpProgram = pProgram;
    record.mbFullScreen = bWorld;
    record.mbCameraInside = bInside;

    // Zeroed because the third matrix, at float 32, is written only for an area seen from outside.
    // Three matrices take 48 floats.
    alignas(16) float vBlock0[cFogDrawRecord::kBlock0Size / 4] = {};
    PutMatrix(vBlock0 + 0, cMath::MatrixMul(aSource.m_mtxProjection, aSource.m_mtxModelView));
    PutMatrix(vBlock0 + 16, aSource.m_mtxModelView);

    const cMatrixf& mtxView = pFrustum->GetViewMatrix();
    cMatrixf mtxInvView = cMath::MatrixInverse(mtxView);
    // Scales the camera's position within the inverse view. At 1 the noise stays fixed in the
    // world as the camera moves, at 0 it travels with the camera, and values between give partial
    // parallax. The rotation is left alone.
    mtxInvView.m[0][3] *= aSource.mfNoiseCameraMovement;
    mtxInvView.m[1][3] *= aSource.mfNoiseCameraMovement;
    mtxInvView.m[2][3] *= aSource.mfNoiseCameraMovement;
    const float fNoiseScale = bWorld ? aSource.mfNoiseSize : aSource.mfNoiseAmount;
    // Applied right to left: a view-space point first goes to world space through the scaled
    // inverse view, and is then shifted by the drift.
    const cMatrixf mtxNoise =
        cMath::MatrixMul(cMath::MatrixTranslate(GetFogNoiseDrift(aSource.mvTurbulence, fNoiseScale)), mtxInvView);

    // The upload below copies kBlock1Size bytes from this array, so that size must not exceed its
    // 240 bytes. The indices are fixed positions in the program's block and must change together
    // with it; entries not written stay zero.
    alignas(16) float vBlock1[60] = {};
    PutMatrix(vBlock1 + 0, mtxNoise);
    vBlock1[16] = mvScreenToFarPlaneScale.x;
    vBlock1[17] = mvScreenToFarPlaneScale.y;
    vBlock1[18] = mvScreenToFarPlaneOffset.x;
    vBlock1[19] = mvScreenToFarPlaneOffset.y;
    // The program gets a start and a length rather than an end: a fog from 10 to 60 is passed as
    // 10 and 50.
    float fStart = aSource.mfStart, fLength = aSource.mfEnd - aSource.mfStart, fFalloff = aSource.mfFalloffExp;
    cColor color = candidate.mbUnderwater ? UnderwaterColor(aSource.mColor)
                                          : aSource.mColor.ToLinearSpaceScaled(aSource.mfBrightness, 2, false);
    // Lowering the alpha lets an area fade out with distance before culling removes it.
    if (pFogArea && mbDistanceCullActive) color.a *= GetDistanceFadeAlpha(const_cast<cFogArea*>(pFogArea));
    float fSecondStart = 0, fSecondLength = 0, fSecondFalloff = 0;
    cColor secondColor(0, 0, 0, 0);
    // Only the world's alpha draw carries the secondary fog's values. They pass through the same
    // colour conversion as the primary ones, so the two sets can be exchanged below.
    if (bSecondary && !candidate.mbUnderwater) {
      secondColor = pWorld->GetSecondaryFogColor().ToLinearSpaceScaled(pWorld->GetSecondaryFogBrightness(), 2, false);
      fSecondStart = pWorld->GetSecondaryFogStart();
      fSecondLength = pWorld->GetSecondaryFogEnd() - fSecondStart;
      fSecondFalloff = pWorld->GetSecondaryFogFalloffExp();
      // The primary slot always holds the fog that ends farther away.
      if (pWorld->GetFogEnd() < pWorld->GetSecondaryFogEnd()) {
        // Colour, start, length and falloff must be swapped together. With a primary end of 50 and
        // a secondary end of 200, the secondary fog moves to the primary slot and all four of its
        // values go with it.
        std::swap(color, secondColor);
        std::swap(fStart, fSecondStart);
        std::swap(fLength, fSecondLength);
        std::swap(fFalloff, fSecondFalloff);
      }
    }
    vBlock1[20] = fStart;
    vBlock1[21] = fLength;
    vBlock1[24] = color.r;
    vBlock1[25] = color.g;
    vBlock1[26] = color.b;
    vBlock1[27] = color.a;
    // The falloff shares a group of four floats with the camera position at 28 to 30. The negated
    // far plane at 35 and the inverse noise size at 39 likewise fill the fourth floats behind the
    // face distances.
    vBlock1[31] = fFalloff;
    vBlock1[35] = -mfFarPlane;
    // A noise size of zero gives a scale of zero instead of a division by zero.
    vBlock1[39] = aSource.mfNoiseSize != 0 ? 1.0f / aSource.mfNoiseSize : 0.0f;
    vBlock1[40] = aSource.mfNoiseAmount;
    // Tells the program the ray runs through the whole view, not through a box.
    vBlock1[41] = bWorld ? 1.0f : 0.0f;
    if (pWorld) {
      const cColor sky = pWorld->GetSkyBoxColor().ToLinearSpaceScaled(pWorld->GetSkyBoxBrightness(), 2, false);
      vBlock1[44] = sky.r;
      vBlock1[45] = sky.g;
      vBlock1[46] = sky.b;
      vBlock1[47] = sky.a;
    }
    vBlock1[48] = secondColor.r;
    vBlock1[49] = secondColor.g;
    vBlock1[50] = secondColor.b;
    vBlock1[51] = secondColor.a;
    vBlock1[52] = fSecondStart;
    vBlock1[53] = fSecondLength;
    vBlock1[54] = fSecondFalloff;
    vBlock1[56] = mvInvTargetSize.x;
    vBlock1[57] = mvInvTargetSize.y;

    // Only a box seen from outside needs the camera in the box's own space. For the world's fog
    // and for a camera inside the near plane test these floats stay zero.
    if (pArea && !bInside) {
      const cMatrixf mtxInvModelView = cMath::MatrixInverse(aSource.m_mtxModelView);
      cMatrixf mtxRotation = mtxInvModelView;
      // Removes the translation and keeps the rotation and scale, so the matrix turns view-space
      // directions into box-space ones without moving them.
      mtxRotation.m[0][3] = mtxRotation.m[1][3] = mtxRotation.m[2][3] = 0;
      mtxRotation.m[3][0] = mtxRotation.m[3][1] = mtxRotation.m[3][2] = 0;
      mtxRotation.m[3][3] = 1;
      PutMatrix(vBlock0 + 32, mtxRotation);
      // The camera is the origin of view space, so transforming zero by the inverse model-view
      // gives its position in the box's space, where the box reaches from -0.5 to 0.5.
      const cVector3f vCamera = cMath::MatrixMul(mtxInvModelView, cVector3f(0, 0, 0));
      vBlock1[28] = vCamera.x;
      vBlock1[29] = vCamera.y;
      vBlock1[30] = vCamera.z;
      // Inward normals of the faces -x, -y, -z, then +x, +y, +z; distance n . c + 0.5.
      vBlock1[32] = -(vCamera.x + 0.5f);
      vBlock1[33] = -(vCamera.y + 0.5f);
      vBlock1[34] = -(vCamera.z + 0.5f);
      // The stored values are negated, so a positive one means the camera is beyond that face. For
      // a camera at x = -2 the -x face gives 1.5 and the +x face gives -2.5.
      vBlock1[36] = -(-vCamera.x + 0.5f);
      vBlock1[37] = -(-vCamera.y + 0.5f);
      vBlock1[38] = -(-vCamera.z + 0.5f);
    }

    if (iGpuBufferObject* pBuffer = GetSettingsUniformBuffer(true)) {
      const int vSizes[2] = {cFogDrawRecord::kBlock0Size, cFogDrawRecord::kBlock1Size};
      const float* vData[2] = {vBlock0, vBlock1};
      for (int b = 0; b < 2; ++b) {
        const int64_t lOffset = pBuffer->ReserveRange(vSizes[b]);
        // A negative offset counts as a failed reservation, and nothing is written for that block.
        if (lOffset < 0) continue;
        record.mpBlockBuffers[b] = pBuffer;
        record.mlBlockOffsets[b] = static_cast<int32_t>(lOffset);
        pBuffer->WriteToStaging(vData[b], record.mlBlockOffsets[b], vSizes[b]);
      }
    }
    mvFogDrawRecords.push_back(record);
  }
}

// Draws the world's fog over the whole view from the records at the front of the list, the
// multiply record before the alpha one. Distance comes from the linear depth texture, so
// RenderDepthUnpack has to have filled it for this view.
void cRendererDeferred::RenderFullScreenFog() {
  if (mpCurrentWorld == nullptr || !mpCurrentWorld->GetFogActive()) return;
  LogPassStart("FullScreenFog");
  // The quad stands for no depth of its own, so the scene's depth must not reject it.
  SetDepthTestActive(false);
  SetDepthWriteActive(false);
  SetStencilActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetCullActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetVertexBuffer(nullptr);
  SetTexture(0, GetLinearDepthTexture());
  SetTexture(kFogNoiseUnit, mpNoiseTexture);
  SetTexture(kFogSkyBoxUnit, mpCurrentWorld->GetFogSkyboxTexture());
  SetVertexBuffer(mpFogQuad);
  for (size_t i = 0; i < mvFogDrawRecords.size() && static_cast<int>(i) < kMaxFullScreenFogRecords; ++i) {
    const cFogDrawRecord& record = mvFogDrawRecords[i];
    // The world's records come first, so the first area record ends the pass.
    if (!record.mbFullScreen) break;
    SetGpuProgram(record.mpProgram);
    SetBlendMode(record.mBlendMode);
    SetUniformBuffer(kFogBlock0Slot, record.mpBlockBuffers[0], record.mlBlockOffsets[0], record.mlBlockSizes[0]);
    SetUniformBuffer(kFogBlock1Slot, record.mpBlockBuffers[1], record.mlBlockOffsets[1], record.mlBlockSizes[1]);
    DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  }
  SetDepthTestActive(true);
  SetCullActive(true);
  LogPassEnd();
}

// Draws each area record as a box, in list order, reading the scene's distance from the linear
// depth texture. The full-screen records in the same list are skipped.
void cRendererDeferred::RenderFogAreas() {
  if (mpCurrentRenderList->mvFogAreas.empty()) {
    // SetupFogDrawRecords reads this list, so emptying it keeps areas of an earlier frame from
    // being turned into records again.
    mpCurrentSettings->mvFogAreaRecords.clear();
    return;
  }
  LogPassStart("Fog");
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetStencilActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetTexture(0, GetLinearDepthTexture());
  SetTexture(kFogNoiseUnit, mpNoiseTexture);
  SetTexture(kFogSkyBoxUnit, mpCurrentWorld ? mpCurrentWorld->GetFogSkyboxTexture() : nullptr);
  SetVertexBuffer(mpShapeBox);
  for (const cFogDrawRecord& record : mvFogDrawRecords) {
    if (record.mbFullScreen) continue;
    SetGpuProgram(record.mpProgram);
    SetBlendMode(record.mBlendMode);
    SetUniformBuffer(kFogBlock0Slot, record.mpBlockBuffers[0], record.mlBlockOffsets[0], record.mlBlockSizes[0]);
    SetUniformBuffer(kFogBlock1Slot, record.mpBlockBuffers[1], record.mlBlockOffsets[1], record.mlBlockSizes[1]);
    // From inside only the back faces are seen, and the box must not hide behind the scene.
    SetCullMode(record.mbCameraInside ? eCullMode_Clockwise : eCullMode_CounterClockwise, true);
    // Set anew for each record, since inside and outside areas may alternate in the list. The cull
    // mode and depth test are put back after the loop.
    SetDepthTestActive(!record.mbCameraInside);
    DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  }
  SetCullMode(eCullMode_CounterClockwise, true);
  SetDepthTestActive(true);
  LogPassEnd();
}

// Called twice per view, before and after the depth of field blur. Without depth of field, or in a
// reflection, the first call draws the particles whole and the second does nothing.
void cRendererDeferred::RenderEnvironmentParticles(bool abFirstCall) {
  cWorld* pWorld = mpCurrentWorld;
  if (pWorld == nullptr || !pWorld->GetEnvParticlesActive() || pWorld->GetEnvironmentParticleNum() == 0) return;
  const bool bDepthOfField = pWorld->IsDepthOfFieldActive() && !IsRenderingReflection();
  if (!abFirstCall && !bDepthOfField) return;
  LogPassStart("EnvironmentParticles");
  // Clip-space depth of the focus range: the particles split their alpha between the draw before
  // the blur (out of focus) and the one after it (in focus) by their own clip depth.
  const cMatrixf& mtxProj = mpCurrentFrustum->GetProjectionMatrix();
  // The camera looks down negative z in view space, hence the minus sign on the distance.
  auto clipZ = [&](float afDistance) { return cMath::MatrixMul(mtxProj, cVector3f(0, 0, -afDistance)).z; };
  const float fEnd = clipZ(pWorld->GetDepthOfFieldFocusEnd());
  const float fStart = clipZ(pWorld->GetDepthOfFieldFocusStart());
  // Half the focus range, divided by the falloff, sets the fade's width; the lower bound avoids
  // dividing by zero. With clip depths of 6 and 10 and a falloff of 2 it is -1, and its inverse is
  // the slope. The last two components are an offset and a factor, 0 and 1 for the first call and
  // 1 and -1 for the second, so a fade f becomes f and then 1 - f.
  const float fDiv = (fStart - fEnd) * 0.5f / std::max(pWorld->GetDepthOfFieldFalloff(), 1e-15f);
  // A focus range of no length gives a flat fade rather than an infinite slope.
  mvDepthOfFieldFade = cVector4f(fEnd, fDiv != 0 ? 1.0f / fDiv : 0.0f, abFirstCall ? 0.0f : 1.0f,
                                 abFirstCall ? 1.0f : -1.0f);
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetModelMatrix(nullptr);
  SetBlendMode(eMaterialBlendMode_Alpha);
  SetCullActive(false);
  for (int i = 0; i < pWorld->GetEnvironmentParticleNum(); ++i) {
    cEnvironmentParticles* pParticles = pWorld->GetEnvironmentParticles(i);
    if (pParticles == nullptr || !pParticles->IsSetUp() || !pParticles->IsVisibleInFrustum(mpCurrentFrustum))
      continue;
    // Set before the program is fetched, so that the program can depend on it.
    pParticles->SetUseDepthOfField(bDepthOfField);
    iGpuProgram* pProgram = pParticles->GetGpuProgram();
    // A program that failed to build would fall back to the device's own and draw garbage.
    if (pProgram == nullptr) continue;
    SetGpuProgram(pProgram);
    pParticles->SetUpFrameUniforms(this, mvDepthOfFieldFade);
    SetTexture(0, pParticles->GetTexture());
    SetVertexBuffer(pParticles->GetVertexBuffer());
    // Each layer draws the same vertex buffer again; only the layer's uniforms change between the
    // draws.
    for (int lLayer = 0; lLayer < pParticles->GetIterationNumInt(); ++lLayer) {
      pParticles->SetUpLayerUniforms(lLayer);
      DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
    }
  }
  SetCullActive(true);
  LogPassEnd();
}

}  // namespace vyke
