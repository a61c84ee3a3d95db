/*
 * Builds, shares and frees GPU programs. A program set is only a recipe: GenerateProgram looks the
 * flag mask up in the set's program cache and, on a miss, asks GenerateShader for each stage,
 * links the result and registers the ids given through AddVariable and AddUniformBlock, so those
 * calls have to come first. DestroyGeneratedProgram goes back through the same caches and counts
 * users down. Fixed programs take a second path through CreateProgramFromShaders and, when
 * managed, sit in two plain lists instead of the caches. DestroyAll empties both.
 */
#include "engine/graphics/ProgramComboManager.h"

#include <algorithm>
#include <iterator>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

ProgramComboManager::ProgramComboManager(const tString& asName, cGraphics* apGraphics, cResources* apResources,
                                         int alProgramSetNum)
    : mpGraphics(apGraphics),
      mpResources(apResources),
      msName(asName),
      mlProgramSetNum(std::max(alProgramSetNum, 0)) {
  // A negative count was raised to 0 above, so this cast cannot turn it into a huge size.
  const size_t lNum = static_cast<size_t>(mlProgramSetNum);
  // The vectors run in parallel, one element per set, and are not resized again. An index that
  // passes IsSet is therefore valid in each of them.
  mvVariables.resize(lNum);
  mvUniformBlocks.resize(lNum);
  mvProgramSets.resize(lNum);
  mvPrograms.resize(lNum);
  mvVtxShaders.resize(lNum);
  mvTessCtrlShaders.resize(lNum);
  mvTessEvalShaders.resize(lNum);
  mvFragShaders.resize(lNum);
}

ProgramComboManager::~ProgramComboManager() { DestroyAll(); }

// The public entry points check an index here. ShaderMap, GenerateShader, LoadShaderVariant and
// DestroyGeneratedShader index without a check and rely on their caller having done it.
bool ProgramComboManager::IsSet(int alSetIdx) const { return alSetIdx >= 0 && alSetIdx < mlProgramSetNum; }

// The pointer leads into mvProgramSets, so it lasts as long as the manager, but what it points to
// changes when the set is defined again.
const cProgramComboSet* ProgramComboManager::GetProgramSet(int alSetIdx) const {
  return IsSet(alSetIdx) ? &mvProgramSets[static_cast<size_t>(alSetIdx)] : nullptr;
}

// Nothing is compiled here, and variants already in the cache are not rebuilt, so a set is to be
// defined before its first GenerateProgram.
void ProgramComboManager::SetupProgramSet(int alIdx, const tString& asName, const tString& asVtxShader,
                                          const tString& asFragShader, const cProgramComboFlag* apFlags,
                                          int alFlagNum, cPrepParserVarContainer* apVars) {
  if (!IsSet(alIdx)) {
    Error(eLogLabel_Graphics, "Program manager '%s' has no program set %d\n", msName.c_str(), alIdx);
    return;
  }
  cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alIdx)];
  set.msName = asName;
  set.msVtxShader = asVtxShader;
  set.msFragShader = asFragShader;
  set.mbTessellation = false;
  // Every element starts empty, also on a set defined again: a shorter table must not leave the
  // earlier definition's flags behind its closing entry.
  set.mvFlags.assign(static_cast<size_t>(std::max(alFlagNum, 0)), cProgramComboFlag());
  // With a count of 7 and an empty seventh name, elements 0 to 5 are copied and element 6 stays
  // empty with stage mask 0, so bit 6 adds no define to a shader. A null table ends the loop at
  // once.
  for (int i = 0; apFlags && i < alFlagNum && !apFlags[i].msName.empty(); ++i) set.mvFlags[static_cast<size_t>(i)] = apFlags[i];
  if (apVars) {
    for (const auto& [sName, sValue] : apVars->GetVars()) set.mvDefines.emplace_back(sName, sValue);
  }
}

void ProgramComboManager::SetupTessellationProgramSet(int alIdx, const tString& asName, const tString& asVtxShader,
                                                      const tString& asTessCtrlShader,
                                                      const tString& asTessEvalShader, const tString& asFragShader,
                                                      const cProgramComboFlag* apFlags, int alFlagNum,
                                                      cPrepParserVarContainer* apVars) {
  // This has to come first because it resets mbTessellation to false. It also reports a bad index,
  // which is why the check after it returns silently.
  SetupProgramSet(alIdx, asName, asVtxShader, asFragShader, apFlags, alFlagNum, apVars);
  if (!IsSet(alIdx)) return;
  cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alIdx)];
  set.mbTessellation = true;
  set.msTessCtrlShader = asTessCtrlShader;
  set.msTessEvalShader = asTessEvalShader;
}

