/*
 * Sets up the resources the renderers share, carries a frame from BeginRendering to EndRendering
 * and hands out per-frame memory, uniform blocks and occlusion queries. BeginRendering copies the
 * caller's frustum, world, settings and target into the mpCurrent members, and the later steps
 * read those rather than take parameters, so it has to run first. With its set-up flag it also
 * rewinds the frame's arenas, clears the uniform-block cache and moves the settings' buffer rings
 * on. EndRendering takes finished queries back into the pool, copies out the image when no post
 * effect will, and unbinds the pass's state. The arenas and the uniform cache each have a mutex,
 * because compile jobs use them too.
 */
#include "engine/graphics/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/CullContainerJob.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kRendererLogLabel = eLogLabel_Graphics;

// One row per default texture: its name, its type, its pixel format and the single colour that
// fills it.
struct cDefaultTextureDef {
  const char* msName;
  eTextureType mType;
  ePixelFormat mFormat;
  // RGBA in the range 0 to 1. It is not read for ePixelFormat_Alpha, whose texels are filled with
  // 255.
  float mvColor[4];
};

// The grey one is named after its colour like the others.
const cDefaultTextureDef kvDefaultTextures[iRenderer::kDefaultTextureNum] = {
    {"DefaultTexture_Black", eTextureType_2D, ePixelFormat_RGBA, {0, 0, 0, 0}},
    {"DefaultTexture_White", eTextureType_2D, ePixelFormat_RGBA, {1, 1, 1, 1}},
    {"DefaultTexture_Grey", eTextureType_2D, ePixelFormat_RGBA, {0.5f, 0.5f, 0.5f, 1}},
    {"DefaultTexture_NormalMapYW", eTextureType_2D, ePixelFormat_RGBA, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"DefaultTexture_CubeMap", eTextureType_CubeMap, ePixelFormat_RGBA, {1, 1, 1, 1}},
    {"DefaultTexture_Alpha", eTextureType_2D, ePixelFormat_Alpha, {1, 1, 1, 1}},
    {"DefaultTexture_TerrainWhite", eTextureType_2D, ePixelFormat_RGBA, {0.5f, 0.5f, 0, 1}},
    {"DefaultTexture_TerrainNormal", eTextureType_2D, ePixelFormat_RGBA, {0.5f, 0.5f, 0, 0.5f}},
};

// In texels: 4 x 4 gives 16 texels, so 64 bytes of RGBA data.
constexpr int kDefaultTextureSide = 4;

// Builds the texels on the stack and uploads them. Null comes back only when the texture object
// itself cannot be made; a failed upload is logged and the texture still returned, so the caller
// owns it either way.
iTexture* CreateDefaultTexture(iLowLevelGraphics* apLowLevel, const cDefaultTextureDef& aDef) {
  constexpr int lTexels = kDefaultTextureSide * kDefaultTextureSide;
  unsigned char vPixels[lTexels * 4];
  int lBytesPerTexel = 4;
  if (aDef.mFormat == ePixelFormat_Alpha) {
    lBytesPerTexel = 1;
    // This format takes one byte per texel, so only the first 16 of the 64 bytes are filled.
    std::memset(vPixels, 255, lTexels);
  } else {
    // The conversion truncates: 0.5 becomes 127.5 and is stored as 127, while 1 gives 255.
    for (int i = 0; i < lTexels; ++i)
      for (int c = 0; c < 4; ++c) vPixels[i * 4 + c] = static_cast<unsigned char>(aDef.mvColor[c] * 255.0f);
  }
  iTexture* pTexture = apLowLevel->CreateTexture(aDef.msName, aDef.mType, eTextureUsage_Normal);
  if (pTexture == nullptr) return nullptr;
  const cVector3l vSize(kDefaultTextureSide, kDefaultTextureSide, 1);
  bool bCreated;
  if (aDef.mType == eTextureType_CubeMap) {
    cBitmap bitmap;
    bitmap.CreateData(vSize, ePixelFormat_RGBA);
    std::memcpy(bitmap.GetData(0, 0)->mpData, vPixels, sizeof(vPixels));
    // The six faces point at the same bitmap, so the cube has one colour on every side. The bitmap
    // is a local and must outlive the create call below.
    tBitmapVec vFaces(6, &bitmap);
    bCreated = pTexture->CreateCubeFromBitmapVec(vFaces);
  } else {
    (void)lBytesPerTexel;
    bCreated = pTexture->CreateFromRawData(vSize, aDef.mFormat, vPixels);
  }
  if (!bCreated) Error(kRendererLogLabel, "Could not create default texture '%s'\n", aDef.msName);
  return pTexture;
}

}  // namespace

// Pairs with the std::aligned_alloc of the constructor; memory from there has to go back through
// free, not delete.
void iRenderer::cAlignedDelete::operator()(float* apData) const { std::free(apData); }

