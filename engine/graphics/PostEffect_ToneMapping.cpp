/*
 * Turns the rendered image into the displayed one: exposure, white cut, colour grading through a
 * cube-shaped table, film grain and a three-level bloom, joined in one last full-screen draw.
 * RenderEffect first builds the bloom in six small buffers, then advances the fades by the frame
 * time, then picks a program for the enabled features. The Fade methods set up targets and speeds;
 * the per-frame update moves the values and overwrites the exposure and white cut in the parameter
 * block. The type object holds the programs and has to outlive its effects. Bloom needs
 * CreateBuffers to have run.
 */
#include "engine/graphics/PostEffect_ToneMapping.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {

namespace {

constexpr const char* kNoiseTextureName = "core_noise2D.dds";
constexpr const char* kDefaultGradingName = "grading_default.dds";
// Side of the table used when no grading file can be had; 2 is exact with linear filtering.
constexpr int kIdentityGradingSide = 2;

// Uniform ids of the tone-mapping program set and of the bloom programs.
enum eToneMappingVar {
  // One set of ids serves all these programs, so each number must stay unique even where a single
  // program uses it. avUvClamp has the same id in the bright-pass, blur and copy programs, which
  // lets SetClamp work on each of them.
  eToneMappingVar_afKey = 0,
  eToneMappingVar_afExposure = 1,
  eToneMappingVar_afWhiteCut = 2,
  eToneMappingVar_afInvGammaCorrection = 3,
  eToneMappingVar_afGradingBlendWeight = 4,
  eToneMappingVar_afBrightPass = 5,
  eToneMappingVar_avBloomTint = 6,
  eToneMappingVar_avWeights = 7,
  eToneMappingVar_avSizeWeight = 8,
  eToneMappingVar_afT = 9,
  eToneMappingVar_avTransform0 = 10,
  eToneMappingVar_avTransform1 = 11,
  eToneMappingVar_afIntensity = 12,
  eToneMappingVar_avOffsets = 13,
  eToneMappingVar_avInvScreenSize = 14,
  eToneMappingVar_afBloomFalloff = 15,
  eToneMappingVar_avUvClamp = 16,
  // The three bloom clamps must keep consecutive ids, since RenderEffect reaches them as the first
  // id plus the level.
  eToneMappingVar_avBloomClamp0 = 17,
  eToneMappingVar_avBloomClamp1 = 18,
  eToneMappingVar_avBloomClamp2 = 19,
  eToneMappingVar_avSourceClamp = 20,
  eToneMappingVar_afTexel = 21,
};

// Bits of gvToneMappingFlags.
enum eToneMappingFlag {
  // Each feature has a bit of its own, so a combination is a sum: grading with bloom and film
  // grain is 1 + 4 + 8 = 13.
  eToneMappingFlag_UseColorGrading = 1,
  eToneMappingFlag_UseBlendGrading = 2,
  eToneMappingFlag_UseBloom = 4,
  eToneMappingFlag_UseFilmGrain = 8,
  eToneMappingFlag_UseSRGB = 16,
};

constexpr float kInvPi = 0.318309886f;

// CreateGpuPrograms compiles this count into the blur shaders and RenderBloomBlur uploads that
// many weights and offsets, so both have to take it from here. Without a low-level device the
// width counts as 0, which gives the minimum of 8.
int BlurSampleCount(iLowLevelGraphics* apLowLevel) {
  return cPostEffect_ToneMapping::GetBloomBlurSampleCount(apLowLevel ? apLowLevel->GetScreenSizeInt().x : 0);
}

// A missing texture gives the empty name, which LoadGradingTexture turns back into no texture.
tString TextureName(iTexture* apTexture) { return apTexture ? apTexture->GetName() : tString(); }

// The texels of a texture of avSize that cover the view (given in the input's pixels from its
// top-left corner, the input of avInputSize), rows counted from the bottom as texture coordinates
// run; partly covered texels count.
cPostEffect_ToneMapping::cTexelRect CoveringTexels(const cVector2l& avSize, const cVector2l& avInputSize,
                                                   const cVector2l& avViewPos, const cVector2l& avViewSize) {
  // The view's y runs down from the top, so the rows are turned over here. For a 1920x1080 input
  // with a 960x540 view at (0, 0), lBottom is 540 and lTop 1080; a 480x270 level then gets columns
  // 0 to 240 and rows 135 to 270, the end values being exclusive.
  const int lBottom = avInputSize.y - avViewPos.y - avViewSize.y;
  const int lTop = avInputSize.y - avViewPos.y;
  // Start edges round down and end edges round up. With 480 texels over 1920 pixels, a start at
  // pixel 5 lies at 1.25 and gives texel 1, while an end at pixel 10 lies at 2.5 and gives 3. The
  // pixel count must be above 0.
  auto lower = [](int alX, int alTexels, int alPixels) { return alX * alTexels / alPixels; };
  auto upper = [](int alX, int alTexels, int alPixels) { return (alX * alTexels + alPixels - 1) / alPixels; };
  return {lower(avViewPos.x, avSize.x, avInputSize.x), lower(lBottom, avSize.y, avInputSize.y),
          upper(avViewPos.x + avViewSize.x, avSize.x, avInputSize.x), upper(lTop, avSize.y, avInputSize.y)};
}

// Reads kept within the rectangle's texel centres (min u, min v, max u, max v). A side on the
// texture's own edge is left open: the texture's clamp to its edge does the same there.
cVector4f TexelClamp(const cPostEffect_ToneMapping::cTexelRect& aRect, const cVector2l& avSize) {
  // At least 1, so that a texture without a size does not cause a division by zero.
  const float fW = static_cast<float>(std::max(avSize.x, 1)), fH = static_cast<float>(std::max(avSize.y, 1));
  // Half a texel inward is the centre of the outermost texel allowed, so linear filtering cannot
  // mix in a neighbour from outside the view. For columns 0 to 240 of 480 the right limit is 239.5
  // / 480, about 0.499, and the left one is -1. The values -1 and 2 lie beyond the 0 to 1 range
  // and so put no limit on reads within it.
  return cVector4f(aRect.mlX0 > 0 ? (static_cast<float>(aRect.mlX0) + 0.5f) / fW : -1.0f,
                   aRect.mlY0 > 0 ? (static_cast<float>(aRect.mlY0) + 0.5f) / fH : -1.0f,
                   aRect.mlX1 < avSize.x ? (static_cast<float>(aRect.mlX1) - 0.5f) / fW : 2.0f,
                   aRect.mlY1 < avSize.y ? (static_cast<float>(aRect.mlY1) - 0.5f) / fH : 2.0f);
}

cVector2l TextureSize(iTexture* apTexture) { return cVector2l(apTexture->GetWidth(), apTexture->GetHeight()); }

}  // namespace

//------------------------------------------------------------------------------------------------
// Type

