/*
 * Makes, tracks and destroys the engine's graphics objects. Init sets up the resource folders, the
 * device, the shader manager, the renderers, the material types and the post effect types, in that
 * order because later steps use the earlier ones. Objects from the Create methods are kept in
 * lists, and the matching Destroy methods use those lists to decide what to delete. Temporary
 * frame buffers and depth-stencil buffers are shared between users and go away when their user
 * count runs out. Whatever is still listed at the end is deleted by the destructor, which logs
 * some kinds as possible leaks.
 */
#include "engine/graphics/Graphics.h"

#include <algorithm>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MaterialType_Decal.h"
#include "engine/graphics/MaterialType_ProjectedUV.h"
#include "engine/graphics/MaterialType_SolidDiffuse.h"
#include "engine/graphics/MaterialType_Terrain.h"
#include "engine/graphics/MaterialType_TerrainDecal.h"
#include "engine/graphics/MaterialType_Translucent.h"
#include "engine/graphics/MaterialType_Water.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ChromaticAberration.h"
#include "engine/graphics/PostEffect_FXAA.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ImageTrail.h"
#include "engine/graphics/PostEffect_RadialBlur.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/PostEffect_VideoDistortion.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/RendererSimple.h"
#include "engine/graphics/RendererWireFrame.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCreator.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DecalMeshGenerator.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

// Init sets this to 3 when the device reports eGraphicCaps_TextureSRGB and to 1 otherwise, before
// it constructs the renderers and material types.
int gRendererColorSpaceMode = 1;
// Turns false in the destructor of cGraphics once its material types are deleted; pointers to them
// must not be followed after that.
bool gMaterialTypesAlive = true;

namespace {

const char* const kDashes = "--------------------------------------------------------\n";

// Takes the item out of the list and tells whether it was there. Only addresses are compared, so a
// null or unlisted pointer gives false without being followed, and callers that delete only on
// true leave it alone. The caller keeps the duty to delete.
template <class T>
bool RemoveFromList(std::list<T*>& alstItems, T* apItem) {
  auto it = std::find(alstItems.begin(), alstItems.end(), apItem);
  if (it == alstItems.end()) return false;
  alstItems.erase(it);
  return true;
}

}  // namespace

cGraphics::cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources)
    : iUpdateable("VYKE_Graphics"), mpLowLevelGraphics(apLowLevelGraphics), mpLowLevelResources(apLowLevelResources) {}

