/*
 * Drives the GL frame buffer and depth-stencil buffer through the abstract device and checks the
 * outcome on two sides: what the object records (attachments, size, log lines) and what GL reports
 * for the attachment points. The usual path is to create textures or a depth-stencil buffer,
 * attach them with a setter, call CompileAndValidate, make the frame buffer the device's current
 * one, clear it, unbind it and read the texels back. The device's current frame buffer, its clear
 * values and the raw GL bindings are shared state. Tests that bind a frame buffer by hand
 * therefore end with binding 0 or with calls that restore it.
 */
#include "engine/backends/gl/FrameBufferGL.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/gl/DepthStencilBufferGL.h"
#include "engine/resources/Bitmap.h"
#include "engine/graphics/Texture.h"
#include "tests/support/DriverFlags.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cLogCapture;

class FrameBufferGLTest : public cGLDeviceTest {
 protected:
  // The null data pointer gives storage without defined texels, so a test must clear or upload
  // before it reads anything back. Mipmaps are not turned on here; tests that need levels create
  // their texture themselves and call SetUseMipMaps before the storage is made. A failed creation
  // is only an EXPECT because the ASSERT macros return void and cannot be used in a function that
  // returns a value.
  std::unique_ptr<iTexture> MakeTarget(eTextureType aType, const cVector3l& avSize, ePixelFormat aFormat) {
    std::unique_ptr<iTexture> pTex(Device()->CreateTexture("target", aType, eTextureUsage_RenderTarget));
    EXPECT_TRUE(pTex->CreateFromRawData(avSize, aFormat, nullptr));
    return pTex;
  }
  // Takes ownership of the raw pointer the device returns. A null from the device stays a null
  // unique_ptr, which the test for drivers without render-to-texture compares against directly.
  std::unique_ptr<iFrameBuffer> MakeFrameBuffer(const char* asName) {
    return std::unique_ptr<iFrameBuffer>(Device()->CreateFrameBuffer(asName));
  }
  // The value starts at -1 so that a query that writes nothing is not mistaken for 0, which is the
  // name of the screen's frame buffer.
  static GLint BoundFrameBuffer() {
    GLint lBound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lBound);
    return lBound;
  }
};

TEST_F(FrameBufferGLTest, ColourAndDepthStencilAttachmentsAreCompleteAndClearReadsBack) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(64, 32, 1), ePixelFormat_RGBA);
  auto pFloat = MakeTarget(eTextureType_2D, cVector3l(64, 32, 1), ePixelFormat_RGBA16);
  // All three attachments are 64 x 32. The 24 and 8 bits ask for one packed buffer, which is why
  // the depth and the stencil getter below must both return this same object.
  std::unique_ptr<iDepthStencilBuffer> pDepth(Device()->CreateDepthStencilBuffer(cVector2l(64, 32), 24, 8));
  auto pFrameBuffer = MakeFrameBuffer("gbuffer");
  pFrameBuffer->SetTexture2D(0, pColor.get());
  pFrameBuffer->SetTexture2D(1, pFloat.get());
  pFrameBuffer->SetDepthStencilBuffer(pDepth.get());
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pDepth.get());
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), pDepth.get());
  EXPECT_TRUE(pFrameBuffer->CompileAndValidate());
  // Validation has to bind the frame buffer to ask GL about it, so this checks that the binding
  // went back to the device's current one, here the screen.
  EXPECT_EQ(BoundFrameBuffer(), 0);

  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth | eClearFrameBufferFlag_Stencil);
  unsigned char vPixel[4] = {0, 0, 0, 0};
  // The read buffer belongs to the bound frame buffer, so it is picked while that is still
  // current. With slots 0 and 1 both filled, naming slot 0 makes sure the 8-bit texture is the one
  // read.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
  EXPECT_EQ(vPixel[0], 0);
  // Green 1.0 in an 8-bit channel reads back as 255. As the array starts at zero, this is the
  // check that proves the read took place; the red one would also hold for an untouched array.
  EXPECT_EQ(vPixel[1], 255);
  Device()->SetCurrentFrameBuffer(nullptr);
}

TEST_F(FrameBufferGLTest, FirstAttachmentFixesTheSizeAtItsLevel) {
  std::unique_ptr<iTexture> pBig(Device()->CreateTexture("big", eTextureType_2D, eTextureUsage_RenderTarget));
  // Must come before CreateFromRawData, since the storage for the levels is decided there; level 1
  // is attached below.
  pBig->SetUseMipMaps(true);
  ASSERT_TRUE(pBig->CreateFromRawData(cVector3l(512, 256, 1), ePixelFormat_RGBA, nullptr));
  auto pOther = MakeTarget(eTextureType_2D, cVector3l(32, 32, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("levels");
  pFrameBuffer->SetTexture2D(0, pBig.get(), 1);
  // The size is that of the attached level, not of the texture: 512 x 256 halved once is 256 x
  // 128. The 32 x 32 texture attached next must not change it, because the size is taken from the
  // first attachment only.
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(256, 128));
  pFrameBuffer->SetTexture2D(1, pOther.get());
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(256, 128));
}

TEST_F(FrameBufferGLTest, WrongTextureTypeAttachesNothingSilently) {
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("wrong");
  cLogCapture capture;
  pFrameBuffer->SetTexture2D(0, pCube.get());
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), nullptr);
  // A size of (-1, -1) means that no attachment has fixed the size yet. A refused texture must
  // leave it so, or the next good attachment could no longer set it.
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(-1, -1));
  EXPECT_TRUE(capture.Lines().empty());
  // The same cube map goes through the setter for its own type, which shows that the type was the
  // reason for the refusal and that the ignored call left slot 0 usable.
  pFrameBuffer->SetTextureCube(0, pCube.get(), 2);
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), pCube.get());

  // Every setter ignores a texture of another type than its own: nothing recorded, nothing
  // attached in GL, no size taken, no message.
  auto pFlat = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pFlatDepth = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  auto pCubeDepth = MakeTarget(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  // Pairs a setter with the GL attachment point it would fill if it took the texture. The colour
  // rows use slot 1, the slot whose record the loop checks, so a row with another slot needs that
  // check changed as well.
  struct cCase {
    const char* msSetter;
    std::function<void(iFrameBuffer*)> mSet;
    GLenum mPoint;
  };
  const cCase vCases[] = {
      {"SetTexture3D", [&](iFrameBuffer* apBuffer) { apBuffer->SetTexture3D(1, pFlat.get(), 0); }, GL_COLOR_ATTACHMENT1},
      {"SetTextureCube", [&](iFrameBuffer* apBuffer) { apBuffer->SetTextureCube(1, pFlat.get(), 0); },
       GL_COLOR_ATTACHMENT1},
      {"SetDepthTexture2D", [&](iFrameBuffer* apBuffer) { apBuffer->SetDepthTexture2D(pCubeDepth.get()); },
       GL_DEPTH_ATTACHMENT},
      {"SetDepthTextureCube", [&](iFrameBuffer* apBuffer) { apBuffer->SetDepthTextureCube(pFlatDepth.get(), 0); },
       GL_DEPTH_ATTACHMENT},
  };
  for (const cCase& c : vCases) {
    // A new frame buffer for each row keeps the rows apart: were one shared, a texture wrongly
    // taken in one row would fix the size and fill a slot for the rows after it.
    auto pFresh = MakeFrameBuffer("wrong kind");
    cLogCapture setterLog;
    c.mSet(pFresh.get());
    EXPECT_TRUE(setterLog.Lines().empty()) << c.msSetter;
    EXPECT_EQ(pFresh->GetColorAttachment(1), nullptr) << c.msSetter;
    EXPECT_EQ(pFresh->GetDepthAttachment(), nullptr) << c.msSetter;
    EXPECT_EQ(pFresh->GetSize(), cVector2l(-1, -1)) << c.msSetter;
    // The attachment query works on the bound frame buffer, and the GL name is only on the
    // concrete class, hence the cast. This looks past the recorded pointers, since a setter could
    // record nothing and still have attached the texture in GL.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pFresh.get())->GetHandle());
    // Starts at -1 because GL_NONE is 0: a failed query leaves the value alone and must not pass
    // as an empty attachment point.
    GLint lType = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, c.mPoint, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &lType);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(lType, GL_NONE) << c.msSetter;
  }
}

