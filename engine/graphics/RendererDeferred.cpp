// The deferred renderer's class: its targets for both render kinds, loading and destroying its
// data, the per-frame constants, the culling step, the frame preparation and the order of the
// passes. The passes themselves live in the RendererDeferred_*.cpp files.

#include "engine/graphics/RendererDeferred.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kDeferredLogLabel = eLogLabel_Graphics;

struct cGBufferFormat {
  ePixelFormat mFormat;
  bool mbSRGB;
};
// Indexed by G-buffer texture number and shared by both render kinds. CreateRenderTargets reads
// the first mlGBufferTextureNum entries, so that count must not pass kMaxGBufferTextures. Entry 1,
// the one the normals frame buffer attaches, has the wider 16-bit format.
const cGBufferFormat kvGBufferFormats[cRendererDeferred::kMaxGBufferTextures] = {
    {ePixelFormat_RGBA, true},
    {ePixelFormat_RGBA16, false},
    {ePixelFormat_RGBA, true},
    {ePixelFormat_RGBA, false},
};

// Kind 0 is the main view and keeps the bare name; the other kind is the reflection. The suffix
// keeps the two sets of targets apart by name.
const char* KindSuffix(int alKind) { return alKind == 0 ? "" : "_Reflection"; }

// Matrices go to the programs transposed (they read columns).
void WriteTransposed(unsigned char* apDest, const cMatrixf& a_mtx) {
  const cMatrixf mtxT = a_mtx.GetTranspose();
  // 64 bytes are the 16 floats of a 4x4 matrix. The destination must have that much room left, as
  // nothing checks it here.
  std::memcpy(apDest, &mtxT.m[0][0], 64);
}

// Copies the values back to back, 4 bytes each, so three floats fill 12 bytes. The caller picks
// the offset and has to keep neighbouring writes from overlapping.
void WriteFloats(unsigned char* apDest, std::initializer_list<float> avValues) {
  std::memcpy(apDest, avValues.begin(), avValues.size() * sizeof(float));
}

}  // namespace

cRendererDeferred::cRendererDeferred(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
    : iRenderer("Deferred", apGraphics, apResources, apJobManager, 3) {
  // It draws into buffers of its own and sets the fog up for each frame.
  mbSetFrameBufferAtBeginRendering = false;
  mbClearFrameBufferAtBeginRendering = false;
  mbSetupFogForFrame = true;

  // Without a job manager the worker count is 0 and the formula still gives 4 jobs, so the size
  // array is never empty. With 8 workers it gives 4 * 8 + 4 = 36.
  const int lWorkers = apJobManager ? static_cast<int>(apJobManager->GetWorkerCount()) : 0;
  mlLitTranslucentJobNum = 4 * lWorkers + 4;
  mpLitTranslucentJobSizes = std::make_unique<int[]>(static_cast<size_t>(mlLitTranslucentJobNum));
}

// Frees only what the members release by themselves. The render targets, the textures and the fog
// quad are held by plain pointers and go in DestroyData, which therefore has to run first.
cRendererDeferred::~cRendererDeferred() = default;

// Adding half the base before the integer division rounds to the nearest multiple instead of down,
// and the clamp keeps the scale from 1 to 4. Were the base 1024, a width of 1920 would give (512 +
// 1920) / 1024 = 2, and a width of 1500 would give 2012 / 1024 = 1.
int cRendererDeferred::SpatialGuiScaleForWidth(int alWidth) {
  return std::clamp((mlSpatialGuiBaseSize / 2 + alWidth) / mlSpatialGuiBaseSize, 1, 4);
}

// Without a low-level device the size is 0 by 0, which CreateTargetTexture refuses, so target
// creation then fails cleanly instead of making empty textures.
cVector2l cRendererDeferred::GetRenderSize() const {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  return pLowLevel ? pLowLevel->GetScreenSizeInt() : cVector2l(0, 0);
}

//------------------------------------------------------------------------------------------------
// Loading

bool cRendererDeferred::LoadData() {
  // A failed target is reported by LoadRendererData's callers; the programs load regardless.
  CreateRenderTargets();
  // The clear program stands for the whole base set: if it is there, the set is taken as loaded.
  // DestroyData calls ForgetBasePrograms so that this test succeeds again on the next load.
  if (GetClearBufferProgram() == nullptr) LoadBasePrograms();

  if (mpGraphics && mpResources) {
    cPrepParserVarContainer fogVars;
    fogVars.Add("PackedDepth");
    AddLinearColorSpaceVars(fogVars);
    mpFogProgramManager = std::make_unique<ProgramComboManager>("FogArea", mpGraphics, mpResources, 1);
    mpFogProgramManager->SetupProgramSet(0, "Fog", "deferred_fog_vtx.vksl", "deferred_fog_frag.vksl", gvDeferredFogFlags,
                                         7, &fogVars);
  }

  // Starts at -1 and is 2 wide and high, so it spans -1 to 1 on x and y, the full clip-space
  // range, with texture coordinates from 0 to 1. The pointer is owned here and deleted in
  // DestroyData.
  mpFogQuad = CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(-1, -1, -1), cVector2f(2, 2),
                                     cVector2f(0, 0), cVector2f(1, 1), true);

  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  if (pTextures) mpNoiseTexture = pTextures->Create3D("core_value_noise.dds", false, eTextureUsage_Normal, 0, false);

  if (mpGraphics && mpResources) {
    cPrepParserVarContainer vars;
    AddLinearColorSpaceVars(vars);
    mpLightComplexityProgram = mpProgramManager->CreateProgramFromShaders(
        "Debug Light Complexity", "deferred_base_vtx.vksl", "debug_overdraw_frag.vksl", &vars, true);
    // Added only now, so the light complexity program above is built without it, while the heat
    // map gets it together with the colour space variables.
    vars.Add("UseUv");
    mpHeatMapProgram = mpProgramManager->CreateProgramFromShaders("Debug Heat map", "posteffect_quad_vtx.vksl",
                                                                  "debug_heat_map_frag.vksl", &vars, true);
    // A fresh container, so the copy program gets UseUv alone and none of the colour space
    // variables gathered above.
    cPrepParserVarContainer copyVars;
    copyVars.Add("UseUv");
    mpCopyProgram = mpProgramManager->CreateProgramFromShaders("DeferredCopy", "deferred_posteffect_quad_vtx.vksl",
                                                               "deferred_copy_frag.vksl", &copyVars, true);
    if (mpLightComplexityProgram) {
      mpLightComplexityProgram->GetVariableAsId("afComplexity", 0);
      mpLightComplexityProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
    }
  }

  if (pTextures) {
    mpDissolveTexture = pTextures->Create2D("core_dissolve.tga", true, eTextureType_2D, eTextureUsage_Normal, 0, false);
    mpDissolveArrayTexture = pTextures->Create3D("core_dissolve_array.dds", false, eTextureUsage_Normal, 0, false);
    if (mpDissolveArrayTexture) {
      // Clamping keeps a layer coordinate beyond the end on the last layer instead of wrapping
      // round to the first, and nearest filtering keeps neighbouring layers from being blended.
      // The layer count is read from the texture's depth, so it follows the file.
      mpDissolveArrayTexture->SetWrapR(eTextureWrap_ClampToEdge);
      mpDissolveArrayTexture->SetFilter(eTextureFilter_Nearest);
      SetDissolveLayerCount(mpDissolveArrayTexture->GetSize().z);
    }
  }

  LoadLightData();
  LoadDepthUnpackProgram();
  LoadPostPrograms();
  LoadTerrainPrograms();
  // True even when the targets failed. RenderObjects looks at mbTargetsCreated before it draws,
  // and CheckRenderSize tries the targets again once the screen size changes.
  return true;
}