cGraphics::~cGraphics() {
  Log("Exiting Graphics Module\n");
  Log("%s", kDashes);

  // Runs over all types before the first is deleted, so every material type object still exists
  // while the others give up their data.
  for (auto& [sName, pType] : m_mapMaterialTypes) pType->DestroyData();
  for (auto& [sName, pType] : m_mapMaterialTypes) delete pType;
  m_mapMaterialTypes.clear();
  gMaterialTypesAlive = false;

  for (iPostEffectType* pType : mvPostEffectTypes) delete pType;
  mvPostEffectTypes.clear();

  for (iRenderer* pRenderer : mvRenderers) {
    // Init fills the vector with nulls before it places the renderers, so a slot without one has
    // to be skipped here and in the other loops over it.
    if (pRenderer == nullptr) continue;
    pRenderer->DestroyData();
    delete pRenderer;
  }
  mvRenderers.clear();

  // Freed through the Destroy methods whatever their user count, which also takes them off the
  // main lists. Deleting them directly would leave dangling pointers there, and the loops below
  // would delete them again.
  for (cTempFrameBufferEntry& entry : mvTempFrameBuffers) DestroyFrameBuffer(entry.mpFrameBuffer);
  for (iTexture* pTexture : mvTempTextures) DestroyTexture(pTexture);
  mvTempFrameBuffers.clear();
  mvTempTextures.clear();

  Log("\n-------------------\n");
  Log("Potential resource leaks\n");
  Log("-------------------\n");
  // From here on the lists hold only what nobody destroyed. Composites, post effects and
  // depth-stencil buffers are deleted without a log line; frame buffers, programs, textures and
  // buffer objects are named first. Frame buffers go before the textures that may be attached to
  // them.
  for (cPostEffectComposite* pComposite : mlstPostEffectComposites) delete pComposite;
  mlstPostEffectComposites.clear();
  for (iPostEffect* pEffect : mlstPostEffects) delete pEffect;
  mlstPostEffects.clear();
  for (iFrameBuffer* pFrameBuffer : mlstFrameBuffers) {
    Log("- %s: %s\n", "FrameBuffer", pFrameBuffer->GetName().c_str());
    delete pFrameBuffer;
  }
  mlstFrameBuffers.clear();
  for (iDepthStencilBuffer* pBuffer : mlstDepthStencilBuffers) delete pBuffer;
  mlstDepthStencilBuffers.clear();
  for (iGpuProgram* pProgram : mlstGpuPrograms) {
    Log("- %s: %s\n", "GpuProgram", pProgram->GetName().c_str());
    delete pProgram;
  }
  mlstGpuPrograms.clear();
  for (iTexture* pTexture : mlstTextures) {
    Log("- %s: %s\n", "Texture", pTexture->GetName().c_str());
    delete pTexture;
  }
  mlstTextures.clear();
  for (iGpuBufferObject* pBuffer : mlstGpuBufferObjects) {
    Log("- %s: %s\n", "BufferObject", pBuffer->GetName().c_str());
    delete pBuffer;
  }
  mlstGpuBufferObjects.clear();
  // Holds unique_ptrs, so clearing the list deletes the maps; the lists above hold raw pointers
  // and need their loops.
  mlstHeightMaps.clear();
  Log("-------------------\n\n");

  mpMeshCreator.reset();
  mpTextureCreator.reset();
  mpDecalMeshGenerator.reset();
  Log("%s\n", kDashes);
}

