// The glare and the multi-iris geometry of cLensFlare, built each frame by the renderer's
// lens-flare pass.

#include <cmath>
#include <numbers>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/LensFlare.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Red, green and blue squared, then scaled; alpha only scaled.
cColor ToLinearScaled(const cColor& aColor, float afScale) {
  // Red 0.5 at scale 2 gives 0.5 * 0.5 * 2 = 0.5, while alpha 0.5 at the same scale gives 1.
  return cColor(aColor.r * aColor.r * afScale, aColor.g * aColor.g * afScale, aColor.b * aColor.b * afScale,
                aColor.a * afScale);
}

constexpr int kIrisElementMask = 0x37;  // position, colour, first texture coordinate, normal, tangent

}  // namespace

// Adds a term for the view direction and a term for the source's cone, weights both by the side
// the camera is on, fades the sum with distance and uses it to scale the first shown kind's
// colour. BuildMultiIris calls it too when the irises are to follow the glare.
cColor cLensFlare::CalcGlare(cFrustum* apFrustum, cVector3f& avScreenPos, float afVisibility) {
  avScreenPos = cVector3f(0, 0, 0);
  if (apFrustum == nullptr) return cColor(0, 0);
  const tViewTerms terms = CalcViewTerms(apFrustum);
  const float fFacing = cMath::Vector3Dot(terms.mvToCamera, terms.mvAxis * -1.0f);
  const float fAway = cMath::Vector3Dot(terms.mvToCamera, terms.mvAxis);
  const float fStare = cMath::Vector3Dot(terms.mvToCamera, apFrustum->GetViewMatrix().GetForward());

  // Runs from 1 where fAway is 1 down to 0.34 where it is -1, so the weight stays positive and
  // cannot turn the sign of the sum.
  const double fSide = 0.33 * fAway + 0.67;
  // The stare term is 0 up to a dot product of 0.9125 and reaches about 1 at 1 (0.0875 * 11.4155),
  // before mfGlareStareAt scales it. The facing term climbs from 0 at the glare cone's cosine to
  // nearly 1 straight on; the 0.0001 keeps the division finite when that cosine is 1, where the
  // term is 0.
  float fGlare = static_cast<float>(
      fSide * ((std::max(fStare, 0.9125f) - 0.9125f) * 11.415528f * mfGlareStareAt +
               (std::max(fFacing, mfGlareFieldOfView) - mfGlareFieldOfView) / (1 - mfGlareFieldOfView + 0.0001f)));
  // An end of 0 or less, such as the default -1, means no distance limit. With a range of 10 to
  // 20, a camera 15 away keeps (20 - 15) / 10 = 0.5 of the glare; a range of no length is a hard
  // cut at its end.
  if (mfGlareRangeMaxEnd > 0) {
    const float fLength = mfGlareRangeMaxEnd - mfGlareRangeMaxStart;
    const float fLeft = mfGlareRangeMaxEnd - terms.mfDistance;
    fGlare *= fLength != 0 ? cMath::Clamp(fLeft / fLength, 0.0f, 1.0f) : (fLeft >= 0 ? 1.0f : 0.0f);
  }
  // Without glare the position stays at the zero set on entry. Here y is not turned over, unlike
  // the source position in BuildMultiIris.
  if (fGlare > 0)
    avScreenPos = cVector3f(terms.mvScreen.x * 0.5f + 0.5f, terms.mvScreen.y * 0.5f + 0.5f, 0);

  // Only red, green and blue carry the glare's strength; its alpha stays the flare colour's.
  const cColor color =
      CalcFlareColor(GetFirstActiveType(), apFrustum, 1).ToLinearSpaceScaled(fGlare * mfGlareBrightness, 2, false);
  // CalcFlareColor was asked with a visibility of 1, so the caller's visibility enters the result
  // only once, here.
  return color * afVisibility;
}

