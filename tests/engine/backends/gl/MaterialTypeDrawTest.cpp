// The translucent, water, decal and projected-UV material types drawn on the real device with
// their own programs, through the renderer's drawing functions: pixels are read back and
// compared with what the blend modes, the Fresnel term and the projections give.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

// The device, the render target and the sampled pixel positions all derive from these two. The
// centre read by the tests is (80, 60), and a new size moves every sample with it.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Runs what the test gives it as the frame's objects.
class cDrawRenderer : public iRenderer {
 public:
  cDrawRenderer(cGraphics* apGraphics, cResources* apResources)
      : iRenderer("MaterialDraw", apGraphics, apResources, nullptr, 0) {}
  // Called from within Render(), so the draw function runs while the frame is set up and its
  // target is cleared. With no function set, the frame holds nothing but the clear colour.
  void RenderObjects() override {
    if (mDraw) mDraw();
  }
  // The tests' lambdas capture locals by reference and stay stored here after the frame. Set a new
  // one before each RenderFrame, as the loops do, because the captured quad is gone once its
  // iteration ends.
  std::function<void()> mDraw;
};

// Reads from the framebuffer bound at that moment, with y counted from the bottom as GL does.
// Alpha is dropped, so the tests compare colour alone. The zeroed array makes a read that fails
// come back as black.
std::vector<int> ReadPixel(int alX, int alY) {
  unsigned char v[4] = {0, 0, 0, 0};
  glReadPixels(alX, alY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2]};
}

// Compares in byte levels. Expected values above 1 are cut to 1, as a normalized colour buffer
// saturates, so sums of colours can be passed in as they are. The tolerance of 3 levels absorbs
// rounding in the texels, the shader and the blending; alpha is not compared.
void ExpectPixelNear(const std::vector<int>& avPixel, const cColor& aExpected, const std::string& asWhat,
                     int alTolerance = 3) {
  const float vExpected[3] = {aExpected.r, aExpected.g, aExpected.b};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(avPixel[static_cast<size_t>(i)], std::lround(std::min(vExpected[i], 1.0f) * 255.0f), alTolerance)
        << asWhat << " channel " << i;
}

// Channel by channel, the way a multiplying blend combines source and destination.
cColor Mul(const cColor& aA, const cColor& aB) { return cColor(aA.r * aB.r, aA.g * aB.g, aA.b * aB.b, aA.a * aB.a); }
// At 0 the result is aA, at 1 it is aB. Alpha is mixed too, but no comparison looks at it.
cColor Lerp(const cColor& aA, const cColor& aB, float afT) { return aA * (1 - afT) + aB * afT; }

