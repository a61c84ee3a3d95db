#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/system/XmlElement.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindRenderFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// The editor's engine world drawn by the engine's deferred renderer: the sky box and fog the
// level settings give it, checked against their formulas.
class EdScnWorldRenderTest : public cKindRenderFixture {
 protected:
  void AddKinds() override { AddWallType(); }

  // The renderer works in linear light: a setting's colour is squared, then scaled.
  static cColor Linear(const cColor& aColor, float afBrightness) {
    return cColor(aColor.r * aColor.r * afBrightness, aColor.g * aColor.g * afBrightness,
                  aColor.b * aColor.b * afBrightness, 1);
  }
  static void ExpectColor(const cColor& aActual, const cColor& aExpected, const char* asWhere) {
    constexpr float kTolerance = 2.5f / 255;
    EXPECT_NEAR(aActual.r, std::min(aExpected.r, 1.0f), kTolerance) << asWhere;
    EXPECT_NEAR(aActual.g, std::min(aExpected.g, 1.0f), kTolerance) << asWhere;
    EXPECT_NEAR(aActual.b, std::min(aExpected.b, 1.0f), kTolerance) << asWhere;
  }
};

TEST_F(EdScnWorldRenderTest, TheSkyBoxShowsItsColourOnlyWhileShown) {
  const cColor sky(0.3f, 0.5f, 0.7f, 1);
  mpWorld->SetFogActive(false);
  mpWorld->SetShowSkyBox(true);
  mpWorld->SetSkyBoxColor(sky);
  mpWorld->SetSkyBoxBrightness(1.5f);
  mpWorld->SetSkyBoxActive(true);
  Render();
  ExpectColor(Pixel(mvScreen.x / 2, mvScreen.y / 2), Linear(sky, 1.5f), "centre");
  ExpectColor(Pixel(3, mvScreen.y - 4), Linear(sky, 1.5f), "corner");

  // Hidden by the view switch, the background colour stands in its place.
  mpWorld->SetShowSkyBox(false);
  Render();
  ExpectColor(Pixel(mvScreen.x / 2, mvScreen.y / 2), Linear(mpWorld->GetBackgroundColor(), 1.5f), "hidden");
  mpWorld->SetShowSkyBox(true);
}

TEST_F(EdScnWorldRenderTest, FogThickensWithTheDistanceToASurface) {
  // A wall facing the camera at distance 30: a view ray through normalised (x, y) runs
  // 30 sqrt(1 + x^2 + y^2) to it. With the fog ending at 60 the centre gets half the fog.
  constexpr float kWall = 30;
  ASSERT_NE(MakeWall(kWall), nullptr);
  mpWorld->SetSkyBoxActive(false);
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(2 * kWall);
  mpWorld->SetFogFalloffExp(1);
  const cColor fog(0.9f, 0.6f, 0.3f, 1);
  mpWorld->SetFogColor(fog);
  mpWorld->SetFogBrightness(1);
  mpWorld->SetFogActive(true);
  // The wall as lit, with the fog hidden by its view switch.
  mpWorld->SetShowFog(false);
  Render();
  const std::vector<unsigned char> vBehind = mvPixels;
  // The wall, not the background, fills the view.
  const cColor background = Linear(mpWorld->GetBackgroundColor(), 1);
  EXPECT_GT(std::fabs(Pixel(mvScreen.x / 2, mvScreen.y / 2).r - background.r) +
                std::fabs(Pixel(mvScreen.x / 2, mvScreen.y / 2).b - background.b),
            4.0f / 255);
  mpWorld->SetShowFog(true);
  Render();

  const float fTan = std::tan(cMath::ToRad(kFovDeg) * 0.5f);
  const float fAspect = static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y);
  const cColor linearFog = Linear(fog, 1);
  for (const auto& [lX, lY] : {std::pair{mvScreen.x / 2, mvScreen.y / 2}, std::pair{mvScreen.x / 8, mvScreen.y / 5},
                               std::pair{mvScreen.x - 2, mvScreen.y - 2}}) {
    const std::vector<unsigned char> vFogged = mvPixels;
    mvPixels = vBehind;
    const cColor behind = Pixel(lX, lY);
    mvPixels = vFogged;
    const float fX = ((static_cast<float>(lX) + 0.5f) / (static_cast<float>(mvScreen.x) * 0.5f) - 1) * fTan * fAspect;
    const float fY = ((static_cast<float>(lY) + 0.5f) / (static_cast<float>(mvScreen.y) * 0.5f) - 1) * fTan;
    const float fAmount = std::min(kWall * std::sqrt(1 + fX * fX + fY * fY) / (2 * kWall), 1.0f);
    const cColor expected(behind.r * (1 - fAmount) + linearFog.r * fAmount,
                          behind.g * (1 - fAmount) + linearFog.g * fAmount,
                          behind.b * (1 - fAmount) + linearFog.b * fAmount, 1);
    ExpectColor(Pixel(lX, lY), expected, (std::to_string(lX) + "," + std::to_string(lY)).c_str());
  }
  mpWorld->SetFogActive(false);
}