cPostEffectType_ToneMapping::cPostEffectType_ToneMapping(cGraphics* apGraphics, cResources* apResources)
    : iPostEffectType("ToneMapping", apGraphics, apResources) {}

// A virtual call made by a base destructor would no longer reach this class's version, so the
// programs have to be torn down here.
cPostEffectType_ToneMapping::~cPostEffectType_ToneMapping() { DestroyGpuPrograms(); }

iPostEffect* cPostEffectType_ToneMapping::CreatePostEffect(iPostEffectParams* apParams) {
  // The graphics module applies the block once the buffers exist; applying it here as well would
  // count the default grading table's user twice.
  (void)apParams;
  return new cPostEffect_ToneMapping(mpGraphics, mpResources, this);
}

void cPostEffectType_ToneMapping::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  mbProgramsCreated = true;
  if (mpGraphics == nullptr || mpResources == nullptr) return;

  mpProgramManager = new ProgramComboManager("", mpGraphics, mpResources, 1);
  mpProgramManager->SetupProgramSet(0, "ToneMapping", "posteffect_tonemapping_vtx.vksl",
                                    "posteffect_tonemapping_frag.vksl", gvToneMappingFlags,
                                    static_cast<int>(std::size(gvToneMappingFlags)), nullptr);
  // No "afBrightPass" here: the tone-mapping shaders have no such uniform; the bright-pass
  // program registers it (below).
  const std::pair<const char*, int> vVars[] = {
      {"afKey", eToneMappingVar_afKey},
      {"afExposure", eToneMappingVar_afExposure},
      {"afWhiteCut", eToneMappingVar_afWhiteCut},
      {"afInvGammaCorrection", eToneMappingVar_afInvGammaCorrection},
      {"afGradingBlendWeight", eToneMappingVar_afGradingBlendWeight},
      {"avBloomTint", eToneMappingVar_avBloomTint},
      {"avSizeWeight", eToneMappingVar_avSizeWeight},
      {"afT", eToneMappingVar_afT},
      {"avTransform0", eToneMappingVar_avTransform0},
      {"avTransform1", eToneMappingVar_avTransform1},
      {"afIntensity", eToneMappingVar_afIntensity},
      {"afBloomFalloff", eToneMappingVar_afBloomFalloff},
      {"avInvScreenSize", eToneMappingVar_avInvScreenSize},
      {"avBloomClamp0", eToneMappingVar_avBloomClamp0},
      {"avBloomClamp1", eToneMappingVar_avBloomClamp1},
      {"avBloomClamp2", eToneMappingVar_avBloomClamp2},
  };
  for (const auto& [sName, lId] : vVars) mpProgramManager->AddVariable(sName, lId, 0);

  // [0] vertical, [1] horizontal, [2] vertical from the level above.
  for (int i = 0; i < 3; ++i) {
    cPrepParserVarContainer vars;
    vars.AddInt("kBlurSamples", BlurSampleCount(mpGraphics->GetLowLevel()));
    vars.Add("BLOOM_VERSION_030");
    // Index 0 sets neither define. RenderBloomBlur depends on this order, as it asks for the blur
    // program by its pass number, 0 for vertical and 1 for horizontal.
    if (i == 1) vars.Add("BlurHorisontal");
    if (i == 2) vars.Add("FromUpperLevel");
    mvBlurPrograms[i] = mpGraphics->CreateGpuProgramFromShaders("BloomBlur", "posteffect_tonemapping_vtx.vksl",
                                                                "posteffect_bloomhdr_blur_frag.vksl", &vars);
    if (mvBlurPrograms[i]) {
      mvBlurPrograms[i]->GetVariableAsId("avWeights", eToneMappingVar_avWeights);
      mvBlurPrograms[i]->GetVariableAsId("avOffsets", eToneMappingVar_avOffsets);
      mvBlurPrograms[i]->GetVariableAsId("avUvClamp", eToneMappingVar_avUvClamp);
      // This variant alone reads from another level's texture, so it needs a second clamp, for
      // that source, and a texel size.
      if (i == 2) {
        mvBlurPrograms[i]->GetVariableAsId("avSourceClamp", eToneMappingVar_avSourceClamp);
        mvBlurPrograms[i]->GetVariableAsId("afTexel", eToneMappingVar_afTexel);
      }
    }
  }

  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  vars.Add("UseUvCoord1");
  mpBrightPassProgram = mpGraphics->CreateGpuProgramFromShaders("Bright Pass", "posteffect_tonemapping_vtx.vksl",
                                                                "posteffect_bloomhdr_brightpass_frag.vksl", &vars);
  if (mpBrightPassProgram) {
    mpBrightPassProgram->GetVariableAsId("afBrightPass", eToneMappingVar_afBrightPass);
    mpBrightPassProgram->GetVariableAsId("avInvScreenSize", eToneMappingVar_avInvScreenSize);
    mpBrightPassProgram->GetVariableAsId("avUvClamp", eToneMappingVar_avUvClamp);
  }

  cPrepParserVarContainer copyVars;
  copyVars.Add("UseUvClamp");
  mpBloomCopyProgram = mpGraphics->CreateGpuProgramFromShaders("BloomCopy", "posteffect_tonemapping_vtx.vksl",
                                                               "posteffect_copy_frag.vksl", &copyVars);
  if (mpBloomCopyProgram) mpBloomCopyProgram->GetVariableAsId("avUvClamp", eToneMappingVar_avUvClamp);

  // DestroyGpuPrograms sets its pointers to these five to null but does not destroy them one by
  // one, so they are put into the list of programs. Those that could not be created are left out,
  // which keeps null out of the list.
  for (iGpuProgram* pProgram :
       {mvBlurPrograms[0], mvBlurPrograms[1], mvBlurPrograms[2], mpBrightPassProgram, mpBloomCopyProgram})
    if (pProgram) mvPrograms.push_back(pProgram);
}

void cPostEffectType_ToneMapping::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  // Effects fetch these pointers again at each draw and test them, so null makes them take the
  // path without a program where a stale pointer would be used after its program is gone.
  mvBlurPrograms[0] = mvBlurPrograms[1] = mvBlurPrograms[2] = nullptr;
  mpBrightPassProgram = nullptr;
  mpBloomCopyProgram = nullptr;
  delete mpProgramManager;
  mpProgramManager = nullptr;
}

//------------------------------------------------------------------------------------------------
// Effect

cPostEffect_ToneMapping::cPostEffect_ToneMapping(cGraphics* apGraphics, cResources* apResources,
                                                 iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_ToneMapping*>(apType)) {
  if (cTextureManager* pTextures = apResources ? apResources->GetTextureManager() : nullptr) {
    mpNoiseTexture = pTextures->Create2D(kNoiseTextureName, false, eTextureType_2D, eTextureUsage_Normal, 0, false);
    mpDefaultGradingTexture = pTextures->Create3D(kDefaultGradingName, false, eTextureUsage_Normal, 0, false);
    // A default table of the wrong shape is treated as absent, which makes OnSetParams fall back
    // to the identity table.
    if (mpDefaultGradingTexture && !IsValidGradingTexture(mpDefaultGradingTexture, kDefaultGradingName))
      mpDefaultGradingTexture = nullptr;
  }
  // Each call moves the second transform into the first and draws a new second one, so it takes
  // two calls to fill both.
  RandomizeNoiseTransform();
  RandomizeNoiseTransform();
}

