#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdTimeStamp.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Date.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cCrate;
using test::eCrateProp_Count;
using test::eCrateProp_Mass;
using test::eCrateProp_Scratch;

class EdObjectDataTest : public test::cWorldFixture {
 protected:
  std::unique_ptr<iEdObjectData> NewData() { return std::unique_ptr<iEdObjectData>(Crates()->CreateData()); }

  // Writes the elements through the engine's safe write and reads the file back through the
  // XML library's document; the returned document holds what the file holds.
  std::unique_ptr<cXmlDocumentTiny> RoundTrip(cXmlElement& aRoot) {
    const tWString sPath = mFolder.Path("objects.xml");
    EXPECT_TRUE(aRoot.SafeSaveToFile(sPath, 100, 4));
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(sPath));
    return pDoc;
  }

  test::cTempFolder mFolder;
};

TEST_F(EdObjectDataTest, EveryKindWritesItsFormatAndReadsBackThroughTheDocument) {
  auto pData = NewData();
  pData->SetID(0x90000005u);
  pData->SetName(u"Crate 1");
  pData->SetCreStamp(1782907200ull);
  pData->SetModStamp(18446744073709551000ull);
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = nullptr;
  ASSERT_TRUE(pData->SaveToElement(&root, &pElement));
  ASSERT_NE(pElement, nullptr);
  auto pDoc = RoundTrip(root);
  cXmlElement* pRead = pDoc->GetFirstElement("Crate");
  ASSERT_NE(pRead, nullptr);

  struct cCase {
    const char* msAttribute;
    const char* msText;
  };
  const std::vector<cCase> vCases = {
      {"ID", "2415919109"},
      {"Name", "Crate 1"},
      {"CreStamp", "1782907200"},
      {"ModStamp", "18446744073709551000"},
      {"Count", "3"},
      {"Flags", "7"},
      {"Mass", "0.1"},
      {"Uv", "0.5 2"},
      {"Offset", "1 2 3"},
      {"Tint", "1 0.5 0 1"},
      {"Label", "fragile"},
      {"Open", "true"},
      {"Target", "true"},
  };
  for (const cCase& c : vCases) {
    ASSERT_NE(pRead->GetAttribute(c.msAttribute), nullptr) << c.msAttribute;
    EXPECT_STREQ(pRead->GetAttribute(c.msAttribute), c.msText) << c.msAttribute;
  }
  // The unsaved property writes nothing.
  EXPECT_EQ(pRead->GetAttribute("Scratch"), nullptr);

  auto pLoaded = NewData();
  ASSERT_TRUE(pLoaded->LoadFromElement(pRead));
  // IDs of the pools from index 128 up lie above the signed range and still come back whole.
  EXPECT_EQ(pLoaded->GetID(), 0x90000005u);
  EXPECT_EQ(pLoaded->GetName(), u"Crate_1");
  EXPECT_EQ(pLoaded->GetCreStamp(), 1782907200ull);
  EXPECT_EQ(pLoaded->GetModStamp(), 18446744073709551000ull);
  EXPECT_FLOAT_EQ(pLoaded->GetFloat(eCrateProp_Mass), 0.1f);
  EXPECT_EQ(pLoaded->GetColor(test::eCrateProp_Tint), cColor(1, 0.5f, 0, 1));
}

TEST_F(EdObjectDataTest, MissingAttributesKeepTheDefaultsAndAnUnsavedPropertyStillReads) {
  cXmlElement element("Crate", nullptr);
  element.SetAttribute("Scratch", "9.5");
  element.SetAttribute("Count", "12");
  element.SetAttribute("ID", "-1");
  auto pData = NewData();
  ASSERT_TRUE(pData->LoadFromElement(&element));
  EXPECT_FLOAT_EQ(pData->GetFloat(eCrateProp_Scratch), 9.5f);
  EXPECT_EQ(pData->GetInt(eCrateProp_Count), 12);
  EXPECT_FLOAT_EQ(pData->GetFloat(eCrateProp_Mass), 0.1f);
  EXPECT_EQ(pData->GetString(test::eCrateProp_Label), "fragile");
  EXPECT_EQ(pData->GetID(), iEdObjectData::kNoID);
  EXPECT_EQ(pData->GetName(), u"");
  EXPECT_EQ(pData->GetCreStamp(), 0u);
  // A colour or text the object does not have reads as transparent black or as empty: an id no
  // property has, and one that names a property of another kind.
  for (int lId : {999, static_cast<int>(eCrateProp_Count)}) {
    EXPECT_EQ(pData->GetColor(lId), cColor(0, 0, 0, 0)) << lId;
    EXPECT_EQ(pData->GetString(lId), "") << lId;
  }
}