// Works without graphics or resources as well: whatever needs the missing one is skipped and its
// pointer stays null, so later code tests those pointers before use.
iRenderer::iRenderer(const tString& asName, cGraphics* apGraphics, cResources* apResources,
                     cJobManager* apJobManager, int alProgramSetNum)
    : msName(asName), mpResources(apResources), mpJobManager(apJobManager) {
  mpGraphics = apGraphics;
  iLowLevelGraphics* pLowLevel = apGraphics ? apGraphics->GetLowLevel() : nullptr;
  SetupRenderFunctions(pLowLevel);

  // Has to exist before LoadBasePrograms below, which makes its programs through it.
  mpProgramManager = std::make_unique<ProgramComboManager>(asName, apGraphics, apResources, alProgramSetNum);
  mpCallbackFunctions = std::make_unique<cRendererCallbackFunctions>(this);

  if (apGraphics && apResources) {
    LoadBasePrograms();
    mpShapeBox = LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, true);
    mpQueryBox = CreateQueryBoxVertexBuffer();
  }

  // A texture that could not be made leaves a null entry at its index, so the indices still match
  // kvDefaultTextures.
  if (pLowLevel)
    for (int i = 0; i < kDefaultTextureNum; ++i) mvDefaultTextures[i] = CreateDefaultTexture(pLowLevel, kvDefaultTextures[i]);

  // Made by the graphics module and given back to it in the destructor, not deleted here.
  if (apGraphics)
    mpMatrixUniformBuffer =
        apGraphics->CreateGpuBufferObject("Default Vertex Buffer Data", eGpuBufferType_Uniform, kMatrixBlockSize);
  std::memset(mvMatrixBlock, 0, sizeof(mvMatrixBlock));

  // 1048576 elements of 16 bytes make 16 MiB, allocated once for the renderer's life.
  // std::aligned_alloc wants a size that is a multiple of the alignment, which whole 16-byte
  // elements ensure.
  mpInstanceData.reset(static_cast<float*>(std::aligned_alloc(16, kInstanceDataElements * 16)));
  mpFrameMemoryMutex.reset(cSystem::CreateMutex());
  mpUniformCacheMutex.reset(cSystem::CreateMutex());
}

// The three programs share one set of colour-space variables. One that cannot be built stays null
// without stopping the others, so users test each pointer for itself.
void iRenderer::LoadBasePrograms() {
  if (mpGraphics == nullptr || mpResources == nullptr) return;
  cPrepParserVarContainer vars;
  AddLinearColorSpaceVars(vars);
  mpSkyBoxProgram = mpProgramManager->CreateProgramFromShaders("SkyBox", "base_skybox_vtx.vksl", "base_skybox_frag.vksl",
                                                               &vars, true);
  if (mpSkyBoxProgram) mpSkyBoxProgram->GetVariableAsId("a_mtxInvViewProjection", 0);
  mpDepthOnlyProgram = mpProgramManager->CreateProgramFromShaders("DepthOnly", "deferred_base_vtx.vksl",
                                                                  "deferred_depthonly_frag.vksl", &vars, true);
  if (mpDepthOnlyProgram)
    mpDepthOnlyProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
  mpClearBufferProgram =
      mpProgramManager->CreateProgramFromShaders("ClearBuffer", "base_vtx.vksl", "base_frag.vksl", &vars, true);
}

// Drops the pointers without deleting anything, since the programs were made through the program
// manager. Null pointers make checks such as the one in EndRendering skip them until
// LoadBasePrograms has run again.
void iRenderer::ForgetBasePrograms() {
  mpSkyBoxProgram = nullptr;
  mpDepthOnlyProgram = nullptr;
  mpClearBufferProgram = nullptr;
}

// A query sits in the free list or in the list awaiting release, and EndRendering moves it from
// the second to the first, so the two loops do not meet the same one. The matrix buffer goes last,
// through the graphics module that made it.
iRenderer::~iRenderer() {
  DestroyShadowMaps();
  for (iOcclusionQuery* pQuery : mvFreeOcclusionQueries) delete pQuery;
  for (iOcclusionQuery* pQuery : mvOcclusionQueriesToRelease) delete pQuery;
  delete mpShapeBox;
  delete mpQueryBox;
  for (iVertexBuffer* pBuffer : mvQueryBoxBuffers) delete pBuffer;
  for (iTexture*& pTexture : mvDefaultTextures) {
    delete pTexture;
    pTexture = nullptr;
  }
  mpProgramManager.reset();
  if (mpGraphics && mpMatrixUniformBuffer) mpGraphics->DestroyGpuBufferObject(mpMatrixUniformBuffer);
}

//------------------------------------------------------------------------------------------------
// The frame