cPostEffect_ToneMapping::~cPostEffect_ToneMapping() {
  // The identity table is made by this object through the graphics module, unlike the tables from
  // files, which come from the texture manager; so it is destroyed here.
  if (mpIdentityGradingTexture && mpGraphics) mpGraphics->DestroyTexture(mpIdentityGradingTexture);
}

void cPostEffect_ToneMapping::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base's members go one level deeper than this class's own. SaveScriptableVars and
  // LoadScriptableVars use the same two levels, and all three have to agree.
  iPostEffect::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  // The member is taken by reference because its place inside the object is recorded, not its
  // value.
  auto addFloat = [&](const char* asName, const float& afMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(afMember), sizeof(float), eSavedVarType_Float);
  };
  auto addBool = [&](const char* asName, const bool& abMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(abMember), sizeof(bool), eSavedVarType_Bool);
  };
  // The progress of the fades is listed along with their targets, so that a fade saved halfway can
  // go on after loading.
  addFloat("mfGradingTransitionSpeed", mfGradingTransitionSpeed);
  addFloat("mfQueuedGradingTransitionSpeed", mfQueuedGradingTransitionSpeed);
  addFloat("mfGradingTransitionWeight", mfGradingTransitionWeight);
  addBool("mbGradingTransition", mbGradingTransition);
  addFloat("mfExposureSrc", mfExposureSrc);
  addFloat("mfExposureDst", mfExposureDst);
  addFloat("mfWhiteCutSrc", mfWhiteCutSrc);
  addFloat("mfWhiteCutDst", mfWhiteCutDst);
  addFloat("mfWindowExposure", mfWindowExposure);
  addFloat("mfWindowWhiteCut", mfWindowWhiteCut);
  addFloat("mfWindowExposureTarget", mfWindowExposureTarget);
  addFloat("mfWindowWhiteCutTarget", mfWindowWhiteCutTarget);
  addFloat("mfTransition", mfTransition);
  addFloat("mfTransitionTime", mfTransitionTime);
  addFloat("mfTransitionSpeed", mfTransitionSpeed);
  // These three switches are in the member list, while other fields of the block are written by
  // name in SaveScriptableVars. A new field survives a save only if it is put in one of the two
  // places, and one written by name also needs its line in LoadScriptableVars.
  addBool("mParams.mbUseColorGrading", mParams.mbUseColorGrading);
  addBool("mParams.mbUseBloom", mParams.mbUseBloom);
  addBool("mParams.mbUseFilmGrain", mParams.mbUseFilmGrain);
}

void cPostEffect_ToneMapping::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                 int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "mParams.mfKey", mParams.mfKey);
  SaveVarFloat(apData, "mParams.mfIntensity", mParams.mfIntensity);
  SaveVarFloat(apData, "mParams.mfBrightPass", mParams.mfBrightPass);
  SaveVarFloat(apData, "mParams.mvBloomTint.r", mParams.mvBloomTint.r);
  SaveVarFloat(apData, "mParams.mvBloomTint.g", mParams.mvBloomTint.g);
  SaveVarFloat(apData, "mParams.mvBloomTint.b", mParams.mvBloomTint.b);
  SaveVarFloat(apData, "mParams.mvBloomTint.a", mParams.mvBloomTint.a);
  SaveVarFloat(apData, "mParams.mfBloomWidth", mParams.mfBloomWidth);
  SaveVarFloat(apData, "mParams.mfBloomFalloff", mParams.mfBloomFalloff);
  SaveVarBool(apData, "mParams.mbSRGB", mParams.mbSRGB);
  // The stand-in identity table has no file; it saves as "none" and comes back as the default.
  auto saveName = [&](const char* asName, iTexture* apTexture) {
    SaveVarString(apData, asName, apTexture == mpIdentityGradingTexture ? tString() : TextureName(apTexture));
  };
  saveName("mParams.mpGradingTexture", mParams.mpGradingTexture);
  saveName("mpTargetGradingTexture", mpTargetGradingTexture);
  saveName("mpQueuedGradingTexture", mpQueuedGradingTexture);
}

void cPostEffect_ToneMapping::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                 int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadSavedFloat(apData, "mParams.mfKey", mParams.mfKey);
  LoadSavedFloat(apData, "mParams.mfIntensity", mParams.mfIntensity);
  LoadSavedFloat(apData, "mParams.mfBrightPass", mParams.mfBrightPass);
  LoadSavedFloat(apData, "mParams.mvBloomTint.r", mParams.mvBloomTint.r);
  LoadSavedFloat(apData, "mParams.mvBloomTint.g", mParams.mvBloomTint.g);
  LoadSavedFloat(apData, "mParams.mvBloomTint.b", mParams.mvBloomTint.b);
  LoadSavedFloat(apData, "mParams.mvBloomTint.a", mParams.mvBloomTint.a);
  LoadSavedFloat(apData, "mParams.mfBloomWidth", mParams.mfBloomWidth);
  LoadSavedFloat(apData, "mParams.mfBloomFalloff", mParams.mfBloomFalloff);
  LoadSavedBool(apData, "mParams.mbSRGB", mParams.mbSRGB);

  // An empty name gives null without an error; for the current table, OnSetParams at the end then
  // puts the default in its place.
  mParams.mpGradingTexture = LoadGradingTexture(LoadVarString(apData, "mParams.mpGradingTexture"));
  mpTargetGradingTexture = LoadGradingTexture(LoadVarString(apData, "mpTargetGradingTexture"));
  mpQueuedGradingTexture = LoadGradingTexture(LoadVarString(apData, "mpQueuedGradingTexture"));
  // The flag comes back with the member list, but its table may not, for example when the target
  // was the identity table and was saved as an empty name. Carrying on with the fade would end by
  // making null the current table.
  if (mpTargetGradingTexture == nullptr) mbGradingTransition = false;
  OnSetParams();
}

// Gives null for an empty name, for a file that cannot be loaded and for a table of the wrong
// shape; the last two also report an error. Callers have to accept null.
iTexture* cPostEffect_ToneMapping::LoadGradingTexture(const tString& asName) {
  if (asName.empty()) return nullptr;
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  iTexture* pTexture = pTextures ? pTextures->Create3D(asName, false, eTextureUsage_Normal, 0, false) : nullptr;
  if (pTexture == nullptr) {
    Error("Could not load the color grading texture '%s'\n", asName.c_str());
    return nullptr;
  }
  if (!IsValidGradingTexture(pTexture, asName.c_str())) return nullptr;
  // With a repeating table, linear filtering at the ends of the colour range would mix in texels
  // from the opposite side of the cube.
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  return pTexture;
}

