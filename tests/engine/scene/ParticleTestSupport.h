#pragma once

// Particle systems made from particle-system elements written in code, without resources: the
// definition's values come from the attributes given, the emitters draw into CPU test buffers.

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/system/XmlElement.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/support/FakeShaderDevice.h"

namespace vyke::test {

// Shaders for the material types and counted CPU test buffers for the emitters.
class cParticleTestDevice : public cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cBillboardTestBuffer(&mlLiveBuffers);
  }
  int mlLiveBuffers = 0;
};

using tAttributes = std::vector<std::pair<const char*, const char*>>;

// A "ParticleSystem" element with one "ParticleEmitter" child per attribute list.
inline std::unique_ptr<cXmlElement> MakeParticleElement(std::initializer_list<tAttributes> alEmitters,
                                                        int alVersion = 1) {
  auto pRoot = std::make_unique<cXmlElement>("ParticleSystem", nullptr);
  pRoot->SetAttributeInt("Version", alVersion);
  for (const tAttributes& vAttributes : alEmitters) {
    cXmlElement* pEmitter = pRoot->CreateChildElement("ParticleEmitter");
    for (const auto& [sName, sValue] : vAttributes) pEmitter->SetAttribute(sName, sValue);
  }
  return pRoot;
}

// Data and the systems made from it; the systems are freed before the data.
class cParticleFixture {
 public:
  explicit cParticleFixture(cGraphics* apGraphics = nullptr) : mpGraphics(apGraphics) {}
  ~cParticleFixture() {
    for (cParticleSystem* pSystem : mvSystems) cParticleSystem::Delete(pSystem);
  }

  cParticleSystem* Make(std::initializer_list<tAttributes> alEmitters, int alVersion = 1) {
    auto pData = std::make_unique<cParticleSystemData>("test.ps", nullptr, mpGraphics);
    const auto pRoot = MakeParticleElement(alEmitters, alVersion);
    if (!pData->LoadFromElement(pRoot.get(), "test.ps")) return nullptr;
    cParticleSystem* pSystem = pData->Create("ps", cVector3f(1, 1, 1));
    mvData.push_back(std::move(pData));
    if (pSystem) mvSystems.push_back(pSystem);
    return pSystem;
  }
  static cParticleEmitter_UserData* Emitter(cParticleSystem* apSystem, int alIdx = 0) {
    return static_cast<cParticleEmitter_UserData*>(apSystem->GetEmitter(alIdx));
  }
  static cParticleEmitterData_UserData* Data(cParticleSystem* apSystem, int alIdx = 0) {
    return static_cast<cParticleEmitterData_UserData*>(apSystem->GetEmitter(alIdx)->GetEmitterData());
  }

 private:
  cGraphics* mpGraphics;
  std::vector<std::unique_ptr<cParticleSystemData>> mvData;
  std::vector<cParticleSystem*> mvSystems;
};

}  // namespace vyke::test