// Undoes LoadData and leaves the plain pointers it clears at null, so a later LoadData starts
// afresh. Targets go while mpGraphics can still destroy them, and the textures are handed back to
// the manager that made them.
void cRendererDeferred::DestroyData() {
  DestroyLightData();
  DestroyRenderTargets();
  DestroyPostPrograms();
  DestroyDepthUnpackProgram();
  DestroyTerrainPrograms();
  DestroyUndergrowthPrograms();
  mpFogProgramManager.reset();
  delete mpFogQuad;
  mpFogQuad = nullptr;
  // The program manager also made the base's programs: they go with it and come back with the
  // next LoadData, so nothing is left pointing at a freed one.
  if (mpProgramManager) mpProgramManager->DestroyAll();
  ForgetBasePrograms();
  // These three came from the program manager, and DestroyAll above has already dealt with them.
  // They are only cleared here; destroying them as well would free them twice.
  mpLightComplexityProgram = nullptr;
  mpHeatMapProgram = nullptr;
  mpCopyProgram = nullptr;
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  if (pTextures) {
    pTextures->Destroy(mpDissolveTexture);
    pTextures->Destroy(mpDissolveArrayTexture);
    pTextures->Destroy(mpNoiseTexture);
  }
  mpDissolveTexture = nullptr;
  mpDissolveArrayTexture = nullptr;
  mpNoiseTexture = nullptr;
}

// Rebuilds what depends on the screen size and leaves programs and loaded textures alone. On
// failure it returns before the box light and post buffers are made again, and since
// mbTargetsCreated is then false, RenderObjects leaves before a pass could need them.
bool cRendererDeferred::LoadRendererData() {
  DestroyRenderTargets();
  DestroyBoxLightBuffers();
  DestroyPostBuffers();
  if (!CreateRenderTargets()) return false;
  CreateBoxLightBuffer();
  CreatePostBuffers();
  return true;
}

void cRendererDeferred::CheckRenderSize() {
  // Targets that failed are made again only for a new size, so a failing device is not asked
  // (and the failure logged) every frame.
  const cVector2l vSize = GetRenderSize();
  if (vSize == mvTargetSize) return;
  // The render functions read the screen size once; a resized window must reach them too.
  SetupRenderFunctions(GetLowLevelGraphicsForRender());
  if (!LoadRendererData()) Error(kDeferredLogLabel, "Could not rebuild the deferred renderer's targets\n");
}

//------------------------------------------------------------------------------------------------
// Render targets

iTexture* cRendererDeferred::CreateTargetTexture(const tString& asName, const cVector2l& avSize, ePixelFormat aFormat,
                                                 bool abSRGB) {
  // A size of 0 on either axis is refused here and fails the caller. The reflection size can reach
  // that by integer division: with a divisor of 2, a window 1 pixel wide gives a width of 0.
  if (mpGraphics == nullptr || avSize.x <= 0 || avSize.y <= 0) return nullptr;
  iTexture* pTexture = mpGraphics->CreateTexture(asName, eTextureType_2D, eTextureUsage_RenderTarget);
  if (pTexture == nullptr) return nullptr;
  pTexture->SetCreationFlag(abSRGB);
  pTexture->SetUseMipMaps(false);
  // A texture without storage would leave a frame buffer that draws nowhere.
  if (!pTexture->CreateFromRawData(cVector3l(avSize.x, avSize.y, 0), aFormat, nullptr)) {
    Error(kDeferredLogLabel, "Could not create texture '%s'\n", asName.c_str());
    // Destroyed at once and reported as null, so a caller needs only the null test and never holds
    // a texture without storage.
    mpGraphics->DestroyTexture(pTexture);
    return nullptr;
  }
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  // Nearest filtering and clamped edges make a read return one stored pixel. Blending neighbours
  // would mix values of unrelated surfaces where two objects meet in the image.
  pTexture->SetFilter(eTextureFilter_Nearest);
  return pTexture;
}

