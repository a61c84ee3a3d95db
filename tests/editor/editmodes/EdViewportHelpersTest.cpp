// The viewport's helper drawing: the helper buffers, the queues with their depth rules read back
// from the window, and drawables drawn once per frame.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <GL/glew.h>

#include <cmath>
#include <memory>

#include "editor/editmodes/EdGrid.h"
#include "editor/framework/EdDrawable.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/world/EdClipPlane.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "tests/support/DeviceShapes.h"

namespace vyke {
namespace {

using test::cTestMainViewport;
using test::cViewportFixture;

class EdViewportHelpersTest : public cViewportFixture {
 protected:
  // A unit square in the xy plane at z = 0, as four quad corners; the test keeps it unless a mesh
  // takes it.
  iVertexBuffer* MakeSquare(bool abKeep = true) {
    iVertexBuffer* pBuffer = mpEngine->GetGraphics()->GetLowLevel()->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Quad, eVertexBufferUsage_Static, false, 4, 4);
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    const float vCorners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int i = 0; i < 4; ++i) {
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vCorners[i]);
      pBuffer->AddIndex(static_cast<uint32_t>(i));
    }
    pBuffer->Compile(0);
    if (abKeep) mvBuffers.emplace_back(pBuffer);
    return pBuffer;
  }
  static cMatrixf Rect(float afX0, float afX1, float afY0, float afY1, float afZ) {
    cMatrixf mtx = cMath::MatrixScale(cVector3f(afX1 - afX0, afY1 - afY0, 1));
    mtx.SetTranslation(cVector3f((afX0 + afX1) / 2, (afY0 + afY1) / 2, afZ));
    return mtx;
  }
  cColor At(float afX, float afY) {
    const cVector2l v = FrontPixel(cVector3f(afX, afY, 0));
    return Pixel(v.x, v.y);
  }
  // A hidden mesh entity of the editor world made of the unit square, centred at the position; the
  // entity hands its mesh to the mesh manager when it goes.
  cMeshEntity* MakeSquareEntity(const tString& asName, const cVector3f& avPos) {
    auto* pMesh = new cMesh(asName, u"", nullptr, nullptr);
    cSubMesh* pSub = pMesh->CreateSubMesh(asName);
    pSub->SetVertexBuffer(MakeSquare(false));
    pSub->SetBoundingBox(cVector3f(-0.5f, -0.5f, 0), cVector3f(0.5f, 0.5f, 0));
    cMeshEntity* pEntity = mpEditor->mpScnWorld->GetEngineWorld()->CreateMeshEntity(asName, pMesh, false);
    pEntity->SetPosition(avPos);
    pEntity->SetVisible(false);
    mvEntities.push_back(pEntity);
    return pEntity;
  }
  void TearDown() override {
    for (cMeshEntity* pEntity : mvEntities) mpEditor->mpScnWorld->GetEngineWorld()->DestroyMeshEntity(pEntity);
    if (mpWhite) mpEngine->GetGraphics()->DestroyTexture(mpWhite);
    mvBuffers.clear();
    cViewportFixture::TearDown();
  }
  iTexture* White() {
    if (mpWhite == nullptr) {
      mpWhite = mpEngine->GetGraphics()->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
      const unsigned char vPixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};
      mpWhite->CreateFromRawData(cVector3l(2, 2, 1), ePixelFormat_RGBA, vPixels);
    }
    return mpWhite;
  }
  // Whether the colour is at the world point or one pixel beside it (lines are one pixel wide).
  bool NearPoint(float afX, float afY, const cColor& aColor) {
    const cVector2l v = FrontPixel(cVector3f(afX, afY, 0));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Near(Pixel(v.x + dx, v.y + dy), aColor)) return true;
    return false;
  }
  std::vector<std::unique_ptr<iVertexBuffer>> mvBuffers;
  std::vector<cMeshEntity*> mvEntities;
  iTexture* mpWhite = nullptr;
};

