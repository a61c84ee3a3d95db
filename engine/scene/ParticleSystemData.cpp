/*
 * Turns a particle-system XML file into a list of emitter definitions and builds live systems from
 * that list. LoadFromFile parses the document and passes its root to LoadFromElement, which fills
 * mvEmitterData; Create then walks the same list, so loading has to come first. The definitions
 * are owned here and deleted in the destructor.
 */
#include "engine/scene/ParticleSystemData.h"

#include <memory>

#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cParticleSystemData::cParticleSystemData(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iResourceBase(asName, u"", false), mpResources(apResources), mpGraphics(apGraphics) {}

cParticleSystemData::~cParticleSystemData() {
  for (iParticleEmitterData* pData : mvEmitterData) delete pData;
}

bool cParticleSystemData::LoadFromFile(const tWString& asPath) {
  SetFullPath(asPath);
  // Without a resource manager the parser is created directly, so loading works with a null
  // mpResources. The document is freed on return, after the emitters have been read from it.
  std::unique_ptr<iXmlDocument> pDoc(mpResources ? mpResources->CreateXmlDocument("")
                                                 : new cXmlDocumentTiny(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(asPath)) return false;
  return LoadFromElement(pDoc.get(), cString::To8Char(cString::GetFileNameW(asPath)));
}

bool cParticleSystemData::LoadFromElement(cXmlElement* apRoot, const tString& asName) {
  if (apRoot == nullptr || apRoot->GetValue() != "ParticleSystem") return false;
  // A root without the attribute counts as version 100; the number is passed on to each emitter
  // definition.
  const int lVersion = apRoot->GetAttributeInt("Version", 100);
  for (iXmlNode* pNode : apRoot->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild == nullptr || pChild->GetValue() != "ParticleEmitter") continue;
    // Tested before the next definition is allocated, so the list never grows past the limit. The
    // emitters read so far are kept and the load still succeeds.
    if (static_cast<int>(mvEmitterData.size()) >= particle_limits::kMaxEmitters) {
      Error("Particle system '%s' has more than %d emitters; the rest are left out\n", asName.c_str(),
            particle_limits::kMaxEmitters);
      break;
    }
    auto* pData = new cParticleEmitterData_UserData(asName, mpResources, mpGraphics);
    pData->LoadFromElement(pChild, lVersion);
    mvEmitterData.push_back(pData);
  }
  return !mvEmitterData.empty();
}

cParticleSystem* cParticleSystemData::Create(const tString& asName, const cVector3f& avSize) {
  if (mvEmitterData.empty()) {
    Warning("Particle system '%s' has no emitters.\n", GetName().c_str());
    return nullptr;
  }
  cParticleSystem* pSystem = cParticleSystem::New(asName, this, mpResources, mpGraphics);
  if (pSystem == nullptr) {
    Error("Out of memory for particle system '%s'\n", asName.c_str());
    return nullptr;
  }
  // The emitters are added in the order of the file's elements.
  for (iParticleEmitterData* pData : mvEmitterData) pSystem->AddEmitter(pData->Create(asName, avSize, false));
  return pSystem;
}

bool cParticleSystemData::HasRespawningEmitter() const {
  for (iParticleEmitterData* pData : mvEmitterData)
    if (pData->IsRespawning()) return true;
  return false;
}

}  // namespace vyke