// Builds five views on one set of textures. Those that have depth share the kind's single depth
// buffer, so a pass can bind just the parts it writes and still test against what earlier passes
// drew. The textures and the depth buffer must exist before this runs.
bool cRendererDeferred::CreateGBufferFrameBuffers(int alKind) {
  struct cFrameBufferDef {
    iFrameBuffer** mppFrameBuffer;
    const char* msName;
    int mlFirstTexture;
    int mlTextureNum;
    bool mbDepth;
    // A format string with one %d, which receives the render kind.
    const char* msError;
  };
  const cFrameBufferDef vDefs[] = {
      {&mpFrameBufferGBuffer[alKind], "Deferred_GBuffer_Main", 0, mlGBufferTextureNum, true,
       "Could not create frame buffer for Deferred renderer type: %d!\n"},
      {&mpFrameBufferColor[alKind], "Deferred_GBuffer_ColorDepth", 0, 1, false,
       "Could not create frame buffer with only color Deferred renderer type: %d!\n"},
      {&mpFrameBufferDepth[alKind], "Deferred_GBuffer_Depth", 0, 0, true,
       "Could not create frame buffer with only depth for Deferred renderer type: %d!\n"},
      {&mpFrameBufferColorAndDepth[alKind], "Deferred_GBuffer_ColorDepth", 0, 1, true,
       "Could not create frame buffer with only color and depth for Deferred renderer type: %d!\n"},
      {&mpFrameBufferNormalsAndDepth[alKind], "Deferred_GBuffer_Normals", 1, 1, true,
       "Could not create frame buffer with only normals for Deferred renderer type: %d!\n"},
  };
  for (const cFrameBufferDef& def : vDefs) {
    iFrameBuffer* pFrameBuffer = mpGraphics->CreateFrameBuffer(def.msName);
    *def.mppFrameBuffer = pFrameBuffer;
    // The member already holds the frame buffer at this point, so one that fails to validate is
    // still released by DestroyRenderTargets.
    bool bValid = pFrameBuffer != nullptr;
    if (bValid) {
      // Slots count from 0 whichever texture comes first. The normals entry has first texture 1
      // and count 1, so its slot 0 gets G-buffer texture 1; the depth-only entry has count 0 and
      // skips the loop.
      for (int i = 0; i < def.mlTextureNum; ++i)
        pFrameBuffer->SetTexture2D(i, mpGBufferTextures[alKind][def.mlFirstTexture + i]);
      if (def.mbDepth) pFrameBuffer->SetDepthStencilBuffer(mpDepthStencilBuffer[alKind]);
      bValid = pFrameBuffer->CompileAndValidate();
    }
    if (!bValid) {
      Error(kDeferredLogLabel, def.msError, alKind);
      return false;
    }
  }
  return true;
}

// Builds in order of dependence: textures and depth buffers first, then the frame buffers that
// attach them. A failure returns at once and leaves what was made in the members, where the next
// DestroyRenderTargets finds it.
bool cRendererDeferred::CreateRenderTargets() {
  if (mpGraphics == nullptr) return false;
  const cVector2l vSize = GetRenderSize();
  // Stored before a step can fail, so CheckRenderSize treats this size as tried even if creation
  // ends early. The flag below drops to false now and is raised again only after the last step.
  mvTargetSize = vSize;
  mbTargetsCreated = false;
  const cVector2l vKindSize[kRenderKindNum] = {vSize, cVector2l(vSize.x / mlReflectionSizeDiv,
                                                                vSize.y / mlReflectionSizeDiv)};

  for (int i = 0; i < mlGBufferTextureNum; ++i) {
    for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
      const tString sName = "G-BufferTexure" + std::to_string(i) + KindSuffix(lKind);
      mpGBufferTextures[lKind][i] =
          CreateTargetTexture(sName, vKindSize[lKind], kvGBufferFormats[i].mFormat, kvGBufferFormats[i].mbSRGB);
      if (mpGBufferTextures[lKind][i] == nullptr) {
        Error(kDeferredLogLabel, "Could not create frame buffer for Deferred renderer type: %d!\n", lKind);
        return false;
      }
    }
  }
  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    mpDepthStencilBuffer[lKind] = mpGraphics->CreateDepthStencilBuffer(vKindSize[lKind], 24, 8, false);
    if (mpDepthStencilBuffer[lKind] == nullptr) {
      Error(kDeferredLogLabel, "Could not create frame buffer with only depth for Deferred renderer type: %d!\n",
            lKind);
      return false;
    }
  }
  for (int lKind = 0; lKind < kRenderKindNum; ++lKind)
    if (!CreateGBufferFrameBuffers(lKind)) return false;

  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    mpAccumulationTexture[lKind] =
        CreateTargetTexture(tString("AccumBuffer") + KindSuffix(lKind), vKindSize[lKind], ePixelFormat_RGBA16, false);
    // Each later step runs only while this is still true, so a failure anywhere in the chain skips
    // the rest and is reported once.
    bool bValid = mpAccumulationTexture[lKind] != nullptr;
    if (bValid) {
      mpFrameBufferAccumulation[lKind] =
          mpGraphics->CreateFrameBuffer(tString("Deferred_FinalAccumulation") + KindSuffix(lKind));
      bValid = mpFrameBufferAccumulation[lKind] != nullptr;
    }
    if (bValid) {
      mpFrameBufferAccumulation[lKind]->SetTexture2D(0, mpAccumulationTexture[lKind]);
      // The same depth buffer the G-buffer was drawn with, so passes that draw into the
      // accumulation target can test against the scene's depth without a copy.
      mpFrameBufferAccumulation[lKind]->SetDepthStencilBuffer(mpDepthStencilBuffer[lKind]);
      bValid = mpFrameBufferAccumulation[lKind]->CompileAndValidate();
    }
    if (!bValid) {
      Error(kDeferredLogLabel, "Could not create final accum buffer for Deferred renderer type: %d!\n", lKind);
      return false;
    }
  }

  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    mpLinearDepthTexture[lKind] =
        CreateTargetTexture(tString("DepthOnly") + KindSuffix(lKind), vKindSize[lKind], ePixelFormat_R16, false);
    bool bValid = mpLinearDepthTexture[lKind] != nullptr;
    if (bValid) {
      mpFrameBufferLinearDepth[lKind] =
          mpGraphics->CreateFrameBuffer(tString("Deferred_DepthOnly") + KindSuffix(lKind));
      bValid = mpFrameBufferLinearDepth[lKind] != nullptr;
    }
    if (bValid) {
      // One colour attachment and no depth buffer: the depth values are written here as colour,
      // and the pass has nothing to test against.
      mpFrameBufferLinearDepth[lKind]->SetTexture2D(0, mpLinearDepthTexture[lKind]);
      bValid = mpFrameBufferLinearDepth[lKind]->CompileAndValidate();
    }
    if (!bValid) {
      Error(kDeferredLogLabel, "Could not create final depth only buffer for Deferred renderer type: %d!\n", lKind);
      return false;
    }
  }

  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    // Borrowed from the graphics object's temporary buffers, so it is released and not destroyed
    // later. A missing one is not an error here: the texture is left null and creation goes on.
    mpRefractionFrameBuffer[lKind] = mpGraphics->GetTempFrameBuffer(vKindSize[lKind], ePixelFormat_RGBA16, 0);
    iFrameBufferAttachment* pAttachment =
        mpRefractionFrameBuffer[lKind] ? mpRefractionFrameBuffer[lKind]->GetColorAttachment(0) : nullptr;
    // The type test comes before the cast because an attachment need not be a texture. Only type 1
    // is cast; with another type the texture stays null.
    mpRefractionTexture[lKind] = pAttachment && pAttachment->GetFrameBufferAttachmentType() == 1
                                     ? static_cast<iTexture*>(pAttachment)
                                     : nullptr;
    if (mpRefractionTexture[lKind]) mpRefractionTexture[lKind]->SetWrapSTR(eTextureWrap_ClampToEdge);
  }

  CreateSpatialGuiTargets();
  mbTargetsCreated = true;
  return true;
}