TEST_F(EdViewportHelpersTest, CircleOneIsTheXZCircleFromIndexPositionSixtyFour) {
  iVertexBuffer* pSphere = mpFront->GetLineSphere();
  ASSERT_NE(pSphere, nullptr);
  ASSERT_EQ(pSphere->GetVertexNum(), 96);
  ASSERT_EQ(pSphere->GetIndexNum(), 192);
  mpFront->DrawCircle(1, cVector3f(1, 2, 3), 2, cColor(1, 0, 0, 1), nullptr, 2);
  ASSERT_EQ(mpFront->GetDrawList(2).size(), 1u);
  const auto& call = mpFront->GetDrawList(2)[0];
  EXPECT_EQ(call.mlFirstIndex, 64);
  EXPECT_EQ(call.mlIndexCount, 64);
  EXPECT_EQ(call.mpProgram, mpFront->GetComboProgram());
  const float* pPos = pSphere->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pSphere->GetElementNum(eVertexBufferElement_Position);
  const uint32_t* pIdx = pSphere->GetIndices();
  for (int i = 0; i < 64; i += 2) {
    const int lVtx = static_cast<int>(pIdx[64 + i]);
    const float fA = static_cast<float>(lVtx - 32) * 2 * 3.14159265f / 32;
    // The circle's matrix puts the unit circle at the radius around the position.
    const cVector3f vWorld = cMath::MatrixMul(call.m_mtxModel, cVector3f(pPos[lVtx * lStride], pPos[lVtx * lStride + 1],
                                                                        pPos[lVtx * lStride + 2]));
    EXPECT_NEAR(vWorld.x, 1 + 2 * std::cos(fA), 1e-4f);
    EXPECT_NEAR(vWorld.y, 2, 1e-4f);
    EXPECT_NEAR(vWorld.z, 3 + 2 * std::sin(fA), 1e-4f);
    EXPECT_EQ(static_cast<int>(pIdx[64 + i + 1]), lVtx == 63 ? 32 : lVtx + 1);
  }
  mpFront->DrawSphere(cVector3f(0, 0, 0), 1, cColor(1, 1, 1, 1));
  EXPECT_EQ(mpFront->GetDrawList(0).back().mlIndexCount, -1) << "a sphere draws all three circles";
}

TEST_F(EdViewportHelpersTest, EachListKeepsItsDepthRule) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  iVertexBuffer* pSquare = MakeSquare();
  const cColor blue(0, 0, 1, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1), white(1, 1, 1, 1);
  // The "scene": a blue wall at z = 0 that writes depth, in front of everything queued below.
  mpFront->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
    apFunctions->SetCullActive(false);
    apFunctions->SetDepthTest(true);
    apFunctions->SetDepthWrite(true);
    mpFront->DrawVertexBufferFlat(pSquare, Rect(-3, 3, -2, 2, 0), blue, apFunctions, true);
  };
  mpFront->AddDrawCall(nullptr, pSquare, Rect(-2.5f, -1.5f, -0.5f, 0.5f, -1), red, 0, -1, 0,
                       eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(-1, 0, -0.5f, 0.5f, -1), green, 0, -1, 2, eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(0.5f, 2.5f, -0.5f, 0.5f, -2), yellow, 0, -1, 1,
                       eVertexBufferDrawType_LastEnum);
  mpFront->AddDrawCall(nullptr, pSquare, Rect(1.5f, 2.5f, -0.5f, 0.5f, -1), white, 0, -1, 1,
                       eVertexBufferDrawType_LastEnum);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(Near(At(-2, 0), blue)) << "list 0 is hidden by the scene";
  EXPECT_TRUE(Near(At(-0.5f, 0), green)) << "list 2 is always on top";
  EXPECT_TRUE(Near(At(1, 0), yellow)) << "list 1 is over the scene";
  EXPECT_TRUE(Near(At(2, 0), white)) << "a nearer list 1 call hides a farther one";
  EXPECT_TRUE(Near(At(-2.8f, 1.5f), blue));
  EXPECT_TRUE(mpFront->GetDrawList(0).empty() && mpFront->GetDrawList(1).empty() && mpFront->GetDrawList(2).empty());

  // Frames without list 1 leave the overlay's depth alone; the next call in it still starts from a
  // cleared depth, not from the white square's two frames back.
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(Near(At(2, 0), blue)) << "nothing queued, the scene shows";
  mpFront->AddDrawCall(nullptr, pSquare, Rect(1.5f, 2.5f, -0.5f, 0.5f, -2), red, 0, -1, 1,
                       eVertexBufferDrawType_LastEnum);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(Near(At(2, 0), red)) << "a farther list 1 call than the earlier frame's";
}

