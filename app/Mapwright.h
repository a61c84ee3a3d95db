#pragma once

// cMapwright: the level editor's application class, the process's one editor. It supplies the
// world (the level document), the object-index categories and, as they are built, the menu,
// edit modes, viewports and preferences. cMapwrPreferences is its preferences object.

#include <memory>
#include <vector>

#include "app/EdOptionsSettings.h"
#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"

namespace vyke {

class cEdWindowFind;
class cMapwrightEditPaneHost;

class cEdMainEditionViewport;
class iEdCameraController;
class iEdCameraMode;
struct cEdRenderModeEntry;

// Reads and writes the "Performance" switches of the preferences document and each main
// viewport's render mode and controller choices. "LightsActive" and "ParticleSystemsActive" are
// whether the world's object types "Light" and "Particle System" are enabled; the two members
// keep them for an editor whose world has no such type.
class cMapwrPreferences : public iEdPreferences {
 public:
  explicit cMapwrPreferences(iEditor* apEditor) : mpEditor(apEditor) {}
  // A document without "Performance" leaves the switches, one without "Viewports" the choices.
  void Load(cXmlElement* apElement) override;
  void Save(cXmlElement* apElement) override;

  // Enable or disable the object type with the switch, and bring its objects' drawing up to date.
  void SetLightsActive(bool abX);
  void SetParticleSystemsActive(bool abX);
  bool GetLightsActive() const;
  bool GetParticleSystemsActive() const;

  bool mbLightsActive = true;
  bool mbParticleSystemsActive = true;
  // As the main viewports start: redrawn every frame.
  bool mbContinuousRendering = true;

 private:
  // "Viewports": per main viewport one "Viewport", holding one "Mode" per camera-mode state with
  // its render mode and controller choice. "CameraControllers" gets one empty child per controller.
  void LoadViewports(cXmlElement* apViewports);
  void SaveViewports(cXmlElement* apElement);

  iEditor* mpEditor;
};

class cMapwright : public iEditor {
 public:
  // The width of the right-hand column on a screen of that width: a fifth of it, at least 200.
  static float GetRightColumnWidth(float afScreenWidth);

  // The first call creates the editor with that command line; later calls return it and
  // ignore their argument.
  static cMapwright* GetInstance(const tWString& asCommandLine);

  explicit cMapwright(const tWString& asCommandLine);
  ~cMapwright() override;

  // The four main viewports, in layout order (top left, top right, bottom left, bottom right).
  const std::vector<cEdMainEditionViewport*>& GetMainViewports() const { return mvViewports; }
  // The shared controllers, in creation order: Ortho, Maya, Fly.
  std::vector<iEdCameraController*> GetCameraControllers() const;


  // The windows the menu opens. The find window is made hidden with the viewports and only
  // shown; the others are made anew, one at a time, and deleted when they close.
  void ShowFindWindow();
  void ShowGroupBrowser();
  void ShowLevelSettings();
  void ShowMemoryUsage();

  // What the options window edits; kept here, as the window is deleted when it closes.
  cEdOptionsSettings& GetOptionsSettings() { return mOptionsSettings; }

 protected:
  void SetEngineEditorMode() override;
  void ApplyEngineSettings(cEngine* apEngine) override;
  // The menu bar of the main window, made by CreateViewports.
  iEdModule* CreateMenu() override;
  iEdDocument* CreateWorld() override;
  void SetUpObjectIndexCategories() override;
  // The eighteen modes, Select first: every reset activates the first.
  void CreateEditModes() override;
  iEdPreferences* CreatePreferences() override { return new cMapwrPreferences(this); }
  // The main background, the layout blocks of the sidebar (1), the right-hand column (2), the
  // lower toolbar (5) and the viewport area (3), the sidebar and the lower toolbar in theirs.
  void CreateViewports() override;
  iEdPopUp* CreateOptionsWindow() override;
  // The preferences act on the world and the viewports from the start on.
  void OnPostInit() override;
  // "VersionControl", "ClientProgram": the version-control client. Named, it gives the editor a
  // version-control handler, made here before any window exists; empty (the default), the editor
  // has none and its sync stays out of sight.
  void OnLoadLocalConfig(cConfigFile* apConfig) override;
  void OnSaveLocalConfig(cConfigFile* apConfig) override;
  // Each main viewport gets its quarter of "MainRenderTarget"; the first one takes the focus.
  void LayOutViewports() override;

 private:
  void CreateMainViewports(const cVector3f& avAreaPos, const cVector2f& avAreaSize);

  // Held by the window handler.
  cEdWindowFind* mpFindWindow = nullptr;
  cEdOptionsSettings mOptionsSettings{this};
  tWString msSVNClientProgram;
  // The Select mode's side of its edit pane, with the pane's place in the window.
  std::unique_ptr<cMapwrightEditPaneHost> mpEditPaneHost;

  // The camera modes, their render modes and controllers, shared by the main viewports; declared
  // so that the modes go first, then the render modes, then the controllers.
  std::vector<std::unique_ptr<iEdCameraController>> mvControllers;
  std::vector<std::unique_ptr<cEdRenderModeEntry>> mvRenderModes;
  std::vector<std::unique_ptr<iEdCameraMode>> mvCameraModes;
  std::vector<cEdMainEditionViewport*> mvViewports;
  struct cViewportRect {
    cVector3f mvPos;
    cVector2f mvSize;
    cVector2l mvRegionPos;
    cVector2l mvRegionSize;
  };
  std::vector<cViewportRect> mvViewportRects;
};

}  // namespace vyke
