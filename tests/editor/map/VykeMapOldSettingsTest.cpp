// The level settings of the old map format, read and written on a scene world over a real
// engine, so every value goes through the engine world, its light and the renderer.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdScnWorld.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/StandInScnWorld.h"
#include "tests/support/StartedEditorFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Fixes the three names the base constructor takes, so a world can be built from the editor
// pointer alone.
class cSettingsWorld : public test::cPickNothingScnWorld {
 public:
  explicit cSettingsWorld(iEditor* apEditor) : cPickNothingScnWorld(apEditor, u"Settings", u"map", "Map") {}
};

class cSettingsEditor : public test::cStandInWorldEditor<cSettingsWorld> {
 public:
  cSettingsEditor() : cStandInWorldEditor("Old Settings Test") {}
};

class VykeMapOldSettings : public test::cStartedEditorFixture<cSettingsEditor> {
 protected:
  // The time zone and number locale are set before the editor starts, so startup already runs
  // under them. Both hold for the whole process and are not put back afterwards.
  void SetUp() override {
    // The last argument replaces a TZ that is already set; tzset makes the C library take up the
    // new value.
    setenv("TZ", "UTC", 1);
    tzset();
    // Settings travel as text such as "2.5 2.5 2.5 1". In a locale with a decimal comma, C library
    // number conversions would expect "2,5" instead.
    std::setlocale(LC_NUMERIC, "C");
    // A fatal assertion inside StartEditor only returns from StartEditor; the macro makes SetUp
    // stop too, before mpEditor is used below.
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cSettingsEditor()));
    mpWorld = mpEditor->mpScnWorld;
    ASSERT_NE(mpWorld, nullptr);
  }
  void Reset() { mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset); }

  // Fetched once in SetUp and used across resets, so the tests rely on a reset keeping the same
  // world object.
  cSettingsWorld* mpWorld = nullptr;
};