class cCountingDrawable : public iEdDrawable {
 public:
  void PreDraw(const cEdViewportDrawData*) override { ++mlPre; }
  void DrawNormal(const cEdViewportDrawData*) override { ++mlNormal; }
  void DrawHighlighted(const cEdViewportDrawData* apData) override {
    ++mlHighlighted;
    mHighlight = apData->mHighlightColor;
  }
  void DrawSelected(const cEdViewportDrawData*) override { ++mlSelected; }
  void DrawHelpers(const cEdViewportDrawData* apData) override {
    ++mlHelpers;
    mlStage = apData->mlStage;
  }
  int mlPre = 0, mlNormal = 0, mlHighlighted = 0, mlSelected = 0, mlHelpers = 0, mlStage = -1;
  cColor mHighlight;
};

TEST_F(EdViewportHelpersTest, ADrawableDrawsOncePerFrameNumberAndQueuedHelpersRunLast) {
  cCountingDrawable drawable;
  cEdViewportDrawData data;
  data.mpViewport = mpFront;
  data.mHighlightColor = cColor(1, 1, 0, 1);
  drawable.Draw(&data, 0, 7);
  drawable.DrawAsHighlighted(&data, 7);
  EXPECT_EQ(drawable.mlNormal, 1);
  EXPECT_EQ(drawable.mlHighlighted, 0) << "the same frame draws once";
  drawable.DrawAsHighlighted(&data, 8);
  drawable.DrawAsSelected(&data, 9);
  EXPECT_EQ(drawable.mlHighlighted, 1);
  EXPECT_EQ(drawable.mlSelected, 1);
  EXPECT_EQ(drawable.mlPre, 3);
  EXPECT_TRUE(Near(drawable.mHighlight, cColor(1, 1, 0, 1)));

  mpFront->QueueDrawHelpers(&drawable);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(drawable.mlHelpers, 1);
  EXPECT_EQ(drawable.mlStage, 3);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(drawable.mlHelpers, 1) << "the queue is emptied by its pass";
}

// Queues a green square at the origin in the always-on-top list when it draws normally.
class cQueueingDrawable : public cCountingDrawable {
 public:
  explicit cQueueingDrawable(iVertexBuffer* apSquare) : mpSquare(apSquare) {}
  void DrawNormal(const cEdViewportDrawData* apData) override {
    cCountingDrawable::DrawNormal(apData);
    mlNormalStage = apData->mlStage;
    if (auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport))
      pViewport->AddDrawCall(nullptr, mpSquare, cMatrixf_Identity, cColor(0, 1, 0, 1), 0, -1, 2,
                             eVertexBufferDrawType_LastEnum);
  }
  iVertexBuffer* mpSquare;
  int mlNormalStage = -1;
};

TEST_F(EdViewportHelpersTest, VisibleDrawablesDrawBeforeTheQueuesAndAreCollectedAgainWhenTheViewMoves) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  cQueueingDrawable drawable(MakeSquare());
  int lCollections = 0;
  mpFront->mCollect = [&](cTestMainViewport* apViewport) {
    ++lCollections;
    // Reached twice in one collection, as an object with two renderables is.
    for (int i = 0; i < 2; ++i)
      if (drawable.GetCollectionStamp() != cEdViewport::GetDrawableCollectionStamp())
        apViewport->AddVisibleDrawable(&drawable);
  };
  // The square faces away from the front view.
  mpFront->mDrawScene = [](cRendererCallbackFunctions* apFunctions) { apFunctions->SetCullActive(false); };
  mpFront->SetDrawablesDirty();
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(lCollections, 1);
  EXPECT_EQ(mpFront->GetVisibleDrawables().size(), 1u);
  EXPECT_EQ(drawable.mlNormal, 1);
  EXPECT_EQ(drawable.mlNormalStage, 3);
  EXPECT_TRUE(Near(At(0, 0), cColor(0, 1, 0, 1))) << "what it queued is flushed in the same pass";

  // A new frame draws it again from the same list.
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_EQ(drawable.mlNormal, 2);
  EXPECT_EQ(lCollections, 1);
  // Moving the view changes what is in it.
  mpFront->GetCamera()->Translate(cVector3f(0.5f, 0, 0));
  mpFront->GetCamera()->UpdateEngineCamera();
  Shot();
  EXPECT_EQ(lCollections, 2);
  EXPECT_EQ(drawable.mlNormal, 3);
}