// One device serves the whole suite, while renderer, world and material block are made anew for
// each test. A test makes textures, quads and materials through the Make functions, stores its
// draws in mDraw, calls RenderFrame and then reads pixels back. What the Make functions return
// belongs to the fixture, so a test must not delete it.
class MaterialTypeDrawTest : public ::testing::Test {
 protected:
  // Device state outlives a single test, which is why the draw functions set the depth and cull
  // state they rely on instead of expecting defaults.
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "material test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = std::make_unique<cDrawRenderer>(Graphics(), Resources());
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    test::SetUpSixtyDegreeView(mFrustum);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    // 256 bytes is also the size of the recording buffer in Draw. A material type whose block
    // grows beyond that needs both enlarged.
    mpMaterialBlock = Graphics()->CreateGpuBufferObject("Material block", eGpuBufferType_Uniform, 256);
  }
  void TearDown() override {
    // Materials go first because they point at the textures deleted next. Buffers and the uniform
    // block follow while the renderer and the graphics object that made them still exist.
    for (cMaterial* pMaterial : mvMaterials) delete pMaterial;
    for (iTexture* pTexture : mvTextures) delete pTexture;
    for (iVertexBuffer* pBuffer : mvBuffers) delete pBuffer;
    Graphics()->DestroyGpuBufferObject(mpMaterialBlock);
    mpWorld.reset();
    mpRenderer.reset();
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }
  static cLowLevelGraphicsSDL* Device() { return gpDevice->mpDevice.get(); }

  // avTexels must hold alWidth * alHeight colours, row by row, with channels from 0 to 1; nothing
  // here checks either. Channels are rounded to bytes, so 0.5 becomes 128 and is sampled as about
  // 0.502, one source of the small differences the pixel comparison tolerates.
  iTexture* MakeTexture(const std::vector<cColor>& avTexels, int alWidth, int alHeight) {
    std::vector<unsigned char> vBytes;
    for (const cColor& c : avTexels)
      for (float f : {c.r, c.g, c.b, c.a}) vBytes.push_back(static_cast<unsigned char>(std::lround(f * 255)));
    iTexture* pTexture = Device()->CreateTexture("texels", eTextureType_2D, eTextureUsage_Normal);
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(alWidth, alHeight, 1), ePixelFormat_RGBA, vBytes.data()));
    // Nearest filtering keeps neighbouring texels unmixed, so a two-texel texture gives one pure
    // colour or the other.
    pTexture->SetFilter(eTextureFilter_Nearest);
    // The projected UVs run outside 0 to 1 and even below 0, so their expected colours depend on
    // wrapping.
    pTexture->SetWrapSTR(eTextureWrap_Repeat);
    mvTextures.push_back(pTexture);
    return pTexture;
  }
  // Each face is 4 × 4 texels of a single colour, so the colour read back tells which face was
  // sampled, wherever on the face the lookup lands.
  iTexture* MakeCube(const cColor (&avFaces)[6]) {
    // Owns the bitmaps, while vFaces only points at them. They are freed on return, so the cube
    // must have taken its texels by then.
    std::vector<std::unique_ptr<cBitmap>> vBitmaps;
    tBitmapVec vFaces;
    for (const cColor& c : avFaces) {
      vBitmaps.push_back(std::make_unique<cBitmap>());
      vBitmaps.back()->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
      unsigned char* pData = vBitmaps.back()->GetData(0, 0)->mpData;
      for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k)
          pData[i * 4 + k] = static_cast<unsigned char>(std::lround((k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a) * 255));
      vFaces.push_back(vBitmaps.back().get());
    }
    iTexture* pCube = Device()->CreateTexture("cube", eTextureType_CubeMap, eTextureUsage_Normal);
    EXPECT_TRUE(pCube->CreateCubeFromBitmapVec(vFaces));
    mvTextures.push_back(pCube);
    return pCube;
  }
  // The material comes back uncompiled. Callers set textures and blend mode first and call
  // Compile() last, since the program variant depends on which textures are present.
  cMaterial* MakeMaterial(const char* asType, const cResourceVarsObject& aVars) {
    iMaterialType* pType = Graphics()->GetMaterialType(asType);
    EXPECT_NE(pType, nullptr) << asType;
    auto* pMaterial = new cMaterial(std::string(asType) + ".mat", u"", Graphics(), Resources(), pType);
    // The fixture deletes the textures itself, and one texture may sit in several materials, as in
    // the blend mode test. A material destroying its own would lead to a double delete.
    pMaterial->SetAutoDestroyTextures(false);
    // LoadVariables takes a pointer to non-const variables, so it gets a copy and the caller's set
    // stays as it was.
    cResourceVarsObject vars = aVars;
    pType->LoadVariables(pMaterial, &vars);
    mvMaterials.push_back(pMaterial);
    return pMaterial;
  }
  // A quad facing the camera, 2 × 2 at depth 3 unless told otherwise, UVs 0 to 1.
  iVertexBuffer* MakeQuad(const cVector3f& avPos = cVector3f(-1, -1, -3), const cVector2f& avSize = cVector2f(2, 2)) {
    // avPos is the lower left corner, not the centre: (-1, -1, -3) with size (2, 2) spans -1 to 1
    // in x and y around the view axis.
    iVertexBuffer* pQuad = mpRenderer->CreateQuadVertexBuffer(eVertexBufferType_BufferObject, avPos, avSize,
                                                              cVector2f(0, 0), cVector2f(1, 1), false);
    EXPECT_NE(pQuad, nullptr);
    mvBuffers.push_back(pQuad);
    return pQuad;
  }

  // One draw of the object in the mode with the material's program, textures, blend mode and
  // material block; apExtra binds what the renderer's own textures would be.
  void Draw(eMaterialRenderMode aMode, test::cTestRenderable& aObject, iVertexBuffer* apQuad,
            const std::function<void()>& aExtra = nullptr) {
    cMaterial* pMaterial = aObject.GetMaterial();
    iGpuProgram* pProgram = pMaterial->GetProgram(aMode);
    // A fatal assertion leaves only this function. The rest of the test's lambda and the frame
    // still run, so a pixel mismatch may follow this failure.
    ASSERT_NE(pProgram, nullptr) << pMaterial->GetName();
    mpRenderer->SetBlendMode(pMaterial->GetCurrentBlendMode());
    mpRenderer->SetMaterialTextures(aMode, pMaterial);
    // Must come after SetMaterialTextures, which could otherwise replace the unit bound here.
    if (aExtra) aExtra();
    mpRenderer->SetProgramForRenderable(aMode, &aObject);
    // No model matrix: the quad's vertex positions are its world positions, which the projected UV
    // test counts on.
    mpRenderer->SetModelMatrix(nullptr);
    mpRenderer->SetVertexBuffer(apQuad);
    // Follows SetModelMatrix, so that the uploaded matrices are this object's and not those of the
    // previous draw.
    mpRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, pProgram);
    const int lSize = pMaterial->mlMaterialSpecificDataSize[aMode];
    // A size of 0 means the type has no block for this mode, and the program is then drawn without
    // one.
    if (lSize > 0) {
      test::cRecordingBuffer block(256);
      // The type writes its values into memory at offset 0. Only the first lSize bytes are then
      // uploaded to the shared block, which each draw overwrites.
      pMaterial->GetType()->SetupMaterialSpecificData(aMode, &block, 0, lSize, pMaterial, mpRenderer.get(), 0);
      mpMaterialBlock->SetData(block.mvBytes.data(), lSize);
      pProgram->SetUniformBlock(eRendererUniformBlock_MaterialArguments, mpMaterialBlock);
    }
    mpRenderer->DrawCurrentRenderable(aMode, &aObject, -1);
  }
  // Render() calls back into mDraw, so the draws have been issued when it returns. The flush comes
  // before any ReadPixel, and the clear colour is the background the blend modes work on.
  void RenderFrame(const cColor& aClear) {
    mSettings.mClearColor = aClear;
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    Device()->FlushRendering();
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  std::unique_ptr<cDrawRenderer> mpRenderer;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  iGpuBufferObject* mpMaterialBlock = nullptr;
  // Kept in order of creation; the last test picks a material by its index.
  std::vector<cMaterial*> mvMaterials;
  std::vector<iTexture*> mvTextures;
  std::vector<iVertexBuffer*> mvBuffers;
};