namespace {
// Relaxed ordering is enough, because no other data is published through the flag: a reader needs
// nothing but its value.
std::atomic<bool> gbFrameCutShort{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}  // namespace

void iRenderer::SetFrameCutShort(bool abX) { gbFrameCutShort.store(abX, std::memory_order_relaxed); }
bool iRenderer::IsFrameCutShort() { return gbFrameCutShort.load(std::memory_order_relaxed); }

// Draws nothing when the frustum or the settings are null; a null world or target is accepted.
void iRenderer::Render(float afFrameTime, cFrustum* apFrustum, cWorld* apWorld, cRenderSettings* apSettings,
                       const cRenderTarget* apRenderTarget, bool abSendFrameBufferToPostEffects,
                       tRendererCallbackList* apCallbackList) {
  if (apFrustum == nullptr || apSettings == nullptr) return;
  BeginRendering(afFrameTime, apFrustum, apWorld, apSettings, apRenderTarget, abSendFrameBufferToPostEffects,
                 apCallbackList, true);
  SetupRenderList();
  // Only the drawing is left out when the frame is cut short. EndRendering still runs, so that
  // what BeginRendering opened is closed and finished queries return to the pool.
  if (!IsFrameCutShort()) RenderObjects();
  EndRendering(true);
}

// With abSetupFrame a new frame starts. Without it a frame interrupted by a nested render is taken
// up again: the current pointers, matrices and device state are set once more, but the target is
// not cleared, the arenas and buffer rings stay where they are, and the objects already collected
// remain in the list. The instance-data count and the delayed-query counts restart in both cases.
void iRenderer::BeginRendering(float afFrameTime, cFrustum* apFrustum, cWorld* apWorld,
                               cRenderSettings* apSettings, const cRenderTarget* apRenderTarget,
                               bool abSendFrameBufferToPostEffects, tRendererCallbackList* apCallbackList,
                               bool abSetupFrame) {
  // Stands in for a null target. It is static because mpCurrentRenderTarget keeps the address
  // after this call returns.
  static const cRenderTarget kScreenTarget;
  if (apRenderTarget == nullptr) apRenderTarget = &kScreenTarget;
  if (apSettings->mbLog) {
    Log("Start Rendering Frustum: %d, World: '%s' TargetBuffer %d\n",
        static_cast<int>(reinterpret_cast<intptr_t>(apFrustum)), apWorld ? apWorld->GetName().c_str() : "",
        static_cast<int>(reinterpret_cast<intptr_t>(apRenderTarget->mpFrameBuffer)));
    Log("-----------------  START -------------------------\n");
  }

  mfCurrentFrameTime = afFrameTime;
  mpCurrentWorld = apWorld;
  mpCurrentSettings = apSettings;
  mpCurrentRenderList = apSettings->mpRenderList.get();
  mpCurrentFrustum = apFrustum;
  mpCurrentRenderTarget = apRenderTarget;
  mbSendFrameBufferToPostEffects = abSendFrameBufferToPostEffects;
  mpCallbackList = apCallbackList;
  mbUseClipPlanes = true;
  mlInstanceDataCount = 0;
  mlDelayedQueryCount = 0;
  mlDelayedObjectQueryCount = 0;
  // Each frame set up moves every flare's faded visibility one step; taking a frame up again
  // after a nested render does not.
  if (abSetupFrame) apSettings->UpdateLensFlareFades(afFrameTime);

  InitRenderState(apFrustum, apRenderTarget, apSettings->mbLog, apSettings->mbUseClipRect, apSettings->mvClipRectPos,
                  apSettings->mvClipRectSize);

  // Half the near plane's size, from the vertical field of view in radians. With 90 degrees the
  // tangent is 1, so a near plane at 0.1 and an aspect of 1.5 give a half height of 0.1 and a half
  // width of 0.15.
  mfTanHalfFov = std::tan(apFrustum->GetFOV() * 0.5f);
  mfNearPlaneHalfHeight = apFrustum->GetNearPlane() * mfTanHalfFov;
  mfNearPlaneHalfWidth = mfNearPlaneHalfHeight * apFrustum->GetAspect();
  apSettings->mlOcclusionQueryCount = 0;
  apSettings->mlOcclusionBoxCount = 0;

  mvClipPlanes = apSettings->mvClipPlanes;

  mvCameraPos = apFrustum->GetOrigin();
  // Both the world and the view's settings must ask for distance culling. Without a world it is
  // off, and the ranges below keep their earlier values unused.
  mbDistanceCullActive = apWorld && apWorld->GetDistanceCullActive() && apSettings->mbUseDistanceCulling;
  if (apWorld) {
    const float fMin = apWorld->GetDistanceCullMinRange();
    // A screen size of 0.1 with a half-angle tangent of 0.5 becomes 0.2 and is stored squared as
    // 0.04, for tests against squared distances. A tangent of zero gives 0 instead of a division
    // by zero.
    const float fScreen = mfTanHalfFov > 0 ? apWorld->GetDistanceCullScreenSize() / mfTanHalfFov : 0;
    const float fMax = apWorld->GetDistanceCullMaxRange();
    mfDistanceCullMinRangeSqr = fMin * fMin;
    mfDistanceCullScreenSizeSqr = fScreen * fScreen;
    mfDistanceCullRandomSize = apWorld->GetDistanceCullRandomSize();
    // The floor keeps the inverse on the next line finite: a speed of 0 gives about 100000.
    mfDistanceCullFadeSpeed = std::max(apWorld->GetDistanceCullFadeSpeed(), 1e-5f);
    mfInvDistanceCullFadeSpeed = 1.0f / mfDistanceCullFadeSpeed;
    mfDistanceCullMaxRangeSqr = fMax * fMax;
  }
  mbDistanceCullBySize = true;
  mfRenderTime += afFrameTime;

  mbFogCullPlaneActive = false;
  mbFogOpaque = false;
  if (apWorld) {
    mfCurrentFogEnd = apWorld->GetFogEnd();
    mCurrentFogColor = apWorld->GetFogColor();
    mbFogOpaque = mCurrentFogColor.a >= 1.0f;
    // Of the two fogs the one that ends farther away counts, and its colour decides whether the
    // fog is opaque. With the first ending at 50 and an active second one at 80, the end is 80 and
    // the second colour's alpha is tested.
    if (apWorld->GetSecondaryFogActive() && apWorld->GetSecondaryFogEnd() > mfCurrentFogEnd) {
      mfCurrentFogEnd = apWorld->GetSecondaryFogEnd();
      mCurrentFogColor = apWorld->GetSecondaryFogColor();
      mbFogOpaque = mCurrentFogColor.a >= 1.0f;
    }
    // Fog coloured by the sky box counts as opaque whatever the alpha of its colour.
    if (apWorld->GetFogUseSkybox()) mbFogOpaque = true;

    // Only opaque fog can hide what lies behind it, so thinner fog gives no cull plane.
    // mbSetupFogForFrame is off in the base; a derived renderer has to turn it on to get the plane
    // and the detail-mesh range.
    if (mbSetupFogForFrame && apWorld->GetFogActive() && mbFogOpaque && apWorld->GetFogCulling()) {
      const cVector3f vForward = apFrustum->GetForward();
      // GetForward points away from the view direction, hence the subtraction. With the camera at
      // the origin, a forward of (0, 0, 1) and a fog end of 50, the plane passes through (0, 0,
      // -50) with its normal towards the camera.
      const cVector3f vPoint = apFrustum->GetOrigin() - vForward * mfCurrentFogEnd;
      mFogCullPlane = cPlanef(vForward, vPoint);
      mbFogCullPlaneActive = true;
    }
    if (cDetailMeshContainer* pDetail = mbSetupFogForFrame ? apWorld->GetDetailMeshes() : nullptr) {
      // Detail meshes are drawn no farther than the fog lets them be seen. Without fog the
      // configured range holds again, rather than the last foggy frame's.
      float fRange = pDetail->GetMaxRange();
      // Thin fog lets the meshes be seen past its end: an end of 50 with alpha 0.25 gives about
      // 99.8, before the two other limits are applied. The 0.001 keeps an alpha of 0 from dividing
      // by zero; the same end then gives about 1581.
      if (apWorld->GetFogActive())
        fRange = std::min({mfCurrentFogEnd / std::sqrt(mCurrentFogColor.a + 0.001f), apWorld->GetDistanceCullMaxRange(),
                           fRange});
      pDetail->SetCurrentMaxRange(fRange);
    }
  }

  // The settings can force the target to be set and cleared even where the derived renderer has
  // switched that off for itself.
  const bool bForce = apSettings->mbForceSetAndClearTarget;
  if (abSetupFrame && (mbSetFrameBufferAtBeginRendering || bForce))
    SetFrameBuffer(apRenderTarget->mpFrameBuffer, true, true);

  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel) {
    // The clear values must be in place before ClearFrameBuffer below. Depth is cleared to 1, the
    // far end, to match the less-or-equal test.
    pLowLevel->SetClearColor(apSettings->mClearColor);
    pLowLevel->SetClearDepth(1);
    pLowLevel->SetColorWriteActive(true, true, true, true);
    pLowLevel->SetCullActive(true);
    pLowLevel->SetCullMode(eCullMode_CounterClockwise);
    pLowLevel->SetDepthTestActive(true);
    pLowLevel->SetDepthWriteActive(true);
    pLowLevel->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  }
  SetVertexBuffer(nullptr);
  SetTextureRange(nullptr, 0);

