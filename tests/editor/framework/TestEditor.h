#pragma once

// An editor with nothing of its own beyond what iEditor does, and a module that records the
// messages it gets, for the framework's tests.

#include <functional>
#include <string>
#include <vector>

#include "editor/framework/EdDocument.h"
#include "editor/framework/EdFunction.h"
#include "editor/framework/Editor.h"
#include "tests/support/BareEditor.h"

namespace vyke::test {

// One received message: who got it, its id, and the time step of an update.
struct cReceived {
  std::u16string msModule;
  int mlMessage;
  float mfTimeStep;
};

class cRecordingModule : public iEdModule {
 public:
  cRecordingModule(iEditor* apEditor, const tWString& asName, std::vector<cReceived>* apLog)
      : iEdModule(apEditor, asName), mpLog(apLog) {}

  void DispatchMessage(int alMessage, void* apData) override {
    float fStep = alMessage == eEdModuleMsg_Update && apData ? *static_cast<float*>(apData) : -1;
    mpLog->push_back({GetName(), alMessage, fStep});
    if (mOnMessage) mOnMessage(alMessage);
    iEdModule::DispatchMessage(alMessage, apData);
  }

  std::function<void(int)> mOnMessage;

 private:
  std::vector<cReceived>* mpLog;
};

class cTestDocument : public iEdDocument {
 public:
  explicit cTestDocument(iEditor* apEditor) : iEdDocument(apEditor, u"Test Map") {}
  tWString GetFileName() const override { return msFileName; }
  bool HasUnsavedChanges() const override { return mbModified; }
  void CheckForUnsavedChanges(iEdFunction* apFunction) override {
    apFunction->Call();
    delete apFunction;
  }
  // Containers are stood in for by distinct addresses, oldest first.
  cEdObjectContainer* PushObjectContainer(iEdEditMode*) override {
    mvContainers.push_back(reinterpret_cast<cEdObjectContainer*>(&mvSlots[mvContainers.size() % 8]));
    return mvContainers.back();
  }
  void PopObjectContainer() override {
    if (!mvContainers.empty()) mvContainers.pop_back();
  }
  cEdObjectContainer* GetActiveObjectContainer() const override {
    return mvContainers.empty() ? nullptr : mvContainers.back();
  }
  tWString msFileName;
  bool mbModified = false;
  std::vector<cEdObjectContainer*> mvContainers;
  char mvSlots[8] = {};
};

class cTestEditor : public cBareEditor {
 public:
  cTestEditor() : cBareEditor("TestEditor", "Test Caption") { SetUserId("tester@box"); }

  // Records the messages the editor's own module part gets.
  std::vector<cReceived>* mpOwnLog = nullptr;
  cTestDocument* mpDocument = nullptr;

  void DispatchMessage(int alMessage, void* apData) override {
    if (mpOwnLog) mpOwnLog->push_back({u"Editor", alMessage, -1});
    iEditor::DispatchMessage(alMessage, apData);
  }

 protected:
  iEdDocument* CreateWorld() override { return mpDocument = new cTestDocument(this); }
};

}  // namespace vyke::test
