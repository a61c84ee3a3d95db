// The texture index in the editor's window: a folder of the test's own with DDS images of each
// kind, a material naming one of them without extension and a file that is no image. The first
// visit runs the blocking completion task behind its progress window (read back from the screen),
// builds thumbnails and writes the ".tls" cache; a second index reads it back and runs no task.

#include "editor/browsers/EditorObjectIndexTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "editor/browsers/EdTaskIndexEntryCompletionBlocking.h"
#include "editor/framework/EdTaskHandler.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

void WriteDds(const tWString& asPath, const cVector3l& avSize, int alImages = 1) {
  cBitmap bitmap;
  bitmap.SetUpData(alImages, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(avSize);
  std::vector<unsigned char> vBytes(static_cast<size_t>(avSize.x * avSize.y * avSize.z * 4), 200);
  for (int i = 0; i < alImages; ++i) bitmap.GetData(i, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, asPath, 0));
}

// An uncompressed 24-bit image of the given size.
void WriteTga(const tWString& asPath, int alWidth, int alHeight) {
  std::vector<unsigned char> vBytes(18, 0);
  vBytes[2] = 2;
  vBytes[12] = static_cast<unsigned char>(alWidth & 0xff);
  vBytes[13] = static_cast<unsigned char>(alWidth >> 8);
  vBytes[14] = static_cast<unsigned char>(alHeight & 0xff);
  vBytes[15] = static_cast<unsigned char>(alHeight >> 8);
  vBytes[16] = 24;
  vBytes.resize(vBytes.size() + static_cast<size_t>(alWidth * alHeight * 3), 120);
  std::ofstream file(cSystem::WideToUtf8(asPath), std::ios::binary);
  file.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
}

class EditorObjectIndexTexturesTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    mRoot.MakeFolder("walls");
    mRoot.MakeFolder("many");
    WriteDds(mRoot.Path("walls/strip.dds"), cVector3l(256, 1, 1));
    WriteDds(mRoot.Path("walls/volume.dds"), cVector3l(64, 64, 16));
    WriteDds(mRoot.Path("walls/sky.dds"), cVector3l(8, 8, 1), 6);
    WriteDds(mRoot.Path("walls/wall.dds"), cVector3l(16, 8, 1));
    mRoot.Write("walls/stone.mat",
                "<Material><Main Type=\"soliddiffuse\"/><TextureUnits><Diffuse File=\"wall\"/></TextureUnits></Material>");
    mRoot.Write("walls/junk.dds", "no image");
    mRoot.Write("walls/readme.txt", "not listed");
  }
  std::unique_ptr<cEditorObjectIndexTextures> MakeIndex() {
    auto pIndex = std::make_unique<cEditorObjectIndexTextures>(mpEditor, mRoot.Path("walls/"), "dds, mat");
    pIndex->SetCompletionTaskFactory(&cEdTaskIndexEntryCompletionBlocking::CreateForAllEntries);
    return pIndex;
  }
  cEditorObjectIndexEntryTexture* Entry(iEdObjectIndex& aIndex, const tString& asName) {
    auto& entries = aIndex.GetRootDir()->GetEntries();
    auto it = entries.find(asName);
    return it == entries.end() ? nullptr : static_cast<cEditorObjectIndexEntryTexture*>(it->second);
  }
  cEdTaskHandler* Tasks() { return mpEditor->GetTaskHandler(); }
  bool TaskQueued() { return Tasks()->GetRunningTask() || !Tasks()->GetWaitingTasks().empty(); }
  void CheckKinds(iEdObjectIndex& aIndex) {
    struct tCase {
      tString msName;
      eTextureType mType;
      cVector3l mvSize;
    };
    for (const tCase& c : {tCase{"strip.dds", eTextureType_1D, cVector3l(256, 1, 1)},
                           tCase{"volume.dds", eTextureType_3D, cVector3l(64, 64, 16)},
                           tCase{"sky.dds", eTextureType_CubeMap, cVector3l(8, 8, 1)},
                           tCase{"wall.dds", eTextureType_2D, cVector3l(16, 8, 1)},
                           tCase{"stone.mat", eTextureType_2D, cVector3l(16, 8, 1)},
                           tCase{"junk.dds", eTextureType_LastEnum, cVector3l(0, 0, 0)}}) {
      cEditorObjectIndexEntryTexture* pEntry = Entry(aIndex, c.msName);
      ASSERT_NE(pEntry, nullptr) << c.msName;
      EXPECT_EQ(pEntry->GetTextureType(), c.mType) << c.msName;
      EXPECT_EQ(pEntry->GetSize(), c.mvSize) << c.msName;
      EXPECT_EQ(pEntry->IsComplete(), c.msName != "junk.dds") << c.msName;
    }
  }

  cTempFolder mRoot;
};

