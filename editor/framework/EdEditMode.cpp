/*
 * Runs an editor tool as a chain: the mode itself, its current sub-mode, that one's current
 * sub-mode and so on. Activation goes down the chain and pushes an undo context and an object
 * container for modes that keep their own; deactivation gives them back from the inside out, so
 * the order of both stacks holds. Messages enter at the outer mode, and their kind decides whether
 * every sub-mode, the current one or just the innermost one gets them.
 */
#include "editor/framework/EdEditMode.h"

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "engine/gui/Gui.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

iEdDocument* iEdEditMode::GetWorld() const { return mpEditor ? mpEditor->GetWorld() : nullptr; }

bool iEdEditMode::IsActive() const { return mpEditor && mpEditor->GetActiveEditMode() == this; }

namespace {

cGui* GuiOf(iEditor* apEditor) { return apEditor && apEditor->GetEngine() ? apEditor->GetEngine()->GetGui() : nullptr; }

}  // namespace

iEdEditMode::~iEdEditMode() {
  if (cGui* pGui = GuiOf(mpEditor); pGui && mpIcon) pGui->DestroyGfx(mpIcon);
  mpIcon = nullptr;
  // Sub-modes are deleted while this mode's window still exists, since a sub-mode's window is
  // hosted by its parent's.
  mvSubModes.clear();
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (mbTemporary && mpWindow && pWindows) pWindows->DestroyWindow(mpWindow);
}

// A repeated layout message keeps the window that exists, but tries the icon again if there is
// none yet.
void iEdEditMode::OnCreateLayout() {
  if (mpIcon == nullptr) mpIcon = CreateIcon();
  if (mpWindow) return;
  mpWindow = CreateWindow();
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (mpWindow && mpParent == nullptr && pWindows) pWindows->AddWindow(mpWindow, 2, false);
}

void iEdEditMode::SetWindowActive(bool abX) {
  if (mpWindow) mpWindow->SetActive(abX);
}

void iEdEditMode::DrawNormal(const cEdViewportDrawData* apData) {
  const int lFrame = GetDrawingFrame();
  // Only the mode the editor names as active takes this branch; from there the chain is drawn
  // outermost first, so inner modes draw over or after their parents.
  if (IsActive()) {
    for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) pMode->DrawActive(apData, lFrame);
    return;
  }
  // The walk upwards collects the nearest parent first, so the list is read backwards. With
  // parents A > B above this mode, the order is A, A's current sub-mode, B, B's current sub-mode,
  // then this mode and its own.
  std::vector<iEdEditMode*> vParents;
  for (iEdEditMode* pParent = mpParent; pParent; pParent = pParent->mpParent) vParents.push_back(pParent);
  for (auto it = vParents.rbegin(); it != vParents.rend(); ++it) {
    (*it)->DrawInactive(apData, lFrame);
    if ((*it)->mpCurrentSubMode) (*it)->mpCurrentSubMode->DrawInactive(apData, lFrame);
  }
  DrawInactive(apData, lFrame);
  if (mpCurrentSubMode) mpCurrentSubMode->DrawInactive(apData, lFrame);
}

cGuiGfxElement* iEdEditMode::CreateIcon() {
  // A temporary mode has no sidebar button either: its icon would never show, and its missing
  // file would be logged at every push.
  if (mpParent || mbTemporary) return nullptr;
  cGui* pGui = GuiOf(mpEditor);
  return pGui ? pGui->CreateGfxImage(GetIconName() + ".tga", eGuiMaterial_Alpha, cColor(1, 1, 1, 1), true) : nullptr;
}

tString iEdEditMode::GetIconName() const {
  tString sIcon;
  // The colon of the prefix becomes "_" and spaces vanish, so a mode named "Static Objects" gives
  // "EditMode_StaticObjects". Each UTF-16 unit above 255 becomes one "_", so names that differ
  // only in such characters share an icon file.
  for (char16_t c : u"EditMode: " + GetName()) {
    if (c > 255) {
      sIcon += '_';
    } else if (c == ':') {
      sIcon += '_';
    } else if (c != ' ') {
      sIcon += static_cast<char>(c);
    }
  }
  return sIcon;
}

// Takes ownership of a heap-allocated mode, so the same mode must not be added twice or deleted
// elsewhere.
void iEdEditMode::AddSubMode(iEdEditMode* apMode) {
  if (apMode == nullptr) return;
  apMode->mpParent = this;
  mvSubModes.emplace_back(apMode);
}

iEdEditMode* iEdEditMode::GetTopParentMode() {
  iEdEditMode* pMode = this;
  while (pMode->mpParent) pMode = pMode->mpParent;
  return pMode;
}

void iEdEditMode::SetCurrentSubMode(iEdEditMode* apMode) {
  if (apMode == mpCurrentSubMode) return;
  // The old chain has to go first: Deactivate pops a context or container only while it is the
  // current one, which it would no longer be once the new chain had pushed its own.
  if (mpCurrentSubMode) mpCurrentSubMode->Deactivate();
  mpCurrentSubMode = apMode;
  // With null the mode is left without a sub-mode, and the hook below is not called.
  if (mpCurrentSubMode == nullptr) return;
  mpCurrentSubMode->Activate();
  OnSetCurrentSubMode(mpCurrentSubMode);
}

