/*
 * Gives tests a world that knows the light type, with helpers that turn an XML element into a
 * light and back. Elements from NewElement hang under one root that lives as long as the fixture,
 * Load makes the object in the main container, and Save writes it under a second root.
 */
#pragma once

// A scene world over a real engine with the light types, and lights read from elements.

#include <gtest/gtest.h>

#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

class cLightFixture : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    if (HasFatalFailure()) return;
    mpLightType = new cTypeLight();
    ASSERT_TRUE(mpWorld->AddType(mpLightType));
    Reset();
  }
  void TearDown() override {
    // The editor empties its documents while the base fixture's engine still stands, so this has
    // to precede the base TearDown.
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }

  cXmlElement* NewElement(const tString& asElement, const tString& asName, int alID) {
    cXmlElement* pElement = mRoot.CreateChildElement(asElement);
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", alID);
    return pElement;
  }
  // The light read from the element, finished and refreshed once.
  iEdObjLight* Load(cXmlElement* apElement) {
    iEdObject* pObject = FinishedObjectFromElement(mpWorld->GetMainObjectContainer(), apElement);
    if (pObject == nullptr) return nullptr;
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    // An object of another kind becomes null here, just like a failed load.
    return dynamic_cast<iEdObjLight*>(pObject);
  }
  cXmlElement* Save(iEdObject* apObject) {
    cXmlElement* pOut = nullptr;
    EXPECT_TRUE(apObject->SaveToElement(&mSaved, &pOut));
    return pOut;
  }

  cXmlElement mRoot{"Objects", nullptr};
  cXmlElement mSaved{"Saved", nullptr};
  cTypeLight* mpLightType = nullptr;
};

}  // namespace vyke::test
