/*
 * Starts an editor with the scene world over a real engine and gives tests the means to send all
 * world settings through XML and back. A test changes settings, writes them under one element, may
 * reset the world, and reads them again; the name helpers show what was written and in which
 * order.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/world/EdScnWorldSettingsXml.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StartedEditorFixture.h"

namespace vyke::test {

// The scene world of an editor started over a real engine, so every setting lands in the
// engine world, its directional light or the renderer.
class cEngineScnWorldFixture : public cStartedEditorFixture<cScnTestEditor> {
 protected:
  void SetUp() override {
    PinTimeZoneAndLocale();
    // A failed assertion leaves just this SetUp, so a derived SetUp has to check HasFatalFailure
    // before it uses mpWorld.
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cScnTestEditor()));
    mpWorld = mpEditor->mpScnWorld;
    ASSERT_NE(mpWorld, nullptr);
    ASSERT_NE(mpWorld->GetEngineWorld(), nullptr);
    mpCounter = new cCountingModule(mpEditor);
    // Added after the start, so messages sent during the start-up are not counted.
    mpEditor->AddModule(mpCounter);
  }

  cWorld* Engine() const { return mpWorld->GetEngineWorld(); }
  void Reset() { mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset); }
  static std::vector<std::string> ChildNames(cXmlElement* apElement) {
    std::vector<std::string> v;
    for (iXmlNode* p : apElement->GetChildren()) v.push_back(p->GetValue());
    return v;
  }
  static std::vector<std::string> AttributeNames(cXmlElement* apElement) {
    std::vector<std::string> v;
    for (const auto& a : apElement->GetAttributes()) v.push_back(a.msName);
    return v;
  }
  void WriteAll(cXmlElement* apSettings) {
    WriteFogElement(mpWorld, apSettings);
    WriteSkyBoxElement(mpWorld, apSettings);
    WriteDirLightElement(mpWorld, apSettings);
    WriteSSAOElement(mpWorld, apSettings);
    // Written empty to hold its place between the SSAO and post-effect elements; ReadAll has no
    // step for it.
    apSettings->CreateChildElement("EnvParticles");
    WritePostEffectsElement(mpWorld, apSettings);
    WriteDistanceCullingElement(mpWorld, apSettings);
  }
  void ReadAll(cXmlElement* apSettings) {
    // Expectations and not assertions, so a section that fails does not keep the later ones from
    // being read.
    EXPECT_TRUE(ReadFogElement(mpWorld, apSettings));
    EXPECT_TRUE(ReadSkyBoxElement(mpWorld, apSettings));
    EXPECT_TRUE(ReadDirLightElement(mpWorld, apSettings));
    EXPECT_TRUE(ReadSSAOElement(mpWorld, apSettings));
    EXPECT_TRUE(ReadPostEffectsElement(mpWorld, apSettings));
    EXPECT_TRUE(ReadDistanceCullingElement(mpWorld, apSettings));
  }

  cLogCapture mLog;
  cTestScnWorld* mpWorld = nullptr;
  cCountingModule* mpCounter = nullptr;
};

}  // namespace vyke::test
