#pragma once

// cGraphics: the graphics module. This build holds only what the device needs of it: the
// device itself and building GPU programs from shader files. The engine owns it.

#include <list>
#include <map>
#include <memory>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iGpuProgram;
class iGpuShader;
class iGpuShaderParser;
class iLowLevelGraphics;
class iLowLevelResources;
class cPrepParserVarContainer;

class cGraphics {
 public:
  cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources);
  ~cGraphics();

  iLowLevelGraphics* GetLowLevel() const { return mpLowLevelGraphics; }

  // Shader files are looked up in these folders, first added first; stands in for the
  // resource directories until the resource module exists.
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
  std::unique_ptr<iGpuShaderParser> mpShaderParser;
  tWStringList mlstShaderFolders;
  // Programs made here with the shaders they were built from; both are deleted together.
  std::map<iGpuProgram*, std::list<iGpuShader*>> m_mapPrograms;
};

}  // namespace vyke
