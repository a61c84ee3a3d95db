/*
 * Drives the shader manager end to end against a temporary resource folder and a fake device, so a
 * test can read back the text that reached a shader and count how many were created or are still
 * alive. A request goes from file lookup through the preprocessor and translation to the device,
 * and tests compare the final text, the cache keys and the log lines. The later fixture adds an
 * on-disk cache of translated sources and checks when its entries replace a compile. Managers
 * borrow the fixture's searcher and device, so they must be destroyed before it.
 */
#include "engine/resources/GpuShaderManager.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/GpuShaderCache.h"
#include "engine/system/System.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cFakeShader;

class GpuShaderManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The newline that ends a variable name is consumed with it, while other characters stay. With
    // a=1 this file becomes "plain 1" without a line end, and with no variables it becomes "plain
    // ", since an unset variable expands to nothing.
    mFolder.Write("res/plain.vksl", "plain $a\n");
    mFolder.Write("res/uses_include.vksl", "@include common.vksl\nend\n");
    mFolder.Write("res/common.vksl", "common$a\n");
    mFolder.Write("res/empty.vksl", "");
    // The fake device refuses this text, which gives the tests a source that is found and loaded
    // but fails to compile.
    mFolder.Write("res/broken.vksl", "BROKEN\n");
    mFolder.Write("res/sampler.vksl", "@define sampler_diffuseMap 3\nx\n");
    mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);
  }

  // Each call gives a manager with no compiled shaders of its own, but the counters in mDevice
  // carry on across managers within one test.
  std::unique_ptr<cGpuShaderManager> MakeManager() {
    return std::make_unique<cGpuShaderManager>(&mSearcher, &mDevice, nullptr, nullptr);
  }

  // The cast is valid only for shaders made by the fake device, and the pointer must not be null,
  // so callers assert that first. The reference points into the shader and ends with it.
  static const tString& Text(iGpuShader* apShader) { return static_cast<cFakeShader*>(apShader)->msText; }

  test::cTempFolder mFolder;
  cFileSearcher mSearcher;
  test::cFakeShaderDevice mDevice;
};

TEST_F(GpuShaderManagerTest, EqualTranslatedSourcesShareOneShaderAndKeysListTheVariables) {
  auto pManager = MakeManager();
  cPrepParserVarContainer one, oneAndUnused;
  one.Add("a", "1");
  oneAndUnused.Add("a", "1");
  // The source never mentions this variable, so the request differs while the translated text
  // stays "plain 1". The manager can therefore recognise the match only after translation.
  oneAndUnused.Add("unused", "");

  iGpuShader* pFirst = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex, &one);
  iGpuShader* pSecond = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex, &oneAndUnused);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst, pSecond);
  EXPECT_EQ(Text(pFirst), "plain 1");
  // Both requests returned the same object and each one counts as a user, so each needs its own
  // Destroy.
  EXPECT_EQ(pFirst->GetUserCount(), 2u);
  EXPECT_EQ(mDevice.mlShadersCreated, 1);
  ASSERT_EQ(pManager->GetCacheEntries().size(), 1u);
  EXPECT_EQ(pManager->GetCacheEntries()[0].msKey, "plain|a=1");

  // One file as two stages is two shaders, never the stage asked for first.
  iGpuShader* pFragment = pManager->CreateShader("plain.vksl", eGpuShaderType_Fragment, &one);
  ASSERT_NE(pFragment, nullptr);
  EXPECT_NE(pFragment, pFirst);
  EXPECT_EQ(pFragment->GetShaderType(), eGpuShaderType_Fragment);
}

