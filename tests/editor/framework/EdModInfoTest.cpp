/*
 * Checks how a mod's entry file is read, how a pool registers and orders mods, and how a helper
 * program supplies further mod folders. Entry files are written to a temporary folder, loaded into
 * cEdModInfo records and registered in a cEdModPool by UID. Dependency texts become record
 * pointers when the pool resolves them, which has to happen before an order is collected. That
 * order is depth first, with a mod placed after what it needs, and a cycle is reported as a path
 * of UIDs. Log and error lines are compared as text, so their wording is part of what is tested.
 */
#include "editor/framework/EdModInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/framework/EdModHelper.h"
#include "engine/system/System.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

using test::cLogCapture;
using test::cTempFolder;

// Writes "<folder>/entry.vkc" with the attributes given and returns its path.
tWString WriteEntry(cTempFolder& aTemp, const std::string& asFolder, const std::string& asAttributes) {
  return aTemp.Write(asFolder + "/entry.vkc", "<Mod " + asAttributes + " />");
}

// Gives UTF-8, which for characters beyond ASCII differs from the one-byte-per-character paths
// cEdModInfo returns; expected paths are therefore built from ASCII names such as "mod_".
std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

TEST(EdModInfo, TypeTextInAnyCaseAndEmptyTypeRefused) {
  struct cCase {
    const char* mpType;
    eEdModType mType;
  };
  // Matching ignores case but not spacing: "ADDON" is an addon, while "add on" is invalid just
  // like the empty text.
  const cCase vCases[] = {{"standalone", eEdModType_Standalone}, {"StandAlone", eEdModType_Standalone},
                          {"ADDON", eEdModType_Addon},           {"addon", eEdModType_Addon},
                          {"", eEdModType_Invalid},              {"add on", eEdModType_Invalid}};
  cTempFolder temp;
  for (const cCase& c : vCases) {
    cEdModInfo mod(WriteEntry(temp, "m", std::string("Type=\"") + c.mpType + "\" UID=\"a.b\" Dependencies=\"x\""));
    // The capture lives for one pass and starts after the entry is written, so a line found in it
    // comes from this Load.
    cLogCapture log;
    EXPECT_EQ(mod.Load(), c.mType != eEdModType_Invalid) << c.mpType;
    EXPECT_EQ(mod.GetType(), c.mType) << c.mpType;
    // UID and dependencies are read whatever the type, and a refused type says nothing.
    EXPECT_EQ(mod.GetUID(), "a.b");
    EXPECT_EQ(mod.GetDependencyText(), "x");
    if (c.mType == eEdModType_Invalid) {
      EXPECT_TRUE(log.Lines().empty()) << c.mpType;
    }
  }
  cLogCapture log;
  // Unlike a refused type, an entry file that cannot be read does leave a line in the log.
  cEdModInfo missing(temp.Path("none/entry.vkc"));
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(log.CountContaining("Error creating mod - could not load file '" + Narrow(temp.Path("none/entry.vkc"))),
            1);
}

