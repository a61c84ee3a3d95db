/*
 * Runs a cVykeMap module inside a test editor and checks its registered users with their ID pools,
 * its environment particles, its list of known users and the shared ID. Tests that need a map call
 * StartMap, which adds it to the editor, sets it up and broadcasts a reset, so their first checks
 * see the state just after a reset. Further resets go through the same broadcast. The user list
 * test writes its file before StartMap, because the set-up is what reads it. The shared ID comes
 * from a static function and needs no map.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "engine/system/SHA1.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/MapTestSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A file that cannot be opened gives an empty string, so it shows up as a failed comparison in the
// calling test.
std::string ReadText(const std::filesystem::path& aPath) {
  std::ifstream file(aPath);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class VykeMap : public ::testing::Test {
 protected:
  // A map module in the editor, set up and reset as the running editor does.
  cVykeMap* StartMap() {
    auto* pMap = new cVykeMap(&mEditor);
    mEditor.AddModule(pMap);
    pMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    return pMap;
  }
  tWString Me() const { return cString::To16Char(mEditor.GetUserId()); }

  // mFolder refers to a folder inside mHome, so mHome has to be declared first. The editor comes
  // last and is therefore destroyed before the folder goes.
  test::cMapTestHome mHome;
  test::cTempFolder& mFolder = mHome.Folder();
  test::cMapTestEditor mEditor;
};

TEST_F(VykeMap, AfterAResetTheCurrentUserIsTheOnlyRegisteredOneWithTimestampZero) {
  cVykeMap* pMap = StartMap();
  ASSERT_EQ(pMap->GetRegisteredUsers().size(), 1u);
  cEdRegisteredUser* pMe = pMap->GetRegisteredUsers().front().get();
  EXPECT_EQ(pMe->GetName(), Me());
  EXPECT_EQ(pMe->GetTimestamp(), 0u);
  EXPECT_EQ(pMap->GetCurrentRegisteredUser(), pMe);
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  // Shifting an ID right by 24 bits leaves its pool number: pool 16 covers the IDs from 16 << 24 =
  // 268435456 on.
  EXPECT_EQ(pMain->GetPoolForNewIDs(), pMe->GetIDPool());
  // New objects take their IDs from the current user's pool, the first extra one (16).
  EXPECT_EQ(pMe->GetIDPool()->NewID() >> 24, 16u);

  // The reset has to drop this second user and also take his pool out of the main container, which
  // the pool count of 1 checks.
  pMap->RegisterUser(u"other@box", 5);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_EQ(pMap->GetRegisteredUsers().size(), 1u);
  EXPECT_EQ(pMap->GetRegisteredUsers().front()->GetName(), Me());
  EXPECT_EQ(pMap->GetMainObjectContainer()->GetIDPoolNum(), 1u);
}

// The map's environment particles exist from its set-up on and a new map puts them back to
// their reset values.
TEST_F(VykeMap, ANewMapResetsTheEnvironmentParticles) {
  cVykeMap* pMap = StartMap();
  cEdEnvParticlesSettings* pParticles = pMap->GetEnvParticles();
  ASSERT_NE(pParticles, nullptr);
  EXPECT_FLOAT_EQ(pParticles->GetBoxDistance(), 2);
  // Each setter moves a value away from its reset value, as the checks after the reset would
  // otherwise pass without anything being reset.
  pParticles->SetActive(true);
  pParticles->SetFloat(cEdEnvParticlesSettings::eFloat_BoxDistance, 12);
  pParticles->SetParticleNum(250);
  pParticles->SetColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_EQ(pMap->GetEnvParticles(), pParticles) << "the same object, reset";
  EXPECT_FALSE(pParticles->IsActive());
  EXPECT_FLOAT_EQ(pParticles->GetBoxDistance(), 2);
  EXPECT_EQ(pParticles->GetParticleNum(), 100);
  EXPECT_EQ(pParticles->GetColor(), cColor(1, 1, 1, 1));
}

TEST_F(VykeMap, RegisteringSortsByTimestampKeepsTiesInOrderAndKeepsAKnownName) {
  cVykeMap* pMap = StartMap();
  pMap->RegisterUser(u"b", 20);
  pMap->RegisterUser(u"c", 10);
  pMap->RegisterUser(u"d", 10);
  // A known name returns the existing user and ignores the new timestamp. Had the 1 been taken,
  // "b" would sort before "c" instead of last.
  cEdRegisteredUser* pB = pMap->RegisterUser(u"b", 1);
  EXPECT_EQ(pB->GetTimestamp(), 20u);
  std::vector<tWString> vNames;
  for (const auto& pUser : pMap->GetRegisteredUsers()) vNames.push_back(pUser->GetName());
  EXPECT_EQ(vNames, (std::vector<tWString>{Me(), u"c", u"d", u"b"}));
  EXPECT_EQ(pMap->GetFirstRegisteredUser()->GetName(), Me());
  // Two users' objects never share IDs: their pools differ.
  EXPECT_NE(pMap->GetRegisteredUsers()[1]->GetIDPool(), pMap->GetRegisteredUsers()[2]->GetIDPool());
}

TEST_F(VykeMap, UsersBeyondThePoolRangeAreRefused) {
  cVykeMap* pMap = StartMap();
  // 8 ID bits and the first extra pool at 16 leave 240 pools; the current user holds one.
  for (int i = 1; i < 240; ++i) {
    ASSERT_NE(pMap->RegisterUser(u"user" + cString::To16Char(std::to_string(i)), static_cast<uint64_t>(i)), nullptr);
  }
  // The loop added 239 users to the current one, which uses up all 240 pools. The next gets null
  // and the list stays as it was.
  EXPECT_EQ(pMap->RegisterUser(u"one too many", 1000), nullptr);
  EXPECT_EQ(pMap->GetRegisteredUsers().size(), 240u);
}

TEST_F(VykeMap, ACurrentUserMissingFromTheUserListIsAppendedAndAListedOneLeavesItAlone) {
  const std::string sListed = "<Users>\n  <User ID=\"someone@else\" />\n</Users>\n";
  mFolder.Write("editor/Users.lst", sListed);
  cVykeMap* pMap = StartMap();
  // Users from the file keep their place, so the appended current user is at index 1.
  ASSERT_EQ(pMap->GetKnownUsers().size(), 2u);
  EXPECT_EQ(pMap->GetKnownUsers()[0]->GetID(), u"someone@else");
  EXPECT_EQ(pMap->GetCurrentUser(), pMap->GetKnownUsers()[1].get());
  const std::string sWritten = ReadText(mFolder.Root() / "editor/Users.lst");
  EXPECT_NE(sWritten.find("someone@else"), std::string::npos);
  EXPECT_NE(sWritten.find(mEditor.GetUserId()), std::string::npos);

  // The next start finds him and writes nothing.
  mFolder.Write("editor/Users.lst", sWritten);
  // The text alone would not reveal a rewrite with the same content, so the file's time is
  // compared too.
  const auto stamp = std::filesystem::last_write_time(mFolder.Root() / "editor/Users.lst");
  // This second run on the same map must also not add the listed users again.
  pMap->SetUpUsers();
  EXPECT_EQ(pMap->GetKnownUsers().size(), 2u);
  EXPECT_EQ(ReadText(mFolder.Root() / "editor/Users.lst"), sWritten);
  EXPECT_EQ(std::filesystem::last_write_time(mFolder.Root() / "editor/Users.lst"), stamp);
}

TEST_F(VykeMap, ASharedIDHashesVersionPathLoginAndLocalTime) {
  cDate date;
  date.month_day = 7;
  date.month = 0;
  date.year = 2026;
  date.hours = 9;
  date.minutes = 5;
  date.seconds = 3;
  cSHA1 sha;
  // The parts are joined by two underscores. The month goes in as stored, counted from 0, and only
  // minutes and seconds are padded to two digits: 9:05:03.
  sha.Update(u"1.00__levels/hall.vkm__ann@7/0/2026 9:05:03");
  tString sExpected;
  ASSERT_TRUE(sha.GetHexDigest(sExpected));
  EXPECT_EQ(cVykeMap::MakeSharedID(u"levels/hall.vkm", u"ann", date), sExpected);
  EXPECT_NE(cVykeMap::MakeSharedID(u"levels/other.vkm", u"ann", date), sExpected);
  // The platform's login goes in; it is not empty on this machine.
  EXPECT_FALSE(cSystem::GetUserName().empty());
  EXPECT_FALSE(cVykeMap::MakeSharedID(u"levels/hall.vkm").empty());
}

}  // namespace
}  // namespace vyke
