/*
 * Writes small material files into a temporary folder, reads them into a terrain and checks the
 * fields, the log and the terrain's list of materials. The fixture's reader registers the folder
 * again after each write and then creates the material by file name. Since no mesh can be loaded,
 * a successful read still logs an error, which the tests capture. The last test needs no files: it
 * drives a material directly, through its clamping of atlas sizes, a failed mesh load and the
 * copying of values to a simplified material.
 */
#include "engine/scene/UndergrowthMaterial.h"

#include <gtest/gtest.h>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Overrides nothing, so all back-end calls end in the defaults of the base class.
class cNoBackEnd : public iLowLevelResources {};

// Material files in a resource folder, read into a terrain without graphics (no mesh loads:
// every material here is left without a base mesh, which the reader only logs).
class UndergrowthMaterialTest : public ::testing::Test {
 protected:
  UndergrowthMaterialTest() { mResources.AddResourceDir(mFolder.Path("plants"), false); }
  cUndergrowthMaterial* Read(const tString& asFile, const tString& asText) {
    mFolder.Write("plants/" + asFile, asText);
    // Added again after the write, so that the new file is among those the resources can find.
    mResources.AddResourceDir(mFolder.Path("plants"), false);
    return CreateUndergrowthMaterialFromFile(asFile, &mTerrain, &mResources);
  }
  // The order of these members matters: the resources take a pointer to the back end and the
  // terrain one to the resources, and members are destroyed in reverse order.
  test::cTempFolder mFolder;
  cNoBackEnd mBackEnd;
  cResources mResources{&mBackEnd, nullptr};
  cTerrain mTerrain{4, 8, &mResources, nullptr, nullptr};
};

TEST_F(UndergrowthMaterialTest, AFileWithOnlyABaseMeshGetsTheReadersDefaults) {
  test::cLogCapture log;
  cUndergrowthMaterial* p = Read("grass.tum", "<UndergrowthMaterial BaseMesh=\"grass_blade.msh\" />\n");
  ASSERT_NE(p, nullptr);
  // A mesh that is named but cannot be loaded is logged and the material is still made. A file
  // that names no mesh at all makes none.
  EXPECT_EQ(log.Count("ERROR: Cannot load base mesh grass_blade.msh for undergrowth material\n"), 1);
  EXPECT_EQ(p->GetBaseMesh(), nullptr);
  // The material is registered under the file name without its extension.
  EXPECT_EQ(p->GetName(), "grass");
  EXPECT_EQ(mTerrain.GetUndergrowthMaterial("grass"), p);
  // From here on, the values a file gets when it leaves an attribute out. Changing one changes the
  // look of existing files that rely on it.
  EXPECT_FLOAT_EQ(p->mfMaxDensity, 0.3f);
  EXPECT_EQ(p->mvBaseSize, cVector3f(1, 1, 1));
  EXPECT_EQ(p->mvMinSizeMul, cVector3f(1, 1, 1));
  EXPECT_EQ(p->mvMaxSizeMul, cVector3f(1, 1, 1));
  EXPECT_EQ(p->mMinColor, cColor(1, 1, 1, 1));
  EXPECT_EQ(p->mMaxColor, cColor(1, 1, 1, 1));
  EXPECT_FALSE(p->mbWindActive);
  EXPECT_FLOAT_EQ(p->mfWindFrequency, 0.5f);
  EXPECT_FLOAT_EQ(p->mfWindAmplitude, 0);
  EXPECT_FLOAT_EQ(p->mfWindSpeed, 1);
  EXPECT_EQ(p->mvWindOctaveMuls, cVector3f(0.125f, 0.25f, 1));
  EXPECT_FLOAT_EQ(p->mfMaxForceFieldForce, 0);
  EXPECT_FLOAT_EQ(p->mfForceFieldForceMul, 1);
  EXPECT_FLOAT_EQ(p->mfForceFieldFreqMul, 1);
  EXPECT_FLOAT_EQ(p->mfAlignToSlopeAmount, 0);
  // Without subdivisions the texture counts as one atlas cell, not zero, so a modulo by this
  // number is valid.
  EXPECT_EQ(p->GetSubDivisionNum(), 1);
  EXPECT_EQ(p->mpDiffuseTexture, nullptr);
  EXPECT_EQ(p->mpTransparencyTexture, nullptr);
}