TEST_F(GpuShaderManagerTest, VariableSetsThatConcatenateAlikeAreDifferentRequests) {
  // Strung together without separators, the first two sets would both read "AB1". The source
  // prints all three variables with dots between them, so a shader handed to the wrong request
  // shows in its text.
  mFolder.Write("res/keys.vksl", "x$AB.$A.$B\n");
  // The file was written after SetUp registered the folder, so the folder is added again before
  // anything asks for it.
  mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);
  auto pManager = MakeManager();
  cPrepParserVarContainer joined, split, escaped;
  joined.Add("AB", "1");
  split.Add("A", "");
  split.Add("B", "1");
  escaped.Add("A", "|B=1");

  iGpuShader* pJoined = pManager->CreateShader("keys.vksl", eGpuShaderType_Vertex, &joined);
  iGpuShader* pSplit = pManager->CreateShader("keys.vksl", eGpuShaderType_Vertex, &split);
  iGpuShader* pEscaped = pManager->CreateShader("keys.vksl", eGpuShaderType_Vertex, &escaped);
  ASSERT_NE(pJoined, nullptr);
  ASSERT_NE(pSplit, nullptr);
  ASSERT_NE(pEscaped, nullptr);
  EXPECT_EQ(Text(pJoined), "x1..");
  EXPECT_EQ(Text(pSplit), "x..1");
  EXPECT_EQ(Text(pEscaped), "x.|B=1.");
  ASSERT_EQ(pManager->GetCacheEntries().size(), 3u);
  EXPECT_EQ(pManager->GetCacheEntries()[0].msKey, "keys|AB=1");
  EXPECT_EQ(pManager->GetCacheEntries()[1].msKey, "keys|A=|B=1");
  // Separators inside a value are escaped with a backslash. Without that, A="|B=1" would give
  // "keys|A=|B=1", the very key of the set with an empty A and B=1.
  EXPECT_EQ(pManager->GetCacheEntries()[2].msKey, "keys|A=\\|B\\=1");
}

TEST_F(GpuShaderManagerTest, ReleasedShadersStayCompiledUntilTheManagerGoes) {
  auto pManager = MakeManager();
  iGpuShader* pShader = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex);
  ASSERT_NE(pShader, nullptr);
  // Drops the only user, yet the shader stays alive on the device. The next request gets the same
  // pointer with a user count of 1 again and no second compile.
  pManager->Destroy(pShader);
  EXPECT_EQ(mDevice.mlLiveShaders, 1);
  EXPECT_EQ(pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex), pShader);
  EXPECT_EQ(pShader->GetUserCount(), 1u);
  EXPECT_EQ(mDevice.mlShadersCreated, 1);
  {
    test::cLogCapture capture;
    // Destroying the manager is what frees the shaders. It happens inside the capture's scope so
    // that the closing log line is counted.
    pManager.reset();
    EXPECT_EQ(capture.Count(" Done with Gpu programs\n"), 1);
  }
  EXPECT_EQ(mDevice.mlLiveShaders, 0);
}

TEST_F(GpuShaderManagerTest, IncludesAndSamplerDefinesReachTheShader) {
  auto pManager = MakeManager();
  cPrepParserVarContainer vars;
  vars.Add("a", "7");
  iGpuShader* pShader = pManager->CreateShader("uses_include.vksl", eGpuShaderType_Fragment, &vars);
  ASSERT_NE(pShader, nullptr);
  // The included text is expanded with the same variables as the including file: "common$a" gives
  // "common7", its newline goes with the name, and "end" follows directly.
  EXPECT_EQ(Text(pShader), "common7end\n");

  iGpuShader* pSampler = pManager->CreateShader("sampler.vksl", eGpuShaderType_Fragment);
  ASSERT_NE(pSampler, nullptr);
  ASSERT_EQ(pSampler->GetSamplerList().size(), 1u);
  // The sampler comes from "@define sampler_diffuseMap 3": the name is what follows the "sampler_"
  // prefix and the unit is the defined value.
  EXPECT_EQ(pSampler->GetSamplerList().front().msName, "diffuseMap");
  EXPECT_EQ(pSampler->GetSamplerList().front().mlUnit, 3);

  // A shader that takes no sampler list is given none, whatever the source defines.
  mDevice.mbShadersUseSamplerList = false;
  // A second manager is needed because the first already holds this shader compiled with its
  // sampler list and would hand it out again.
  auto pOther = MakeManager();
  iGpuShader* pWithout = pOther->CreateShader("sampler.vksl", eGpuShaderType_Fragment);
  ASSERT_NE(pWithout, nullptr);
  EXPECT_TRUE(pWithout->GetSamplerList().empty());
}

