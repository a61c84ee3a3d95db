/*
 * Keeps a fixed pool of terrain tile slots and decides each frame which node's tile lives in which
 * slot. Init builds the pool through CreateCache, which also assigns each slot its place in the
 * texture array. ChooseTiles then walks the visible patches, asks GetSlot for a slot per tile
 * kind, records the result in the patch and queues the tiles whose contents must be drawn. The
 * frame counter ties this together: a slot stamped with the current frame cannot be given to
 * another key, so tiles already assigned stay valid until the next main render.
 */
#include "engine/graphics/TerrainTextureCache.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/Terrain.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Each size is half the one before, because ChooseTiles falls back by halving and GetSlot logs an
// error for a size without a cache.
constexpr int kCacheSizes[] = {2048, 1024, 512, 256, 128};
// In array mode each size fills whole layers: 6, 3, 3, 1 and 1, or 14 in total. Keep that when
// changing a count, since CreateCache's packer moves down by the current tile size. If a 1024 tile
// were left alone in a layer, the 512 tiles after it would wrap to row 512 and overlap it.
constexpr int kArraySlotNums[] = {6, 12, 48, 64, 256};
constexpr int kPerSlotSlotNums[] = {4, 8, 32, 64, 96};
// Fewer array layers than this and every slot gets a texture of its own.
constexpr int kMinArrayLayers = 11;
// Tile size divisor per kind: diffuse, normal map, specular, detail amount, height.
constexpr int kKindSizeDivisors[cTerrainTextureCaches::kTileKindNum] = {1, 2, 4, 8, 4};

void SetUpRenderTargetTexture(iTexture* apTexture) {
  apTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  apTexture->SetUseMipMaps(false);
}

}  // namespace

void cTerrainTextureCaches::Init() {
  if (mbInitialized) return;
  mbInitialized = true;
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  // Without graphics the low-level pointer is null, which also selects per-slot mode; the slots
  // are then made without textures, and choosing tiles still works.
  if (mbTextureArrayMode && (!pLowLevel || pLowLevel->GetCaps(eGraphicCaps_MaxTextureArraySlices) < kMinArrayLayers))
    mbTextureArrayMode = false;
  // CreateCache takes -1 as "no size yet", so this reset must come before the loop below.
  mlMinSize = mlMaxSize = -1;
  mlFrame = 0;

  const int* pSlotNums = mbTextureArrayMode ? kArraySlotNums : kPerSlotSlotNums;
  cVector3l vPacker(0, 0, 0);
  for (size_t i = 0; i < std::size(kCacheSizes); ++i)
    if (pSlotNums[i] >= 1) CreateCache(kCacheSizes[i], ePixelFormat_RGBA, ePixelFormat_DXT5, pSlotNums[i], vPacker);
  // A partly filled last layer counts as a whole one.
  mlLayerNum = vPacker.z + (vPacker.x > 0 || vPacker.y > 0 ? 1 : 0);

  mpCopyBuffer = nullptr;
  if (mpGraphics) {
    int lSize = kArraySide;
    for (int lLevel = 0; lLevel < 5; ++lLevel, lSize /= 2) {
      const tString sName = "TerrainCompressionBuffer_" + std::to_string(lSize);
      iTexture* pTexture = mpGraphics->CreateTexture(sName, eTextureType_2D, eTextureUsage_RenderTarget);
      if (pTexture) {
        SetUpRenderTargetTexture(pTexture);
        // One texel holds one 16-byte block of 4 × 4 tile texels.
        pTexture->CreateFromRawData(cVector3l(lSize / 4, lSize / 4, 1), ePixelFormat_RGBA32UInt, nullptr);
        // Integer textures cannot be filtered linearly.
        pTexture->SetFilter(eTextureFilter_Nearest);
      }
      // Pushed even when null, so that an index means the same level in the texture and buffer
      // lists: 0 for 2048 tiles down to 4 for 128 tiles.
      mvCompressionTextures.push_back(pTexture);
      iFrameBuffer* pBuffer = mpGraphics->CreateFrameBuffer(sName);
      mvCompressionBuffers.push_back(pBuffer);
      if (pBuffer && pTexture) {
        pBuffer->SetTexture2D(0, pTexture, 0);
        if (!pBuffer->CompileAndValidate())
          Log("Could not compile framebuffer for compression texture (Mip: %d)\n", lLevel);
      }
    }
    // DXT5 takes one byte per texel, so this holds the largest tile.
    mpCopyBuffer = mpGraphics->CreateGpuBufferObject("TerrainCopyBuffer", eGpuBufferType_PixelTransfer,
                                                     kArraySide * kArraySide);
  }

  if (mbTextureArrayMode && mpGraphics) {
    mpTextureArray = mpGraphics->CreateTexture("TerrainTextureArray", eTextureType_2DArray, eTextureUsage_Normal);
    if (mpTextureArray) {
      // Only describes the storage, at one byte per texel: 2048 × 2048 × 14 layers is 58,720,256
      // bytes. The tiles themselves are drawn later, as ChooseTiles queues them.
      cBitmap description;
      description.SetSize(cVector3l(kArraySide, kArraySide, mlLayerNum));
      description.SetPixelFormat(ePixelFormat_DXT5);
      description.SetIsCompressed(true);
      description.SetUpData(1, 1);
      description.GetData(0, 0)->mlSize = kArraySide * kArraySide * mlLayerNum;
      mpTextureArray->SetWrapSTR(eTextureWrap_ClampToEdge);
      mpTextureArray->SetUseMipMaps(false);
      mpTextureArray->SetMaxLod(2);
      mpTextureArray->CreateFromBitmap(&description);
      mpTextureArray->SetMaxLod(1);
      mpTextureArray->SetFilter(eTextureFilter_Trilinear);
      mpTextureArray->SetAnisotropyDegree(mfTileAnisotropy);
    }
  }
  // With 2048 as the largest size this is 128.
  mfBorderDiv = static_cast<float>(mlMaxSize >> 4);
}