void iEdEditMode::DispatchMessage(int alMessage, void* apData) {
  switch (alMessage) {
    case eEdModuleMsg_PreCreateLayoutInit:
    case eEdModuleMsg_CreateLayout:
    case eEdModuleMsg_PostCreateLayoutInit:
    case eEdModuleMsg_TerrainLayerChange:
      iEdModule::DispatchMessage(alMessage, apData);
      for (auto& pSub : mvSubModes) pSub->DispatchMessage(alMessage, apData);
      break;
    case eEdModuleMsg_Reset:
      iEdModule::DispatchMessage(alMessage, apData);
      // The sub-modes are reset before one is chosen, so each has already picked its own first
      // sub-mode when the chain is activated from here.
      for (auto& pSub : mvSubModes) pSub->DispatchMessage(alMessage, apData);
      // After a reset a mode with sub-modes starts in its first one.
      if (!mvSubModes.empty()) SetCurrentSubMode(mvSubModes.front().get());
      break;
    case eEdModuleMsg_ViewportMouseMove:
      // The redraw is requested before the mode and its sub-mode handle the move; the move then
      // takes the same route as an update.
      MarkForRedraw(static_cast<const cEdViewportMouseMove*>(apData));
      [[fallthrough]];
    case eEdModuleMsg_Update:
    case eEdModuleMsg_ViewportMouseDoubleClick:
      iEdModule::DispatchMessage(alMessage, apData);
      if (mpCurrentSubMode) mpCurrentSubMode->DispatchMessage(alMessage, apData);
      break;
    case eEdModuleMsg_Draw:
      // Other stages and a null record stop here, for the sub-modes too. OnPostDraw below
      // therefore runs once the whole inner chain has drawn.
      if (apData == nullptr || GetDrawStage(static_cast<const cEdViewportDrawData*>(apData)) != kMainDrawStage) break;
      iEdModule::DispatchMessage(alMessage, apData);
      if (mpCurrentSubMode) mpCurrentSubMode->DispatchMessage(alMessage, apData);
      OnPostDraw(static_cast<const cEdViewportDrawData*>(apData));
      break;
    case eEdModuleMsg_ViewportMouseDown:
    case eEdModuleMsg_ViewportMouseUp:
      // Each level passes the press on until a mode has no current sub-mode, so a parent never
      // handles it while one is set.
      if (mpCurrentSubMode) {
        mpCurrentSubMode->DispatchMessage(alMessage, apData);
      } else {
        iEdModule::DispatchMessage(alMessage, apData);
      }
      break;
    // Other messages stop at this mode; a sub-mode that needs one must be told by its parent.
    default:
      iEdModule::DispatchMessage(alMessage, apData);
      break;
  }
}

void iEdEditMode::MarkForRedraw(const cEdViewportMouseMove* apMove) {
  if (apMove == nullptr || apMove->mpViewport == nullptr || mpEditor == nullptr) return;
  // The message carries the viewport that sent it, so the layout viewport is found by comparing
  // its message viewport.
  for (iEdLayoutViewport* pViewport : mpEditor->GetLayoutViewports())
    if (pViewport->GetMessageViewport() == apMove->mpViewport) pViewport->SetNeedsRedraw();
}

iEdEditMode* iEdEditMode::Innermost() const {
  const iEdEditMode* pMode = this;
  while (pMode->mpCurrentSubMode) pMode = pMode->mpCurrentSubMode;
  // The cast lets the const queries and the non-const Duplicate and Delete share one walk; with no
  // sub-mode the result is this mode.
  return const_cast<iEdEditMode*>(pMode);
}

void iEdEditMode::Activate() {
  // Outermost first matters: when an outer mode pushes its own container, a sub-mode without one
  // then picks up that container as the active one. Container, context and window are in place
  // before OnActivate runs, though the container is null without a world.
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    cEdActionHandler* pActions = pMode->mpEditor ? pMode->mpEditor->GetActionHandler() : nullptr;
    iEdDocument* pWorld = pMode->GetWorld();
    if (pMode->mbOwnUndoContext) {
      pMode->mpObjectContainer = pWorld ? pWorld->PushObjectContainer(pMode) : nullptr;
      if (pActions) pActions->PushContext(pMode);
    } else {
      pMode->mpObjectContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
    }
    pMode->SetWindowActive(true);
    pMode->OnActivate();
  }
}

// Contexts and containers stay pushed while a mode is suspended, which is why Resume only shows
// the windows and calls the hook.
void iEdEditMode::Suspend() {
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    pMode->SetWindowActive(false);
    pMode->OnSuspend();
  }
}

void iEdEditMode::Resume() {
  for (iEdEditMode* pMode = this; pMode; pMode = pMode->mpCurrentSubMode) {
    pMode->SetWindowActive(true);
    pMode->OnResume();
  }
}

void iEdEditMode::Deactivate() {
  OnDeactivate();
  // The inner chain gives back its contexts before this mode looks for its own on top. The current
  // sub-mode stays set, so the next Activate enters the same chain again.
  if (mpCurrentSubMode) mpCurrentSubMode->Deactivate();
  SetWindowActive(false);
  if (!mbOwnUndoContext) return;
  cEdActionHandler* pActions = mpEditor ? mpEditor->GetActionHandler() : nullptr;
  // After an editor reset the action handler has already replaced every context: only the
  // context this mode pushed is given back, never somebody else's.
  if (pActions && pActions->GetCurrentContext() && pActions->GetCurrentContext()->GetOwner() == this) {
    pActions->PopContext();
  }
  // Likewise only its own container: after a reset the world's containers are new ones.
  iEdDocument* pWorld = GetWorld();
  if (mpObjectContainer && pWorld && pWorld->GetActiveObjectContainer() == mpObjectContainer) {
    pWorld->PopObjectContainer();
  }
  mpObjectContainer = nullptr;
}

}  // namespace vyke
