/*
 * Drives sound entities from AngelScript and checks both what the scripts read back and what is
 * heard. SetUp writes a wave, an event project and a sound-entity file, starts the sound bed,
 * makes a world on it and builds one script module. The script functions share two globals:
 * gWorld, which SetUp fills, and gEntity, which Create fills, so Create comes before the functions
 * that use the entity. Time moves on through Frames, which steps the world and then the sound bed,
 * and Peak measures the samples that came out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntry.h"
#include "engine/system/String.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Sample level written to hum.wav, and so the peak expected when it plays at full volume.
constexpr float kLevel = 0.5f;
// Length of one frame in seconds; Frames(30) is half a second.
constexpr float kStep = 1.0f / 60.0f;

// Clash brings its own distances, 3 and 40. The order of its parameters matters: p98104 comes
// first, which decides where a value set by hash ends up. The tests address the events in lower
// case, as music/g/engine and music/g/clash.
const char* kProject = R"(<EventProject>
  <WaveBank Name="w"><Wave Name="half" File="hum.wav"/></WaveBank>
  <Group Name="g">
    <Event Name="Engine">
      <Parameter Name="rpm" Min="0" Max="2"/>
      <Parameter Name="load" Min="0" Max="1"/>
      <Layer Wave="w/half" Loop="true" Param="rpm" Min="1" Max="2"/>
    </Event>
    <Event Name="Clash" MinDistance="3" MaxDistance="40">
      <Parameter Name="p98104" Min="0" Max="1"/>
      <Parameter Name="p681797" Min="0" Max="1"/>
      <Layer Wave="w/half" Loop="true" Param="p681797" Min="0.5" Max="1"/>
    </Event>
  </Group>
</EventProject>)";

// Sound entities created, set up and played by scripts through the world, on the own sound
// layer's dummy output with its virtual clock.
class SceneSoundScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // The world takes its resources and sound from the bed, so it is made after Start.
  void SetUp() override {
    mBed.WriteConstant("hum.wav", kLevel, 44100);
    mBed.mFolder.Write("sounds/music.fev", kProject);
    mBed.mFolder.Write("sounds/near.snt",
                       "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                       "<PROPERTIES Stream=\"false\" Use3D=\"false\" MinDistance=\"2\" MaxDistance=\"50\" /></S>");
    mBed.Start();
    mpWorld = std::make_unique<cWorld>("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    mpWorld->SetAudible(true);
    // Some functions pack several answers into one float. Distances forms minimum + 100 * maximum
    // before and after custom properties are turned on, and scales the first sum by 10000. Params
    // weights its reads by 1, 10, 100, 1000 and 10000, so a value read back for index -1, index 7
    // or an unknown name would show up as a large error.
    mpModule = Script().Build("sound", R"(
      cWorld@ gWorld; cSoundEntity@ gEntity;
      bool Create(const tString &in name, const tString &in file) {
        @gEntity = gWorld.CreateSoundEntity(name, file, false); return gEntity !is null; }
      bool Defaults() { return gEntity.GetReverbAmount() == 1 && gEntity.GetReverbActive(); }
      float Reverb() { gEntity.SetReverbAmount(0.25); return gEntity.GetReverbAmount(); }
      bool NoFileSettings() { gEntity.SetupSoundFile("other.wav", true); gEntity.SetSoundFileLoop(true);
                              return gEntity.GetSoundFile() == "" && gEntity.GetSoundFileEntryType() == eSoundEntryType_World &&
                                     !gEntity.GetSoundFileLoop() && gEntity.GetSoundFilePriority() == 0; }
      tString SetupFile() { gEntity.SetupSoundFile("hum.wav", true); return gEntity.GetSoundFile() + " " + gEntity.GetSoundFileLoop(); }
      tString OneShot() { tString s = "" + gEntity.IsOneShot(); gEntity.SetSoundFileLoop(true);
                          s += " " + gEntity.IsOneShot(); gEntity.SetSoundFileLoop(false); return s; }
      void BeforePlay() { gEntity.SetElapsedTime(0.5); gEntity.FadeVolumeMul(0.5, 1000); }
      bool NoEntry() { return gEntity.GetSoundEntry(false) is null && gEntity.GetElapsedTime() == 0; }
      void Play() { gEntity.SetSoundFileLoop(true); gEntity.Play(); }
      bool Playing() { return !gEntity.IsStopped() && gEntity.GetSoundEntry(true) !is null; }
      float Elapsed() { return gEntity.GetElapsedTime(); }
      void Stop() { gEntity.Stop(false); }
      float Params() { gEntity.SetParam("rpm", 1.5); gEntity.SetParam(1, 0.25); gEntity.SetParam(-1, 9); gEntity.SetParam(7, 9);
                       return gEntity.GetParam(0) + gEntity.GetParam("load") * 10 + gEntity.GetParam(-1) * 100 +
                              gEntity.GetParam(7) * 1000 + gEntity.GetParam("none") * 10000; }
      void ByHash(int h, float v) { gEntity.SetParamHash(h, v); }
      float Param(const tString &in n) { return gEntity.GetParam(n); }
      float Distances() { gEntity.SetCustomMinDistance(5); gEntity.SetCustomMaxDistance(9);
                          float before = gEntity.GetMinDistance() + gEntity.GetMaxDistance() * 100;
                          gEntity.SetUseCustomProperties(true);
                          return before * 10000 + gEntity.GetMinDistance() + gEntity.GetMaxDistance() * 100; }
      int Spectrum() { array<float> a = {7, 7}; gEntity.GetAverageSpectrum(a, 16); return a.length(); }
      int DefaultSpectrum() { array<float> a; gEntity.GetAverageSpectrum(a); return a.length(); }
      int Listed() { cSoundEntityIterator@ it = gWorld.GetSoundEntityIterator(); int n = 0;
                     while (it.HasNext()) { if (it.Next() is gEntity) ++n; } return n; }
      bool ById() { return gWorld.GetSoundEntityFromCreationID(gEntity.GetCreationID()) is gEntity &&
                           gWorld.SoundEntityExists(gEntity, gEntity.GetCreationID()) && gWorld.IsValid(gEntity); }
    )");
    // A fatal failure in SetUp keeps GoogleTest from running the test body, which needs the
    // module.
    ASSERT_NE(mpModule, nullptr);
    SetGlobal("gWorld", mpWorld.get());
  }
  // The world is destroyed before the bed whose sound and resources it was given.
  void TearDown() override { mpWorld.reset(); }

  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // For a handle variable AngelScript returns the address of the slot that holds the handle, so
  // the object pointer is written there directly. No reference is counted; the fixture keeps
  // owning the world it passes in.
  void SetGlobal(const char* apName, void* apObject) {
    *static_cast<void**>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName(apName))) = apObject;
  }
  // Makes gEntity the new entity, replacing the one from an earlier call. True means only that the
  // world returned an entity: a path that is later refused for playing still gets one.
  bool Create(const std::string& asName, const std::string& asFile) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("bool Create(const tString &in, const tString &in)"));
    // The script parameters are references, so these strings have to live until Execute returns.
    tString sName = asName, sFile = asFile;
    pContext->SetArgObject(0, &sName);
    pContext->SetArgObject(1, &sFile);
    // The return byte is read only after a finished run, so a script exception counts as false.
    const bool bResult = pContext->Execute() == asEXECUTION_FINISHED && pContext->GetReturnByte();
    Script().Engine()->ReturnContext(pContext);
    return bResult;
  }
  template <class T>
  T Call(const char* apDecl) {
    return Script().Call<T>(mpModule, apDecl);
  }
  void Frames(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpWorld->VariableUpdate(kStep);
      mBed.Step(kStep);
    }
  }
  // Largest absolute sample of the left channel from alFrom on, 0 if there are none. Taking alFrom
  // from mBed.Frames() beforehand leaves out earlier sound.
  float Peak(size_t alFrom) const {
    float fPeak = 0;
    for (float f : mBed.Left(alFrom)) fPeak = std::max(fPeak, std::fabs(f));
    return fPeak;
  }

  test::cSoundTestBed mBed;
  std::unique_ptr<cWorld> mpWorld;
  asIScriptModule* mpModule = nullptr;
};
test::cScriptApiTestEngine* SceneSoundScriptApiTest::gpEngine = nullptr;

TEST_F(SceneSoundScriptApiTest, AFileEntityPlaysAndStopsFromAScript) {
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  ASSERT_TRUE(Create("hum", "hum.wav"));
  EXPECT_TRUE(Call<bool>("bool Defaults()"));
  EXPECT_FLOAT_EQ(Call<float>("float Reverb()"), 0.25f);
  // The loop flag of the setup call is not applied.
  EXPECT_EQ(Call<tString>("tString SetupFile()"), "hum.wav false");
  // The answer is the opposite of the loop flag: true while it is off, false once it is on.
  EXPECT_EQ(Call<tString>("tString OneShot()"), "true false");
  // "&out" hands the function a new array: nothing playing leaves it empty.
  EXPECT_EQ(Call<int>("int Spectrum()"), 0);
  EXPECT_EQ(Call<int>("int Listed()"), 1);
  EXPECT_TRUE(Call<bool>("bool ById()"));
  // A sound file takes the custom distances either way.
  EXPECT_FLOAT_EQ(Call<float>("float Distances()"), (5 + 900) * 10000.0f + 5 + 900);

  const size_t lFrom = mBed.Frames();
  ASSERT_TRUE(Script().Run(mpModule, "void Play()"));
  Frames(30);
  EXPECT_TRUE(Call<bool>("bool Playing()"));
  EXPECT_GT(Call<float>("float Elapsed()"), 0.0f);
  EXPECT_EQ(Call<int>("int Spectrum()"), 16);
  // Left out, the number of values is 64.
  EXPECT_EQ(Call<int>("int DefaultSpectrum()"), 64);
  // A non-3D sound at full volume is heard at the file's level.
  EXPECT_NEAR(Peak(lFrom), kLevel, 0.05f);
  cSoundEntry* pEntry = mpWorld->GetSoundEntity("hum")->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  ASSERT_TRUE(Script().Run(mpModule, "void Stop()"));
  // These 30 frames give the sound time to end; only the 5 after them must be silent.
  Frames(30);
  const size_t lAfter = mBed.Frames();
  Frames(5);
  EXPECT_LT(Peak(lAfter), 1e-4f);
}

// Without an entry the start time and the volume multiplier's fade wait for the next playback.
TEST_F(SceneSoundScriptApiTest, SettingsMadeBeforePlaybackReachItsEntry) {
  ASSERT_TRUE(Create("later", "hum.wav"));
  // In hearing range, as a file's distances are the custom ones.
  Call<float>("float Distances()");
  ASSERT_TRUE(Script().Run(mpModule, "void BeforePlay()"));
  // The start time of 0.5 has been set by now, yet without an entry the elapsed time must still
  // read 0.
  EXPECT_TRUE(Call<bool>("bool NoEntry()"));
  ASSERT_TRUE(Script().Run(mpModule, "void Play()"));
  Frames(30);
  cSoundEntry* pEntry = mpWorld->GetSoundEntity("later")->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  // The fade to 0.5 was asked for before there was an entry; by now it must have reached its
  // target on the new one.
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  // Half a second in, then 30 frames of a 1 s loop.
  EXPECT_NEAR(Call<float>("float Elapsed()"), 0.5f + 30 * kStep, 0.1f);
}

TEST_F(SceneSoundScriptApiTest, SettingsOfOtherDataKindsAndEventParameters) {
  // Sound-entity data does not take the settings of a plain sound file: NoFileSettings calls the
  // setters and must still read an empty name, no loop and priority 0.
  ASSERT_TRUE(Create("near", "near.snt"));
  EXPECT_TRUE(Call<bool>("bool NoFileSettings()"));
  // Sound-entity data gives its distances until custom properties are on.
  EXPECT_FLOAT_EQ(Call<float>("float Distances()"), (2 + 5000) * 10000.0f + 5 + 900);

  ASSERT_TRUE(Create("engine", "music/g/engine"));
  EXPECT_TRUE(Call<bool>("bool NoFileSettings()"));
  // rpm reads 1.5 and load reads 0.25, weighted by 10, which makes 4. The 9s written to index -1
  // and 7 must not appear in any read.
  EXPECT_FLOAT_EQ(Call<float>("float Params()"), 1.5f + 2.5f);

  // A sound event gives its own distances until custom properties are on.
  ASSERT_TRUE(Create("clash", "music/g/clash"));
  // Before: 3 + 40 * 100 = 4003, from the project. After: 5 + 9 * 100 = 905, from the custom
  // values.
  EXPECT_FLOAT_EQ(Call<float>("float Distances()"), (3 + 4000) * 10000.0f + 5 + 900);
}

// A script's hash reaches the first parameter with it; an event whose names share a hash says so
// in the log. ("p98104" and "p681797" share one.)
TEST_F(SceneSoundScriptApiTest, ParametersSetByHash) {
  auto byHash = [&](const char* apName, float afValue) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void ByHash(int, float)"));
    // The hash is passed as the 32 bits of a script int, so a value above the signed range keeps
    // its bits.
    pContext->SetArgDWord(0, static_cast<asDWORD>(cString::GetHash(apName)));
    pContext->SetArgFloat(1, afValue);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  };
  auto param = [&](const char* apName) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("float Param(const tString &in)"));
    tString sName = apName;
    pContext->SetArgObject(0, &sName);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    const float fValue = pContext->GetReturnFloat();
    Script().Engine()->ReturnContext(pContext);
    return fValue;
  };
  ASSERT_TRUE(Create("engine", "music/g/engine"));
  test::cLogCapture log;
  byHash("load", 0.5f);
  // The event has no parameter called gear, so this must change neither value and log nothing
  // about hashes.
  byHash("gear", 0.9f);
  EXPECT_FLOAT_EQ(param("load"), 0.5f);
  EXPECT_FLOAT_EQ(param("rpm"), 0);
  EXPECT_EQ(log.CountContaining("colliding hashes"), 0);

  ASSERT_TRUE(Create("clash", "music/g/clash"));
  // The hash of p681797 also fits p98104, which stands first in the project, so 0.75 lands there
  // and p681797 stays at 0. The log capture is still the one from above, whose count was 0 for the
  // engine event.
  byHash("p681797", 0.75f);
  EXPECT_EQ(log.CountContaining("Setting param on sound entity clash with colliding hashes!\n"), 1);
  EXPECT_FLOAT_EQ(param("p98104"), 0.75f);
  EXPECT_FLOAT_EQ(param("p681797"), 0);
}

// A sound file is looked up in the resource folders by name: a path outside them plays nothing.
TEST_F(SceneSoundScriptApiTest, RawPathsAreRefused) {
  const std::string sOutside = cString::To8Char(mBed.mFolder.Path("sounds/hum.wav"));
  ASSERT_TRUE(Create("outside", sOutside));
  // Capture begins after creation: the refusal is expected when the sound is played, not when the
  // entity is made.
  test::cLogCapture log;
  ASSERT_TRUE(Script().Run(mpModule, "void Play()"));
  Frames(10);
  EXPECT_GE(log.CountContaining("Refused sound name"), 1);
  EXPECT_FALSE(Call<bool>("bool Playing()"));
}

}  // namespace
}  // namespace vyke
