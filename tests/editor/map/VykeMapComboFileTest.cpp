// Combo files of a map: a compound written relative to itself and placed again as a new compound,
// as one undo step, with new IDs where the file's are taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdTransaction.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/CompoundMapFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XmlChildElements.h"

namespace vyke {
namespace {

void ExpectNear(const cVector3f& avGot, const cVector3f& avWant) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(avGot[i], avWant[i], 1e-4f) << "component " << i;
}

class VykeMapComboFile : public test::cCompoundMapFixture {
 protected:
  void SetUp() override {
    test::cCompoundMapFixture::SetUp();
    mFolder.MakeFolder("combos");
  }
  // Two static objects at x = 0 and 2, made in the order right, left so that the IDs and the
  // order of adding differ; the compound sits at x = 1.
  cEdObjCompound* Pair() {
    test::cMapObject* pRight = Place(u"right", cVector3f(2, 0, 0));
    test::cMapObject* pLeft = Place(u"left", cVector3f(0, 0, 0));
    mpRight = pRight;
    mpLeft = pLeft;
    return MakeCompound({pLeft, pRight});
  }
  std::unique_ptr<cXmlDocumentTiny> Read(const tWString& asPath) {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(asPath));
    return pDoc;
  }
  iEdScnObject* mpLeft = nullptr;
  iEdScnObject* mpRight = nullptr;
};

// The file holds the components relative to the compound, in ID order, beside the compound's
// own element; turning the compound first changes nothing in the file or the scene.
TEST_F(VykeMapComboFile, WritesTheComponentsInTheCompoundsUnturnedFrame) {
  for (float fTurn : {0.0f, cMath::ToRad(90)}) {
    SCOPED_TRACE(fTurn);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    cEdObjCompound* pCompound = Pair();
    ASSERT_NE(pCompound, nullptr);
    ExpectNear(pCompound->GetTranslation(), cVector3f(1, 0, 0));
    pCompound->SetRotation(cVector3f(0, fTurn, 0));
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    const cVector3f vLeft = mpLeft->GetTranslation(), vRight = mpRight->GetTranslation();

    const tWString sPath = mFolder.Path("combos/pair.cmb");
    ASSERT_TRUE(cEdComboFile::Write(pCompound, sPath));
    auto pDoc = Read(sPath);
    EXPECT_EQ(pDoc->GetValue(), "Combo");
    const auto vTop = test::ChildElements(pDoc.get());
    ASSERT_EQ(vTop.size(), 4u);
    EXPECT_EQ(vTop[0]->GetValue(), "FileIndices");
    EXPECT_EQ(vTop[1]->GetValue(), "Components");
    EXPECT_EQ(vTop[2]->GetValue(), "Compound");
    EXPECT_EQ(vTop[3]->GetValue(), "Thumbnail");

    const auto vComponents = test::ChildElements(vTop[1]);
    ASSERT_EQ(vComponents.size(), 2u);
    // The right one was made first, so it has the lower ID.
    EXPECT_EQ(vComponents[0]->GetAttributeString("Name"), "right");
    EXPECT_EQ(vComponents[1]->GetAttributeString("Name"), "left");
    ExpectNear(vComponents[0]->GetAttributeVector3f("WorldPos"), cVector3f(1, 0, 0));
    ExpectNear(vComponents[1]->GetAttributeVector3f("WorldPos"), cVector3f(-1, 0, 0));
    ExpectNear(vTop[2]->GetAttributeVector3f("WorldPos"), cVector3f(0, 0, 0));
    ExpectNear(vTop[2]->GetAttributeVector3f("Rotation"), cVector3f(0, 0, 0));
    // Objects without engine object or icon take their positions.
    ExpectNear(vTop[2]->GetAttributeVector3f("BVMin"), cVector3f(-1, 0, 0));
    ExpectNear(vTop[2]->GetAttributeVector3f("BVMax"), cVector3f(1, 0, 0));
    EXPECT_TRUE(test::ChildElements(vTop[3]).empty());

    // The scene is as it was.
    ExpectNear(pCompound->GetTranslation(), cVector3f(1, 0, 0));
    ExpectNear(pCompound->GetRotation(), cVector3f(0, fTurn, 0));
    ExpectNear(mpLeft->GetTranslation(), vLeft);
    ExpectNear(mpRight->GetTranslation(), vRight);
  }
}

TEST_F(VykeMapComboFile, AFileThatCannotBeWrittenFailsLogged) {
  cEdObjCompound* pCompound = Pair();
  ASSERT_NE(pCompound, nullptr);
  test::cLogCapture log;
  EXPECT_FALSE(cEdComboFile::Write(pCompound, mFolder.Path("no/such/folder/pair.cmb")));
  EXPECT_EQ(log.CountContaining("Could not save combo file"), 1);
}

