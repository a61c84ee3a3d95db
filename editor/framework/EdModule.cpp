/*
 * Turns a message number and an untyped pointer into a call of one virtual handler with a typed
 * argument. The casts are unchecked, so the sender must pass exactly the record its number stands
 * for; another type would be read as garbage. The dispatcher keeps no pointer after the call, so a
 * record on the sender's stack is enough unless a handler stores it.
 */
#include "editor/framework/EdModule.h"

namespace vyke {

// Data pointers are handed on as they come, null included, so an override must test its argument
// before using it. The update step and the object list are the exceptions: they are dereferenced
// here and therefore tested here.
void iEdModule::DispatchMessage(int alMessage, void* apData) {
  switch (alMessage) {
    case eEdModuleMsg_PreCreateLayoutInit: OnPreCreateLayoutInit(); break;
    case eEdModuleMsg_CreateLayout: OnCreateLayout(); break;
    case eEdModuleMsg_PostCreateLayoutInit: OnPostCreateLayoutInit(); break;
    case eEdModuleMsg_Reset: OnReset(); break;
    // The test is on the pointer, not on the step: a step of 0.0 still reaches OnUpdate.
    case eEdModuleMsg_Update:
      // The step travels as a pointer to a float and arrives by value.
      if (apData) OnUpdate(*static_cast<const float*>(apData));
      break;
    case eEdModuleMsg_AppLostInputFocus: OnAppLostInputFocus(); break;
    case eEdModuleMsg_AppGotInputFocus: OnAppGotInputFocus(); break;
    case eEdModuleMsg_Draw: OnDraw(static_cast<const cEdViewportDrawData*>(apData)); break;
    case eEdModuleMsg_LoadGlobalConfig: OnLoadGlobalConfig(static_cast<cConfigFile*>(apData)); break;
    case eEdModuleMsg_LoadLocalConfig: OnLoadLocalConfig(static_cast<cConfigFile*>(apData)); break;
    case eEdModuleMsg_Reserved11: OnReserved11(apData); break;
    case eEdModuleMsg_LoadPreferences: OnLoadPreferences(static_cast<cXmlElement*>(apData)); break;
    case eEdModuleMsg_SaveGlobalConfig: OnSaveGlobalConfig(static_cast<cConfigFile*>(apData)); break;
    case eEdModuleMsg_SaveLocalConfig: OnSaveLocalConfig(static_cast<cConfigFile*>(apData)); break;
    case eEdModuleMsg_Reserved15: OnReserved15(apData); break;
    case eEdModuleMsg_SavePreferences: OnSavePreferences(static_cast<cXmlElement*>(apData)); break;
    case eEdModuleMsg_ConfigChange: OnConfigChange(static_cast<cEdConfigHandler*>(apData)); break;
    // A cast from void* can't adjust the address, so the sender must convert to iEdAction* before
    // the pointer becomes void*; a derived pointer may differ under multiple inheritance. The same
    // holds for the objects and viewports below.
    case eEdModuleMsg_DoAction: OnDoAction(static_cast<iEdAction*>(apData)); break;
    case eEdModuleMsg_UndoAction: OnUndoAction(static_cast<iEdAction*>(apData)); break;
    case eEdModuleMsg_WorldLoad: OnWorldLoad(); break;
    case eEdModuleMsg_WorldSave: OnWorldSave(); break;
    case eEdModuleMsg_WorldModify: OnWorldModify(); break;
    case eEdModuleMsg_ObjectAdd: OnObjectAdd(static_cast<iEdObject*>(apData)); break;
    case eEdModuleMsg_ObjectRemove: OnObjectRemove(static_cast<iEdObject*>(apData)); break;
    case eEdModuleMsg_ObjectModify: OnObjectModify(static_cast<iEdObject*>(apData)); break;
    case eEdModuleMsg_WorldParamsChange: OnWorldParamsChange(); break;
    case eEdModuleMsg_SelectionChange: OnSelectionChange(); break;
    case eEdModuleMsg_ViewportFocusChange: OnViewportFocusChange(static_cast<iEdViewport*>(apData)); break;
    case eEdModuleMsg_ViewportGridChange: OnViewportGridChange(static_cast<iEdViewport*>(apData)); break;
    case eEdModuleMsg_Reserved31: OnReserved31(apData); break;
    case eEdModuleMsg_ViewportMouseMove:
      OnViewportMouseMove(static_cast<const cEdViewportMouseMove*>(apData));
      break;
    case eEdModuleMsg_ViewportMouseDown: OnViewportMouseDown(static_cast<const cEdViewportClick*>(apData)); break;
    case eEdModuleMsg_ViewportMouseUp: OnViewportMouseUp(static_cast<const cEdViewportClick*>(apData)); break;
    case eEdModuleMsg_ViewportMouseDoubleClick:
      OnViewportMouseDoubleClick(static_cast<const cEdViewportClick*>(apData));
      break;
    case eEdModuleMsg_TerrainLayerChange:
      OnTerrainLayerChange(static_cast<const cEdTerrainLayerChange*>(apData));
      break;
    // The list arrives by reference and the default handler iterates over it, so it must not be
    // changed until the call returns.
    case eEdModuleMsg_ObjectsModify:
      if (apData) OnObjectsModify(*static_cast<const tEdModuleObjectList*>(apData));
      break;
    default: break;
  }
}

}  // namespace vyke