// A 32x32x32 volume passes, while a 1024x32 strip fails on its type and its size. The texture must
// not be null, as its size is read at once.
bool cPostEffect_ToneMapping::IsValidGradingTexture(iTexture* apTexture, const char* asWhat) const {
  const cVector3l vSize = apTexture->GetSize();
  // A texture of another type has no volume to look up in, whatever its size.
  if (apTexture->GetType() == eTextureType_3D && vSize.x >= 1 && vSize.x == vSize.y && vSize.x == vSize.z)
    return true;
  Error("Color grading texture '%s' is %dx%dx%d and %s, not a cube-shaped volume; it is not used\n", asWhat,
        vSize.x, vSize.y, vSize.z, apTexture->GetType() == eTextureType_3D ? "3D" : "not 3D");
  return false;
}

// The table is built the first time a fallback is needed and then kept. The member is set last,
// after every step that can fail, so a failed attempt leaves it null and the next call tries
// again.
void cPostEffect_ToneMapping::CreateIdentityGradingTexture() {
  if (mpIdentityGradingTexture || mpGraphics == nullptr || mpGraphics->GetLowLevel() == nullptr) return;
  constexpr int n = kIdentityGradingSide;
  unsigned char vData[n * n * n * 4];
  for (int z = 0; z < n; ++z) {
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Four bytes per texel, with x running fastest: (1, 0, 1) has the index ((1 * 2 + 0) * 2 +
        // 1) * 4 = 20 and holds 255, 0, 255, 255. Red follows x, green y and blue z, so looking up
        // a colour gives the same colour.
        unsigned char* p = vData + ((z * n + y) * n + x) * 4;
        p[0] = static_cast<unsigned char>(x * 255 / (n - 1));
        p[1] = static_cast<unsigned char>(y * 255 / (n - 1));
        p[2] = static_cast<unsigned char>(z * 255 / (n - 1));
        p[3] = 255;
      }
    }
  }
  iTexture* pTexture = mpGraphics->CreateTexture("IdentityGrading", eTextureType_3D, eTextureUsage_Normal);
  if (pTexture == nullptr) return;
  if (!pTexture->CreateFromRawData(cVector3l(n, n, n), ePixelFormat_RGBA, vData)) {
    Error("Could not create the identity color grading table\n");
    mpGraphics->DestroyTexture(pTexture);
    return;
  }
  // The table holds just the eight corners of the colour cube; filtering supplies the values
  // between them. With nearest filtering each channel would snap to 0 or 255.
  pTexture->SetFilter(eTextureFilter_Bilinear);
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  mpIdentityGradingTexture = pTexture;
}

// Fills an empty grading slot in the parameter block: a table already set is kept, otherwise the
// default file is used, and failing that the identity table. SetParams and LoadScriptableVars call
// this after they change the block.
void cPostEffect_ToneMapping::OnSetParams() {
  if (mParams.mpGradingTexture) return;
  if (mpDefaultGradingTexture) {
    mpDefaultGradingTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    // The parameter block now holds the default table beside mpDefaultGradingTexture, so it is
    // counted as one more user.
    mpDefaultGradingTexture->IncUserCount();
    mParams.mpGradingTexture = mpDefaultGradingTexture;
    return;
  }
  Warning("Couldn't load the default color grading texture: %s\n", kDefaultGradingName);
  // Grading without a table would sample nothing; the identity table leaves colours as they are.
  CreateIdentityGradingTexture();
  mParams.mpGradingTexture = mpIdentityGradingTexture;
}

void cPostEffect_ToneMapping::CreateBuffers() {
  if (mpGraphics == nullptr || mpLowLevelGraphics == nullptr) return;
  const cVector2l vScreen = mpLowLevelGraphics->GetScreenSizeInt();
  // Two equal buffers for each level, because a blur pass cannot read the texture it is writing.
  // On a 1920x1080 screen the sizes are 480x270, 240x135 and 120x67.
  static constexpr int kDivisors[6] = {4, 4, 8, 8, 16, 16};
  for (int i = 0; i < 6; ++i) {
    // Whole-number division gives 0 for the last level on a screen less than 16 pixels wide or
    // high; no buffer is requested then.
    const cVector2l vSize(vScreen.x / kDivisors[i], vScreen.y / kDivisors[i]);
    iFrameBuffer* pBuffer =
        vSize.x > 0 && vSize.y > 0 ? mpGraphics->GetTempFrameBuffer(vSize, ePixelFormat_RGBA16, i) : nullptr;
    iFrameBufferAttachment* pColor = pBuffer ? pBuffer->GetColorAttachment(0) : nullptr;
    // A missing buffer is stored as null and not skipped, so that an index still tells the level
    // and the half of the pair; RenderEffect then leaves the bloom out. Entries are appended, so
    // DestroyBuffers has to run before a second call, as RenderEffect expects exactly six.
    mvBloomFrameBuffers.push_back(pBuffer);
    mvBloomTextures.push_back(static_cast<iTexture*>(pColor));
  }
}

// The textures are the colour attachments of the buffers, so they are dropped from their list
// without a release of their own.
void cPostEffect_ToneMapping::DestroyBuffers() {
  if (mpGraphics)
    for (iFrameBuffer* pBuffer : mvBloomFrameBuffers)
      if (pBuffer) mpGraphics->ReleaseTempFrameBuffer(pBuffer);
  mvBloomFrameBuffers.clear();
  mvBloomTextures.clear();
}

//------------------------------------------------------------------------------------------------
// Fades

void cPostEffect_ToneMapping::FadeExposure(float afExposure, float afWhiteCut, float afTime) {
  mfTransitionTime = afTime;
  // Asking again for the target already set records the time but leaves a running fade at its
  // speed, so repeated calls do not restart it.
  if (afExposure == mfExposureDst && afWhiteCut == mfWhiteCutDst) return;
  // Progress per second. The floor of 0.001 turns a time of 0 into a speed of 1000, which
  // completes the fade in one update at ordinary frame times.
  mfTransitionSpeed = 1.0f / std::max(afTime, 0.001f);
  if (afExposure == mfExposureSrc && afWhiteCut == mfWhiteCutSrc) {
    // Back to where the running fade started: run it backwards from where it is.
    mfExposureSrc = mfExposureDst;
    // With a fade from 0 to 2 stopped at progress 0.3, a call for 0 gives the start 2, the target
    // 0 and the progress 0.7. On a curve that is symmetric about its middle this is the same value
    // as before, so the image does not jump.
    mfWhiteCutSrc = mfWhiteCutDst;
    mfTransition = 1.0f - mfTransition;
  } else {
    mfExposureSrc = mParams.mfExposure;
    mfWhiteCutSrc = mParams.mfWhiteCut;
    mfTransition = 0;
  }
  mfExposureDst = afExposure;
  mfWhiteCutDst = afWhiteCut;
}