  if (abSetupFrame && (mbClearFrameBufferAtBeginRendering || bForce))
    ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth, true);

  SetFrustumProjection();

  // A kept list is drawn again, less its excluded objects. Otherwise it is emptied for a new
  // frame, but not for a resumed one, whose collected objects are still to be drawn.
  if (KeepsLastRenderList()) mpCurrentRenderList->RemoveExcludedObjects();
  else if (abSetupFrame) mpCurrentRenderList->Clear();
  if (abSetupFrame) {
    // A reflection is drawn inside another view's frame, so rewinding the arenas for it would hand
    // out memory the outer frame still uses. Only the counters go back to 0; the blocks are kept
    // for reuse.
    if (!apSettings->mbIsReflection) {
      cMutexLock lock(mpFrameMemoryMutex.get());
      mlFramePointersUsed = 0;
      mlFrameIntsUsed = 0;
    }
    // Moves round the ring, so a size of 3 gives 0, 1, 2, 0. With more than one entry, a frame
    // does not write the buffer the frame before it used. An entry is made the first time its turn
    // comes.
    apSettings->mlInstanceBufferIndex = (apSettings->mlInstanceBufferIndex + 1) % apSettings->mlInstanceBufferRingSize;
    iTexture*& pInstance = apSettings->mvInstanceBuffers[static_cast<size_t>(apSettings->mlInstanceBufferIndex)];
    if (pInstance == nullptr && pLowLevel) {
      pInstance = pLowLevel->CreateTexture("InstanceBuffer", eTextureType_Buffer, eTextureUsage_Normal);
      if (pInstance && !pInstance->CreateFromRawData(cVector3l(512, 1, 1), ePixelFormat_RGBA32, nullptr))
        Error(kRendererLogLabel, "Could not create the instance buffer texture\n");
    }
  }
  // Outside the set-up branch, because a resumed frame must get back the buffer of its own
  // settings after a nested render pointed this elsewhere.
  mpCurrentInstanceBuffer = apSettings->GetCurrentInstanceBuffer();

  if (abSetupFrame) {
    // The cached blocks hold offsets into a settings buffer that is about to be written from its
    // start. They have to go together with the rewind below, or GetUniformBlock would return
    // offsets of old data.
    apSettings->mmapUniformBlocks[0].clear();
    apSettings->mmapUniformBlocks[1].clear();
    apSettings->mlSettingsBufferIndex = (apSettings->mlSettingsBufferIndex + 1) % apSettings->mlSettingsBufferRingSize;
    iGpuBufferObject*& pBuffer = apSettings->mvSettingsBuffers[static_cast<size_t>(apSettings->mlSettingsBufferIndex)];
    if (pBuffer == nullptr && pLowLevel) pBuffer = pLowLevel->CreateBufferObject("SettingsBuffer", 0, eGpuBufferType_Uniform);
    if (pBuffer) pBuffer->ResetWritePosition();
  }
}