TEST(EdModInfo, AddonAndStandalonePathsStayInsideTheModFolder) {
  cTempFolder temp;
  temp.Write("addon/resources.cfg", "<Resources />");
  temp.Write("addon/other.cfg", "<Resources />");
  temp.MakeFolder("addon/lang");
  temp.Write("outside.cfg", "<Resources />");
  temp.MakeFolder("outside_lang");
  struct cCase {
    const char* mpAttributes;
    const char* mpResources;  // relative to the mod folder; "" for none
    const char* mpLanguage;
  };
  // A missing ResourcesCfg falls back to resources.cfg, but an explicitly empty one gives no path.
  // The outside file and folder do exist, so their rows fail for their place and not for absence.
  // The last row begins inside the mod: "lang/../../outside.cfg" comes down to "../outside.cfg",
  // which a look at the leading characters alone would miss.
  const cCase vCases[] = {
      {"", "resources.cfg", ""},
      {"ResourcesCfg=\"\"", "", ""},
      {"ResourcesCfg=\"other.cfg\" LanguageFolder=\"lang\"", "other.cfg", "lang/"},
      {"ResourcesCfg=\"missing.cfg\" LanguageFolder=\"nolang\"", "", ""},
      {"ResourcesCfg=\"../outside.cfg\" LanguageFolder=\"../outside_lang\"", "", ""},
      {"ResourcesCfg=\"lang/../../outside.cfg\"", "", ""},
  };
  const std::string sFolder = Narrow(temp.Path("addon/"));
  for (const cCase& c : vCases) {
    cEdModInfo mod(WriteEntry(temp, "addon", std::string("Type=\"addon\" UID=\"u\" ") + c.mpAttributes));
    ASSERT_TRUE(mod.Load()) << c.mpAttributes;
    // An empty expectation means an empty path, not the bare mod folder, so the folder is
    // prepended only when the row names something.
    EXPECT_EQ(mod.GetResourcesConfigPath(), *c.mpResources ? sFolder + c.mpResources : "") << c.mpAttributes;
    EXPECT_EQ(mod.GetLanguageFolder(), *c.mpLanguage ? sFolder + c.mpLanguage : "") << c.mpAttributes;
  }
  {
    cLogCapture log;
    // An absolute path to an existing file outside is refused too. Load still succeeds: a rejected
    // path leaves its field empty and logs a line, but does not reject the mod.
    cEdModInfo mod(WriteEntry(temp, "addon", "Type=\"addon\" ResourcesCfg=\"" + Narrow(temp.Path("outside.cfg")) + "\""));
    ASSERT_TRUE(mod.Load());
    EXPECT_EQ(mod.GetResourcesConfigPath(), "");
    EXPECT_EQ(log.CountContaining("lies outside the mod folder"), 1);
  }

  {
    // The narrow paths keep one byte per character: one past 255 becomes "_".
    temp.Write("mod\xd0\xb6/resources.cfg", "<Resources />");
    // The bytes d0 b6 are the UTF-8 form of one character, U+0436, which is 1078 and so past 255.
    // That is why a single "_" is expected and not two.
    temp.MakeFolder("mod\xd0\xb6/lang");
    cEdModInfo wide(WriteEntry(temp, "mod\xd0\xb6", "Type=\"addon\" UID=\"w\" LanguageFolder=\"lang\""));
    ASSERT_TRUE(wide.Load());
    EXPECT_EQ(wide.GetResourcesConfigPath(), Narrow(temp.Path("mod_/resources.cfg")));
    EXPECT_EQ(wide.GetLanguageFolder(), Narrow(temp.Path("mod_/lang/")));
  }

  // A standalone mod takes its resources file and language folder from its init config, both
  // relative to the mod folder.
  temp.Write("solo/init.cfg", "<ConfigFiles Resources=\"res.cfg\" />\n<Directories GameLanguageFolder=\"texts\" />");
  temp.Write("solo/res.cfg", "<Resources />");
  temp.MakeFolder("solo/texts");
  cEdModInfo solo(WriteEntry(temp, "solo", "Type=\"Standalone\" InitCfg=\"init.cfg\" UID=\"s\""));
  ASSERT_TRUE(solo.Load());
  EXPECT_EQ(solo.GetInitConfigPath(), temp.Path("solo/init.cfg"));
  EXPECT_EQ(solo.GetResourcesConfigPath(), Narrow(temp.Path("solo/res.cfg")));
  EXPECT_EQ(solo.GetLanguageFolder(), Narrow(temp.Path("solo/texts/")));

  // This init config names no resources file, so resources.cfg is used. Its language folder does
  // not exist, which gives an empty path and one log line while Load still succeeds.
  temp.Write("solo2/init.cfg", "<Directories GameLanguageFolder=\"gone\" />");
  temp.Write("solo2/resources.cfg", "<Resources />");
  cLogCapture log;
  cEdModInfo solo2(WriteEntry(temp, "solo2", "Type=\"standalone\" InitCfg=\"init.cfg\""));
  ASSERT_TRUE(solo2.Load());
  EXPECT_EQ(solo2.GetResourcesConfigPath(), Narrow(temp.Path("solo2/resources.cfg")));
  EXPECT_EQ(solo2.GetLanguageFolder(), "");
  EXPECT_EQ(log.CountContaining("Language folder '" + Narrow(temp.Path("solo2/gone")) + "' for Mod does not exist!\n"),
            1);
  // solo/init.cfg exists from above, so the empty path comes from leaving solo3 and not from a
  // missing file.
  cEdModInfo escape(WriteEntry(temp, "solo3", "Type=\"standalone\" InitCfg=\"../solo/init.cfg\""));
  ASSERT_TRUE(escape.Load());
  EXPECT_EQ(escape.GetInitConfigPath(), u"");
  EXPECT_EQ(escape.GetResourcesConfigPath(), "");
}