// A back end whose translation fills the two binding tables of the run, as a back end of another
// shading language would.
class cBindingParser : public test::cPassThroughParser {
 public:
  using test::cPassThroughParser::cPassThroughParser;
  // Fills one entry in each table before passing the text on unchanged through the base class,
  // whose result decides whether translation succeeded.
  bool TranslateSource(eGpuShaderType aType, const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                       const tWString& asPath) override {
    GetPrepParser()->GetDefinedVars()->GetSymbolMapA()["block"] = 2;
    GetPrepParser()->GetDefinedVars()->GetSymbolMapB()["image"] = 5;
    return cPassThroughParser::TranslateSource(aType, asInput, asOutput, apVars, asPath);
  }
};
class cBindingDevice : public test::cFakeShaderDevice {
 public:
  // The device keeps no pointer to the parser, so the caller takes ownership.
  iGpuShaderParser* CreateGpuShaderParser() override { return new cBindingParser(this); }
};

// The binding tables reach a compiled shader only when the shader says it takes them.
TEST_F(GpuShaderManagerTest, BindingTablesReachOnlyShadersThatTakeThem) {
  for (bool bTakes : {true, false}) {
    // Declared before the manager, so it is destroyed after it and is still there when the manager
    // releases its shaders. A new pair per pass keeps the first pass's shader from being reused.
    cBindingDevice device;
    device.mbShadersUseSymbolLists = bTakes;
    cGpuShaderManager manager(&mSearcher, &device, nullptr, nullptr);
    iGpuShader* pShader = manager.CreateShader("plain.vksl", eGpuShaderType_Fragment);
    ASSERT_NE(pShader, nullptr);
    EXPECT_EQ(pShader->GetSymbolListA().size(), bTakes ? 1u : 0u);
    EXPECT_EQ(pShader->GetSymbolListB().size(), bTakes ? 1u : 0u);
    if (bTakes) {
      EXPECT_EQ(pShader->GetSymbolListA().front().msName, "block");
      EXPECT_EQ(pShader->GetSymbolListA().front().mlValue, 2);
      EXPECT_EQ(pShader->GetSymbolListB().front().msName, "image");
      EXPECT_EQ(pShader->GetSymbolListB().front().mlValue, 5);
    }
  }
}

TEST_F(GpuShaderManagerTest, FailuresAreLoggedAndGiveNull) {
  struct cCase {
    const char* msFile;
    const char* msLine;
  };
  // One case for each stage that can fail: lookup, loading and compiling. An empty file is found
  // but counts as a load failure.
  const cCase vCases[] = {
      {"missing.vksl", "ERROR: Couldn't find file 'missing.vksl' in resources\n"},
      {"empty.vksl", "ERROR: Couldn't load shader 'empty.vksl'\n"},
      {"broken.vksl", "ERROR: Couldn't create program 'broken.vksl'\n"},
  };
  auto pManager = MakeManager();
  for (const cCase& c : vCases) {
    // A new capture per case, so the count of 1 covers only this request.
    test::cLogCapture capture;
    EXPECT_EQ(pManager->CreateShader(c.msFile, eGpuShaderType_Vertex), nullptr) << c.msFile;
    EXPECT_EQ(capture.Count(c.msLine), 1) << c.msFile;
  }
  // The refused shader from the compile case must have been released as well.
  EXPECT_EQ(mDevice.mlLiveShaders, 0);
}

// Of the four files three are queued: subfolders are searched, the extension matches in any letter
// case, and the .txt file is skipped. Two are read per update, so the count goes 3, 1, 0.
TEST_F(GpuShaderManagerTest, QueuedSourcesAreReadTwoPerUpdate) {
  auto pManager = MakeManager();
  mFolder.Write("queue/a.vksl", "a");
  mFolder.Write("queue/sub/b.GLSL", "b");
  mFolder.Write("queue/c.vksl", "c");
  mFolder.Write("queue/notes.txt", "n");
  pManager->QueueSourceFolder(mFolder.Path("queue"));
  EXPECT_EQ(pManager->GetPendingSourceFiles().size(), 3u);
  pManager->UpdateStreaming(0);
  EXPECT_EQ(pManager->GetPendingSourceFiles().size(), 1u);
  pManager->UpdateStreaming(0);
  EXPECT_TRUE(pManager->GetPendingSourceFiles().empty());
}