// Sets the targets and nothing else. UpdateExposureAndGrading moves the window values toward them
// frame by frame and adds them on top of the main fade.
void cPostEffect_ToneMapping::FadeWindowExposure(float afExposure, float afWhiteCut) {
  mfWindowExposureTarget = afExposure;
  mfWindowWhiteCutTarget = afWhiteCut;
}

// At most two tables are blended while one more waits. Null asks for the default table. With no
// fade running, a new one starts at weight 0; during a fade the outcome depends on whether the
// table is the present target, the one being left or a third. A table of the wrong shape changes
// nothing.
void cPostEffect_ToneMapping::FadeGradingTexture(iTexture* apTexture, float afTime) {
  iTexture* pTexture = apTexture ? apTexture : mpDefaultGradingTexture;
  if (pTexture == nullptr) {
    // No usable default table: its identity stand-in is the default.
    CreateIdentityGradingTexture();
    pTexture = mpIdentityGradingTexture;
  }
  if (pTexture == nullptr) return;
  if (!IsValidGradingTexture(pTexture, pTexture->GetName().c_str())) return;
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  const float fSpeed = 1.0f / std::max(afTime, 0.001f);

  if (!mbGradingTransition) {
    mbGradingTransition = true;
    mfGradingTransitionWeight = 0;
    mpTargetGradingTexture = pTexture;
    mfGradingTransitionSpeed = fSpeed;
    return;
  }
  if (pTexture == mpTargetGradingTexture) return;
  if (pTexture == mParams.mpGradingTexture) {
    // Exchanging the tables and mirroring the weight keeps the mix as it is: 0.25 of the way from
    // A to B is 0.75 of the way from B to A. The fade then runs on toward the table it came from.
    std::swap(mParams.mpGradingTexture, mpTargetGradingTexture);
    mfGradingTransitionWeight = 1.0f - mfGradingTransitionWeight;
    mfGradingTransitionSpeed = fSpeed;
    return;
  }
  // A third table: finish or undo the running fade quickly, whichever is nearer, then fade on.
  if (mfGradingTransitionWeight < 0.4f) {
    // At weight 0.3 the exchange gives 0.7, which leaves 0.3 to run where finishing the fade
    // forward would take 0.7.
    std::swap(mParams.mpGradingTexture, mpTargetGradingTexture);
    mfGradingTransitionWeight = 1.0f - mfGradingTransitionWeight;
  }
  // No more than 0.6 of the weight is left at this point, so a speed of at least 10 ends the fade
  // in about 0.06 seconds.
  mfGradingTransitionSpeed = std::max(mfGradingTransitionSpeed, 10.0f);
  // There is one waiting slot, so a later request replaces an earlier one.
  // UpdateExposureAndGrading starts the waiting table, at the speed kept with it, when the present
  // fade ends.
  mpQueuedGradingTexture = pTexture;
  mfQueuedGradingTransitionSpeed = fSpeed;
}

// RenderEffect calls this once per draw, before it chooses the program and textures, so that they
// match the state left here.
void cPostEffect_ToneMapping::UpdateExposureAndGrading(float afTimeStep) {
  float fWindowRate = afTimeStep * 0.5f;
  // A speed above 0 marks a running exposure fade. At its end the speed drops to 0 while the
  // progress stays at 1, which keeps the target in force. Meanwhile the window values move at half
  // their usual rate.
  if (mfTransitionSpeed > 0) {
    mfTransition += mfTransitionSpeed * afTimeStep;
    if (mfTransition > 1) {
      mfTransition = 1;
      mfTransitionSpeed = 0;
    }
    fWindowRate = afTimeStep * 0.25f;
  }
  // Each update covers a share of the gap that is left, so the movement slows down near the
  // target. At 1/60 s and the usual rate the share is 0.5 / 60, about 0.8 percent.
  mfWindowExposure += (mfWindowExposureTarget - mfWindowExposure) * fWindowRate;
  mfWindowWhiteCut += (mfWindowWhiteCutTarget - mfWindowWhiteCut) * fWindowRate;

  const float fS = cMath::SigmoidCurve(mfTransition);
  // Rebuilt from the fade state at every update, so an exposure or white cut written straight into
  // the block is lost at the next one. Lasting changes go through FadeExposure or
  // FadeWindowExposure.
  mParams.mfExposure = mfExposureSrc + (mfExposureDst - mfExposureSrc) * fS + mfWindowExposure;
  mParams.mfWhiteCut = mfWhiteCutSrc + (mfWhiteCutDst - mfWhiteCutSrc) * fS + mfWindowWhiteCut;

  if (!mbGradingTransition) return;
  mfGradingTransitionWeight += afTimeStep * mfGradingTransitionSpeed;
  if (mfGradingTransitionWeight < 1) return;
  // The weight goes back to 0 in the same step in which the target becomes the current table.
  // Weight 1 of the old pair and weight 0 of the new one show the same table, so no jump is seen.
  mfGradingTransitionWeight = 0;
  // Has to come before a waiting table takes over the target slot, or the table just reached would
  // be lost.
  mParams.mpGradingTexture = mpTargetGradingTexture;
  if (mpQueuedGradingTexture) {
    mpTargetGradingTexture = mpQueuedGradingTexture;
    mpQueuedGradingTexture = nullptr;
    mfGradingTransitionSpeed = mfQueuedGradingTransitionSpeed;
  } else {
    mbGradingTransition = false;
  }
}

//------------------------------------------------------------------------------------------------
// Script parameters

void cPostEffect_ToneMapping::GetParams(float& afKey, float& afGammaCorrection, float& afFilmGrainIntensity,
                                        float& afBrightPass, float& afBloomWidth, cColor& avBloomTint,
                                        float& afBloomFalloff) const {
  afKey = mParams.mfKey;
  afGammaCorrection = mParams.mfGammaCorrection;
  afFilmGrainIntensity = mParams.mfIntensity;
  afBrightPass = mParams.mfBrightPass;
  afBloomWidth = mParams.mfBloomWidth;
  avBloomTint = mParams.mvBloomTint;
  afBloomFalloff = mParams.mfBloomFalloff;
}

// Leaves exposure and white cut alone, as the fades govern those, and does not change the grading
// table unless there is none.
void cPostEffect_ToneMapping::SetParams(float afKey, float afGammaCorrection, float afFilmGrainIntensity,
                                        float afBrightPass, float afBloomWidth, const cColor& avBloomTint,
                                        float afBloomFalloff) {
  mParams.mfKey = afKey;
  mParams.mfGammaCorrection = afGammaCorrection;
  mParams.mfIntensity = afFilmGrainIntensity;
  mParams.mfBrightPass = afBrightPass;
  mParams.mfBloomWidth = afBloomWidth;
  mParams.mvBloomTint = avBloomTint;
  mParams.mfBloomFalloff = afBloomFalloff;
  OnSetParams();
}