TEST_F(MaterialTypeDrawTest, TranslucentQuadBlendsWithItsMaterialsBlendMode) {
  const cColor background(0.4f, 0.6f, 0.8f, 1);
  const cColor texel(0.8f, 0.4f, 0.2f, 0.5f);
  iTexture* pTexel = MakeTexture({texel}, 1, 1);
  iVertexBuffer* pQuad = MakeQuad();
  // The shader fades the texel by its alpha in the form each mode needs; the device then blends.
  const float a = texel.a;
  // With alpha 0.5 this is (0.4, 0.2, 0.1). Its own alpha of 1 plays no part in the comparison.
  const cColor faded(texel.r * a, texel.g * a, texel.b * a, 1);
  struct cCase {
    eMaterialBlendMode mMode;
    cColor mExpected;
  };
  // The multiplying modes fade towards the colour that leaves the background alone: 1 for Mul, 0.5
  // for MulX2 because of its doubling. For Mul the source is (0.9, 0.7, 0.6), giving (0.36, 0.42,
  // 0.48). Alpha gives (0.6, 0.5, 0.5). PremulAlpha takes the texel unfaded, so its red reaches
  // 0.8 + 0.2 = 1.
  const cCase vCases[] = {
      {eMaterialBlendMode_Add, faded + background},
      {eMaterialBlendMode_Mul, Mul(background, Lerp(cColor(1, 1, 1, 1), texel, a))},
      {eMaterialBlendMode_MulX2, Mul(background, Lerp(cColor(0.5f, 0.5f, 0.5f, 1), texel, a)) * 2},
      {eMaterialBlendMode_Alpha, faded + background * (1 - a)},
      {eMaterialBlendMode_PremulAlpha, texel + background * (1 - a)},
  };
  for (const cCase& c : vCases) {
    cMaterial* pMaterial = MakeMaterial("translucent", cResourceVarsObject());
    pMaterial->SetTexture(eMaterialTexture_Diffuse, pTexel);
    pMaterial->SetBlendMode(c.mMode);
    pMaterial->Compile();
    EXPECT_NE(pMaterial->GetVariantFlags(eMaterialRenderMode_Diffuse) & 0x20u, 0u);  // the diffuse map
    test::cTestRenderable quad("glass", pMaterial);
    mpRenderer->mDraw = [&] {
      mpRenderer->SetDepthTestActive(false);
      mpRenderer->SetCullActive(false);
      Draw(eMaterialRenderMode_Diffuse, quad, pQuad);
    };
    RenderFrame(background);
    ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), c.mExpected, "blend mode " + std::to_string(c.mMode));
    // A pixel near the corner shows that the draw stayed within the quad and the clear colour
    // arrived unchanged.
    ExpectPixelNear(ReadPixel(2, 2), background, "beside the quad");
  }
}