// ---- The shader cache ----

tString FormatDate(const cDate& aDate) {
  char vBuffer[64];
  snprintf(vBuffer, sizeof(vBuffer), "%d/%d/%d %d:%02d:%02d", aDate.month_day, aDate.month + 1, aDate.year,
           aDate.hours, aDate.minutes, aDate.seconds);
  return vBuffer;
}

// Builds cache folders by hand in the on-disk format, so each test can choose the dates, ranges,
// types and links that the manager will find.
class GpuShaderCacheTest : public GpuShaderManagerTest {
 protected:
  // One "Shader" element per (name, type, date, start, end), and links of (name, index).
  void WriteCache(const std::vector<std::tuple<tString, int, tString, int, int>>& avShaders,
                  const std::vector<std::pair<tString, int>>& avLinks, const tString& asSource) {
    tString sXml = "<ShaderCache>\n<Cache>\n";
    for (const auto& [sName, lType, sDate, lStart, lEnd] : avShaders) {
      sXml += "<Shader Name=\"" + sName + "\" ShaderType=\"" + std::to_string(lType) + "\" Date=\"" + sDate +
              "\" SourceStart=\"" + std::to_string(lStart) + "\" SourceEnd=\"" + std::to_string(lEnd) + "\"/>\n";
    }
    sXml += "</Cache>\n<Links>\n";
    // A link maps a request key to an entry by its position in the Cache element, counted from 0,
    // so several keys can point at one entry.
    for (const auto& [sName, lIndex] : avLinks)
      sXml += "<Link Name=\"" + sName + "\" Shader=\"" + std::to_string(lIndex) + "\"/>\n";
    sXml += "</Links>\n</ShaderCache>\n";
    mFolder.Write("_shadersource/shadercache.xml", sXml);
    mFolder.Write("_shadersource/shadersource.vkss", asSource);
  }

  // Read from the file itself because SetUp writes it anew for each test, so no fixed date would
  // match.
  tString SourceDate() { return FormatDate(cSystem::FileModifiedDate(mFolder.Path("res/plain.vksl"))); }
};

TEST_F(GpuShaderCacheTest, FreshEntriesAreUsedAndLinkedKeysShareTheShader) {
  // The range 0 to 6 covers the six characters of "CACHED", with the end exclusive. That text
  // differs from anything plain.vksl can produce, so it proves where the shader came from.
  WriteCache({{"plain", 0, SourceDate(), 0, 6}}, {{"plain", 0}, {"plain|a=1", 0}}, "CACHED");
  auto pManager = MakeManager();
  pManager->LoadShaderCache(mFolder.Path("_shadersource"));
  // Loading only reads the entries. The device compiles one when it is first requested.
  EXPECT_EQ(mDevice.mlShadersCreated, 0);

  cPrepParserVarContainer vars;
  vars.Add("a", "1");
  iGpuShader* pPlain = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(Text(pPlain), "CACHED");
  EXPECT_EQ(pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex, &vars), pPlain);
  EXPECT_EQ(mDevice.mlShadersCreated, 1);
}

TEST_F(GpuShaderCacheTest, KeysOfTheOlderConcatenatedFormAreNotFoundAndTheRequestCompiles) {
  // The second link joins file, variable and value without separators, while the request looks for
  // "plain|a=1". Nothing matches, so the source is compiled to "plain 1".
  WriteCache({{"plain", 0, SourceDate(), 0, 6}}, {{"plain", 0}, {"plaina1", 0}}, "CACHED");
  auto pManager = MakeManager();
  pManager->LoadShaderCache(mFolder.Path("_shadersource"));
  cPrepParserVarContainer vars;
  vars.Add("a", "1");
  iGpuShader* pShader = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex, &vars);
  ASSERT_NE(pShader, nullptr);
  EXPECT_EQ(Text(pShader), "plain 1");
  // The var-less key of the same file still comes from the cache.
  iGpuShader* pPlain = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(Text(pPlain), "CACHED");
}