//------------------------------------------------------------------------------------------------
// Formulas shared by the pass and the tests

cVector3f cPostEffect_ToneMapping::GetBloomSizeWeights(float afBloomWidth) {
  // A level begins to count when the bloom width passes its size and has full weight at twice that
  // size; squaring makes the start gentle. A width of 12 gives 1 for size 4, 0.25 for size 8, from
  // (12 - 8) / 8 = 0.5 squared, and 0 for size 16.
  auto level = [afBloomWidth](float afSize) {
    const float c = cMath::Clamp((afBloomWidth - afSize) / afSize, 0.0f, 1.0f);
    return c * c;
  };
  return cVector3f(level(4), level(8), level(16));
}

// Builds one side of a Gaussian in which each sample after the centre stands for two neighbouring
// texels, fetched together through linear filtering. With 12 samples the reach is 22 texels. The
// weights are not scaled to a sum of 1 here, and the offsets are in texels. A count of 0 gives two
// empty lists.
void cPostEffect_ToneMapping::GetBloomBlurKernel(int alSamples, float afSpread, std::vector<float>& avWeights,
                                                 std::vector<float>& avOffsets) {
  avWeights.assign(static_cast<size_t>(alSamples), 0.0f);
  avOffsets.assign(static_cast<size_t>(alSamples), 0.0f);
  if (alSamples <= 0) return;
  avWeights[0] = 1;
  for (int i = 1; i < alSamples; ++i) {
    const float a = static_cast<float>(2 * i - 1), b = static_cast<float>(2 * i);
    const float e1 = std::exp(-a * a / afSpread), e2 = std::exp(-b * b / afSpread);
    // For i = 1 and a spread of 4, e1 is exp(-0.25), about 0.779, and e2 is exp(-1), about 0.368.
    // The weight is 1.147 and the offset 1 + 0.368 / 1.147, about 1.32, the point where filtering
    // mixes texels 1 and 2 in that proportion.
    avWeights[static_cast<size_t>(i)] = e1 + e2;
    // Both terms can be 0, as with a spread of 0; the division would then be 0 / 0, so the nearer
    // texel's offset is used.
    avOffsets[static_cast<size_t>(i)] = e1 + e2 > 0 ? a + e2 / (e1 + e2) : a;
  }
}

// A width of 1920 gives 12 samples, and widths below 1440 give 8.
int cPostEffect_ToneMapping::GetBloomBlurSampleCount(int alScreenWidth) { return std::max(8, alScreenWidth / 160); }

float cPostEffect_ToneMapping::GetBloomBlurSpread(int alScreenWidth, float afBloomWidth, int alLevel) {
  static constexpr float kDivisors[3] = {4, 8, 16};
  const float fSamples = static_cast<float>(GetBloomBlurSampleCount(alScreenWidth));
  // Scaled to the screen width, so the blur covers a similar part of the picture at each
  // resolution: at 1920 pixels and a bloom width of 16, level 0 gets 1.5 * 16 / 4 = 6 and level 2
  // gets 1.5. The cap, 48 for 12 samples, makes the Gaussian almost vanish at the last sample,
  // exp(-484 / 48); a wider one would be cut off visibly.
  return std::min(4.0f * fSamples, (static_cast<float>(alScreenWidth) / 1280.0f) * afBloomWidth /
                                       kDivisors[std::clamp(alLevel, 0, 2)]);
}

float cPostEffect_ToneMapping::GetFilmGrainIntensity(float afIntensity, float afExposure) {
  const float g = afIntensity;
  // The grain weakens as exposure rises: at exposure 0 the root is about 0.707 and the result
  // about 1.83 * g, at exposure 3 it is about 0.72 * g. Higher exposures can take the result below
  // 0, and -1 is the floor.
  return std::max(-1.0f, g * 3.51f + (g * 1.13f - g * 3.51f) * std::sqrt(std::pow(2.0f, afExposure) * 0.125f + 0.375f));
}

//------------------------------------------------------------------------------------------------
// Drawing

void cPostEffect_ToneMapping::RandomizeNoiseTransform() {
  // The new second transform is offset from the old first one, which the next line overwrites, so
  // it is saved beforehand.
  const cVector4f vOld = mvNoiseTransform0;
  mvNoiseTransform0 = mvNoiseTransform1;
  float fScale = 1;
  // Without a noise texture or a current composite the scale stays 1. Otherwise it fits noise
  // texels to pixels: a buffer 1920 wide and a texture 256 wide give 7.5.
  if (mpNoiseTexture && mpNoiseTexture->GetWidth() > 0 && mpCurrentComposite) {
    fScale = static_cast<float>(mpCurrentComposite->GetCurrentFrameBufferSize().x) /
             static_cast<float>(mpNoiseTexture->GetWidth());
  }
  float sx = fScale, sy = fScale;
  // A negative scale mirrors the noise along that axis, which adds variety between one pattern and
  // the next.
  if (!(cMath::RandRectf(0, 1) >= 0.5f)) sx = -sx;
  if (!(cMath::RandRectf(0, 1) >= 0.5f)) sy = -sy;
  const cVector2f r = cMath::RandomRingPoint2D(0.25f, 0.75f);
  mvNoiseTransform1 = cVector4f(cMath::Modulus(vOld.x + r.x, 1), cMath::Modulus(vOld.y + r.y, 1), sx, sy);
}

void cPostEffect_ToneMapping::SetFilmGrainUniforms(iGpuProgram* apProgram, float afTimeStep) {
  // The value -1 marks a clock that has not started. Both transforms are drawn again here, because
  // the frame buffer size that scales them is at hand during drawing.
  if (mfNoiseTime == -1) {
    RandomizeNoiseTransform();
    RandomizeNoiseTransform();
    mfNoiseTime = 0;
  }
  // The clock advances by about 15.6 per second, or 0.26 in a frame of 1/60 s. Going from 2.9 to
  // 3.16 changes the whole part, so a new transform is drawn and the shader gets the fraction
  // 0.16. A long frame that passes several whole numbers still draws just one.
  const float t = mfNoiseTime + afTimeStep * 49.0f * kInvPi;
  if (std::trunc(t) != std::trunc(mfNoiseTime)) RandomizeNoiseTransform();
  // Wrapped after the comparison, so that going from 127.9 to 128.16 counts as a single step.
  // Keeping the clock small also keeps a float fine enough for short time steps.
  mfNoiseTime = cMath::Modulus(t, 128);
  apProgram->SetFloat(eToneMappingVar_afT, cMath::Modulus(t, 1));
  apProgram->SetVec4f(eToneMappingVar_avTransform0, mvNoiseTransform0.x, mvNoiseTransform0.y, mvNoiseTransform0.z,
                      mvNoiseTransform0.w);
  apProgram->SetVec4f(eToneMappingVar_avTransform1, mvNoiseTransform1.x, mvNoiseTransform1.y, mvNoiseTransform1.z,
                      mvNoiseTransform1.w);
  apProgram->SetFloat(eToneMappingVar_afIntensity, GetFilmGrainIntensity(mParams.mfIntensity, mParams.mfExposure));
}