TEST_F(EdScnWorldRenderTest, ADisabledTypeDrawsItsMeshesThroughTheDissolvePatternAtHalfCoverage) {
  // The dissolve noise tile repeats over the screen one texel per pixel (first layer, the
  // material's dissolve layer 0); a pixel of the wall stays where its texel is at most the
  // coverage, elsewhere the background shows: the sky box, hidden by its view switch, draws the
  // background colour.
  cResources* pResources = mpEngine->GetResources();
  std::unique_ptr<cBitmap> pNoise(pResources->GetBitmapLoaderHandler()->LoadBitmap(
      pResources->GetFileSearcher()->GetFilePath("core_dissolve_array.dds"), 0, 0));
  ASSERT_NE(pNoise, nullptr);
  ASSERT_EQ(pNoise->GetBytesPerPixel(), 1);
  const cVector3l vTile = pNoise->GetSize();
  const unsigned char* pTexels = pNoise->GetData(0, 0)->mpData;
  auto Kept = [&](int alX, int alY, float afCoverage) {
    return pTexels[(alY % vTile.y) * vTile.x + alX % vTile.x] / 255.0f <= afCoverage;
  };

  cKindWall* pWall = MakeWall(10);
  ASSERT_NE(pWall, nullptr);
  mpWorld->SetFogActive(false);
  mpWorld->SetSkyBoxBrightness(1);
  mpWorld->SetSkyBoxActive(true);
  mpWorld->SetBackgroundColor(cColor(1, 0, 1, 1));
  mpWorld->SetShowSkyBox(false);
  const cColor background = Linear(cColor(1, 0, 1, 1), 1);
  auto IsBackground = [&](const cColor& aColor) {
    return std::fabs(aColor.r - background.r) + std::fabs(aColor.g - background.g) +
               std::fabs(aColor.b - background.b) < 6.0f / 255;
  };
  auto CountGaps = [&] {
    int lGaps = 0;
    for (int y = 0; y < mvScreen.y; y += 3)
      for (int x = 0; x < mvScreen.x; x += 3) lGaps += IsBackground(Pixel(x, y)) ? 1 : 0;
    return lGaps;
  };
  // Whole, the wall leaves no background anywhere, so every gap below is the pattern's.
  Render();
  EXPECT_EQ(CountGaps(), 0);

  pWall->GetScnType()->SetEnabled(false);
  pWall->UpdateEntity(true);
  auto* pMesh = static_cast<iEngineMesh*>(pWall->GetEngineObject());
  ASSERT_FLOAT_EQ(pMesh->GetMeshEntity()->GetCoverageAmount(), 0.5f);
  Render();

  int lKeptExpected = 0, lKeptSeen = 0, lWrong = 0;
  const int lPixels = mvScreen.x * mvScreen.y;
  for (int y = 0; y < mvScreen.y; ++y)
    for (int x = 0; x < mvScreen.x; ++x) {
      const bool bExpected = Kept(x, y, 0.5f);
      const bool bBackground = IsBackground(Pixel(x, y));
      lKeptExpected += bExpected ? 1 : 0;
      lKeptSeen += bBackground ? 0 : 1;
      if (bExpected == bBackground) ++lWrong;
    }
  const float fExpected = static_cast<float>(lKeptExpected) / static_cast<float>(lPixels);
  EXPECT_GT(fExpected, 0.2f);
  EXPECT_LT(fExpected, 0.8f);
  EXPECT_NEAR(static_cast<float>(lKeptSeen) / static_cast<float>(lPixels), fExpected, 0.005f);
  EXPECT_LE(lWrong, lPixels / 1000) << "pixels off the pattern";

  // Enabled again, the wall covers the view whole.
  pWall->GetScnType()->SetEnabled(true);
  pWall->UpdateEntity(true);
  Render();
  EXPECT_EQ(CountGaps(), 0);
  mpWorld->SetShowSkyBox(true);
}