TEST_F(MaterialTypeDrawTest, WaterReflectsAndRefractsByTheFresnelTermAndMultiplies) {
  // +X, -X, +Y, -Y, +Z, -Z: the camera looks at the water along -z, so the reflection is +Z's.
  const cColor vFaces[6] = {cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), cColor(1, 0, 0, 1),
                            cColor(1, 0, 0, 1), cColor(0.2f, 1, 0.6f, 1), cColor(1, 0, 0, 1)};
  // The five faces that should not be seen are pure red, so a wrong reflection direction shows up
  // as missing green and blue.
  iTexture* pCube = MakeCube(vFaces);
  const cColor below(0.8f, 0.4f, 0.2f, 1);
  const cColor tint(1, 0.9f, 0.5f, 1);
  const cColor background(0.5f, 1, 0.8f, 1);
  iTexture* pRefraction = MakeTexture({below}, 1, 1);
  iTexture* pTint = MakeTexture({tint}, 1, 1);
  // Decodes to a normal of about (0, 0, 1), so the surface stays flat and bends neither the
  // reflection nor the refraction.
  iTexture* pFlat = MakeTexture({cColor(0.5f, 0.5f, 1, 1)}, 1, 1);
  iVertexBuffer* pQuad = MakeQuad();

  struct cCase {
    const char* msName;
    bool mbReflection;
    float mfReflectionWeight;
  };
  const float fBias = 0.3f;
  for (const cCase& c : {cCase{"reflecting", true, fBias}, cCase{"refracting only", false, 0}}) {
    cResourceVarsObject vars;
    // The cube map is set in both cases, so the second one shows that this variable alone turns
    // the reflection off.
    vars.AddVarBool("HasReflection", c.mbReflection);
    vars.AddVarFloat("FrenselBias", fBias);
    // Zero, as the expected colour has no term for such a fade.
    vars.AddVarFloat("FadeWhenShallowMul", 0);
    cMaterial* pWater = MakeMaterial("water", vars);
    pWater->SetTexture(eMaterialTexture_Diffuse, pTint);
    pWater->SetTexture(eMaterialTexture_NMap, pFlat);
    pWater->SetTexture(eMaterialTexture_CubeMap, pCube);
    pWater->Compile();
    // No blend mode is set on this material, yet the expected pixel is a product with the
    // background, so the test stops here if the mode is another.
    ASSERT_EQ(pWater->GetCurrentBlendMode(), eMaterialBlendMode_Mul);
    test::cTestRenderable quad("water", pWater);
    mpRenderer->mDraw = [&] {
      mpRenderer->SetDepthTestActive(false);
      mpRenderer->SetCullActive(false);
      // The refraction unit takes the scene behind the water, which the deferred renderer renders.
      Draw(eMaterialRenderMode_Diffuse, quad, pQuad, [&] { mpRenderer->SetTexture(2, pRefraction); });
    };
    RenderFrame(background);
    // Looked at straight on, the Fresnel term is its bias.
    const cColor water = Mul(Lerp(below, vFaces[4], c.mfReflectionWeight), tint);
    // Reflecting: 0.7 of below plus 0.3 of the +Z face is (0.62, 0.58, 0.32), tinted (0.62, 0.522,
    // 0.16), and over the background (0.31, 0.522, 0.128). Refracting only: (0.4, 0.36, 0.08).
    ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), Mul(background, water), c.msName);
    ExpectPixelNear(ReadPixel(2, 2), background, "beside the water");
  }
}