TEST_F(EdViewportHelpersTest, ImmediateHelpersDrawWhereTheirFormulasPutThem) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const cColor magenta(1, 0, 1, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), yellow(1, 1, 0, 1);
  const float fOrthoWidth = mpFront->GetEngineCamera()->GetOrthoViewSize().x;
  // A billboard keeps 0.75 x the view width per unit of size in an orthographic view.
  const float fBillboardHalf = 0.1f * 0.75f * fOrthoWidth / 2;
  // An arrow along +y from (0, -1): length 2, head half-width 0.2 and height 0.5; a second one at
  // x = 1.5 whose length is 0.15 x the view width.
  const float fScreenLength = 0.15f * fOrthoWidth;
  cMeshEntity* pFlat = MakeSquareEntity("flat", cVector3f(3, 1, 0));
  cMeshEntity* pLines = MakeSquareEntity("lines", cVector3f(3, -1.5f, 0));
  mpFront->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
    apFunctions->SetCullActive(false);
    mpFront->DrawBillboard(White(), cVector3f(-3, 1, 0), cVector2f(0.1f, 0.1f), magenta, apFunctions,
                           eMaterialBlendMode_None);
    mpFront->DrawDirectionArrow(apFunctions, cMath::MatrixTranslate(cVector3f(0, -1, 0)), 2, false,
                                cVector2f(0.1f, 0.25f), green, 0, 1);
    mpFront->DrawDirectionArrow(apFunctions, cMath::MatrixTranslate(cVector3f(1.5f, -1, 0)), 2, true,
                                cVector2f(0.1f, 0.25f), green, 0.15f, 1);
    mpFront->DrawMeshEntityFlat(pFlat, blue, apFunctions);
    mpFront->DrawMeshEntityLines(pLines, yellow, apFunctions);
    // Three pieces that meet: one line from x = -4 to -2.
    iEdViewport::DrawSegmentedLine(apFunctions->GetLowLevelGfx(), cVector3f(-4, -2.5f, 0), cVector3f(-2, -2.5f, 0), 3,
                                   magenta);
  };
  mpFront->SetNeedsRedraw();
  Shot();
  struct cCase {
    const char* mpWhat;
    float mfX, mfY;
    cColor mColor;
  } vCases[] = {
      {"billboard inside", -3 + fBillboardHalf * 0.7f, 1 - fBillboardHalf * 0.7f, magenta},
      {"billboard outside", -3 + fBillboardHalf * 1.3f, 1, bg},
      {"arrow shaft", 0, -0.5f, green},
      {"arrow head", 0.1f, 0.6f, green},
      {"beside the head", 0.15f, 0.9f, bg},
      {"beyond the apex", 0, 1.15f, bg},
      {"screen-size shaft", 1.5f, -1 + fScreenLength - 0.5f, green},
      {"beyond its apex", 1.5f, -1 + fScreenLength + 0.15f, bg},
      {"flat mesh", 3.3f, 1.3f, blue},
      {"beside the flat mesh", 3.7f, 1, bg},
      {"mesh line 0-1", 3, -2, yellow},
      {"mesh line 2-3", 3, -1, yellow},
      {"inside the outline", 3, -1.5f, bg},
      {"first piece", -3.9f, -2.5f, magenta},
      {"second piece", -3, -2.5f, magenta},
      {"third piece", -2.1f, -2.5f, magenta},
      {"past the end", -1.8f, -2.5f, bg},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    if (c.mColor.r == bg.r && c.mColor.g == bg.g && c.mColor.b == bg.b) {
      EXPECT_TRUE(Near(At(c.mfX, c.mfY), bg));
    } else {
      EXPECT_TRUE(NearPoint(c.mfX, c.mfY, c.mColor));
    }
  }
}

