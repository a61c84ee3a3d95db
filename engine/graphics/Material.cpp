/*
 * Turns a material's type, texture slots and animation settings into what a renderer reads:
 * programs by render mode, textures by unit, unit ranges, variant flags and a UV matrix.
 * SetTexture and SetBlendMode only store values; Compile must run afterwards before the unit
 * tables and the current blend mode show them. Programs are fetched lazily from the type, and its
 * data load count tells when stored ones have expired. UpdateBeforeRendering then overwrites the
 * animated entries of the compiled unit table. DestroyData gives things back but leaves the type
 * set, which SetType relies on to make new variables.
 */
#include "engine/graphics/Material.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// 5 modes of 16 units give 80 places. A place is mode * 16 + unit, so unit 3 of mode 2 is place
// 35.
constexpr int kUnitPlaces = kMaterialRenderModeNum * kMaterialTextureUnitNum;

cVector3f AxisVector(eMaterialAnimationAxis aAxis) {
  switch (aAxis) {
    case eMaterialAnimationAxis_X: return cVector3f(1, 0, 0);
    case eMaterialAnimationAxis_Y: return cVector3f(0, 1, 0);
    case eMaterialAnimationAxis_Z: return cVector3f(0, 0, 1);
    // An axis outside the three gives a zero vector, so a translation along it moves nothing.
    default: return cVector3f(0, 0, 0);
  }
}

}  // namespace

cMaterial::cMaterial(const tString& asName, const tWString& asFullPath, cGraphics* apGraphics, cResources* apResources,
                     iMaterialType* apType, int64_t alFileTime)
    : iResourceBase(asName, asFullPath, true, alFileTime),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpType(nullptr),
      m_mtxUV(cMatrixf_Identity) {
  // mpType is still null here, so a real type counts as a change and gets its variables made. The
  // blend mode is chosen afterwards, because SetType leaves it alone for a translucent type.
  SetType(apType);
  mBlendMode = (apType && apType->IsTranslucent()) ? eMaterialBlendMode_Add : eMaterialBlendMode_None;
  mCurrentBlendMode = mBlendMode;
  // The array has no initial values of its own, so every entry holds the end mark until Compile
  // fills it.
  for (auto& vRanges : mvUnitRanges)
    for (int& lRange : vRanges) lRange = kMaterialTextureUnitNum;
}

cMaterial::~cMaterial() { DestroyData(); }

void cMaterial::SetType(iMaterialType* apType) {
  // The same type is kept as it is, unless DestroyData took its variables (a reload of a file of
  // the same type): then they are made again, since the type reads the file into them.
  if (apType == mpType && (mpVars != nullptr || apType == nullptr)) return;
  // The material owns its variables object. It goes before the type changes, since the next type
  // creates its own.
  delete mpVars;
  mpVars = nullptr;
  if (apType != mpType) {
    // A file reloaded as another type draws as that type: only translucent types take a blend
    // mode and a depth-test switch, so any other starts again from what a new material holds.
    if (!(apType && apType->IsTranslucent())) {
      // Written directly, because the setters test mpType, which still holds the previous type at
      // this point.
      mBlendMode = eMaterialBlendMode_None;
      mbDepthTest = true;
    }
    // Assigns only the base part, so textures, programs and animations of the material stay
    // untouched.
    static_cast<cMaterialTypeSettings&>(*this) = cMaterialTypeSettings();
  }
  mpType = apType;
  if (mpType) mpVars = mpType->CreateSpecificVariables();
}

// Takes ownership of the object. Passing the one already held must do nothing, or it would be
// deleted and then kept.
void cMaterial::SetVars(iMaterialVars* apVars) {
  if (apVars == mpVars) return;
  delete mpVars;
  mpVars = apVars;
}

iTexture* cMaterial::GetTexture(eMaterialTexture aType) const {
  const int lSlot = static_cast<int>(aType);
  return lSlot >= 0 && lSlot < kMaxMaterialTextures ? mvTextures[lSlot] : nullptr;
}

void cMaterial::SetTexture(eMaterialTexture aType, iTexture* apTexture) {
  const int lSlot = static_cast<int>(aType);
  if (lSlot >= 0 && lSlot < kMaxMaterialTextures) mvTextures[lSlot] = apTexture;
}

void cMaterial::SetBlendMode(eMaterialBlendMode aMode) {
  if (mpType && mpType->IsTranslucent()) mBlendMode = aMode;
}

void cMaterial::SetDepthTest(bool abX) {
  if (mpType && mpType->IsTranslucent()) mbDepthTest = abX;
}

iGpuProgram* cMaterial::GetProgram(eMaterialRenderMode aMode) {
  if (aMode < 0 || aMode >= kMaterialRenderModeNum) return nullptr;
  ForgetProgramsOfAnEarlierLoad();
  if (!mbProgramsFetched) FetchAllPrograms();
  return mvPrograms[aMode];
}