// Each attribute reaches every value declared under its name and no other: names alike in
// length and in their first and last eight characters, two values under one name, a value named
// like the ID, and an attribute no value has.
TEST_F(EdObjectDataTest, EachAttributeReachesEveryValueOfItsNameAndNoOther) {
  test::cCrateType type(&mJournal, u"Wide", "Wide");
  auto sliceName = [](int i) { return "DirLightSlice" + std::string(1, static_cast<char>('A' + i)) + "FarPlane"; };
  constexpr int kSlices = 40;
  for (int i = 0; i < kSlices; ++i) type.AddFloatProperty(100 + i, sliceName(i), -1.0f, i % 3);
  type.AddIntProperty(200, "Count", -5, 2);
  type.AddStringProperty(201, "ID", "none");
  cXmlElement element("Wide", nullptr);
  for (int i = 0; i < kSlices; ++i) element.SetAttributeFloat(sliceName(i), static_cast<float>(i) + 0.5f);
  element.SetAttribute("Count", "12");
  element.SetAttribute("ID", "77");
  element.SetAttribute("Unknown", "3");
  std::unique_ptr<iEdObjectData> pData(type.CreateData());
  ASSERT_TRUE(pData->LoadFromElement(&element));
  for (int i = 0; i < kSlices; ++i) EXPECT_FLOAT_EQ(pData->GetFloat(100 + i), static_cast<float>(i) + 0.5f) << i;
  EXPECT_EQ(pData->GetInt(eCrateProp_Count), 12);
  EXPECT_EQ(pData->GetInt(200), 12);
  EXPECT_EQ(pData->GetID(), 77u);
  EXPECT_EQ(pData->GetString(201), "77");
  EXPECT_FLOAT_EQ(pData->GetFloat(eCrateProp_Mass), 0.1f);
}

// A declaration added after a data was made gives the type a new layout; the data keeps reading
// and finding its values through the layout it was made from.
TEST_F(EdObjectDataTest, DataMadeBeforeADeclarationReadsThroughItsOwnLayout) {
  test::cCrateType type(&mJournal, u"Late", "Late");
  std::unique_ptr<iEdObjectData> pOld(type.CreateData());
  type.AddFloatProperty(300, "Aaa", 4.0f);
  std::unique_ptr<iEdObjectData> pNew(type.CreateData());
  cXmlElement element("Late", nullptr);
  element.SetAttribute("Aaa", "9");
  element.SetAttribute("Count", "12");
  element.SetAttribute("Offset", "4 5 6");
  element.SetAttribute("Tint", "0 0 1 1");
  for (iEdObjectData* pData : {pOld.get(), pNew.get()}) {
    ASSERT_TRUE(pData->LoadFromElement(&element));
    EXPECT_EQ(pData->GetInt(eCrateProp_Count), 12);
    EXPECT_EQ(pData->GetVec3f(test::eCrateProp_Offset), cVector3f(4, 5, 6));
    EXPECT_EQ(pData->GetColor(test::eCrateProp_Tint), cColor(0, 0, 1, 1));
  }
  EXPECT_EQ(pOld->GetPropValue(300, ePropType_Float), nullptr);
  EXPECT_FLOAT_EQ(pNew->GetFloat(300), 9.0f);
}

TEST_F(EdObjectDataTest, WithoutIDAndNameOnlyStampsAndPropertiesAreWritten) {
  test::cCrateData data(Crates(), &mJournal, false, false);
  Crates()->CreatePropValues(&data);
  cXmlElement root("Objects", nullptr);
  ASSERT_TRUE(data.SaveToElement(&root));
  cXmlElement* pElement = root.GetFirstElement("Crate");
  ASSERT_NE(pElement, nullptr);
  EXPECT_EQ(pElement->GetAttribute("ID"), nullptr);
  EXPECT_EQ(pElement->GetAttribute("Name"), nullptr);
  EXPECT_NE(pElement->GetAttribute("CreStamp"), nullptr);
  EXPECT_NE(pElement->GetAttribute("ModStamp"), nullptr);
  EXPECT_NE(pElement->GetAttribute("Count"), nullptr);
}