void cRendererDeferred::CreateSpatialGuiTargets() {
  mlSpatialGuiScale = SpatialGuiScaleForWidth(mvTargetSize.x);
  // The cache is half the full target's side and a cell an eighth, so the cache holds 4 by 4
  // cells. With a base of 1024 and a scale of 2 the target is 2048, the cache 1024 and a cell 256.
  mlSpatialGuiCacheSize = mlSpatialGuiBaseSize * mlSpatialGuiScale / 2;
  mlSpatialGuiCellSize = mlSpatialGuiBaseSize * mlSpatialGuiScale / 8;

  struct cGuiTargetDef {
    iTexture** mppTexture;
    iFrameBuffer** mppFrameBuffer;
    const char* msTexture;
    const char* msFrameBuffer;
    int mlSide;
  };
  const cGuiTargetDef vDefs[] = {
      {&mpSpatialGuiTexture, &mpSpatialGuiFrameBuffer, "SpatialGuiTexture", "SpatialGui",
       mlSpatialGuiBaseSize * mlSpatialGuiScale},
      {&mpSpatialGuiCacheTexture, &mpSpatialGuiCacheFrameBuffer, "SpatialGuiCacheTexture", "SpatialCacheGui",
       mlSpatialGuiCacheSize},
  };
  for (const cGuiTargetDef& def : vDefs) {
    iTexture* pTexture = mpGraphics->CreateTexture(def.msTexture, eTextureType_2D, eTextureUsage_RenderTarget);
    *def.mppTexture = pTexture;
    // Skips only this target. The GUI targets do not decide whether CreateRenderTargets succeeds,
    // so their members may be null while mbTargetsCreated is true.
    if (pTexture == nullptr) continue;
    pTexture->SetCreationFlag(true);
    pTexture->SetUseMipMaps(true);
    if (!pTexture->CreateFromRawData(cVector3l(def.mlSide, def.mlSide, 0), ePixelFormat_RGBA, nullptr))
      Error(kDeferredLogLabel, "Could not create texture '%s'\n", def.msTexture);
    pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    pTexture->SetFilter(eTextureFilter_Trilinear);
    // Level 6 is the side divided by 64, so a target of 2048 is never sampled below its 32 pixel
    // level.
    pTexture->SetMaxLod(6);
    pTexture->SetAnisotropyDegree(16);
    iFrameBuffer* pFrameBuffer = mpGraphics->CreateFrameBuffer(def.msFrameBuffer);
    *def.mppFrameBuffer = pFrameBuffer;
    if (pFrameBuffer == nullptr) continue;
    pFrameBuffer->SetTexture2D(0, pTexture);
    pFrameBuffer->SetFrameBufferValue(true);
    pFrameBuffer->CompileAndValidate();
  }
  // A very small base can round the cell size down to 0; the test then gives no cells instead of
  // dividing by zero. Assigning resets each entry to -1 even if the count is unchanged, since the
  // cache texture is new and holds none of the old cells.
  const int lCells = mlSpatialGuiCellSize > 0 ? mlSpatialGuiCacheSize / mlSpatialGuiCellSize : 0;
  mvSpatialGuiCellFrames.assign(static_cast<size_t>(lCells * lCells), -1);
}

