#include "engine/resources/Resources.h"

#include <fstream>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

cResources::cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics,
                       bool abResourcesFlag)
    : iUpdateable("VYKE_Resources"),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelGraphics(apLowLevelGraphics),
      mbResourcesFlag(abResourcesFlag) {}

cResources::~cResources() {
  Log("Exiting Resources Module\n");
  Log("--------------------------------------------------------\n");
  Log("--------------------------------------------------------\n\n");
}

void cResources::Init(cGraphics*, cSystem*, cSound*, cScene*, cGui*, cPhysics*, cScript*, cLipsync*) {
  Log("Initializing Resources Module\n");
  Log("--------------------------------------------------------\n");
  Log("--------------------------------------------------------\n\n");
}

bool cResources::LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abSecondFlag) {
  (void)abRelativeToFile;
  (void)abSecondFlag;
  std::ifstream file(asFile);
  if (!file) {
    Error(eLogLabel_Resources, "Couldn't load resource directories file '%s'\n", asFile.c_str());
    return false;
  }
  mvResourceDirsFiles.push_back(asFile);
  return true;
}

}  // namespace vyke
