/*
 * Saves and loads undergrowth materials through a temporary folder and checks the written
 * attributes or the loaded members. Two sets of defaults are kept apart: a new material has
 * density 1 and active wind, while attributes missing from a file read as 0 and false for the same
 * values. The failure paths are covered too: an unreadable file changes nothing, and a failed save
 * returns false and logs one message.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/terrain/EdUndergrowthMaterial.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class EdUndergrowthMaterialTest : public ::testing::Test {
 protected:
  tWString Path(const std::string& asName) { return mFolder.Path(asName); }
  test::cTempFolder mFolder;
};

TEST_F(EdUndergrowthMaterialTest, ANewDocumentWritesEveryValueInOrder) {
  cEdUndergrowthMaterial material(nullptr);
  ASSERT_TRUE(material.Save(Path("grass.tum")));
  // The file is read back with a plain XML document, so the check sees the written attributes and
  // does not depend on the material's own Load.
  cXmlDocumentTiny doc("");
  ASSERT_TRUE(doc.ParseFile(Path("grass.tum")));
  EXPECT_EQ(doc.GetValue(), "UndergrowthMaterial");
  const std::vector<std::pair<tString, tString>> vExpected = {
      {"BaseMesh", ""},           {"DiffuseTex", ""},           {"TransTex", ""},
      {"MaxDensity", "1"},        {"BaseSize", "0.1 0.1 0.1"},  {"MinSizeMul", "1 1 1"},
      {"MaxSizeMul", "1 1 1"},    {"MinColor", "1 1 1 1"},      {"MaxColor", "1 1 1 1"},
      {"TextureSubDivisions", "1 1"}, {"WindActive", "true"},   {"WindFreq", "1"},
      {"WindAmplitude", "0.1"},   {"WindSpeed", "1"},           {"WindOctaveMuls", "0.125 0.25 1"},
      {"MaxForceFieldForce", "0.3"}, {"ForceFieldForceMul", "1"}, {"ForceFieldFreqMul", "1"},
      {"AlignToSlopeAmount", "0"}};
  // Collected in document order, so comparing the two vectors also catches a moved, missing or
  // extra attribute.
  std::vector<std::pair<tString, tString>> vWritten;
  for (const tXmlAttribute& attr : doc.GetAttributes()) vWritten.emplace_back(attr.msName, attr.msValue);
  EXPECT_EQ(vWritten, vExpected);
  EXPECT_TRUE(doc.GetFirstElement() == nullptr);
}

TEST_F(EdUndergrowthMaterialTest, MissingAndMalformedValuesReadAsTheReaderDefaults) {
  // BaseSize has two of its three numbers, so the whole vector falls back to 0.1 instead of
  // keeping the 1 and the 2.
  mFolder.Write("bare.tum", "<UndergrowthMaterial BaseSize=\"1 2\" SUB=\"1\" MinColor=\"0.5 0.5 0.5 0.5\" />");
  cEdUndergrowthMaterial material(nullptr);
  material.Load(Path("bare.tum"));
  EXPECT_EQ(material.msFileName, Path("bare"));
  EXPECT_EQ(material.mfMaxDensity, 0);
  EXPECT_EQ(material.mvBaseSize, cVector3f(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(material.mMinColor, cColor(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(material.mMaxColor, cColor(1, 1, 1, 1));
  EXPECT_EQ(material.mvTextureSubDivisions, cVector2l(1, 1));
  EXPECT_FALSE(material.mbWindActive);
  EXPECT_EQ(material.mfWindAmplitude, 0);
  EXPECT_EQ(material.mvWindOctaveMuls, cVector3f(0, 0, 0));
  EXPECT_EQ(material.mfMaxForceFieldForce, 0);

  // A file that does not read leaves the document as it was.
  material.mfMaxDensity = 3;
  material.Load(Path("missing.tum"));
  EXPECT_EQ(material.mfMaxDensity, 3);
  EXPECT_EQ(material.msFileName, Path("bare"));
}

TEST_F(EdUndergrowthMaterialTest, AFailedSaveIsReported) {
  cEdUndergrowthMaterial material(nullptr);
  test::cLogCapture log;
  // The folder "nowhere" is not made first, which is what makes the save fail.
  EXPECT_FALSE(material.Save(Path("nowhere/grass.tum")));
  EXPECT_EQ(log.CountContaining("Could not save undergrowth material"), 1);
}

}  // namespace
}  // namespace vyke