// Can be called on a half-built set or twice in a row: null members are skipped and released ones
// are set to null. The lambdas take the pointer by reference so that the member itself is cleared,
// not a copy.
void cRendererDeferred::DestroyRenderTargets() {
  if (mpGraphics == nullptr) return;
  auto destroyFrameBuffer = [this](iFrameBuffer*& apFrameBuffer) {
    if (apFrameBuffer) mpGraphics->DestroyFrameBuffer(apFrameBuffer);
    apFrameBuffer = nullptr;
  };
  auto destroyTexture = [this](iTexture*& apTexture) {
    if (apTexture) mpGraphics->DestroyTexture(apTexture);
    apTexture = nullptr;
  };
  // Frame buffers go before what they draw into: the device looks at the attachments of the
  // frame buffer it unbinds.
  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    destroyFrameBuffer(mpFrameBufferGBuffer[lKind]);
    destroyFrameBuffer(mpFrameBufferColorAndDepth[lKind]);
    destroyFrameBuffer(mpFrameBufferColor[lKind]);
    destroyFrameBuffer(mpFrameBufferDepth[lKind]);
    destroyFrameBuffer(mpFrameBufferNormalsAndDepth[lKind]);
    destroyFrameBuffer(mpFrameBufferAccumulation[lKind]);
    destroyFrameBuffer(mpFrameBufferLinearDepth[lKind]);
    if (mpRefractionFrameBuffer[lKind]) mpGraphics->ReleaseTempFrameBuffer(mpRefractionFrameBuffer[lKind]);
    mpRefractionFrameBuffer[lKind] = nullptr;
    // Only cleared: the texture is an attachment of the temporary frame buffer released above and
    // is not this class's to destroy.
    mpRefractionTexture[lKind] = nullptr;
  }
  destroyFrameBuffer(mpSpatialGuiFrameBuffer);
  destroyFrameBuffer(mpSpatialGuiCacheFrameBuffer);
  for (int lKind = 0; lKind < kRenderKindNum; ++lKind) {
    for (iTexture*& pTexture : mpGBufferTextures[lKind]) destroyTexture(pTexture);
    // The G-buffer and accumulation frame buffers of this kind shared it, so it goes once, after
    // the loop above has destroyed them.
    if (mpDepthStencilBuffer[lKind]) mpGraphics->DestroyDepthStencilBuffer(mpDepthStencilBuffer[lKind]);
    mpDepthStencilBuffer[lKind] = nullptr;
    destroyTexture(mpAccumulationTexture[lKind]);
    destroyTexture(mpLinearDepthTexture[lKind]);
  }
  destroyTexture(mpSpatialGuiTexture);
  destroyTexture(mpSpatialGuiCacheTexture);
  mbTargetsCreated = false;
}

//------------------------------------------------------------------------------------------------
// Accessors

iTexture* cRendererDeferred::GetGBufferTexture(int alIdx) const {
  if (alIdx < 0 || alIdx >= kMaxGBufferTextures) return nullptr;
  return mpGBufferTextures[GetRenderKind()][alIdx];
}

// The index is a contract with the callers and does not follow the order of the creation table: 0
// is the full G-buffer, 1 colour and depth, 2 colour, 3 depth, 4 normals and depth. An unknown
// kind or index gives null.
iFrameBuffer* cRendererDeferred::GetGBufferFrameBuffer(int alKind, int alIdx) const {
  if (alKind < 0 || alKind >= kRenderKindNum) return nullptr;
  switch (alIdx) {
    case 0: return mpFrameBufferGBuffer[alKind];
    case 1: return mpFrameBufferColorAndDepth[alKind];
    case 2: return mpFrameBufferColor[alKind];
    case 3: return mpFrameBufferDepth[alKind];
    case 4: return mpFrameBufferNormalsAndDepth[alKind];
    default: return nullptr;
  }
}

void cRendererDeferred::SetAccumulationFrameBuffer() {
  SetFrameBuffer(mpFrameBufferAccumulation[GetRenderKind()], true, true);
}

void cRendererDeferred::SetGBufferFrameBuffer(int alIdx) {
  SetFrameBuffer(GetGBufferFrameBuffer(GetRenderKind(), alIdx), true, true);
}

// Always the main view's image, even while a reflection is being drawn. GetRefractionTexture below
// follows the current render kind instead.
iTexture* cRendererDeferred::GetOutputTexture() { return mpAccumulationTexture[0]; }
iTexture* cRendererDeferred::GetOutputColorTexture() { return mpAccumulationTexture[0]; }

iTexture* cRendererDeferred::GetInternalTexture(int alIdx) {
  // The index is a render kind, 0 for the main view and 1 for the reflection, not a number in a
  // list of textures.
  return alIdx >= 0 && alIdx < kRenderKindNum ? mpRefractionTexture[alIdx] : nullptr;
}

iTexture* cRendererDeferred::GetRefractionTexture() { return mpRefractionTexture[GetRenderKind()]; }
// Index 1 is the reflection kind, so this is the finished reflection image, whichever kind is
// being rendered.
iTexture* cRendererDeferred::GetExtraTexture() { return mpAccumulationTexture[1]; }

void cRendererDeferred::MakeOutputFrameBufferCurrent() { SetFrameBuffer(mpFrameBufferAccumulation[0], true, true); }

void cRendererDeferred::SetupRenderList() { SetupRenderListForFrame(); }

//------------------------------------------------------------------------------------------------
// The frame