// A mod record made in code: the entry file is written and loaded.
cEdModInfo* MakeMod(cTempFolder& aTemp, const std::string& asUID, const std::string& asDependencies,
                    const std::string& asFolder = "") {
  // Without a folder the entry goes to pool/<UID>. A second mod with the same UID needs a folder
  // of its own, or both would share one entry file. The caller passes the new record on to a pool,
  // which then owns it.
  cEdModInfo* pMod = new cEdModInfo(WriteEntry(aTemp, asFolder.empty() ? "pool/" + asUID : asFolder,
                                               "Type=\"addon\" UID=\"" + asUID + "\" Dependencies=\"" +
                                                   asDependencies + "\""));
  // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
  // the record returned all the same.
  EXPECT_TRUE(pMod->Load());
  return pMod;
}

TEST(EdModPool, RegistrationLookUpAndResolution) {
  cTempFolder temp;
  cEdModPool pool;
  EXPECT_TRUE(pool.ResolveDependencies());  // clean: nothing to do
  cEdModInfo* pAB = MakeMod(temp, "a.b", "");
  // The text is split at commas and spaces. Empty pieces drop out but repeats stay, so "a.b,,a.b
  // plain" resolves to a.b, a.b, plain.
  cEdModInfo* pAC = MakeMod(temp, "a.c", "a.b,,a.b  plain");
  cEdModInfo* pPlain = MakeMod(temp, "plain", "");
  pool.RegisterMod(pAB);
  pool.RegisterMod(pAC);
  pool.RegisterMod(pPlain);
  EXPECT_EQ(pool.GetModByUID("a.b"), pAB);
  EXPECT_EQ(pool.GetModByUID("a.c"), pAC);
  EXPECT_EQ(pool.GetModByUID("plain"), pPlain);
  // A UID is matched whole and with its case: neither the prefix "a" nor "A.b" finds "a.b".
  EXPECT_EQ(pool.GetModByUID("a"), nullptr);
  EXPECT_EQ(pool.GetModByUID("A.b"), nullptr);
  ASSERT_TRUE(pool.ResolveDependencies());
  EXPECT_EQ(pAC->GetDependencies(), (std::vector<cEdModInfo*>{pAB, pAB, pPlain}));

  cLogCapture log;
  cEdModInfo* pNew = MakeMod(temp, "a.b", "", "other");
  // From here the table answers "a.b" with the new record, and pAB is not used again because its
  // lifetime is the pool's affair.
  pool.RegisterMod(pNew);
  EXPECT_EQ(log.Count("Replacing mod with UID 'a.b' - Path: '" + Narrow(temp.Path("other/entry.vkc")) + "'\n"), 1);
  EXPECT_EQ(pool.GetModByUID("a.b"), pNew);

  // Two mods miss a dependency: only the first in table order adds its line, and the pool
  // stays changed, so the next call resolves again.
  pool.RegisterMod(MakeMod(temp, "z.one", "missing1"));
  pool.RegisterMod(MakeMod(temp, "z.two", "missing2"));
  EXPECT_FALSE(pool.ResolveDependencies());
  EXPECT_FALSE(pool.ResolveDependencies());
  const std::string sErrors = Narrow(pool.GetErrorText());
  const std::string sLine1 = "Could not find mod with UID 'missing1' in pool\n";
  // Error text accumulates over calls: each of the two failed calls appends the missing1 line, and
  // missing2 does not appear.
  EXPECT_EQ(sErrors, sLine1 + sLine1);
  // A mod without UID waits in the pending list, owned by the pool.
  cEdModPool second;
  cEdModInfo* pLoose = MakeMod(temp, "", "x");
  // With true as second argument the error about "x" is already there, without a call to
  // ResolveDependencies in this test.
  second.AddMod(pLoose, true);
  EXPECT_TRUE(second.HoldsMod(pLoose));
  EXPECT_EQ(Narrow(second.GetErrorText()), "Could not find mod with UID 'x' in pool\n");
  // Added before its entry file gave it a UID, then registered: owned once, by the table.
  cEdModInfo* pLate = new cEdModInfo(WriteEntry(temp, "late", "Type=\"addon\" UID=\"late\""));
  second.AddMod(pLate);
  ASSERT_TRUE(pLate->Load());
  second.RegisterMod(pLate);
  EXPECT_EQ(second.GetModByUID("late"), pLate);
  EXPECT_TRUE(second.HoldsMod(pLate));
}