void cMaterial::ForgetProgramsOfAnEarlierLoad() {
  // A differing count means the stored pointers no longer refer to live programs, so they are
  // dropped and never passed to DestroyProgram.
  if (mpType == nullptr || mlProgramsDataLoad == mpType->GetDataLoadCount()) return;
  mlProgramsDataLoad = mpType->GetDataLoadCount();
  for (iGpuProgram*& pProgram : mvPrograms) pProgram = nullptr;
  mbProgramsFetched = false;
  for (bool& bAsked : mvProgramAsked) bAsked = false;
}

// Returns false right after storing a program, even if it was the last one missing; the next call
// finds nothing left and returns true. With a program for all five modes, that makes six calls.
bool cMaterial::FetchNextProgram() {
  ForgetProgramsOfAnEarlierLoad();
  if (mbProgramsFetched) return true;
  // Index 3 has no enumerator but is asked for like the others. Without a type the loop does not
  // run and the fetch counts as finished.
  for (int i = 0; i < kMaterialRenderModeNum && mpType; ++i) {
    if (mvPrograms[i]) continue;
    // A mode already asked for and answered with nothing is not asked again in this round: a
    // type's answer for a mode does not change until its data reloads, and asking costs a
    // variant look-up on every step of the paced fetching.
    if (mvProgramAsked[i]) continue;
    mvProgramAsked[i] = true;
    mvPrograms[i] = mpType->GetGpuProgram(this, static_cast<eMaterialRenderMode>(i));
    if (mvPrograms[i]) return false;
  }
  mbProgramsFetched = true;
  return true;
}

void cMaterial::FetchAllPrograms() {
  while (!FetchNextProgram()) {
  }
}

// Creates the slot's animation on the first mode other than None, and frees it on None. Frame and
// start times are dropped while a slot has no animation, so the mode has to be set before them.
void cMaterial::SetTextureAnimMode(eMaterialTexture aType, eTextureAnimMode aMode) {
  const int lSlot = static_cast<int>(aType);
  if (lSlot < 0 || lSlot >= kMaxMaterialTextures) return;
  if (aMode != eTextureAnimMode_None) {
    if (!mpTextureAnims) mpTextureAnims = std::make_unique<std::unique_ptr<cTextureAnimation>[]>(kMaxMaterialTextures);
    if (!mpTextureAnims[lSlot]) mpTextureAnims[lSlot] = std::make_unique<cTextureAnimation>();
  } else if (mpTextureAnims) {
    mpTextureAnims[lSlot].reset();
  }
  if (cTextureAnimation* pAnim = GetTextureAnimation(aType)) pAnim->SetMode(aMode);
  // Bindings list only slots that have an animation, so adding or removing one outdates them.
  // Before the first build there is nothing to refresh; Compile does it.
  if (mbHasAnimBindings) RebuildAnimBindings();
}

void cMaterial::SetTextureAnimFrameTime(eMaterialTexture aType, float afTime) {
  if (cTextureAnimation* pAnim = GetTextureAnimation(aType)) pAnim->SetFrameTime(afTime);
}

void cMaterial::SetTextureAnimStartTime(eMaterialTexture aType, float afTime) {
  if (cTextureAnimation* pAnim = GetTextureAnimation(aType)) pAnim->SetStartTime(afTime);
}

cTextureAnimation* cMaterial::GetTextureAnimation(eMaterialTexture aType) const {
  const int lSlot = static_cast<int>(aType);
  if (!mpTextureAnims || lSlot < 0 || lSlot >= kMaxMaterialTextures) return nullptr;
  return mpTextureAnims[lSlot].get();
}

void cMaterial::ClearUvAnimations() {
  mvUvAnimations.clear();
  mbHasUvAnimation = false;
  // With the flag off the update no longer touches the matrix, so the last animated offset would
  // stay without this reset.
  m_mtxUV = cMatrixf_Identity;
}

void cMaterial::AddUvAnimation(eMaterialUvAnimation aType, float afSpeed, float afAmp, eMaterialAnimationAxis aAxis) {
  mvUvAnimations.push_back({aType, afSpeed, afAmp, aAxis});
  mbHasUvAnimation = true;
}

