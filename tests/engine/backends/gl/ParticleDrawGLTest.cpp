// Particle emitters' quads drawn by the GL device on the virtual display.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/system/Frustum.h"
#include "engine/system/XmlElement.h"
#include "tests/support/GLTestDevice.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;
using tPixel = std::vector<int>;

// Builds one-particle systems from XML elements made in memory, draws them through their emitter's
// vertex buffer and reads pixels back. Tests call Make, then Draw, then ReadPixel.
class ParticleDrawGLTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    // The particles' view space is the screen's.
    StartFlatBlueFrame();
    mFrustum.SetupOrthoProj(cMatrixf(), cMatrixf(), 1, -1, cVector2f(cGLTestDevice::kWidth, cGLTestDevice::kHeight),
                            cVector3f(0, 0, 0));
  }
  void TearDown() override {
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
    // The systems are raw pointers and go here, before the fixture's members are destroyed, so the
    // data that created them outlives them.
    for (cParticleSystem* pSystem : mvSystems) cParticleSystem::Delete(pSystem);
  }

  // One particle of half-size 10 px and the given colour, with its start velocity, at avPos.
  cParticleSystem* Make(const char* asDrawType, const char* asColor, const char* asVel, const cVector3f& avPos) {
    cXmlElement root("ParticleSystem", nullptr);
    cXmlElement* p = root.CreateChildElement("ParticleEmitter");
    // Equal minimum and maximum values leave no random spread, and equal start, middle and end
    // sizes keep the quad constant over the particle's life.
    for (const auto& [sName, sValue] : {std::pair<const char*, const char*>{"MaxParticleNum", "1"},
                                        {"MinLifeSpan", "100"},
                                        {"MaxLifeSpan", "100"},
                                        {"StartRelSize", "10 10"},
                                        {"MiddleRelSize", "10 10"},
                                        {"EndRelSize", "10 10"},
                                        {"MinStartVel", asVel},
                                        {"MaxStartVel", asVel},
                                        {"MinStartColor", asColor},
                                        {"MaxStartColor", asColor},
                                        {"DrawType", asDrawType}})
      p->SetAttribute(sName, sValue);
    mvData.push_back(std::make_unique<cParticleSystemData>("gl.ps", nullptr, Graphics()));
    EXPECT_TRUE(mvData.back()->LoadFromElement(&root, "gl.ps"));
    cParticleSystem* pSystem = mvData.back()->Create("gl", cVector3f(1, 1, 1));
    mvSystems.push_back(pSystem);
    pSystem->SetPosition(avPos);
    // This step gives a line its length: at 200 px/s, 0.1 s moves the particle 20 px.
    pSystem->UpdateLogic(0.1f);
    return pSystem;
  }
  void Draw(cParticleSystem* apSystem) {
    iParticleEmitter* pEmitter = apSystem->GetEmitter(0);
    // The update comes before the matrix and buffer are used. A failed assertion here leaves only
    // Draw; the calling test carries on to its pixel checks.
    ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
    Device()->SetMatrix(eMatrix_ModelView, *pEmitter->GetModelMatrix(&mFrustum));
    pEmitter->GetVertexBuffer()->Bind();
    pEmitter->GetVertexBuffer()->Draw();
    pEmitter->GetVertexBuffer()->UnBindArrays();
  }
  static tPixel ReadPixel(int x, int yTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    // GL counts rows from the bottom, so the top row, yTop 0, is read at kHeight - 1.
    glReadPixels(x, cGLTestDevice::kHeight - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2]};
  }

  cFrustum mFrustum;
  std::vector<std::unique_ptr<cParticleSystemData>> mvData;
  std::vector<cParticleSystem*> mvSystems;
};

TEST_F(ParticleDrawGLTest, PointAndLineQuadsCoverTheirPixelsInTheSquaredParticleColour) {
  ASSERT_TRUE(gpDevice->Initialized());
  // Point: a 20 x 20 quad around (60, 60); the colour is squared, 0.5 drawing as 0.25.
  Draw(Make("point", "1 0.5 0 1", "0 0 0", cVector3f(60, 60, 0)));
  // The quad spans 50 to 70 on both axes, so the second pixel lies just inside its lower left
  // corner.
  for (const tPixel& pixel : {ReadPixel(60, 60), ReadPixel(51, 69)}) {
    EXPECT_EQ(pixel[0], 255);
    // 0.25 * 255 is 63.75, so the tolerance of 1 accepts rounding to either 63 or 64.
    EXPECT_NEAR(pixel[1], 0.25 * 255, 1);
    EXPECT_EQ(pixel[2], 0);
  }
  // These two lie 2 px beyond the left and right edges and must keep the blue background.
  EXPECT_EQ(ReadPixel(48, 60), (tPixel{0, 0, 255}));
  EXPECT_EQ(ReadPixel(72, 60), (tPixel{0, 0, 255}));

  // Line: from where the particle was (x 150) to where it is (x 170 after 0.1 s at 200 px/s),
  // lengthened by the half-size at both ends and 20 px wide.
  Draw(Make("line", "0 1 0 1", "200 0 0", cVector3f(150, 150, 0)));
  // The line spans x 140 to 180, so 142 and 178 test both lengthened ends. Green at 1 is unchanged
  // by squaring.
  for (int x : {142, 160, 178}) EXPECT_EQ(ReadPixel(x, 150), (tPixel{0, 255, 0})) << x;
  EXPECT_EQ(ReadPixel(137, 150), (tPixel{0, 0, 255}));
  EXPECT_EQ(ReadPixel(183, 150), (tPixel{0, 0, 255}));
  // The line's width covers y 140 to 160, which puts row 162 just outside it.
  EXPECT_EQ(ReadPixel(160, 162), (tPixel{0, 0, 255}));
}

}  // namespace
}  // namespace vyke