// An entry is used only when its date equals the source's modified date, so a newer date is
// refused just like an older one. Each case spoils one property of an otherwise usable entry, and
// the request must still succeed from the source file.
TEST_F(GpuShaderCacheTest, StaleBrokenOrForeignEntriesAreIgnoredAndTheSourceIsCompiled) {
  cDate date = cSystem::FileModifiedDate(mFolder.Path("res/plain.vksl"));
  cDate older = date;
  older.year = static_cast<uint16_t>(older.year - 1);
  cDate newer = date;
  newer.year = static_cast<uint16_t>(newer.year + 1);
  struct cCase {
    const char* msWhat;
    int mlType;
    tString msDate;
    int mlStart;
    int mlEnd;
    tString msSource;
  };
  // Type 0 is the vertex stage requested below, so 1 is a valid type for another stage while 9 is
  // none at all. The last column is cut by the range: 600 runs past its six characters.
  const cCase vCases[] = {
      {"older than its source", 0, FormatDate(older), 0, 6, "CACHED"},
      {"dated after its source", 0, FormatDate(newer), 0, 6, "CACHED"},
      {"range past the file", 0, SourceDate(), 0, 600, "CACHED"},
      {"negative range", 0, SourceDate(), -4, 2, "CACHED"},
      {"unknown type", 9, SourceDate(), 0, 6, "CACHED"},
      {"unreadable date", 0, "yesterday", 0, 6, "CACHED"},
      {"text that does not compile", 0, SourceDate(), 0, 6, "BROKEN"},
      {"stage other than asked for", 1, SourceDate(), 0, 6, "CACHED"},
  };
  for (const cCase& c : vCases) {
    // The link with a position past the entries is dropped.
    WriteCache({{"plain", c.mlType, c.msDate, c.mlStart, c.mlEnd}}, {{"plain", 0}, {"plain", 7}}, c.msSource);
    auto pManager = MakeManager();
    test::cLogCapture capture;
    pManager->LoadShaderCache(mFolder.Path("_shadersource"));
    iGpuShader* pShader = pManager->CreateShader("plain.vksl", eGpuShaderType_Vertex);
    ASSERT_NE(pShader, nullptr) << c.msWhat;
    // The compiled source without variables gives "plain ". Seeing "CACHED" here would mean the
    // bad entry had been used.
    EXPECT_EQ(Text(pShader), "plain ") << c.msWhat;
  }
}

TEST_F(GpuShaderCacheTest, MissingOrUnparsableFilesGiveAnEmptyCache) {
  auto pManager = MakeManager();
  pManager->LoadShaderCache(mFolder.Path("nothing_here"));
  EXPECT_TRUE(pManager->GetCacheEntries().empty());
  // The elements are never closed, so parsing fails. The source file beside it exists, which
  // leaves the XML as the only cause of the empty result.
  mFolder.Write("bad/shadercache.xml", "<ShaderCache><Cache>");
  mFolder.Write("bad/shadersource.vkss", "x");
  test::cLogCapture capture;
  pManager->LoadShaderCache(mFolder.Path("bad"));
  EXPECT_TRUE(pManager->GetCacheEntries().empty());
}

TEST(GpuShaderCacheFileTest, DatesAreReadDayMonthYearAndCheckedForRange) {
  cDate date;
  ASSERT_TRUE(cGpuShaderCacheFile::ParseDate("31/12/2012 23:59:07", date));
  EXPECT_EQ(date.month_day, 31);
  EXPECT_EQ(date.month, 11);  // the engine counts months from 0
  EXPECT_EQ(date.year, 2012);
  EXPECT_EQ(date.hours, 23);
  EXPECT_EQ(date.minutes, 59);
  EXPECT_EQ(date.seconds, 7);
  // The text carries no weekday, so the field is left at 0.
  EXPECT_EQ(date.week_day, 0);
  // "1/13/2012" fails because the second number is the month; read month first, it would be a
  // valid 13 January. A missing time or a trailing character also rejects the whole text.
  for (const char* sBad : {"32/1/2012 1:00:00", "1/13/2012 1:00:00", "1/1/2012 24:00:00", "1/1/2012", "",
                           "1/1/2012 1:00:00x", "-1/1/2012 1:00:00"})
    EXPECT_FALSE(cGpuShaderCacheFile::ParseDate(sBad, date)) << sBad;
}

}  // namespace
}  // namespace vyke