TEST_F(EdViewportHelpersTest, AnArrowsHeadIsFilledInItsColourWhateverTheCallerLeftBound) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const cColor green(0, 1, 0, 1);
  auto* pDevice = static_cast<cLowLevelGraphicsSDL*>(mpEngine->GetGraphics()->GetLowLevel());
  iTexture* pRed = test::CreateColorTexture(pDevice, "red", 255, 0, 0);
  // As after an icon: the textured billboard program and a red texture still bound, and back
  // faces culled. The arrow runs along +y from (0, -1): length 2, head from y = 0.5 to the apex at 1.
  mpFront->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
    apFunctions->SetCullActive(true);
    apFunctions->SetProgram(mpFront->GetBillboardProgram());
    apFunctions->SetTexture(0, pRed);
    mpFront->DrawDirectionArrow(apFunctions, cMath::MatrixTranslate(cVector3f(0, -1, 0)), 2, false,
                                cVector2f(0.1f, 0.25f), green, 0, 1);
    apFunctions->SetTexture(0, nullptr);
  };
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(NearPoint(0, -0.5f, green)) << "the shaft";
  EXPECT_TRUE(NearPoint(0.1f, 0.6f, green)) << "the head, right of the shaft";
  EXPECT_TRUE(NearPoint(-0.1f, 0.6f, green)) << "the head, left of the shaft";
  EXPECT_TRUE(Near(At(0, 1.15f), bg)) << "beyond the apex";
  delete pRed;
}

TEST_F(EdViewportHelpersTest, TheShadedViewHidesHelpersBehindTheScene) {
  mpPerspective->SetShowGrid(false);
  mpPerspective->SetShowAxes(false);
  ASSERT_EQ(mpPerspective->GetRendererIndex(), 0);
  // A red box at the target, drawn by the deferred renderer.
  auto* pDevice = static_cast<cLowLevelGraphicsSDL*>(mpEngine->GetGraphics()->GetLowLevel());
  iTexture* pRed = test::CreateColorTexture(pDevice, "red", 255, 0, 0);
  auto pMaterial = std::make_unique<cMaterial>("red.mat", u"", mpEngine->GetGraphics(), mpEngine->GetResources(),
                                               mpEngine->GetGraphics()->GetMaterialType("soliddiffuse"));
  pMaterial->SetAutoDestroyTextures(false);
  pMaterial->SetTexture(eMaterialTexture_Diffuse, pRed);
  pMaterial->Compile();
  auto* pMesh = new cMesh("box", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("box");
  pSub->SetVertexBuffer(test::CreateBox(pDevice, true).release());
  pSub->SetMaterial(pMaterial.get());
  pSub->SetBoundingBox(cVector3f(-0.5f), cVector3f(0.5f));
  cWorld* pWorld = mpEditor->mpScnWorld->GetEngineWorld();
  cMeshEntity* pBox = pWorld->CreateMeshEntity("box", pMesh, false);
  pBox->SetMatrix(cMath::MatrixScale(cVector3f(3, 3, 3)));
  // Behind it, as the camera at (10, 10, 10) sees it, a green wall queued in list 0.
  iVertexBuffer* pSquare = MakeSquare();
  mpPerspective->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
    apFunctions->SetCullActive(false);
    mpPerspective->AddDrawCall(nullptr, pSquare, Rect(-40, 40, -40, 40, -3), cColor(0, 1, 0, 1), 0, -1, 0,
                               eVertexBufferDrawType_LastEnum);
  };
  mpPerspective->SetNeedsRedraw();
  Shot();
  const cVector2l vCentre = ImageCentre(mpPerspective);
  EXPECT_FALSE(Near(Pixel(vCentre.x, vCentre.y), cColor(0, 1, 0, 1))) << "the box hides the wall";
  EXPECT_TRUE(Near(Pixel(vCentre.x - 60, vCentre.y), cColor(0, 1, 0, 1)));
  EXPECT_TRUE(Near(Pixel(vCentre.x + 60, vCentre.y), cColor(0, 1, 0, 1)));

  pSub->SetMaterial(nullptr);
  pWorld->DestroyMeshEntity(pBox);
  pMaterial.reset();
  delete pRed;
}