// Sets the values, writes them to an element, resets the world and reads the element back. The
// element stays in memory; no file is involved.
TEST_F(VykeMapOldSettings, EverySettingTheFormatKeepsComesBackAfterAReset) {
  // One row per setting. The getter returns a single float, so a colour or vector is checked by
  // one component: green 0.25 of the fog colour, z 3 of the turbulence.
  struct sValue {
    const char* msName;
    std::function<void(iEdScnWorld*)> mSet;
    std::function<float(iEdScnWorld*)> mGet;
    float mfExpected;
  };
  // The numbers are exact in binary, so the trip through text costs no precision. A new row needs
  // a value that differs from what a reset leaves, or it passes even when nothing is read.
  const std::vector<sValue> vValues = {
      {"fog end", [](iEdScnWorld* w) { w->SetFogEnd(55); }, [](iEdScnWorld* w) { return w->GetFogEnd(); }, 55},
      {"fog colour", [](iEdScnWorld* w) { w->SetFogColor(cColor(0.5f, 0.25f, 0, 1)); },
       [](iEdScnWorld* w) { return w->GetFogColor().g; }, 0.25f},
      {"fog noise turbulence", [](iEdScnWorld* w) { w->SetFogNoiseTurbulence(cVector3f(1, 2, 3)); },
       [](iEdScnWorld* w) { return w->GetFogNoiseTurbulence().z; }, 3},
      {"sky box brightness", [](iEdScnWorld* w) { w->SetSkyBoxBrightness(1.5f); },
       [](iEdScnWorld* w) { return w->GetSkyBoxBrightness(); }, 1.5f},
      {"light brightness", [](iEdScnWorld* w) { w->SetDirLightBrightness(2.5f); },
       [](iEdScnWorld* w) { return w->GetDirLightBrightness(); }, 2.5f},
      {"caster distance", [](iEdScnWorld* w) { w->SetDirLightShadowCasterDistance(70); },
       [](iEdScnWorld* w) { return w->GetDirLightShadowCasterDistance(); }, 70},
      {"slice 2 offset bias", [](iEdScnWorld* w) { w->SetDirLightShadowSliceOffsetBias(2, 0.125f); },
       [](iEdScnWorld* w) { return w->GetDirLightShadowSliceOffsetBias(2); }, 0.125f},
      {"slice 3 casters", [](iEdScnWorld* w) { w->SetDirLightShadowSliceAffectedCasters(3, 1); },
       [](iEdScnWorld* w) { return static_cast<float>(w->GetDirLightShadowSliceAffectedCasters(3)); }, 1},
      {"tone mapping key", [](iEdScnWorld* w) { w->SetToneMappingKey(0.75f); },
       [](iEdScnWorld* w) { return w->GetToneMappingKey(); }, 0.75f},
      {"SSAO radius", [](iEdScnWorld* w) { w->SetSSAORadius(3); },
       [](iEdScnWorld* w) { return w->GetSSAORadius(); }, 3},
      {"culling screen size", [](iEdScnWorld* w) { w->SetDistanceCullingScreenSize(0.5f); },
       [](iEdScnWorld* w) { return w->GetDistanceCullingScreenSize(); }, 0.5f},
  };
  Reset();
  for (const sValue& v : vValues) v.mSet(mpWorld);
  // Set apart from the table, whose rows carry floats.
  mpWorld->SetFogActive(true);
  cXmlDocumentTiny doc("Map");
  cXmlElement* pData = doc.CreateChildElement("MapData");
  cVykeMapFileFormatTundraOld::WriteSettings(mpWorld, pData);
  // The brightness goes as a colour, as the split format writes it.
  EXPECT_EQ(pData->GetAttributeString("DirLightBrightness"), "2.5 2.5 2.5 1");
  EXPECT_EQ(pData->GetAttributeString("FogActive"), "true");
  // The slice number sits inside the attribute name, so slice 2 gets attributes of its own.
  EXPECT_NE(pData->GetAttribute("DirLightShadowSlice2OffsetBias"), nullptr);
  ASSERT_NE(pData->GetFirstElement("SSAO"), nullptr);

  // Without this second reset the world would still hold the values set above, and the comparison
  // would pass even if reading did nothing.
  Reset();
  cVykeMapFileFormatTundraOld::ReadSettings(mpWorld, pData);
  for (const sValue& v : vValues) EXPECT_FLOAT_EQ(v.mGet(mpWorld), v.mfExpected) << v.msName;
  EXPECT_TRUE(mpWorld->GetFogActive());

  // A single number reads the same.
  pData->SetAttributeString("DirLightBrightness", "4");
  // Read over the loaded world without a reset, so the brightness has to go from 2.5 to 4.
  cVykeMapFileFormatTundraOld::ReadSettings(mpWorld, pData);
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightBrightness(), 4);
}

// Covers three kinds of absence: a child element that is not found, attributes taken out, and
// settings the format does not write at all.
TEST_F(VykeMapOldSettings, WhatTheFileDoesNotCarryIsLeftAsItWas) {
  Reset();
  cXmlDocumentTiny doc("Map");
  cXmlElement* pData = doc.CreateChildElement("MapData");
  cVykeMapFileFormatTundraOld::WriteSettings(mpWorld, pData);
  // Renaming is enough to hide the child: its attributes remain, but a lookup of "SSAO" finds
  // nothing.
  pData->GetFirstElement("SSAO")->SetValue("Gone");
  for (const char* sName : {"DistanceCullingActive", "DistanceCullingMinRange", "DistanceCullingScreenSize",
                            "DistanceCullingRandomSize"}) {
    pData->RemoveAttribute(sName);
  }

  // Changed after the write, so a reader that fell back to defaults or to the written values would
  // overwrite them and fail the checks below.
  mpWorld->SetSSAOPower(7);
  mpWorld->SetSSAOBufferSizeDiv(4);
  mpWorld->SetDistanceCullingActive(true);
  mpWorld->SetDistanceCullingMinRange(123);
  // This and the next two settings have no attribute in the written list, so nothing had to be
  // removed for them.
  mpWorld->SetSecondaryFogStart(33);
  mpWorld->SetDirLightShadowBlurAmount(0.5f);
  mpWorld->SetDirLightGoboScale(cVector2f(2, 3));
  cVykeMapFileFormatTundraOld::ReadSettings(mpWorld, pData);
  EXPECT_FLOAT_EQ(mpWorld->GetSSAOPower(), 7);
  EXPECT_EQ(mpWorld->GetSSAOBufferSizeDiv(), 4);
  EXPECT_TRUE(mpWorld->GetDistanceCullingActive());
  EXPECT_FLOAT_EQ(mpWorld->GetDistanceCullingMinRange(), 123);
  EXPECT_FLOAT_EQ(mpWorld->GetSecondaryFogStart(), 33);
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightShadowBlurAmount(), 0.5f);
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightGoboScale().y, 3);

  // Missing settings take the format's defaults, the light's direction among them.
  cXmlDocumentTiny empty("MapData");
  // Absence has two meanings here: a missing culling range kept its 123 above, while a missing
  // caster distance becomes 10.
  cVykeMapFileFormatTundraOld::ReadSettings(mpWorld, &empty);
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightShadowCasterDistance(), 10);
  // 0.57735 is 1/√3 rounded, the size of each component of a unit vector whose components are
  // equally large; the tolerance covers the rounding.
  EXPECT_NEAR(mpWorld->GetDirLightDirection().x, 0.57735f, 1e-5f);
  EXPECT_NEAR(mpWorld->GetDirLightDirection().y, -0.57735f, 1e-5f);
  EXPECT_EQ(mpWorld->GetDirLightShadowSliceAffectedCasters(0), 3);
}

