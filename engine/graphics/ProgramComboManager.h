#pragma once

// ProgramComboManager: the GPU program variants of one shader family, built on first request
// from a program set (shader files, named flags, defines) and a flag mask, bit i standing for
// flag i. Shaders are cached per stage under the bits that concern the stage, so variants that
// differ only in fragment flags share one vertex shader. Owned by its material type, renderer,
// pass or effect; main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cPrepParserVarContainer;
class cResources;
class iGpuProgram;
class iGpuShader;

// Stage bits of a flag.
enum eProgramComboStage {
  eProgramComboStage_Vertex = 1,
  eProgramComboStage_Fragment = 2,
  eProgramComboStage_Tessellation = 4,
};

// One entry of a flag table; an empty name ends a table.
class cProgramComboFlag {
 public:
  tString msName;
  int mlStageMask = 0;
  int mlValue = 0;
};

class cProgramComboSet {
 public:
  tString msName;
  tString msVtxShader;
  tString msFragShader;
  bool mbTessellation = false;
  tString msTessCtrlShader;
  tString msTessEvalShader;
  std::vector<cProgramComboFlag> mvFlags;
  std::vector<std::pair<tString, tString>> mvDefines;
};

class ProgramComboManager {
 public:
  ProgramComboManager(const tString& asName, cGraphics* apGraphics, cResources* apResources, int alProgramSetNum);
  ~ProgramComboManager();

  ProgramComboManager(const ProgramComboManager&) = delete;
  ProgramComboManager& operator=(const ProgramComboManager&) = delete;

  // Copies the table up to the count or its first empty name; the container's variables are
  // added to every shader of the set (after the flags, so a define can give a flag a value).
  void SetupProgramSet(int alIdx, const tString& asName, const tString& asVtxShader, const tString& asFragShader,
                       const cProgramComboFlag* apFlags, int alFlagNum, cPrepParserVarContainer* apVars);
  void SetupTessellationProgramSet(int alIdx, const tString& asName, const tString& asVtxShader,
                                   const tString& asTessCtrlShader, const tString& asTessEvalShader,
                                   const tString& asFragShader, const cProgramComboFlag* apFlags, int alFlagNum,
                                   cPrepParserVarContainer* apVars);
  // Uniforms and blocks registered by id on every program generated for the set.
  void AddVariable(const tString& asName, int alId, int alSetIdx);
  void AddUniformBlock(const tString& asName, int alId, int alSetIdx);

  // The variant, built on the first request and counted once more on each; a variant that
  // failed stays null without being retried.
  iGpuProgram* GenerateProgram(int alSetIdx, uint32_t alFlags);
  // Drops one user; the last one deletes the program and gives back its shaders.
  void DestroyGeneratedProgram(int alSetIdx, iGpuProgram* apProgram);
  // Everything generated or managed goes; the set definitions stay.
  void DestroyAll();

  // A fixed two-shader program; owned by the manager when managed, else by the caller (and then
  // it gives its shaders back when deleted).
  iGpuProgram* CreateProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                        const tString& asFragShader, cPrepParserVarContainer* apVars, bool abManaged);
  iGpuShader* LoadShader(const tString& asFile, eGpuShaderType aType, cPrepParserVarContainer* apVars,
                         bool abManaged);
  iGpuProgram* CreateProgram(const tString& asName, bool abManaged);
  void DestroyShader(iGpuShader* apShader);

  tString GetGeneratedProgramName(int alSetIdx, uint32_t alFlags) const;
  const cProgramComboSet* GetProgramSet(int alSetIdx) const;
  const tString& GetName() const { return msName; }
  void SetName(const tString& asName) { msName = asName; }

 private:
  struct cCachedProgram {
    iGpuProgram* mpProgram = nullptr;
    int mlUsers = 0;
  };
  struct cCachedShader {
    iGpuShader* mpShader = nullptr;
    int mlUsers = 0;
  };
  using tShaderMap = std::map<uint32_t, std::unique_ptr<cCachedShader>>;

  bool IsSet(int alSetIdx) const;
  tShaderMap& ShaderMap(int alSetIdx, eGpuShaderType aType);
  iGpuShader* GenerateShader(int alSetIdx, uint32_t alFlags, const tString& asFile, int alStage,
                             eGpuShaderType aType);
  iGpuShader* LoadShaderVariant(const tString& asFile, int alStage, eGpuShaderType aType, uint32_t alFlags,
                                int alSetIdx);
  void DestroyGeneratedShader(int alSetIdx, iGpuShader* apShader, eGpuShaderType aType);
  iGpuProgram* CreateTessellationProgram(const tString& asName, iGpuShader* apVtx, iGpuShader* apCtrl,
                                         iGpuShader* apEval, iGpuShader* apFrag, bool abManaged);
  void ReleaseShader(iGpuShader* apShader);
  void ReleaseFixedLoad(iGpuShader* apShader, bool abManaged);
  static uint32_t FlagBit(size_t alFlag) { return alFlag < 32 ? (1u << alFlag) : 0u; }

  cGraphics* mpGraphics;
  cResources* mpResources;
  tString msName;
  std::vector<std::list<std::pair<tString, int>>> mvVariables;
  std::vector<std::list<std::pair<tString, int>>> mvUniformBlocks;
  std::vector<cProgramComboSet> mvProgramSets;
  int mlProgramSetNum;
  std::vector<std::map<uint32_t, std::unique_ptr<cCachedProgram>>> mvPrograms;
  std::vector<tShaderMap> mvVtxShaders;
  std::vector<tShaderMap> mvTessCtrlShaders;
  std::vector<tShaderMap> mvTessEvalShaders;
  std::vector<tShaderMap> mvFragShaders;
  std::list<iGpuShader*> mlstShaders;
  std::list<iGpuProgram*> mlstPrograms;
};

}  // namespace vyke
