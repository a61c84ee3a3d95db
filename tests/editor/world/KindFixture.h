#pragma once

// A scene world over a real engine with the light types and the kinds a test adds, and objects
// read from elements.

#include <gtest/gtest.h>

#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

class cKindFixture : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(mpWorld->AddType(new cTypeLight()));
    AddKinds();
    Reset();
  }
  void TearDown() override {
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }
  // Adds the kinds under test to the world.
  virtual void AddKinds() = 0;

  cXmlElement* NewElement(const tString& asElement, const tString& asName, int alID) {
    cXmlElement* pElement = mRoot.CreateChildElement(asElement);
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", alID);
    return pElement;
  }
  // The object read from the element, finished and refreshed once.
  template <class T>
  T* Load(cXmlElement* apElement) {
    iEdObject* pObject = FinishedObjectFromElement(mpWorld->GetMainObjectContainer(), apElement);
    if (pObject == nullptr) return nullptr;
    Refresh();
    return dynamic_cast<T*>(pObject);
  }
  void Refresh() { mpWorld->GetMainObjectContainer()->UpdateModifiedObjects(); }
  cXmlElement* Save(iEdObject* apObject) {
    cXmlElement* pOut = nullptr;
    EXPECT_TRUE(apObject->SaveToElement(&mSaved, &pOut));
    return pOut;
  }
  void Destroy(iEdObject* apObject) { mpWorld->GetMainObjectContainer()->DestroyObject(apObject, true, false); }

  cXmlElement mRoot{"Objects", nullptr};
  cXmlElement mSaved{"Saved", nullptr};
};

}  // namespace vyke::test