TEST_F(EdObjectDataTest, AKindThatFailsToSaveLeavesTheParentAsItWas) {
  mJournal.mbSaveSpecificFails = true;
  auto pData = NewData();
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = &root;
  EXPECT_FALSE(pData->SaveToElement(&root, &pElement));
  EXPECT_EQ(pElement, nullptr);
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(EdObjectDataTest, PropertyValuesCompareAndCopyOnlyWithinTheirKind) {
  auto pA = NewData();
  auto pB = NewData();
  iPropVal* pLabelA = pA->GetPropValue(test::eCrateProp_Label, ePropType_String);
  iPropVal* pLabelB = pB->GetPropValue(test::eCrateProp_Label, ePropType_String);
  pA->SetString(test::eCrateProp_Label, "a");
  pB->SetString(test::eCrateProp_Label, "a");
  EXPECT_TRUE(pLabelA->IsEqual(pLabelB));
  iPropVal* pCount = pA->GetPropValue(eCrateProp_Count, ePropType_Int);
  iPropVal* pOpen = pA->GetPropValue(test::eCrateProp_Open, ePropType_Bool);
  pA->SetInt(eCrateProp_Count, 3);
  EXPECT_FALSE(pCount->IsEqual(pOpen));
  pCount->CopyFrom(pOpen);
  EXPECT_EQ(pA->GetInt(eCrateProp_Count), 3);
  // No value of that kind and ID: the typed access answers with its defaults.
  EXPECT_EQ(pA->SetFloat(eCrateProp_Count, 1), nullptr);
  EXPECT_EQ(pA->GetVec3f(eCrateProp_Count), cVector3f(0, 0, 0));
}

TEST_F(EdObjectDataTest, CopyToAndFromAnObjectGoesThroughItsPropertyOperations) {
  cCrate* pCrate = MakeCrate(u"Crate");
  ASSERT_NE(pCrate, nullptr);
  EXPECT_EQ(pCrate->mlCount, 3);
  EXPECT_EQ(pCrate->mvOffset, cVector3f(1, 2, 3));
  EXPECT_TRUE(pCrate->mbTargetSetWhenFinished);
  pCrate->mfMass = 4;
  std::unique_ptr<iEdObjectData> pCopy(pCrate->CreateDataCopy());
  EXPECT_FLOAT_EQ(pCopy->GetFloat(eCrateProp_Mass), 4);
  EXPECT_EQ(pCopy->GetName(), u"Crate");
  EXPECT_EQ(pCopy->GetID(), pCrate->GetID());
  // List 0 before the appearance, list 1 after, list 2 when finished.
  EXPECT_EQ(mJournal.mvEvents, (std::vector<std::string>{"appearance Crate", "target Crate", "finished Crate"}));
}

struct cConflictCase {
  uint64_t mlInWorld;
  uint64_t mlLoaded;
  const char16_t* msWorldName;
  const char16_t* msLoadedName;
};

TEST_F(EdObjectDataTest, NameConflictsAreSettledByCreationStampTable) {
  const std::vector<cConflictCase> vCases = {
      {100, 200, u"Crate", u"Crate_(Conflict1)"},
      {200, 100, u"Crate_(Conflict1)", u"Crate"},
      {150, 150, u"Crate_(Conflict_Present)", u"Crate_(Conflict_Added)"},
  };
  for (const cConflictCase& c : vCases) {
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    cCrate* pInWorld = MakeCrate(u"Crate", iEdObject::kNoID, c.mlInWorld);
    ASSERT_NE(pInWorld, nullptr);
    cXmlElement element("Crate", nullptr);
    element.SetAttribute("Name", "Crate");
    element.SetAttributeUInt64("CreStamp", c.mlLoaded);
    iEdObject* pLoaded = iEdObjectData::CreateObjectFromElement(Main(), &element);
    ASSERT_NE(pLoaded, nullptr);
    pLoaded->FinishCreation(true);
    EXPECT_EQ(pInWorld->GetName(), c.msWorldName) << c.mlInWorld;
    EXPECT_EQ(pLoaded->GetName(), c.msLoadedName) << c.mlInWorld;
    cEdObjectNameRegistry* pRegistry = pLoaded->GetEntry()->GetNameRegistry();
    EXPECT_EQ(pRegistry->GetObject(c.msWorldName), pInWorld);
    EXPECT_EQ(pRegistry->GetObject(c.msLoadedName), pLoaded);
  }
}

TEST_F(EdObjectDataTest, AClashingLoadedIDIsRedirectedAndFoundUnderTheOldIDUntilTheLoadEnds) {
  cCrate* pFirst = MakeCrate(u"First", 5);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_EQ(pFirst->GetID(), 5u);
  cXmlElement element("Crate", nullptr);
  element.SetAttribute("ID", "5");
  element.SetAttribute("Name", "Second");
  test::cLogCapture log;
  mpWorld->SetLoading(true);
  iEdObject* pSecond = iEdObjectData::CreateObjectFromElement(Main(), &element);
  mpWorld->SetLoading(false);
  ASSERT_NE(pSecond, nullptr);
  pSecond->FinishCreation(true);
  EXPECT_EQ(pSecond->GetID(), 6u);
  EXPECT_EQ(log.Count("WARNING: Loaded data with ID 5, redirecting to ID 6\n"), 1);
  EXPECT_EQ(Main()->GetObjectByID(5), pSecond);
  EXPECT_EQ(Main()->GetObjectByID(6), pSecond);
  Main()->ClearRedirections();
  EXPECT_EQ(Main()->GetObjectByID(5), pFirst);
}

TEST_F(EdObjectDataTest, OutsideALoadATakenIDIsReplacedSilently) {
  ASSERT_NE(MakeCrate(u"First", 5), nullptr);
  test::cLogCapture log;
  cCrate* pSecond = MakeCrate(u"Second", 5);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pSecond->GetID(), 5u);
  EXPECT_EQ(log.CountContaining("redirecting"), 0);
}