void cPostEffect_ToneMapping::SetupBloomRects(iTexture* apInputTexture) {
  const cVector2l vInput = TextureSize(apInputTexture);
  cVector2l vPos = mpCurrentComposite->GetInputRectPos();
  cVector2l vSize = mpCurrentComposite->GetInputRectSize();
  // A rectangle without a size stands for the whole input.
  if (vSize.x <= 0 || vSize.y <= 0) {
    vPos = cVector2l(0, 0);
    vSize = vInput;
  }
  mvInputClamp = TexelClamp(CoveringTexels(vInput, vInput, vPos, vSize), vInput);
  for (int lLevel = 0; lLevel < 3; ++lLevel) {
    // The two buffers of a level have the same size, so the first of each pair serves for both.
    const cVector2l vLevel = TextureSize(mvBloomTextures[static_cast<size_t>(lLevel) * 2]);
    mvBloomRects[lLevel] = CoveringTexels(vLevel, vInput, vPos, vSize);
    mvBloomClamps[lLevel] = TexelClamp(mvBloomRects[lLevel], vLevel);
  }
}

// Binds a bloom buffer and its scissor rectangle together, because the rectangle is measured in
// that buffer's own pixels and would be wrong for another level.
void cPostEffect_ToneMapping::SetBloomFrameBuffer(size_t alBuffer) {
  SetFrameBuffer(mvBloomFrameBuffers[alBuffer]);
  if (mpLowLevelGraphics == nullptr) return;
  // Buffers 0 and 1 belong to level 0, 2 and 3 to level 1, 4 and 5 to level 2.
  const cTexelRect& rect = mvBloomRects[alBuffer / 2];
  const int lHeight = mvBloomTextures[alBuffer]->GetHeight();
  // The rectangle's rows count from the bottom and the scissor's from the top. Rows 135 to 270 of
  // a buffer 270 high become a scissor that starts at 0 and is 135 high.
  mpLowLevelGraphics->SetScissorRect(cVector2l(rect.mlX0, lHeight - rect.mlY1),
                                     cVector2l(rect.mlX1 - rect.mlX0, rect.mlY1 - rect.mlY0));
}

void cPostEffect_ToneMapping::SetClamp(iGpuProgram* apProgram, const cVector4f& avClamp) {
  apProgram->SetVec4f(eToneMappingVar_avUvClamp, avClamp.x, avClamp.y, avClamp.z, avClamp.w);
}

void cPostEffect_ToneMapping::RenderBrightPass(iTexture* apInputTexture) {
  // The filter is changed on the caller's own texture, so the old setting is kept and put back
  // after the draw.
  const eTextureFilter oldFilter = apInputTexture->GetFilter();
  apInputTexture->SetFilter(eTextureFilter_Nearest);
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetBrightPassProgram() : nullptr;
  // Buffer 1 is the one from which the first vertical blur pass of level 0 reads.
  SetBloomFrameBuffer(1);
  // Bound through the render functions before its uniforms are set, so their cache stays true.
  mpCurrentComposite->SetGpuProgram(pProgram);
  if (pProgram) {
    // The threshold follows the white cut. RenderEffect draws the bloom before it updates the
    // fades, so this is the white cut left by the previous update.
    pProgram->SetFloat(eToneMappingVar_afBrightPass, mParams.mfWhiteCut * 8.0f * mParams.mfBrightPass);
    pProgram->SetVec2f(eToneMappingVar_avInvScreenSize, 1.0f / static_cast<float>(apInputTexture->GetWidth()),
                       1.0f / static_cast<float>(apInputTexture->GetHeight()));
    SetClamp(pProgram, mvInputClamp);
  }
  mpCurrentComposite->SetTexture(0, apInputTexture);
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  apInputTexture->SetFilter(oldFilter);
}

// Needs a type object and all six buffers with their textures, which RenderEffect checks
// beforehand. The levels have to run in the order 0, 1, 2, as each starts from the finished image
// of the one above, and each leaves its result in the second buffer of its pair.
void cPostEffect_ToneMapping::RenderBloomBlur(int alLevel) {
  const size_t lBuffer = static_cast<size_t>(alLevel) * 2;
  // Below the first level the vertical pass reads the level above itself, as the copy down
  // would store it; without that program the copy is drawn first.
  iGpuProgram* pFromUpper = alLevel > 0 ? mpSpecificType->GetBlurFromUpperLevelProgram() : nullptr;
  if (alLevel > 0 && pFromUpper == nullptr) {
    // The device's own program would draw the quad's vertex colour; the copy program draws the
    // previous level, read within that level's part for the view.
    SetBloomFrameBuffer(lBuffer + 1);
    iGpuProgram* pCopy = mpSpecificType->GetBloomCopyProgram();
    mpCurrentComposite->SetGpuProgram(pCopy ? pCopy : mpCurrentComposite->GetCopyProgram());
    if (pCopy) SetClamp(pCopy, mvBloomClamps[alLevel - 1]);
    mpCurrentComposite->SetTexture(0, mvBloomTextures[lBuffer - 1]);
    DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  }

  const int lSamples = BlurSampleCount(mpLowLevelGraphics);
  const float fSpread =
      GetBloomBlurSpread(mpLowLevelGraphics->GetScreenSizeInt().x, mParams.mfBloomWidth, alLevel);
  std::vector<float> vWeights, vOffsets;
  GetBloomBlurKernel(lSamples, fSpread, vWeights, vOffsets);

  iTexture* pLevel = mvBloomTextures[lBuffer];
  const float fInvW = 1.0f / static_cast<float>(std::max(pLevel->GetWidth(), 1));
  const float fInvH = 1.0f / static_cast<float>(std::max(pLevel->GetHeight(), 1));
  // Each program is bound through the render functions before its uniforms are set, so their
  // cache stays true.
  for (int lPass = 0; lPass < 2; ++lPass) {
    const bool bVertical = lPass == 0;
    const bool bFromUpper = bVertical && pFromUpper;
    // At level 1, with the program that reads the upper level, the vertical pass reads buffer 1
    // and writes 2, and the horizontal pass reads 2 and writes 3. Without that program the copy
    // has filled buffer 3, so the vertical pass reads 3 and writes 2. Level 0 reads the bright
    // pass from 1, writes 0, then goes back to 1.
    iGpuProgram* pProgram = bFromUpper ? pFromUpper : mpSpecificType->GetBlurProgram(lPass);
    const size_t lDest = bVertical ? lBuffer : lBuffer + 1;
    const size_t lSource = bFromUpper ? lBuffer - 1 : (bVertical ? lBuffer + 1 : lBuffer);
    SetBloomFrameBuffer(lDest);
    mpCurrentComposite->SetGpuProgram(pProgram);
    if (pProgram) {
      SetClamp(pProgram, mvBloomClamps[alLevel]);
      if (bFromUpper) {
        // The source is the level above, whose texels differ in size, so its reads need the clamp
        // of that level and not of this one.
        const cVector4f& v = mvBloomClamps[alLevel - 1];
        pProgram->SetVec4f(eToneMappingVar_avSourceClamp, v.x, v.y, v.z, v.w);
        pProgram->SetFloat(eToneMappingVar_afTexel, fInvH);
      }
      // The kernel's offsets are in texels, but texture coordinates run from 0 to 1. On a level
      // 270 rows high an offset of 1.32 becomes about 0.0049.
      const float fTexel = bVertical ? fInvH : fInvW;
      std::vector<float> vScaled(vOffsets.size());
      for (size_t i = 0; i < vOffsets.size(); ++i) vScaled[i] = vOffsets[i] * fTexel;
      pProgram->SetFloatArray(eToneMappingVar_avWeights, vWeights.data(), lSamples);
      pProgram->SetFloatArray(eToneMappingVar_avOffsets, vScaled.data(), lSamples);
    }
    mpCurrentComposite->SetTexture(0, mvBloomTextures[lSource]);
    DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  }
}