// The pair is applied when a program is built, not to programs that exist already. An unknown set
// is ignored without a message.
void ProgramComboManager::AddVariable(const tString& asName, int alId, int alSetIdx) {
  if (IsSet(alSetIdx)) mvVariables[static_cast<size_t>(alSetIdx)].emplace_back(asName, alId);
}

void ProgramComboManager::AddUniformBlock(const tString& asName, int alId, int alSetIdx) {
  if (IsSet(alSetIdx)) mvUniformBlocks[static_cast<size_t>(alSetIdx)].emplace_back(asName, alId);
}

// For manager "FogArea", set "Fog" and flags named A, B and C, mask 5 (bits 0 and 2) gives
// "FogArea_Fog_A_C". The name labels the program and the error messages; the caches are keyed by
// number.
tString ProgramComboManager::GetGeneratedProgramName(int alSetIdx, uint32_t alFlags) const {
  if (!IsSet(alSetIdx)) return tString();
  const cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alSetIdx)];
  tString sName = msName + "_" + set.msName;
  for (size_t i = 0; i < set.mvFlags.size(); ++i) {
    if ((alFlags & FlagBit(i)) != 0) sName += "_" + set.mvFlags[i].msName;
  }
  return sName;
}

// Types other than the three named fall through to the vertex map. The index must have passed
// IsSet.
ProgramComboManager::tShaderMap& ProgramComboManager::ShaderMap(int alSetIdx, eGpuShaderType aType) {
  const size_t lIdx = static_cast<size_t>(alSetIdx);
  switch (aType) {
    case eGpuShaderType_Fragment: return mvFragShaders[lIdx];
    case eGpuShaderType_TessControl: return mvTessCtrlShaders[lIdx];
    case eGpuShaderType_TessEvaluation: return mvTessEvalShaders[lIdx];
    default: return mvVtxShaders[lIdx];
  }
}

void ProgramComboManager::ReleaseShader(iGpuShader* apShader) {
  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  if (apShader && pShaders) pShaders->Destroy(apShader);
}

iGpuShader* ProgramComboManager::LoadShaderVariant(const tString& asFile, int alStage, eGpuShaderType aType,
                                                   uint32_t alFlags, int alSetIdx) {
  const cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alSetIdx)];
  cPrepParserVarContainer vars;
  for (size_t i = 0; i < set.mvFlags.size(); ++i) {
    const cProgramComboFlag& flag = set.mvFlags[i];
    // A flag becomes a define only if it is requested and concerns this stage. GenerateShader
    // builds its key from the same two conditions; if they drifted apart, one key could stand for
    // two different shaders.
    if ((alFlags & FlagBit(i)) != 0 && (flag.mlStageMask & alStage) != 0) vars.Add(flag.msName, "");
  }
  for (const auto& [sName, sValue] : set.mvDefines) vars.Add(sName, sValue);

  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  iGpuShader* pShader = pShaders ? pShaders->CreateShader(asFile, aType, &vars) : nullptr;
  if (pShader == nullptr) {
    Error(eLogLabel_Graphics, "Could not load program manager '%s' shader '%s'\n", msName.c_str(), asFile.c_str());
  }
  return pShader;
}

