#pragma once

// A real device on the virtual display for the post effects' pixel tests: graphics and
// resources modules that know the core shaders and a temporary folder of test files, input
// textures of float texels, a composite drawing into the screen and a read-back of the result.
// Header-only so only the tests that link the GL back end pull it in.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/system/BinaryBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke::test {

struct cRgb {
  float r, g, b;
};

// The renderers the graphics module makes load the unit box, and the light volumes, for which
// the box stands in.
inline void WriteUnitBox(cTempFolder& aFolder) {
  cMesh mesh("core_box", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  std::vector<float> vPos;
  for (int i = 0; i < 8; ++i)
    for (int lAxis = 0; lAxis < 3; ++lAxis) vPos.push_back((i >> lAxis) & 1 ? 0.5f : -0.5f);
  pVtx->SetFloats(eVertexBufferElement_Position, 3, vPos);
  pVtx->mvIndices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  mesh.CreateSubMesh("box")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  std::string sBytes(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sBytes.data(), sBytes.size());
  for (const char* sName : {"core_box.msh", "core_5_5_sphere.msh", "core_7_7_sphere.msh", "core_12_12_sphere.msh",
                            "core_pyramid.msh"})
    aFolder.Write(std::string("core/") + sName, sBytes);
}

class cPostEffectTestDevice {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 96;

  // Files the test wants beside the core shaders are written before the modules start. With the
  // core data the installation's core meshes and textures are found too.
  explicit cPostEffectTestDevice(const std::function<void(cTempFolder&)>& aWriteFiles = {},
                                 bool abWithCoreData = false) {
    WriteUnitBox(mFolder);
    mFolder.MakeFolder("files");
    if (aWriteFiles) aWriteFiles(mFolder);
    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(mFolder.Path("core"), false);
    mpResources->AddResourceDir(mFolder.Path("files"), false);
    if (abWithCoreData)
      mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cLogCapture capture;
    mpGraphics->Init(kWidth, kHeight, 32, 0, 0, 0, -1, "post effect test", cVector2l(-1, -1), mpResources.get(),
                     nullptr, eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());
    mvInitLog = capture.Lines();
  }
  ~cPostEffectTestDevice() {
    if (mpViewTarget) mpGraphics->DestroyFrameBuffer(mpViewTarget);
    for (iTexture* pTexture : mvTextures) mpGraphics->DestroyTexture(pTexture);
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
  }

  cGraphics* Graphics() const { return mpGraphics.get(); }
  cResources* Resources() const { return mpResources.get(); }
  const std::vector<std::string>& InitLog() const { return mvInitLog; }

  // A screen-size float texture; the colour of each pixel from its column and row.
  iTexture* MakeInput(const std::function<cRgb(int, int)>& aPixel, int alWidth = kWidth, int alHeight = kHeight) {
    std::vector<float> vTexels(static_cast<size_t>(alWidth * alHeight * 4));
    for (int y = 0; y < alHeight; ++y) {
      for (int x = 0; x < alWidth; ++x) {
        const cRgb c = aPixel(x, y);
        float* p = &vTexels[static_cast<size_t>((y * alWidth + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 1;
      }
    }
    iTexture* pTexture = mpGraphics->CreateTexture("input", eTextureType_2D, eTextureUsage_Normal);
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(alWidth, alHeight, 0), ePixelFormat_RGBA32,
                                            reinterpret_cast<const unsigned char*>(vTexels.data())));
    pTexture->SetFilter(eTextureFilter_Bilinear);
    mvTextures.push_back(pTexture);
    return pTexture;
  }

  // A side³ 3D table of bytes; the entry of each cell from its coordinates in 0..1.
  iTexture* MakeGradingTable(int alSide, const std::function<cRgb(float, float, float)>& aEntry) {
    std::vector<unsigned char> vTexels(static_cast<size_t>(alSide * alSide * alSide * 4));
    const float fMax = static_cast<float>(alSide - 1);
    for (int z = 0; z < alSide; ++z) {
      for (int y = 0; y < alSide; ++y) {
        for (int x = 0; x < alSide; ++x) {
          const cRgb c = aEntry(static_cast<float>(x) / fMax, static_cast<float>(y) / fMax, static_cast<float>(z) / fMax);
          unsigned char* p = &vTexels[static_cast<size_t>(((z * alSide + y) * alSide + x) * 4)];
          p[0] = ToByte(c.r);
          p[1] = ToByte(c.g);
          p[2] = ToByte(c.b);
          p[3] = 255;
        }
      }
    }
    iTexture* pTexture = mpGraphics->CreateTexture("grading", eTextureType_3D, eTextureUsage_Normal);
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(alSide, alSide, alSide), ePixelFormat_RGBA, vTexels.data()));
    pTexture->SetFilter(eTextureFilter_Bilinear);
    mvTextures.push_back(pTexture);
    return pTexture;
  }

  // Runs the composite over the input into the whole screen and reads the screen back.
  std::vector<unsigned char> Render(cPostEffectComposite& aComposite, iTexture* apInput, float afFrameTime = 0.02f) {
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    aComposite.Render(afFrameTime, nullptr, apInput, &target);
    mpDevice->FlushRendering();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    return vPixels;
  }

  // Runs the composite over the input into a view of a screen-size frame buffer, as the editor's
  // viewports share one (the view at avViewPos from the top-left, the rest cleared to black), and
  // reads the frame buffer back.
  std::vector<unsigned char> RenderView(cPostEffectComposite& aComposite, iTexture* apInput, const cVector2l& avViewPos,
                                        const cVector2l& avViewSize, float afFrameTime = 0.02f) {
    if (mpViewTarget == nullptr) {
      iTexture* pTexture = mpGraphics->CreateTexture("ViewTargetTexture", eTextureType_2D, eTextureUsage_RenderTarget);
      EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(kWidth, kHeight, 1), ePixelFormat_RGBA, nullptr));
      mvTextures.push_back(pTexture);
      mpViewTarget = mpGraphics->CreateFrameBuffer("ViewTarget");
      mpViewTarget->SetTexture2D(0, pTexture);
      EXPECT_TRUE(mpViewTarget->CompileAndValidate());
    }
    mpDevice->SetCurrentFrameBuffer(mpViewTarget);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    cRenderTarget target;
    target.mpFrameBuffer = mpViewTarget;
    target.mvPos = avViewPos;
    target.mvSize = avViewSize;
    aComposite.Render(afFrameTime, nullptr, apInput, &target);
    mpDevice->SetCurrentFrameBuffer(mpViewTarget);
    std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    mpDevice->SetCurrentFrameBuffer(nullptr);
    return vPixels;
  }

  // A read-back pixel by the input's column and row (row 0 is the input's first row).
  static cRgb Pixel(const std::vector<unsigned char>& avPixels, int alX, int alY) {
    const unsigned char* p = &avPixels[static_cast<size_t>((alY * kWidth + alX) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  static unsigned char ToByte(float afX) {
    const float f = afX < 0 ? 0 : (afX > 1 ? 1 : afX);
    return static_cast<unsigned char>(f * 255.0f + 0.5f);
  }

 private:
  cTempFolder mFolder;
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::vector<iTexture*> mvTextures;
  std::vector<std::string> mvInitLog;
  iFrameBuffer* mpViewTarget = nullptr;
};

// Writes a bitmap of bytes as a DDS file in the folder, for grading and noise files.
inline void WriteDds(cTempFolder& aFolder, const std::string& asName, const cVector3l& avSize,
                     const std::function<void(unsigned char*)>& aFill) {
  cBitmap bitmap;
  bitmap.CreateData(avSize, ePixelFormat_RGBA);
  bitmap.SetSize(avSize);
  aFill(bitmap.GetData(0, 0)->mpData);
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, aFolder.Path("files/" + asName), 0));
}

}  // namespace vyke::test