// Builds a small dependency graph from UIDs and dependency texts. A mod may name one that is added
// later, since names are looked up when Order resolves the pool. The pool is declared after the
// folder and so is destroyed before it.
struct cModGraph {
  cTempFolder mTemp;
  cEdModPool mPool;
  cEdModInfo* Add(const std::string& asUID, const std::string& asDeps) {
    cEdModInfo* pMod = MakeMod(mTemp, asUID, asDeps);
    mPool.RegisterMod(pMod);
    return pMod;
  }
  // Returns the UIDs joined by commas, without apMod itself, or "cycle" when the walk fails.
  // lstVisiting holds the path being walked and must be empty again after success and failure
  // alike.
  std::string Order(cEdModInfo* apMod, std::string* apError = nullptr) {
    EXPECT_TRUE(mPool.ResolveDependencies());
    cEdModPool::tModList lstOut, lstVisiting;
    tString sError;
    bool bOk = cEdModPool::FindDependencyOrder(apMod, lstOut, lstVisiting, sError);
    EXPECT_TRUE(lstVisiting.empty());
    if (apError) *apError = sError;
    std::string sOrder;
    for (cEdModInfo* pMod : lstOut) sOrder += (sOrder.empty() ? "" : ",") + pMod->GetUID();
    return bOk ? sOrder : "cycle";
  }
};

// Collecting the order of W -> A -> B -> A, which ends the program.
void CollectCycleOfThree() {
  // CollectDependencies ends the process on a cycle, where FindDependencyOrder returns false with
  // a message. This therefore runs as the statement of EXPECT_EXIT, in a child process.
  cModGraph graph;
  cEdModInfo* pW = graph.Add("W", "A");
  graph.Add("A", "B");
  graph.Add("B", "A");
  graph.mPool.ResolveDependencies();
  cEdModPool::tModList lstOut, lstVisiting;
  cEdModPool::CollectDependencies(pW, lstOut, lstVisiting);
}

TEST(EdModPool, DependencyOrderAndCycles) {
  {
    cModGraph graph;
    // A and B share C. The walk lists C, then A; B finds C already listed and adds just itself,
    // giving C,A,B.
    cEdModInfo* pW = graph.Add("W", "A B");
    graph.Add("A", "C");
    graph.Add("B", "C");
    graph.Add("C", "");
    EXPECT_EQ(graph.Order(pW), "C,A,B");
    std::vector<cEdModInfo*> vMods;
    graph.mPool.GetModDependencies(pW, vMods);
    EXPECT_EQ(vMods.size(), 3u);
  }
  {
    cModGraph graph;
    // C is reached again by a longer way, through B and D. It stays where A put it, so B adds D
    // and then itself: C,A,D,B.
    cEdModInfo* pW = graph.Add("W", "A B");
    graph.Add("A", "C");
    graph.Add("B", "D");
    graph.Add("D", "C");
    graph.Add("C", "");
    EXPECT_EQ(graph.Order(pW), "C,A,D,B");
  }
  {
    // A mod named twice, and one that another names after it was listed.
    cModGraph graph;
    // The first A brings B and A. C finds B listed, brings D and then itself. The second A adds
    // nothing, which leaves B,A,D,C.
    cEdModInfo* pW = graph.Add("W", "A C A");
    graph.Add("A", "B");
    graph.Add("B", "");
    graph.Add("C", "B D");
    graph.Add("D", "");
    EXPECT_EQ(graph.Order(pW), "B,A,D,C");
  }
  struct cCycle {
    const char* mpEdges[3][2];
    const char* mpError;
  };
  // The message names the mod whose dependency closes the cycle, then the path from the start. In
  // the first row B names A while A is still being visited. The second row's A and B have no
  // dependencies and just fill the three edges.
  const cCycle vCycles[] = {
      {{{"W", "A"}, {"A", "B"}, {"B", "A"}}, "Mod with UID 'B' causes dependency cycle: W->A->B->A"},
      {{{"W", "W"}, {"A", ""}, {"B", ""}}, "Mod with UID 'W' causes dependency cycle: W->W"},
  };
  for (const cCycle& c : vCycles) {
    cModGraph graph;
    cEdModInfo* pW = nullptr;
    for (const auto& edge : c.mpEdges) {
      cEdModInfo* pMod = graph.Add(edge[0], edge[1]);
      // The first edge gives the mod the walk starts from.
      if (pW == nullptr) pW = pMod;
    }
    std::string sError;
    EXPECT_EQ(graph.Order(pW, &sError), "cycle");
    EXPECT_EQ(sError, c.mpError);
  }
  // The child must exit with code 1 and print the path to stderr, where the pattern is searched
  // for.
  EXPECT_EXIT(CollectCycleOfThree(), ::testing::ExitedWithCode(1), "W->A->B->A");
}

