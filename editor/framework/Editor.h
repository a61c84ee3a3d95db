#pragma once

// iEditor: the abstract editor application. It owns the seven modules of its module list (the
// configuration, action, directory, input and edit-mode handlers, the world and the window
// handler), the background-task queue and the thumbnail builder; it turns the engine's updates
// into module messages and offers the services every module reaches through its editor pointer.
// An application class supplies the world, menu, edit modes, viewports and preferences.
// Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/framework/EdModule.h"
#include "engine/system/Date.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cEdActionHandler;
class cEdDirectoryHandler;
class cEdEditModeHandler;
class cEdInputHandler;
class cEdSVNHandler;
class cEdTaskHandler;
class cEdThumbnailBuilder;
class cEdWindowHandler;
class cEngine;
class cEngineInitVars;
class cGuiSet;
class cViewport;
class iEdDocument;
class iEdEditMode;
class iEdPopUp;
class iEdPreferences;
class iEdWindow;
class iFrameBuffer;
class iEdLayoutViewport;

class iEditor : public iUpdateable, public iEdModule {
 public:
  iEditor(const tString& asName, const tString& asCaption, int alWindowMode);
  // Marks the editor as shutting down (no module message goes out from here on), then deletes
  // the task queue, the modules in list order and the thumbnail builder.
  ~iEditor() override;

  // The one editor of the process: set by the application's first request, cleared when that
  // editor is deleted. Null before.
  static iEditor* GetSingleton() { return gpSingleton; }

  // ---- Start-up and shut-down ----
  // Builds the editor and returns the engine. Given an engine, the steps that set one up and
  // create it are skipped and that engine is used.
  cEngine* Init(cEngine* apEngine);
  // The first steps of Init: the handlers, the preferences, the world and the window handler,
  // registered in that order. Once only.
  void CreateModules();
  // Writes the preferences file and the per-user configuration.
  void SaveOnExit();
  // Called once the program's own end is complete (editor and engine deleted, the log's last line
  // written): what remains is the runtime's (static objects, a sanitizer's leak check). After a
  // termination signal that teardown gets a short time, then the process ends with status 0,
  // since nothing of the orderly end is left out.
  static void NoteProgramEnded();
  // Names the step the orderly end after a termination signal is at (a static text), which is
  // told if that end is ever cut short.
  static void NoteOrderlyEndStep(const char* asStep);
  void LoadGlobalConfig();
  void LoadLocalConfig();
  // Copies the previous log into the log history under its date stamp, keeps at most four
  // copies beyond the new one, and points the engine log at the editor log.
  void RotateLog();
  void LoadPreferences();

  // The history entry name of a log last written at aDate: name + "_" + YYYYMMDD_hhmmss + ".log".
  static tWString GetLogHistoryName(const tString& asEditorName, const cDate& aDate);

  // ---- Module messages ----
  // To the editor's own module part, then every module of the list; a module appended during
  // the broadcast still gets the message. Nothing while shutting down.
  void BroadcastModuleMsg(int alMessage, void* apData = nullptr);
  // Appends to the module list, which owns it; null is ignored.
  void AddModule(iEdModule* apModule);
  const std::vector<iEdModule*>& GetModules() const { return mvModules; }
  bool IsShuttingDown() const { return mbShuttingDown; }

  // ---- Engine updates ----
  void Update(float afTimeStep) override;
  void PostUpdate(float afTimeStep) override;
  // Each phase of a frame is a sign of life of the main thread for the termination watchdog.
  void OnDraw(float afFrameTime) override;
  void OnPostSceneDraw(float afFrameTime) override;
  void OnPostBufferSwap() override;
  // The main loop has ended: after a termination signal, the orderly end is under way.
  void OnExit() override;
  void Reset() override;
  void AppGotInputFocus() override;
  void AppLostInputFocus() override;

  // ---- Services ----
  void AddAction(iEdAction* apAction);
  iEdEditMode* GetActiveEditMode() const;
  // Activates the mode through the edit-mode handler; true once it was handed on.
  bool SetActiveEditMode(iEdEditMode* apMode);
  // The registered edit modes, in registration order.
  const std::vector<iEdEditMode*>& GetEditModes() const;
  // The menu re-reads the history and the active edit mode for its items' enabled state.
  // Nothing while shutting down.
  void UpdateMenuItems();
  iEdModule* GetMenu() const { return mpMenu; }
  // While any background work runs, the engine keeps running when the window is inactive.
  void BeginBackgroundWork();
  void EndBackgroundWork();
  int GetBackgroundWorkCount() const { return mlBackgroundWorkCount; }

  const tWString& GetWorkingDir() const;
  const tWString& GetHomeDir() const;
  const tWString& GetTempDir() const;
  const tWString& GetThumbnailDir() const;
  tWString GetLookupDir(int alCategory) const;
  tWStringVec GetLookupDirs(int alCategory) const;
  tWString GetRelativePath(const tWString& asPath) const;