TEST_F(EdScnWorldRenderTest, AStaticObjectWhoseMeshHasNoMaterialIsDrawnWithTheDefaultMaterial) {
  // The core box has no material. Scaled to 4 x 2 x 1 with its centre 10 in front of the camera,
  // its front face at distance 9.5 spans x in +-2 and y in +-1: on the screen the half sizes
  // 2 / (9.5 tan(fov/2) aspect) and 1 / (9.5 tan(fov/2)) of the half screen.
  test::cTempFolder folder;
  cTypeStaticObject::SetDefaultsFile(folder.Path("StaticObjectDefaults.lst"));
  auto* pType = new cTypeStaticObject();
  mpWorld->AddType(pType);
  pType->SetWorld(mpWorld);
  ASSERT_TRUE(pType->Init());
  Reset();
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("StaticObject");
  pElement->SetAttributeString("Name", "Box");
  pElement->SetAttributeInt("ID", 5);
  pElement->SetAttributeInt("FileIndex", -1);
  pElement->SetAttributeString("Filename", "core_box.msh");
  pElement->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -10));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 1));
  iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), pElement);
  ASSERT_NE(pObject, nullptr);
  pObject->FinishCreation(true);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  auto* pBox = dynamic_cast<cEdObjStaticObject*>(pObject);
  ASSERT_NE(pBox, nullptr);
  ASSERT_NE(pBox->GetEngineMesh(), nullptr);
  ASSERT_EQ(pBox->GetEngineMesh()->GetMesh()->GetSubMesh(0)->GetMaterial(), nullptr);

  mpWorld->SetFogActive(false);
  mpWorld->SetSkyBoxBrightness(1);
  mpWorld->SetSkyBoxActive(true);
  mpWorld->SetBackgroundColor(cColor(1, 0, 1, 1));
  mpWorld->SetShowSkyBox(false);
  Render();
  const cColor background = Linear(cColor(1, 0, 1, 1), 1);
  auto IsBackground = [&](int alX, int alY) {
    const cColor c = Pixel(alX, alY);
    return std::fabs(c.r - background.r) + std::fabs(c.g - background.g) + std::fabs(c.b - background.b) < 6.0f / 255;
  };
  const float fTan = std::tan(cMath::ToRad(kFovDeg) * 0.5f);
  const float fAspect = static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y);
  const float fHalfW = 2 / (9.5f * fTan * fAspect) * static_cast<float>(mvScreen.x) * 0.5f;
  const float fHalfH = 1 / (9.5f * fTan) * static_cast<float>(mvScreen.y) * 0.5f;
  const float fCx = static_cast<float>(mvScreen.x) * 0.5f, fCy = static_cast<float>(mvScreen.y) * 0.5f;
  // Inside the face (at 0.9 of its half sizes) the box shows, outside (at 1.1) the background.
  int lInsideShown = 0, lOutsideShown = 0, lPoints = 0;
  for (float fX : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
    for (float fY : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
      if (std::fabs(fX) < 1 && std::fabs(fY) < 1) continue;
      ++lPoints;
      lInsideShown += IsBackground(static_cast<int>(fCx + fX * 0.9f * fHalfW), static_cast<int>(fCy + fY * 0.9f * fHalfH)) ? 0 : 1;
      lOutsideShown += IsBackground(static_cast<int>(fCx + fX * 1.1f * fHalfW), static_cast<int>(fCy + fY * 1.1f * fHalfH)) ? 0 : 1;
    }
  }
  EXPECT_FALSE(IsBackground(static_cast<int>(fCx), static_cast<int>(fCy)));
  EXPECT_EQ(lInsideShown, lPoints);
  EXPECT_EQ(lOutsideShown, 0);
  mpWorld->SetShowSkyBox(true);
}