iTexture* cPostEffect_ToneMapping::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  cPostEffectComposite* pComposite = mpCurrentComposite;
  pComposite->SetOrthoProjection(cVector2f(1, 1), -100, 100);
  pComposite->SetBlendMode(eMaterialBlendMode_None);
  pComposite->SetChannelMode(eMaterialChannelMode_RGBA);

  // Without its six buffers or its type the bloom cannot run; the pass itself still does.
  const bool bBloomReady =
      mpSpecificType && mvBloomFrameBuffers.size() == 6 &&
      std::all_of(mvBloomFrameBuffers.begin(), mvBloomFrameBuffers.end(), [](iFrameBuffer* p) { return p; }) &&
      std::all_of(mvBloomTextures.begin(), mvBloomTextures.end(), [](iTexture* p) { return p; });
  const bool bBloom = mParams.mbUseBloom && bBloomReady;
  if (bBloom) {
    // Only the view's part of each level is drawn; the scissor rectangle follows each buffer.
    SetupBloomRects(apInputTexture);
    pComposite->SetScissorActive(true);
    RenderBrightPass(apInputTexture);
    for (int lLevel = 0; lLevel < 3; ++lLevel) RenderBloomBlur(lLevel);
    // Left on, the rectangle of the last bloom level would cut off the full-size draw that
    // follows.
    pComposite->SetScissorActive(false);
  }

  // Bound after the bloom, which has switched to frame buffers of its own.
  SetOutputFrameBuffer(apFrameBuffer);
  pComposite->SetTexture(0, apInputTexture);
  const float fTimeStep = pComposite->GetCurrentFrameTime();
  // Has to come before the flags and textures are chosen: a grading fade that ends in this frame
  // is then drawn with a single table.
  UpdateExposureAndGrading(fTimeStep);

  uint32_t lFlags = 0;
  if (mParams.mbUseColorGrading) lFlags |= eToneMappingFlag_UseColorGrading;
  if (mbGradingTransition) lFlags |= eToneMappingFlag_UseBlendGrading;
  if (bBloom) lFlags |= eToneMappingFlag_UseBloom;
  if (mParams.mbUseFilmGrain) lFlags |= eToneMappingFlag_UseFilmGrain;
  if (mParams.mbSRGB) lFlags |= eToneMappingFlag_UseSRGB;
  ProgramComboManager* pManager = mpSpecificType ? mpSpecificType->GetProgramManager() : nullptr;
  iGpuProgram* pProgram = pManager ? pManager->GenerateProgram(0, lFlags) : nullptr;

  if (mParams.mbUseColorGrading) {
    // The texture units are fixed: 0 the input, 1 the current table, 2 the target table, 3 the
    // noise and 4 to 6 the bloom levels.
    pComposite->SetTexture(1, mParams.mpGradingTexture);
    if (mbGradingTransition) pComposite->SetTexture(2, mpTargetGradingTexture);
  }
  if (mParams.mbUseFilmGrain) pComposite->SetTexture(3, mpNoiseTexture);
  if (bBloom) {
    // The horizontal pass comes last at each level and writes buffers 1, 3 and 5, so these hold
    // the finished blur.
    for (unsigned int i = 0; i < 3; ++i) pComposite->SetTexture(4 + i, mvBloomTextures[1 + 2 * i]);
  }

  pComposite->SetGpuProgram(pProgram);
  if (pProgram) {
    pProgram->SetFloat(eToneMappingVar_afKey, mParams.mfKey);
    // The shader gets the reciprocal, about 0.4545 for a gamma of 2.2, so the gamma must not be 0.
    pProgram->SetFloat(eToneMappingVar_afInvGammaCorrection, 1.0f / mParams.mfGammaCorrection);
    pProgram->SetFloat(eToneMappingVar_afWhiteCut, mParams.mfWhiteCut);
    // Exposure is kept in powers of two: 1 doubles the factor, -1 halves it and 0 leaves it at 1.
    pProgram->SetFloat(eToneMappingVar_afExposure, std::pow(2.0f, mParams.mfExposure));
    pProgram->SetFloat(eToneMappingVar_afGradingBlendWeight, mfGradingTransitionWeight);
    pProgram->SetVec2f(eToneMappingVar_avInvScreenSize, 1.0f / static_cast<float>(apInputTexture->GetWidth()),
                       1.0f / static_cast<float>(apInputTexture->GetHeight()));
    if (mParams.mbUseFilmGrain) SetFilmGrainUniforms(pProgram, fTimeStep);
    if (bBloom) {
      const cColor& tint = mParams.mvBloomTint;
      // The colour channels are squared, so a tint of 0.5 weighs 0.25, while alpha is passed on
      // unchanged.
      pProgram->SetVec4f(eToneMappingVar_avBloomTint, tint.r * tint.r, tint.g * tint.g, tint.b * tint.b, tint.a);
      const cVector3f vWeights = GetBloomSizeWeights(mParams.mfBloomWidth);
      pProgram->SetVec3f(eToneMappingVar_avSizeWeight, vWeights.x, vWeights.y, vWeights.z);
      pProgram->SetFloat(eToneMappingVar_afBloomFalloff, mParams.mfBloomFalloff);
      for (int lLevel = 0; lLevel < 3; ++lLevel) {
        const cVector4f& v = mvBloomClamps[lLevel];
        // The final draw reads the bloom textures too, so it needs the same limits as the blur to
        // keep out texels beyond the view.
        pProgram->SetVec4f(eToneMappingVar_avBloomClamp0 + lLevel, v.x, v.y, v.z, v.w);
      }
    }
  }
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);

  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