// The key keeps only the requested bits that concern the stage. With flag 0 for vertex (1), flag 1
// for fragment (2) and flag 2 for both (3), mask 7 gives vertex key 5 and fragment key 6. A later
// mask 5 finds vertex key 5 again and loads just a new fragment shader under key 4.
iGpuShader* ProgramComboManager::GenerateShader(int alSetIdx, uint32_t alFlags, const tString& asFile, int alStage,
                                                eGpuShaderType aType) {
  const cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alSetIdx)];
  uint32_t lKey = 0;
  for (size_t i = 0; i < set.mvFlags.size(); ++i) {
    if ((alFlags & FlagBit(i)) != 0 && (set.mvFlags[i].mlStageMask & alStage) != 0) lKey |= FlagBit(i);
  }
  tShaderMap& map = ShaderMap(alSetIdx, aType);
  auto it = map.find(lKey);
  if (it != map.end()) {
    ++it->second->mlUsers;
    return it->second->mpShader;
  }
  auto pRecord = std::make_unique<cCachedShader>();
  pRecord->mpShader = LoadShaderVariant(asFile, alStage, aType, alFlags, alSetIdx);
  pRecord->mlUsers = 1;
  // DestroyGeneratedShader reads this key back to find the record.
  if (pRecord->mpShader) pRecord->mpShader->SetVariantKey(lKey);
  // Read before the move below, which leaves pRecord empty.
  iGpuShader* pShader = pRecord->mpShader;
  // A failed load is stored too, as a null shader, so the next program that needs it gets null
  // without loading the file or logging again.
  map.emplace(lKey, std::move(pRecord));
  return pShader;
}

iGpuProgram* ProgramComboManager::GenerateProgram(int alSetIdx, uint32_t alFlags) {
  if (!IsSet(alSetIdx)) {
    Error(eLogLabel_Graphics, "Program manager '%s' has no program set %d\n", msName.c_str(), alSetIdx);
    return nullptr;
  }
  auto& programs = mvPrograms[static_cast<size_t>(alSetIdx)];
  // The key is the whole mask, without dropping bits that have no flag. Two masks that differ only
  // in such a bit give two programs, though their shaders are shared.
  auto it = programs.find(alFlags);
  if (it != programs.end()) {
    ++it->second->mlUsers;
    return it->second->mpProgram;
  }
  // The record goes in before the build, so a failure below leaves it with a null program, and
  // later requests are answered from it.
  cCachedProgram* pRecord = programs.emplace(alFlags, std::make_unique<cCachedProgram>()).first->second.get();

  const cProgramComboSet& set = mvProgramSets[static_cast<size_t>(alSetIdx)];
  const tString sName = GetGeneratedProgramName(alSetIdx, alFlags);
  iGpuShader* pVtx = GenerateShader(alSetIdx, alFlags, set.msVtxShader, eProgramComboStage_Vertex,
                                    eGpuShaderType_Vertex);
  iGpuShader* pFrag = GenerateShader(alSetIdx, alFlags, set.msFragShader, eProgramComboStage_Fragment,
                                     eGpuShaderType_Fragment);
  iGpuProgram* pProgram = nullptr;
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (set.mbTessellation) {
    iGpuShader* pCtrl = GenerateShader(alSetIdx, alFlags, set.msTessCtrlShader, eProgramComboStage_Tessellation,
                                       eGpuShaderType_TessControl);
    iGpuShader* pEval = GenerateShader(alSetIdx, alFlags, set.msTessEvalShader, eProgramComboStage_Tessellation,
                                       eGpuShaderType_TessEvaluation);
    // Passing false keeps the program out of mlstPrograms. The cache record owns it, and
    // DestroyAll would delete it twice if it were in both.
    if (pVtx && pFrag && pCtrl && pEval) pProgram = CreateTessellationProgram(sName, pVtx, pCtrl, pEval, pFrag, false);
  } else if (pVtx && pFrag && pLowLevel) {
    pProgram = pLowLevel->CreateGpuProgram(sName);
    if (pProgram) {
      // The shaders belong to the stage caches and may serve other variants, so deleting this
      // program must not take them along.
      pProgram->SetAutoDestroyShaders(false);
      pProgram->SetShader(eGpuShaderType_Vertex, pVtx);
      pProgram->SetShader(eGpuShaderType_Fragment, pFrag);
      if (!pProgram->Link()) {
        Error(eLogLabel_Graphics, "Could not link program '%s' in ProgramComboManager!\n", sName.c_str());
        delete pProgram;
        pProgram = nullptr;
      }
    }
  }

  pRecord->mpProgram = pProgram;
  if (pProgram) {
    // DestroyGeneratedProgram gets nothing but the pointer, and finds the record through this
    // value.
    pProgram->SetUserValue(alFlags);
    for (const auto& [sVar, lId] : mvVariables[static_cast<size_t>(alSetIdx)]) pProgram->GetVariableAsId(sVar, lId);
    for (const auto& [sBlock, lId] : mvUniformBlocks[static_cast<size_t>(alSetIdx)])
      pProgram->GetUniformBlockAsId(sBlock, lId);
  }
  ++pRecord->mlUsers;
  return pProgram;
}

