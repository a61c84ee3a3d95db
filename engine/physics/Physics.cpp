#include "engine/physics/Physics.h"

#include <memory>

#include "engine/physics/LowLevelPhysics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

cPhysics::cPhysics(iLowLevelPhysics* apLowLevelPhysics)
    : iUpdateable("VYKE_Physics"), mpLowLevelPhysics(apLowLevelPhysics) {}

cPhysics::~cPhysics() {
  for (iPhysicsWorld* pWorld : mlstWorlds) delete pWorld;
}

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

iPhysicsWorld* cPhysics::CreateWorld(bool abAddDefaultMaterials) {
  iPhysicsWorld* pWorld = mpLowLevelPhysics ? mpLowLevelPhysics->CreateWorld(abAddDefaultMaterials) : nullptr;
  if (pWorld == nullptr) pWorld = new cPhysicsWorldRecorder();
  AddWorld(pWorld);
  return pWorld;
}

void cPhysics::AddWorld(iPhysicsWorld* apWorld) {
  if (apWorld) mlstWorlds.push_back(apWorld);
}

void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  mlstWorlds.remove(apWorld);
  delete apWorld;
}

bool cPhysics::LoadSurfaceData(const tString& asFile) {
  // Beside the program first, like the resource-directory file, then among the resources.
  tWString sPath = cString::To16Char(asFile);
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  if (!cSystem::FileExists(sPath)) sPath = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (sPath.empty() || mpResources == nullptr) {
    Error("Couldn't find file '%s'!\n", asFile.c_str());
    return false;
  }
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) return false;
  mvSurfaceDataNames.clear();
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
    cXmlElement* pMaterial = it.Next()->ToElement();
    if (pMaterial) mvSurfaceDataNames.push_back(pMaterial->GetAttributeString("Name", ""));
  }
  return true;
}

}  // namespace vyke
