// A skinned mesh entity on the real device: the GPU skins the mesh's own buffer from the
// entity's dual quaternions with a small program of the test's own (read back through
// transform feedback and drawn), the CPU skins the entity's private copy on a device buffer, and
// both agree; drawn at two animation times the mesh covers different pixels where it bends.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/SkinnedMeshFixture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;

constexpr float kPi = 3.14159265f;
// World window drawn over the whole screen.
constexpr float kMinX = -2, kMaxX = 2, kMinY = -0.5f, kMaxY = 3.5f;

// Linear blend of the bone transforms rebuilt from each bone's dual quaternion (rotation q,
// translation 2 (d q*)), as the engine's CPU skinning blends its matrices.
const char* const kVertexSource = R"(#version 330
uniform vec4 uBones[4];
in vec4 aPosition;
in vec4 aBoneIndices;
in vec4 aBoneWeights;
out vec3 vSkinned;
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
vec3 Translation(vec4 q, vec4 d) { return 2.0 * (q.w * d.xyz - d.w * q.xyz + cross(q.xyz, d.xyz)); }
void main() {
  vec3 p = aPosition.xyz;
  if (aBoneWeights.x != 0.0) {
    vec3 sum = vec3(0.0);
    for (int j = 0; j < 4; ++j) {
      float w = aBoneWeights[j];
      if (w == 0.0) break;
      int b = int(aBoneIndices[j] + 0.5);
      vec4 q = uBones[2 * b];
      vec4 d = uBones[2 * b + 1];
      sum += w * (Rotate(q, p) + Translation(q, d));
    }
    p = sum;
  }
  vSkinned = p;
  vec2 ndc = vec2((p.x + 2.0) / 4.0, (p.y + 0.5) / 4.0) * 2.0 - 1.0;
  gl_Position = vec4(ndc, 0.0, 1.0);
})";
const char* const kFragmentSource = R"(#version 330
out vec4 oColor;
void main() { oColor = vec4(1.0); })";

GLuint Compile(GLenum aType, const char* asSource) {
  GLuint lShader = glCreateShader(aType);
  glShaderSource(lShader, 1, &asSource, nullptr);
  glCompileShader(lShader);
  GLint lOk = 0;
  glGetShaderiv(lShader, GL_COMPILE_STATUS, &lOk);
  if (!lOk) {
    char sLog[1024] = {};
    glGetShaderInfoLog(lShader, sizeof(sLog), nullptr, sLog);
    ADD_FAILURE() << sLog;
  }
  return lShader;
}

// The tip swings a quarter turn clockwise over one second.
cAnimation* MakeSwing() {
  auto* pAnim = new cAnimation("swing", u"", "swing.anim");
  pAnim->SetAnimationName("swing");
  pAnim->SetLength(1);
  cAnimationTrack* pTrack = pAnim->CreateTrack("tip", 0);
  pTrack->CreateKeyFrame(0)->SetRotation(cQuaternion_Identity);
  pTrack->CreateKeyFrame(1)->SetRotation(cMath::QuaternionEuler(cVector3f(0, 0, -kPi / 2), eEulerRotationOrder_XYZ));
  return pAnim;
}

class SkinnedMeshDrawTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    iVertexBuffer* pBuffer = Device()->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                          eVertexBufferUsage_Static, false, 4, 6);
    ASSERT_NE(pBuffer, nullptr);
    mpMesh = test::MakeSkinnedMesh(pBuffer);
    mpMesh->AddAnimation(MakeSwing());
    mpGpu = std::make_unique<cMeshEntity>("gpu", mpMesh.get(), nullptr, nullptr, nullptr);
    mpCpu = std::make_unique<cMeshEntity>("cpu", mpMesh.get(), nullptr, nullptr, nullptr);
    mpCpu->SetSoftwareSkinning(true);

    GLuint lVtx = Compile(GL_VERTEX_SHADER, kVertexSource);
    GLuint lFrag = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    mlProgram = glCreateProgram();
    glAttachShader(mlProgram, lVtx);
    glAttachShader(mlProgram, lFrag);
    glBindAttribLocation(mlProgram, 0, "aPosition");
    glBindAttribLocation(mlProgram, 1, "aBoneIndices");
    glBindAttribLocation(mlProgram, 2, "aBoneWeights");
    const char* vVaryings[] = {"vSkinned"};
    glTransformFeedbackVaryings(mlProgram, 1, vVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(mlProgram);
    glDeleteShader(lVtx);
    glDeleteShader(lFrag);
    GLint lLinked = 0;
    glGetProgramiv(mlProgram, GL_LINK_STATUS, &lLinked);
    ASSERT_TRUE(lLinked);

    // The mesh's own vertex data, weights and bone indices, as a renderer binds them.
    cSubMesh* pSub = mpMesh->GetSubMesh(0);
    const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
    std::vector<float> vAttribs;
    for (int v = 0; v < 4; ++v) {
      for (int i = 0; i < 4; ++i) vAttribs.push_back(pPos[v * 4 + i]);
      for (int i = 0; i < 4; ++i) vAttribs.push_back(static_cast<float>(pSub->GetVertexBones()[v * 4 + i]));
      for (int i = 0; i < 4; ++i) vAttribs.push_back(pSub->GetVertexWeights()[v * 4 + i]);
    }
    glGenVertexArrays(1, &mlVao);
    glBindVertexArray(mlVao);
    glGenBuffers(1, &mlAttribs);
    glBindBuffer(GL_ARRAY_BUFFER, mlAttribs);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vAttribs.size() * sizeof(float)), vAttribs.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(a * 4 * sizeof(float))));
    }
    glGenBuffers(1, &mlIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6 * sizeof(uint32_t), pBuffer->GetIndices(), GL_STATIC_DRAW);
    glGenBuffers(1, &mlFeedback);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, mlFeedback);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, 4 * 3 * sizeof(float), nullptr, GL_STATIC_READ);
    glBindVertexArray(0);
  }

  void TearDown() override {
    glDeleteBuffers(1, &mlAttribs);
    glDeleteBuffers(1, &mlIndices);
    glDeleteBuffers(1, &mlFeedback);
    glDeleteVertexArrays(1, &mlVao);
    glDeleteProgram(mlProgram);
    glUseProgram(0);
    mpCpu.reset();
    mpGpu.reset();
    mpMesh.reset();
  }

  // Poses both entities at the time and brings their skinning up to date, as a drawn frame does.
  void PoseAt(float afTime) {
    for (cMeshEntity* pEntity : {mpGpu.get(), mpCpu.get()}) {
      pEntity->SetForceAnimationUpdate(true);
      pEntity->Play(0, false, true);
      pEntity->GetAnimationState(0)->SetTimePosition(afTime);
      pEntity->UpdateLogic(0);
      pEntity->UpdateAnimation(0);
      pEntity->PostUpdateLogic(0);
      pEntity->GetSubMeshEntity(0)->UpdateGraphicsForFrame(0);
    }
  }

  void UseBones() {
    cSubMeshEntity* pSub = mpGpu->GetSubMeshEntity(0);
    ASSERT_TRUE(pSub->IsSkinnedAndAnimated());
    ASSERT_EQ(pSub->GetBoneTransformCount(), 2);
    glUseProgram(mlProgram);
    glUniform4fv(glGetUniformLocation(mlProgram, "uBones"), 4,
                 reinterpret_cast<const float*>(pSub->GetBoneTransformData()));
    glBindVertexArray(mlVao);
  }

  std::vector<cVector3f> GpuSkinned() {
    UseBones();
    glEnable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, mlFeedback);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 4);
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    float vOut[12] = {};
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, sizeof(vOut), vOut);
    glBindVertexArray(0);
    std::vector<cVector3f> vResult;
    for (int v = 0; v < 4; ++v) vResult.emplace_back(vOut[v * 3], vOut[v * 3 + 1], vOut[v * 3 + 2]);
    return vResult;
  }

  std::vector<cVector3f> CpuSkinned() {
    iVertexBuffer* pCopy = mpCpu->GetSubMeshEntity(0)->GetDynVertexBuffer();
    const float* pPos = pCopy->GetFloatArray(eVertexBufferElement_Position);
    const int lStride = pCopy->GetElementNum(eVertexBufferElement_Position);
    std::vector<cVector3f> vResult;
    for (int v = 0; v < pCopy->GetVertexNum(); ++v)
      vResult.emplace_back(pPos[v * lStride], pPos[v * lStride + 1], pPos[v * lStride + 2]);
    return vResult;
  }

  // Whether the mesh drawn with the GPU program covers the world point.
  bool Covers(float afX, float afY) {
    UseBones();
    glViewport(0, 0, cGLTestDevice::kWidth, cGLTestDevice::kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glFinish();
    const int lX = static_cast<int>((afX - kMinX) / (kMaxX - kMinX) * cGLTestDevice::kWidth);
    const int lY = static_cast<int>((afY - kMinY) / (kMaxY - kMinY) * cGLTestDevice::kHeight);
    unsigned char vPixel[4] = {};
    glReadPixels(lX, lY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
    return vPixel[0] > 128;
  }

  std::unique_ptr<cMesh> mpMesh;
  std::unique_ptr<cMeshEntity> mpGpu;
  std::unique_ptr<cMeshEntity> mpCpu;
  GLuint mlProgram = 0, mlVao = 0, mlAttribs = 0, mlIndices = 0, mlFeedback = 0;
};

TEST_F(SkinnedMeshDrawTest, GpuAndCpuSkinningGiveTheSamePositions) {
  for (float fTime : {0.0f, 0.5f, 1.0f}) {
    PoseAt(fTime);
    const std::vector<cVector3f> vGpu = GpuSkinned();
    const std::vector<cVector3f> vCpu = CpuSkinned();
    ASSERT_EQ(vCpu.size(), 4u);
    // The tip vertex swings about the tip bone at (0, 1, 0) by the sampled angle.
    const cVector3f vTip = test::TipPosed(test::kvSkinnedBindPositions[1], cVector3f(0, 0, 0), -kPi / 2 * fTime);
    for (int v = 0; v < 4; ++v) {
      EXPECT_NEAR(vGpu[v].x, vCpu[v].x, 1e-4f) << fTime << " " << v;
      EXPECT_NEAR(vGpu[v].y, vCpu[v].y, 1e-4f) << fTime << " " << v;
      EXPECT_NEAR(vGpu[v].z, vCpu[v].z, 1e-4f) << fTime << " " << v;
    }
    EXPECT_NEAR(vCpu[1].x, vTip.x, 1e-3f) << fTime;
    EXPECT_NEAR(vCpu[1].y, vTip.y, 1e-3f) << fTime;
  }
}

TEST_F(SkinnedMeshDrawTest, DrawnAtTwoTimesTheMeshCoversDifferentPixelsWhereItBends) {
  // At time 0 the triangles (0,0)-(0,2)-(1,1) and (0,0)-(1,1)-(0,3) are drawn. At time 1 the tip
  // vertex is at (1, 1) and the shared one at (0.5, 0.5): the first triangle has no area left and
  // the second is (0,0)-(0.5,0.5)-(0,3). (0.1, 2) lies in both shapes, (0.6, 1.2) only in the first.
  PoseAt(0);
  EXPECT_TRUE(Covers(0.1f, 2.0f));
  EXPECT_TRUE(Covers(0.6f, 1.2f));
  EXPECT_FALSE(Covers(1.5f, 1.0f));
  PoseAt(1);
  EXPECT_TRUE(Covers(0.1f, 2.0f));
  EXPECT_FALSE(Covers(0.6f, 1.2f));
  EXPECT_FALSE(Covers(1.5f, 1.0f));
}

}  // namespace
}  // namespace vyke
