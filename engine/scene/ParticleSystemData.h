#pragma once

// cParticleSystemData: the definition read from one particle-system file, one emitter definition
// per "ParticleEmitter" element. Owned by the particle manager, which shares it between the
// systems created from it.

#include <atomic>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cGraphics;
class cParticleSystem;
class cResources;
class cXmlElement;
class iParticleEmitterData;

class cParticleSystemData : public iResourceBase, public iScriptableBaseClass {
 public:
  cParticleSystemData(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  ~cParticleSystemData() override;

  tString GetScriptableClassName() const override { return "cParticleSystemData"; }

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // False when the file can't be read or holds no emitter.
  bool LoadFromFile(const tWString& asPath);
  // False unless the root is "ParticleSystem" with at least one "ParticleEmitter" child.
  bool LoadFromElement(cXmlElement* apRoot, const tString& asName);

  // A new system with one emitter per definition, or null (logged) without definitions.
  cParticleSystem* Create(const tString& asName, const cVector3f& avSize);
  bool HasRespawningEmitter() const;

  int GetEmitterDataNum() const { return static_cast<int>(mvEmitterData.size()); }
  iParticleEmitterData* GetEmitterData(int alIdx) const { return mvEmitterData[alIdx]; }

  // The map-load generation at which the data was last used; kept by the particle manager.
  void SetMapGeneration(int alX) { mlLastUsedFrame.store(alX); }
  int GetMapGeneration() const { return mlLastUsedFrame.load(); }

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  std::vector<iParticleEmitterData*> mvEmitterData;
  // Written under the manager's set lock; read by its sweeps.
  std::atomic<int> mlLastUsedFrame{-1};
};

}  // namespace vyke
