#include "editor/world/EdObjSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/world/EdViewport.h"

#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/editor/world/KindFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

class EdObjSoundTest : public cKindFixture {
 protected:
  void AddKinds() override {
    mpSoundType = new cTypeSound();
    ASSERT_TRUE(mpWorld->AddType(mpSoundType));
    msDoor = mFolder.Write("res/sounds/door.snt",
                           R"(<SOUNDENTITY><SOUNDS><Main><Sound File="door_open" /></Main></SOUNDS>)"
                           R"(<PROPERTIES Use3D="true" Loop="true" Stream="false" Volume="0.8" MinDistance="2" )"
                           R"(MaxDistance="20" /></SOUNDENTITY>)");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }
  cEdObjSound* LoadSound(const tString& asFile) {
    cXmlElement* pElement = NewElement("Sound", "hum", ++mlID);
    pElement->SetAttributeString("SoundEntityFile", asFile);
    return Load<cEdObjSound>(pElement);
  }

  cTempFolder mFolder;
  tWString msDoor;
  cTypeSound* mpSoundType = nullptr;
  int mlID = 0;
};

TEST_F(EdObjSoundTest, AnEntityFileGivesItsDistancesAndSwitchesAndIsStoredRelative) {
  const tString sAbsolute = cString::To8Char(msDoor);
  ASSERT_EQ(sAbsolute[0], '/');
  cEdObjSound* pSound = LoadSound(sAbsolute);
  ASSERT_NE(pSound, nullptr);
  EXPECT_EQ(pSound->GetSoundKind(), cEdObjSound::eKind_EntityFile);
  EXPECT_FLOAT_EQ(pSound->GetDefaultMinDistance(), 2);
  EXPECT_FLOAT_EQ(pSound->GetDefaultMaxDistance(), 20);
  EXPECT_TRUE(pSound->GetUse3D());
  EXPECT_TRUE(pSound->GetLoop());
  EXPECT_FALSE(pSound->GetStream());
  tString sStored;
  ASSERT_TRUE(pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sStored));
  EXPECT_NE(sStored[0], '/');
  EXPECT_EQ(sStored, cString::To8Char(mpEditor->GetRelativePath(msDoor)));
  EXPECT_EQ(sStored.substr(sStored.size() - 19), "res/sounds/door.snt");
  EXPECT_EQ(Save(pSound)->GetAttributeString("SoundEntityFile"), sStored);
  // The sound is not kept in the engine.
  EXPECT_TRUE(Engine()->GetSoundEntities().empty());
  // Only translation: no rotate or scale manipulator.
  EXPECT_FALSE(mpSoundType->UsesRotateManipulator());
  EXPECT_EQ(mpSoundType->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
}

// Records the lines a drawing asks for, with their colours.
class cLineRecorder : public cEdViewport {
 public:
  cLineRecorder() : cEdViewport(nullptr) {}
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvLines.push_back({avStart, avEnd, aColor});
  }
  struct cLine {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  std::vector<cLine> mvLines;
};

TEST_F(EdObjSoundTest, ASelectedSoundShowsTheDistancesThatApplyAsGreySpheres) {
  // door.snt's own distances are 2 and 20; the custom ones 3 and 7.
  struct cCase {
    bool mbCustom;
    float mfInner, mfOuter;
  };
  for (const cCase& c : {cCase{false, 2, 20}, cCase{true, 3, 7}}) {
    SCOPED_TRACE(c.mbCustom);
    cEdObjSound* pSound = LoadSound(cString::To8Char(msDoor));
    ASSERT_NE(pSound, nullptr);
    pSound->SetTranslation(cVector3f(1, 2, 3));
    pSound->SetPropertyFloat(cTypeSound::eProp_MinDistance, 3);
    pSound->SetPropertyFloat(cTypeSound::eProp_MaxDistance, 7);
    pSound->SetPropertyBool(cTypeSound::eProp_UseCustomProperties, c.mbCustom);
    cLineRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pSound->DrawSelected(&data);
    int lInner = 0, lOuter = 0;
    for (const auto& line : viewport.mvLines) {
      const float fRadius = cMath::Vector3Dist(line.mvStart, cVector3f(1, 2, 3));
      EXPECT_NEAR(cMath::Vector3Dist(line.mvEnd, cVector3f(1, 2, 3)), fRadius, 1e-3f);
      if (std::fabs(fRadius - c.mfInner) < 1e-3f) {
        EXPECT_EQ(line.mColor, cColor(0.6f, 0.6f, 0.6f, 1));
        ++lInner;
      } else {
        EXPECT_NEAR(fRadius, c.mfOuter, 1e-3f);
        EXPECT_EQ(line.mColor, cColor(0.4f, 0.4f, 0.4f, 1));
        ++lOuter;
      }
    }
    EXPECT_GT(lInner, 0);
    EXPECT_EQ(lInner, lOuter);
  }
}

TEST_F(EdObjSoundTest, NamesThatMakeNoSoundAreKeptWithAWarning) {
  // Events have no back end here; a missing file makes no sound either.
  for (const char* sName : {"ambience/wind", "gone.snt"}) {
    cLogCapture log;
    cEdObjSound* pSound = LoadSound(sName);
    ASSERT_NE(pSound, nullptr) << sName;
    EXPECT_EQ(pSound->GetSoundKind(), cEdObjSound::eKind_None) << sName;
    EXPECT_EQ(Save(pSound)->GetAttributeString("SoundEntityFile"), sName);
    EXPECT_EQ(log.CountContaining(std::string("Sound '") + sName + "' of hum"), 1) << sName;
  }
}

// The custom values and switches load, read back and save under their attributes.
TEST_F(EdObjSoundTest, TheValuesLoadReadBackAndSave) {
  cXmlElement* pElement = NewElement("Sound", "hum", ++mlID);
  pElement->SetAttributeString("SoundEntityFile", cString::To8Char(msDoor));
  pElement->SetAttributeFloat("MinDistance", 4);
  pElement->SetAttributeFloat("MaxDistance", 9);
  pElement->SetAttributeFloat("Volume", 0.5f);
  pElement->SetAttributeBool("Active", false);
  pElement->SetAttributeBool("UseCustomProperties", true);
  cEdObjSound* pSound = Load<cEdObjSound>(pElement);
  ASSERT_NE(pSound, nullptr);
  float fValue = 0;
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 4);
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 9);
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_Volume, fValue));
  EXPECT_FLOAT_EQ(fValue, 0.5f);
  bool bValue = false;
  EXPECT_TRUE(pSound->GetPropertyBool(cTypeSound::eProp_UseCustomProperties, bValue));
  EXPECT_TRUE(bValue);
  EXPECT_FALSE(pSound->IsActive());
  cXmlElement* pSaved = Save(pSound);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("MinDistance"), 4);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("MaxDistance"), 9);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("Volume"), 0.5f);
  EXPECT_FALSE(pSaved->GetAttributeBool("Active", true));
  EXPECT_TRUE(pSaved->GetAttributeBool("UseCustomProperties", false));
  // Left out, they take their defaults.
  cEdObjSound* pPlain = LoadSound("");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 5);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_MinDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 1);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_Volume, fValue));
  EXPECT_FLOAT_EQ(fValue, 1);
  EXPECT_TRUE(pPlain->IsActive());
}

TEST_F(EdObjSoundTest, NewSoundsAreNamedSound) {
  iEdObjectData* pData = mpSoundType->CreateData();
  EXPECT_EQ(pData->GetName(), u"Sound");
  delete pData;
}

}  // namespace
}  // namespace vyke::test
