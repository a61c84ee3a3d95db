/*
 * Checks the index that gives each file path a number, from adding and renumbering files to saving
 * and loading them as XML. Most tests build an index without a world over four small files of a
 * temporary folder, and exchange data with it through one XML document that Save fills and Load
 * reads. A file has its own number, but after a load GetFile first goes by the numbers of the
 * loaded document until ClearRenumbering is called. The last test goes through the world instead,
 * which saves, loads and resets its registered indices together under the editor's user id.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdFileIndex.h"
#include "engine/system/System.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

// An index element with the given (number, path) pairs.
cXmlElement* WriteIndex(cXmlElement* apParent, const std::vector<std::pair<int, std::string>>& avFiles) {
  // The element's name is "FileIndex_" and the name of the index, so an index called "Meshes"
  // reads this one and an index called "Textures" passes it by.
  cXmlElement* pIndex = apParent->CreateChildElement("FileIndex_Meshes");
  for (const auto& [lNumber, sPath] : avFiles) {
    cXmlElement* pFile = pIndex->CreateChildElement("File");
    pFile->SetAttributeInt("Id", lNumber);
    pFile->SetAttributeString("Path", sPath);
  }
  return pIndex;
}

class EdFileIndex : public ::testing::Test {
 protected:
  // The files are written to disk because Load reports paths that do not exist, and because a
  // file's date comes from the disk. In mvPaths, a, b, c and d are 0 to 3.
  void SetUp() override {
    for (const char* sName : {"a.msh", "b.msh", "c.msh", "d.msh"}) {
      mvPaths.push_back(Narrow(mFolder.Write(sName, "mesh")));
    }
  }
  test::cTempFolder mFolder;
  std::vector<std::string> mvPaths;
  cXmlDocumentTiny mDoc;
};

TEST_F(EdFileIndex, NextNumberStartsAtZeroPerGroupAndAddFileKeepsOnePerPath) {
  cEdFileIndex index(nullptr, "Meshes");
  // Group "g" counts apart from the group AddFile uses by default, so the two numbers taken here
  // do not keep the first file below from getting 0.
  EXPECT_EQ(index.NextNumber("g"), 0);
  EXPECT_EQ(index.NextNumber("g"), 1);
  cEdIndexedFile* pA = index.AddFile(mvPaths[0]);
  EXPECT_EQ(pA->GetNumber(), 0);
  // Adding a held path again returns the same object and uses up no number: the next new path
  // still gets 1.
  EXPECT_EQ(index.AddFile(mvPaths[0]), pA);
  EXPECT_EQ(index.AddFile(mvPaths[1])->GetNumber(), 1);
  EXPECT_EQ(index.GetFile(1)->GetPath(), mvPaths[1]);
  EXPECT_EQ(index.GetFile(2), nullptr);
  EXPECT_NE(pA->GetDate().year, 0);
}

TEST_F(EdFileIndex, SaveRenumbersThreeSevenNineAsZeroOneTwo) {
  cEdFileIndex index(nullptr, "Meshes");
  std::vector<cEdIndexedFile*> vFiles;
  for (int i = 0; i < 3; ++i) vFiles.push_back(index.AddFile(mvPaths[i]));
  vFiles[0]->SetNumber(3);
  vFiles[1]->SetNumber(7);
  vFiles[2]->SetNumber(9);
  cXmlElement* pRoot = (&mDoc);
  // Save changes the live files as well as writing them, so 3, 7 and 9 become 0, 1 and 2 both in
  // the element and in the objects.
  index.Save(pRoot, "");
  cXmlElement* pIndex = pRoot->GetFirstElement("FileIndex_Meshes");
  ASSERT_NE(pIndex, nullptr);
  EXPECT_EQ(pIndex->GetAttributeInt("NumOfFiles", -1), 3);
  int lExpected = 0;
  for (iXmlNode* pNode : pIndex->GetChildren()) {
    cXmlElement* pFile = pNode->ToElement();
    EXPECT_EQ(pFile->GetAttributeInt("Id", -1), lExpected);
    EXPECT_EQ(pFile->GetAttributeString("Path"), mvPaths[lExpected]);
    EXPECT_EQ(vFiles[lExpected]->GetNumber(), lExpected);
    ++lExpected;
  }
  EXPECT_EQ(lExpected, 3);
}

TEST_F(EdFileIndex, LookupsFollowNewNumbersSavesAndFilesLeavingForTheUnusedList) {
  cEdFileIndex index(nullptr, "Meshes", true);
  cEdIndexedFile* pA = index.AddFile(mvPaths[0]);
  cEdIndexedFile* pB = index.AddFile(mvPaths[1]);
  cEdIndexedFile* pC = index.AddFile(mvPaths[2]);
  // The lookup by number has to follow the move: 0 is given up at once and 7 leads to the file.
  pA->SetNumber(7);
  EXPECT_EQ(index.GetFile(0), nullptr);
  EXPECT_EQ(index.GetFile(7), pA);
  // Saved, the files are 0, 1, 2 in list order, also in the lookups.
  index.Save(&mDoc, "");
  EXPECT_EQ(index.GetFile(0), pA);
  EXPECT_EQ(index.GetFile(1), pB);
  EXPECT_EQ(index.GetFile(2), pC);
  EXPECT_EQ(index.GetFile(7), nullptr);
  // A file without users is neither found by number nor by path; its path makes a new file.
  pB->AddUser();
  // The release that takes the count from 1 to 0 moves the file out of the list. The other two
  // never had a user and stay, so a count of 0 alone does not drop a file.
  pB->Release();
  EXPECT_EQ(index.GetFile(1), nullptr);
  EXPECT_EQ(index.GetFiles("")->size(), 2u);
  cEdIndexedFile* pNewB = index.AddFile(mvPaths[1]);
  EXPECT_NE(pNewB, pB);
  EXPECT_EQ(index.GetFile(pNewB->GetNumber()), pNewB);
  // After the save the numbers in use are 0 and 2, so these two lookups would fail if the new file
  // had been given one of them.
  EXPECT_EQ(index.GetFile(0), pA);
  EXPECT_EQ(index.GetFile(2), pC);
}

// Numbers far beyond the count of files, negative ones, and one the lookups only reach once the
// index grew: each file is found under its number, and under its new one after a move or a save.
TEST_F(EdFileIndex, FilesAreFoundUnderNumbersFarApartNegativeAndReachedLater) {
  cEdFileIndex index(nullptr, "Meshes");
  cEdIndexedFile* pFar = index.AddFile(mvPaths[0]);
  cEdIndexedFile* pNegative = index.AddFile(mvPaths[1]);
  pFar->SetNumber(1500);
  pNegative->SetNumber(-7);
  std::vector<cEdIndexedFile*> vMany;
  // The first two files took 0 and 1, so vMany[i] gets i + 2: vMany[298] is 300, and 301 falls
  // empty when the last one moves to 1600. These paths are not on disk, which AddFile accepts.
  for (int i = 0; i < 300; ++i) vMany.push_back(index.AddFile("many_" + std::to_string(i) + ".msh"));
  cEdIndexedFile* pLast = vMany.back();
  pLast->SetNumber(1600);
  const struct {
    int mlNumber;
    cEdIndexedFile* mpFile;
  } vCases[] = {{1500, pFar}, {-7, pNegative}, {1600, pLast}, {0, nullptr}, {1, nullptr},
                {2, vMany[0]}, {300, vMany[298]}, {301, nullptr}, {2000000000, nullptr}, {-1, nullptr}};
  for (const auto& c : vCases) EXPECT_EQ(index.GetFile(c.mlNumber), c.mpFile) << c.mlNumber;
  pFar->SetNumber(1501);
  EXPECT_EQ(index.GetFile(1500), nullptr);
  EXPECT_EQ(index.GetFile(1501), pFar);
  // Saved, the files are 0, 1, 2... in list order.
  index.Save(&mDoc, "");
  EXPECT_EQ(index.GetFile(0), pFar);
  EXPECT_EQ(index.GetFile(1), pNegative);
  // Two files and then 300 more make the last one the 302nd in the list, hence 301 once saved.
  EXPECT_EQ(index.GetFile(301), pLast);
  EXPECT_EQ(index.GetFile(1501), nullptr);
  EXPECT_EQ(index.GetFile(-7), nullptr);
}

TEST_F(EdFileIndex, ReleasedFilesMoveToTheUnusedListOnlyWhenTheIndexDropsThem) {
  for (bool bDrop : {false, true}) {
    cEdFileIndex index(nullptr, "Meshes", bDrop);
    cEdIndexedFile* pFile = index.AddFile(mvPaths[0]);
    pFile->AddUser();
    pFile->Release();
    pFile->Release();  // stays at 0
    EXPECT_EQ(pFile->GetUsers(), 0);
    EXPECT_EQ(index.GetUnusedFileNum(), bDrop ? 1u : 0u);
    EXPECT_EQ(index.GetFiles("")->size(), bDrop ? 0u : 1u);
  }
}

TEST_F(EdFileIndex, LoadMergesSamePathsRenumbersClashesAndReportsMissingFiles) {
  cEdFileIndex index(nullptr, "Meshes");
  // Already in the world: a as 0, b as 1, d as 4, the file count + 1 once c is read.
  index.AddFile(mvPaths[0]);
  index.AddFile(mvPaths[1]);
  cEdIndexedFile* pD = index.AddFile(mvPaths[3]);
  pD->SetNumber(4);
  index.NextNumber("");
  index.NextNumber("");  // last number 4

  const std::string sGone = Narrow(mFolder.Path("gone.msh"));
  // One entry for each outcome: a path already held, a new path whose number is taken, and a path
  // that is not on disk.
  WriteIndex((&mDoc), {{4, mvPaths[1]}, {1, mvPaths[2]}, {8, sGone}});
  // c last changed mid-June 2001, a year no other file of the folder carries.
  const utimbuf june2001{992606400, 992606400};
  // This has to come before Load, which reads c's date as it adds the file. The middle of the
  // month keeps the month the same in any time zone; months count from 0, so June is 5 below.
  ASSERT_EQ(utime(mvPaths[2].c_str(), &june2001), 0);
  (&mDoc)->GetFirstElement("FileIndex_Meshes")->CreateChildText("stray");

  test::cLogCapture log;
  index.Load((&mDoc), "");
  // b read as 4 is the b already held as 1.
  EXPECT_EQ(index.GetFile(4)->GetPath(), mvPaths[1]);
  // c read as 1 clashes with b: it takes the next free number, 5, not the count + 1 that d holds.
  cEdIndexedFile* pC = index.GetFile(1);
  ASSERT_NE(pC, nullptr);
  EXPECT_EQ(pC->GetPath(), mvPaths[2]);
  EXPECT_EQ(pC->GetNumber(), 5);
  EXPECT_EQ(pC->GetDate().year, 2001);
  EXPECT_EQ(pC->GetDate().month, 5);
  EXPECT_EQ(pD->GetNumber(), 4);
  // These are a, b, d and c: b was merged with the one held, and the missing file was not added
  // but kept under its number 8 in the missing list.
  EXPECT_EQ(index.GetFiles("")->size(), 4u);
  EXPECT_EQ(index.GetFile(8), nullptr);
  EXPECT_EQ(index.GetMissingFiles().at(8), sGone);
  EXPECT_EQ(log.Count("ERROR: Indexed file '" + sGone + "' not found\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Could not create indexed file, map might not be correct\n"), 2);

  index.ClearRenumbering();
  // With the renumbering cleared, a number means the file's own again, so 1 leads to b and no
  // longer to c.
  EXPECT_EQ(index.GetFile(1)->GetPath(), mvPaths[1]);
}

TEST_F(EdFileIndex, LoadWithoutItsElementLoadsNothing) {
  cEdFileIndex index(nullptr, "Textures");
  WriteIndex((&mDoc), {{0, mvPaths[0]}});
  test::cLogCapture log;
  index.Load((&mDoc), "");
  EXPECT_EQ(index.GetFiles("")->size(), 0u);
  EXPECT_EQ(log.CountContaining("not found"), 1);
}

class EdWorldFileIndices : public test::cWorldFixture {};

TEST_F(EdWorldFileIndices, RegisteredIndicesGoInNameOrderUnderTheUserAndAreClearedOnReset) {
  test::cTempFolder folder;
  const std::string sPath = Narrow(folder.Write("x.mat", "m"));
  // Created before "Meshes" on purpose, so that name order and order of creation differ in the
  // checks below.
  cEdFileIndex* pTex = mpWorld->CreateFileIndex("Textures", true);
  cEdFileIndex* pMesh = mpWorld->CreateFileIndex("Meshes", true);
  EXPECT_EQ(mpWorld->CreateFileIndex("Meshes", true), pMesh);
  // With false the index is made but not registered, so it is missing from the count and from the
  // saved elements.
  cEdFileIndex* pLoose = mpWorld->CreateFileIndex("Loose", false);
  EXPECT_NE(pLoose, nullptr);
  EXPECT_EQ(mpWorld->GetFileIndexCount(), 2u);
  EXPECT_EQ(mpWorld->GetFileIndex(0), pMesh);
  EXPECT_EQ(mpWorld->GetFileIndex(1), pTex);
  EXPECT_EQ(mpWorld->GetFileIndex(2), nullptr);

  pMesh->AddFile(sPath, mEditor.GetUserId());
  cXmlDocumentTiny doc;
  mpWorld->SaveFileIndices((&doc));
  std::vector<std::string> vNames;
  for (iXmlNode* pNode : (&doc)->GetChildren()) vNames.push_back(pNode->ToElement()->GetValue());
  // The textures index holds no file, yet it still writes its element.
  EXPECT_EQ(vNames, (std::vector<std::string>{"FileIndex_Meshes", "FileIndex_Textures"}));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  // The reset empties the index but keeps the object, so pMesh stays usable. Both no list and an
  // empty list for the user count as cleared.
  EXPECT_EQ(pMesh->GetFiles(mEditor.GetUserId()) == nullptr || pMesh->GetFiles(mEditor.GetUserId())->empty(), true);
  EXPECT_FALSE(mpWorld->LoadFileIndices(nullptr));
  EXPECT_TRUE(mpWorld->LoadFileIndices((&doc)));
  // The only file was saved as 0 and is found under 0 again; the folder has to live until here,
  // since Load looks for the file on disk.
  ASSERT_NE(pMesh->GetFile(0, mEditor.GetUserId()), nullptr);
}

}  // namespace
}  // namespace vyke
