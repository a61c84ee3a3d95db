#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class cGraphics;
class cInput;
class cResources;
class cScene;
class cSound;

// The GUI module: GUI sets, skins and widgets drawn over the scene. Owned by the engine.
class cGui : public iUpdateable {
 public:
  cGui();
  ~cGui() override;

  virtual void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene,
                    cInput* apInput);

  cResources* GetResources() const { return mpResources; }
  cGraphics* GetGraphics() const { return mpGraphics; }

 private:
  cResources* mpResources = nullptr;
  cGraphics* mpGraphics = nullptr;
  cSound* mpSound = nullptr;
  cScene* mpScene = nullptr;
  cInput* mpInput = nullptr;

  // least skin and set calls until the full GUI module lands
 public:
  // Null when the file cannot be found or read as XML.
  class cGuiSkin* CreateSkin(const tString& asFile);
  // The module owns the set; its virtual size is the screen size.
  class cGuiSet* CreateSet(const tString& asName, cGuiSkin* apSkin);
  void DestroySet(cGuiSet* apSet);
  void SetFocus(cGuiSet* apSet) { mpFocusedSet = apSet; }
  cGuiSet* GetFocusedSet() const { return mpFocusedSet; }

 private:
  // Deletes what CreateSkin and CreateSet made, with the module.
  struct cLeastStore {
    std::vector<cGuiSkin*> mvSkins;
    std::vector<cGuiSet*> mvSets;
    ~cLeastStore();
  };
  cLeastStore mLeastStore;
  cGuiSet* mpFocusedSet = nullptr;
};

}  // namespace vyke
