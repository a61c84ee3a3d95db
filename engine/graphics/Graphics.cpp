#include "engine/graphics/Graphics.h"

#include <fstream>
#include <sstream>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

const char* const kDashes = "--------------------------------------------------------\n";

}  // namespace

cGraphics::cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources)
    : iUpdateable("VYKE_Graphics"), mpLowLevelGraphics(apLowLevelGraphics), mpLowLevelResources(apLowLevelResources) {}

cGraphics::~cGraphics() {
  Log("Exiting Graphics Module\n");
  Log("%s", kDashes);
  while (!m_mapPrograms.empty()) DestroyGpuProgram(m_mapPrograms.begin()->first);
  Log("%s\n", kDashes);
}

bool cGraphics::Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, int alDisplayMode, int alMultisampling,
                     int alVideoDriverIdx, const tString& asWindowCaption, const cVector2l& avWindowPos,
                     cResources* apResources, cJobManager* apJobManager, int alSetupFlags) {
  (void)apJobManager;
  Log("Initializing Graphics Module\n");
  Log("%s", kDashes);

  mpResources = apResources;
  // Relative to the working folder, which the program entry makes the executable's folder.
  if (mpResources) {
    mpResources->AddResourceDir(u"core/shaders", true, "*.*");
    mpResources->AddResourceDir(u"core/textures", false, "*.*");
    mpResources->AddResourceDir(u"core/models", false, "*.*");
  } else {
    Error(eLogLabel_Graphics, "The graphics module has no resources module to find its core files with\n");
  }

  bool bResult = true;
  mbLowLevelInitialized = false;
  if ((alSetupFlags & eEngineSetupFlag_Graphics) != 0) {
    Log("Init lowlevel graphics: %dx%d bpp:%d rr: %d fs:%d ms:%d driver: %d cap:'%s' pos:(%dx%d)\n", alWidth, alHeight,
        alBpp, alRefreshRate, alDisplayMode, alMultisampling, alVideoDriverIdx, asWindowCaption.c_str(), avWindowPos.x,
        avWindowPos.y);
    eDisplayMode displayMode = eDisplayMode_Windowed;
    if (alDisplayMode >= 0 && alDisplayMode < eDisplayMode_LastEnum) {
      displayMode = static_cast<eDisplayMode>(alDisplayMode);
    } else {
      Error(eLogLabel_Graphics, "Unknown display mode %d, opening a window instead\n", alDisplayMode);
    }
    if (mpLowLevelGraphics == nullptr) {
      Error(eLogLabel_Graphics, "The graphics module has no device to initialise\n");
      bResult = false;
    } else {
      bResult = mpLowLevelGraphics->Init(alWidth, alHeight, alBpp, alRefreshRate, displayMode, alMultisampling,
                                         alVideoDriverIdx, asWindowCaption, avWindowPos);
      mbLowLevelInitialized = true;
    }
  }

  Log("%s\n", kDashes);
  return bResult;
}

iGpuShader* cGraphics::CreateShader(const tString& asFile, eGpuShaderType aType, cPrepParserVarContainer* apVars) {
  tWStringList lstCandidates;
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  tWString sFound = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (!sFound.empty()) lstCandidates.push_back(sFound);
  for (const tWString& sFolder : mlstShaderFolders) {
    lstCandidates.push_back(cString::AddSlashAtEndW(sFolder) + cString::To16Char(asFile));
  }

  tWString sPath;
  tString sSource;
  for (const tWString& sCandidate : lstCandidates) {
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
  if (mpLowLevelGraphics == nullptr) {
    Error(eLogLabel_Graphics, "Could not create GPU program '%s': the graphics module has no device\n",
          asName.c_str());
    return nullptr;
  }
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