void iRenderer::SetupRenderListForFrame() {
  if (mpCurrentRenderList)
    mpCurrentRenderList->Setup(mfCurrentFrameTime, mpCurrentFrustum, this, IsRenderingReflection());
}

iGpuProgram* iRenderer::CreateBaseProgram(const tString& asName, std::initializer_list<const char*> alstVars) {
  if (mpGraphics == nullptr) return nullptr;
  cPrepParserVarContainer vars;
  for (const char* sVar : alstVars) vars.Add(sVar);
  iGpuProgram* pProgram =
      mpGraphics->CreateGpuProgramFromShaders(asName, "deferred_base_vtx.vksl", "deferred_base_frag.vksl", &vars);
  if (pProgram == nullptr) {
    Error(kRendererLogLabel, "Renderer '%s' could not build its program '%s'\n", msName.c_str(), asName.c_str());
    return nullptr;
  }
  pProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
  return pProgram;
}

// The order matters: the list gets the frame's time and frustum first, the containers then file
// their visible objects in it, and compiling comes last because it works on what was filed. A
// container manager, where the world has one, is walked in place of the static and dynamic
// containers. A flag mask of 0 demands no flag of an object.
void iRenderer::CullWithoutOcclusionAndCompile(int alCompileFlags) {
  SetupRenderListForFrame();
  if (mpCurrentWorld && mpCurrentRenderList) {
    if (iRenderableContainer* pManager = mpCurrentWorld->GetContainerManager()) {
      pManager->CullAndCollectVisible(this, 0);
    } else {
      for (eWorldContainerType type : {eWorldContainerType_Static, eWorldContainerType_Dynamic})
        if (iRenderableContainer* pContainer = mpCurrentWorld->GetRenderableContainer(type))
          pContainer->CullAndCollectVisible(this, 0);
    }
  }
  if (mpCurrentRenderList) mpCurrentRenderList->Compile(alCompileFlags);
}

// Leaves no texture, uniform buffer, program or vertex buffer of the pass bound, so the next pass
// starts from a known state.
void iRenderer::ResetStateAfterPass() {
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetCullMode(eCullMode_CounterClockwise, false);
  SetTextureRange(nullptr, 0);
  for (int i = 0; i < kMaxUniformBuffers; ++i) SetUniformBuffer(i, nullptr, 0, 0);
  SetGpuProgram(nullptr);
  SetVertexBuffer(nullptr);
}