TEST_F(FrameBufferGLTest, LayersAndFacesAreAttachedAtTheirIndex) {
  // Reads from whatever frame buffer is bound and binds nothing itself, so it is only called
  // between the two glBindFramebuffer calls further down.
  auto attached = [](GLenum aAttachment, GLenum aParam) {
    GLint lValue = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, aAttachment, aParam, &lValue);
    return lValue;
  };
  // The volume starts black throughout, so the layer a clear reaches is told from the others.
  std::unique_ptr<iTexture> pVolume(Device()->CreateTexture("volume", eTextureType_3D, eTextureUsage_RenderTarget));
  // Four layers of 8 x 8 RGBA texels take 8 * 8 * 4 * 4 = 1024 bytes. MakeTarget is not used for
  // the volume because its texels would be undefined, and the checks on the untouched layers need
  // known zeros.
  const std::vector<unsigned char> vBlack(8 * 8 * 4 * 4, 0);
  ASSERT_TRUE(pVolume->CreateFromRawData(cVector3l(8, 8, 4), ePixelFormat_RGBA, vBlack.data()));
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pDepthCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_Depth24);
  auto pFlat = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("layers");
  const GLuint lHandle = static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle();

  cLogCapture capture;
  // A 2D texture is no layer of a volume, nor a cube face.
  pFrameBuffer->SetTexture3D(0, pFlat.get(), 1, 0);
  pFrameBuffer->SetDepthTextureCube(pFlat.get(), 1, 0);
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), nullptr);
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);

  // The layer and the faces are all different and none is 0, so an index that is dropped, swapped
  // with the mip level or mixed up between attachments shows in the queries below.
  pFrameBuffer->SetTexture3D(0, pVolume.get(), 2, 0);
  pFrameBuffer->SetTextureCube(1, pCube.get(), 4, 0);
  pFrameBuffer->SetDepthTextureCube(pDepthCube.get(), 3, 0);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), pVolume.get());
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(1), pCube.get());
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pDepthCube.get());
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));

  glBindFramebuffer(GL_FRAMEBUFFER, lHandle);
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
            static_cast<GLint>(pVolume->GetCurrentLowLevelHandle()));
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER), 2);
  // GL numbers the faces +X, -X, +Y, -Y, +Z, -Z from GL_TEXTURE_CUBE_MAP_POSITIVE_X on. Face 4 is
  // therefore +Z, and face 3, used for the depth cube, is -Y.
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
            GL_TEXTURE_CUBE_MAP_POSITIVE_X + 4);
  EXPECT_EQ(attached(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
            GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // A clear through the frame buffer lands in layer 2 of the volume alone.
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  // Slots 0 and 1 are both filled, so this one clear writes layer 2 of the volume and face 4 of
  // the cube map. Only the volume is read back.
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetClearColor(cColor(1, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->SetCurrentFrameBuffer(nullptr);
  // The fill value 7 is neither the black upload nor a channel of the red clear, so bytes the copy
  // did not write cannot pass for either.
  std::vector<unsigned char> vTexels(8 * 8 * 4 * 4, 7);
  Device()->CopyTextureToMemory(pVolume.get(), vTexels.data(), static_cast<int>(vTexels.size()));
  // One layer is 8 * 8 * 4 = 256 bytes, so layer 2 starts at byte 512 and its first blue byte is
  // 514. Layers 1 and 3, at 256 and 768, are the neighbours an index off by one would hit.
  const size_t lLayerBytes = 8 * 8 * 4;
  EXPECT_EQ(vTexels[2 * lLayerBytes], 255);
  EXPECT_EQ(vTexels[2 * lLayerBytes + 2], 0);
  EXPECT_EQ(vTexels[1 * lLayerBytes], 0);
  EXPECT_EQ(vTexels[3 * lLayerBytes], 0);
  Device()->SetClearColor(cColor(0, 0, 1, 1));
}

TEST_F(FrameBufferGLTest, EverySetterAttachesTheGivenMipLevel) {
  // Differs from MakeTarget in turning mipmaps on before the storage is made. Without them the
  // textures would have no level 1 to attach.
  auto make = [](eTextureType aType, const cVector3l& avSize, ePixelFormat aFormat) {
    std::unique_ptr<iTexture> pTex(Device()->CreateTexture("levels", aType, eTextureUsage_RenderTarget));
    pTex->SetUseMipMaps(true);
    EXPECT_TRUE(pTex->CreateFromRawData(avSize, aFormat, nullptr));
    return pTex;
  };
  auto pFlat = make(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  // At level 1 the volume is 8 x 8 with 2 layers, since its depth halves too. Layer 1, used below,
  // is thus the last one that exists at that level.
  auto pVolume = make(eTextureType_3D, cVector3l(16, 16, 4), ePixelFormat_RGBA);
  auto pCube = make(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pDepth = make(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  auto pDepthCube = make(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  // Each row holds the call, the GL point it should fill and the texture expected there. The
  // colour rows use slots 1 to 3, so a setter that ignored its slot index and used slot 0 would
  // fail.
  const struct {
    const char* msName;
    std::function<void(iFrameBuffer*)> mAttach;
    GLenum mlAttachment;
    iTexture* mpTexture;
  } kCases[] = {
      {"2D", [&](iFrameBuffer* fb) { fb->SetTexture2D(2, pFlat.get(), 1); }, GL_COLOR_ATTACHMENT2, pFlat.get()},
      {"3D", [&](iFrameBuffer* fb) { fb->SetTexture3D(1, pVolume.get(), 1, 1); }, GL_COLOR_ATTACHMENT1, pVolume.get()},
      {"cube", [&](iFrameBuffer* fb) { fb->SetTextureCube(3, pCube.get(), 5, 1); }, GL_COLOR_ATTACHMENT3, pCube.get()},
      {"depth 2D", [&](iFrameBuffer* fb) { fb->SetDepthTexture2D(pDepth.get(), 1); }, GL_DEPTH_ATTACHMENT,
       pDepth.get()},
      {"depth cube", [&](iFrameBuffer* fb) { fb->SetDepthTextureCube(pDepthCube.get(), 2, 1); }, GL_DEPTH_ATTACHMENT,
       pDepthCube.get()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msName);
    auto pFrameBuffer = MakeFrameBuffer("levels");
    c.mAttach(pFrameBuffer.get());
    // All five textures are 16 x 16 at level 0, so 8 x 8 shows that the size came from level 1. It
    // is checked before the raw queries because it needs no binding.
    EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle());
    // Must run while this row's frame buffer is bound, so the bind above and the unbind at the end
    // of the loop body have to stay around its calls.
    auto attached = [&](GLenum aParam) {
      GLint lValue = -1;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, c.mlAttachment, aParam, &lValue);
      return lValue;
    };
    EXPECT_EQ(attached(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    EXPECT_EQ(attached(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), static_cast<GLint>(c.mpTexture->GetCurrentLowLevelHandle()));
    EXPECT_EQ(attached(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

// An animated texture is attached by the GL name it shows now, its first frame; one of its frame
// textures by that frame's own name, and a clear through the frame buffer reaches that frame alone.
TEST_F(FrameBufferGLTest, AnAnimatedTextureIsAttachedByItsCurrentFramesName) {
  // vOwned owns the bitmaps and vBitmaps holds plain pointers into it, as the animation call takes
  // them. The owner has to live at least until CreateAnimFromBitmapVec returns.
  std::vector<std::unique_ptr<cBitmap>> vOwned;
  tBitmapVec vBitmaps;
  for (int i = 0; i < 3; ++i) {
    vOwned.push_back(std::make_unique<cBitmap>());
    cBitmap* pBmp = vOwned.back().get();
    pBmp->SetUpData(1, 1);
    pBmp->SetSize(cVector3l(4, 4, 1));
    pBmp->SetPixelFormat(ePixelFormat_RGBA);
    const std::vector<unsigned char> vBlack(4 * 4 * 4, 0);
    // Each frame is uploaded as 4 * 4 * 4 = 64 zero bytes, so after the clear only the frame that
    // was attached can hold any red.
    pBmp->GetData(0, 0)->SetData(vBlack.data(), static_cast<int>(vBlack.size()));
    vBitmaps.push_back(pBmp);
  }
  std::unique_ptr<iTexture> pAnim(Device()->CreateTexture("anim", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pAnim->CreateAnimFromBitmapVec(vBitmaps));
  GLuint vFrames[3];
  for (int i = 0; i < 3; ++i) vFrames[i] = pAnim->GetFrameTexture(i)->GetCurrentLowLevelHandle();
  // The first and last frames need different GL names, or the checks below could not tell which of
  // the two was attached.
  ASSERT_NE(vFrames[0], vFrames[2]);
  // Unlike the query helpers that rely on the caller's binding, this one binds the frame buffer
  // and goes back to 0 itself. That matches the device because the screen is current at both
  // calls.
  auto attachedName = [](iFrameBuffer* apFrameBuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(apFrameBuffer)->GetHandle());
    GLint lName = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &lName);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return static_cast<GLuint>(lName);
  };

  auto pWhole = MakeFrameBuffer("animated");
  // Passes the animation as a whole, so the setter has to ask it for the GL name it shows at this
  // moment.
  pWhole->SetTexture2D(0, pAnim.get());
  EXPECT_EQ(attachedName(pWhole.get()), vFrames[0]);

  auto pFrame = MakeFrameBuffer("one frame");
  pFrame->SetTexture2D(0, pAnim->GetFrameTexture(2));
  EXPECT_EQ(attachedName(pFrame.get()), vFrames[2]);
  EXPECT_EQ(pFrame->GetSize(), cVector2l(4, 4));
  ASSERT_TRUE(pFrame->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrame.get());
  Device()->SetClearColor(cColor(1, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->SetCurrentFrameBuffer(nullptr);
  Device()->SetClearColor(cColor(0, 0, 0, 0));
  // The frames are read straight from GL by name, without going through the frame buffer or the
  // animation. Only index 2 may be red.
  for (int i = 0; i < 3; ++i) {
    std::vector<unsigned char> vTexels(4 * 4 * 4, 7);
    glBindTexture(GL_TEXTURE_2D, vFrames[i]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
    EXPECT_EQ(vTexels[0], i == 2 ? 255 : 0) << "frame " << i;
    // Byte 60 is the red channel of the last of the 16 texels. Checked together with the first, it
    // shows that the clear covered the frame from corner to corner.
    EXPECT_EQ(vTexels[4 * 4 * 4 - 4], i == 2 ? 255 : 0) << "frame " << i;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(FrameBufferGLTest, NewObjectsStartEmptyWithTheirNamesAndKinds) {
  auto pFrameBuffer = MakeFrameBuffer("fresh");
  EXPECT_EQ(pFrameBuffer->GetScriptableClassName(), "iFrameBuffer");
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(-1, -1));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pFrameBuffer->GetColorAttachment(i), nullptr);
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), nullptr);
  // The GL name exists before anything is attached. It must not be 0, because binding 0 selects
  // the screen.
  EXPECT_NE(static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle(), 0u);
  EXPECT_EQ(pFrameBuffer->GetName(), "fresh");
  // The flag that turns sRGB writes off starts off and keeps what it is given.
  EXPECT_FALSE(pFrameBuffer->GetFrameBufferValue());
  // Set away from its starting value, so the getter is shown to return what was stored and not a
  // constant.
  pFrameBuffer->SetFrameBufferValue(true);
  EXPECT_TRUE(pFrameBuffer->GetFrameBufferValue());

  std::unique_ptr<iDepthStencilBuffer> pBuffer(Device()->CreateDepthStencilBuffer(cVector2l(16, 8), 24, 8));
  EXPECT_EQ(pBuffer->GetScriptableClassName(), "iDepthStencilBuffer");
  // 0 marks a depth-stencil buffer and 1, checked on the texture at the end, marks a texture. The
  // number tells the two kinds apart when only the shared attachment base is at hand.
  EXPECT_EQ(pBuffer->GetFrameBufferAttachmentType(), 0);
  EXPECT_EQ(pBuffer->GetUserCount(), 0);
  EXPECT_EQ(pBuffer->GetSize(), cVector2l(16, 8));
  auto pTexture = MakeTarget(eTextureType_2D, cVector3l(4, 4, 1), ePixelFormat_RGBA);
  EXPECT_EQ(static_cast<iFrameBufferAttachment*>(pTexture.get())->GetFrameBufferAttachmentType(), 1);
}

TEST_F(FrameBufferGLTest, DetachingClearsTheRecordAndIncompleteBufferIsReported) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("detached");
  pFrameBuffer->SetTexture2D(0, pColor.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  pFrameBuffer->SetTexture2D(0, nullptr);
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), nullptr);
  // Detaching empties the slot but leaves the size: 16 x 16 stays even though nothing is attached
  // any more.
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(16, 16));

  cLogCapture capture;
  // With its only attachment gone GL calls the frame buffer incomplete for missing attachments, so
  // a validation that succeeded earlier must not be remembered as the answer.
  EXPECT_FALSE(pFrameBuffer->CompileAndValidate());
  EXPECT_EQ(capture.Count("ERROR: Frame buffer 'detached' is not complete! Missing attachments!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  // The refused frame buffer takes further attachments and then validates.
  pFrameBuffer->SetTexture2D(0, pColor.get());
  EXPECT_TRUE(pFrameBuffer->CompileAndValidate());
  // Detached again before the texture is destroyed. The frame buffer holds a plain pointer, and
  // unbinding goes through the attachments to refresh their mips, so a record left here would be
  // followed after the texture is gone.
  pFrameBuffer->SetTexture2D(0, nullptr);

  // Once the texture is gone, binding the frame buffer no longer reaches it.
  pColor.reset();
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // Unbinding is the step that would visit the attachments, so the test has to bind and unbind to
  // show that no old pointer is left.
  Device()->SetCurrentFrameBuffer(nullptr);
}

TEST_F(FrameBufferGLTest, DepthTextureOnlyHasNoDrawOrReadBuffer) {
  auto pDepth = MakeTarget(eTextureType_2D, cVector3l(32, 32, 1), ePixelFormat_Depth24);
  auto pFrameBuffer = MakeFrameBuffer("shadow");
  pFrameBuffer->SetDepthTexture2D(pDepth.get());
  // A new frame buffer object draws to and reads from colour attachment 0 by default, and GL
  // versions with the draw and read buffer rules call it incomplete when that is empty. Validation
  // of a depth-only frame buffer therefore has to set both to none.
  EXPECT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  GLint lDraw = -1, lRead = -1;
  // The draw and read buffers are stored per frame buffer object, so they are queried while this
  // one is still current. The screen has its own.
  glGetIntegerv(GL_DRAW_BUFFER, &lDraw);
  glGetIntegerv(GL_READ_BUFFER, &lRead);
  EXPECT_EQ(lDraw, GL_NONE);
  EXPECT_EQ(lRead, GL_NONE);
  Device()->SetCurrentFrameBuffer(nullptr);
  pFrameBuffer->SetDepthTexture2D(nullptr);
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);
}

TEST_F(FrameBufferGLTest, AttachmentCallsRebindTheDevicesCurrentFrameBuffer) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pCurrent = MakeFrameBuffer("current");
  pCurrent->SetTexture2D(0, pColor.get());
  Device()->SetCurrentFrameBuffer(pCurrent.get());
  auto pOther = MakeFrameBuffer("other");
  auto pSecond = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  pOther->SetTexture2D(0, pSecond.get());
  // The result is not looked at, because only the binding left behind matters here. Attaching and
  // validating "other" must both end with "current" bound.
  pOther->CompileAndValidate();
  const GLuint lCurrent = static_cast<cFrameBufferGL*>(pCurrent.get())->GetHandle();
  EXPECT_EQ(static_cast<GLuint>(BoundFrameBuffer()), lCurrent);

  // Every other setter, attaching and detaching, leaves the device's frame buffer bound too.
  auto pVolume = MakeTarget(eTextureType_3D, cVector3l(16, 16, 2), ePixelFormat_RGBA);
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pDepth = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  auto pDepthCube = MakeTarget(eTextureType_CubeMap, cVector3l(16, 16, 1), ePixelFormat_Depth24);
  std::unique_ptr<iDepthStencilBuffer> pBuffer(Device()->CreateDepthStencilBuffer(cVector2l(16, 16), 24, 8));
  // The rows run in order on the same frame buffer: the first five fill its slots and the last
  // three empty points filled before. Moving a detaching row ahead of its attachment would leave
  // it nothing to detach.
  const struct {
    const char* msName;
    std::function<void()> mCall;
  } vCalls[] = {
      {"SetTexture3D", [&] { pOther->SetTexture3D(1, pVolume.get(), 1); }},
      {"SetTextureCube", [&] { pOther->SetTextureCube(2, pCube.get(), 5); }},
      {"SetDepthTexture2D", [&] { pOther->SetDepthTexture2D(pDepth.get()); }},
      {"SetDepthTextureCube", [&] { pOther->SetDepthTextureCube(pDepthCube.get(), 0); }},
      {"SetDepthStencilBuffer", [&] { pOther->SetDepthStencilBuffer(pBuffer.get()); }},
      {"DetachDepthStencil", [&] { pOther->SetDepthStencilBuffer(nullptr); }},
      {"DetachColour", [&] { pOther->SetTexture2D(0, nullptr); }},
      {"DetachDepth", [&] { pOther->SetDepthTexture2D(nullptr); }},
  };
  for (const auto& call : vCalls) {
    SCOPED_TRACE(call.msName);
    // Binding the screen by hand makes GL disagree with the device on purpose. A setter that saved
    // and restored GL's own binding would leave 0 here; only one that binds what the device
    // records gets back to lCurrent.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    call.mCall();
    // GL's binding is made what the device records, whatever was bound before the call.
    EXPECT_EQ(static_cast<GLuint>(BoundFrameBuffer()), lCurrent);
  }
  // The raw binds in the loop never passed through the device, so its record still names the frame
  // buffer set at the start.
  EXPECT_EQ(Device()->GetCurrentFrameBuffer(), pCurrent.get());
  Device()->SetCurrentFrameBuffer(nullptr);
}

// With the screen current, every attachment call leaves the screen bound; and only the first
// attachment, texture or depth-stencil buffer, sets the size.
TEST_F(FrameBufferGLTest, AttachmentCallsRebindTheScreenAndOnlyTheFirstAttachmentSizes) {
  // The test only means something with the screen current, hence an ASSERT: the expected binding
  // of 0 follows from a null record in the device.
  ASSERT_EQ(Device()->GetCurrentFrameBuffer(), nullptr);
  auto pStray = MakeFrameBuffer("stray");
  const GLint lStray = static_cast<GLint>(static_cast<cFrameBufferGL*>(pStray.get())->GetHandle());
  std::unique_ptr<iDepthStencilBuffer> pBuffer(Device()->CreateDepthStencilBuffer(cVector2l(32, 16), 24, 8));
  auto pSmall = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("screen current");

  // A third, unrelated frame buffer is bound before each call as a decoy. With 0 bound already, a
  // call that restored nothing would pass.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lStray));
  pFrameBuffer->SetDepthStencilBuffer(pBuffer.get());
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(32, 16));

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lStray));
  pFrameBuffer->SetTexture2D(0, pSmall.get());
  EXPECT_EQ(BoundFrameBuffer(), 0);
  // The 8 x 8 texture comes second and leaves the 32 x 16 taken from the depth-stencil buffer. The
  // second half of the test swaps the order and gets 8 x 8.
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(32, 16));

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lStray));
  // The attachments differ in size and drivers may judge that differently, so the result is left
  // out and only the binding is checked.
  pFrameBuffer->CompileAndValidate();
  EXPECT_EQ(BoundFrameBuffer(), 0);

  // A buffer attached after a texture leaves the texture's size.
  auto pSized = MakeFrameBuffer("texture first");
  pSized->SetTexture2D(0, pSmall.get());
  pSized->SetDepthStencilBuffer(pBuffer.get());
  EXPECT_EQ(pSized->GetSize(), cVector2l(8, 8));
  EXPECT_EQ(pSized->GetDepthAttachment(), pBuffer.get());
}

TEST_F(FrameBufferGLTest, FacesAndLayersTheTextureLacksAreRefusedWithAnError) {
  auto pVolume = MakeTarget(eTextureType_3D, cVector3l(8, 8, 4), ePixelFormat_RGBA);
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("range");
  // A cube map has faces 0 to 5 and this volume has layers 0 to 3, so 6 and 4 are the first values
  // past the end and -1 is the one below the start. The message for layers also names how many
  // there are.
  const struct {
    std::function<void()> mCall;
    const char* msError;
  } vCases[] = {
      {[&] { pFrameBuffer->SetTextureCube(0, pCube.get(), 6); }, "ERROR: Frame buffer 'range' cannot attach cube face 6\n"},
      {[&] { pFrameBuffer->SetTextureCube(0, pCube.get(), -1); },
       "ERROR: Frame buffer 'range' cannot attach cube face -1\n"},
      {[&] { pFrameBuffer->SetDepthTextureCube(pCube.get(), 6); },
       "ERROR: Frame buffer 'range' cannot attach cube face 6\n"},
      {[&] { pFrameBuffer->SetTexture3D(0, pVolume.get(), 4); },
       "ERROR: Frame buffer 'range' cannot attach layer 4 of 4\n"},
      {[&] { pFrameBuffer->SetTexture3D(0, pVolume.get(), -1); },
       "ERROR: Frame buffer 'range' cannot attach layer -1 of 4\n"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msError);
    cLogCapture capture;
    c.mCall();
    EXPECT_EQ(capture.Count(c.msError), 1);
    // A refused call leaves the slot, the depth record and the size as they were. That is also why
    // the rows can share one frame buffer: none leaves a trace for the next.
    EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), nullptr);
    EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);
    EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(-1, -1));
  }
  // The last face and layer are still in range.
  pFrameBuffer->SetTextureCube(0, pCube.get(), 5);
  // Face 5 and layer 3 are the upper limits, which guards against a range check that is one too
  // strict.
  pFrameBuffer->SetTexture3D(1, pVolume.get(), 3);
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), pCube.get());
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(1), pVolume.get());
}