// Placed at (10, 0, 5) the components land at (9, 0, 5) and (11, 0, 5) as one undo step; placed
// again, a second compound with components of its own; undo takes the second one away whole.
TEST_F(VykeMapComboFile, PlacingTwiceMakesTwoCompoundsWithNewIDsAsOneStepEach) {
  cEdObjCompound* pCompound = Pair();
  ASSERT_NE(pCompound, nullptr);
  const tWString sPath = mFolder.Path("combos/pair.cmb");
  ASSERT_TRUE(cEdComboFile::Write(pCompound, sPath));
  auto pDoc = Read(sPath);

  auto PlaceAt = [&](const cVector3f& avPos) {
    cEdTransaction* pPlace = cEdComboFile::CreatePlaceAction(mpMap, Main(), pDoc.get(), avPos, cVector3f(0, 0, 0));
    ASSERT_NE(pPlace, nullptr);
    EXPECT_EQ(pPlace->GetName(), u"Create combo object");
    mpHandler->AddAction(pPlace);
  };
  PlaceAt(cVector3f(10, 0, 5));
  PlaceAt(cVector3f(-4, 2, 0));
  ASSERT_EQ(Compounds().size(), 3u);
  std::vector<uint32_t> vIDs;
  for (cEdObjCompound* p : Compounds()) {
    vIDs.push_back(p->GetID());
    for (iEdScnObject* pComponent : p->GetComponents()) {
      EXPECT_EQ(pComponent->GetAggregate(), p);
      vIDs.push_back(pComponent->GetID());
    }
  }
  std::sort(vIDs.begin(), vIDs.end());
  EXPECT_EQ(std::unique(vIDs.begin(), vIDs.end()), vIDs.end()) << "every object has an ID of its own";

  auto Positions = [](cEdObjCompound* apCompound) {
    std::vector<float> vX;
    for (iEdScnObject* pComponent : apCompound->GetComponents()) {
      EXPECT_NEAR(pComponent->GetTranslation().y, apCompound->GetTranslation().y, 1e-4f);
      EXPECT_NEAR(pComponent->GetTranslation().z, apCompound->GetTranslation().z, 1e-4f);
      vX.push_back(pComponent->GetTranslation().x);
    }
    std::sort(vX.begin(), vX.end());
    return vX;
  };
  int lChecked = 0;
  for (cEdObjCompound* p : Compounds()) {
    if (p == pCompound) continue;
    ASSERT_EQ(p->GetComponents().size(), 2u);
    const cVector3f vAt = p->GetTranslation();
    if (std::fabs(vAt.x - 10) < 1e-4f) {
      ExpectNear(vAt, cVector3f(10, 0, 5));
      const std::vector<float> vX = Positions(p);
      EXPECT_NEAR(vX[0], 9, 1e-4f);
      EXPECT_NEAR(vX[1], 11, 1e-4f);
    } else {
      ExpectNear(vAt, cVector3f(-4, 2, 0));
      const std::vector<float> vX = Positions(p);
      EXPECT_NEAR(vX[0], -5, 1e-4f);
      EXPECT_NEAR(vX[1], -3, 1e-4f);
    }
    ++lChecked;
  }
  EXPECT_EQ(lChecked, 2);
  // The original stays where it was.
  ExpectNear(mpLeft->GetTranslation(), cVector3f(0, 0, 0));
  ExpectNear(mpRight->GetTranslation(), cVector3f(2, 0, 0));

  const size_t lObjects = Main()->GetObjectNum();
  mpHandler->Undo();
  Step();
  EXPECT_EQ(Compounds().size(), 2u);
  EXPECT_EQ(Main()->GetObjectNum(), lObjects - 3);
  mpHandler->Redo();
  Step();
  ASSERT_EQ(Compounds().size(), 3u);
  for (cEdObjCompound* p : Compounds()) EXPECT_EQ(p->GetComponents().size(), 2u);
}

// Elements no type reads are left out, logged; a combo without a compound places nothing.
TEST_F(VykeMapComboFile, UnknownElementsAreSkippedAndACompoundlessComboPlacesNothing) {
  cEdObjCompound* pCompound = Pair();
  ASSERT_NE(pCompound, nullptr);
  const tWString sPath = mFolder.Path("combos/pair.cmb");
  ASSERT_TRUE(cEdComboFile::Write(pCompound, sPath));
  auto pDoc = Read(sPath);
  pDoc->GetFirstElement("Components")->CreateChildElement("Unicorn")->SetAttributeString("Name", "odd");

  test::cLogCapture log;
  cEdTransaction* pPlace = cEdComboFile::CreatePlaceAction(mpMap, Main(), pDoc.get(), cVector3f(0, 0, 0),
                                                           cVector3f(0, 0, 0));
  ASSERT_NE(pPlace, nullptr);
  mpHandler->AddAction(pPlace);
  EXPECT_EQ(log.CountContaining("<Unicorn> skipped"), 1);
  ASSERT_EQ(Compounds().size(), 2u);
  for (cEdObjCompound* p : Compounds()) EXPECT_EQ(p->GetComponents().size(), 2u);

  const size_t lObjects = Main()->GetObjectNum();
  cXmlDocumentTiny noCompound("Combo");
  noCompound.CreateChildElement("Components");
  EXPECT_EQ(cEdComboFile::CreatePlaceAction(mpMap, Main(), &noCompound, cVector3f(0, 0, 0), cVector3f(0, 0, 0)),
            nullptr);
  Step();
  EXPECT_EQ(Main()->GetObjectNum(), lObjects);
}

}  // namespace
}  // namespace vyke