// abFrameEnd is false when the frame is only interrupted for a nested render: the image is then
// not copied out and the render list not trimmed. Does nothing before the first BeginRendering.
void iRenderer::EndRendering(bool abFrameEnd) {
  if (mpCurrentSettings == nullptr) return;
  // Only the frame's end closes the occlusion-object frame: a reflection pass ends the outer
  // frame's rendering half-way, and the objects queried so far must still be read after it.
  // Closing it first lets the sweep below take back the queries it hands over.
  if (abFrameEnd)
    if (cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get())
      pData->EndOcclusionObjectFrame(this, mpCurrentSettings->mbUseDelayedOcclusionQueries);
  // A finished query is replaced by the last one and the index stays put, so the one moved in is
  // tested next: with A of [A, B, C] ready the list becomes [C, B] and C follows. Queries without
  // a result wait for a later call.
  for (size_t i = 0; i < mvOcclusionQueriesToRelease.size();) {
    iOcclusionQuery* pQuery = mvOcclusionQueriesToRelease[i];
    if (pQuery->FetchResults() && pQuery->IsResultFetched()) {
      ReleaseOcclusionQuery(pQuery);
      mvOcclusionQueriesToRelease[i] = mvOcclusionQueriesToRelease.back();
      mvOcclusionQueriesToRelease.pop_back();
    } else {
      ++i;
    }
  }
  if (mpCurrentWorld) {
    const void* pContainer = mpCurrentWorld->GetContainerManager();
    if (pContainer == nullptr) pContainer = mpCurrentWorld->GetRenderableContainer(eWorldContainerType_Static);
    mpCurrentSettings->mpLastContainer = pContainer;
  }
  // The copy comes before the reset, which then also clears whatever the copy left bound. When
  // post effects take the image, they are left to bring it to the target.
  if (abFrameEnd && !mbSendFrameBufferToPostEffects) CopyToFrameBuffer();

  ResetStateAfterPass();
  if (mpClearBufferProgram) {
    mpClearBufferProgram->Bind();
    mpClearBufferProgram->UnBind();
  }

  // Stored in the settings, so each view has its own previous matrix.
  if (mpCurrentFrustum) mpCurrentSettings->m_mtxPrevView = mpCurrentFrustum->GetViewMatrix();
  ClearClipRect();

  if (abFrameEnd) {
    if (mpCurrentSettings->mbLog) {
      Log("----------\n");
      Log("Frame stats:\n");
      Log("----------\n");
      Log(" Number of Solid Objects: %d\n", static_cast<int>(mpCurrentRenderList->mvSolidObjects.size()));
      Log(" Number of Trans Objects: %d\n", static_cast<int>(mpCurrentRenderList->mvTranslucentObjects.size()));
      Log(" Number of Lights: %d\n", static_cast<int>(mpCurrentRenderList->mvLights.size()));
      Log("-----------------  END -------------------------\n");
    }
    mpCurrentRenderList->RemoveExcludedObjects();
  }
}

// A separate pass to be run after Render. It replaces only the settings, frustum and target; the
// callback list is still the one the last BeginRendering was given, and RunCallbacks below uses
// that.
void iRenderer::RenderPostPostEffect(cFrustum* apFrustum, const cRenderTarget* apRenderTarget,
                                     cRenderSettings* apSettings) {
  if (apSettings == nullptr || !apSettings->mbUsePostPostEffectPass || apFrustum == nullptr ||
      apRenderTarget == nullptr)
    return;
  mpCurrentSettings = apSettings;
  mpCurrentFrustum = apFrustum;
  mpCurrentRenderTarget = apRenderTarget;
  if (apSettings->mbLog) Log("----------\n -- Start Rendering %s:\n----------\n", "PostPostEffect");
  InitRenderState(apFrustum, apRenderTarget, apSettings->mbLog, apSettings->mbUseClipRect, apSettings->mvClipRectPos,
                  apSettings->mvClipRectSize);

  // Here the callbacks draw into the renderer's output, not straight into the target. The finished
  // picture is first copied into the output texture, so that they draw on top of it, and
  // CopyToFrameBuffer brings the result back at the end.
  if (apSettings->mbPostPostEffectInOutput) {
    if (iTexture* pOutput = GetOutputColorTexture())
      CopyFrameBufferToTexture(pOutput, apRenderTarget->mvPos, GetRenderTargetSize(), apRenderTarget->mvPos, false);
  }

  if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) {
    pLowLevel->SetColorWriteActive(true, true, true, true);
    pLowLevel->SetCullActive(true);
    pLowLevel->SetCullMode(eCullMode_CounterClockwise);
    pLowLevel->SetDepthTestActive(true);
    pLowLevel->SetDepthWriteActive(true);
    pLowLevel->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  }
  SetTextureRange(nullptr, 0);
  SetViewMatrix(apFrustum->GetViewMatrix());
  SetModelMatrix(nullptr);

  if (apSettings->mbPostPostEffectInOutput) MakeOutputFrameBufferCurrent();
  else SetFrameBuffer(apRenderTarget->mpFrameBuffer, true, true);
  SetFrustumProjection();

  RunCallbacks(kRendererMessage_PostPostEffect);

  ResetStateAfterPass();
  apSettings->m_mtxPrevView = apFrustum->GetViewMatrix();
  ClearClipRect();

  if (apSettings->mbPostPostEffectInOutput) CopyToFrameBuffer();
  if (apSettings->mbLog) Log("----------\n");
}

// Calls the hook matching the message on each callback, in list order. A message without a case is
// ignored, and the current settings can silence the callbacks of their view.
void iRenderer::RunCallbacks(int alMessage) {
  if (mpCallbackList == nullptr || mpCurrentSettings == nullptr || !mpCurrentSettings->mbUseCallbacks) return;
  if (IsFrameCutShort()) return;
  cRendererCallbackFunctions* pFunctions = mpCallbackFunctions.get();
  for (iRendererCallback* pCallback : *mpCallbackList) {
    switch (alMessage) {
      case eRendererMessage_PostSolid: pCallback->OnPostSolidDraw(pFunctions); break;
      case eRendererMessage_PostTranslucent: pCallback->OnPostTranslucentDraw(pFunctions); break;
      case eRendererMessage_PostGeometryBuffer: pCallback->OnPostGeometryBufferDraw(pFunctions); break;
      case kRendererMessage_PostPostEffect: pCallback->OnPostPostEffectDraw(pFunctions); break;
      case kRendererMessage_FrameStart: pCallback->OnFrameStart(pFunctions); break;
      default: break;
    }
  }
}