TEST_F(FrameBufferGLTest, DepthStencilFormatsAreChosenOrRefused) {
  // mbStorage says whether a GL render buffer is expected, that is, a handle other than 0. A null
  // msError means that the log must stay empty.
  struct cCase {
    int mlDepth;
    int mlStencil;
    bool mbStorage;
    const char* msError;
  };
  const cCase vCases[] = {
      {24, 0, true, nullptr},
      {0, 8, true, nullptr},
      {24, 8, true, nullptr},
      {0, 0, false, nullptr},
      {0, 3, false, "ERROR: Invalid stencil format: 3 bits! Could not create stencil buffer\n"},
      {20, 0, false, "ERROR: Invalid depth format: 20 bits! Could not create depth buffer\n"},
      {16, 8, false,
       "ERROR: Depth-stencil has 16 depth bits and 8 stencil bits! Only a combination of 24 depth bits and 8 stencil "
       "bits is supported!\n"},
  };
  for (const cCase& c : vCases) {
    cLogCapture capture;
    // A refused request still returns an object, only without a render buffer behind it. Callers
    // that need to know whether they got storage must look at the handle and not at the pointer.
    std::unique_ptr<iDepthStencilBuffer> pBuffer(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), c.mlDepth, c.mlStencil));
    auto* pGL = static_cast<cDepthStencilBufferGL*>(pBuffer.get());
    EXPECT_EQ(pGL->GetHandle() != 0, c.mbStorage) << c.mlDepth << "/" << c.mlStencil;
    if (c.msError) {
      EXPECT_EQ(capture.Count(c.msError), 1) << c.mlDepth << "/" << c.mlStencil;
    } else {
      // Neither depth nor stencil asked for is no fault: nothing is made and nothing logged.
      EXPECT_TRUE(capture.Lines().empty()) << c.mlDepth << "/" << c.mlStencil;
    }
  }

  std::unique_ptr<iDepthStencilBuffer> pDepthOnly(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 0));
  auto pFrameBuffer = MakeFrameBuffer("depth");
  pFrameBuffer->SetDepthStencilBuffer(pDepthOnly.get());
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pDepthOnly.get());
  // With 0 stencil bits the buffer is recorded for depth alone, unlike the 24 and 8 bit buffer,
  // which appears under both getters.
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), nullptr);
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));
  pFrameBuffer->SetDepthStencilBuffer(nullptr);
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);

  // A refused buffer has no storage: attaching it attaches render buffer 0, which GL reports as
  // nothing attached, and the frame buffer still validates with its colour alone.
  std::unique_ptr<iDepthStencilBuffer> pRefused(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 20, 0));
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  pFrameBuffer->SetTexture2D(0, pColor.get());
  pFrameBuffer->SetDepthStencilBuffer(pRefused.get());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle());
  GLint lType = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &lType);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(lType, GL_NONE);
  EXPECT_TRUE(pFrameBuffer->CompileAndValidate());
}