void cTerrainTextureCaches::SetTileAnisotropy(float afX) {
  if (afX < 1) {
    // 0 can mark "not read yet" because DeviceTileAnisotropy returns only 1 or 16.
    if (mfDeviceTileAnisotropy == 0) {
      iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
      mfDeviceTileAnisotropy = DeviceTileAnisotropy(pLowLevel ? pLowLevel->GetGraphicsInfo() : tString());
    }
    afX = mfDeviceTileAnisotropy;
  }
  if (afX == mfTileAnisotropy) return;
  mfTileAnisotropy = afX;
  if (mpTextureArray) mpTextureArray->SetAnisotropyDegree(afX);
}

float cTerrainTextureCaches::DeviceTileAnisotropy(const tString& asGraphicsInfo) {
  return IsSoftwareRenderer(asGraphicsInfo) ? 1.0f : kHardwareTileAnisotropy;
}

bool cTerrainTextureCaches::IsSoftwareRenderer(const tString& asGraphicsInfo) {
  const size_t lStart = asGraphicsInfo.find("Renderer:");
  if (lStart == tString::npos) return false;
  // Only the renderer field is searched, so a match elsewhere in the text does not count. Without
  // a closing semicolon the length becomes huge and substr stops at the end of the text.
  tString sRenderer = asGraphicsInfo.substr(lStart, asGraphicsInfo.find(';', lStart) - lStart);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : sRenderer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return sRenderer.find("llvmpipe") != tString::npos || sRenderer.find("softpipe") != tString::npos;
}

