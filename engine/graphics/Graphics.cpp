#include "engine/graphics/Graphics.h"

#include <fstream>
#include <sstream>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

cGraphics::cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources)
    : mpLowLevelGraphics(apLowLevelGraphics), mpLowLevelResources(apLowLevelResources) {}

cGraphics::~cGraphics() {
  while (!m_mapPrograms.empty()) DestroyGpuProgram(m_mapPrograms.begin()->first);
}

iGpuShader* cGraphics::CreateShader(const tString& asFile, eGpuShaderType aType, cPrepParserVarContainer* apVars) {
  tWString sPath;
  tString sSource;
  for (const tWString& sFolder : mlstShaderFolders) {
    tWString sCandidate = cString::AddSlashAtEndW(sFolder) + cString::To16Char(asFile);
    std::ifstream file(cString::S16BitToUTF8(sCandidate), std::ios::binary);
    if (!file) continue;
    std::ostringstream stream;
    stream << file.rdbuf();
    sSource = stream.str();
    sPath = sCandidate;
    break;
  }
  if (sPath.empty()) {
    Error(eLogLabel_Graphics, "Could not find shader file '%s'\n", asFile.c_str());
    return nullptr;
  }

  if (!mpShaderParser) {
    mpShaderParser.reset(mpLowLevelGraphics->CreateGpuShaderParser());
    mpShaderParser->SetupEnvironmentVars();
  }
  tString sTranslated;
  if (!mpShaderParser->Parse(aType, &sSource, &sTranslated, apVars, sPath)) {
    Error(eLogLabel_Graphics, "Could not parse shader file '%s'\n", asFile.c_str());
    return nullptr;
  }

  iGpuShader* pShader = mpLowLevelGraphics->CreateGpuShader(asFile, aType);
  pShader->SetFullPath(sPath);
  if (!pShader->CreateFromString(sTranslated.c_str(), "main", true)) {
    delete pShader;
    return nullptr;
  }
  return pShader;
}

iGpuProgram* cGraphics::CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                                    const tString& asFragShader,
                                                    cPrepParserVarContainer* apVarContainer) {
  iGpuShader* pVtx = CreateShader(asVtxShader, eGpuShaderType_Vertex, apVarContainer);
  if (pVtx == nullptr) return nullptr;
  iGpuShader* pFrag = CreateShader(asFragShader, eGpuShaderType_Fragment, apVarContainer);
  if (pFrag == nullptr) {
    delete pVtx;
    return nullptr;
  }

  iGpuProgram* pProgram = mpLowLevelGraphics->CreateGpuProgram(asName);
  pProgram->SetShader(eGpuShaderType_Vertex, pVtx);
  pProgram->SetShader(eGpuShaderType_Fragment, pFrag);
  if (!pProgram->Link()) {
    delete pProgram;
    delete pVtx;
    delete pFrag;
    return nullptr;
  }
  m_mapPrograms[pProgram] = {pVtx, pFrag};
  return pProgram;
}

void cGraphics::DestroyGpuProgram(iGpuProgram* apProgram) {
  auto it = m_mapPrograms.find(apProgram);
  if (it == m_mapPrograms.end()) return;
  std::list<iGpuShader*> lstShaders = std::move(it->second);
  m_mapPrograms.erase(it);
  delete apProgram;
  for (iGpuShader* pShader : lstShaders) delete pShader;
}

}  // namespace vyke