// Returns false in one case: graphics was asked for in alSetupFlags but there is no device.
// Missing resources are only logged, an unknown display mode falls back to a window, and a
// renderer that cannot load ends in FatalError. Without the graphics flag the device is not
// initialised and no renderers, material types or post effect types are made, yet the call
// succeeds.
bool cGraphics::Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, int alDisplayMode, int alMultisampling,
                     int alVideoDriverIdx, const tString& asWindowCaption, const cVector2l& avWindowPos,
                     cResources* apResources, cJobManager* apJobManager, int alSetupFlags) {
  Log("Initializing Graphics Module\n");
  Log("%s", kDashes);

  mpResources = apResources;
  // Relative to the working folder, which the program entry makes the executable's folder.
  if (mpResources) {
    // The folders are added before the shader cache, the renderers and the material types below,
    // which may look for files in them.
    mpResources->AddResourceDir(u"core/shaders", true, "*.*");
    mpResources->AddResourceDir(u"core/textures", false, "*.*");
    mpResources->AddResourceDir(u"core/models", false, "*.*");
  } else {
    Error(eLogLabel_Graphics, "The graphics module has no resources module to find its core files with\n");
  }

  const bool bGraphics = (alSetupFlags & eEngineSetupFlag_Graphics) != 0;
  bool bResult = true;
  mbLowLevelInitialized = false;
  if (bGraphics) {
    Log("Init lowlevel graphics: %dx%d bpp:%d rr: %d fs:%d ms:%d driver: %d cap:'%s' pos:(%dx%d)\n", alWidth, alHeight,
        alBpp, alRefreshRate, alDisplayMode, alMultisampling, alVideoDriverIdx, asWindowCaption.c_str(), avWindowPos.x,
        avWindowPos.y);
    eDisplayMode displayMode = eDisplayMode_Windowed;
    // Checked before the cast, so that an integer from outside the enum never becomes an
    // eDisplayMode.
    if (alDisplayMode >= 0 && alDisplayMode < eDisplayMode_LastEnum) {
      displayMode = static_cast<eDisplayMode>(alDisplayMode);
    } else {
      Error(eLogLabel_Graphics, "Unknown display mode %d, opening a window instead\n", alDisplayMode);
    }
    if (mpLowLevelGraphics == nullptr) {
      // A module with a device always answers true; one asked to draw without any device would
      // otherwise report a start that cannot draw as a success.
      Error(eLogLabel_Graphics, "The graphics module has no device to initialise\n");
      bResult = false;
    } else {
      // A device that cannot open its window ends the program itself.
      mpLowLevelGraphics->Init(alWidth, alHeight, alBpp, alRefreshRate, displayMode, alMultisampling,
                               alVideoDriverIdx, asWindowCaption, avWindowPos);
      mbLowLevelInitialized = true;
    }
  }

  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  // Done before the renderers load, and also on a start without graphics as long as there is a
  // shader manager.
  if (pShaders) pShaders->LoadShaderCache(u"_shadersource");

  // The three creators are made on a start without graphics too, so they can be handed a null
  // device or null resources.
  mpMeshCreator = std::make_unique<cMeshCreator>(mpLowLevelGraphics, mpResources);
  mpTextureCreator = std::make_unique<cTextureCreator>(mpLowLevelGraphics, mpResources);
  mpDecalMeshGenerator = std::make_unique<cDecalMeshGenerator>(mpLowLevelGraphics, mpResources);

  if (bGraphics && mpLowLevelGraphics) {
    // Has to come before the renderers, material types and post effects below, so that the
    // environment variables are in place when their shaders are preprocessed.
    if (pShaders) pShaders->SetupEnvironmentVars();
    gRendererColorSpaceMode = mpLowLevelGraphics->GetCaps(eGraphicCaps_TextureSRGB) ? 3 : 1;

    // One slot for each renderer type, indexed by the enum value that GetRenderer takes. Values
    // that get no renderer below stay null.
    mvRenderers.assign(eRenderer_LastEnum, nullptr);
    mvRenderers[eRenderer_Main] = new cRendererDeferred(this, mpResources, apJobManager);
    mvRenderers[eRenderer_WireFrame] = new cRendererWireFrame(this, mpResources, apJobManager);
    mvRenderers[eRenderer_Simple] = new cRendererSimple(this, mpResources, apJobManager);
    // Loading starts only after all three renderers are constructed and in their slots. The number
    // in the message is the slot, so it can be matched to the enum.
    for (size_t i = 0; i < mvRenderers.size(); ++i) {
      if (mvRenderers[i] && !mvRenderers[i]->LoadData()) {
        FatalError(
            "Renderer #%d could not be initialized! Make sure your graphic card drivers are up to date. Check log "
            "file for more information.\n",
            static_cast<int>(i));
      }
    }

    Log(" Adding engine materials\n");
    // The second argument becomes both the type's name and its key in the map. AddMaterialType
    // takes over the pointer, which the destructor deletes through that map.
    AddMaterialType(new cMaterialType_SolidDiffuse(this, mpResources), "soliddiffuse");
    AddMaterialType(new cMaterialType_Translucent(this, mpResources), "translucent");
    AddMaterialType(new cMaterialType_Water(this, mpResources), "water");
    AddMaterialType(new cMaterialType_Decal(this, mpResources), "decal");
    AddMaterialType(new cMaterialType_Terrain(this, mpResources), "terrain");
    AddMaterialType(new cMaterialType_TerrainDecal(this, mpResources), "terraindecal");
    AddMaterialType(new cMaterialType_ProjectedUV(this, mpResources), "projectedUV");

    Log(" Adding engine post effects\n");
    mvPostEffectTypes.push_back(new cPostEffectType_ImageTrail(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_RadialBlur(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_ToneMapping(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_ChromaticAberration(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_VideoDistortion(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_ImageFadeFX(this, mpResources));
    mvPostEffectTypes.push_back(new cPostEffectType_FXAA(this, mpResources));
    // GPU programs are created in a second pass, when the whole list of effect types is in place.
    // As with the renderers, this needs the device and the shader environment set up above.
    for (iPostEffectType* pType : mvPostEffectTypes) pType->CreateGpuPrograms();
  }

  Log("%s\n", kDashes);
  return bResult;
}

void cGraphics::VariableUpdate(float afTimeStep) {
  for (iRenderer* pRenderer : mvRenderers) {
    if (pRenderer == nullptr) continue;
    pRenderer->IncreaseTimeCount(afTimeStep);
    // The fog's clock, kept by the renderer apart from the materials' one.
    pRenderer->UpdateAnimationTime(afTimeStep);
  }
}

iRenderer* cGraphics::GetRenderer(int alType) const {
  // The vector is empty before Init and after a start without graphics, so every type gives null
  // then. A type in range can give null as well, when its slot was not filled.
  if (alType < 0 || alType >= static_cast<int>(mvRenderers.size())) return nullptr;
  return mvRenderers[static_cast<size_t>(alType)];
}

void cGraphics::ReloadRendererData() {
  for (iRenderer* pRenderer : mvRenderers) {
    if (pRenderer == nullptr) continue;
    // The renderer objects stay and only their data is replaced, so pointers obtained from
    // GetRenderer remain valid. Anything a caller has kept of that data does not.
    pRenderer->DestroyData();
    pRenderer->LoadData();
  }
}

// ---- Frame buffers ----

iFrameBuffer* cGraphics::CreateFrameBuffer(const tString& asName) {
  // The new frame buffer has nothing attached yet. The caller sets its textures and then calls
  // CompileAndValidate, as GetTempFrameBuffer does.
  iFrameBuffer* pFrameBuffer = mpLowLevelGraphics ? mpLowLevelGraphics->CreateFrameBuffer(asName) : nullptr;
  if (pFrameBuffer == nullptr) {
    Error(eLogLabel_Graphics, "Could not create a frame buffer!\n");
    return nullptr;
  }
  mlstFrameBuffers.push_back(pFrameBuffer);
  return pFrameBuffer;
}

void cGraphics::DestroyFrameBuffer(iFrameBuffer* apFrameBuffer) {
  if (RemoveFromList(mlstFrameBuffers, apFrameBuffer)) delete apFrameBuffer;
}

// Shares one frame buffer between callers that ask for the same size, format and index. Two
// requests for 640x360 with index 0 return the same pointer with a user count of 2, and both draw
// to the same texture; a caller that needs a second one at the same time passes another index. A
// shared buffer is not cleared, and each call needs its own ReleaseTempFrameBuffer.
iFrameBuffer* cGraphics::GetTempFrameBuffer(const cVector2l& avSize, ePixelFormat aPixelFormat, int alIndex) {
  for (cTempFrameBufferEntry& entry : mvTempFrameBuffers) {
    if (entry.mlWidth == avSize.x && entry.mlHeight == avSize.y && entry.mPixelFormat == aPixelFormat &&
        entry.mlIndex == alIndex) {
      ++entry.mlUserCount;
      return entry.mpFrameBuffer;
    }
  }

  // Builds names such as "TempBuffer640x360:" followed by the format's number. The index is not
  // part of it, so buffers that differ only in index have the same name in the log.
  const tString sSuffix = std::to_string(avSize.x) + "x" + std::to_string(avSize.y) + ":" +
                          std::to_string(static_cast<int>(aPixelFormat));
  iTexture* pTexture = CreateTexture("TempBufferTexture" + sSuffix, eTextureType_2D, eTextureUsage_RenderTarget);
  if (pTexture == nullptr) return nullptr;
  pTexture->CreateFromRawData(cVector3l(avSize.x, avSize.y, 0), aPixelFormat, nullptr);
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);

  iFrameBuffer* pFrameBuffer = CreateFrameBuffer("TempBuffer" + sSuffix);
  // From here a failure has to undo the earlier steps, or the texture would stay in mlstTextures
  // with no temp entry through which to release it.
  if (pFrameBuffer == nullptr) {
    DestroyTexture(pTexture);
    return nullptr;
  }
  pFrameBuffer->SetTexture2D(0, pTexture, 0);
  if (!pFrameBuffer->CompileAndValidate()) {
    DestroyFrameBuffer(pFrameBuffer);
    DestroyTexture(pTexture);
    return nullptr;
  }

  // mvTempTextures[i] belongs to mvTempFrameBuffers[i], which is how the release finds the
  // texture. Both are therefore extended together, and only after validation has succeeded.
  mvTempTextures.push_back(pTexture);
  cTempFrameBufferEntry entry;
  entry.mpFrameBuffer = pFrameBuffer;
  entry.mlWidth = avSize.x;
  entry.mlHeight = avSize.y;
  entry.mPixelFormat = aPixelFormat;
  entry.mlIndex = alIndex;
  entry.mlUserCount = 1;
  mvTempFrameBuffers.push_back(entry);
  return pFrameBuffer;
}

void cGraphics::ReleaseTempFrameBuffer(iFrameBuffer* apFrameBuffer) {
  for (size_t i = 0; i < mvTempFrameBuffers.size(); ++i) {
    cTempFrameBufferEntry& entry = mvTempFrameBuffers[i];
    if (entry.mpFrameBuffer != apFrameBuffer) continue;
    // Other users remain, so the buffer and its texture stay. A frame buffer that is not in the
    // temp list ends the loop without any effect.
    if (--entry.mlUserCount > 0) return;
    DestroyTexture(mvTempTextures[i]);
    DestroyFrameBuffer(entry.mpFrameBuffer);
    // Fills the gap with the last element in both vectors, which keeps the pairs at equal indices.
    // entry is a reference to this slot, so its frame buffer had to be destroyed before it is
    // overwritten. If the slot is the last one, it is assigned to itself and then popped.
    mvTempFrameBuffers[i] = mvTempFrameBuffers.back();
    mvTempTextures[i] = mvTempTextures.back();
    mvTempFrameBuffers.pop_back();
    mvTempTextures.pop_back();
    return;
  }
}

// ---- Depth-stencil buffers ----

iDepthStencilBuffer* cGraphics::FindDepthStencilBuffer(const cVector2l& avSize, int alMinDepthBits,
                                                       int alMinStencilBits) {
  for (iDepthStencilBuffer* pBuffer : mlstDepthStencilBuffers) {
    // The size must be equal, while the bit depths are minimums: a request for 16 depth and 0
    // stencil bits can be answered with a 24 and 8 bit buffer. The first fit in list order wins,
    // not the closest. The user count is left alone, so a caller that keeps the result has to
    // count itself.
    if (pBuffer->GetSize() == avSize && pBuffer->GetDepthBits() >= alMinDepthBits &&
        pBuffer->GetStencilBits() >= alMinStencilBits)
      return pBuffer;
  }
  return nullptr;
}

iDepthStencilBuffer* cGraphics::CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits, int alStencilBits,
                                                         bool abLookForMatchingFirst) {
  // Without this flag a new buffer is made even if a fitting one exists. Either way the call adds
  // one user, which a later DestroyDepthStencilBuffer has to take away again.
  if (abLookForMatchingFirst) {
    if (iDepthStencilBuffer* pFound = FindDepthStencilBuffer(avSize, alDepthBits, alStencilBits)) {
      pFound->IncUserCount();
      return pFound;
    }
  }
  iDepthStencilBuffer* pBuffer =
      mpLowLevelGraphics ? mpLowLevelGraphics->CreateDepthStencilBuffer(avSize, alDepthBits, alStencilBits) : nullptr;
  if (pBuffer == nullptr) {
    Error(eLogLabel_Graphics, "Could not create a depth stencil buffer size %dx%d, depthbits: %d stencilbits: %d\n",
          avSize.x, avSize.y, alDepthBits, alStencilBits);
    return nullptr;
  }
  mlstDepthStencilBuffers.push_back(pBuffer);
  pBuffer->IncUserCount();
  return pBuffer;
}

void cGraphics::DestroyDepthStencilBuffer(iDepthStencilBuffer* apBuffer) {
  if (apBuffer == nullptr) return;
  // The count is changed before the list is consulted, so apBuffer must still be alive, whereas
  // the texture and frame buffer versions only compare the address. With two users the first call
  // just lowers the count to 1 and the second deletes the buffer.
  apBuffer->DecUserCount();
  if (apBuffer->GetUserCount() > 0) return;
  if (RemoveFromList(mlstDepthStencilBuffers, apBuffer)) delete apBuffer;
}

// ---- Textures and buffer objects ----

iTexture* cGraphics::CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) {
  iTexture* pTexture = mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture(asName, aType, aUsage) : nullptr;
  // A failure is passed on as null without a log line, so reporting it is up to the caller. The
  // texture is listed before it has any storage, which the caller creates, for example with
  // CreateFromRawData.
  if (pTexture) mlstTextures.push_back(pTexture);
  return pTexture;
}

void cGraphics::DestroyTexture(iTexture* apTexture) {
  if (RemoveFromList(mlstTextures, apTexture)) delete apTexture;
}

cHeightMap* cGraphics::CreateHeightMap() {
  // The list owns the map and the caller gets a borrowed pointer, good until DestroyHeightMap is
  // called or the module is destroyed.
  mlstHeightMaps.push_back(std::make_unique<cHeightMap>());
  return mlstHeightMaps.back().get();
}

cHeightMap* cGraphics::CreateHeightMapResizedCopy(cHeightMap* apMap, const cVector2l& avSize) {
  if (!apMap) return nullptr;
  cHeightMap* pCopy = apMap->CreateResizedCopy(avSize);
  // The list takes ownership of the copy, so it is released like a map from CreateHeightMap. The
  // source map is not changed in ownership, and a failed copy returns null without being listed.
  if (pCopy) mlstHeightMaps.emplace_back(pCopy);
  return pCopy;
}

cHeightMap* cGraphics::LoadHeightMapRaw(const tString& asFileName, const cVector2l& avSize) {
  // With no resources module or file searcher the path is empty, which ends in the same error as a
  // file that was not found.
  const tWString sPath =
      mpResources && mpResources->GetFileSearcher() ? mpResources->GetFileSearcher()->GetFilePath(asFileName) : u"";
  if (sPath.empty()) {
    Error(eLogLabel_Graphics, "Could not find height map raw file '%s'\n", asFileName.c_str());
    return nullptr;
  }
  // The map is listed before it is loaded, so a failed load has to go through DestroyHeightMap to
  // take it off the list again.
  cHeightMap* pMap = CreateHeightMap();
  if (pMap->LoadFromRawFile(sPath, avSize)) return pMap;
  DestroyHeightMap(pMap);
  return nullptr;
}

cHeightMap* cGraphics::LoadHeightMapPackedRGB(const tString& asFileName) {
  const tWString sPath =
      mpResources && mpResources->GetFileSearcher() ? mpResources->GetFileSearcher()->GetFilePath(asFileName) : u"";
  if (sPath.empty()) {
    Error(eLogLabel_Graphics, "Could not find height map packed rgb file '%s'\n", asFileName.c_str());
    return nullptr;
  }
  // mpResources cannot be null here, since the path would have been empty. The bitmap is needed
  // only while the map is filled, and the unique_ptr deletes it on every return below.
  std::unique_ptr<cBitmap> pBitmap(
      mpResources->GetBitmapLoaderHandler() ? mpResources->GetBitmapLoaderHandler()->LoadBitmap(sPath, 0, 0) : nullptr);
  if (!pBitmap) {
    Error(eLogLabel_Graphics, "Could not load height map packed rgb file '%s'\n", cString::To8Char(sPath).c_str());
    return nullptr;
  }
  cHeightMap* pMap = CreateHeightMap();
  if (pMap->LoadFromPackedRGBBitmap(pBitmap.get())) {
    pMap->SetFilePath(sPath);
    return pMap;
  }
  DestroyHeightMap(pMap);
  return nullptr;
}

// A map this module does not list is deleted all the same: the terrain editor hands back resized
// copies it made with cHeightMap::CreateResizedCopy, which never joined the list.
void cGraphics::DestroyHeightMap(cHeightMap* apMap) {
  if (!apMap) return;
  for (auto it = mlstHeightMaps.begin(); it != mlstHeightMaps.end(); ++it)
    if (it->get() == apMap) {
      // Erasing the unique_ptr deletes the map and invalidates the iterator, so the function must
      // return at once; reaching the delete below would free the map a second time.
      mlstHeightMaps.erase(it);
      return;
    }
  delete apMap;
}

// The device makes buffers of a fixed byte size and takes no usage hint, so the size is asked for
// in place of one.
iGpuBufferObject* cGraphics::CreateGpuBufferObject(const tString& asName, eGpuBufferType aType, int alSize) {
  iGpuBufferObject* pBuffer = mpLowLevelGraphics ? mpLowLevelGraphics->CreateBufferObject(asName, alSize, aType)
                                                 : nullptr;
  if (pBuffer) mlstGpuBufferObjects.push_back(pBuffer);
  return pBuffer;
}

void cGraphics::DestroyGpuBufferObject(iGpuBufferObject* apBuffer) {
  if (RemoveFromList(mlstGpuBufferObjects, apBuffer)) delete apBuffer;
}

// ---- GPU programs ----

iGpuProgram* cGraphics::CreateGpuProgram(const tString& asName) {
  if (mpLowLevelGraphics == nullptr) {
    Error(eLogLabel_Graphics, "Could not create GPU program '%s': the graphics module has no device\n",
          asName.c_str());
    return nullptr;
  }
  iGpuProgram* pProgram = mpLowLevelGraphics->CreateGpuProgram(asName);
  if (pProgram == nullptr) return nullptr;
  // Given before the program is listed and returned, so callers such as
  // CreateGpuProgramFromShaders can go straight on to set shaders and link.
  pProgram->SetResources(mpResources);
  mlstGpuPrograms.push_back(pProgram);
  return pProgram;
}

iGpuProgram* cGraphics::CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                                    const tString& asFragShader,
                                                    cPrepParserVarContainer* apVarContainer) {
  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  if (mpLowLevelGraphics == nullptr || pShaders == nullptr) {
    Error(eLogLabel_Graphics, "Could not create GPU program '%s': the graphics module has no %s\n", asName.c_str(),
          mpLowLevelGraphics == nullptr ? "device" : "shader manager");
    return nullptr;
  }
  // Both stages are requested before either is checked. If only one was made, it is handed back to
  // the shader manager, so a failed call leaves no shader behind with this function as its user.
  iGpuShader* pVtx = pShaders->CreateShader(asVtxShader, eGpuShaderType_Vertex, apVarContainer);
  iGpuShader* pFrag = pShaders->CreateShader(asFragShader, eGpuShaderType_Fragment, apVarContainer);
  if (pVtx == nullptr || pFrag == nullptr) {
    if (pVtx) pShaders->Destroy(pVtx);
    if (pFrag) pShaders->Destroy(pFrag);
    return nullptr;
  }
  iGpuProgram* pProgram = CreateGpuProgram(asName);
  if (pProgram == nullptr) {
    pShaders->Destroy(pVtx);
    pShaders->Destroy(pFrag);
    return nullptr;
  }
  // Both stages have to be attached before Link, which joins them into one program.
  pProgram->SetShader(eGpuShaderType_Vertex, pVtx);
  pProgram->SetShader(eGpuShaderType_Fragment, pFrag);
  pProgram->Link();
  return pProgram;
}

void cGraphics::DestroyGpuProgram(iGpuProgram* apProgram) {
  if (RemoveFromList(mlstGpuPrograms, apProgram)) delete apProgram;
}

// ---- Material types ----

void cGraphics::AddMaterialType(iMaterialType* apType, const tString& asName) {
  apType->SetName(asName);
  apType->LoadData();
  // The name should be new: assigning to a key in use replaces the pointer, and the destructor,
  // which deletes through this map, would no longer reach the earlier type.
  m_mapMaterialTypes[asName] = apType;
}

iMaterialType* cGraphics::GetMaterialType(const tString& asName) {
  // Tries the lower-case name first and the exact spelling second. "SolidDiffuse" is found as
  // soliddiffuse, while projectedUV is stored with capitals and is found only by the second
  // lookup, when it is spelled exactly so.
  auto it = m_mapMaterialTypes.find(cString::ToLowerCase(asName));
  if (it == m_mapMaterialTypes.end()) it = m_mapMaterialTypes.find(asName);
  return it == m_mapMaterialTypes.end() ? nullptr : it->second;
}

void cGraphics::ReloadMaterials() {
  for (auto& [sName, pType] : m_mapMaterialTypes) pType->Reload();
}

// ---- Post effects ----

cPostEffectComposite* cGraphics::CreatePostEffectComposite() {
  cPostEffectComposite* pComposite = new cPostEffectComposite(this);
  mlstPostEffectComposites.push_back(pComposite);
  return pComposite;
}

void cGraphics::DestroyPostEffectComposite(cPostEffectComposite* apComposite) {
  if (RemoveFromList(mlstPostEffectComposites, apComposite)) delete apComposite;
}

iPostEffectType* cGraphics::FindPostEffectType(const tString& asName) const {
  for (iPostEffectType* pType : mvPostEffectTypes) {
    // The match is case-sensitive, unlike the first lookup in GetMaterialType. On a start without
    // graphics the vector is empty, so the callers log an error and return null.
    if (pType->GetName() == asName) return pType;
  }
  return nullptr;
}

iPostEffect* cGraphics::CreatePostEffectOfType(iPostEffectType* apType, iPostEffectParams* apParams) {
  iPostEffect* pEffect = apType->CreatePostEffect(apParams);
  if (pEffect == nullptr) return nullptr;
  // The buffers are created before the parameters are set, and the effect joins the list only
  // after both. apType is not checked, so callers must have ruled out null.
  pEffect->CreateBuffers();
  pEffect->SetParams(apParams);
  mlstPostEffects.push_back(pEffect);
  return pEffect;
}

iPostEffect* cGraphics::CreatePostEffect(iPostEffectParams* apParams) {
  if (apParams == nullptr) return nullptr;
  // The parameters choose the effect: their GetType must equal the name of one of the types
  // registered in Init.
  iPostEffectType* pType = FindPostEffectType(apParams->GetType());
  if (pType == nullptr) {
    Error(eLogLabel_Graphics, "Could not find post effect type %s\n", apParams->GetType().c_str());
    return nullptr;
  }
  return CreatePostEffectOfType(pType, apParams);
}

iPostEffect* cGraphics::CreatePostEffectFromType(const tString& asType) {
  iPostEffectType* pType = FindPostEffectType(asType);
  if (pType == nullptr) {
    Error(eLogLabel_Graphics, "Could not find post effect type %s\n", asType.c_str());
    return nullptr;
  }
  // Takes the same route as CreatePostEffect, but with the type's own default parameters, so a
  // caller needs no more than the name.
  return CreatePostEffectOfType(pType, pType->GetDefaultParams());
}

void cGraphics::DestroyPostEffect(iPostEffect* apPostEffect) {
  // Only a listed effect gets past this line, so a null pointer or one already destroyed is
  // ignored. The buffers are released while the object still exists, then it is deleted.
  if (!RemoveFromList(mlstPostEffects, apPostEffect)) return;
  apPostEffect->DestroyBuffers();
  delete apPostEffect;
}

}  // namespace vyke