void cRendererDeferred::SetupFrameConstants() {
  cFrustum* pFrustum = mpCurrentFrustum;
  const float f = pFrustum->GetFarPlane();
  const float n = pFrustum->GetNearPlane();
  // Half the view's height at distance 1; times the far distance it gives half the far plane. With
  // a field of view of 90 degrees, a far plane of 100 and an aspect of 1.5, top and bottom are 100
  // and -100, right and left 150 and -150.
  const float t = std::tan(pFrustum->GetFOV() * 0.5f);
  const float a = pFrustum->GetAspect();
  mfFarPlane = f;
  mfFarPlaneTop = t * f;
  mfFarPlaneBottom = -t * f;
  mfFarPlaneRight = t * f * a;
  mfFarPlaneLeft = -t * f * a;

  // The passes draw into this kind's targets, whose rows the viewport's y counts from the bottom
  // of; the render target's own frame buffer (current here) may be of another height.
  iTexture* pAccum = mpAccumulationTexture[GetRenderKind()];
  const bool bAccum = pAccum && pAccum->GetWidth() > 0 && pAccum->GetHeight() > 0;
  const cVector2l& vViewport = GetRenderTargetSize();
  const float fHeight = static_cast<float>(bAccum ? pAccum->GetHeight() : GetCurrentFrameBufferSize().y);
  const cVector2l vPos = mpCurrentRenderTarget ? mpCurrentRenderTarget->mvPos : cVector2l(0, 0);
  // At least 1, so an empty viewport does not divide by zero below.
  const float fSx = std::max(static_cast<float>(vViewport.x), 1.0f);
  const float fSy = std::max(static_cast<float>(vViewport.y), 1.0f);
  // Far plane units per pixel. With the 150 by 100 half sizes from above and a viewport of 1500 by
  // 1000, both parts are 0.2.
  mvScreenToFarPlaneScale = cVector2f(2 * mfFarPlaneRight / fSx, -2 * mfFarPlaneBottom / fSy);
  // Moves the viewport's first pixel onto the far plane's corner. In that example, with a target
  // 1200 high and a position of 0, 200 rows lie below the viewport, so the y offset is -100 - 200
  // * 0.2 = -140 and row 200 lands on -100, the bottom edge.
  mvScreenToFarPlaneOffset =
      cVector2f(-mfFarPlaneRight - static_cast<float>(vPos.x) * mvScreenToFarPlaneScale.x,
                mfFarPlaneBottom - (fHeight - fSy - static_cast<float>(vPos.y)) * mvScreenToFarPlaneScale.y);

  const cMatrixf& mtxView = pFrustum->GetViewMatrix();
  // The 3x3 product applies only the view's rotation. Up is a direction, so the camera's position
  // must not shift it.
  mvViewSpaceUp = cMath::MatrixMul3x3(mtxView, cVector3f(0, 1, 0));

  if (bAccum)
    mvInvTargetSize = cVector2f(1.0f / static_cast<float>(pAccum->GetWidth()),
                                1.0f / static_cast<float>(pAccum->GetHeight()));

  if (mpCurrentWorld) {
    const float fStart = mpCurrentWorld->GetDepthOfFieldFocusStart();
    const float fEnd = mpCurrentWorld->GetDepthOfFieldFocusEnd();
    // The tiny floor keeps a falloff of 0 from dividing by zero. With a focus from 10 to 20 and a
    // falloff of 2, the divisor below is -10 * 0.5 / 2 = -2.5 and the stored slope is -0.4.
    const float fFalloff = std::max(mpCurrentWorld->GetDepthOfFieldFalloff(), 1e-15f);
    const float fDiv = (fStart - fEnd) * 0.5f / fFalloff;
    // A focus range of no length would make the fade slope infinite and the programs read NaN;
    // a slope of 0 leaves the fade flat instead.
    mvDepthOfFieldFade = cVector4f(fEnd, fDiv != 0 ? 1.0f / fDiv : 0.0f, 1, -1);
  }

  const cMatrixf& mtxProj = pFrustum->GetProjectionMatrix();
  // The view matrix is applied first and the projection second, so the order of the arguments
  // matters.
  const cMatrixf mtxViewProj = cMath::MatrixMul(mtxProj, mtxView);
  unsigned char* b = mvLightPassBlock;
  // The offsets are a layout the programs share. Six matrices of 64 bytes fill 0 to 383, so moving
  // or resizing one entry shifts what the programs read from all that follow.
  WriteTransposed(b + 0, mtxViewProj);
  WriteTransposed(b + 64, mtxProj);
  WriteTransposed(b + 128, mtxView);
  WriteTransposed(b + 192, cMath::MatrixInverse(mtxViewProj));
  WriteTransposed(b + 256, cMath::MatrixInverse(mtxProj));
  WriteTransposed(b + 320, cMath::MatrixInverse(mtxView));
  // Four floats fill 384 to 399 and the six below fill 400 to 423. The up vector then starts at
  // 448, because 424 to 447 belong to the fog values written further down.
  WriteFloats(b + 384, {f, n, n / f, 1.0f / f});
  WriteFloats(b + 400, {mvScreenToFarPlaneScale.x, mvScreenToFarPlaneScale.y, mvScreenToFarPlaneOffset.x,
                        mvScreenToFarPlaneOffset.y, mvInvTargetSize.x, mvInvTargetSize.y});
  WriteFloats(b + 448, {mvViewSpaceUp.x, mvViewSpaceUp.y, mvViewSpaceUp.z});
  // Fills the gap at 424 to 447 and the last float at 460, which ends the written part at 464
  // bytes. When the condition fails these bytes keep what an earlier frame wrote.
  if (mbUnderwaterFogEnabled && mpCurrentWorld) {
    cColor fogColor(1, 1, 1, 1);
    if (mpCurrentWorld->GetFogActive() && mpCurrentWorld->GetFogUnderwater()) {
      const cColor& c = mpCurrentWorld->GetFogColor();
      // The small term keeps the length above zero, so a black fog gives 0 for each channel and
      // not NaN.
      const float fLen = std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + 1e-13f);
      const float r = c.r / fLen, g = c.g / fLen, bl = c.b / fLen;
      // The squares of a unit vector add up to 1, so the fog's brightness drops out and only its
      // tint remains. A grey of 0.5 gives about 0.333 in each channel, the same as a grey of 1.
      // Alpha passes through unchanged.
      fogColor = cColor(r * r, g * g, bl * bl, c.a);
    }
    const float fStart = mpCurrentWorld->GetFogStart();
    // Stores the start and the length, not the end: a fog from 5 to 25 is written as 5 and 20.
    WriteFloats(b + 424, {fStart, mpCurrentWorld->GetFogEnd() - fStart});
    WriteFloats(b + 432, {fogColor.r, fogColor.g, fogColor.b, fogColor.a});
    WriteFloats(b + 460, {mpCurrentWorld->GetFogFalloffExp()});
  }
}

