#include "engine/graphics/Graphics.h"

#include <algorithm>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/GpuShaderManager.h"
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
  for (iGpuProgram* pProgram : mlstGpuPrograms) {
    Log("- %s: %s\n", "GpuProgram", pProgram->GetName().c_str());
    delete pProgram;
  }
  mlstGpuPrograms.clear();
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

  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  if (pShaders) pShaders->LoadShaderCache(u"_shadersource");
  if ((alSetupFlags & eEngineSetupFlag_Graphics) != 0 && pShaders) pShaders->SetupEnvironmentVars();

  Log("%s\n", kDashes);
  return bResult;
}

iGpuProgram* cGraphics::CreateGpuProgram(const tString& asName) {
  if (mpLowLevelGraphics == nullptr) {
    Error(eLogLabel_Graphics, "Could not create GPU program '%s': the graphics module has no device\n",
          asName.c_str());
    return nullptr;
  }
  iGpuProgram* pProgram = mpLowLevelGraphics->CreateGpuProgram(asName);
  if (pProgram == nullptr) return nullptr;
  pProgram->SetResources(mpResources);
  mlstGpuPrograms.push_back(pProgram);
  return pProgram;
}

iGpuProgram* cGraphics::CreateGpuProgramFromShaders(const tString& asName, const tString& asVtxShader,
                                                    const tString& asFragShader,
                                                    cPrepParserVarContainer* apVarContainer) {
  cGpuShaderManager* pShaders = mpResources ? mpResources->GetGpuShaderManager() : nullptr;
  if (mpLowLevelGraphics == nullptr || pShaders == nullptr) {
    Error(eLogLabel_Graphics, "Could not create GPU program '%s': the graphics module has no %s\n", asName.c_str(),
          mpLowLevelGraphics == nullptr ? "device" : "shader manager");
    return nullptr;
  }
  iGpuShader* pVtx = pShaders->CreateShader(asVtxShader, eGpuShaderType_Vertex, apVarContainer);
  iGpuShader* pFrag = pShaders->CreateShader(asFragShader, eGpuShaderType_Fragment, apVarContainer);
  if (pVtx == nullptr || pFrag == nullptr) {
    if (pVtx) pShaders->Destroy(pVtx);
    if (pFrag) pShaders->Destroy(pFrag);
    return nullptr;
  }
  iGpuProgram* pProgram = CreateGpuProgram(asName);
  if (pProgram == nullptr) {
    pShaders->Destroy(pVtx);
    pShaders->Destroy(pFrag);
    return nullptr;
  }
  pProgram->SetShader(eGpuShaderType_Vertex, pVtx);
  pProgram->SetShader(eGpuShaderType_Fragment, pFrag);
  pProgram->Link();
  return pProgram;
}

void cGraphics::DestroyGpuProgram(iGpuProgram* apProgram) {
  auto it = std::find(mlstGpuPrograms.begin(), mlstGpuPrograms.end(), apProgram);
  if (it == mlstGpuPrograms.end()) return;
  mlstGpuPrograms.erase(it);
  delete apProgram;
}

}  // namespace vyke