TEST_F(EditorObjectIndexTexturesTest, FirstVisitCompletesBehindTheProgressWindowSecondReadsTheCache) {
  auto pIndex = MakeIndex();
  EXPECT_EQ(pIndex->GetCachePath(), mpEditor->GetTempDir() + u"walls.tls");
  Shot();
  const std::vector<unsigned char> vBefore = mvPixels;
  pIndex->Rebuild();
  ASSERT_EQ(Tasks()->GetWaitingTasks().size(), 1u);
  EXPECT_EQ(Tasks()->GetWaitingTasks().front()->GetName(), u"Blocking completion for index Textures");
  // Every file is listed under its name with the extension; the text file is not.
  tStringVec vNames;
  for (auto& [sName, pEntry] : pIndex->GetRootDir()->GetEntries()) vNames.push_back(sName);
  EXPECT_EQ(vNames, (tStringVec{"junk.dds", "sky.dds", "stone.mat", "strip.dds", "volume.dds", "wall.dds"}));

  cLogCapture log;
  Frame({});
  auto* pTask = dynamic_cast<cEdTaskIndexEntryCompletionBlocking*>(Tasks()->GetRunningTask());
  ASSERT_NE(pTask, nullptr);
  ASSERT_NE(pTask->GetWindow(), nullptr);
  EXPECT_EQ(pTask->GetWindow()->GetSize(), cVector2f(450, 150));
  EXPECT_EQ(pTask->GetWindow()->GetText(), u"Refreshing index");
  // The window, centred on the screen, covers what was there; a few pixels outside it nothing changed.
  Shot();
  const int lLeft = (mvWindow.x - 450) / 2, lTop = (mvWindow.y - 150) / 2;
  auto Changed = [&](int alX, int alY) {
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - alY) * mvWindow.x + static_cast<size_t>(alX)) * 4;
    return vBefore[lIdx] != mvPixels[lIdx] || vBefore[lIdx + 1] != mvPixels[lIdx + 1] ||
           vBefore[lIdx + 2] != mvPixels[lIdx + 2];
  };
  int lInsideChanged = 0;
  const int lInside[][2] = {{5, 5}, {445, 5}, {5, 145}, {445, 145}, {225, 20}, {225, 75}, {400, 120}, {100, 140}};
  for (const auto& p : lInside) lInsideChanged += Changed(lLeft + p[0], lTop + p[1]) ? 1 : 0;
  EXPECT_EQ(lInsideChanged, 8);
  const int lOutside[][2] = {{-4, 75}, {454, 75}, {225, -4}, {225, 154}, {-4, -4}, {454, 154}};
  for (const auto& p : lOutside) EXPECT_FALSE(Changed(lLeft + p[0], lTop + p[1])) << p[0] << "," << p[1];

  for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
  EXPECT_FALSE(TaskQueued());
  EXPECT_EQ(log.Count("Working on entry wall.dds\n"), 1);
  EXPECT_EQ(log.CountContaining("Broken entry: " + cSystem::WideToUtf8(mRoot.Path("walls/junk.dds"))), 1);
  CheckKinds(*pIndex);
  EXPECT_EQ(Entry(*pIndex, "stone.mat")->GetTextureFile(), cSystem::WideToUtf8(mRoot.Path("walls/wall.dds")));
  for (const char* sName : {"strip.dds", "sky.dds", "wall.dds", "stone.mat"}) {
    EXPECT_TRUE(cSystem::FileExists(Entry(*pIndex, sName)->GetThumbnailPath())) << sName;
  }

  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.CreateFromFile(pIndex->GetCachePath()));
  EXPECT_EQ(doc.GetValue(), "Textures");
  cXmlElement* pWall = nullptr;
  for (iXmlNode* pNode : doc.GetFirstElement("RootDir")->GetFirstElement("Entries")->GetChildren()) {
    if (pNode->ToElement()->GetAttributeString("Filename") == "wall.dds") pWall = pNode->ToElement();
  }
  ASSERT_NE(pWall, nullptr);
  EXPECT_EQ(pWall->GetValue(), "Texture");
  EXPECT_EQ(pWall->GetAttributeString("Type"), "2D");
  EXPECT_EQ(pWall->GetAttributeString("Size"), "16 8 1");

  // The second run reads it all back from the cache. The broken file was deleted meanwhile: the
  // folder changed, so its entries are completed once more; a third run has nothing to do.
  std::filesystem::remove(mRoot.Root() / "walls/junk.dds");
  auto pAgain = MakeIndex();
  pAgain->Rebuild();
  EXPECT_EQ(Entry(*pAgain, "junk.dds"), nullptr);
  for (const char* sName : {"strip.dds", "volume.dds", "sky.dds", "wall.dds", "stone.mat"}) {
    cEditorObjectIndexEntryTexture* pEntry = Entry(*pAgain, sName);
    ASSERT_NE(pEntry, nullptr) << sName;
    EXPECT_TRUE(pEntry->IsComplete()) << sName;
    EXPECT_EQ(pEntry->GetTextureType(), Entry(*pIndex, sName)->GetTextureType()) << sName;
    EXPECT_EQ(pEntry->GetSize(), Entry(*pIndex, sName)->GetSize()) << sName;
    EXPECT_FALSE(pEntry->IsThumbnailNeeded()) << sName;
  }
  for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
  auto pThird = MakeIndex();
  pThird->Rebuild();
  EXPECT_FALSE(TaskQueued());
  EXPECT_EQ(log.CountContaining("Refreshing index Textures took "), 2) << "the second and third run";
}

