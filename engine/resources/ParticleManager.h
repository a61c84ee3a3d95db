#pragma once

#include <map>
#include <set>

#include "engine/resources/ResourceManager.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cGraphics;
class cParticleSystem;
class cParticleSystemData;
class cResources;
class iXmlDocument;

// cParticleManager: the particle-system data loaded from particle files ("ps"), once per file,
// and the systems made from it. Data outlives its systems until a later map no longer uses it.
// Owned by the resources module. The set's lock guards the set, the user counts, the stamps and
// the table of documents the world streamer parses ahead from its thread.
class cParticleManager : public iResourceManager {
 public:
  cParticleManager(cGraphics* apGraphics, cResources* apResources);
  ~cParticleManager() override;

  // A new system from the type's file, or null (logged). The system releases its data when deleted.
  cParticleSystem* CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize);
  // The type's data, loaded when needed, without a new user; null (logged) on failure.
  cParticleSystemData* Preload(const tString& asType);
  // Takes one user away; the data stays loaded.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  // Deletes the unused data not used since the current map load, from the alFirstIndex-th such on.
  void DestroyUnusedFromPreviousMaps(int alFirstIndex);

  // Documents parsed ahead of time; the manager owns them once added. Any thread.
  void AddPreloadedDocument(iXmlDocument* apDoc);
  iXmlDocument* FindPreloadedDocument(const tWString& asFullPath);
  void ClearPreloadedDocuments();

 private:
  cParticleSystemData* LoadData(const tString& asType);
  // True the first time a file is named: a missing or broken file is reported once per run,
  // not at every system asked of it (a flickering light asks at every switch).
  bool FirstReport(const tString& asFile);

  cGraphics* mpGraphics;
  cResources* mpResources;
  std::multimap<uint32_t, iXmlDocument*> mmapPreloadedDocuments;
  std::set<tString> msetReportedFiles;
};

}  // namespace vyke