// Rebuilds everything derived from the type and the slots. The order matters: unit textures come
// first, because the ranges and the animation bindings are read from them.
void cMaterial::Compile() {
  for (int i = 0; i < kMaterialRenderModeNum; ++i) {
    mbHasMaterialSpecificProgramVars[i] = false;
    mbHasObjectSpecificProgramVars[i] = false;
  }
  ForgetProgramsOfAnEarlierLoad();
  // Programs are exchanged only if they were already fetched; otherwise the lazy fetch gets them
  // later. The new one is requested before the old one is handed back.
  if (mbProgramsFetched && mpType) {
    for (int i = 0; i < kMaterialRenderModeNum; ++i) {
      const auto mode = static_cast<eMaterialRenderMode>(i);
      iGpuProgram* pOld = mvPrograms[i];
      mvPrograms[i] = mpType->GetGpuProgram(this, mode);
      if (pOld) mpType->DestroyProgram(this, mode, pOld);
    }
  }
  for (int i = 0; i < kMaterialRenderModeNum; ++i) {
    for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit)
      mvUnitTextures[i][lUnit] =
          mpType ? mpType->GetTextureForUnit(this, static_cast<eMaterialRenderMode>(i), lUnit) : nullptr;
  }
  for (int i = 0; i < kMaterialRenderModeNum; ++i) {
    bool bGap = false;
    int lCount = 0;
    for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit) {
      const bool bHas = mvUnitTextures[i][lUnit] != nullptr;
      // bGap is true while inside a run of empty units, so a unit is recorded whenever it differs
      // from the run before it. Textures in units 0, 1 and 4 give 2, 4, 5 and then 16s: filled up
      // to 2, empty up to 4, filled up to 5. An empty unit 0 makes the first entry 0.
      if (bHas == bGap) {
        mvUnitRanges[i][lCount++] = lUnit;
        bGap = !bGap;
      }
    }
    // At most 16 changes can be recorded in the 17 entries, so at least one end mark always fits.
    for (; lCount <= kMaterialTextureUnitNum; ++lCount) mvUnitRanges[i][lCount] = kMaterialTextureUnitNum;
  }
  if (mpTextureAnims) {
    bool bAnimated = false;
    for (int lSlot = 0; lSlot < kMaxMaterialTextures; ++lSlot)
      if (mvTextures[lSlot] && mvTextures[lSlot]->IsAnimated() && mpTextureAnims[lSlot]) bAnimated = true;
    if (bAnimated) {
      mbHasAnimatedTextures = true;
      if (!mpAnimFrames) mpAnimFrames = std::make_unique<int[]>(kMaxMaterialTextures);
      RebuildAnimBindings();
    }
  }
  // Runs after the per-mode program variable flags were cleared above, so what the type sets here
  // is kept.
  if (mpType) mpType->CompileMaterialSpecifics(this);
  mCurrentBlendMode = mBlendMode;
  for (int i = 0; i < kMaterialRenderModeNum; ++i)
    mvVariantFlags[i] = mpType ? mpType->GetVariantFlags(this, static_cast<eMaterialRenderMode>(i)) : 0;
}

// Links each unit place to the animated slot it shows, so the update writes only those places. The
// first matching slot wins, which gives a place at most one binding.
void cMaterial::RebuildAnimBindings() {
  mvAnimBindings.clear();
  mbHasAnimBindings = true;
  if (!mpTextureAnims) return;
  iTexture* const* pPlaces = &mvUnitTextures[0][0];
  for (int lPlace = 0; lPlace < kUnitPlaces; ++lPlace) {
    if (pPlaces[lPlace] == nullptr) continue;
    for (int lSlot = 0; lSlot < kMaxMaterialTextures; ++lSlot) {
      iTexture* pTex = mvTextures[lSlot];
      if (pTex == nullptr || !pTex->IsAnimated() || !mpTextureAnims[lSlot]) continue;
      // Once the animations ran, a place shows the frame its slot is at, not the slot's texture:
      // it is still that slot's place, or a later rebuild would freeze it on that frame.
      const bool bShowsFrame = mpAnimFrames && pPlaces[lPlace] == pTex->GetFrameTexture(mpAnimFrames[lSlot]);
      if (pTex == pPlaces[lPlace] || bShowsFrame) {
        mvAnimBindings.push_back({lSlot, lPlace});
        break;
      }
    }
  }
}

float cMaterial::GetRendererTime() const {
  iRenderer* pRenderer = mpGraphics ? mpGraphics->GetRenderer(eRenderer_Main) : nullptr;
  return pRenderer ? pRenderer->GetTimeCount() : 0.0f;
}

void cMaterial::UpdateBeforeRendering(float afTimeStep) {
  (void)afTimeStep;
  if (!mbHasAnimatedTextures && !mbHasUvAnimation) return;
  const float fTime = GetRendererTime();
  // Both steps get the same time, so texture frames and UV movement stay in step.
  if (mbHasAnimatedTextures) UpdateTextureAnimations(fTime);
  if (mbHasUvAnimation) UpdateUvAnimation(fTime);
}

