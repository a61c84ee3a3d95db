#pragma once

// cGraphics: the graphics module, owner of the GPU objects other subsystems ask for by name.
// Made by the engine's set-up object, owned by the engine; main thread only.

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

  // An empty program owned by this module; it gives its shaders back to the shader manager.
  iGpuProgram* CreateGpuProgram(const tString& asName);
  // The program of two shaders through the resources module's shader manager, whatever Link
  // answers; null when a shader is missing (the shader manager says why).
  iGpuProgram* CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                           const tString& asFragShader, cPrepParserVarContainer* apVarContainer);
  // Removes and deletes; a program this module does not hold is ignored.
  void DestroyGpuProgram(iGpuProgram* apProgram);

 private:

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cResources* mpResources = nullptr;
  bool mbLowLevelInitialized = false;
  std::list<iGpuProgram*> mlstGpuPrograms;
};

}  // namespace vyke