// mlUsers counts the programs built on the shader. The resource manager sees a single release,
// when the last of them has gone.
void ProgramComboManager::DestroyGeneratedShader(int alSetIdx, iGpuShader* apShader, eGpuShaderType aType) {
  if (apShader == nullptr) return;
  tShaderMap& map = ShaderMap(alSetIdx, aType);
  auto it = map.find(apShader->GetVariantKey());
  // The key alone is not proof: a shader that is not the one in the record is left untouched.
  if (it == map.end() || it->second->mpShader != apShader) return;
  if (--it->second->mlUsers > 0) return;
  map.erase(it);
  ReleaseShader(apShader);
}

void ProgramComboManager::DestroyGeneratedProgram(int alSetIdx, iGpuProgram* apProgram) {
  if (apProgram == nullptr) return;
  auto notFound = [apProgram] {
    Error(eLogLabel_Graphics, "Could not find and destroy generated program: %s\n", apProgram->GetName().c_str());
  };
  // A set index past the manager has no programs, so the program is not found there either.
  if (!IsSet(alSetIdx)) return notFound();
  auto& programs = mvPrograms[static_cast<size_t>(alSetIdx)];
  auto it = programs.find(apProgram->GetUserValue());
  // A program from another set or manager can carry the same mask, so the pointer is compared as
  // well.
  if (it == programs.end() || it->second->mpProgram != apProgram) return notFound();
  if (--it->second->mlUsers > 0) return;
  programs.erase(it);
  // The shaders are read before the program goes.
  iGpuShader* pVtx = apProgram->GetShader(eGpuShaderType_Vertex);
  iGpuShader* pFrag = apProgram->GetShader(eGpuShaderType_Fragment);
  // The program goes before its shaders are released, so it does not refer to a freed shader.
  delete apProgram;
  DestroyGeneratedShader(alSetIdx, pVtx, eGpuShaderType_Vertex);
  DestroyGeneratedShader(alSetIdx, pFrag, eGpuShaderType_Fragment);
}

// User counts are ignored here: program and shader pointers still held by callers become invalid.
// Within a set the programs go before the shaders they were linked from.
void ProgramComboManager::DestroyAll() {
  for (size_t lSet = 0; lSet < static_cast<size_t>(mlProgramSetNum); ++lSet) {
    for (auto& [lFlags, pRecord] : mvPrograms[lSet]) delete pRecord->mpProgram;
    mvPrograms[lSet].clear();
    for (std::vector<tShaderMap>* pMaps : {&mvVtxShaders, &mvFragShaders, &mvTessCtrlShaders, &mvTessEvalShaders}) {
      // Each record stands for one load, so it is released once, whatever its mlUsers says.
      for (auto& [lKey, pRecord] : (*pMaps)[lSet]) ReleaseShader(pRecord->mpShader);
      (*pMaps)[lSet].clear();
    }
    // The id registrations go as well, although the set definitions stay. Before generating again,
    // AddVariable and AddUniformBlock have to be called anew.
    mvVariables[lSet].clear();
    mvUniformBlocks[lSet].clear();
  }
  // Emptied once after the sets rather than with each: a manager of no sets still owns its fixed
  // programs and shaders.
  for (iGpuProgram* pProgram : mlstPrograms) delete pProgram;
  mlstPrograms.clear();
  // A shader loaded twice as managed is listed twice and released once per entry.
  for (iGpuShader* pShader : mlstShaders) ReleaseShader(pShader);
  mlstShaders.clear();
}

iGpuShader* ProgramComboManager::LoadShader(const tString& asFile, eGpuShaderType aType,
                                            cPrepParserVarContainer* apVars, bool abManaged) {
  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  iGpuShader* pShader = pShaders ? pShaders->CreateShader(asFile, aType, apVars) : nullptr;
  if (pShader == nullptr) {
    Error(eLogLabel_Graphics, "Could not load program manager '%s' shader '%s'\n", msName.c_str(), asFile.c_str());
    return nullptr;
  }
  if (abManaged) mlstShaders.push_back(pShader);
  return pShader;
}