// A clip plane seen edge on by the front view: its 40 by 40 square, centred on the world's axis
// whatever the camera looks at, is a white row at its height, and a white line 5 long stands on
// it towards the side it hides. An inactive plane draws nothing.
TEST_F(EdViewportHelpersTest, TheFrontViewShowsAClipPlaneAndTheLineIntoItsCulledSide) {
  mpFront->SetShowAxes(false);
  mpFront->SetShowGrid(false);
  const cColor white(1, 1, 1, 1);
  cEdClipPlane* pPlane = mpEditor->mpScnWorld->CreateClipPlane(mpEditor->mpScnWorld->GetNewClipPlaneID());
  ASSERT_NE(pPlane, nullptr);
  pPlane->SetAxis(1);
  pPlane->SetHeights(cVector3f(0, -2, 0));
  struct tCase {
    const char* msWhat;
    bool mbActive, mbCullPositive;
    bool mbRow, mbAbove, mbBelow;
  };
  // The row is looked for at (2, -2); the line 2.5 above the plane and 1.5 below it.
  const tCase vCases[] = {
      {"culling above", true, true, true, true, false},
      {"culling below", true, false, true, false, true},
      {"inactive", false, true, false, false, false},
  };
  for (const tCase& c : vCases) {
    pPlane->SetActive(c.mbActive);
    pPlane->SetCullingOnPositiveSide(c.mbCullPositive);
    mpFront->SetNeedsRedraw();
    Shot();
    EXPECT_EQ(NearPoint(2, -2, white), c.mbRow) << c.msWhat;
    EXPECT_EQ(NearPoint(0, 0.5f, white), c.mbAbove) << c.msWhat;
    EXPECT_EQ(NearPoint(0, -3.5f, white), c.mbBelow) << c.msWhat;
    // Past the line's end, 5 above the plane.
    EXPECT_FALSE(NearPoint(0, 3.5f, white)) << c.msWhat;
  }
  // Around a target 18 along x the square's row stops at x = 20.
  pPlane->SetActive(true);
  cEdViewportCamera* pCamera = mpFront->GetCamera();
  pCamera->SetTargetPosition(pCamera->GetTargetPosition() + cVector3f(18, 0, 0));
  pCamera->SetCameraPosition(pCamera->GetCameraPosition() + cVector3f(18, 0, 0));
  pCamera->UpdateEngineCamera();
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(NearPoint(19, -2, white));
  EXPECT_FALSE(NearPoint(21, -2, white));
  mpEditor->mpScnWorld->DestroyClipPlane(pPlane->GetID());
}

TEST_F(EdViewportHelpersTest, TheFrontViewShowsTheGridAndAnUnchangedViewIsNotRenderedAgain) {
  mpFront->SetShowAxes(false);
  Shot();
  // The wire-frame renderer clears to the world's background; a grid line is its grey at a quarter
  // alpha over it.
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const float s = cEdGrid::GetSnapSeparation();
  EXPECT_TRUE(Near(At(1 + s / 2, 1 + s / 2), bg));
  const cColor grid(bg.r * 0.75f + 0.125f, bg.g * 0.75f + 0.125f, bg.b * 0.75f + 0.125f, 1);
  bool bFound = false;
  const cVector2l vLine = FrontPixel(cVector3f(1, 1 + s / 2, 0));
  for (int dx = -1; dx <= 1; ++dx) bFound = bFound || Near(Pixel(vLine.x + dx, vLine.y), grid);
  EXPECT_TRUE(bFound);
  EXPECT_FALSE(mpFront->NeedsRedraw());
}

TEST_F(EdViewportHelpersTest, TheGridIsDrawnAgainFromWhatChangedSinceTheLastFrame) {
  mpFront->SetShowAxes(false);
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const cColor grid(bg.r * 0.75f + 0.125f, bg.g * 0.75f + 0.125f, bg.b * 0.75f + 0.125f, 1);
  cEdGrid* pGrid = mpFront->GetGrid();
  cEdViewportCamera* pCamera = mpFront->GetCamera();
  const cVector3f vTarget = pCamera->GetTargetPosition(), vEye = pCamera->GetCameraPosition();
  // A vertical line of the front view's grid at x, seen halfway between two horizontal ones, or
  // one pixel beside (lines are one pixel wide).
  auto lineAt = [&](float afX, float afY) {
    const cVector2l v = FrontPixel(cVector3f(afX, afY, 0));
    for (int dx = -1; dx <= 1; ++dx)
      if (Near(Pixel(v.x + dx, v.y), grid)) return true;
    return false;
  };
  struct tStep {
    const char* msWhat;
    std::function<void()> mChange;
    float mfLine, mfNoLine, mfY;
  };
  const tStep vSteps[] = {
      {"as laid out", [] {}, 1.25f, 1.375f, 1.125f},
      {"half a unit apart", [] { cEdGrid::SetSnapSeparation(0.5f); }, 1.5f, 1.25f, 1.25f},
      // The grid reaches 20 from its centre: around the old target nothing stands at x = 31.
      {"around a target moved 30 along x",
       [&] {
         pCamera->SetTargetPosition(vTarget + cVector3f(30, 0, 0));
         pCamera->SetCameraPosition(vEye + cVector3f(30, 0, 0));
       },
       31.0f, 31.25f, 1.25f},
      // On the XZ plane the front view sees the grid edge on, along y = 0 only.
      {"on the XZ plane", [&] { pGrid->SetAxis(1); }, -1000, 31.0f, 1.25f},
  };
  for (const tStep& step : vSteps) {
    step.mChange();
    mpFront->SetNeedsRedraw();
    Shot();
    if (step.mfLine > -1000) {
      EXPECT_TRUE(lineAt(step.mfLine, step.mfY)) << step.msWhat;
    }
    const cVector2l vEmpty = FrontPixel(cVector3f(step.mfNoLine, step.mfY, 0));
    for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(Near(Pixel(vEmpty.x + dx, vEmpty.y), bg)) << step.msWhat;
  }
  cEdGrid::SetSnapSeparation(0.25f);
}