// Slots are placed at avPacker, which the caller passes on from cache to cache so that all sizes
// share one sequence of layers. On a duplicate the packer does not move.
void cTerrainTextureCaches::CreateCache(int alSize, ePixelFormat aFormat, ePixelFormat aCompressedFormat,
                                        int alSlotNum, cVector3l& avPacker) {
  for (const auto& pCache : mvCaches)
    if (pCache->mlSize == alSize && pCache->mFormat == aFormat) {
      Error(eLogLabel_Graphics, "Cannot create terrain texture cache of size %d format: %d, it already exists!\n",
            alSize, static_cast<int>(aFormat));
      return;
    }
  mvCaches.push_back(std::make_unique<cTerrainTextureCache>());
  cTerrainTextureCache* pCache = mvCaches.back().get();
  pCache->mlSize = alSize;
  pCache->mFormat = aFormat;
  pCache->mCompressedFormat = aCompressedFormat;
  mlMinSize = mlMinSize == -1 ? alSize : std::min(mlMinSize, alSize);
  mlMaxSize = mlMaxSize == -1 ? alSize : std::max(mlMaxSize, alSize);

  const tString sSize = std::to_string(alSize);
  if (mpGraphics) {
    const tString sName = "TerrainFramebuffer_" + sSize;
    pCache->mpRenderTexture = mpGraphics->CreateTexture(sName, eTextureType_2D, eTextureUsage_RenderTarget);
    if (pCache->mpRenderTexture) {
      SetUpRenderTargetTexture(pCache->mpRenderTexture);
      pCache->mpRenderTexture->SetCreationFlag(true);
      pCache->mpRenderTexture->CreateFromRawData(cVector3l(alSize, alSize, 1), aFormat, nullptr);
      pCache->mpRenderTexture->SetFilter(eTextureFilter_Nearest);
    }
    pCache->mpFrameBuffer = mpGraphics->CreateFrameBuffer(sName);
    if (pCache->mpFrameBuffer && pCache->mpRenderTexture) {
      pCache->mpFrameBuffer->SetTexture2D(0, pCache->mpRenderTexture, 0);
      if (!pCache->mpFrameBuffer->CompileAndValidate()) Log("Could not compile framebuffer %s\n", sName.c_str());
    }
  }

  // One DXT5 image of the tile: one byte per texel.
  cBitmap description;
  // One description serves all the slot textures of this cache; in array mode it stays unused.
  if (!mbTextureArrayMode) {
    description.CreateData(cVector3l(alSize, alSize, 1), aCompressedFormat);
    description.SetIsCompressed(true);
  }
  for (int i = 0; i < alSlotNum; ++i) {
    auto pSlot = std::make_unique<cTerrainTextureCacheSlot>();
    pSlot->mpCache = pCache;
    if (!mbTextureArrayMode && mpGraphics) {
      pSlot->mpTexture = mpGraphics->CreateTexture("TerrainTexture_" + sSize + "_" + std::to_string(i), eTextureType_2D,
                                                   eTextureUsage_RenderTarget);
      if (pSlot->mpTexture) {
        pSlot->mpTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
        pSlot->mpTexture->SetFilter(eTextureFilter_Trilinear);
        pSlot->mpTexture->SetUseMipMaps(false);
        pSlot->mpTexture->SetMaxLod(2);
        pSlot->mpTexture->CreateFromBitmap(&description);
        pSlot->mpTexture->SetMaxLod(1);
      }
    }
    pSlot->mlX = avPacker.x;
    pSlot->mlY = avPacker.y;
    pSlot->mlLayer = avPacker.z;
    // Fills a layer row by row: 1024 tiles go to (0, 0), (1024, 0), (0, 1024) and (1024, 1024),
    // then on to the next layer. The positions are recorded in per-slot mode too.
    avPacker.x += alSize;
    if (avPacker.x >= kArraySide) {
      avPacker.y += alSize;
      avPacker.x = 0;
    }
    if (avPacker.y >= kArraySide) {
      avPacker.z += 1;
      avPacker.y = 0;
    }
    pCache->mvSlots.push_back(std::move(pSlot));
  }
}