// Other readers of the file take the attributes in their written order: the settings of the
// level as the format lists them, the shadow slices one after another, and the SSAO child's own.
TEST_F(VykeMapOldSettings, TheSettingsAreWrittenInTheFormatsOrder) {
  Reset();
  cXmlDocumentTiny doc("Map");
  cXmlElement* pData = doc.CreateChildElement("MapData");
  cVykeMapFileFormatTundraOld::WriteSettings(mpWorld, pData);
  std::vector<std::string> vExpected = {
      "FogActive", "FogCulling", "FogColor", "FogBrightness", "FogStart", "FogEnd", "FogFalloffExp", "FogUnderwater",
      "FogUseSkybox", "FogNoiseStrength", "FogNoiseSize", "FogNoiseTurbulence", "SkyBoxActive", "SkyBoxColor",
      "SkyBoxTexture", "SkyBoxBrightness", "DirLightActive", "DirLightShadowCasterDist", "DirLightDiffuseColor",
      "DirLightBrightness", "DirLightDirection", "DirLightCastShadows", "DirLightSkyCol", "DirLightGroundCol",
      "DirLightShadowMapBiasMul", "DirLightShadowMapSlopeScaleBiasMul", "DirLightAutoShadowSliceSettings",
      "DirLightAutoShadowSliceLogTerm"};
  // Grouped by slice, not by setting: the four names of slice 0 come first, from
  // DirLightShadowSlice0FarPlane to DirLightShadowSlice0AffectedCasters, then those of slice 1.
  // That makes 16 names.
  for (const char* sSlice : {"0", "1", "2", "3"}) {
    for (const char* sWhat : {"FarPlane", "OffsetBias", "SlopeScaleBias", "AffectedCasters"})
      vExpected.push_back(std::string("DirLightShadowSlice") + sSlice + sWhat);
  }
  for (const char* sName : {"ToneMappingKey", "ToneMappingExposure", "ToneMappingWhiteCut", "ColorGradingTexture",
                            "DistanceCullingActive", "DistanceCullingMinRange", "DistanceCullingScreenSize",
                            "DistanceCullingRandomSize"}) {
    vExpected.push_back(sName);
  }
  const auto Names = [](const cXmlElement* apElement) {
    std::vector<std::string> vNames;
    for (const tXmlAttribute& attribute : apElement->GetAttributes()) vNames.push_back(attribute.msName);
    return vNames;
  };
  // The vectors must match exactly, 28 + 16 + 8 = 52 names, so an added, dropped or moved
  // attribute fails. A new setting has to be entered above at the place where it is written.
  EXPECT_EQ(Names(pData), vExpected);
  const cXmlElement* pSSAO = pData->GetFirstElement("SSAO");
  ASSERT_NE(pSSAO, nullptr);
  // The outer parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(Names(pSSAO), (std::vector<std::string>{"NormalMap", "NumOfDirections", "NumOfSteps", "AngleBias", "Power",
                                                    "Radius", "BufferSizeDiv"}));
}

}  // namespace
}  // namespace vyke