TEST_F(EditorObjectIndexTexturesTest, TypeNamesReadBackExactly) {
  for (const char* sName : {"1D", "2D", "3D", "CubeMap"}) {
    EXPECT_EQ(cEditorObjectIndexEntryTexture::GetTypeName(cEditorObjectIndexEntryTexture::TypeFromString(sName)), sName);
  }
  for (const char* sName : {"", "cubemap", "Cube", "2D "}) {
    EXPECT_EQ(cEditorObjectIndexEntryTexture::TypeFromString(sName), eTextureType_LastEnum) << sName;
  }
  EXPECT_EQ(cEditorObjectIndexEntryTexture::GetTypeName(eTextureType_LastEnum), "");

  // A cache entry with an unknown kind stays complete, its kind undetermined.
  {
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
  }
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.CreateFromFile(mpEditor->GetTempDir() + u"walls.tls"));
  for (iXmlNode* pNode : doc.GetFirstElement("RootDir")->GetFirstElement("Entries")->GetChildren()) {
    if (pNode->ToElement()->GetAttributeString("Filename") == "wall.dds") pNode->ToElement()->SetAttributeString("Type", "Cube");
  }
  ASSERT_TRUE(doc.SaveToFile(mpEditor->GetTempDir() + u"walls.tls"));
  auto pIndex = MakeIndex();
  pIndex->Rebuild();
  EXPECT_TRUE(Entry(*pIndex, "wall.dds")->IsComplete());
  EXPECT_EQ(Entry(*pIndex, "wall.dds")->GetTextureType(), eTextureType_LastEnum);
  EXPECT_EQ(Entry(*pIndex, "wall.dds")->GetSize(), cVector3l(16, 8, 1));
}

// The indexed folder becomes a resource directory, whether the index scanned the disk or read its
// cache, so the files the user picks from it load by name.
TEST_F(EditorObjectIndexTexturesTest, IndexedFolderBecomesAResourceDirectory) {
  cResources* pResources = mpEditor->GetEngine()->GetResources();
  const tWString sFolder = cString::RemoveSlashAtEndW(mRoot.Path("walls/"));
  auto Known = [&] { return pResources->GetFileSearcher()->GetFilePath("strip.dds"); };
  ASSERT_TRUE(Known().empty());
  {
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    EXPECT_EQ(Known(), mRoot.Path("walls/strip.dds")) << "scanned from the disk";
    for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
  }
  pResources->RemoveResourceDir(sFolder);
  ASSERT_TRUE(Known().empty());
  auto pAgain = MakeIndex();
  pAgain->Rebuild();
  EXPECT_EQ(Known(), mRoot.Path("walls/strip.dds")) << "read from the cache";
  const auto& lstDirs = pResources->GetResourceDirs();
  EXPECT_EQ(std::count_if(lstDirs.begin(), lstDirs.end(), [&](const cResourceDirectory& aDir) { return aDir.msPath == sFolder; }), 1);
}