TEST_F(FrameBufferGLTest, APackedBufferFillsBothPointsAndNoBufferEmptiesThem) {
  std::unique_ptr<iDepthStencilBuffer> pPacked(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8));
  const GLint lHandle = static_cast<GLint>(static_cast<cDepthStencilBufferGL*>(pPacked.get())->GetHandle());
  auto pFrameBuffer = MakeFrameBuffer("packed");
  const GLuint lFrameBuffer = static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle();
  // Binds and unbinds around each single query, so the setters can be called between queries
  // without a binding to look after.
  auto attached = [&](GLenum aAttachment, GLenum aParam) {
    glBindFramebuffer(GL_FRAMEBUFFER, lFrameBuffer);
    GLint lValue = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, aAttachment, aParam, &lValue);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return lValue;
  };
  pFrameBuffer->SetDepthStencilBuffer(pPacked.get());
  // Depth and stencil must name the same render buffer: the one packed object serves both points,
  // and GL keeps them as separate attachments that happen to share a name.
  for (GLenum lPoint : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}) {
    EXPECT_EQ(attached(lPoint, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER) << lPoint;
    EXPECT_EQ(attached(lPoint, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), lHandle) << lPoint;
  }
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pPacked.get());
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), pPacked.get());

  // A depth-only buffer after it takes the depth point alone: the stencil stays the packed one's.
  std::unique_ptr<iDepthStencilBuffer> pDepthOnly(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 0));
  const GLint lDepthHandle = static_cast<GLint>(static_cast<cDepthStencilBufferGL*>(pDepthOnly.get())->GetHandle());
  // The setter touches only the points the buffer has bits for. Replacing a packed buffer by a
  // depth-only one therefore leaves a mix, with depth from the new object and stencil from the old
  // one.
  pFrameBuffer->SetDepthStencilBuffer(pDepthOnly.get());
  EXPECT_EQ(attached(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), lDepthHandle);
  EXPECT_EQ(attached(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), lHandle);
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pDepthOnly.get());
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), pPacked.get());

  // Null empties both points whatever filled them, here two different buffers. It is the way to
  // get rid of a stencil left behind by a packed buffer.
  pFrameBuffer->SetDepthStencilBuffer(nullptr);
  for (GLenum lPoint : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT})
    EXPECT_EQ(attached(lPoint, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE) << lPoint;
  // The size the buffer gave stays.
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));
}

