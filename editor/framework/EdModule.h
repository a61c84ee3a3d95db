#pragma once

// iEdModule: a receiver of the editor's numbered module messages. The editor broadcasts each
// message to its own module part first, then to its module list; windows, menus and edit modes
// get them from their owners. Every handler operation is empty here, but that of several
// objects' change, which hands each object on to that of one object's change.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cConfigFile;
class cEdConfigHandler;
class cXmlElement;
class iEdAction;
class iEdObject;
class iEdTerrainLayer;
class iEdViewport;
class iEditor;
// The viewport's draw and click records; their layout belongs to the viewports.
class cEdViewportClick;
class cEdViewportDrawData;

using tEdModuleObjectList = std::vector<iEdObject*>;

// The numbers are fixed: 10, 23 and 37 carry no message.
enum eEdModuleMsg : int {
  eEdModuleMsg_PreCreateLayoutInit = 0,
  eEdModuleMsg_CreateLayout = 1,
  eEdModuleMsg_PostCreateLayoutInit = 2,
  eEdModuleMsg_Reset = 3,
  eEdModuleMsg_Update = 4,
  eEdModuleMsg_AppLostInputFocus = 5,
  eEdModuleMsg_AppGotInputFocus = 6,
  eEdModuleMsg_Draw = 7,
  eEdModuleMsg_LoadGlobalConfig = 8,
  eEdModuleMsg_LoadLocalConfig = 9,
  eEdModuleMsg_Reserved11 = 11,
  eEdModuleMsg_LoadPreferences = 12,
  eEdModuleMsg_SaveGlobalConfig = 13,
  eEdModuleMsg_SaveLocalConfig = 14,
  eEdModuleMsg_Reserved15 = 15,
  eEdModuleMsg_SavePreferences = 16,
  eEdModuleMsg_ConfigChange = 17,
  eEdModuleMsg_DoAction = 18,
  eEdModuleMsg_UndoAction = 19,
  eEdModuleMsg_WorldLoad = 20,
  eEdModuleMsg_WorldSave = 21,
  eEdModuleMsg_WorldModify = 22,
  eEdModuleMsg_ObjectAdd = 24,
  eEdModuleMsg_ObjectRemove = 25,
  eEdModuleMsg_ObjectModify = 26,
  eEdModuleMsg_WorldParamsChange = 27,
  eEdModuleMsg_SelectionChange = 28,
  eEdModuleMsg_ViewportFocusChange = 29,
  eEdModuleMsg_ViewportGridChange = 30,
  eEdModuleMsg_Reserved31 = 31,
  eEdModuleMsg_ViewportMouseMove = 32,
  eEdModuleMsg_ViewportMouseDown = 33,
  eEdModuleMsg_ViewportMouseUp = 34,
  eEdModuleMsg_ViewportMouseDoubleClick = 35,
  eEdModuleMsg_TerrainLayerChange = 36,
  // Several objects changed in one update; the data is the list (tEdModuleObjectList). Its
  // number stands apart from those above, so that no message of theirs is read as a list.
  eEdModuleMsg_ObjectsModify = 38,
  eEdModuleMsg_LastEnum = 39,
};

// The data of eEdModuleMsg_ViewportMouseMove.
struct cEdViewportMouseMove {
  iEdViewport* mpViewport = nullptr;
  // The GUI message's mouse position, the same in the viewport's render area, and the movement.
  cVector2f mvPos = cVector2f(0, 0);
  cVector2f mvLocalPos = cVector2f(0, 0);
  cVector2f mvRel = cVector2f(0, 0);
};

// The data of eEdModuleMsg_TerrainLayerChange; kind 0 is a size change.
struct cEdTerrainLayerChange {
  int mlKind = 0;
  iEdTerrainLayer* mpLayer = nullptr;
};