// Null means the frame has no occlusion culling, whether the settings are missing, have it
// switched off or hold no data. Callers use that as their switch; the settings keep ownership of
// the data.
cOcclusionCullingData* cRendererDeferred::GetFrameOcclusionData() const {
  cRenderSettings* pSettings = mpCurrentSettings;
  if (pSettings == nullptr || !pSettings->mbUseOcclusionCulling) return nullptr;
  return pSettings->mpOcclusionCullingData.get();
}

void cRendererDeferred::CullObjects() {
  cRenderSettings* pSettings = mpCurrentSettings;
  cWorld* pWorld = mpCurrentWorld;
  // A frozen list keeps the objects of an earlier frame, so nothing is culled. Queries still
  // waiting must be let go here, since the culling that would have read them does not run.
  if (mbDebugFreezeRenderList) {
    ReleaseFrozenFrameQueries();
    return;
  }
  if (pWorld == nullptr) return;
  const int lRenderFlags = pSettings->mbIsReflection ? eRenderableFlag_VisibleInReflection
                                                     : eRenderableFlag_VisibleInNonReflection;
  cTerrain* pTerrain = GetFrameTerrain();
  // The immediate culling draws the terrain's patches into the depth buffer as it reaches them,
  // which hands them to the frame; the delayed culling has no such draw and takes them all.
  CullTerrain(GetFrameOcclusionData() != nullptr && !pSettings->mbUseDelayedOcclusionQueries);
  // Settings without occlusion data (a reflection's, unless its surface keeps some) have no
  // history to cull against: they take the plain walk rather than an empty frame.
  if (cOcclusionCullingData* pData = GetFrameOcclusionData()) {
    if (pSettings->mbUseDelayedOcclusionQueries)
      CullWithCHCDelayed(pData, pTerrain, kCullContainerMask, lRenderFlags, kQueryBoxExpand);
    else
      CullWithCHC(pData, pTerrain, kCullContainerMask, lRenderFlags, true, nullptr,
                  &cRendererDeferred::DrawTerrainPatchDepthCallback);
    if (mbDebugRenderOccludersOnly) mpCurrentRenderList->ClearAllButOccluders();
    return;
  }

  // A world with a container manager is culled through it; otherwise its static and dynamic
  // containers are walked directly, each only if present.
  if (cRenderableContainer_Manager* pManager = pWorld->GetContainerManager()) {
    pManager->CullAndCollectVisible(this, lRenderFlags);
  } else {
    for (eWorldContainerType type : {eWorldContainerType_Static, eWorldContainerType_Dynamic})
      if (iRenderableContainer* pContainer = pWorld->GetRenderableContainer(type))
        pContainer->CullAndCollectVisible(this, lRenderFlags);
  }
  if (cDetailMeshContainer* pDetail = pWorld->GetDetailMeshes()) pDetail->UpdateVisibility(mpCurrentFrustum);
  if (mbDebugRenderOccludersOnly) mpCurrentRenderList->ClearAllButOccluders();
}

void cRendererDeferred::ReleaseFrozenFrameQueries() {
  cRenderSettings* pSettings = mpCurrentSettings;
  // Read straight from the settings and not through GetFrameOcclusionData, so queries left over
  // are released even after occlusion culling has been switched off.
  cOcclusionCullingData* pData = pSettings->mpOcclusionCullingData.get();
  if (pData == nullptr) return;
  pData->ReleaseOcclusionObjectQueries(this, pSettings->mbUseDelayedOcclusionQueries);
  auto release = [this](iOcclusionQuery* apQuery) {
    if (apQuery == nullptr) return;
    // A query whose result has arrived goes back at once. One still running on the GPU is queued
    // for a later release, as handing it out again now would mix two measurements.
    if (apQuery->FetchResults()) ReleaseOcclusionQuery(apQuery);
    else AddOcclusionQueryToRelease(apQuery);
  };
  for (cOcclusionPendingQuery& record : pData->GetPendingQueries()) {
    release(record.mpQuery);
    release(record.mpSecondQuery);
  }
  // The records still point at queries just given back; keeping them would release the same
  // queries again next frame.
  pData->GetPendingQueries().clear();
}

// Turns the culled list into data the passes can draw. Sorting and compiling are started as jobs,
// with this thread's own work placed between the starts and the wait, so the order of the calls is
// part of the design. CullObjects must have filled the list first.
void cRendererDeferred::PrepareFrame() {
  cRenderList* pList = mpCurrentRenderList;
  cRenderSettings* pSettings = mpCurrentSettings;
  if (pSettings->mbUseDelayedOcclusionQueries) UpdateLensFlareRecords();
  UpdateLensFlareVisibility();
  BuildFogAreaList(true);
  ChooseReflectionObject();
  UpdateSpatialGuiEntities();
  SetupLightInstancing();
  pList->StartSortJobs(kRenderListDeferredCompileFlags, mpJobManager);
  StartLitTranslucentJobs();
  pList->CompileDetailMeshes(mpCurrentWorld ? mpCurrentWorld->GetDetailMeshes() : nullptr);
  UpdateTerrainTextures();
  SetupTerrainPatches();
  SetupUndergrowth();
  // Comes before the compile jobs start, since these are told whether the frame renders shadows
  // and the casters have to be settled by then.
  FinishShadowCasterCollection();
  pList->StartCompileJobs(kRenderListDeferredCompileFlags, pSettings->mbRenderShadows, mpJobManager);
  SetupFogDrawRecords();
  RunCallbacks(kRendererMessage_FrameStart);
  // Jobs may still be at work until here, also while the FrameStart callbacks run. The upload and
  // the printout below read the finished list, so neither can move above this wait.
  pList->WaitForJobs(mpJobManager);
  UploadFrameGpuData();
  if (pSettings->mbLog) pList->PrintContents();
  // The immediate culling drew occluders and query boxes into the G-buffer's depth.
  if (GetFrameOcclusionData() && !pSettings->mbUseDelayedOcclusionQueries) {
    // Depth writes are turned on before the clear because, in APIs such as OpenGL, a depth clear
    // is masked by the write state. Only depth is cleared, to 1, the far end of the range; the
    // colour textures stay as they are.
    SetDepthTestActive(true);
    SetDepthWriteActive(true);
    SetFrameBuffer(mpFrameBufferGBuffer[GetRenderKind()], true, true);
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->SetClearDepth(1);
    ClearFrameBuffer(eClearFrameBufferFlag_Depth, true);
  }
}