// The estimate waits for eleven entries, then counts the seconds per entry times those left.
TEST_F(EditorObjectIndexTexturesTest, EstimateIsFirstShownAfterTheEleventhEntry) {
  {
    // A refresh replaces the task still waiting over the entries it rebuilds; the index going
    // first takes it out of the queue unstarted.
    auto pWaiting = MakeIndex();
    pWaiting->Rebuild();
    pWaiting->Refresh();
    ASSERT_EQ(Tasks()->GetWaitingTasks().size(), 1u);
    EXPECT_EQ(Tasks()->GetWaitingTasks().front(), pWaiting->GetCompletionTask());
  }
  EXPECT_FALSE(TaskQueued());
  for (int i = 0; i < 13; ++i) WriteDds(mRoot.Path("many/t" + std::to_string(10 + i) + ".dds"), cVector3l(4, 4, 1));
  auto pIndex = std::make_unique<cEditorObjectIndexTextures>(mpEditor, mRoot.Path("many"), "dds");
  pIndex->SetCompletionTaskFactory(&cEdTaskIndexEntryCompletionBlocking::CreateForAllEntries);
  pIndex->Rebuild();
  ASSERT_EQ(Tasks()->GetWaitingTasks().size(), 1u);
  iWidget* pAttention = mpSet->GetAttentionWidget();
  Frame({});
  auto* pTask = dynamic_cast<cEdTaskIndexEntryCompletionBlocking*>(Tasks()->GetRunningTask());
  ASSERT_NE(pTask, nullptr);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(pTask->GetLabelEstimate()->GetText(), u"(calculating)") << i;
    pTask->Update(0);
    EXPECT_EQ(pTask->GetLabelLeft()->GetText(), cString::To16Char(std::to_string(13 - i)));
    EXPECT_EQ(pTask->GetLabelEntry()->GetText(), cString::To16Char("t" + std::to_string(9 + i) + ".dds"));
  }
  // Well below a second per entry for two entries left.
  EXPECT_EQ(pTask->GetLabelEstimate()->GetText(), u"0 seconds");
  // An index that goes first takes its task along, ended, with the window gone.
  pIndex.reset();
  EXPECT_FALSE(TaskQueued());
  Frame({});
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAttention);

  struct tCase {
    int mlSeconds;
    const char16_t* msText;
  };
  for (const tCase& c : {tCase{125, u"2 minutes, 5 seconds"}, tCase{45, u"45 seconds"}, tCase{60, u"1 minutes, 0 seconds"},
                         tCase{0, u"0 seconds"}}) {
    EXPECT_EQ(cEdTaskIndexEntryCompletionBlocking::FormatEstimate(c.mlSeconds), c.msText) << c.mlSeconds;
  }
}

// Which image a material stands for: a name without extension takes the last of the loaders'
// extensions that has a file; a material naming nothing findable, or no texture unit, stands for
// nothing and stays incomplete; only a lower-case "mat" makes a material.
TEST_F(EditorObjectIndexTexturesTest, MaterialStandsForTheImageOfItsFirstTextureUnit) {
  mRoot.MakeFolder("mats");
  WriteDds(mRoot.Path("mats/brick.dds"), cVector3l(16, 8, 1));
  WriteTga(mRoot.Path("mats/brick.tga"), 4, 2);
  auto Material = [&](const char* asFile, const tString& asUnits) {
    mRoot.Write(tString("mats/") + asFile, "<Material><Main Type=\"soliddiffuse\"/>" + asUnits + "</Material>");
  };
  Material("brick.mat", "<TextureUnits><Diffuse File=\"brick\"/><NMap File=\"brick.dds\"/></TextureUnits>");
  Material("lost.mat", "<TextureUnits><Diffuse File=\"nowhere.dds\"/></TextureUnits>");
  Material("bare.mat", "");
  Material("empty.mat", "<TextureUnits></TextureUnits>");
  Material("PLATE.MAT", "<TextureUnits><Diffuse File=\"brick.dds\"/></TextureUnits>");
  ASSERT_EQ(mpEditor->GetEngine()->GetResources()->GetBitmapLoaderHandler()->GetSupportedTypes().front(), "dds");

  auto pIndex = std::make_unique<cEditorObjectIndexTextures>(mpEditor, mRoot.Path("mats"), "mat");
  pIndex->Rebuild();
  const tString sFolder = cSystem::WideToUtf8(mRoot.Path("mats/"));
  struct tCase {
    const char* msName;
    bool mbMaterial;
    tString msTextureFile;
    bool mbComplete;
    cVector3l mvSize;
  };
  cLogCapture log;
  for (const tCase& c : {tCase{"brick.mat", true, sFolder + "brick.tga", true, cVector3l(4, 2, 1)},
                         tCase{"lost.mat", true, "", false, cVector3l(0, 0, 0)},
                         tCase{"bare.mat", true, "", false, cVector3l(0, 0, 0)},
                         tCase{"empty.mat", true, "", false, cVector3l(0, 0, 0)},
                         tCase{"PLATE.MAT", false, sFolder + "PLATE.MAT", false, cVector3l(0, 0, 0)}}) {
    cEditorObjectIndexEntryTexture* pEntry = Entry(*pIndex, c.msName);
    ASSERT_NE(pEntry, nullptr) << c.msName << " is listed";
    EXPECT_EQ(pEntry->GetTextureFile(), c.msTextureFile) << c.msName;
    EXPECT_EQ(pEntry->IsMaterial(), c.mbMaterial) << c.msName;
    EXPECT_EQ(pEntry->Complete(), c.mbComplete) << c.msName;
    EXPECT_EQ(pEntry->IsComplete(), c.mbComplete) << c.msName;
    EXPECT_EQ(pEntry->GetSize(), c.mvSize) << c.msName;
    EXPECT_EQ(pEntry->GetTextureType(), c.mbComplete ? eTextureType_2D : eTextureType_LastEnum) << c.msName;
  }
  EXPECT_EQ(log.CountContaining("Broken entry: "), 4);
  EXPECT_EQ(Entry(*pIndex, "bare.mat")->GetMaterialTextureFile(), "");
  EXPECT_EQ(Entry(*pIndex, "brick.mat")->GetMaterialTextureFile(), "brick.tga");
  for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
}