iTexture* iRenderer::GetOutputTexture() {
  const cRenderTarget* pTarget = mpCurrentRenderTarget;
  if (pTarget == nullptr || pTarget->mpFrameBuffer == nullptr) return nullptr;
  return GetOutputColorTexture();
}

iTexture* iRenderer::GetOutputColorTexture() {
  const cRenderTarget* pTarget = mpCurrentRenderTarget;
  if (pTarget == nullptr || pTarget->mpFrameBuffer == nullptr) return nullptr;
  iFrameBufferAttachment* pAttachment = pTarget->mpFrameBuffer->GetColorAttachment(0);
  // The cast below rests on this test: a colour attachment of another type is not handed out as a
  // texture.
  if (pAttachment == nullptr || pAttachment->GetFrameBufferAttachmentType() != 1) return nullptr;
  return static_cast<iTexture*>(pAttachment);
}

void iRenderer::MakeOutputFrameBufferCurrent() {
  SetFrameBuffer(mpCurrentRenderTarget ? mpCurrentRenderTarget->mpFrameBuffer : nullptr, true, true);
}

//------------------------------------------------------------------------------------------------
// Per-frame data

void iRenderer::GetUniformBlock(iMaterialType* apType, int alVariant, const void* apKey, iGpuBufferObject*& apBuffer,
                                int& alOffset) {
  // The outputs are cleared first, so a caller that gets a null buffer knows there is no block to
  // bind.
  apBuffer = nullptr;
  alOffset = 0;
  if (mpCurrentSettings == nullptr || apType == nullptr) return;
  // Held while the block is filled as well, so two jobs asking for the same key share one block
  // instead of each reserving its own.
  cMutexLock lock(mpUniformCacheMutex.get());
  tUniformBlockMap& vBlocks = mpCurrentSettings->GetUniformBlockMap();
  const tUniformBlockKey key(apKey, apType, alVariant);
  // The map is a vector sorted by key, searched by halving. On a miss the position found is also
  // where the new entry belongs.
  auto it = std::lower_bound(vBlocks.begin(), vBlocks.end(), key,
                             [](const auto& aEntry, const tUniformBlockKey& aKey) { return aEntry.first < aKey; });
  if (it != vBlocks.end() && it->first == key) {
    apBuffer = it->second.first;
    alOffset = it->second.second;
    return;
  }
  const auto lPos = it - vBlocks.begin();
  const auto mode = static_cast<eMaterialRenderMode>(alVariant);
  const int lSize = apType->GetFrameSpecificDataSize(mode);
  iGpuBufferObject* pSettings = mpCurrentSettings->GetCurrentSettingsBuffer();
  if (lSize > 0 && pSettings) {
    const int64_t lOffset = pSettings->ReserveRange(lSize);
    // A full settings buffer gives no block, so nothing is written past its end.
    if (lOffset >= 0) {
      apBuffer = pSettings;
      alOffset = static_cast<int>(lOffset);
      // The key doubles as the view's frustum here, so a caller whose material type has frame data
      // must pass a cFrustum or null as apKey.
      apType->SetupFrameSpecificData(mode, pSettings, static_cast<cFrustum*>(const_cast<void*>(apKey)), alOffset,
                                     lSize, this);
    }
  }
  // A result without a block is stored too, so a type with no data, or one that met a full buffer,
  // is not tried again until the cache is cleared. Inserting at the search position keeps the
  // vector sorted.
  vBlocks.insert(vBlocks.begin() + lPos, {key, {apBuffer, alOffset}});
}

void** iRenderer::AllocateFramePointers(int alNum) {
  // Zero, negative and larger than one block all give null, which callers have to handle. What is
  // returned lasts until the next set-up of a frame that is not a reflection, and it is not
  // cleared: a reused block still holds an earlier frame's values.
  if (alNum <= 0 || alNum > kFramePointerBlock) return nullptr;
  cMutexLock lock(mpFrameMemoryMutex.get());
  const int lCapacity = static_cast<int>(mvFramePointerBlocks.size()) * kFramePointerBlock;
  if (mlFramePointersUsed + alNum > lCapacity) {
    mlFramePointersUsed = lCapacity;
    // Each block is an allocation of its own, so growing this vector does not move pointers
    // already handed out.
    mvFramePointerBlocks.push_back(std::make_unique<void*[]>(kFramePointerBlock));
  }
  void** pResult = &mvFramePointerBlocks[static_cast<size_t>(mlFramePointersUsed / kFramePointerBlock)]
                                        [mlFramePointersUsed % kFramePointerBlock];
  mlFramePointersUsed += alNum;
  return pResult;
}