void cRendererDeferred::RenderObjects() {
  if (mpCurrentFrustum == nullptr || mpCurrentSettings == nullptr || mpCurrentRenderList == nullptr) return;
  // A reflection is a frame nested inside the main one. Rebuilding the targets there would destroy
  // those the outer frame is still drawing into, so only the main view checks the size.
  if (!IsRenderingReflection()) CheckRenderSize();
  if (!mbTargetsCreated) return;
  cRenderSettings* pSettings = mpCurrentSettings;
  cWorld* pWorld = mpCurrentWorld;

  SetupFrameConstants();
  RenderGBufferSetup();
  if (mbDebugRenderGBufferContent)
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender())
      pLowLevel->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  CullObjects();
  PrepareFrame();
  // Asked again between groups of passes so that a frame can end early. Each return also skips the
  // callbacks that would have followed.
  if (IsFrameCutShort()) return;

  cOcclusionCullingData* pOcclusionData = GetFrameOcclusionData();
  // True only when the frame has no occlusion data, the case in which CullObjects took the plain
  // walk and drew nothing into the depth buffer.
  RenderEarlyZ(pOcclusionData == nullptr);
  RenderTerrainCache();
  RenderTerrainGBuffer();
  if (IsFrameCutShort()) return;
  RenderGBuffer();
  if (IsFrameCutShort()) return;
  RenderUndergrowthGBuffer();
  RenderDecals();
  // The queries test against the G-buffer's depth, which holds all opaque geometry now.
  RenderOcclusionObjects(false, nullptr, true);
  if (pOcclusionData && pSettings->mbUseDelayedOcclusionQueries)
    RenderDelayedOcclusionQueries(pOcclusionData, false, nullptr, true);
  if (IsFrameCutShort()) return;
  RenderDepthUnpack();
  RunCallbacks(eRendererMessage_PostGeometryBuffer);
  // This view ends the frame after the G-buffer callbacks, so the PostSolid and PostTranslucent
  // messages are not sent while it is on.
  if (mbDebugRenderGBufferContent) {
    RenderGBufferContent();
    return;
  }

  if (IsFrameCutShort()) return;
  RenderSSAO();
  // Paints the G-buffer's colour texture white after the geometry has filled it and before the
  // lights read it, so the lights show without the surfaces' own colours. This frame buffer has no
  // depth attached, so the scene's depth survives.
  if (mbDebugRenderLightingOnly) {
    SetFrameBuffer(mpFrameBufferColor[0], false, true);
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->SetClearColor(cColor(1, 1, 1, 0));
    ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  }
  if (IsFrameCutShort()) return;
  RenderLights();
  if (mbDebugRenderLightComplexity) {
    RenderLightComplexity();
    return;
  }

  if (IsFrameCutShort()) return;
  RenderIllumination();
  // The world chooses which fog lies on top: the one drawn second covers the first. Without a
  // world the full-screen fog goes first.
  if (pWorld && pWorld->GetFogApplyAfterFogAreas()) {
    RenderFogAreas();
    RenderFullScreenFog();
  } else {
    RenderFullScreenFog();
    RenderFogAreas();
  }
  // The sky box is left out only when the fog is both active and set to use it; without a world it
  // is still drawn.
  if (!(pWorld && pWorld->GetFogActive() && pWorld->GetFogUseSkybox())) RenderSkyBox();
  RenderLocalReflection();
  RunCallbacks(eRendererMessage_PostSolid);
  if (IsFrameCutShort()) return;

  if (mbDebugRenderOverdraw) {
    RenderOverdraw();
    return;
  }
  // A frozen list or the lighting-only view stops here, after depth of field, with no translucent
  // objects, reflection or lens flares and without the PostTranslucent message.
  if (mbDebugFreezeRenderList || mbDebugRenderLightingOnly) {
    RenderDepthOfField();
    return;
  }

  RenderSpatialGuiCacheCells();
  // Binds the accumulation target for the passes below, whatever the GUI cache step left bound.
  SetAccumulationFrameBuffer();
  RenderEnvironmentParticles(true);
  // Skipped inside a reflection, so one reflection never starts another and the nesting ends at
  // one level. It runs before the translucent pass, so the image is ready by then.
  if (!IsRenderingReflection()) RenderWorldReflection();
  if (IsFrameCutShort()) return;
  RenderTranslucent();
  RenderEnvironmentParticles(false);
  if (IsFrameCutShort()) return;
  RenderLensFlaresAndGlare();
  RunCallbacks(eRendererMessage_PostTranslucent);
}

void cRendererDeferred::RenderWorldReflection() {
  cRenderSettings* pSettings = mpCurrentSettings;
  iRenderable* pReflection = pSettings->mpReflectionObject;
  // The null test stands before the fade is asked for, since that call takes the object. A fade of
  // 0.0001 or less would not be visible, so the cost of a second frame is saved.
  if (!pSettings->mbReflectionActive || pReflection == nullptr || GetReflectionFade(pReflection) <= 0.0001f) return;
  // Seen from behind, the surface shows no reflection, so the nested frame is not started.
  if (!IsPlaneFacingCamera(pReflection, mpCurrentFrustum)) return;
  // The nested frame ends a frame of its own, so this frame's results are read before it.
  if (!pSettings->mbUseDelayedOcclusionQueries) RetrieveAllOcclusionObjects();
  RenderOrClearReflection(pReflection);
}

}  // namespace vyke
