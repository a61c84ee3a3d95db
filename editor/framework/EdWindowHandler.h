#pragma once

// cEdWindowHandler: the module that owns every editor window and the named screen regions
// (layout blocks) they are placed in. Windows are set up, shown, refreshed and deleted only in
// the handler's per-frame pass: adding, showing or destroying one only queues it.

#include <cstdint>
#include <list>

#include "editor/framework/EdModule.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

class cGuiPopUpFilePicker;
class iEdPopUp;
class iEdWindow;

// In the GUI set's virtual coordinates.
struct cEdLayoutBlock {
  int mlId = -1;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
};

class cEdWindowHandler : public iEdModule {
 public:
  explicit cEdWindowHandler(iEditor* apEditor) : iEdModule(apEditor, u"WindowHandler") {}
  // Deletes every live window, then the main window.
  ~cEdWindowHandler() override;

  // Size -1 reaches the set's edge; relative parts are fractions of the set's virtual size. A
  // second block with an id of 0 or more gives none; negative ids are never compared.
  cEdLayoutBlock* AddLayoutBlock(int alId, bool abXRelative, bool abYRelative, const cVector3f& avPos,
                                 bool abWidthRelative, bool abHeightRelative, const cVector2f& avSize);
  cEdLayoutBlock* GetLayoutBlock(int alId);

  void AddWindow(iEdWindow* apWindow, int alLayoutBlockId, bool abShow = true);
  void SetMainWindow(iEdWindow* apWindow);
  iEdWindow* GetMainWindow() const { return mpMainWindow; }
  // With abRefuseDuplicate, a pop-up named like an open one is destroyed at once.
  void AddPopUp(iEdPopUp* apPopUp, bool abShow, bool abRefuseDuplicate);
  void DestroyWindow(iEdWindow* apWindow);
  void QueueRefresh(iEdWindow* apWindow);

  // The pickers live in the editor's GUI set; the handler keeps none. Extensions may be given
  // bare ("dae") or as patterns ("*.dae").
  cGuiPopUpFilePicker* CreateLoadFilePicker(tWStringVec& avDestFiles, const tWString& asStartFolder,
                                            void* apCallbackObject, tGuiCallbackFunc apCallback,
                                            const tWString& asCategory, const tWStringVec& avExtensions);
  cGuiPopUpFilePicker* CreateSaveFilePicker(tWString& asDestFile, const tWString& asStartFolder,
                                            void* apCallbackObject, tGuiCallbackFunc apCallback,
                                            const tWString& asCategory, const tWString& asFilter);

  const std::list<iEdWindow*>& GetLiveWindows() const { return mlstLive; }
  const std::list<iEdWindow*>& GetPendingWindows() const { return mlstPending; }
  const std::list<iEdPopUp*>& GetPopUps() const { return mlstPopUps; }
  bool IsQueuedForDestruction(iEdWindow* apWindow) const;

  void DispatchMessage(int alMessage, void* apData) override;
  void OnCreateLayout() override;
  void OnPostCreateLayoutInit() override;
  void OnReset() override { mlstRefresh.clear(); }
  void OnUpdate(float afTimeStep) override;

 private:
  void SetUpPendingWindows();
  void DestroyQueuedWindows();

  std::list<iEdWindow*> mlstLive;
  // Counts the windows taken out of the live list, so a walk knows whether it must re-check them.
  uint64_t mlLiveRemovals = 0;
  std::list<iEdWindow*> mlstPending;
  std::list<iEdWindow*> mlstShow;
  std::list<iEdWindow*> mlstRefresh;
  std::list<iEdWindow*> mlstDestroy;
  std::list<iEdPopUp*> mlstPopUps;
  iEdWindow* mpMainWindow = nullptr;
  // A list keeps the blocks where windows point to them.
  std::list<cEdLayoutBlock> mlstBlocks;
};

}  // namespace vyke
