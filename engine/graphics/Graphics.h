#pragma once

// cGraphics: the graphics module. This build holds only what the device needs of it: the
// device itself and building GPU programs from shader files. Made by the engine's set-up
// object, owned by the engine.

#include <list>
#include <map>
#include <memory>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cJobManager;
class cResources;
class iGpuProgram;
class iGpuShader;
class iGpuShaderParser;
class iLowLevelGraphics;
class iLowLevelResources;
class cPrepParserVarContainer;

class cGraphics : public iUpdateable {
 public:
  cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources);
  ~cGraphics() override;

  cGraphics(const cGraphics&) = delete;
  cGraphics& operator=(const cGraphics&) = delete;

  // Opens the device's window and context only when the set-up flags hold
  // eEngineSetupFlag_Graphics; the result is the device's, true when no device was asked for.
  // Virtual so the engine's own library reaches it without linking this one.
  virtual bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, int alDisplayMode, int alMultisampling,
                    int alVideoDriverIdx, const tString& asWindowCaption, const cVector2l& avWindowPos,
                    cResources* apResources, cJobManager* apJobManager, int alSetupFlags);
  bool IsLowLevelInitialized() const { return mbLowLevelInitialized; }

  iLowLevelGraphics* GetLowLevel() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

  // Shader files are looked up through the resources module's file searcher once Init has
  // been given one, then in these folders, first added first.
  void AddShaderFolder(const tWString& asFolder) { mlstShaderFolders.push_back(asFolder); }

  // Null when a shader does not load or compile, or the program does not link.
  iGpuProgram* CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                           const tString& asFragShader, cPrepParserVarContainer* apVarContainer);
  // Null is ignored.
  void DestroyGpuProgram(iGpuProgram* apProgram);

 private:
  iGpuShader* CreateShader(const tString& asFile, eGpuShaderType aType, cPrepParserVarContainer* apVars);

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cResources* mpResources = nullptr;
  bool mbLowLevelInitialized = false;
  std::unique_ptr<iGpuShaderParser> mpShaderParser;
  tWStringList mlstShaderFolders;
  // Programs made here with the shaders they were built from; both are deleted together.
  std::map<iGpuProgram*, std::list<iGpuShader*>> m_mapPrograms;
};

}  // namespace vyke