// The index's notifier hears its completion task start, step and end; the task does not own it,
// so it outlives the task and goes with the index.
TEST_F(EditorObjectIndexTexturesTest, CompletionTaskTellsTheIndexNotifierWhichOutlivesIt) {
  struct cRecorder : public iEdTaskNotifier {
    cRecorder(std::vector<int>* apEvents, int* apDeleted) : mpEvents(apEvents), mpDeleted(apDeleted) {}
    ~cRecorder() override { ++*mpDeleted; }
    void Notify(int alEvent) override { mpEvents->push_back(alEvent); }
    std::vector<int>* mpEvents;
    int* mpDeleted;
  };
  std::vector<int> vEvents;
  int lDeleted = 0;
  auto pIndex = MakeIndex();
  pIndex->SetTaskNotifier(new cRecorder(&vEvents, &lDeleted));
  pIndex->Rebuild();
  ASSERT_EQ(Tasks()->GetWaitingTasks().size(), 1u);
  EXPECT_EQ(Tasks()->GetWaitingTasks().front()->GetNotifier(), pIndex->GetTaskNotifier());
  for (int i = 0; i < 20 && TaskQueued(); ++i) Frame({});
  ASSERT_FALSE(TaskQueued());
  // Started, one step per entry of the six, ended.
  EXPECT_EQ(vEvents, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(lDeleted, 0);
  pIndex.reset();
  EXPECT_EQ(lDeleted, 1);

  // A folder with nothing to list still gets its task: it starts, is done before its first step
  // and ends, its window gone and the input back where it was.
  mRoot.MakeFolder("bare");
  vEvents.clear();
  auto pBare = std::make_unique<cEditorObjectIndexTextures>(mpEditor, mRoot.Path("bare"), "dds");
  pBare->SetCompletionTaskFactory(&cEdTaskIndexEntryCompletionBlocking::CreateForAllEntries);
  pBare->SetTaskNotifier(new cRecorder(&vEvents, &lDeleted));
  Frame({});  // the first task's window goes at the frame after its end
  iWidget* pAttention = mpSet->GetAttentionWidget();
  pBare->Rebuild();
  Frame({});
  ASSERT_NE(dynamic_cast<cEdTaskIndexEntryCompletionBlocking*>(Tasks()->GetRunningTask()), nullptr);
  EXPECT_NE(mpSet->GetAttentionWidget(), pAttention) << "the progress window holds the input";
  for (int i = 0; i < 5 && TaskQueued(); ++i) Frame({});
  EXPECT_FALSE(TaskQueued());
  EXPECT_EQ(vEvents, (std::vector<int>{0, 2}));
  Frame({});
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAttention);
}

}  // namespace
}  // namespace vyke::test