TEST_F(EdObjectDataTest, UnknownElementsAndFailingObjectsAreLoggedAndGiveNothing) {
  test::cLogCapture log;
  cXmlElement unknown("Barrel", nullptr);
  EXPECT_EQ(iEdObjectData::CreateObjectFromElement(Main(), &unknown), nullptr);
  EXPECT_EQ(log.Count("ERROR: No proper type found for element <Barrel>\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Error creating object from XML - No proper type found for element <Barrel>\n"), 1);

  mJournal.mbAppearanceFails = true;
  cXmlElement element("Crate", nullptr);
  element.SetAttribute("ID", "40");
  element.SetAttribute("Name", "Broken");
  EXPECT_EQ(iEdObjectData::CreateObjectFromElement(Main(), &element), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not create object Broken of type Crate, with ID: 40\n"), 1);
  // Nothing of the failed object is left in the container.
  EXPECT_EQ(Main()->GetObjectByID(40), nullptr);
  EXPECT_EQ(Main()->GetObjectNum(), 0u);
}

TEST_F(EdObjectDataTest, MergeTakesOneSidedChangesAndLetsTheOtherWinOnEqualStamps) {
  auto pBase = NewData();
  auto pMine = NewData();
  auto pOther = NewData();
  pMine->SetModStamp(50);
  pOther->SetModStamp(50);
  // Changed only on the other side: taken, not counted as a conflict.
  pOther->SetInt(eCrateProp_Count, 9);
  // Changed only here: kept.
  pMine->SetString(test::eCrateProp_Label, "mine");
  // Changed on both sides with equal stamps: the other side wins, and the data is stamped anew.
  pMine->SetFloat(eCrateProp_Mass, 1);
  pOther->SetFloat(eCrateProp_Mass, 2);
  const uint64_t lBefore = cEdTimeStamp::Now();
  pMine->Merge(pOther.get(), pBase.get());
  EXPECT_EQ(pMine->GetInt(eCrateProp_Count), 9);
  EXPECT_EQ(pMine->GetString(test::eCrateProp_Label), "mine");
  EXPECT_FLOAT_EQ(pMine->GetFloat(eCrateProp_Mass), 2);
  EXPECT_GE(pMine->GetModStamp(), lBefore);

  // The newer side keeps its own value and its stamp.
  auto pNewer = NewData();
  pNewer->SetModStamp(80);
  pNewer->SetFloat(eCrateProp_Mass, 1);
  pNewer->Merge(pOther.get(), pBase.get());
  EXPECT_FLOAT_EQ(pNewer->GetFloat(eCrateProp_Mass), 1);
  EXPECT_EQ(pNewer->GetModStamp(), 80u);
}

cDate Date(int alYear, int alMonth, int alDay, int alHour) {
  cDate date;
  date.year = static_cast<uint16_t>(alYear);
  date.month = static_cast<uint8_t>(alMonth - 1);
  date.month_day = static_cast<uint8_t>(alDay);
  date.hours = static_cast<uint8_t>(alHour);
  return date;
}

// Seconds since 1970 of a date as UTC.
uint64_t Utc(int alYear, int alMonth, int alDay, int alHour) {
  std::tm t{};
  t.tm_year = alYear - 1900;
  t.tm_mon = alMonth - 1;
  t.tm_mday = alDay;
  t.tm_hour = alHour;
  return static_cast<uint64_t>(timegm(&t));
}

// Stamps take the local date as standard time all year round, so in summer they read one hour
// later than the true time; what is written is read back the same in the same zone.
TEST(EdTimeStamp, LocalTimeIsTakenAsStandardTimeTable) {
  struct cCase {
    const char* msZone;
    cDate mDate;
    uint64_t mlExpected;
  };
  const std::vector<cCase> vCases = {
      {"UTC", Date(2026, 7, 1, 12), Utc(2026, 7, 1, 12)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Date(2026, 1, 15, 12), Utc(2026, 1, 15, 11)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Date(2026, 7, 1, 12), Utc(2026, 7, 1, 11)},
      {"EST5EDT,M3.2.0,M11.1.0", Date(2026, 7, 1, 12), Utc(2026, 7, 1, 17)},
  };
  for (const cCase& c : vCases) {
    test::PinTimeZoneAndLocale(c.msZone);
    EXPECT_EQ(cEdTimeStamp::FromDate(c.mDate), c.mlExpected) << c.msZone;
  }
  test::PinTimeZoneAndLocale();
}

}  // namespace
}  // namespace vyke