// Twenty levels of shared dependencies: at each level two mods both need the level's third,
// which needs the two of the next level. A walk once per path would list about four million
// entries; each of the 60 mods comes once, after everything it needs, and fast.
TEST(EdModPool, SharedDependenciesOfManyLevelsAreListedOnce) {
  constexpr int kLevels = 20;
  cModGraph graph;
  auto Name = [](const char* apKind, int alLevel) { return std::string(apKind) + std::to_string(alLevel); };
  cEdModInfo* pW = graph.Add("W", "L1 R1");
  for (int i = 1; i <= kLevels; ++i) {
    graph.Add(Name("L", i), Name("S", i));
    graph.Add(Name("R", i), Name("S", i));
    // S of one level names L and R of the next; S of the last level needs nothing, which ends the
    // chain.
    graph.Add(Name("S", i), i < kLevels ? Name("L", i + 1) + " " + Name("R", i + 1) : std::string());
  }
  // Resolving is done before the clock starts, so the time limit covers the walk alone.
  ASSERT_TRUE(graph.mPool.ResolveDependencies());
  // In processor time, which a busy machine does not lengthen: each level visited again by both
  // of its parents would take 2^20 visits.
  const test::tThreadTimes start = test::tThreadTimes::Now();
  cEdModPool::tModList lstOut, lstVisiting;
  cEdModPool::CollectDependencies(pW, lstOut, lstVisiting);
  EXPECT_LT(test::CpuMs(start, test::tThreadTimes::Now()), 100);
  EXPECT_TRUE(lstVisiting.empty());
  ASSERT_EQ(lstOut.size(), 3u * kLevels);
  // The list holds 20 levels of three mods but not W. Appending W lets the loop below check its
  // two dependencies as well.
  lstOut.push_back(pW);
  EXPECT_EQ(lstOut.size(), 61u);
  std::vector<cEdModInfo*> vOrder(lstOut.begin(), lstOut.end());
  for (size_t i = 0; i < vOrder.size(); ++i) {
    EXPECT_EQ(std::count(vOrder.begin(), vOrder.end(), vOrder[i]), 1) << vOrder[i]->GetUID();
    for (cEdModInfo* pNeeded : vOrder[i]->GetDependencies()) {
      // A needed mod that is not listed gives end(), position 61, which is not below any i, so
      // absence fails here as well as wrong order.
      auto itNeeded = std::find(vOrder.begin(), vOrder.end(), pNeeded);
      EXPECT_LT(itNeeded - vOrder.begin(), static_cast<long>(i))
          << pNeeded->GetUID() << " after " << vOrder[i]->GetUID();
    }
  }
  // The deepest level comes first, its third mod before the two that need it.
  EXPECT_EQ(vOrder[0]->GetUID(), Name("S", kLevels));
  EXPECT_EQ(vOrder[1]->GetUID(), Name("L", kLevels));
  EXPECT_EQ(vOrder[2]->GetUID(), Name("R", kLevels));
}

tWString WriteHelper(cTempFolder& aTemp, const std::string& asBody) {
  tWString sPath = aTemp.Write("helper.sh", "#!/bin/sh\n" + asBody);
  // The script is started as a program, so it needs the execute bit. The path is the same for each
  // call in one folder, so a later helper takes the place of an earlier one.
  chmod(Narrow(sPath).c_str(), 0755);
  return sPath;
}

