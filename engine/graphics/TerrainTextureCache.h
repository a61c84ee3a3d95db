#pragma once

// The deferred renderer's terrain texture caches: one cache per tile size (2048 down to 128),
// each with slots that hold one DXT5-compressed tile of one texture node and kind, handed out
// by key with least-recently-used eviction; the render targets tiles are drawn into and the
// compression targets; and the per-frame choice of the tiles the visible patches need.
// Rendering thread only.

#include <memory>
#include <vector>

#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cTerrain;
class cTerrainPatch;
class cTerrainTextureCache;
class cTerrainTextureNode;
class iFrameBuffer;
class iGpuBufferObject;
class iTexture;

class cTerrainTextureCacheSlot {
 public:
  // Per-slot mode: the slot's own DXT5 texture; texture-array mode: null.
  iTexture* mpTexture = nullptr;
  int mlLastUsedFrame = -1;
  int mlKey = -1;
  cTerrainTextureCache* mpCache = nullptr;
  // The tile's place in the texture array: texel column, row and layer.
  int mlX = 0;
  int mlY = 0;
  int mlLayer = 0;
};

class cTerrainTextureCache {
 public:
  int mlSize = 0;
  ePixelFormat mFormat = ePixelFormat_RGBA;
  ePixelFormat mCompressedFormat = ePixelFormat_DXT5;
  std::vector<std::unique_ptr<cTerrainTextureCacheSlot>> mvSlots;
  iTexture* mpRenderTexture = nullptr;
  iFrameBuffer* mpFrameBuffer = nullptr;
};

struct cTerrainCacheTileRequest {
  cTerrainTextureCacheSlot* mpSlot = nullptr;
  cTerrainTextureNode* mpNode = nullptr;
  int mlKind = 0;
};

class cTerrainTextureCaches {
 public:
  static constexpr int kTileKindNum = 5;
  // The side of the largest tile and of the texture array's layers.
  static constexpr int kArraySide = 2048;

  explicit cTerrainTextureCaches(cGraphics* apGraphics) : mpGraphics(apGraphics) {}
  ~cTerrainTextureCaches() { Destroy(); }
  cTerrainTextureCaches(const cTerrainTextureCaches&) = delete;
  cTerrainTextureCaches& operator=(const cTerrainTextureCaches&) = delete;

  // Builds every cache and GPU object once; a device with fewer than 11 array layers switches
  // to one texture per slot for the rest of the run.
  void Init();
  bool IsInitialized() const { return mbInitialized; }
  // Logged, nothing made, when a cache of the size and format exists.
  void CreateCache(int alSize, ePixelFormat aFormat, ePixelFormat aCompressedFormat, int alSlotNum,
                   cVector3l& avPacker);
  // The slot holding alKey, else the one unused for longest (never-used first, earliest on
  // ties), taken over for alKey; null when every slot was handed out this frame, or (logged)
  // when no cache has the size and format. *apNeedsGeneration tells whether the key is new.
  cTerrainTextureCacheSlot* GetSlot(int alSize, ePixelFormat aFormat, int alKey, bool* apNeedsGeneration);
  // Empties every slot, so every tile is drawn again.
  void ResetSlots();
  void Destroy();

  // Advances the cache frame (once per main render), then gives every visible patch that is
  // not left to other passes its tile records for kinds 0–3 (and 4 with tessellation),
  // queueing in avPending the tiles that must be drawn. Warns when more tiles were wanted than
  // there are slots.
  void ChooseTiles(cTerrain* apTerrain, bool abReflection, bool abTessellation,
                   std::vector<cTerrainCacheTileRequest>& avPending);

  bool GetTextureArrayMode() const { return mbTextureArrayMode; }
  int GetFrame() const { return mlFrame; }
  // Once per main render; ChooseTiles does it itself.
  void AdvanceFrame() { ++mlFrame; }
  int GetMinSize() const { return mlMinSize; }
  int GetMaxSize() const { return mlMaxSize; }
  float GetBorderDiv() const { return mfBorderDiv; }
  int GetSlotNum() const;
  int GetLayerNum() const { return mlLayerNum; }
  const std::vector<std::unique_ptr<cTerrainTextureCache>>& GetCaches() const { return mvCaches; }
  iTexture* GetTextureArray() const { return mpTextureArray; }
  const std::vector<iFrameBuffer*>& GetCompressionBuffers() const { return mvCompressionBuffers; }
  const std::vector<iTexture*>& GetCompressionTextures() const { return mvCompressionTextures; }
  iGpuBufferObject* GetCopyBuffer() const { return mpCopyBuffer; }

  // The tile array's anisotropy, kept for the array made later; a value below 1 is the device's
  // choice (DeviceTileAnisotropy).
  void SetTileAnisotropy(float afX);
  float GetTileAnisotropy() const { return mfTileAnisotropy; }
  // 16, or 1 when the device's graphics info (iLowLevelGraphics::GetGraphicsInfo) names a
  // software renderer.
  static float DeviceTileAnisotropy(const tString& asGraphicsInfo);
  // Whether the "Renderer:" field of the graphics info names Mesa's llvmpipe or softpipe.
  static bool IsSoftwareRenderer(const tString& asGraphicsInfo);

 private:
  void SetPatchTile(cTerrainPatch* apPatch, int alKind, const cTerrainTextureCacheSlot* apSlot) const;

  cGraphics* mpGraphics;
  std::vector<std::unique_ptr<cTerrainTextureCache>> mvCaches;
  int mlFrame = 0;
  int mlMinSize = -1;
  int mlMaxSize = -1;
  float mfBorderDiv = 1;
  bool mbInitialized = false;
  bool mbTextureArrayMode = true;
  int mlLayerNum = 0;
  iTexture* mpTextureArray = nullptr;
  std::vector<iFrameBuffer*> mvCompressionBuffers;
  std::vector<iTexture*> mvCompressionTextures;
  iGpuBufferObject* mpCopyBuffer = nullptr;
  float mfTileAnisotropy = kHardwareTileAnisotropy;
  // The device's choice, read from its graphics info once; 0 until then.
  float mfDeviceTileAnisotropy = 0;

  static constexpr float kHardwareTileAnisotropy = 16;
};

}  // namespace vyke