class iEdModule {
 public:
  // The editor's own module part passes no editor.
  iEdModule(iEditor* apEditor, const tWString& asName) : mpEditor(apEditor), msName(asName) {}
  virtual ~iEdModule() = default;
  iEdModule(const iEdModule&) = delete;
  iEdModule& operator=(const iEdModule&) = delete;

  // Calls the handler operation of the message; unknown ids (10, 23, 37, negative, above 38) and
  // a missing data record where one is needed end the call.
  virtual void DispatchMessage(int alMessage, void* apData);

  iEditor* GetEditor() const { return mpEditor; }
  const tWString& GetName() const { return msName; }

 public:
  // ---- Handler operations, one per message ----
  virtual void OnReset() {}
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }
  virtual void OnPreCreateLayoutInit() {}
  virtual void OnCreateLayout() {}
  virtual void OnPostCreateLayoutInit() {}
  virtual void OnAppLostInputFocus() {}
  virtual void OnAppGotInputFocus() {}
  virtual void OnLoadGlobalConfig(cConfigFile* apConfig) { (void)apConfig; }
  virtual void OnLoadLocalConfig(cConfigFile* apConfig) { (void)apConfig; }
  virtual void OnSaveGlobalConfig(cConfigFile* apConfig) { (void)apConfig; }
  virtual void OnSaveLocalConfig(cConfigFile* apConfig) { (void)apConfig; }
  virtual void OnReserved11(void* apData) { (void)apData; }
  virtual void OnLoadPreferences(cXmlElement* apElement) { (void)apElement; }
  virtual void OnReserved15(void* apData) { (void)apData; }
  virtual void OnSavePreferences(cXmlElement* apElement) { (void)apElement; }
  virtual void OnConfigChange(cEdConfigHandler* apConfig) { (void)apConfig; }
  virtual void OnDoAction(iEdAction* apAction) { (void)apAction; }
  virtual void OnUndoAction(iEdAction* apAction) { (void)apAction; }
  virtual void OnDraw(const cEdViewportDrawData* apData) { (void)apData; }
  virtual void OnWorldLoad() {}
  virtual void OnWorldSave() {}
  virtual void OnWorldModify() {}
  virtual void OnObjectAdd(iEdObject* apObject) { (void)apObject; }
  virtual void OnObjectRemove(iEdObject* apObject) { (void)apObject; }
  // Overrides don't call this one: reaching it tells the list handler below that the module
  // does nothing per object.
  virtual void OnObjectModify(iEdObject* apObject) {
    (void)apObject;
    mbObjectModifyIgnored = true;
  }
  // The change of several objects, announced once: each reaches OnObjectModify in turn unless
  // the module takes the whole list at once. A module that takes neither stops at the first
  // object, so an edit of a large map isn't walked once per window, pane and mode.
  virtual void OnObjectsModify(const tEdModuleObjectList& avObjects) {
    for (iEdObject* pObject : avObjects) {
      OnObjectModify(pObject);
      if (mbObjectModifyIgnored) return;
    }
  }
  virtual void OnWorldParamsChange() {}
  virtual void OnSelectionChange() {}
  virtual void OnViewportFocusChange(iEdViewport* apViewport) { (void)apViewport; }
  virtual void OnViewportGridChange(iEdViewport* apViewport) { (void)apViewport; }
  virtual void OnReserved31(void* apData) { (void)apData; }
  virtual void OnViewportMouseMove(const cEdViewportMouseMove* apData) { (void)apData; }
  virtual void OnViewportMouseDown(const cEdViewportClick* apClick) { (void)apClick; }
  virtual void OnViewportMouseUp(const cEdViewportClick* apClick) { (void)apClick; }
  virtual void OnViewportMouseDoubleClick(const cEdViewportClick* apClick) { (void)apClick; }
  virtual void OnTerrainLayerChange(const cEdTerrainLayerChange* apData) { (void)apData; }

 protected:
  iEditor* mpEditor;

 private:
  tWString msName;
  bool mbObjectModifyIgnored = false;
};

}  // namespace vyke