TEST_F(EdScnWorldRenderTest, ALightsPoolOnAWallEndsWhereItsRadiusReachesTheWall) {
  // A wall at 10 in front of the camera, a light between them, h in front of the wall, on the
  // view axis. A light of radius r reaches the wall within sqrt(r^2 - h^2) of the axis; on the
  // screen that is sqrt(r^2 - h^2) / (10 tan(fov / 2)) half-heights from the centre.
  constexpr float kWall = 10, kHeight = 1, kRadius = 3;
  ASSERT_NE(MakeWall(kWall), nullptr);
  mpWorld->SetSkyBoxActive(false);
  mpWorld->SetFogActive(false);
  Render();
  const std::vector<unsigned char> vDark = mvPixels;

  struct cLightCase {
    const char* msElement;
    // How far from the axis the light reaches the wall: the point light's sphere, the spot
    // light's cone of 60 degrees (it shines down -z at rotation 0).
    float mfPoolOnWall;
  };
  const float fSpotHalf = kHeight * std::tan(1.0471976f * 0.5f);
  const float fPointPool = std::sqrt(kRadius * kRadius - kHeight * kHeight);
  for (const cLightCase& c : {cLightCase{"PointLight", fPointPool}, cLightCase{"SpotLight", fSpotHalf}}) {
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = root.CreateChildElement(c.msElement);
    pElement->SetAttributeString("Name", "Lamp");
    pElement->SetAttributeInt("ID", 500);
    pElement->SetAttributeFloat("Radius", kRadius);
    pElement->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -kWall + kHeight));
    pElement->SetAttributeColor("DiffuseColor", cColor(1, 1, 1, 1));
    iEdObject* pLight = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), pElement);
    ASSERT_NE(pLight, nullptr) << c.msElement;
    pLight->FinishCreation(true);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    Render();
    const std::vector<unsigned char> vLit = mvPixels;

    const float fHalfHeight = static_cast<float>(mvScreen.y) * 0.5f;
    const float fPoolPixels = c.mfPoolOnWall / (kWall * std::tan(cMath::ToRad(kFovDeg) * 0.5f)) * fHalfHeight;
    auto brightness = [&](const std::vector<unsigned char>& avPixels, float afFromCentre) {
      mvPixels = avPixels;
      const cColor pixel = Pixel(mvScreen.x / 2 + static_cast<int>(afFromCentre), mvScreen.y / 2);
      return pixel.r + pixel.g + pixel.b;
    };
    // Lit at the centre and still at four fifths of the rim, untouched just beyond it.
    EXPECT_GT(brightness(vLit, 0) - brightness(vDark, 0), 0.5f) << c.msElement;
    EXPECT_GT(brightness(vLit, fPoolPixels * 0.8f) - brightness(vDark, fPoolPixels * 0.8f), 0.03f) << c.msElement;
    EXPECT_NEAR(brightness(vLit, fPoolPixels * 1.1f + 2), brightness(vDark, fPoolPixels * 1.1f + 2), 4.0f / 255)
        << c.msElement;
    mpWorld->GetMainObjectContainer()->DestroyObject(pLight, true, false);
  }
}

}  // namespace
}  // namespace vyke::test