TEST_F(FrameBufferGLTest, RenderedMipmappedTargetGetsFreshMipsWhenUnbound) {
  std::unique_ptr<iTexture> pTex(Device()->CreateTexture("mips", eTextureType_2D, eTextureUsage_RenderTarget));
  pTex->SetUseMipMaps(true);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, nullptr));
  auto pFrameBuffer = MakeFrameBuffer("mips");
  pFrameBuffer->SetTexture2D(0, pTex.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetClearColor(cColor(1, 0, 0, 1));
  // The clear writes only the attached level 0. Levels 1 to 3 have no defined content yet, as the
  // texture was made without data.
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  // Leaving the frame buffer is what makes the device rebuild the mips, so the read below has to
  // come after this call.
  Device()->SetCurrentFrameBuffer(nullptr);

  unsigned char vPixel[4] = {0, 0, 0, 0};
  glBindTexture(GL_TEXTURE_2D, pTex->GetCurrentLowLevelHandle());
  // The levels go 8, 4, 2, 1, so level 3 is a single texel and fits the four bytes of vPixel. It
  // can only be red if the whole chain was built from the cleared level 0.
  glGetTexImage(GL_TEXTURE_2D, 3, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
  EXPECT_EQ(vPixel[0], 255);
}

TEST_F(FrameBufferGLTest, UnbindingRefreshesTheMipsOfEveryMipmappedColourSlotAndNoOther) {
  // Slots 1 and 3 use mipmaps, slots 0 and 2 do not: only the first two get levels made.
  const bool vUseMips[4] = {false, true, false, true};
  std::unique_ptr<iTexture> vTextures[4];
  auto pFrameBuffer = MakeFrameBuffer("slots");
  for (int i = 0; i < 4; ++i) {
    vTextures[i].reset(Device()->CreateTexture("slot", eTextureType_2D, eTextureUsage_RenderTarget));
    // Set before the storage is made, as the choice also decides whether the texture has further
    // levels at all.
    vTextures[i]->SetUseMipMaps(vUseMips[i]);
    ASSERT_TRUE(vTextures[i]->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, nullptr));
    pFrameBuffer->SetTexture2D(i, vTextures[i].get());
  }
  // All four slots become draw buffers, so the single clear below writes blue into level 0 of all
  // four textures. After that only the mipmap setting tells them apart.
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetClearColor(cColor(0, 0, 1, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->SetCurrentFrameBuffer(nullptr);

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    glBindTexture(GL_TEXTURE_2D, vTextures[i]->GetCurrentLowLevelHandle());
    // GL reports a width of 0 for a level that was never given storage. An 8 x 8 texture with
    // mipmaps gives 4 here, one without gives 0, which shows whether levels were made without
    // reading texels.
    GLint lLevelOneWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &lLevelOneWidth);
    if (vUseMips[i]) {
      // Level 3 of an 8 x 8 texture is its one last texel, the clear colour once mips are made.
      unsigned char vPixel[4] = {0, 0, 0, 0};
      glGetTexImage(GL_TEXTURE_2D, 3, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
      EXPECT_EQ(vPixel[0], 0);
      EXPECT_EQ(vPixel[2], 255);
      EXPECT_EQ(lLevelOneWidth, 4);
    } else {
      // A texture without mipmaps keeps its one level.
      EXPECT_EQ(lLevelOneWidth, 0);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(FrameBufferGLTest, NoTextureEmptiesTheAttachmentPointOfEverySetter) {
  auto pVolume = MakeTarget(eTextureType_3D, cVector3l(8, 8, 2), ePixelFormat_RGBA);
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pDepthCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_Depth24);
  // The bool picks the texture or null for otherwise equal arguments, so attaching and detaching
  // go through the same setter with the same slot and the same layer or face.
  struct cCase {
    const char* msSetter;
    std::function<void(iFrameBuffer*, bool)> mSet;
    GLenum mPoint;
  };
  const cCase vCases[] = {
      {"SetTexture3D",
       [&](iFrameBuffer* apBuffer, bool abAttach) { apBuffer->SetTexture3D(1, abAttach ? pVolume.get() : nullptr, 1); },
       GL_COLOR_ATTACHMENT1},
      {"SetTextureCube",
       [&](iFrameBuffer* apBuffer, bool abAttach) { apBuffer->SetTextureCube(2, abAttach ? pCube.get() : nullptr, 3); },
       GL_COLOR_ATTACHMENT2},
      {"SetDepthTextureCube",
       [&](iFrameBuffer* apBuffer, bool abAttach) {
         apBuffer->SetDepthTextureCube(abAttach ? pDepthCube.get() : nullptr, 4);
       },
       GL_DEPTH_ATTACHMENT},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msSetter);
    auto pFrameBuffer = MakeFrameBuffer("detach");
    const GLuint lHandle = static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle();
    // Reads the type straight from GL and puts binding 0 back, which matches the device because
    // the screen is current throughout this test.
    auto attachedType = [&] {
      glBindFramebuffer(GL_FRAMEBUFFER, lHandle);
      GLint lType = -1;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, c.mPoint, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &lType);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return lType;
    };
    c.mSet(pFrameBuffer.get(), true);
    // An ASSERT, since finding the point empty after the detaching call proves nothing unless it
    // was filled before.
    ASSERT_EQ(attachedType(), GL_TEXTURE);
    cLogCapture capture;
    // Null has no type to compare with the setter's own, so it must be told apart from a texture
    // of the wrong type: that one is ignored, while null empties the point. Both stay out of the
    // log.
    c.mSet(pFrameBuffer.get(), false);
    EXPECT_EQ(attachedType(), GL_NONE);
    EXPECT_TRUE(capture.Lines().empty());
    // The size the first attachment fixed stays.
    EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));
  }
}