cTerrainTextureCacheSlot* cTerrainTextureCaches::GetSlot(int alSize, ePixelFormat aFormat, int alKey,
                                                         bool* apNeedsGeneration) {
  cTerrainTextureCache* pCache = nullptr;
  for (const auto& pEntry : mvCaches)
    if (pEntry->mlSize == alSize && pEntry->mFormat == aFormat) pCache = pEntry.get();
  // *apNeedsGeneration is left untouched on this path, so callers should initialize it.
  if (!pCache) {
    Error(eLogLabel_Graphics, "Could not find terrain texture cache of size %d and format %d!\n", alSize,
          static_cast<int>(aFormat));
    return nullptr;
  }
  cTerrainTextureCacheSlot* pCandidate = nullptr;
  long long lCandidateAge = 0;
  for (const auto& pSlot : pCache->mvSlots) {
    // A slot holding the key wins over any older candidate and may be returned again in the same
    // frame. Empty slots have key -1, so -1 must not be used as a real key.
    if (pSlot->mlKey == alKey) {
      pCandidate = pSlot.get();
      break;
    }
    // Tiles handed out this frame are still needed by their patches and must not be evicted.
    if (pSlot->mlLastUsedFrame == mlFrame) continue;
    const long long lAge = std::llabs(static_cast<long long>(mlFrame) - pSlot->mlLastUsedFrame);
    // At frame 10 an unused slot, stamped -1, has age 11 and beats one last used at frame 3, with
    // age 7. The strict comparison keeps the earliest slot on ties.
    if (!pCandidate || lAge > lCandidateAge) {
      pCandidate = pSlot.get();
      lCandidateAge = lAge;
    }
  }
  if (!pCandidate) {
    if (apNeedsGeneration) *apNeedsGeneration = false;
    return nullptr;
  }
  // Compared before the key is overwritten below. From then on the slot counts as holding alKey
  // although nothing has been drawn, so the caller must draw the tile when this is true; the next
  // request will not report it again.
  if (apNeedsGeneration) *apNeedsGeneration = pCandidate->mlKey != alKey;
  pCandidate->mlKey = alKey;
  pCandidate->mlLastUsedFrame = mlFrame;
  return pCandidate;
}

void cTerrainTextureCaches::ResetSlots() {
  // Clearing the frame stamp as well makes slots handed out this frame available again. The
  // textures are kept.
  for (const auto& pCache : mvCaches)
    for (const auto& pSlot : pCache->mvSlots) pSlot->mlLastUsedFrame = pSlot->mlKey = -1;
}

// Safe to call repeatedly, and Init can build everything anew afterwards. Tile requests and
// patches hold raw pointers to these slots and textures, so they must not be used once this has
// run.
void cTerrainTextureCaches::Destroy() {
  if (!mbInitialized) return;
  mbInitialized = false;
  for (const auto& pCache : mvCaches) {
    if (mpGraphics) {
      for (const auto& pSlot : pCache->mvSlots)
        if (pSlot->mpTexture) mpGraphics->DestroyTexture(pSlot->mpTexture);
      if (pCache->mpRenderTexture) mpGraphics->DestroyTexture(pCache->mpRenderTexture);
      if (pCache->mpFrameBuffer) mpGraphics->DestroyFrameBuffer(pCache->mpFrameBuffer);
    }
  }
  if (mpGraphics) {
    for (iFrameBuffer* pBuffer : mvCompressionBuffers)
      if (pBuffer) mpGraphics->DestroyFrameBuffer(pBuffer);
    for (iTexture* pTexture : mvCompressionTextures)
      if (pTexture) mpGraphics->DestroyTexture(pTexture);
    if (mpCopyBuffer) mpGraphics->DestroyGpuBufferObject(mpCopyBuffer);
    if (mpTextureArray) mpGraphics->DestroyTexture(mpTextureArray);
  }
  mvCompressionBuffers.clear();
  mvCompressionTextures.clear();
  mpCopyBuffer = nullptr;
  mpTextureArray = nullptr;
  mvCaches.clear();
}

int cTerrainTextureCaches::GetSlotNum() const {
  int lNum = 0;
  for (const auto& pCache : mvCaches) lNum += static_cast<int>(pCache->mvSlots.size());
  return lNum;
}

