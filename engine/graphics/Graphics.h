#pragma once

// cGraphics: the graphics module, owner of the renderers, material types, post-effect types and
// of the GPU objects other subsystems ask for by name; hands out shared temporary frame
// buffers. Made by the engine's set-up object, owned by the engine; main thread only.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cDecalMeshGenerator;
class cHeightMap;
class cJobManager;
class cMeshCreator;
class cPostEffectComposite;
class cPrepParserVarContainer;
class cResources;
class cTextureCreator;
class iDepthStencilBuffer;
class iFrameBuffer;
class iGpuBufferObject;
class iGpuProgram;
class iLowLevelGraphics;
class iLowLevelResources;
class iMaterialType;
class iPostEffect;
class iPostEffectParams;
class iPostEffectType;
class iRenderer;
class iTexture;

// 1: linear colour-space correction in shaders; 3: the device's sRGB correction. Set by Init.
extern int gRendererColorSpaceMode;
// While true a destroyed material hands its programs back to its material type.
extern bool gMaterialTypesAlive;

class cTempFrameBufferEntry {
 public:
  iFrameBuffer* mpFrameBuffer = nullptr;
  int mlWidth = 0;
  int mlHeight = 0;
  ePixelFormat mPixelFormat = ePixelFormat_Unknown;
  int mlIndex = 0;
  int mlUserCount = 0;
};