void cMaterial::UpdateTextureAnimations(float afTime) {
  if (!mpTextureAnims || !mpAnimFrames) return;
  for (int lSlot = 0; lSlot < kMaxMaterialTextures; ++lSlot) {
    iTexture* pTex = mvTextures[lSlot];
    // Frames are worked out once per slot before any place is written, since one slot may be bound
    // in several modes or units.
    if (mpTextureAnims[lSlot] && pTex && pTex->IsAnimated())
      mpAnimFrames[lSlot] = mpTextureAnims[lSlot]->GetFrame(pTex, afTime);
  }
  iTexture** pPlaces = &mvUnitTextures[0][0];
  for (const cAnimBinding& binding : mvAnimBindings) {
    iTexture* pFrame = mvTextures[binding.mlSlot]->GetFrameTexture(mpAnimFrames[binding.mlSlot]);
    // If the texture has no frame to give, the place keeps what it showed before.
    if (pFrame) pPlaces[binding.mlUnitPlace] = pFrame;
  }
}

void cMaterial::UpdateUvAnimation(float afTime) {
  // Starts from identity each time, because the steps are computed from the total time and not
  // from the last update. Adding to the old matrix would count the elapsed time again.
  m_mtxUV = cMatrixf_Identity;
  for (const cMaterialUvAnimation& anim : mvUvAnimations) {
    const cVector3f vAxis = AxisVector(anim.mAxis);
    cMatrixf mtxStep;
    switch (anim.mType) {
      // Speed 0.5 at time 3 gives an offset of 1.5 along the axis.
      case eMaterialUvAnimation_Translate: mtxStep = cMath::MatrixTranslate(vAxis * (anim.mfSpeed * afTime)); break;
      case eMaterialUvAnimation_Sin:
        // The speed scales the time inside the sine and the amplitude bounds the offset: with
        // amplitude 0.2 it swings between -0.2 and 0.2.
        mtxStep = cMath::MatrixTranslate(vAxis * (std::sin(afTime * anim.mfSpeed) * anim.mfAmp));
        break;
      case eMaterialUvAnimation_Rotate:
        mtxStep = cMath::MatrixRotate(vAxis * (anim.mfSpeed * afTime), eEulerRotationOrder_XYZ);
        break;
      // An unknown kind skips the multiplication too, so the matrix built so far is kept.
      default: continue;
    }
    // Steps combine in the order they were added, and a rotation followed by a translation differs
    // from the reverse.
    m_mtxUV = cMath::MatrixMul(m_mtxUV, mtxStep);
  }
}

// Creates the entry on first request. The returned pointer stays valid while other objects are
// added, until RemoveRenderableData or DestroyData drops it.
cOcclusionCullingData* cMaterial::GetRenderableData(iRenderable* apObject) {
  if (!mpRenderableData) mpRenderableData = std::make_unique<std::map<iRenderable*, std::unique_ptr<cOcclusionCullingData>>>();
  auto& pData = (*mpRenderableData)[apObject];
  if (!pData) pData = std::make_unique<cOcclusionCullingData>();
  return pData.get();
}

// Entries are keyed by the bare pointer, so one left behind would be handed to a new object at the
// same address.
void cMaterial::RemoveRenderableData(iRenderable* apObject) {
  if (mpRenderableData) mpRenderableData->erase(apObject);
}

void cMaterial::DestroyData() {
  delete mpVars;
  mpVars = nullptr;
  // After the graphics module's teardown the types are gone; their programs went with them.
  if (gMaterialTypesAlive) ForgetProgramsOfAnEarlierLoad();
  if (gMaterialTypesAlive && mpType) {
    for (int i = 0; i < kMaterialRenderModeNum; ++i) {
      if (mvPrograms[i]) mpType->DestroyProgram(this, static_cast<eMaterialRenderMode>(i), mvPrograms[i]);
      mvPrograms[i] = nullptr;
    }
  }
  // Lets a reloaded material ask the type for every mode again, including those that had no
  // program.
  mbProgramsFetched = false;
  for (bool& bAsked : mvProgramAsked) bAsked = false;
  // With the flag off, the slots keep their pointers and the textures are left to whoever manages
  // them.
  if (mbAutoDestroyTextures) {
    cTextureManager* pManager = mpResources ? mpResources->GetTextureManager() : nullptr;
    for (iTexture*& pTex : mvTextures) {
      if (pTex && pManager) pManager->Destroy(pTex);
      pTex = nullptr;
    }
  }
  // Only the animations are freed; the array stays, and its empty slots read as not animated.
  if (mpTextureAnims)
    for (int i = 0; i < kMaxMaterialTextures; ++i) mpTextureAnims[i].reset();
  mbHasAnimatedTextures = false;
  mpRenderableData.reset();
}

}  // namespace vyke