TEST_F(MaterialTypeDrawTest, DecalLandsOnTheSurfaceUnderIt) {
  const cColor surface(0.2f, 0.6f, 1.0f, 1);
  const cColor paint(1.0f, 0.4f, 0.0f, 0.5f);
  iTexture* pSurfaceTexture = MakeTexture({surface}, 1, 1);
  iTexture* pPaint = MakeTexture({paint}, 1, 1);
  iVertexBuffer* pWall = MakeQuad();
  // The decal covers the middle of the wall, at the wall's depth.
  iVertexBuffer* pDecalQuad = MakeQuad(cVector3f(-0.5f, -0.5f, -3), cVector2f(1, 1));
  cMaterial* pWallMaterial = MakeMaterial("soliddiffuse", cResourceVarsObject());
  pWallMaterial->SetTexture(eMaterialTexture_Diffuse, pSurfaceTexture);
  pWallMaterial->Compile();
  test::cTestRenderable wall("wall", pWallMaterial);

  struct cCase {
    eMaterialBlendMode mMode;
    cColor mExpected;
  };
  // Alpha gives (0.6, 0.5, 0.5). Mul gives (0.2, 0.24, 0): unlike the translucent type, the decal
  // is expected to multiply by the full paint colour, without fading it by its alpha.
  for (const cCase& c : {cCase{eMaterialBlendMode_Alpha, paint * paint.a + surface * (1 - paint.a)},
                         cCase{eMaterialBlendMode_Mul, Mul(surface, paint)}}) {
    cMaterial* pDecal = MakeMaterial("decal", cResourceVarsObject());
    pDecal->SetTexture(eMaterialTexture_Diffuse, pPaint);
    pDecal->SetBlendMode(c.mMode);
    pDecal->Compile();
    test::cTestRenderable decal("decal", pDecal);
    mpRenderer->mDraw = [&] {
      mpRenderer->SetCullActive(false);
      // Wall and decal lie in the same plane, so the decal appears only if the depth test accepts
      // equal depth. The wall has to be drawn first with depth writing on.
      mpRenderer->SetDepthTestActive(true);
      mpRenderer->SetDepthWriteActive(true);
      Draw(eMaterialRenderMode_Diffuse, wall, pWall);
      // Decals test the depth the surface wrote, without writing their own.
      mpRenderer->SetDepthWriteActive(false);
      Draw(eMaterialRenderMode_Diffuse, decal, pDecalQuad);
      // GL's depth clear obeys the depth write mask, so leaving it off could carry this frame's
      // depth into the next case.
      mpRenderer->SetDepthWriteActive(true);
    };
    RenderFrame(cColor(0, 0, 0, 1));
    ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), c.mExpected, "decal " + std::to_string(c.mMode));
    // Off the decal, on the wall.
    ExpectPixelNear(ReadPixel(kWidth / 2 + kWidth / 4, kHeight / 2), surface, "wall beside the decal");
  }
}