TEST_F(FrameBufferGLTest, RenderedMipmappedDepthTargetGetsFreshMipsWhenUnbound) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  std::unique_ptr<iTexture> pDepth(Device()->CreateTexture("depthmips", eTextureType_2D, eTextureUsage_RenderTarget));
  pDepth->SetUseMipMaps(true);
  ASSERT_TRUE(pDepth->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_Depth32, nullptr));
  auto pFrameBuffer = MakeFrameBuffer("depthmips");
  pFrameBuffer->SetTexture2D(0, pColor.get());
  pFrameBuffer->SetDepthTexture2D(pDepth.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // 0.25 differs from the usual clear depth of 1, so a level that merely holds a default cannot
  // pass.
  Device()->SetClearDepth(0.25f);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Depth);
  // The clear value is used at the moment of the clear, so it can be put back at once without
  // changing what was written.
  Device()->SetClearDepth(1.0f);
  // The depth slot is updated like the colour slots once another frame buffer is bound.
  Device()->SetCurrentFrameBuffer(nullptr);

  // Level 3 of an 8 x 8 texture is its one last texel.
  float fDepth = -1;
  glBindTexture(GL_TEXTURE_2D, pDepth->GetCurrentLowLevelHandle());
  glGetTexImage(GL_TEXTURE_2D, 3, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
  // Averaging texels that are all 0.25 gives 0.25 again at each level. The tolerance only leaves
  // room for rounding in the stored format and in the mip filter.
  EXPECT_NEAR(fDepth, 0.25f, 1e-3f);
}

TEST_F(FrameBufferGLTest, DestroyingTheCurrentFrameBufferRebindsTheScreen) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("doomed");
  pFrameBuffer->SetTexture2D(0, pColor.get());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // Destroyed while it is the device's current frame buffer. The device keeps a plain pointer, so
  // the destructor has to clear that record as well as delete the GL object.
  pFrameBuffer.reset();
  EXPECT_EQ(Device()->GetCurrentFrameBuffer(), nullptr);
  // GL goes back to 0 by itself when the bound frame buffer is deleted, so this alone would not
  // show that the device was told. The record checked above and the size checked below do.
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_EQ(Device()->GetCurrentFrameBufferSize(), Device()->GetScreenSizeInt());
  // Binding again must not reach the deleted frame buffer.
  auto pNext = MakeFrameBuffer("next");
  // Changing the current frame buffer does the unbinding work for the previous one. If the device
  // still held the destroyed object, this call would follow that pointer.
  Device()->SetCurrentFrameBuffer(pNext.get());
  Device()->SetCurrentFrameBuffer(nullptr);
}

TEST_F(FrameBufferGLTest, OutOfRangeMipLevelIsRefusedWithAnError) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(16, 16, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("levels");
  // A 16 x 16 texture has a full chain of levels 0 to 4, so 31 is far past the end and -1 is below
  // the start. In both cases the call is refused before slot 0 or the size changes.
  for (int lLevel : {-1, 31}) {
    cLogCapture capture;
    pFrameBuffer->SetTexture2D(0, pColor.get(), lLevel);
    EXPECT_EQ(capture.Count("ERROR: Frame buffer 'levels' cannot attach mip level " + std::to_string(lLevel) + "\n"), 1);
    EXPECT_EQ(pFrameBuffer->GetColorAttachment(0), nullptr);
    EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(-1, -1));
  }
}