  // File > New: the world asks about unsaved changes, then the editor resets.
  void New();
  // Asks the world about unsaved changes, then ends the main loop.
  void Exit();
  // Edit > Preferences: the window named "Preferences" when the window handler holds one, else a
  // new options window, deleted when it closes, queued to be shown. None for an editor without
  // an options window.
  iEdWindow* ShowPreferencesWindow();
  // Shows the pop-up, deleted when it closes. With abUnique, the new window is deleted instead
  // when a pop-up of its name is open already. Null is ignored.
  void ShowPopUp(iEdPopUp* apPopUp, bool abUnique);
  // Termination signals: the unsaved-changes check, then the end of the main loop without the
  // exit question (nobody may be there to answer it). The window's close button goes to Exit.
  void ExitWithoutQuestion();

  // The window title: document name, " (modified)", " - ", caption, "  (", user id, ")".
  tString GetTitle() const;
  void UpdateTitle();

  // ---- Viewports ----
  // The viewports of the layout, not owned (the window handler owns them as windows).
  void AddLayoutViewport(iEdLayoutViewport* apViewport);
  void RemoveLayoutViewport(iEdLayoutViewport* apViewport);
  const std::vector<iEdLayoutViewport*>& GetLayoutViewports() const { return mvLayoutViewports; }
  int GetViewportNum() const { return static_cast<int>(mvLayoutViewports.size()); }
  // Null for an index out of range.
  iEdLayoutViewport* GetViewport(int alIndex) const {
    return alIndex >= 0 && alIndex < GetViewportNum() ? mvLayoutViewports[static_cast<size_t>(alIndex)] : nullptr;
  }
  // Nothing while a viewport holds the mouse capture or a viewport button is down; otherwise the
  // old one loses the focus, the new one gains it and message 29 goes out. Null keeps the focused
  // viewport, or, when none is focused, focuses the one that lost the focus last.
  void SetFocusedViewport(iEdLayoutViewport* apViewport);
  iEdLayoutViewport* GetFocusedViewport() const { return mpFocusedViewport; }
  // Acts only when a viewport comes while nothing is captured, or null while something is: the
  // focused viewport drops the input focus; a capturing viewport is focused first and takes it.
  // Returns whether the mouse is captured afterwards.
  bool SetMouseCaptureViewport(iEdLayoutViewport* apViewport);
  iEdLayoutViewport* GetMouseCaptureViewport() const { return mpCaptureViewport; }
  // Messages 33, 34 and 35; an up goes out only after a down went out.
  void ViewportMouseDown(const cEdViewportClick* apClick);
  void ViewportMouseUp(const cEdViewportClick* apClick);
  void ViewportMouseDoubleClick(const cEdViewportClick* apClick);
  bool IsViewportButtonDown() const { return mbViewportButtonDown; }
  // True: only the focused viewport is shown, over the whole render target. False: every layout
  // viewport is shown in its own rectangle. Message 27 goes out either way.
  void SetViewportEnlarged(bool abX);
  bool IsViewportEnlarged() const;
  iFrameBuffer* GetMainRenderTarget() const { return mpMainRenderTarget; }
  iFrameBuffer* GetOverlayRenderTarget() const { return mpOverlayRenderTarget; }
  // The rectangle of layout block 3, one step nearer than the block, taken in the layout step:
  // where every layout viewport is shown when enlarged. Zero before the layout step or without
  // block 3.
  const cVector3f& GetViewportAreaPosition() const { return mvViewportAreaPos; }
  const cVector2f& GetViewportAreaSize() const { return mvViewportAreaSize; }

  // ---- Members ----
  const tString& GetEditorName() const { return msEditorName; }
  const tString& GetCaption() const { return msCaption; }
  int GetWindowMode() const { return mlWindowMode; }
  const tString& GetUserId() const { return msUserId; }
  float GetTimeStep() const { return mfTimeStep; }
  const tWString& GetLogPath() const { return msLogPath; }
  const tWString& GetLocalConfigPath() const { return msLocalConfigPath; }
  const tWString& GetWorkInProgressModPath() const { return msWipModPath; }
  cEngine* GetEngine() const { return mpEngine; }
  cGuiSet* GetSet() const { return mpSet; }
  cViewport* GetEngineViewport() const { return mpEngineViewport; }

