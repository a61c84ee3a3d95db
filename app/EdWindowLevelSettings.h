#pragma once

// cEdWindowLevelSettings: the "Level Settings" pop-up, one tab page per group of level-wide
// settings of the open map (sky box, fogs, decals, directional light, environment particles,
// post effects, detail meshes, distance culling). Every edit becomes an undoable action on the map,
// except the decal triangle limit, a program-wide default set at once. The window keeps no copies
// of the values: each refresh reads them from the map. Main thread only.

#include <memory>
#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputBool;
class cEdInputColor;
class cEdInputEnum;
class cEdInputNumber;
class cEdInputTexture;
class cEdInputVec2;
class cEdInputVec3;
class cVykeMap;
class cWidgetButton;
class cWidgetTabFrame;
class iEdAction;

class cEdWindowLevelSettings : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"LevelSettings";

  explicit cEdWindowLevelSettings(iEditor* apEditor);
  ~cEdWindowLevelSettings() override;

  cWidgetTabFrame* GetTabFrame() const { return mpTabs; }
  cWidgetButton* GetFromCameraButton() const { return mpFromCamera; }
  // The inputs by their label and tab: the first of that label in the tab.
  iEdInput* FindInput(const tWString& asTab, const tWString& asLabel) const;

  // Takes the focused viewport's camera forward as the direction, as if typed.
  void SetDirectionFromCamera();

 protected:
  void OnCreateLayout() override;
  void OnWorldModify() override { RequestRefresh(); }
  void OnWorldParamsChange() override { RequestRefresh(); }
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnSetActive(bool abX) override;
  void OnRefresh() override;

 private:
  struct cEntry;

  cVykeMap* GetMap() const;
  iEdAction* CreateAction(const cEntry& aEntry);
  void Refresh(const cEntry& aEntry);
  cEntry& Add(iEdInput* apInput, const tWString& asTab);

  static bool FromCameraPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetTabFrame* mpTabs = nullptr;
  cWidgetButton* mpFromCamera = nullptr;
  std::vector<std::unique_ptr<cEntry>> mvEntries;
};

}  // namespace vyke
