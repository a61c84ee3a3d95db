#pragma once

// The running level editor driven as the designer places objects: modes picked by their sidebar
// buttons, window inputs clicked and typed into, and clicks in the front view on the z = 0 grid
// plane, all pushed through the window's event queue.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/Gui.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetImage.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/QueuedEventsFixture.h"

namespace vyke::test {

class cCreatorModeFixture : public cQueuedEventsFixture {
 protected:
  void SetUp() override {
    // Placement lands on grid points: the clicks aim at them.
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
    ASSERT_NO_FATAL_FAILURE(StartWithQueuedEvents());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) {
      if (auto* pBar = dynamic_cast<cEdWindowEditModeSidebar*>(pWindow)) mpSidebar = pBar;
    }
    ASSERT_NE(mpSidebar, nullptr);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  // Writes the files into a folder of their own, which the program then finds its assets in.
  void AddAssets(const std::string& asFolder, std::initializer_list<std::pair<std::string, std::string>> alstFiles) {
    for (const auto& [sPath, sContent] : alstFiles) mHome.Folder().Write(asFolder + "/" + sPath, sContent);
    mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path(asFolder), true);
  }
  void MoveToSet(const cVector2f& avSet) {
    const cVector2l v = ToWindow(avSet);
    Frame({MouseMotionEvent(v.x, v.y)});
    Frame({});
  }
  void Press(Uint8 alButton = SDL_BUTTON_LEFT) { Frame({MouseButtonEvent(true, alButton)}); }
  void Release(Uint8 alButton = SDL_BUTTON_LEFT) {
    Frame({MouseButtonEvent(false, alButton)});
    Frame({});
  }
  void ClickWidget(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    MoveToSet(cVector2f(vPos.x, vPos.y) + apWidget->GetSize() * 0.5f);
    Press();
    Release();
  }
  // Clicks into the box, selects all it holds, types the text and presses Return.
  void TypeInto(iWidget* apBox, const std::string& asText) {
    ClickWidget(apBox);
    Frame({KeyEvent(true, SDLK_a), KeyEvent(false, SDLK_a)});
    SDL_Event selectAll = KeyEvent(true, SDLK_a);
    selectAll.key.keysym.mod = KMOD_LCTRL;
    SDL_Event selectAllUp = KeyEvent(false, SDLK_a);
    selectAllUp.key.keysym.mod = KMOD_LCTRL;
    Frame({selectAll, selectAllUp});
    Frame({TextEvent(asText.c_str())});
    Frame({KeyEvent(true, SDLK_RETURN), KeyEvent(false, SDLK_RETURN)});
    Frame({});
  }
  // The mode's sidebar button clicked; the mode is then the active one.
  template <class T>
  T* PickMode(const tWString& asName) {
    const auto& vModes = mpEditor->GetEditModeHandler()->GetEditModes();
    for (size_t i = 0; i < vModes.size(); ++i) {
      if (vModes[i]->GetName() != asName) continue;
      ClickWidget(mpSidebar->GetButtons()[i]);
      Frame({});
      EXPECT_EQ(mpEditor->GetActiveEditMode(), vModes[i]) << cString::To8Char(asName);
      return dynamic_cast<T*>(vModes[i]);
    }
    ADD_FAILURE() << "no mode " << cString::To8Char(asName);
    return nullptr;
  }

  cEdMainEditionViewport* Front() const { return mpEditor->GetMainViewports().front(); }
  // Whether a one-pixel line shows within two pixels of the world point in the front view (the
  // image resamples such lines, so one may show at half its strength over the background): white
  // (alChannel -1) is each channel at least half-way from the background to 1; a colour (0 red,
  // 1 green, 2 blue) is that channel that much above the other two.
  bool LineLit(const cVector3f& avWorld, int alChannel = -1) const {
    const cColor bg = static_cast<iEdWorld*>(mpEditor->GetWorld())->GetBackgroundColor();
    const cVector2f v = FrontToSet(avWorld);
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        const cColor c = Pixel(v.x + x, v.y + y);
        const float vC[3] = {c.r, c.g, c.b}, vBg[3] = {bg.r, bg.g, bg.b};
        const bool bLit =
            alChannel < 0
                ? std::min({c.r - bg.r, c.g - bg.g, c.b - bg.b}) > (1 - std::max({bg.r, bg.g, bg.b})) * 0.5f - 0.05f
                : vC[alChannel] - std::max(vC[(alChannel + 1) % 3], vC[(alChannel + 2) % 3]) >
                      (1 - vBg[alChannel]) * 0.5f - 0.05f;
        if (bLit) return true;
      }
    return false;
  }
  // The front view drawn again, with the scene's post-draw pass, and the window read back.
  void FrontShot() {
    Front()->SetNeedsRedraw();
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  // The set position of a world point in the front (orthographic) view.
  cVector2f FrontToSet(const cVector3f& avWorld) const {
    cCamera* pCamera = Front()->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = Front()->GetImage()->GetGlobalPosition();
    const cVector2f vSize = Front()->GetGuiSize();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }
  void MoveToWorld(const cVector3f& avWorld) { MoveToSet(FrontToSet(avWorld)); }
  void ClickWorld(const cVector3f& avWorld) {
    MoveToWorld(avWorld);
    Press();
    Release();
  }
  // Press at one point, drag to the other and release there.
  void DragWorld(const cVector3f& avFrom, const cVector3f& avTo) {
    MoveToWorld(avFrom);
    Press();
    MoveToWorld(avTo);
    Release();
  }

  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  tWString LastStep() const {
    iEdAction* pLast = mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo();
    return pLast ? pLast->GetName() : tWString();
  }
  // Objects of the type and its sub-types in the level.
  size_t ObjectNum(iEdObjectType* apType) const {
    cEdObjectTypeEntry* pEntry = apType ? apType->GetContainerEntry(mpMap->GetMainObjectContainer()) : nullptr;
    return pEntry ? pEntry->GetObjectNum(true) : 0;
  }
  // The live object of that name among the type's and its sub-types'.
  iEdScnObject* FindObject(iEdObjectType* apType, const tWString& asName) const {
    cEdObjectTypeEntry* pEntry = apType ? apType->GetContainerEntry(mpMap->GetMainObjectContainer()) : nullptr;
    if (pEntry == nullptr) return nullptr;
    if (cEdObjectNameRegistry* pRegistry = pEntry->GetNameRegistry()) {
      if (auto* pObject = dynamic_cast<iEdScnObject*>(pRegistry->GetObject(asName))) return pObject;
    }
    for (int i = 0; i < apType->GetChildTypeNum(); ++i) {
      if (iEdScnObject* pObject = FindObject(apType->GetChildType(i), asName)) return pObject;
    }
    return nullptr;
  }
  static void ExpectNear(const cVector3f& a, const cVector3f& b, float afTol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, afTol);
    EXPECT_NEAR(a.y, b.y, afTol);
    EXPECT_NEAR(a.z, b.z, afTol);
  }

  cVykeMap* mpMap = nullptr;
  cEdWindowEditModeSidebar* mpSidebar = nullptr;
};

}  // namespace vyke::test
