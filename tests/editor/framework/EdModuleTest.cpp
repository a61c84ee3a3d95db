/*
 * Checks how an editor module turns a numbered message into a call of one of its handlers, and how
 * the editor passes such messages to its modules. A probe overrides the handlers and records the
 * name and data pointer of each call, so a test feeds DispatchMessage an id and an untyped
 * pointer, then reads the record. The broadcast tests go through an editor instead: its own part
 * and the recording modules write to one shared log, so the log's order is the order of hearing.
 * Each log is declared before its editor, because the modules are handed a pointer to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/framework/EdModule.h"
#include "tests/editor/framework/TestEditor.h"

namespace vyke {
namespace {

using test::cReceived;
using test::cRecordingModule;
using test::cTestEditor;

// Names the handler operation each message reached, and the data it was given.
class cHandlerProbe : public iEdModule {
 public:
  // The probe has no editor, so dispatching to it must work without one.
  cHandlerProbe() : iEdModule(nullptr, u"Probe") {}

  // Runs parallel to mvData: entry i of both describes the same call.
  std::vector<std::string> mvCalls;
  std::vector<const void*> mvData;
  // Starts at a value that no test sends, so a step that never arrived cannot pass for a real one.
  float mfStep = -1;

  // Adds to both lists at once to keep their indices matched. Handlers without a parameter leave
  // the data at null, which is what the dispatch test expects for them.
  void Hit(const char* asName, const void* apData = nullptr) {
    mvCalls.push_back(asName);
    mvData.push_back(apData);
  }
  void OnReset() override { Hit("Reset"); }
  // The step arrives as a number, not as a pointer, so it is kept apart and the data entry for
  // this call stays null.
  void OnUpdate(float afTimeStep) override {
    Hit("Update");
    mfStep = afTimeStep;
  }
  void OnPreCreateLayoutInit() override { Hit("PreCreateLayoutInit"); }
  void OnCreateLayout() override { Hit("CreateLayout"); }
  void OnPostCreateLayoutInit() override { Hit("PostCreateLayoutInit"); }
  void OnAppLostInputFocus() override { Hit("AppLostInputFocus"); }
  void OnAppGotInputFocus() override { Hit("AppGotInputFocus"); }
  void OnLoadGlobalConfig(cConfigFile* p) override { Hit("LoadGlobalConfig", p); }
  void OnLoadLocalConfig(cConfigFile* p) override { Hit("LoadLocalConfig", p); }
  void OnSaveGlobalConfig(cConfigFile* p) override { Hit("SaveGlobalConfig", p); }
  void OnSaveLocalConfig(cConfigFile* p) override { Hit("SaveLocalConfig", p); }
  void OnReserved11(void* p) override { Hit("Reserved11", p); }
  void OnLoadPreferences(cXmlElement* p) override { Hit("LoadPreferences", p); }
  void OnReserved15(void* p) override { Hit("Reserved15", p); }
  void OnSavePreferences(cXmlElement* p) override { Hit("SavePreferences", p); }
  void OnConfigChange(cEdConfigHandler* p) override { Hit("ConfigChange", p); }
  void OnDoAction(iEdAction* p) override { Hit("DoAction", p); }
  void OnUndoAction(iEdAction* p) override { Hit("UndoAction", p); }
  void OnDraw(const cEdViewportDrawData* p) override { Hit("Draw", p); }
  void OnWorldLoad() override { Hit("WorldLoad"); }
  void OnWorldSave() override { Hit("WorldSave"); }
  void OnWorldModify() override { Hit("WorldModify"); }
  void OnObjectAdd(iEdObject* p) override { Hit("ObjectAdd", p); }
  void OnObjectRemove(iEdObject* p) override { Hit("ObjectRemove", p); }
  void OnObjectModify(iEdObject* p) override { Hit("ObjectModify", p); }
  void OnWorldParamsChange() override { Hit("WorldParamsChange"); }
  void OnSelectionChange() override { Hit("SelectionChange"); }
  void OnViewportFocusChange(iEdViewport* p) override { Hit("ViewportFocusChange", p); }
  void OnViewportGridChange(iEdViewport* p) override { Hit("ViewportGridChange", p); }
  void OnReserved31(void* p) override { Hit("Reserved31", p); }
  void OnViewportMouseMove(const cEdViewportMouseMove* p) override { Hit("ViewportMouseMove", p); }
  void OnViewportMouseDown(const cEdViewportClick* p) override { Hit("ViewportMouseDown", p); }
  void OnViewportMouseUp(const cEdViewportClick* p) override { Hit("ViewportMouseUp", p); }
  void OnViewportMouseDoubleClick(const cEdViewportClick* p) override { Hit("ViewportMouseDoubleClick", p); }
  void OnTerrainLayerChange(const cEdTerrainLayerChange* p) override { Hit("TerrainLayerChange", p); }
  // Records the address behind the reference, so a copied list would show up as a different
  // pointer.
  void OnObjectsModify(const tEdModuleObjectList& a) override { Hit("ObjectsModify", &a); }
};

TEST(EdModuleDispatch, EveryIdReachesItsOwnHandlerWithTheDataAsGiven) {
  // Index = message id; empty where no handler is reached.
  const std::vector<std::string> vExpected = {
      "PreCreateLayoutInit", "CreateLayout", "PostCreateLayoutInit", "Reset", "Update",
      "AppLostInputFocus", "AppGotInputFocus", "Draw", "LoadGlobalConfig", "LoadLocalConfig",
      "", "Reserved11", "LoadPreferences", "SaveGlobalConfig", "SaveLocalConfig",
      "Reserved15", "SavePreferences", "ConfigChange", "DoAction", "UndoAction",
      "WorldLoad", "WorldSave", "WorldModify", "", "ObjectAdd",
      "ObjectRemove", "ObjectModify", "WorldParamsChange", "SelectionChange", "ViewportFocusChange",
      "ViewportGridChange", "Reserved31", "ViewportMouseMove", "ViewportMouseDown", "ViewportMouseUp",
      "ViewportMouseDoubleClick", "TerrainLayerChange", "", "ObjectsModify"};
  // Guards the indexing by id below: with 39 names, ids 0 to 38 are valid. A new message without a
  // table entry stops the test here.
  ASSERT_EQ(vExpected.size(), static_cast<size_t>(eEdModuleMsg_LastEnum));
  // Messages without data must not pass the pointer on; those with data must pass it unchanged.
  const std::vector<std::string> vNoData = {"PreCreateLayoutInit", "CreateLayout", "PostCreateLayoutInit",
                                            "Reset", "AppLostInputFocus", "AppGotInputFocus",
                                            "WorldLoad", "WorldSave", "WorldModify",
                                            "WorldParamsChange", "SelectionChange"};
  for (int lId = 0; lId < eEdModuleMsg_LastEnum; ++lId) {
    SCOPED_TRACE(lId);
    // A fresh probe for each id keeps the count of calls down to this one message.
    cHandlerProbe probe;
    float fData = 0.5f;
    // The change of several objects reads its list.
    tEdModuleObjectList vList;
    // The probe stores most pointers without reading them, so the address of a float can stand in
    // for any data type. Update does read it, and finds a real float.
    void* pData = lId == eEdModuleMsg_ObjectsModify ? static_cast<void*>(&vList) : &fData;
    probe.DispatchMessage(lId, pData);
    // True for ids 10, 23 and 37, which must leave the probe untouched.
    if (vExpected[lId].empty()) {
      EXPECT_TRUE(probe.mvCalls.empty());
      continue;
    }
    // Stops before entry 0 is read from an empty list, and also catches an id that reaches two
    // handlers.
    ASSERT_EQ(probe.mvCalls.size(), 1u);
    EXPECT_EQ(probe.mvCalls[0], vExpected[lId]);
    bool bNoData = std::find(vNoData.begin(), vNoData.end(), vExpected[lId]) != vNoData.end();
    // Update is left out because its data entry is null although the message carries data; its
    // value has a test of its own.
    if (lId != eEdModuleMsg_Update) {
      EXPECT_EQ(probe.mvData[0], bNoData ? nullptr : pData);
    }
  }
}

// With data that is no object list, too: an id without a message must not read it as one.
TEST(EdModuleDispatch, IdsWithoutAMessageReachNothing) {
  // Pins the list message away from 37, an id that has to stay without a handler.
  EXPECT_NE(static_cast<int>(eEdModuleMsg_ObjectsModify), 37);
  float fNotAList = 1.0f;
  // Besides the gaps inside the range, this tries the first id past the end, one far beyond it and
  // a negative one.
  for (int lId : {10, 23, 37, static_cast<int>(eEdModuleMsg_LastEnum), 1000, -1}) {
    for (void* pData : {static_cast<void*>(nullptr), static_cast<void*>(&fNotAList)}) {
      SCOPED_TRACE(lId);
      cHandlerProbe probe;
      probe.DispatchMessage(lId, pData);
      EXPECT_TRUE(probe.mvCalls.empty());
    }
  }
  // Through the editor's broadcast, as every module hears it.
  cTestEditor editor;
  auto* pProbe = new cHandlerProbe();
  // The raw pointer stays usable for the check below because the module lives as long as the
  // editor.
  editor.AddModule(pProbe);
  for (int lId : {10, 23, 37}) editor.BroadcastModuleMsg(lId, &fNotAList);
  EXPECT_TRUE(pProbe->mvCalls.empty());
}

TEST(EdModuleDispatch, UpdateHandsTheStepOverByValue) {
  cHandlerProbe probe;
  float fStep = 0.25f;
  probe.DispatchMessage(eEdModuleMsg_Update, &fStep);
  // Comparing the whole list also proves that the handler ran exactly once.
  ASSERT_EQ(probe.mvCalls, std::vector<std::string>{"Update"});
  EXPECT_FLOAT_EQ(probe.mfStep, 0.25f);
  // An update without its step is dropped, not read through a null pointer.
  cHandlerProbe empty;
  empty.DispatchMessage(eEdModuleMsg_Update, nullptr);
  EXPECT_TRUE(empty.mvCalls.empty());
}

// A module that only knows the change of one object hears a change of several as one message
// per object, in the list's order; a change without its list reaches nothing.
TEST(EdModuleDispatch, AChangeOfSeveralObjectsReachesTheSingleObjectHandlerOncePerObject) {
  class cSingleProbe : public iEdModule {
   public:
    cSingleProbe() : iEdModule(nullptr, u"Single") {}
    // Overrides the single-object handler alone, so a list can arrive here only if the base class
    // splits it up.
    void OnObjectModify(iEdObject* apObject) override { mvObjects.push_back(apObject); }
    std::vector<iEdObject*> mvObjects;
  };
  // Only the addresses of these blocks matter: they are compared as object pointers and never read
  // as objects.
  alignas(16) static char vStandIns[3][16];
  // The order 2, 0, 1 is neither ascending nor descending, so sorting or reversing the list would
  // fail the comparison.
  const tEdModuleObjectList vList = {reinterpret_cast<iEdObject*>(vStandIns[2]),
                                     reinterpret_cast<iEdObject*>(vStandIns[0]),
                                     reinterpret_cast<iEdObject*>(vStandIns[1])};
  cSingleProbe probe;
  // The cast is needed because the dispatch takes a pointer to non-const data.
  probe.DispatchMessage(eEdModuleMsg_ObjectsModify, const_cast<tEdModuleObjectList*>(&vList));
  EXPECT_EQ(probe.mvObjects, vList);
  // Without this, the three objects from the first message would hide the result of the second.
  probe.mvObjects.clear();
  probe.DispatchMessage(eEdModuleMsg_ObjectsModify, nullptr);
  EXPECT_TRUE(probe.mvObjects.empty());
}

TEST(EditorBroadcast, OwnPartHearsFirstThenTheListInOrder) {
  std::vector<cReceived> vLog;
  cTestEditor editor;
  // Gives the editor's own part the same log as the modules, so its place in the order can be
  // seen.
  editor.mpOwnLog = &vLog;
  editor.AddModule(new cRecordingModule(&editor, u"ConfigHandler", &vLog));
  editor.AddModule(new cRecordingModule(&editor, u"ActionHandler", &vLog));
  editor.BroadcastModuleMsg(eEdModuleMsg_WorldLoad);
  ASSERT_EQ(vLog.size(), 3u);
  EXPECT_EQ(vLog[0].msModule, u"Editor");
  EXPECT_EQ(vLog[1].msModule, u"ConfigHandler");
  EXPECT_EQ(vLog[2].msModule, u"ActionHandler");
}

TEST(EditorBroadcast, AModuleAddedDuringABroadcastGetsThatMessage) {
  std::vector<cReceived> vLog;
  cTestEditor editor;
  auto* pFirst = new cRecordingModule(&editor, u"First", &vLog);
  editor.AddModule(pFirst);
  editor.AddModule(new cRecordingModule(&editor, u"Second", &vLog));
  pFirst->mOnMessage = [&](int alMessage) {
    // The size check lets the module be added just once, while the list still holds the first two.
    if (alMessage == eEdModuleMsg_SelectionChange && editor.GetModules().size() == 2) {
      editor.AddModule(new cRecordingModule(&editor, u"Late", &vLog));
    }
  };
  editor.BroadcastModuleMsg(eEdModuleMsg_SelectionChange);
  // The editor's own log is not set here, so the three entries come from First, Second and Late.
  ASSERT_EQ(vLog.size(), 3u);
  EXPECT_EQ(vLog[1].msModule, u"Second");
  EXPECT_EQ(vLog[2].msModule, u"Late");
  EXPECT_EQ(vLog[2].mlMessage, eEdModuleMsg_SelectionChange);
}

// A module that broadcasts while it is deleted with the editor.
class cBroadcastOnDelete : public iEdModule {
 public:
  cBroadcastOnDelete(iEditor* apEditor, iEdModule** apDispatched)
      : iEdModule(apEditor, u"Noisy"), mpDispatched(apDispatched) {}
  // While this body runs the object is still a complete cBroadcastOnDelete, so a message that got
  // through would land in the handler below.
  ~cBroadcastOnDelete() override { mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldModify); }
  // Writes to a variable outside the module, which can still be checked after the module is gone.
  void OnWorldModify() override { *mpDispatched = this; }

 private:
  iEdModule** mpDispatched;
};

TEST(EditorBroadcast, NothingGoesOutWhileTheEditorIsDestroyed) {
  std::vector<cReceived> vLog;
  iEdModule* pReached = nullptr;
  {
    auto* pEditor = new cTestEditor();
    pEditor->mpOwnLog = &vLog;
    // The recorder comes last: it still exists while the first module is deleted.
    pEditor->AddModule(new cBroadcastOnDelete(pEditor, &pReached));
    pEditor->AddModule(new cRecordingModule(pEditor, u"Recorder", &vLog));
    // Deleted by hand so that the checks run after the whole teardown, with the log and pReached
    // still alive.
    delete pEditor;
  }
  EXPECT_EQ(pReached, nullptr);
  // An entry here would mean that the editor's own part or the recorder heard the broadcast, even
  // if the sender itself did not.
  EXPECT_TRUE(vLog.empty());
}

}  // namespace
}  // namespace vyke
