/*
 * Runs the resources module as a whole on temporary folders with a recording back end, from
 * start-up and frame calls through file indexing, XML documents, translations and loader lookup to
 * shutdown. The fixture makes the temporary folder the working folder, so relative paths resolve
 * inside it, and constructs the module without initializing it; a test calls Init only when it
 * needs the managers. Ownership is checked from outside, by counting deletions and releases around
 * a reset of the module. Many expectations compare log lines word for word, so the wording and
 * order of those lines are part of the tested behaviour.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "engine/resources/AnimationManager.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/ParticleManager.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/ScriptManager.h"
#include "engine/resources/SoundEntityManager.h"
#include "engine/resources/SoundManager.h"
#include "engine/resources/TextureLoaderHandler.h"
#include "engine/resources/TextureManager.h"
#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoManager.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// The closing rule of a log block carries one more newline than the opening one, which is why the
// expectations add "\n" to it there.
const std::string kDashes = "--------------------------------------------------------\n";

// A document that reports its deletion, to tell who deleted what.
class cCountedXmlDocument : public cXmlDocumentTiny {
 public:
  // The counter is borrowed and written to by the destructor, so it must outlive the document,
  // including one that is deleted only when the module is reset.
  explicit cCountedXmlDocument(int* apDeletions) : mpDeletions(apDeletions) {}
  ~cCountedXmlDocument() override { ++*mpDeletions; }

 private:
  int* mpDeletions;
};

// A back end that notes the order of the loader registrations and counts its documents.
class cRecordingBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { Note("bitmap", apHandler); }
  void AddOtherLoaders(cTextureLoaderHandler* apHandler) override { Note("other", apHandler); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { Note("mesh", apHandler); }
  void AddVideoLoaders(cVideoLoaderHandler* apHandler) override { Note("video", apHandler); }
  // The caller receives a new document to own. The back end keeps no pointer, only the counter
  // that its documents share.
  iXmlDocument* CreateXmlDocument(const tString&) override { return new cCountedXmlDocument(&mlDocumentsDeleted); }

  // Both lists grow together, so entry i of one belongs to entry i of the other. Handlers are kept
  // as plain addresses because their types differ and they are only compared, never used.
  void Note(const std::string& asWhat, const void* apHandler) {
    mvCalls.push_back(asWhat);
    mvHandlers.push_back(apHandler);
  }

  std::vector<std::string> mvCalls;
  std::vector<const void*> mvHandlers;
  int mlDocumentsDeleted = 0;
};

// The lines from the first one equal to asFirst on, or nothing when it was not logged.
std::vector<std::string> LinesFrom(const test::cLogCapture& aLog, const std::string& asFirst) {
  const auto& vLines = aLog.Lines();
  auto it = std::find(vLines.begin(), vLines.end(), asFirst);
  return std::vector<std::string>(it, vLines.end());
}

// Members are destroyed in reverse order, so the module, declared last, goes first, while the log
// capture, back end and system it was given still exist. Keep it last when adding members. The
// working folder likewise needs the temporary folder declared before it.
class ResourcesTest : public ::testing::Test {
 protected:
  // Only the system is real. The seven null arguments mean that start-up has to get by without
  // what they stand for.
  void Init() { mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  cSystem mSystem{nullptr};
  cRecordingBackEnd mBackEnd;
  test::cLogCapture mLog;
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
};

TEST_F(ResourcesTest, Init_LogsTheStartUpSteps) {
  Init();
  // The capture already runs while the module is constructed, so the comparison starts at the
  // module's own opening line and leaves out anything logged earlier.
  EXPECT_EQ(LinesFrom(mLog, "Initializing Resources Module\n"),
            (std::vector<std::string>{"Initializing Resources Module\n", kDashes, " Creating loader handlers \n",
                                      " Creating resource managers\n", " Adding loaders to handlers \n",
                                      kDashes + "\n"}));
}

TEST_F(ResourcesTest, Init_CreatesTheManagersInTheirUpdateOrder) {
  EXPECT_EQ(mpResources->GetName(), "Resources");
  EXPECT_TRUE(mpResources->GetManagers().empty());
  Init();

  const std::vector<iResourceManager*>& vManagers = mpResources->GetManagers();
  // The vectors are compared element by element, so a manager inserted, dropped or moved in the
  // module has to be matched here at the same position.
  const std::vector<iResourceManager*> vExpected = {
      mpResources->GetImageManager(),       mpResources->GetGpuShaderManager(), mpResources->GetParticleManager(),
      mpResources->GetSoundManager(),       mpResources->GetFontManager(),      mpResources->GetScriptManager(),
      mpResources->GetTextureManager(),     mpResources->GetMaterialManager(),  mpResources->GetMeshManager(),
      mpResources->GetSoundEntityManager(),
      mpResources->GetAnimationManager(),   mpResources->GetVideoManager(),     mpResources->GetEntFileManager()};
  EXPECT_EQ(vManagers, vExpected);
  for (iResourceManager* pManager : vManagers) {
    // A null entry must end the test here, because the next line and the typeid checks below
    // dereference the pointers.
    ASSERT_NE(pManager, nullptr);
    // All managers share the module's one searcher, so a directory indexed once serves each of
    // them.
    EXPECT_EQ(pManager->GetFileSearcher(), mpResources->GetFileSearcher());
  }
  // Applied to a dereferenced pointer, typeid gives the object's real class, which ties both ends
  // of the list to a concrete type and not just to what the getters return.
  EXPECT_EQ(typeid(*vManagers.front()), typeid(cImageManager));
  EXPECT_EQ(typeid(*vManagers.back()), typeid(cEntFileManager));
  EXPECT_EQ(mpResources->GetLowLevelSystem(), mSystem.GetLowLevel());

  // Every frame call reaches the managers; with nothing loaded it changes nothing.
  mpResources->Update(1.0f / 60.0f);
  mpResources->VariableUpdate(1.0f / 60.0f);
  for (iResourceManager* pManager : vManagers) EXPECT_EQ(pManager->GetResourceNum(), 0u);
}

// The nice value of every thread of this process by its name, read from the system's
// process table.
std::map<std::string, std::vector<int>> NiceByThreadName() {
  // Thread names need not be unique, so each name maps to a list with one nice value per thread.
  std::map<std::string, std::vector<int>> mapNice;
  // On Linux this folder has one entry for each thread of the process.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string sName, sStat;
    std::getline(std::ifstream(task.path() / "comm"), sName);
    std::getline(std::ifstream(task.path() / "stat"), sStat);
    // The fields after the name, which stands in brackets: state is field 3, nice field 19.
    const size_t lClose = sStat.rfind(')');
    // A thread that has ended since the folder was listed can leave an empty line here, which has
    // no bracket and is skipped. The search runs from the end because a thread name may itself
    // contain brackets or spaces.
    if (lClose == std::string::npos) continue;
    // Two characters on from the bracket, past the space, stands field 3.
    std::istringstream fields(sStat.substr(lClose + 2));
    std::string sField;
    // The loop only discards: its 16 reads take fields 3 to 18, so the next value read is field
    // 19.
    for (int i = 3; i < 19 && fields >> sField; ++i) {
    }
    int lNice = 0;
    if (fields >> lNice) mapNice[sName].push_back(lNice);
  }
  return mapNice;
}

// The managers that stream each start their thread under its name, below the others' priority.
TEST_F(ResourcesTest, Init_StartsTheStreamingThreadsByNameAtLowPriority) {
  // A new thread inherits the nice value of the thread that starts it, so the expectation is
  // relative to the test's own. A higher value means lower priority, and 19 is the highest: a base
  // of 0 gives 2, a base of 18 gives 19 and not 20.
  const int lBaseNice = getpriority(PRIO_PROCESS, 0);
  const int lLowNice = std::min(lBaseNice + 2, 19);
  Init();

  const std::vector<std::string> vNames = {"MeshStream", "TextureStream", "AnimStream"};
  // Comparing with a list of exactly one value also rejects a name carried by two threads, not
  // just a thread that is absent or still at the old priority.
  auto AllLow = [&](const std::map<std::string, std::vector<int>>& amapNice) {
    return std::all_of(vNames.begin(), vNames.end(), [&](const std::string& asName) {
      auto it = amapNice.find(asName);
      return it != amapNice.end() && it->second == std::vector<int>{lLowNice};
    });
  };
  // Each thread names itself and lowers its priority as it starts.
  std::map<std::string, std::vector<int>> mapNice = NiceByThreadName();
  // The threads may not have run yet when Init returns, so the table is polled, with at most 1000
  // pauses of 10 ms, about ten seconds. The loop ends as soon as all three match.
  for (int i = 0; i < 1000 && !AllLow(mapNice); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mapNice = NiceByThreadName();
  }
  for (const std::string& sName : vNames) {
    // Checking name by name makes a failure say which thread is wrong. For an absent name the
    // map's operator[] adds an empty list, which fails the comparison.
    EXPECT_EQ(mapNice[sName], std::vector<int>{lLowNice}) << sName;
  }
}

TEST_F(ResourcesTest, FrameCalls_BeforeInitDoNothing) {
  mpResources->Update(0.5f);
  mpResources->VariableUpdate(0.5f);
  EXPECT_TRUE(mpResources->GetManagers().empty());
  EXPECT_EQ(mpResources->GetImageManager(), nullptr);
}

TEST_F(ResourcesTest, Init_RegistersTheBackEndLoadersAfterTheManagers) {
  Init();
  EXPECT_EQ(mBackEnd.mvCalls, (std::vector<std::string>{"bitmap", "mesh", "video", "other"}));
  // Comparing addresses ties each call to the handler the module itself gives out, so two swapped
  // handlers would show even with the calls in the right order.
  EXPECT_EQ(mBackEnd.mvHandlers, (std::vector<const void*>{mpResources->GetBitmapLoaderHandler(),
                                                           mpResources->GetMeshLoaderHandler(),
                                                           mpResources->GetVideoLoaderHandler(),
                                                           mpResources->GetTextureLoaderHandler()}));
  // The comparison above would also hold if both sides were null, so that is ruled out here. The
  // world handler exists as well, though no recorded call receives it.
  EXPECT_NE(mpResources->GetMeshLoaderHandler(), nullptr);
  EXPECT_NE(mpResources->GetBitmapLoaderHandler(), nullptr);
  EXPECT_NE(mpResources->GetTextureLoaderHandler(), nullptr);
  EXPECT_NE(mpResources->GetWorldLoaderHandler(), nullptr);
  EXPECT_NE(mpResources->GetVideoLoaderHandler(), nullptr);
}

TEST_F(ResourcesTest, Init_SecondCallIsRefused) {
  Init();
  // This has to be a copy: a reference would follow the module's list, and the comparison after
  // the second Init would then hold whatever happened to it.
  const std::vector<iResourceManager*> vFirst = mpResources->GetManagers();
  Init();
  EXPECT_EQ(mpResources->GetManagers(), vFirst);
  EXPECT_EQ(mLog.Count("ERROR: The resources module is already initialized\n"), 1);
}

TEST_F(ResourcesTest, Init_QueuesTheCoreShaderSources) {
  // The three files cover a source in a subfolder, an extension in capitals and a file that is no
  // shader; only the first two may be queued.
  mFolder.Write("core/shaders/deferred/light.vksl", "x");
  mFolder.Write("core/shaders/Solid.GLSL", "x");
  mFolder.Write("core/shaders/readme.txt", "x");
  Init();

  tWStringList lstPending = mpResources->GetGpuShaderManager()->GetPendingSourceFiles();
  // Both sides are turned into full paths, so the check does not depend on the form in which the
  // manager keeps them. Their order still counts, with the subfolder's file first.
  for (tWString& sPath : lstPending) sPath = cSystem::GetFullFilePath(sPath);
  EXPECT_EQ(lstPending, (tWStringList{cSystem::GetFullFilePath(mFolder.Path("core/shaders/deferred/light.vksl")),
                                      cSystem::GetFullFilePath(mFolder.Path("core/shaders/Solid.GLSL"))}));
}

TEST_F(ResourcesTest, WithoutBackEnd_InitWorksAndDocumentsFailCleanly) {
  mFolder.Write("xml/settings.xml", "<Settings />\n");
  // This is a second module with neither back end nor system; the fixture's own one stays
  // uninitialized.
  cResources resources(nullptr, nullptr);
  resources.AddResourceDir(u"xml", false);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(resources.GetManagers().empty());
  // This test creates no core/shaders folder, so there is nothing to queue.
  EXPECT_TRUE(resources.GetGpuShaderManager()->GetPendingSourceFiles().empty());

  // The file exists and its folder is registered, so what fails is the lack of a back end to make
  // the document.
  EXPECT_EQ(resources.LoadXmlDocument("settings.xml"), nullptr);
  EXPECT_EQ(mLog.Count("ERROR: No resources back end to create XML documents with\n"), 1);
  EXPECT_FALSE(resources.LoadResourceDirsFile("settings.xml", false, false));
}

TEST_F(ResourcesTest, Exit_DeletesEverythingInOrderWithItsLogLines) {
  Init();
  mLog.Clear();
  mpResources.reset();
  // The lines stand for the order of deletion: meshes go before materials, materials before
  // textures, and the texture stream thread is stopped before the textures are destroyed. Moving a
  // step in the shutdown changes this list.
  EXPECT_EQ(mLog.Lines(), (std::vector<std::string>{"Exiting Resources Module\n", kDashes, " Done with fonts\n",
                                                    " Done with scripts\n", " Done with particles\n",
                                                    " Done with sounds\n", " Done with meshes\n",
                                                    " Done with materials\n",
                                                    " Done with Gpu programs\n", " Done with images\n",
                                                    " Stopped texture stream thread\n",
                                                    " Destroyed all textures\n",
                                                    " Done with sound entities\n", " Done with animations\n",
                                                    " Done with ent files\n", " All resources deleted\n",
                                                    kDashes + "\n"}));
}

TEST_F(ResourcesTest, Exit_WithoutInitOnlyFramesTheLog) {
  mpResources.reset();
  // Without Init there are no managers to delete, so the "Done with" lines are absent and only the
  // frame remains.
  EXPECT_EQ(mLog.Lines(), (std::vector<std::string>{"Exiting Resources Module\n", kDashes,
                                                    " All resources deleted\n", kDashes + "\n"}));
}

TEST_F(ResourcesTest, ResourceDirsFile_IsReadIntoDirectoriesAndTheIndex) {
  mFolder.Write("data/models/chair.msh", "x");
  mFolder.Write("data/models/old/table.msh", "x");
  mFolder.Write("textures/wood.dds", "x");
  // The three entries differ on purpose: one with a leading slash and subfolders, one with only a
  // path, and one marked CacheOnly, which this call leaves out, so two directories are registered.
  mFolder.Write("resources.cfg",
                "<Resources>\n"
                "  <Directory Path=\"/data\" AddSubDirs=\"true\" />\n"
                "  <Directory Path=\"textures\" />\n"
                "  <Directory Path=\"cache\" CacheOnly=\"true\" />\n"
                "</Resources>\n");

  ASSERT_TRUE(mpResources->LoadResourceDirsFile("resources.cfg", false, false));
  const std::list<cResourceDirectory>& lstDirs = mpResources->GetResourceDirs();
  ASSERT_EQ(lstDirs.size(), 2u);
  // The leading slash of "/data" is dropped, which keeps the path relative to the working folder.
  // An entry without AddSubDirs gets false, as the second one shows.
  EXPECT_EQ(lstDirs.front(), cResourceDirectory(u"data", true, "*.*", false));
  EXPECT_EQ(lstDirs.back(), cResourceDirectory(u"textures", false, "*.*", false));
  EXPECT_EQ(mpResources->GetLoadedResourceDirsFiles(), tStringVec{"resources.cfg"});

  cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  // The index is asked by bare file name. table.msh lies two levels below data, so it is found
  // only because subfolders were included.
  EXPECT_FALSE(pSearcher->GetFilePath("table.msh").empty());
  EXPECT_FALSE(pSearcher->GetFilePath("wood.dds").empty());

  // Clearing must empty the index along with the list, or files of dropped directories would still
  // be found. The searcher itself stays in use.
  mpResources->ClearResourceDirs();
  EXPECT_TRUE(mpResources->GetResourceDirs().empty());
  EXPECT_TRUE(pSearcher->GetFilePath("wood.dds").empty());
}

TEST_F(ResourcesTest, ResourceDirsFile_MissingFileFailsAndIsNotRecorded) {
  EXPECT_FALSE(mpResources->LoadResourceDirsFile("missing.cfg", false, false));
  EXPECT_TRUE(mpResources->GetLoadedResourceDirsFiles().empty());
  EXPECT_EQ(mLog.Count("ERROR: Couldn't load XML file 'missing.cfg'!\n"), 1);
}

TEST_F(ResourcesTest, AddResourceFile_IndexesOnlyFilesOfRegisteredDirectories) {
  mFolder.MakeFolder("maps");
  // The folder is registered while still empty, so new.vkm can enter the index only through
  // AddResourceFile below.
  EXPECT_TRUE(mpResources->AddResourceDir(u"maps", false));
  mFolder.Write("maps/new.vkm", "x");
  mFolder.Write("other/new2.vkm", "x");

  EXPECT_TRUE(mpResources->AddResourceFile(u"maps/new.vkm", true));
  // The file exists on disk, but its folder was never registered, so it is refused and stays out
  // of the index.
  EXPECT_FALSE(mpResources->AddResourceFile(u"other/new2.vkm", true));
  EXPECT_FALSE(mpResources->GetFileSearcher()->GetFilePath("new.vkm").empty());
  EXPECT_TRUE(mpResources->GetFileSearcher()->GetFilePath("new2.vkm").empty());
}

class ResourcesXmlTest : public ResourcesTest {
 protected:
  // The files are written before the folder is registered, so that the registration finds them.
  // broken.xml lacks the end of its tag, which makes it fail in the parser and not in the lookup.
  // Init is not called: documents work without the managers.
  void SetUp() override {
    mFolder.Write("xml/settings.xml", "<Settings Volume=\"0.5\" />\n");
    mFolder.Write("xml/broken.xml", "<Settings Volume=\"0.5\" \n");
    mpResources->AddResourceDir(u"xml", false);
  }
};

TEST_F(ResourcesXmlTest, LoadTwice_GivesTwoDocumentsAndTheEarlierIsFound) {
  iXmlDocument* pFirst = mpResources->LoadXmlDocument("settings.xml");
  iXmlDocument* pSecond = mpResources->LoadXmlDocument("settings.xml");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  // Loading does not reuse a document already held. Each call parses the file anew, and the lookup
  // below gives the earlier of the two.
  EXPECT_NE(pFirst, pSecond);
  EXPECT_FLOAT_EQ(pFirst->GetAttributeFloat("Volume", 0), 0.5f);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("settings.xml"), pFirst);

  // Destroying must also take the document off the module's list; otherwise the lookup would
  // return a deleted pointer instead of moving on to the second document.
  mpResources->DestroyXmlDocument(pFirst);
  EXPECT_EQ(mBackEnd.mlDocumentsDeleted, 1);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("settings.xml"), pSecond);

  // Documents nobody destroyed go with the module.
  mpResources.reset();
  EXPECT_EQ(mBackEnd.mlDocumentsDeleted, 2);
}

TEST_F(ResourcesXmlTest, Load_FailuresAreLoggedAndGiveNull) {
  EXPECT_EQ(mpResources->LoadXmlDocument("nowhere.xml"), nullptr);
  EXPECT_EQ(mLog.Count("ERROR: Could not load XML document 'nowhere.xml'\n"), 1);

  EXPECT_EQ(mpResources->LoadXmlDocument("broken.xml"), nullptr);
  // The message carries the path from the index and not the name asked for, so the expected text
  // is built from the searcher's answer.
  const tString sPath = cString::To8Char(mpResources->GetFileSearcher()->GetFilePath("broken.xml"));
  EXPECT_EQ(mLog.Count("ERROR: Could not parse/load XML from " + sPath + "\n"), 1);
  // The document made for broken.xml has to be deleted when its parse fails. The count covers both
  // loads, so the unknown name before it caused no deletion.
  EXPECT_EQ(mBackEnd.mlDocumentsDeleted, 1);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("broken.xml"), nullptr);
}

TEST_F(ResourcesXmlTest, GetLoaded_NeedsAnIndexedFileAndAHeldDocument) {
  // The file is indexed but not loaded, and the lookup gives null: it searches only the held
  // documents and does not load one itself.
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("settings.xml"), nullptr);
  ASSERT_NE(mpResources->LoadXmlDocument("settings.xml"), nullptr);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("nowhere.xml"), nullptr);
}

TEST_F(ResourcesXmlTest, Destroy_DeletesADocumentMadeElsewhere) {
  int lDeletions = 0;
  // The module never held this document, yet it deletes it, so a caller must not use or delete a
  // pointer after passing it here.
  mpResources->DestroyXmlDocument(new cCountedXmlDocument(&lDeletions));
  EXPECT_EQ(lDeletions, 1);
  mpResources->DestroyXmlDocument(nullptr);
  mpResources.reset();
  // The count stays at 1 after the module is gone, so no pointer to the deleted document was kept
  // for a second deletion.
  EXPECT_EQ(lDeletions, 1);
}

TEST_F(ResourcesXmlTest, AddedDocument_IsOwnedAndDeletedOnceEvenWhenAddedTwice) {
  int lDeletions = 0;
  auto* pDoc = new cCountedXmlDocument(&lDeletions);
  // Read from the indexed path, so that the lookup by bare name below can match this document.
  ASSERT_TRUE(pDoc->CreateFromFile(mpResources->GetFileSearcher()->GetFilePath("settings.xml")));
  mpResources->AddXmlDocument(pDoc);
  // The second add must be refused with a log line: a document listed twice would be deleted twice
  // at the reset. Adding null is ignored and does not raise that count.
  mpResources->AddXmlDocument(pDoc);
  mpResources->AddXmlDocument(nullptr);
  EXPECT_EQ(mLog.CountContaining("is already held by the resources module"), 1);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("settings.xml"), pDoc);

  mpResources.reset();
  EXPECT_EQ(lDeletions, 1);
}

TEST_F(ResourcesTest, Translate_WithoutLanguageFileIsEmptyAndSilent) {
  EXPECT_EQ(mpResources->Translate("Menu", "Quit"), u"");
  // The whole log can be compared with empty because Init was not called and constructing the
  // module writes nothing.
  EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(ResourcesTest, LanguageFile_IsMadeOnFirstUseAndDroppedByClear) {
  mFolder.Write("lang/english.lang",
                "<LANGUAGE>\n"
                "  <RESOURCES><Directory Path=\"/extra\" AddSubDirs=\"false\" /></RESOURCES>\n"
                "  <CATEGORY Name=\"Menu\"><Entry Name=\"Quit\">Quit game</Entry></CATEGORY>\n"
                "</LANGUAGE>\n");
  mFolder.Write("extra/icon.png", "x");
  mpResources->AddResourceDir(u"lang", false);
  EXPECT_EQ(mpResources->GetLanguageFile(), nullptr);

  ASSERT_TRUE(mpResources->AddLanguageFile("english.lang", true));
  // The file spells these names "Menu" and "Quit", so both category and entry are matched without
  // regard to case.
  EXPECT_EQ(mpResources->Translate("menu", "quit"), u"Quit game");
  // icon.png is found because the language file's own RESOURCES block registered the folder
  // "extra".
  EXPECT_FALSE(mpResources->GetFileSearcher()->GetFilePath("icon.png").empty());

  // The module's lookups report what is missing.
  EXPECT_EQ(mpResources->Translate("menu", "nope"), u"");
  EXPECT_EQ(mLog.Count("ERROR: Could not find language file entry 'nope'\n"), 1);

  mpResources->ClearTranslations();
  EXPECT_EQ(mpResources->GetLanguageFile(), nullptr);
  EXPECT_EQ(mpResources->Translate("menu", "quit"), u"");
  // Without a language file there is nothing to report.
  EXPECT_EQ(mLog.CountContaining("Could not find language file"), 1);
  // The document parsed for the language file belonged to the module's own work, so it is gone
  // although the module still lives.
  EXPECT_EQ(mBackEnd.mlDocumentsDeleted, 1);
}

TEST_F(ResourcesTest, LanguageFile_ReadsADocumentTheModuleHoldsWithoutTakingIt) {
  mFolder.Write("lang/german.lang",
                "<LANGUAGE><CATEGORY Name=\"Menu\"><Entry Name=\"Quit\">Beenden</Entry></CATEGORY></LANGUAGE>\n");
  mpResources->AddResourceDir(u"lang", false);
  iXmlDocument* pHeld = mpResources->LoadXmlDocument("german.lang");
  ASSERT_NE(pHeld, nullptr);

  ASSERT_TRUE(mpResources->AddLanguageFile("german.lang", false));
  EXPECT_EQ(mpResources->Translate("Menu", "Quit"), u"Beenden");
  // A document already held is read in place: nothing is deleted, and the pointer the caller got
  // from LoadXmlDocument remains valid and can still be looked up.
  EXPECT_EQ(mBackEnd.mlDocumentsDeleted, 0);
  EXPECT_EQ(mpResources->GetLoadedXmlDocument("german.lang"), pHeld);
}

TEST_F(ResourcesTest, LanguageFile_MissingFileFails) {
  EXPECT_FALSE(mpResources->AddLanguageFile("nowhere.lang", false));
  EXPECT_EQ(mLog.Count("ERROR: Couldn't load language file 'nowhere.lang'\n"), 1);
  EXPECT_EQ(mpResources->Translate("menu", "quit"), u"");
}

// Entity and area loaders are only named here; the test stands in addresses for them and
// checks that the module lets go of each exactly once.
struct cLoaderCase {
  const char* msName;
  bool mbRegisterDefault;
  const char* msQuery;
  int mlExpected;  // index into the stand-ins: 0 "Static", 1 default, -1 null
  std::vector<std::string> mvLines;
};

class ResourcesLoaderTest : public ResourcesTest, public ::testing::WithParamInterface<cLoaderCase> {};

TEST_P(ResourcesLoaderTest, EntityAndAreaLookup_FollowTheTypeThenTheDefault) {
  const cLoaderCase& aCase = GetParam();
  // Two elements give two distinct addresses. They are never used as loaders, so only pointer
  // identity counts.
  int vStandIns[2] = {};
  int lReleased = 0;
  // This deleter takes the place of delete, which must not run on a local array. Its auto
  // parameter lets it serve both loader types.
  auto Release = [&lReleased](auto*) { ++lReleased; };

  mpResources->AddEntityLoader("Static", std::shared_ptr<iEntityLoader>(
                                             reinterpret_cast<iEntityLoader*>(&vStandIns[0]), Release));
  // Entity and area loaders are registered apart, so the same address under the same name in both
  // counts as two separate owners.
  mpResources->AddAreaLoader("Static",
                             std::shared_ptr<iAreaLoader>(reinterpret_cast<iAreaLoader*>(&vStandIns[0]), Release));
  if (aCase.mbRegisterDefault) {
    mpResources->AddEntityLoader("Default", std::shared_ptr<iEntityLoader>(
                                                reinterpret_cast<iEntityLoader*>(&vStandIns[1]), Release),
                                 true);
    mpResources->AddAreaLoader("Default", std::shared_ptr<iAreaLoader>(
                                              reinterpret_cast<iAreaLoader*>(&vStandIns[1]), Release),
                               true);
  }
  mLog.Clear();

  const void* pExpected = aCase.mlExpected < 0 ? nullptr : &vStandIns[aCase.mlExpected];
  EXPECT_EQ(static_cast<const void*>(mpResources->GetEntityLoader(aCase.msQuery)), pExpected);
  EXPECT_EQ(mLog.Lines(), aCase.mvLines);

  mLog.Clear();
  // The case holds the entity wording. For areas only the first line differs; "Using default
  // loader!" is the same for both.
  std::vector<std::string> vAreaLines = aCase.mvLines;
  if (!vAreaLines.empty()) {
    vAreaLines[0] = "WARNING: No loader for area type '" + std::string(aCase.msQuery) + "' found!\n";
  }
  EXPECT_EQ(static_cast<const void*>(mpResources->GetAreaLoader(aCase.msQuery)), pExpected);
  EXPECT_EQ(mLog.Lines(), vAreaLines);

  mpResources.reset();
  // Each registration handed over its only shared pointer, so the reset releases it: "Static" for
  // entities and areas makes 2, and the two defaults make it 4.
  EXPECT_EQ(lReleased, aCase.mbRegisterDefault ? 4 : 2);
}

// An empty list of lines means the lookup must be silent. A type that differs only in case does
// not match and, with no default, gives null and one warning. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcesLoaderTest,
    ::testing::Values(cLoaderCase{"Registered", false, "Static", 0, {}},
                      cLoaderCase{"RegisteredBeatsDefault", true, "Static", 0, {}},
                      cLoaderCase{"CaseMatters", false, "static", -1, {"WARNING: No loader for type 'static' found!\n"}},
                      cLoaderCase{"UnknownUsesDefault",
                                  true,
                                  "Light",
                                  1,
                                  {"WARNING: No loader for type 'Light' found!\n", "Using default loader!\n"}}),
    [](const ::testing::TestParamInfo<cLoaderCase>& aInfo) { return std::string(aInfo.param.msName); });

TEST_F(ResourcesTest, NullLoaders_AreRefused) {
  // The last argument asks for a default, so the null result below also shows that a refused
  // loader does not become the fallback.
  mpResources->AddEntityLoader("Static", nullptr, true);
  mpResources->AddAreaLoader("Static", nullptr, true);
  EXPECT_EQ(mLog.Count("ERROR: No entity loader given for type 'Static'\n"), 1);
  EXPECT_EQ(mLog.Count("ERROR: No area loader given for type 'Static'\n"), 1);
  EXPECT_EQ(mpResources->GetEntityLoader("Static"), nullptr);
}

}  // namespace
}  // namespace vyke