void cTerrainTextureCaches::SetPatchTile(cTerrainPatch* apPatch, int alKind, const cTerrainTextureCacheSlot* apSlot) const {
  const size_t k = static_cast<size_t>(alKind);
  // Without a slot the patch gets a null texture and a 1 × 1 tile at the origin, replacing any
  // record of a slot that may since belong to another node.
  if (!apSlot) {
    apPatch->mvCacheTextures[k] = nullptr;
    apPatch->mvCachePositions[k] = cVector3l(0, 0, 0);
    apPatch->mvCacheSizes[k] = cVector2l(1, 1);
    return;
  }
  apPatch->mvCacheTextures[k] = apSlot->mpTexture;
  apPatch->mvCachePositions[k] = cVector3l(apSlot->mlX, apSlot->mlY, apSlot->mlLayer);
  apPatch->mvCacheSizes[k] = cVector2l(apSlot->mpCache->mlSize, apSlot->mpCache->mlSize);
}

// Calls Init itself, since the sizes and slots must exist before anything is chosen. An empty
// visible list returns before the frame advances.
void cTerrainTextureCaches::ChooseTiles(cTerrain* apTerrain, bool abReflection, bool abTessellation,
                                        std::vector<cTerrainCacheTileRequest>& avPending) {
  avPending.clear();
  if (!apTerrain || apTerrain->GetVisiblePatchNum() == 0) return;
  Init();
  // A reflection shares the main render's frame number, so neither pass can evict tiles the other
  // has taken in that frame.
  if (!abReflection) ++mlFrame;
  const int lKinds = abTessellation ? kTileKindNum : kTileKindNum - 1;
  int lWanted = 0;
  for (int p = 0; p < apTerrain->GetVisiblePatchNum(); ++p) {
    cTerrainPatch* pPatch = apTerrain->GetVisiblePatch(p);
    cTerrainTextureNode* pNode = pPatch->mpTextureNode;
    if (!pNode || pPatch->mlRenderPassFlag != 0 || pPatch->GetBeyondFogFlag()) continue;
    // The node already has its tiles for this frame; the reflection reuses them and leaves the
    // patch's records as they are.
    if (abReflection && pNode->mlLastFrame == mlFrame) continue;
    lWanted += 4;
    for (int lKind = 0; lKind < lKinds; ++lKind) {
      // Each node level halves the tile size, and the kind divides it further. A level 1 normal
      // map gets (2048 >> 1) / 2 = 512; a level 3 detail amount gets 256 / 8 = 32, raised to the
      // minimum of 128.
      int lSize = std::max((mlMaxSize >> pNode->mlLevel) / kKindSizeDivisors[lKind], mlMinSize);
      bool bGenerate = false;
      cTerrainTextureCacheSlot* pSlot = GetSlot(lSize, ePixelFormat_RGBA, pNode->GetCacheKey(lKind), &bGenerate);
      // When every slot of a size is taken this frame, a smaller tile is used instead. Keys are
      // matched per size, so the smaller tile has to be drawn even if a larger copy exists.
      while (!pSlot && lSize > mlMinSize) {
        lSize /= 2;
        pSlot = GetSlot(lSize, ePixelFormat_RGBA, pNode->GetCacheKey(lKind), &bGenerate);
      }
      SetPatchTile(pPatch, lKind, pSlot);
      if (!pSlot) continue;
      // Besides new keys, a tile is redrawn when its node has changed or when it was last chosen
      // for a reflection and the main render now needs it.
      if (bGenerate || pNode->mbDirty || (pNode->mbReflection && !abReflection))
        avPending.push_back({pSlot, pNode, lKind});
    }
    // Cleared only after the kind loop, because each kind's tile must see the flags. In a main
    // render, another patch on the same node then finds its keys in place and does not queue the
    // tiles twice.
    pNode->mbDirty = false;
    pNode->mlLastFrame = mlFrame;
    pNode->mbReflection = abReflection;
  }
  const int lSlots = GetSlotNum();
  // Compares four tiles per patch with the slots of all sizes together: array mode has 386 slots,
  // so 97 patches, wanting 388, trigger the warning. One size can run out sooner, which the
  // halving above handles.
  if (lWanted > lSlots) Warning("Terrain has run out of space for generating material textures: %d / %d\n", lWanted, lSlots);
}

}  // namespace vyke
