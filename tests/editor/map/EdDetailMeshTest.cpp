// The packed instance lists of a detail mesh: the number formats written and the texts read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/map/EdDetailMesh.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {
namespace {

// Gives the text of the first child with that name. A missing child and a child without text both
// come back as an empty string, so a list that was not written shows up as a failed comparison and
// not as a crash.
std::string Text(cXmlElement* apParent, const char* asName) {
  cXmlElement* pElem = apParent->GetFirstElement(asName);
  cXmlText* pText = pElem ? pElem->GetFirstText() : nullptr;
  return pText ? pText->GetValue() : std::string();
}

// Rotation and colour are left as the record's own defaults. The first test relies on them: they
// are written as "1 0 0 0" and "1 1 1", the identity rotation with its scalar part first, and
// white.
cEdDetailMeshRecord Record(uint32_t alID, float afX, float afY, float afZ, float afRadius, uint64_t alStamp) {
  cEdDetailMeshRecord rec;
  rec.mlID = alID;
  rec.mvPosition[0] = afX;
  rec.mvPosition[1] = afY;
  rec.mvPosition[2] = afZ;
  rec.mfRadius = afRadius;
  rec.mlModStamp = alStamp;
  return rec;
}

// Two instances, identity rotations, white, radius 0.75: every list has one blank between
// numbers and none at either end; floats lose their trailing zeros, positions keep six digits.
TEST(EdDetailMeshInstanceList, WritesTheListsInTheirNumberFormats) {
  cXmlElement elem("DetailMesh", nullptr);
  ASSERT_TRUE(cEdDetailMeshInstanceList::SaveRecords(
      &elem, {Record(7, 1, 2, 3, 0.75f, 100), Record(12, 0.5f, 0, -4.25f, 0.75f, 101)}));
  EXPECT_EQ(elem.GetAttributeString("NumOfInstances"), "2");
  EXPECT_EQ(Text(&elem, "DetailMeshEntityIDs"), "7 12");
  // Positions are packed three to an instance without any mark between instances: 1 2 3 belongs to
  // ID 7 and 0.5 0 -4.25 to ID 12. Readers therefore depend on every list keeping the order of the
  // IDs.
  EXPECT_EQ(Text(&elem, "DetailMeshEntityPositions"), "1 2 3 0.5 0 -4.25");
  EXPECT_EQ(Text(&elem, "DetailMeshEntityRotations"), "1 0 0 0 1 0 0 0");
  EXPECT_EQ(Text(&elem, "DetailMeshEntityRadii"), "0.75 0.75");
  EXPECT_EQ(Text(&elem, "DetailMeshEntityColors"), "1 1 1 1 1 1");
  EXPECT_EQ(Text(&elem, "DetailMeshEntityModStamps"), "100 101");

  // Six significant digits for positions; "%f" rounding and a negative zero for the others.
  cEdDetailMeshRecord rec = Record(1, 1234.5678f, 0, 0, 2.0f, 0);
  // Component 1 is not set and stays 0. The others show the rounding: 0.7071068 becomes 0.707107
  // at six decimals, and -0.0 is printed as "-0.000000", which loses its zeros but keeps its sign.
  rec.mvRotation[0] = 0.7071068f;
  rec.mvRotation[2] = -0.7071068f;
  rec.mvRotation[3] = -0.0f;
  cXmlElement oddElem("DetailMesh", nullptr);
  ASSERT_TRUE(cEdDetailMeshInstanceList::SaveRecords(&oddElem, {rec}));
  // Six significant digits leave only two decimals here, because four digits stand before the
  // point. The limit counts digits of the whole number, unlike the six decimals of the rotations.
  EXPECT_EQ(Text(&oddElem, "DetailMeshEntityPositions"), "1234.57 0 0");
  EXPECT_EQ(Text(&oddElem, "DetailMeshEntityRotations"), "0.707107 0 -0.707107 -0");
  EXPECT_EQ(Text(&oddElem, "DetailMeshEntityRadii"), "2");

  cXmlElement emptyElem("DetailMesh", nullptr);
  ASSERT_TRUE(cEdDetailMeshInstanceList::SaveRecords(&emptyElem, {}));
  EXPECT_EQ(emptyElem.GetAttributeString("NumOfInstances"), "0");
  // IDs, positions, rotations, radii, colours and stamps each keep their element even when there
  // is nothing to list.
  EXPECT_EQ(emptyElem.GetChildren().size(), 6u);
}

// Builds an element by hand, so that the reader can be given texts the writer never produces. A
// null count leaves the attribute out, and the lists become children in the order given. The
// caller owns the element.
std::unique_ptr<cXmlElement> Element(const char* asCount, const std::vector<std::pair<const char*, const char*>>& avLists) {
  auto pElem = std::make_unique<cXmlElement>("DetailMesh", nullptr);
  if (asCount) pElem->SetAttributeString("NumOfInstances", asCount);
  for (const auto& [sName, sText] : avLists) pElem->CreateChildElement(sName)->CreateChildText(sText);
  return pElem;
}

// The IDs decide how many instances are read, not the count; commas, tabs and line breaks
// separate like blanks; a count of 0 reads nothing; stamps take their base from their prefix.
TEST(EdDetailMeshInstanceList, ReadsByTheIDsWithAnySeparators) {
  struct tCase {
    const char* msWhat;
    const char* msCount;
    std::vector<std::pair<const char*, const char*>> mvLists;
    size_t mlInstances;
  };
  // The first case holds values for three instances (9 position numbers, 12 for rotations, 9 for
  // colours) under a count of five, and has no stamps, so that list may be absent. The last case
  // has one complete instance that the count of 0 suppresses.
  const std::vector<tCase> vCases = {
      {"three IDs, count five",
       "5",
       {{"DetailMeshEntityIDs", "1 2 3"},
        {"DetailMeshEntityPositions", "0 0 0 1 1 1 2 2 2"},
        {"DetailMeshEntityRotations", "1 0 0 0 1 0 0 0 1 0 0 0"},
        {"DetailMeshEntityRadii", "1 1 1"},
        {"DetailMeshEntityColors", "1 1 1 1 1 1 1 1 1"}},
       3},
      {"commas, tabs and line breaks",
       "2",
       {{"DetailMeshEntityIDs", "4,\t9"},
        {"DetailMeshEntityPositions", "1,2,3\n4\r\n5\t6"},
        {"DetailMeshEntityRotations", "1, 0, 0, 0,\n1, 0, 0, 0"},
        {"DetailMeshEntityRadii", "0.5,0.25"},
        {"DetailMeshEntityColors", "1,1,1,0.5,0.5,0.5"},
        {"DetailMeshEntityModStamps", "8,\n9"}},
       2},
      {"count zero",
       "0",
       {{"DetailMeshEntityIDs", "1"},
        {"DetailMeshEntityPositions", "0 0 0"},
        {"DetailMeshEntityRotations", "1 0 0 0"},
        {"DetailMeshEntityRadii", "1"},
        {"DetailMeshEntityColors", "1 1 1"}},
       0},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    auto pElem = Element(c.msCount, c.mvLists);
    ASSERT_EQ(cEdDetailMeshInstanceList::ReadRecords(pElem.get()).size(), c.mlInstances);
  }

  // The loop above compares sizes only. The second record is looked at here because it shows that
  // each list advances by its own width: its position starts at the fourth number, its rotation at
  // the fifth, its radius at the second.
  auto pElem = Element("2", vCases[1].mvLists);
  const std::vector<cEdDetailMeshRecord> vRead = cEdDetailMeshInstanceList::ReadRecords(pElem.get());
  ASSERT_EQ(vRead.size(), 2u);
  const cEdDetailMeshRecord& second = vRead[1];
  EXPECT_EQ(second.mlID, 9u);
  EXPECT_EQ(second.mvPosition[0], 4);
  EXPECT_EQ(second.mvPosition[2], 6);
  EXPECT_EQ(second.mfRadius, 0.25f);
  EXPECT_EQ(second.mvColor[1], 0.5f);
  EXPECT_EQ(second.mlModStamp, 9u);

  // Case 0 has no stamps, so the list can be added to a copy of it. 0x1F is hexadecimal for 31,
  // 010 is octal for 8, and the last is 2^64 - 1, which fits only if stamps are parsed as unsigned
  // 64-bit numbers.
  std::vector<std::pair<const char*, const char*>> vPrefixed = vCases[0].mvLists;
  vPrefixed.push_back({"DetailMeshEntityModStamps", "0x1F 010 18446744073709551615"});
  pElem = Element("3", vPrefixed);
  const std::vector<cEdDetailMeshRecord> vStamped = cEdDetailMeshInstanceList::ReadRecords(pElem.get());
  ASSERT_EQ(vStamped.size(), 3u);
  EXPECT_EQ(vStamped[0].mlModStamp, 31u);
  EXPECT_EQ(vStamped[1].mlModStamp, 8u);
  EXPECT_EQ(vStamped[2].mlModStamp, 18446744073709551615u);
}

// A written list reads back the same; a position of 1234.5678 comes back as 1234.57.
TEST(EdDetailMeshInstanceList, AWrittenListReadsBack) {
  // Only the x position has more digits than its format keeps. The other values fit theirs
  // (0.707107 has exactly six decimals), so they must return unchanged.
  cEdDetailMeshRecord rec = Record(3, 1234.5678f, -2, 0.125f, 0.5f, 77);
  rec.mvRotation[0] = 0.707107f;
  rec.mvRotation[2] = 0.707107f;
  rec.mvColor[0] = 0.5f;
  cXmlElement elem("DetailMesh", nullptr);
  ASSERT_TRUE(cEdDetailMeshInstanceList::SaveRecords(&elem, {rec}));
  const std::vector<cEdDetailMeshRecord> vBack = cEdDetailMeshInstanceList::ReadRecords(&elem);
  ASSERT_EQ(vBack.size(), 1u);
  const cEdDetailMeshRecord& got = vBack[0];
  EXPECT_EQ(got.mlID, 3u);
  EXPECT_FLOAT_EQ(got.mvPosition[0], 1234.57f);
  EXPECT_FLOAT_EQ(got.mvPosition[1], -2);
  EXPECT_FLOAT_EQ(got.mvPosition[2], 0.125f);
  EXPECT_FLOAT_EQ(got.mvRotation[0], 0.707107f);
  EXPECT_FLOAT_EQ(got.mvRotation[2], 0.707107f);
  EXPECT_FLOAT_EQ(got.mfRadius, 0.5f);
  EXPECT_FLOAT_EQ(got.mvColor[0], 0.5f);
  EXPECT_EQ(got.mlModStamp, 77u);
}

// "msh" in any letter case is stored as "dae"; other extensions stay.
TEST(EdDetailMesh, BinaryMeshNamesAreStoredAsTheirSceneFiles) {
  // Besides letter case, the pairs mark the limits of the rule: "mshx" merely begins with the
  // extension, and in "grass.msh/tuft" it belongs to the folder, so both names stay as they are.
  const std::vector<std::pair<tWString, tWString>> vCases = {
      {u"grass/tuft.msh", u"grass/tuft.dae"}, {u"grass/tuft.MSH", u"grass/tuft.dae"},
      {u"grass/tuft.Msh", u"grass/tuft.dae"}, {u"grass/tuft.mshx", u"grass/tuft.mshx"},
      {u"grass/tuft.dae", u"grass/tuft.dae"}, {u"grass.msh/tuft", u"grass.msh/tuft"}};
  for (const auto& [sIn, sOut] : vCases) EXPECT_EQ(cEdDetailMesh::StoredFileName(sIn), sOut);
}

}  // namespace
}  // namespace vyke
