#pragma once

// iFbxImporter: reads an FBX file into a cFbxScene. The engine's importer is a back end
// (engine/backends/assimp); cFbxMemoryImporter hands out scenes built in code, for exact control.

#include <map>

#include "engine/resources/FbxScene.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iFbxImporter {
 public:
  virtual ~iFbxImporter() = default;
  // False when the file cannot be read; the scene is then unspecified.
  virtual bool Import(const tString& asFile, cFbxScene& aScene) = 0;
};

class cFbxMemoryImporter : public iFbxImporter {
 public:
  void Add(const tString& asFile, const cFbxScene& aScene) { mmapScenes[asFile] = aScene; }
  bool Import(const tString& asFile, cFbxScene& aScene) override {
    auto it = mmapScenes.find(asFile);
    if (it == mmapScenes.end()) return false;
    aScene = it->second;
    return true;
  }

 private:
  std::map<tString, cFbxScene> mmapScenes;
};

}  // namespace vyke