TEST_F(UndergrowthMaterialTest, AttributesAreReadAndOneNameWithTwoExtensionsIsOneMaterial) {
  test::cLogCapture quiet;
  cUndergrowthMaterial* p = Read("fern.tum",
                                 "<UndergrowthMaterial BaseMesh=\"fern.msh\" MaxDensity=\"2.5\" BaseSize=\"1 2 3\" "
                                 "MinColor=\"0.5 0 0 1\" WindActive=\"true\" WindFreq=\"3\" AlignToSlopeAmount=\"0.5\" "
                                 "TextureSubDivisions=\"4 2\" ForceFieldFreqMul=\"7\" />\n");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->mfMaxDensity, 2.5f);
  EXPECT_EQ(p->mvBaseSize, cVector3f(1, 2, 3));
  EXPECT_EQ(p->mMinColor, cColor(0.5f, 0, 0, 1));
  EXPECT_TRUE(p->mbWindActive);
  EXPECT_FLOAT_EQ(p->mfWindFrequency, 3);
  EXPECT_FLOAT_EQ(p->mfAlignToSlopeAmount, 0.5f);
  EXPECT_FLOAT_EQ(p->mfForceFieldFreqMul, 7);
  // Eight cells; cell 5 is column 1 of row 1.
  ASSERT_EQ(p->GetSubDivisionNum(), 8);
  ASSERT_EQ(p->GetSubDivisionUvOffsets().size(), 8u);
  // Cells are numbered row by row with four columns: 5 % 4 = 1 and 5 / 4 = 1, giving the offsets 1
  // * 0.25 and 1 * 0.5. The scale is one cell's share of the texture.
  EXPECT_EQ(p->GetSubDivisionUvOffsets()[5], cVector3f(0.25f, 0.5f, 1));
  EXPECT_EQ(p->GetSubDivisionUvScales()[5], cVector3f(0.25f, 0.5f, 1));
  // Cell 3 is the last of the first row, so u starts at 3 * 0.25 and v at 0.
  EXPECT_EQ(p->GetSubDivisionUvOffsets()[3], cVector3f(0.75f, 0, 1));

  // The same name with another extension is the material already read; its file is not read.
  p->mfMaxDensity = 9;
  // The density was set to 9 by hand. Reading this file would put 1 in its place, so the 9 that
  // survives shows that the name was looked up before the file was opened.
  EXPECT_EQ(Read("fern.xml", "<UndergrowthMaterial BaseMesh=\"other.msh\" MaxDensity=\"1\" />\n"), p);
  EXPECT_FLOAT_EQ(p->mfMaxDensity, 9);
  EXPECT_EQ(mTerrain.GetUndergrowthMaterials().size(), 1u);
}

TEST_F(UndergrowthMaterialTest, FilesWithoutDocumentOrBaseMeshMakeNoMaterial) {
  struct tCase {
    const char* msFile;
    const char* msText;  // null: no such file
    const char* msMessage;
  };
  // Two kinds of failure with their own messages: a file that is absent or does not parse, and a
  // parsed one whose base mesh is missing or an empty string.
  const tCase vCases[] = {
      {"missing.tum", nullptr, "ERROR: Could not create undergrowth material from file missing.tum\n"},
      {"broken.tum", "<UndergrowthMaterial BaseMesh=\"a.msh\"\n",
       "ERROR: Could not create undergrowth material from file broken.tum\n"},
      {"bare.tum", "<UndergrowthMaterial MaxDensity=\"1\" />\n",
       "ERROR: Could not create undergrowth material from file bare.tum - No base mesh defined\n"},
      {"empty.tum", "<UndergrowthMaterial BaseMesh=\"\" />\n",
       "ERROR: Could not create undergrowth material from file empty.tum - No base mesh defined\n"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msFile);
    test::cLogCapture log;
    // Without a text the reader is called directly, so that no file of that name gets written.
    cUndergrowthMaterial* p = c.msText ? Read(c.msFile, c.msText)
                                       : CreateUndergrowthMaterialFromFile(c.msFile, &mTerrain, &mResources);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(log.Count(c.msMessage), 1);
  }
  // A failed read must not leave a half-made material in the list, where a later read of the same
  // name would find it and return it.
  EXPECT_TRUE(mTerrain.GetUndergrowthMaterials().empty());
}