int* iRenderer::AllocateFrameInts(int alNum) {
  // The same limits and lifetime as AllocateFramePointers, with blocks of 8192 ints.
  if (alNum <= 0 || alNum > kFrameIntBlock) return nullptr;
  cMutexLock lock(mpFrameMemoryMutex.get());
  const int lCapacity = static_cast<int>(mvFrameIntBlocks.size()) * kFrameIntBlock;
  if (mlFrameIntsUsed + alNum > lCapacity) {
    mlFrameIntsUsed = lCapacity;
    mvFrameIntBlocks.push_back(std::make_unique<int[]>(kFrameIntBlock));
  }
  int* pResult =
      &mvFrameIntBlocks[static_cast<size_t>(mlFrameIntsUsed / kFrameIntBlock)][mlFrameIntsUsed % kFrameIntBlock];
  mlFrameIntsUsed += alNum;
  return pResult;
}

//------------------------------------------------------------------------------------------------
// Occlusion queries, fog areas, shadow maps, colour space

iOcclusionQuery* iRenderer::GetOcclusionQuery() {
  // Takes the query returned last, or creates one when the pool is empty. Without a low-level
  // graphics object the result is null and the in-use count is unchanged.
  iOcclusionQuery* pQuery = nullptr;
  if (!mvFreeOcclusionQueries.empty()) {
    pQuery = mvFreeOcclusionQueries.back();
    mvFreeOcclusionQueries.pop_back();
  } else if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) {
    pQuery = pLowLevel->CreateOcclusionQuery();
  }
  if (pQuery) ++mlOcclusionQueriesInUse;
  return pQuery;
}

// Returns the query to the pool for reuse and does not delete it. It must be given back once per
// GetOcclusionQuery, since a query in the pool twice would be handed to two users. One whose
// result is still pending belongs in AddOcclusionQueryToRelease.
void iRenderer::ReleaseOcclusionQuery(iOcclusionQuery* apQuery) {
  if (apQuery == nullptr) return;
  --mlOcclusionQueriesInUse;
  mvFreeOcclusionQueries.push_back(apQuery);
}

// Turns the fog areas of the current render list into records kept in the settings, replacing
// those of the last call. The camera position and near-plane test are worked out in each area's
// unit-box space, through the inverse of its model matrix.
void iRenderer::BuildFogAreaList(bool abSort) {
  if (mpCurrentSettings == nullptr || mpCurrentRenderList == nullptr || mpCurrentFrustum == nullptr) return;
  std::vector<cFogAreaRenderRecord>& vRecords = mpCurrentSettings->mvFogAreaRecords;
  vRecords.clear();
  for (iRenderable* pFog : mpCurrentRenderList->mvFogAreas) {
    cFogAreaRenderRecord record;
    record.mpFogArea = pFog;
    const cMatrixf* pModel = pFog->GetModelMatrix(mpCurrentFrustum);
    // An area without a model matrix is treated as lying in world space unchanged.
    record.m_mtxInvBoxSpace = cMath::MatrixInverse(pModel ? *pModel : cMatrixf_Identity);
    record.mvViewerPosInBox = cMath::MatrixMul(record.m_mtxInvBoxSpace, mpCurrentFrustum->GetOrigin());
    record.mbInsideNearPlane = CheckNearPlaneInUnitBox(record.m_mtxInvBoxSpace);
    cBoundingVolume* pBV = pFog->GetRenderBV();
    const cVector3f vCentre = pBV ? pBV->GetWorldCenter() : pFog->GetWorldCenterPosition();
    record.mfViewSpaceZ = cMath::MatrixMul(mpCurrentFrustum->GetViewMatrix(), vCentre).z;
    vRecords.push_back(record);
  }
  // The camera looks along negative z, so ascending order puts the farthest first: -50 comes
  // before -10, as blending from back to front needs. The sort is stable, so areas of equal depth
  // keep their order in the render list.
  if (abSort)
    StableSortWithScratch(vRecords, mpCurrentSettings->mvFogAreaSortScratch,
                          [](const cFogAreaRenderRecord& a, const cFogAreaRenderRecord& b) {
                            return a.mfViewSpaceZ < b.mfViewSpaceZ;
                          });
}

// The pools are emptied as well as their records destroyed, so a second call, such as the
// destructor's after an earlier one, finds nothing left to free.
void iRenderer::DestroyShadowMaps() {
  for (std::vector<cShadowMapRecord*>& vPool : mvShadowMapPools) {
    for (cShadowMapRecord* pRecord : vPool) DestroyShadowMapRecord(pRecord);
    vPool.clear();
  }
}

// Modes other than 1 and 3 add no variable. The mode is read when programs are built, so a changed
// mode reaches the base shaders only after LoadBasePrograms has run again.
void iRenderer::AddLinearColorSpaceVars(cPrepParserVarContainer& aVars) {
  if (gRendererColorSpaceMode == 1) {
    aVars.Add("UseLinearColorSpaceCorrection");
  } else if (gRendererColorSpaceMode == 3) {
    aVars.Add("LinearColorSpaceCorrectionType_Hardware");
    aVars.Add("GammaCorrectCubeMaps");
  }
}

}  // namespace vyke