// The program comes back unlinked and without shaders; the caller attaches them and links.
// Automatic shader destruction starts switched off, so until that changes the shaders need another
// owner.
iGpuProgram* ProgramComboManager::CreateProgram(const tString& asName, bool abManaged) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  iGpuProgram* pProgram = pLowLevel ? pLowLevel->CreateGpuProgram(asName) : nullptr;
  if (pProgram == nullptr) return nullptr;
  pProgram->SetAutoDestroyShaders(false);
  if (abManaged) mlstPrograms.push_back(pProgram);
  return pProgram;
}

void ProgramComboManager::DestroyShader(iGpuShader* apShader) {
  if (apShader == nullptr) return;
  mlstShaders.remove(apShader);
  ReleaseShader(apShader);
}

void ProgramComboManager::ReleaseFixedLoad(iGpuShader* apShader, bool abManaged) {
  // Only the entry this load added leaves the managed list. Other entries for the same shader
  // belong to earlier managed loads, each holding a user of its own that DestroyAll gives back;
  // a caller's load added none.
  if (abManaged) {
    // The search runs from the back to take the newest entry. In a list A, B, A it stops at the
    // last A; base() of a reverse iterator points one element further on, so the iterator is
    // advanced once before it is converted for erase.
    auto it = std::find(mlstShaders.rbegin(), mlstShaders.rend(), apShader);
    if (it != mlstShaders.rend()) mlstShaders.erase(std::next(it).base());
  }
  ReleaseShader(apShader);
}

iGpuProgram* ProgramComboManager::CreateProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                                           const tString& asFragShader,
                                                           cPrepParserVarContainer* apVars, bool abManaged) {
  iGpuShader* pVtx = LoadShader(asVtxShader, eGpuShaderType_Vertex, apVars, abManaged);
  if (pVtx == nullptr) return nullptr;
  iGpuShader* pFrag = LoadShader(asFragShader, eGpuShaderType_Fragment, apVars, abManaged);
  if (pFrag == nullptr) {
    ReleaseFixedLoad(pVtx, abManaged);
    return nullptr;
  }
  iGpuProgram* pProgram = CreateProgram(asName, abManaged);
  if (pProgram) {
    pProgram->SetShader(eGpuShaderType_Vertex, pVtx);
    pProgram->SetShader(eGpuShaderType_Fragment, pFrag);
  }
  if (pProgram && pProgram->Link()) {
    // Only after a successful link does an unmanaged program take over its shaders. Were this done
    // earlier, the failure path below would release them a second time when it deletes the
    // program.
    if (!abManaged) {
      pProgram->SetAutoDestroyShaders(true);
      pProgram->SetResources(mpResources);
    }
    return pProgram;
  }
  // Reached when linking failed and also when no program could be created, hence the null check
  // further down.
  Error(eLogLabel_Graphics, "Could not link material '%s' program %s!\n", msName.c_str(), asName.c_str());
  ReleaseFixedLoad(pVtx, abManaged);
  ReleaseFixedLoad(pFrag, abManaged);
  if (pProgram) {
    // Does nothing for an unmanaged program, which was not put on the list.
    mlstPrograms.remove(pProgram);
    delete pProgram;
  }
  return nullptr;
}

// On failure only the program is deleted. The four shaders stay with the caller, who obtained
// them.
iGpuProgram* ProgramComboManager::CreateTessellationProgram(const tString& asName, iGpuShader* apVtx,
                                                            iGpuShader* apCtrl, iGpuShader* apEval,
                                                            iGpuShader* apFrag, bool abManaged) {
  iGpuProgram* pProgram = CreateProgram(asName, abManaged);
  if (pProgram == nullptr) return nullptr;
  pProgram->SetShader(eGpuShaderType_Vertex, apVtx);
  pProgram->SetShader(eGpuShaderType_TessControl, apCtrl);
  pProgram->SetShader(eGpuShaderType_TessEvaluation, apEval);
  pProgram->SetShader(eGpuShaderType_Fragment, apFrag);
  if (pProgram->Link()) return pProgram;
  Error(eLogLabel_Graphics, "Could not link program '%s' in ProgramComboManager!\n", asName.c_str());
  if (abManaged) mlstPrograms.remove(pProgram);
  delete pProgram;
  return nullptr;
}

}  // namespace vyke