  cEdConfigHandler* GetConfigHandler() const { return mpConfigHandler; }
  cEdActionHandler* GetActionHandler() const { return mpActionHandler; }
  cEdDirectoryHandler* GetDirectoryHandler() const { return mpDirectoryHandler; }
  cEdInputHandler* GetInputHandler() const { return mpInputHandler; }
  cEdEditModeHandler* GetEditModeHandler() const { return mpEditModeHandler; }
  cEdWindowHandler* GetWindowHandler() const { return mpWindowHandler; }
  iEdDocument* GetWorld() const { return mpWorld; }
  cEdTaskHandler* GetTaskHandler() const { return mpTaskHandler.get(); }
  cEdThumbnailBuilder* GetThumbnailBuilder() const { return mpThumbnailBuilder.get(); }
  // The version-control handler; null unless the application made one. It outlives the
  // modules, whose windows may still name it when they go.
  cEdSVNHandler* GetSVNHandler() const { return mpSVNHandler.get(); }
  void SetSVNHandler(std::shared_ptr<cEdSVNHandler> apHandler) { mpSVNHandler = std::move(apHandler); }

  // The editor's own module part: resets the view and the title.
  void OnReset() override;
  void OnWorldLoad() override { UpdateTitle(); }
  void OnWorldSave() override { UpdateTitle(); }
  void OnWorldModify() override { UpdateTitle(); }
  // A large edit changes thousands of objects at once: the frame's title check shows their mark.
  void OnObjectModify(iEdObject*) override {}
  void OnObjectsModify(const tEdModuleObjectList&) override {}
  void OnWorldParamsChange() override { UpdateTitle(); }

 protected:
  // ---- What the application supplies ----
  virtual void SetEngineEditorMode() = 0;
  virtual void ApplyEngineSettings(cEngine* apEngine) = 0;
  virtual iEdModule* CreateMenu() = 0;
  virtual iEdDocument* CreateWorld() = 0;
  virtual void CreateRenderTargets(const cVector2f& avSize);
  virtual void SetUpObjectIndexCategories() = 0;
  virtual void CreateEditModes() = 0;
  virtual iEdPreferences* CreatePreferences() = 0;
  virtual void CreateViewports() = 0;
  // A new options window; none by default, for editors that have none.
  virtual iEdPopUp* CreateOptionsWindow() { return nullptr; }
  virtual void OnPostInit() {}
  // Hands the layout viewports their render target and rectangles, once the targets exist.
  virtual void LayOutViewports() {}

  // The layout step, run once by Init.
  void CreateLayout();
  void SetUserId(const tString& asUserId) { msUserId = asUserId; }
  // Only the first editor is kept.
  static void SetSingleton(iEditor* apEditor) {
    if (gpSingleton == nullptr) gpSingleton = apEditor;
  }
  void AppendToCaption(const tString& asText) { msCaption += asText; }
  // For an editor that runs without Init over an engine made elsewhere (the fuzz targets'
  // engine of the resources alone); the caller keeps the engine.
  void SetEngine(cEngine* apEngine) { mpEngine = apEngine; }

 private:
  // Sets up the work-in-progress mod and its dependencies; fatal when they cannot be loaded.
  void SetUpWorkInProgressMod(cEngineInitVars& aVars);

  tString msEditorName;
  tString msCaption;
  tWString msLogPath;
  tWString msLocalConfigPath;
  int mlWindowMode;
  float mfTimeStep = 0;

  cEdConfigHandler* mpConfigHandler = nullptr;
  cEdActionHandler* mpActionHandler = nullptr;
  cEdDirectoryHandler* mpDirectoryHandler = nullptr;
  cEdInputHandler* mpInputHandler = nullptr;
  cEdWindowHandler* mpWindowHandler = nullptr;
  cEdEditModeHandler* mpEditModeHandler = nullptr;
  iEdModule* mpMenu = nullptr;
  iEdDocument* mpWorld = nullptr;
  std::unique_ptr<cEdThumbnailBuilder> mpThumbnailBuilder;
  std::unique_ptr<cEdTaskHandler> mpTaskHandler;
  std::shared_ptr<cEdSVNHandler> mpSVNHandler;
  // Owned; deleted in list order.
  std::vector<iEdModule*> mvModules;

  cEngine* mpEngine = nullptr;
  iFrameBuffer* mpMainRenderTarget = nullptr;
  iFrameBuffer* mpOverlayRenderTarget = nullptr;
  cViewport* mpEngineViewport = nullptr;
  cGuiSet* mpSet = nullptr;
  cVector3f mvViewportAreaPos = cVector3f(0, 0, 0);
  cVector2f mvViewportAreaSize = cVector2f(0, 0);
  bool mbShuttingDown = false;
  tString msUserId;
  uint8_t mlBackgroundWorkCount = 0;
  tWString msWipModPath;
  // The title last given to the window.
  tString msShownTitle;

  std::vector<iEdLayoutViewport*> mvLayoutViewports;
  iEdLayoutViewport* mpFocusedViewport = nullptr;
  iEdLayoutViewport* mpLastFocusedViewport = nullptr;
  iEdLayoutViewport* mpCaptureViewport = nullptr;
  bool mbViewportButtonDown = false;

  static inline iEditor* gpSingleton = nullptr;
};

}  // namespace vyke