TEST_F(MaterialTypeDrawTest, ProjectedUVsMapFromTheSidesTopAndBottom) {
  // The side texture has two texels so the projection of the world position shows: 2 wide along x.
  const cColor left(1, 0, 0, 1), right(1, 1, 0, 1), top(0, 1, 0, 1), bottom(0, 0, 1, 1);
  // Red covers u from 0 to 0.5 and yellow from 0.5 to 1. A swapped or mirrored projection would
  // therefore exchange the two halves.
  iTexture* pSide = MakeTexture({left, right}, 2, 1);
  iTexture* pTop = MakeTexture({top}, 1, 1);
  iTexture* pBottom = MakeTexture({bottom}, 1, 1);
  cResourceVarsObject vars;
  vars.AddVarFloat("TextureUVScaleSide", 2);
  cMaterial* pMaterial = MakeMaterial("projectedUV", vars);
  pMaterial->SetTexture(eMaterialTexture_DiffuseSide, pSide);
  pMaterial->SetTexture(eMaterialTexture_DiffuseTop, pTop);
  pMaterial->SetTexture(eMaterialTexture_DiffuseBottom, pBottom);
  pMaterial->Compile();
  test::cTestRenderable object("rock", pMaterial);

  struct cCase {
    const char* msName;
    cVector3f mvNormal;
    float mfDepth;
    cColor mLeftHalf, mRightHalf;
  };
  // World x from -1 to 1 over the quad, divided by the side scale 2 and wrapped: the left half
  // reads u in [0.5, 1) (the second texel), the right half u in [0, 0.5) (the first).
  // Facing along x the side texture is projected on (z, y): at depth 3.5, u = -1.75 wraps to 0.25.
  const cCase vCases[] = {{"facing the camera", cVector3f(0, 0, 1), 3, right, left},
                          {"facing up", cVector3f(0, 1, 0), 3, top, top},
                          {"facing down", cVector3f(0, -1, 0), 3, bottom, bottom},
                          {"facing along x", cVector3f(1, 0, 0), 3.5f, left, left}};
  for (const cCase& c : vCases) {
    // At depth 3 the x-facing case would get u = -1.5, which wraps to 0.5, right on the border of
    // the two texels. Depth 3.5 lands in the middle of the first one. There u depends on z alone,
    // so both halves show the same colour.
    iVertexBuffer* pQuad = MakeQuad(cVector3f(-1, -1, -c.mfDepth));
    float* pNormals = pQuad->GetFloatArray(eVertexBufferElement_Normal);
    ASSERT_NE(pNormals, nullptr);
    // Three floats per vertex, four vertices: all get the same normal, so a single projection
    // applies across the whole quad.
    for (int i = 0; i < 4; ++i) {
      pNormals[i * 3 + 0] = c.mvNormal.x;
      pNormals[i * 3 + 1] = c.mvNormal.y;
      pNormals[i * 3 + 2] = c.mvNormal.z;
    }
    // The loop changed only the array in memory; this sends the normals to the buffer the draw
    // reads.
    pQuad->UpdateData(GetElementBit(eVertexBufferElement_Normal), false);
    mpRenderer->mDraw = [&] {
      mpRenderer->SetDepthTestActive(false);
      mpRenderer->SetCullActive(false);
      Draw(eMaterialRenderMode_Diffuse, object, pQuad);
    };
    RenderFrame(cColor(0, 0, 0, 1));
    // Pixels 60 and 100 lie on either side of the middle. On the left, x = -0.5 gives u = -0.25,
    // wrapped to 0.75, the second texel; on the right, x = 0.5 gives 0.25, the first.
    ExpectPixelNear(ReadPixel(kWidth / 2 - kWidth / 8, kHeight / 2), c.mLeftHalf, std::string(c.msName) + ", left");
    ExpectPixelNear(ReadPixel(kWidth / 2 + kWidth / 8, kHeight / 2), c.mRightHalf, std::string(c.msName) + ", right");
  }
}

