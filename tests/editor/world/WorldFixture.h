#pragma once

// A world module in an editor without engine, reset once so that it has its main container,
// with a module that counts the messages after it.

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/world/EdActionWorldModifier.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "tests/editor/world/WorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

// A world modifier that writes what it did into a list; it can be made to refuse being added.
class cNoteModifier : public iEdActionWorldModifier {
 public:
  cNoteModifier(cEdObjectContainer* apContainer, const std::string& asName, std::vector<std::string>* apNotes,
                bool abCreates = true)
      : iEdActionWorldModifier(u"Note", apContainer), msName(asName), mpNotes(apNotes), mbCreates(abCreates) {}
  bool Create() override { return mbCreates; }
  void DoModify() override { mpNotes->push_back("do " + msName); }
  void UndoModify() override { mpNotes->push_back("undo " + msName); }

 private:
  std::string msName;
  std::vector<std::string>* mpNotes;
  bool mbCreates;
};

class cWorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PinTimeZoneAndLocale();
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mpWorld = new cTestWorld(&mEditor, &mJournal);
    mEditor.AddModule(mpWorld);
    mpCounter = new cCountingModule(&mEditor);
    mEditor.AddModule(mpCounter);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpCounter->Clear();
  }

  cEdObjectContainer* Main() const { return mpWorld->GetMainObjectContainer(); }
  iEdObjectType* Crates() const { return mpWorld->GetTypeByName(u"Crate"); }

  // A crate made in the main container from fresh data.
  cCrate* MakeCrate(const tWString& asName, uint32_t alID = iEdObject::kNoID, uint64_t alCreStamp = 0) {
    iEdObjectData* pData = Crates()->CreateData();
    pData->SetName(asName);
    pData->SetID(alID);
    pData->SetCreStamp(alCreStamp);
    return static_cast<cCrate*>(CreateFinishedObject(pData, Main()));
  }

  cCrateJournal mJournal;
  cWorldTestEditor mEditor{&mJournal};
  cEdActionHandler* mpHandler = nullptr;
  cTestWorld* mpWorld = nullptr;
  cCountingModule* mpCounter = nullptr;
};

}  // namespace vyke::test