// Discovery: the helper's folders come first, then the local mods; a local mod replaces an
// item of the same UID; the helper's lines count only as existing absolute folders.
TEST(EdModPool, DiscoveryFromHelperAndLocalFolder) {
  cTempFolder temp;
  WriteEntry(temp, "items/one", "Type=\"addon\" UID=\"shared\"");
  WriteEntry(temp, "items/two", "Type=\"addon\" UID=\"item.two\" Dependencies=\"shared\"");
  WriteEntry(temp, "mods/local", "Type=\"addon\" UID=\"shared\"");
  WriteEntry(temp, "mods/nouid", "Type=\"addon\"");
  // This type is refused by Load, so the mod must not turn up in the pool even though it has a
  // UID.
  WriteEntry(temp, "mods/badtype", "Type=\"other\" UID=\"bad\"");
  std::string sItemsWin = Narrow(temp.Path("items/two"));
  // The first line will end in CR LF and the second has backslashes for slashes; both must still
  // count as folders. The relative and the absent folder are the two refusals expected in the log
  // below.
  for (char& c : sItemsWin) c = c == '/' ? '\\' : c;
  temp.Write("helper_out.txt", Narrow(temp.Path("items/one")) + "\r\n" + sItemsWin +
                                   "\nrelative/folder\n/no/such/folder\n");
  // The script saves its first argument, the log path, and prints the prepared list. That path
  // contains a space, so reading it back whole shows that it arrived as one argument.
  cEdModHelperProgram helper(WriteHelper(temp, "dir=$(dirname \"$0\")\necho \"$1\" > \"$dir/helper_arg.txt\"\n"
                                               "cat \"$dir/helper_out.txt\"\n"),
                             temp.Path());
  cEdModPool pool;
  pool.SetModHelper(&helper);
  pool.SetItemFetchLogPath(temp.Path("helper log.txt"));
  pool.SetLocalModsFolder(temp.Path("mods"));
  cLogCapture log;
  ASSERT_TRUE(pool.FindAvailableMods());
  EXPECT_EQ(log.CountContaining("Fetching Steam Workshop items..."), 1);
  // Counts the helper's two usable folders; the local mods are not part of this number.
  EXPECT_EQ(log.CountContaining("2 items found\n"), 1);
  EXPECT_EQ(log.Count("Skipping mod with empty UID - Path: '" + Narrow(temp.Path("mods/nouid/")) + "'\n"), 1);
  EXPECT_EQ(log.Count("Replacing mod with UID 'shared' - Path: '" + Narrow(temp.Path("mods/local/entry.vkc")) + "'\n"),
            1);
  ASSERT_NE(pool.GetModByUID("shared"), nullptr);
  EXPECT_EQ(pool.GetModByUID("shared")->GetEntryFilePath(), temp.Path("mods/local/entry.vkc"));
  EXPECT_NE(pool.GetModByUID("item.two"), nullptr);
  EXPECT_EQ(pool.GetModByUID("bad"), nullptr);
  EXPECT_EQ(log.CountContaining("is no existing absolute folder"), 2);
  std::ifstream arg(temp.Root() / "helper_arg.txt");
  std::string sArg;
  std::getline(arg, sArg);
  EXPECT_EQ(sArg, Narrow(temp.Path("helper log.txt")));

  // A helper that never ends is stopped at its time-out, and so is what it started, also when
  // it does not hand over to it; what it printed still counts.
  for (const char* pRest : {"exec sleep 30\n", "sleep 30 &\necho $! > \"$(dirname \"$0\")/sleeper.txt\"\nwait\n"}) {
    SCOPED_TRACE(pRest);
    // Removed so that an id read below belongs to this pass; the exec body writes no such file,
    // and its process check is skipped.
    std::filesystem::remove(temp.Root() / "sleeper.txt");
    cEdModHelperProgram stuck(WriteHelper(temp, "echo '" + Narrow(temp.Path("items/one")) + "'\n" + pRest),
                              temp.Path(), 300);
    tWStringVec vFolders;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stuck.ListItemFolders(u"log", vFolders));
    // The 300 ms time-out plus two seconds of slack stays far below the 30 seconds of sleep, so
    // waiting for the helper to finish by itself would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300) + std::chrono::seconds(2));
    EXPECT_EQ(vFolders, tWStringVec{temp.Path("items/one")});
    std::ifstream sleeper(temp.Root() / "sleeper.txt");
    int lSleeper = 0;
    if (sleeper >> lSleeper) {
      // A stopped process may take a moment to disappear, so its end is polled for and not checked
      // once.
      EXPECT_TRUE(test::Eventually([&] { return !test::ProcessRuns(lSleeper); })) << lSleeper;
    }
  }
}

}  // namespace
}  // namespace vyke
