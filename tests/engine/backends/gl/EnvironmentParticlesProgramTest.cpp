// The environment particles' programs on the real device: the plain variant and the one with
// every option compile through the preprocessor and the GLSL translator and link.

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/GpuProgram.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class cEnvironmentParticlesProgramTest : public test::cGLDeviceTest {};

std::string Joined(const test::cLogCapture& aCapture) {
  std::string sText;
  for (const std::string& sLine : aCapture.Lines()) sText += sLine;
  return sText;
}

TEST_F(cEnvironmentParticlesProgramTest, PlainAndFullVariantsLink) {
  cWorld world("w", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cEnvironmentParticles* pParticles = world.CreateEnvironmentParticles("rain");
  pParticles->Setup(8, 16, cVector2f(0.1f, 0.1f), cVector2l(2, 2), false, nullptr);
  test::cLogCapture capture;
  iGpuProgram* pPlain = pParticles->GetGpuProgram();
  ASSERT_NE(pPlain, nullptr) << Joined(capture);
  EXPECT_TRUE(pPlain->Link()) << Joined(capture);

  // Light probes, depth of field, a spot light and both kinds of clip box.
  pParticles->Setup(8, 16, cVector2f(0.1f, 0.1f), cVector2l(2, 2), true, nullptr);
  pParticles->SetUseDepthOfField(true);
  pParticles->SetSpotLight(world.CreateLightSpot("spot", "", false), 1);
  pParticles->AddClipArea(world.CreateDummyRenderable("in1", false), false);
  pParticles->AddClipArea(world.CreateDummyRenderable("in2", false), false);
  pParticles->AddClipArea(world.CreateDummyRenderable("out", false), true);
  iGpuProgram* pFull = pParticles->GetGpuProgram();
  ASSERT_NE(pFull, nullptr) << Joined(capture);
  EXPECT_TRUE(pFull->Link()) << Joined(capture);
  EXPECT_EQ(capture.CountContaining("ERROR"), 0) << Joined(capture);
}

}  // namespace
}  // namespace vyke