// Variants with many flags set still compile and link in every mode the types draw.
TEST_F(MaterialTypeDrawTest, RichVariantsCompileAndLinkInEveryDrawnMode) {
  // Stands in for every slot but the cube map. Nothing is drawn in this test, so the content does
  // not matter, only that the slot is filled.
  iTexture* pTexture = MakeTexture({cColor(0.5f, 0.5f, 1, 1)}, 1, 1);
  const cColor vFaces[6] = {cColor(1, 1), cColor(1, 1), cColor(1, 1), cColor(1, 1), cColor(1, 1), cColor(1, 1)};
  iTexture* pCube = MakeCube(vFaces);
  struct cCase {
    const char* msType;
    std::vector<std::pair<const char*, bool>> mvBools;
    std::vector<eMaterialTexture> mvSlots;
    std::vector<eMaterialRenderMode> mvModes;
  };
  // The order of the rows matters: the check at the end takes the fifth material, index 4, to be
  // the one with ScrollingNoiseActive. Add new rows after it.
  const cCase vCases[] = {
      {"translucent", {{"Refraction", true}, {"SwayActive", true}}, {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_CubeMap}, {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse}},
      {"translucent", {}, {eMaterialTexture_NMap, eMaterialTexture_CubeMap, eMaterialTexture_CubeMapAlpha}, {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}},
      {"water", {{"HasVertexWaves", true}}, {eMaterialTexture_Diffuse, eMaterialTexture_NMap}, {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse}},
      {"decal", {}, {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular}, {eMaterialRenderMode_Diffuse}},
      {"translucent", {{"ScrollingNoiseActive", true}}, {eMaterialTexture_Diffuse}, {eMaterialRenderMode_Diffuse}},
      {"projectedUV", {{"DetailTextureActive", true}}, {eMaterialTexture_DiffuseSide, eMaterialTexture_NMapTop, eMaterialTexture_Blend, eMaterialTexture_Diffuse}, {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve, eMaterialRenderMode_Diffuse}},
      {"soliddiffuse", {}, {eMaterialTexture_Diffuse, eMaterialTexture_Alpha, eMaterialTexture_DissolveAlpha}, {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve, eMaterialRenderMode_Diffuse}},
      {"soliddiffuse", {}, {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular, eMaterialTexture_Height, eMaterialTexture_Alpha, eMaterialTexture_Illumination}, {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}},
      {"soliddiffuse", {{"SwayActive", true}}, {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Height, eMaterialTexture_DissolveAlpha}, {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve, eMaterialRenderMode_Diffuse}},
  };
  // Has to exist before the first Compile() to catch the messages logged there. Messages from
  // creating the device are in its own mvInitLog, checked separately.
  test::cLogCapture capture;
  for (const cCase& c : vCases) {
    cResourceVarsObject vars;
    for (const auto& [sName, bValue] : c.mvBools) vars.AddVarBool(sName, bValue);
    cMaterial* pMaterial = MakeMaterial(c.msType, vars);
    for (eMaterialTexture slot : c.mvSlots)
      pMaterial->SetTexture(slot, slot == eMaterialTexture_CubeMap ? pCube : pTexture);
    pMaterial->Compile();
    for (eMaterialRenderMode mode : c.mvModes)
      EXPECT_NE(pMaterial->GetProgram(mode), nullptr) << c.msType << " mode " << mode;
  }
  EXPECT_EQ(capture.CountContaining("Could not"), 0);
  // The types loaded their data without an error, the translucent type's noise volume included.
  for (const std::string& sLine : gpDevice->mvInitLog) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
  // This test makes its materials in the loop alone, one per row, so index 4 matches row 4 of the
  // table.
  cMaterial* pNoisy = mvMaterials[4];
  // Fatal, because the next line calls a method on this texture. The noise texture was never set
  // by the test, so it must have come from the material type itself.
  ASSERT_NE(pNoisy->GetTextureInUnit(eMaterialRenderMode_Diffuse, 6), nullptr);
  EXPECT_EQ(pNoisy->GetTextureInUnit(eMaterialRenderMode_Diffuse, 6)->GetType(), eTextureType_3D);
}

}  // namespace
}  // namespace vyke