// Counts the four-float uniform sets (colours) going to the driver while installed.
int glColourSets = 0;
PFNGLUNIFORM4FPROC gpRealUniform4f = nullptr;
void GLAPIENTRY CountingUniform4f(GLint alLocation, GLfloat afX, GLfloat afY, GLfloat afZ, GLfloat afW) {
  ++glColourSets;
  gpRealUniform4f(alLocation, afX, afY, afZ, afW);
}

TEST_F(EdViewportHelpersTest, BillboardsSharingATextureColourAndBrightnessSetThemOnce) {
  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  iTexture* pOther = mpEngine->GetGraphics()->CreateTexture("other", eTextureType_2D, eTextureUsage_Normal);
  const unsigned char vPixels[4] = {255, 0, 0, 255};
  pOther->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixels);
  const cColor green(0, 1, 0, 1), blue(0, 0, 1, 1);
  struct cCase {
    std::vector<iTexture*> mvTextures;
    std::vector<cColor> mvColours;
    int mlBinds = 0, mlDraws = 0, mlColourSets = 0;
  };
  cCase vCases[] = {{{White()}, {green}},
                    {{White(), White()}, {green, green}},
                    {{White(), pOther}, {green, green}},
                    {{White(), White()}, {green, blue}}};
  for (cCase& c : vCases) {
    mpFront->mDrawScene = [&](cRendererCallbackFunctions* apFunctions) {
      for (size_t i = 0; i < c.mvTextures.size(); ++i)
        mpFront->AddBillboardDrawCall(c.mvTextures[i], cVector3f(static_cast<float>(i), 0, -100),
                                      cVector2f(0.5f, 0.5f), c.mvColours[i], 1);
      cRenderCounters::Reset();
      glColourSets = 0;
      gpRealUniform4f = glUniform4f;
      glUniform4f = CountingUniform4f;
      mpFront->FlushBillboards(apFunctions);
      glUniform4f = gpRealUniform4f;
      c.mlBinds = cRenderCounters::mlTextureBinds;
      c.mlDraws = cRenderCounters::mlDrawCalls;
      c.mlColourSets = glColourSets;
    };
    mpFront->SetNeedsRedraw();
    Shot();
  }
  mpFront->mDrawScene = nullptr;
  mpEngine->GetGraphics()->DestroyTexture(pOther);
  // Each billboard is drawn; a second one with the same texture and colour sets neither again.
  EXPECT_EQ(vCases[0].mlDraws, 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(vCases[i].mlDraws, 2) << i;
  EXPECT_EQ(vCases[0].mlColourSets, 1);
  EXPECT_EQ(vCases[1].mlBinds, vCases[0].mlBinds);
  EXPECT_EQ(vCases[1].mlColourSets, 1);
  EXPECT_EQ(vCases[2].mlBinds, vCases[0].mlBinds + 1);
  EXPECT_EQ(vCases[2].mlColourSets, 1);
  EXPECT_EQ(vCases[3].mlBinds, vCases[0].mlBinds);
  EXPECT_EQ(vCases[3].mlColourSets, 2);
}

}  // namespace
}  // namespace vyke