// Lays the irises as screen-space quads along the line from the source through a point near the
// screen centre. The buffer is created on the first call that needs it and refilled on later ones.
void cLensFlare::BuildMultiIris(cFrustum* apFrustum, float afVisibility) {
  if (apFrustum == nullptr || !IsFlareActive(eLensFlareType_MultiIris)) return;
  if (mpMultiIrisVtxBuffer == nullptr) {
    if (mpLowLevelGraphics == nullptr) return;
    iVertexBuffer* pBuffer = mpLowLevelGraphics->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Dynamic, false, 0, 0);
    if (pBuffer == nullptr) {
      Error("Lens flare '%s' could not create its iris buffer\n", msName.c_str());
      return;
    }
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
    pBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 3);
    pBuffer->Compile(0);
    mpMultiIrisVtxBuffer.reset(pBuffer);
  }
  iVertexBuffer* pBuffer = mpMultiIrisVtxBuffer.get();
  // The arrays have to be back on the CPU side before they are resized and written below.
  if (pBuffer->IsCpuDataReleased()) pBuffer->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);

  const int lCount = mlMultiIrisCount;
  // Each iris has four corners, so it takes 16 floats in the four-component arrays and 12 in the
  // three-component ones: 16 irises need 256 and 192.
  pBuffer->ResizeArray(eVertexBufferElement_Position, 16 * lCount);
  pBuffer->ResizeArray(eVertexBufferElement_Color0, 16 * lCount);
  pBuffer->ResizeArray(eVertexBufferElement_TexCoord0, 12 * lCount);
  pBuffer->ResizeArray(eVertexBufferElement_Normal, 12 * lCount);
  pBuffer->ResizeArray(eVertexBufferElement_Tangent, 12 * lCount);
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pColor = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);

  const tViewTerms terms = CalcViewTerms(apFrustum);
  // Turns y over: mvScreen.y of 1 becomes 0 and -1 becomes 1. The corner positions below are in
  // this same 0 to 1 space.
  const cVector2f vSource(terms.mvScreen.x * 0.5f + 0.5f, 1 - (terms.mvScreen.y * 0.5f + 0.5f));
  const float fDepth = terms.mvScreen.z * 0.5f + 0.5f;

  // The visibility is multiplied in after the squaring, so 0.5 halves the colour instead of
  // quartering it.
  cColor base = ToLinearScaled(CalcFlareColor(eLensFlareType_MultiIris, apFrustum, 1), mfBrightness) * afVisibility;
  // The glare is asked with visibility 1 because base already holds it. Through the doubling, a
  // glare channel of 0.5 leaves base as it is and a glare of 0 blanks the irises.
  if (mbMultiplyGlareWithMultiIris) {
    cVector3f vGlarePos;
    base = base * (CalcGlare(apFrustum, vGlarePos, 1) * 2.0f);
  }

  // The seed gives the same layout every frame; the generator's sequence goes on afterwards.
  const int lResume = cMath::RandRectl(0, 32767);
  // From here on the order and number of random draws are part of the layout: a draw added,
  // removed or moved changes every iris that follows for the same seed.
  cMath::Randomize(mlMultiIrisSeed);
  const cVector2f vCenter(cMath::RandRectf(0.495f, 0.505f), cMath::RandRectf(0.495f, 0.505f));
  const cVector2f vDelta = vCenter - vSource;
  const float fLength = vDelta.Length();
  // Irises shrink as the source moves off centre: a length of 0 gives 1, a length of 0.5 gives 1 /
  // 2.5 = 0.4.
  const float fFalloff = 1.0f / (3 * fLength + 1);
  const cVector2l& vGrid = mvMultiIrisTextureAtlasGrid;
  const cVector2f& vIrisSize = mvFlareSize[eLensFlareType_MultiIris];

  for (int i = 0; pPos && pColor && pTex && i < lCount; ++i) {
    // Position along the line: 0 is the source, 1 the point near the centre, 2 the source mirrored
    // through it. Negative values lie beyond the source.
    const float t = cMath::RandRectf(-0.5f, 2.25f);
    const float e1 = cMath::RandRectf(0.33f, 1);
    const float e2 = cMath::RandRectf(0.33f, 1);
    const float fPhase = cMath::RandRectf(0, 2 * std::numbers::pi_v<float>);
    const float fIntensity =
        std::sin(fPhase + t * fLength * std::numbers::pi_v<float>) * cMath::RandRectf(0.5f, 1);
    // Squaring makes a negative sine as bright as a positive one. As the sine's argument holds
    // fLength, the irises brighten and dim differently while the source moves across the screen.
    const cColor color = base * (fIntensity * fIntensity);
    const int lRow = cMath::RandRectl(0, vGrid.y - 1);
    const int lColumn = cMath::RandRectl(0, vGrid.x - 1);

    const cVector2f vPos = vSource + vDelta * t;
    // Visibility only halves the size, from a factor of 0.5 at 1 to 0.25 at 0. With visibility 1,
    // e1 and e2 at 1, a centred source and t = 2, k is 0.5, so a size of 0.125 gives a half width
    // of 0.0625.
    const float k = ((afVisibility + 1) * 0.25f) * e1 * e2 * fFalloff * (std::fabs(t * 0.25f) + 0.5f);
    const float fHalfW = vIrisSize.x * k;
    // Positions are fractions of the screen's width and height, so the aspect is needed to keep an
    // iris of equal sizes square on screen.
    const float fHalfH = vIrisSize.y * k * apFrustum->GetAspect();
    const float fU0 = static_cast<float>(lColumn) / vGrid.x, fU1 = static_cast<float>(lColumn + 1) / vGrid.x;
    const float fV0 = static_cast<float>(lRow) / vGrid.y, fV1 = static_cast<float>(lRow + 1) / vGrid.y;
    // The corners go round the quad in order; the index pattern 0, 1, 2, 0, 2, 3 below relies on
    // it.
    const float vCorners[4][4] = {{-1, -1, fU0, fV0}, {1, -1, fU1, fV0}, {1, 1, fU1, fV1}, {-1, 1, fU0, fV1}};
    for (int c = 0; c < 4; ++c) {
      float* pP = pPos + (i * 4 + c) * 4;
      pP[0] = vPos.x + vCorners[c][0] * fHalfW;
      pP[1] = vPos.y + vCorners[c][1] * fHalfH;
      pP[2] = fDepth;
      pP[3] = 1;
      float* pC = pColor + (i * 4 + c) * 4;
      pC[0] = color.r;
      pC[1] = color.g;
      pC[2] = color.b;
      pC[3] = color.a;
      float* pT = pTex + (i * 4 + c) * 3;
      pT[0] = vCorners[c][2];
      pT[1] = vCorners[c][3];
      pT[2] = 0;
    }
  }

  // Indices depend only on the quad's number, so those already present stay valid and only missing
  // ones are appended: going from 16 to 20 irises adds 24. After a shrink the surplus stays, and
  // the draw count set below leaves it out.
  const int lCovered = pBuffer->GetIndexNum() / 6;
  for (int i = lCovered; i < lCount; ++i)
    for (int lOffset : {0, 1, 2, 0, 2, 3}) pBuffer->AddIndex(static_cast<uint32_t>(4 * i + lOffset));
  pBuffer->SetElementNumToDraw(6 * lCount);
  pBuffer->UpdateData(kIrisElementMask, lCount > lCovered);

  // Every path after the first Randomize has to reach this line. A return in between would leave
  // the shared generator on the flare's seed, and other users would get the same numbers again
  // after each build.
  cMath::Randomize(lResume);
}

}  // namespace vyke