TEST_F(FrameBufferGLTest, ColourIndexOutsideTheFourSlotsIsRefusedWithAnError) {
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pVolume = MakeTarget(eTextureType_3D, cVector3l(8, 8, 2), ePixelFormat_RGBA);
  auto pCube = MakeTarget(eTextureType_CubeMap, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pFrameBuffer = MakeFrameBuffer("slots");
  // The slots are 0 to 3, so 4 is the first index past the end and -1 the one below the start. The
  // texture types fit their setters, which leaves the slot index as the only reason for the error.
  const struct {
    std::function<void()> mCall;
    const char* msError;
  } vCases[] = {
      {[&] { pFrameBuffer->SetTexture2D(4, pColor.get()); }, "ERROR: Frame buffer 'slots' has no colour attachment 4\n"},
      {[&] { pFrameBuffer->SetTexture2D(-1, pColor.get()); }, "ERROR: Frame buffer 'slots' has no colour attachment -1\n"},
      {[&] { pFrameBuffer->SetTexture3D(4, pVolume.get(), 0); },
       "ERROR: Frame buffer 'slots' has no colour attachment 4\n"},
      {[&] { pFrameBuffer->SetTextureCube(-1, pCube.get(), 0); },
       "ERROR: Frame buffer 'slots' has no colour attachment -1\n"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msError);
    cLogCapture capture;
    c.mCall();
    EXPECT_EQ(capture.Count(c.msError), 1);
    // Together with the count above, this rules out a second message about the same call. All four
    // slots are then checked, so an index that was clamped into range would be caught.
    EXPECT_EQ(capture.Lines().size(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pFrameBuffer->GetColorAttachment(i), nullptr);
    EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(-1, -1));
  }
  // The last slot is still one.
  pFrameBuffer->SetTexture2D(3, pColor.get());
  EXPECT_EQ(pFrameBuffer->GetColorAttachment(3), pColor.get());
}

// The draw and read buffers follow the filled slots in order, whatever slots are left empty: one
// attachment is both the draw and the read buffer, several are the draw buffers in slot order.
TEST_F(FrameBufferGLTest, DrawBuffersListTheFilledSlotsInOrder) {
  auto pA = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pB = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  auto pOne = MakeFrameBuffer("one");
  pOne->SetTexture2D(2, pA.get());
  ASSERT_TRUE(pOne->CompileAndValidate());
  auto pTwo = MakeFrameBuffer("two");
  // Slot 3 is filled before slot 1, so the expected order below can only come from the slot
  // numbers and not from the order of the calls.
  pTwo->SetTexture2D(3, pB.get());
  pTwo->SetTexture2D(1, pA.get());
  ASSERT_TRUE(pTwo->CompileAndValidate());

  auto query = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  // Draw and read buffers are kept per frame buffer object, so each one is bound before it is
  // queried. The lambda itself does not bind.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pOne.get())->GetHandle());
  EXPECT_EQ(query(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT2);
  EXPECT_EQ(query(GL_DRAW_BUFFER1), GL_NONE);
  EXPECT_EQ(query(GL_READ_BUFFER), GL_COLOR_ATTACHMENT2);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pTwo.get())->GetHandle());
  // The list is packed: slots 1 and 3 become draw buffers 0 and 1. A shader's output 0 thus goes
  // to slot 1 and its output 1 to slot 3, so the output number is not the slot number once slots
  // are left empty.
  EXPECT_EQ(query(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT1);
  EXPECT_EQ(query(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT3);
  EXPECT_EQ(query(GL_DRAW_BUFFER2), GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A depth texture is no colour target: the frame buffer is reported with its name as having an
// incomplete attachment, once, and the call is false.
TEST_F(FrameBufferGLTest, DepthTextureAsColourIsReportedAsAnIncompleteAttachment) {
  auto pDepth = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_Depth24);
  auto pFrameBuffer = MakeFrameBuffer("mixed");
  // The setter takes the texture because it checks the type, 2D, and not the pixel format. The
  // wrong format only comes to light when GL is asked during validation.
  pFrameBuffer->SetTexture2D(0, pDepth.get());
  cLogCapture capture;
  EXPECT_FALSE(pFrameBuffer->CompileAndValidate());
  EXPECT_EQ(capture.Count("ERROR: Frame buffer 'mixed' is not complete! Incomplete attachments!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  pFrameBuffer->SetTexture2D(0, nullptr);
}

// The render buffer gets the format of its bits, stays bound after it is made and is deleted
// with its object; a stencil-only buffer is recorded as the stencil attachment alone. A frame
// buffer's own GL object goes with it too.
TEST_F(FrameBufferGLTest, SeparateDepthAndStencilBuffersAreReportedAsUnsupported) {
  // This driver takes depth and stencil only from one packed buffer.
  auto pColor = MakeTarget(eTextureType_2D, cVector3l(8, 8, 1), ePixelFormat_RGBA);
  std::unique_ptr<iDepthStencilBuffer> pDepth(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 0));
  std::unique_ptr<iDepthStencilBuffer> pStencil(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 0, 8));
  auto pFrameBuffer = MakeFrameBuffer("separate");
  pFrameBuffer->SetTexture2D(0, pColor.get());
  // Depth first, then stencil: each buffer fills only its own point, so the second call leaves the
  // first one's record in place. Both getters then return different objects.
  pFrameBuffer->SetDepthStencilBuffer(pDepth.get());
  pFrameBuffer->SetDepthStencilBuffer(pStencil.get());
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), pDepth.get());
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), pStencil.get());
  cLogCapture capture;
  EXPECT_FALSE(pFrameBuffer->CompileAndValidate());
  EXPECT_EQ(capture.Count("ERROR: Frame buffer 'separate' is not complete! Format is unsupported!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  // The failing path must put the binding back too, not just the successful one.
  EXPECT_EQ(BoundFrameBuffer(), 0);
}

TEST_F(FrameBufferGLTest, DepthStencilBuffersGetTheFormatOfTheirBits) {
  // A bit count of -1 counts as not asked for, like 0: 24 with -1 gives a plain depth buffer and
  // -1 with 4 a plain stencil buffer.
  const struct {
    int mlDepth, mlStencil;
    GLint mlFormat;
  } vCases[] = {
      {0, 1, GL_STENCIL_INDEX1},      {0, 4, GL_STENCIL_INDEX4},      {0, 8, GL_STENCIL_INDEX8},
      {0, 16, GL_STENCIL_INDEX16},    {16, 0, GL_DEPTH_COMPONENT16},  {24, -1, GL_DEPTH_COMPONENT24},
      {32, 0, GL_DEPTH_COMPONENT32},  {24, 8, GL_DEPTH24_STENCIL8},   {-1, 4, GL_STENCIL_INDEX4},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mlDepth) + "/" + std::to_string(c.mlStencil));
    cLogCapture capture;
    std::unique_ptr<iDepthStencilBuffer> pBuffer(
        Device()->CreateDepthStencilBuffer(cVector2l(8, 4), c.mlDepth, c.mlStencil));
    const GLuint lHandle = static_cast<cDepthStencilBufferGL*>(pBuffer.get())->GetHandle();
    // An ASSERT because the queries below act on the bound render buffer; without storage they
    // would say nothing about this row.
    ASSERT_NE(lHandle, 0u);
    EXPECT_TRUE(capture.Lines().empty());
    GLint lBound = 0, lFormat = 0, lWidth = 0, lHeight = 0;
    // Creation leaves the new render buffer bound, and the format and size queries after it depend
    // on that, as nothing here binds it.
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &lBound);
    EXPECT_EQ(static_cast<GLuint>(lBound), lHandle);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &lFormat);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &lWidth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &lHeight);
    EXPECT_EQ(lFormat, c.mlFormat);
    // Width and height differ, 8 and 4, so swapped arguments would be noticed.
    EXPECT_EQ(lWidth, 8);
    EXPECT_EQ(lHeight, 4);
    // The handle was copied into lHandle beforehand, so GL can still be asked about the name once
    // the object is gone.
    pBuffer.reset();
    EXPECT_EQ(glIsRenderbuffer(lHandle), GL_FALSE);
  }

  std::unique_ptr<iDepthStencilBuffer> pStencil(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 0, 8));
  auto pFrameBuffer = MakeFrameBuffer("stencil");
  pFrameBuffer->SetDepthStencilBuffer(pStencil.get());
  EXPECT_EQ(pFrameBuffer->GetStencilAttachment(), pStencil.get());
  EXPECT_EQ(pFrameBuffer->GetDepthAttachment(), nullptr);
  EXPECT_EQ(pFrameBuffer->GetSize(), cVector2l(8, 8));
  const GLuint lFrameBuffer = static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle();
  // GL only counts a generated name as a frame buffer once it has been bound. Attaching the
  // stencil buffer did that, so the later GL_FALSE must come from the deletion.
  EXPECT_EQ(glIsFramebuffer(lFrameBuffer), GL_TRUE);
  pFrameBuffer.reset();
  EXPECT_EQ(glIsFramebuffer(lFrameBuffer), GL_FALSE);
}