TEST(UndergrowthMaterialFieldsTest, SubDivisionsAreClampedAndCopiesTakeTheGenerationValues) {
  cUndergrowthMaterial material("moss", nullptr, nullptr);
  // Sides below 1 would break the generator's modulo; huge ones would size huge tables.
  const struct {
    // Each side is clamped by itself. Checking the product alone would not do: -4 * -1 is 4 and
    // looks like a valid count.
    cVector2l mvAsked;
    cVector2l mvKept;
  } vCases[] = {{{0, 3}, {1, 3}}, {{-4, -1}, {1, 1}}, {{100000, 2}, {kMaxUndergrowthTextureSubDivisions, 2}}};
  for (const auto& c : vCases) {
    material.SetTextureSubDivisions(c.mvAsked);
    EXPECT_EQ(material.GetTextureSubDivisions(), c.mvKept);
    EXPECT_EQ(material.GetSubDivisionNum(), c.mvKept.x * c.mvKept.y);
    // The tables are resized along with the count, so an atlas index below the count is valid in
    // them.
    EXPECT_EQ(material.GetSubDivisionUvScales().size(), static_cast<size_t>(c.mvKept.x * c.mvKept.y));
  }

  // A failed reload leaves no base mesh, not the previous one.
  material.SetBaseMesh(std::make_unique<cUndergrowthBaseMesh>(3));
  {
    test::cLogCapture log;
    // The mesh set just before has to be gone afterwards, so that a failed load cannot go
    // unnoticed behind the old mesh.
    material.LoadBaseMesh("gone.msh");
    EXPECT_EQ(log.Count("ERROR: Cannot load base mesh gone.msh for undergrowth material\n"), 1);
  }
  EXPECT_EQ(material.GetBaseMesh(), nullptr);

  material.SetTextureSubDivisions(cVector2l(4, 2));
  material.mfMaxDensity = 2;
  material.mvBaseSize = cVector3f(1, 2, 3);
  material.mMaxColor = cColor(0.25f, 0.5f, 1, 1);
  material.mfWindAmplitude = 4;
  material.mfForceFieldFreqMul = 6;
  material.mfAlignToSlopeAmount = 0.75f;
  auto* pCopy = new cUndergrowthMaterial("moss_Simple", nullptr, nullptr);
  // The values are copied during this call, so they have to be set on the source first. The
  // pointer is handed over here and the test does not delete it.
  material.SetSimplifiedMaterial(pCopy);
  EXPECT_EQ(material.GetSimplifiedMaterial(), pCopy);
  // The flag is set on the copy, not on the material it was made for.
  EXPECT_TRUE(pCopy->IsSimplifiedCopy());
  EXPECT_FALSE(material.IsSimplifiedCopy());
  EXPECT_FLOAT_EQ(pCopy->mfMaxDensity, 2);
  EXPECT_EQ(pCopy->mvBaseSize, cVector3f(1, 2, 3));
  EXPECT_EQ(pCopy->mMaxColor, cColor(0.25f, 0.5f, 1, 1));
  EXPECT_FLOAT_EQ(pCopy->mfWindAmplitude, 4);
  EXPECT_FLOAT_EQ(pCopy->mfForceFieldFreqMul, 6);
  EXPECT_FLOAT_EQ(pCopy->mfAlignToSlopeAmount, 0.75f);
  // The atlas layout is not among the copied values: the source has 4 * 2 cells, the copy keeps
  // its single one.
  EXPECT_EQ(pCopy->GetSubDivisionNum(), 1);
}

}  // namespace
}  // namespace vyke