class cGraphics : public iUpdateable {
 public:
  cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources);
  ~cGraphics() override;

  cGraphics(const cGraphics&) = delete;
  cGraphics& operator=(const cGraphics&) = delete;

  // Opens the device only with eEngineSetupFlag_Graphics, and only then makes the renderers,
  // material types and post-effect types. False only without a device to open. Virtual so the
  // engine's library reaches it.
  virtual bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, int alDisplayMode, int alMultisampling,
                    int alVideoDriverIdx, const tString& asWindowCaption, const cVector2l& avWindowPos,
                    cResources* apResources, cJobManager* apJobManager, int alSetupFlags);
  bool IsLowLevelInitialized() const { return mbLowLevelInitialized; }

  // Every renderer's clock moves on by the frame's time.
  void VariableUpdate(float afTimeStep) override;

  iLowLevelGraphics* GetLowLevel() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }
  cMeshCreator* GetMeshCreator() const { return mpMeshCreator.get(); }
  cTextureCreator* GetTextureCreator() const { return mpTextureCreator.get(); }
  cDecalMeshGenerator* GetDecalMeshGenerator() const { return mpDecalMeshGenerator.get(); }

  // ---- Renderers ----
  // Null outside the renderer array.
  iRenderer* GetRenderer(int alType) const;
  int GetRendererNum() const { return static_cast<int>(mvRenderers.size()); }
  void ReloadRendererData();

  // ---- Frame buffers ----
  iFrameBuffer* CreateFrameBuffer(const tString& asName);
  void DestroyFrameBuffer(iFrameBuffer* apFrameBuffer);
  // Shared by size, format and index, named "TempBuffer<w>x<h>:<format>"; null when it does not
  // validate.
  iFrameBuffer* GetTempFrameBuffer(const cVector2l& avSize, ePixelFormat aPixelFormat, int alIndex);
  // Frees it with its last user; other frame buffers are ignored.
  void ReleaseTempFrameBuffer(iFrameBuffer* apFrameBuffer);
  const std::vector<cTempFrameBufferEntry>& GetTempFrameBuffers() const { return mvTempFrameBuffers; }

  // ---- Depth-stencil buffers, counted by their users ----
  iDepthStencilBuffer* CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits, int alStencilBits,
                                                bool abLookForMatchingFirst);
  iDepthStencilBuffer* FindDepthStencilBuffer(const cVector2l& avSize, int alMinDepthBits, int alMinStencilBits);
  void DestroyDepthStencilBuffer(iDepthStencilBuffer* apBuffer);

  // ---- Textures and buffer objects ----
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage);
  void DestroyTexture(iTexture* apTexture);
  // The textures made with CreateTexture and not destroyed yet.
  size_t GetTextureNum() const { return mlstTextures.size(); }
  iGpuBufferObject* CreateGpuBufferObject(const tString& asName, eGpuBufferType aType, int alSize);
  void DestroyGpuBufferObject(iGpuBufferObject* apBuffer);

  // ---- Height maps ----
  // An empty map held by this module until destroyed.
  cHeightMap* CreateHeightMap();
  // A nearest-sampled copy of avSize held by this module; null (logged) when it cannot be made.
  cHeightMap* CreateHeightMapResizedCopy(cHeightMap* apMap, const cVector2l& avSize);
  // A map read from a raw float file or a packed-RGB image found through the resources' file
  // searcher; null (logged) when the file is missing or refused.
  cHeightMap* LoadHeightMapRaw(const tString& asFileName, const cVector2l& avSize);
  cHeightMap* LoadHeightMapPackedRGB(const tString& asFileName);
  // Deletes the map, taking it out of this module's list when it is there.
  void DestroyHeightMap(cHeightMap* apMap);
  size_t GetHeightMapNum() const { return mlstHeightMaps.size(); }

  // ---- GPU programs ----
  // An empty program owned by this module; it gives its shaders back to the shader manager.
  iGpuProgram* CreateGpuProgram(const tString& asName);
  // The program of two shaders through the resources module's shader manager, whatever Link
  // answers; null when a shader is missing (the shader manager says why).
  iGpuProgram* CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                           const tString& asFragShader, cPrepParserVarContainer* apVarContainer);
  // Removes and deletes; a program this module does not hold is ignored.
  void DestroyGpuProgram(iGpuProgram* apProgram);

  // ---- Material types ----
  // Case-insensitive first, then exactly as written.
  iMaterialType* GetMaterialType(const tString& asName);
  void ReloadMaterials();

  // ---- Post effects ----
  cPostEffectComposite* CreatePostEffectComposite();
  void DestroyPostEffectComposite(cPostEffectComposite* apComposite);
  // Null, with an error, when no type has the block's type name.
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams);
  iPostEffect* CreatePostEffectFromType(const tString& asType);
  void DestroyPostEffect(iPostEffect* apPostEffect);
  const std::vector<iPostEffectType*>& GetPostEffectTypes() const { return mvPostEffectTypes; }
  const std::list<cPostEffectComposite*>& GetPostEffectComposites() const { return mlstPostEffectComposites; }

 private:
  void AddMaterialType(iMaterialType* apType, const tString& asName);
  iPostEffectType* FindPostEffectType(const tString& asName) const;
  iPostEffect* CreatePostEffectOfType(iPostEffectType* apType, iPostEffectParams* apParams);

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  std::unique_ptr<cMeshCreator> mpMeshCreator;
  std::unique_ptr<cTextureCreator> mpTextureCreator;
  std::unique_ptr<cDecalMeshGenerator> mpDecalMeshGenerator;
  cResources* mpResources = nullptr;
  std::vector<cTempFrameBufferEntry> mvTempFrameBuffers;
  std::vector<iTexture*> mvTempTextures;
  std::vector<iRenderer*> mvRenderers;
  std::vector<iPostEffectType*> mvPostEffectTypes;
  std::list<iFrameBuffer*> mlstFrameBuffers;
  std::list<iDepthStencilBuffer*> mlstDepthStencilBuffers;
  std::list<iTexture*> mlstTextures;
  std::list<std::unique_ptr<cHeightMap>> mlstHeightMaps;
  std::list<iGpuBufferObject*> mlstGpuBufferObjects;
  std::list<cPostEffectComposite*> mlstPostEffectComposites;
  std::list<iGpuProgram*> mlstGpuPrograms;
  std::map<tString, iMaterialType*> m_mapMaterialTypes;
  std::list<iPostEffect*> mlstPostEffects;
  bool mbLowLevelInitialized = false;
};

}  // namespace vyke