// A driver with neither GL 3.0 nor packed depth-stencil: every pairing of depth and stencil bits,
// the supported 24 and 8 among them, is refused with the driver's lack, once, and makes no render
// buffer; depth or stencil alone is still made. Without render-to-texture (GL 3.0 or the frame
// buffer extension) the device makes neither frame buffers nor depth-stencil buffers.
TEST_F(FrameBufferGLTest, ADriverWithoutTheirSupportGetsNoPackedBuffersAndNoRenderTargets) {
  {
    // The GLEW support flags are global variables. The guard sets those listed for its own scope,
    // so the braces mark where the pretended driver ends, and both flags must be off because
    // either one is enough.
    test::cDriverFlags driver({&__GLEW_VERSION_3_0, &__GLEW_EXT_packed_depth_stencil}, GL_FALSE);
    struct cCase {
      int mlDepth, mlStencil;
      bool mbStorage;
    };
    for (const cCase& c : {cCase{24, 8, false}, cCase{16, 8, false}, cCase{24, 0, true}, cCase{0, 8, true}}) {
      cLogCapture capture;
      std::unique_ptr<iDepthStencilBuffer> pBuffer(
          Device()->CreateDepthStencilBuffer(cVector2l(8, 8), c.mlDepth, c.mlStencil));
      // A refusal for lack of driver support also returns an object without storage. This differs
      // from the second block, where the device returns no object at all.
      ASSERT_NE(pBuffer, nullptr) << c.mlDepth << "/" << c.mlStencil;
      EXPECT_EQ(static_cast<cDepthStencilBufferGL*>(pBuffer.get())->GetHandle() != 0, c.mbStorage)
          << c.mlDepth << "/" << c.mlStencil;
      EXPECT_EQ(capture.Count("ERROR: Drivers does not support packed depth and stencil!\n"), c.mbStorage ? 0 : 1)
          << c.mlDepth << "/" << c.mlStencil;
      // The 16 and 8 bit row would be refused for its combination on a capable driver. Here the
      // lack of support is tested first, so the combination message must not appear.
      EXPECT_EQ(capture.CountContaining("Only a combination"), 0) << c.mlDepth << "/" << c.mlStencil;
    }
  }
  {
    // A different pair of flags: GL 3.0 and the frame buffer extension are the two ways to render
    // to a texture. With both off the capability reads 0 and the device's create functions return
    // null, so callers have to test the pointer.
    test::cDriverFlags driver({&__GLEW_VERSION_3_0, &__GLEW_ARB_framebuffer_object}, GL_FALSE);
    EXPECT_EQ(Device()->GetCaps(eGraphicCaps_RenderToTexture), 0);
    EXPECT_EQ(MakeFrameBuffer("no render to texture"), nullptr);
    EXPECT_EQ(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8), nullptr);
  }
  // The driver as it is makes both again.
  EXPECT_NE(MakeFrameBuffer("render to texture"), nullptr);
  std::unique_ptr<iDepthStencilBuffer> pPacked(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8));
  ASSERT_NE(pPacked, nullptr);
  EXPECT_NE(static_cast<cDepthStencilBufferGL*>(pPacked.get())->GetHandle(), 0u);
}

// Either GL 3.0 or the packed depth-stencil extension alone is enough for a packed buffer; with
// one of them the supported pairing is made and any other pairing is refused as a combination.
TEST_F(FrameBufferGLTest, EitherGL3OrThePackedExtensionAloneGivesPackedBuffers) {
  const char* vsCombination =
      "ERROR: Depth-stencil has 16 depth bits and 8 stencil bits! Only a combination of 24 depth bits and 8 stencil "
      "bits is supported!\n";
  // Names one flag to turn off and one to turn on through pointers to the GLEW globals, so the two
  // rows are the same pair with the roles swapped.
  struct cDriver {
    const char* msName;
    GLboolean* mpMissing;
    GLboolean* mpPresent;
  };
  for (const cDriver& d : {cDriver{"extension alone", &__GLEW_VERSION_3_0, &__GLEW_EXT_packed_depth_stencil},
                           cDriver{"GL 3.0 alone", &__GLEW_EXT_packed_depth_stencil, &__GLEW_VERSION_3_0}}) {
    SCOPED_TRACE(d.msName);
    test::cDriverFlags missing({d.mpMissing}, GL_FALSE);
    // Turned on explicitly, so the row does not depend on whether the real driver has it. Both
    // guards end with the loop body, which keeps the settings of one row out of the next.
    test::cDriverFlags present({d.mpPresent}, GL_TRUE);
    {
      cLogCapture capture;
      std::unique_ptr<iDepthStencilBuffer> pPacked(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8));
      ASSERT_NE(pPacked, nullptr);
      const GLuint lHandle = static_cast<cDepthStencilBufferGL*>(pPacked.get())->GetHandle();
      ASSERT_NE(lHandle, 0u);
      GLint lFormat = 0;
      // Queries the bound render buffer and so relies on creation having left the new one bound.
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &lFormat);
      EXPECT_EQ(lFormat, GL_DEPTH24_STENCIL8);
      EXPECT_TRUE(capture.Lines().empty());
    }
    cLogCapture capture;
    // With support present the 16 and 8 bit request gets past the driver check and fails on the
    // combination instead. The two counts below tell these refusals apart.
    std::unique_ptr<iDepthStencilBuffer> pOther(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 16, 8));
    EXPECT_EQ(static_cast<cDepthStencilBufferGL*>(pOther.get())->GetHandle(), 0u);
    EXPECT_EQ(capture.Count(vsCombination), 1);
    EXPECT_EQ(capture.CountContaining("Drivers does not support"), 0);
  }
}

// Every completeness status has its own report with the frame buffer's name in it; one this
// table does not know is an unknown error. Most of these a current driver never returns, so the
// table is read through the message it gives for each status.
// Every refusal of a frame buffer or a depth-stencil buffer is a graphics error.
TEST_F(FrameBufferGLTest, RefusalsAreLoggedAsGraphicsErrors) {
  cLogCapture capture;
  auto pEmpty = MakeFrameBuffer("empty");
  EXPECT_FALSE(pEmpty->CompileAndValidate());
  // One pair for each kind of refusal: an invalid stencil size, an invalid depth size and an
  // unsupported combination. The objects are dropped at once, as only their log lines are wanted.
  const std::pair<int, int> vRefused[] = {{0, 3}, {20, 0}, {16, 8}};
  for (const auto& [lDepth, lStencil] : vRefused)
    std::unique_ptr<iDepthStencilBuffer>(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), lDepth, lStencil));
  {
    // The 24 and 8 bit request is valid on a capable driver, so support has to be switched off to
    // get the fifth message.
    test::cDriverFlags driver({&__GLEW_VERSION_3_0, &__GLEW_EXT_packed_depth_stencil}, GL_FALSE);
    std::unique_ptr<iDepthStencilBuffer>(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8));
  }
  const char* vLines[] = {"Frame buffer 'empty' is not complete! Missing attachments!",
                          "Invalid stencil format: 3 bits! Could not create stencil buffer",
                          "Invalid depth format: 20 bits! Could not create depth buffer",
                          "Depth-stencil has 16 depth bits and 8 stencil bits!",
                          "Drivers does not support packed depth and stencil!"};
  // The texts are fragments without the "ERROR: " prefix. Comparing with a list of exactly one
  // label checks two things at once: the message was logged a single time, and under the graphics
  // label.
  for (const char* pLine : vLines)
    EXPECT_EQ(capture.LabelsContaining(pLine), (std::vector<int>{eLogLabel_Graphics})) << pLine;
}

TEST_F(FrameBufferGLTest, EveryIncompleteStatusHasItsReport) {
  // The messages keep their %s, because the function returns the format string and the frame
  // buffer's name is filled in when it is logged. Text added here has to keep exactly one such
  // placeholder.
  const struct {
    unsigned int mlStatus;
    const char* msMessage;
  } vCases[] = {
      {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Frame buffer '%s' is not complete! Incomplete attachments!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Frame buffer '%s' is not complete! Missing attachments!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "Frame buffer '%s' is not complete! Incomplete dimensions!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "Frame buffer '%s' is not complete! Incomplete formats!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "Frame buffer '%s' is not complete! Incomplete draw buffer!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "Frame buffer '%s' is not complete! Incomplete read buffer!\n"},
      {GL_FRAMEBUFFER_UNSUPPORTED, "Frame buffer '%s' is not complete! Format is unsupported!\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "Frame buffer '%s' is not complete! Unknown error!\n"},
      {GL_FRAMEBUFFER_UNDEFINED, "Frame buffer '%s' is not complete! Unknown error!\n"},
      {0u, "Frame buffer '%s' is not complete! Unknown error!\n"},
  };
  // The function is static and takes the status as a number, so no incomplete frame buffer has to
  // be built. The last three rows, 0 among them, check that a status without its own text falls
  // back to the unknown error and does not give null.
  for (const auto& c : vCases)
    EXPECT_STREQ(cFrameBufferGL::GetIncompleteStatusMessage(c.mlStatus), c.msMessage) << std::hex << c.mlStatus;
}

}  // namespace
}  // namespace vyke
