// Undergrowth areas in the running editor, each with its engine area in the engine terrain: the
// circle's radius follows its scale, the polygon keeps its shape under its transform.

#include <gtest/gtest.h>

#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdTerrain.h"
#include "editor/map/EdTerrainUndergrowthArea.h"
#include "editor/map/EdTerrainUndergrowthMaterial.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/World.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke {
namespace {

class MapwrightUndergrowthAreaTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  template <class T>
  T* Make(const tWString& asType) {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    if (pType == nullptr) return nullptr;
    iEdObjectData* pData = pType->CreateData();
    iEdObject* pObject = pData->CreateObject(mpMap->GetMainObjectContainer());
    if (pObject == nullptr) {
      delete pData;
      return nullptr;
    }
    pObject->FinishCreation(true);
    return dynamic_cast<T*>(pObject);
  }
  static void ExpectPoints(const std::vector<cVector2f>& avGot, const std::vector<cVector2f>& avWant) {
    ASSERT_EQ(avGot.size(), avWant.size());
    for (size_t i = 0; i < avGot.size(); ++i) {
      EXPECT_NEAR(avGot[i].x, avWant[i].x, 1e-5f) << i;
      EXPECT_NEAR(avGot[i].y, avWant[i].y, 1e-5f) << i;
    }
  }

  cVykeMap* mpMap = nullptr;
};

TEST_F(MapwrightUndergrowthAreaTest, ACircleTakesItsRadiusFromItsScale) {
  auto* pCircle = Make<cEdTerrainUndergrowthAreaCircle>(u"Undergrowth Area.Circle");
  ASSERT_NE(pCircle, nullptr);
  ASSERT_NE(pCircle->GetEngineArea(), nullptr);
  EXPECT_EQ(mpMap->GetEngineWorld()->GetTerrain()->GetUndergrowthAreas().size(), 1u);
  pCircle->SetScale(cVector3f(3, 1, 2));
  EXPECT_EQ(pCircle->GetRadius(), 3);
  EXPECT_EQ(pCircle->GetScale(), cVector3f(3, 3, 3));
  pCircle->SetPropertyFloat(cEdTerrainUndergrowthAreaCircleType::eProp_Radius, 5);
  EXPECT_EQ(pCircle->GetRadius(), 5);
  EXPECT_EQ(pCircle->GetScale(), cVector3f(5, 5, 5));
  pCircle->SetTranslation(cVector3f(4, 9, -2));
  EXPECT_EQ(pCircle->GetCenter(), cVector2f(4, -2));
  // The height is the terrain's, flat here.
  EXPECT_EQ(pCircle->GetTranslation(), cVector3f(4, 0, -2));

  // An empty material name is the terrain's default material.
  pCircle->SetMaterial("");
  cEdTerrainUndergrowthMaterial* pDefault = mpMap->GetTerrain()->GetDefaultUndergrowthMaterial();
  EXPECT_EQ(pCircle->GetMaterial(), pDefault);
  EXPECT_EQ(pCircle->GetEngineArea()->GetMaterial(), pDefault->GetEngineMaterial());
}

TEST_F(MapwrightUndergrowthAreaTest, APolygonKeepsItsShapeUnderMovesAndRotation) {
  auto* pPolygon = Make<cEdTerrainUndergrowthAreaPolygon>(u"Undergrowth Area.Polygon");
  ASSERT_NE(pPolygon, nullptr);
  const std::vector<cVector2f> vSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  pPolygon->SetPoints(vSquare);
  EXPECT_EQ(pPolygon->GetTranslation(), cVector3f(1, 0, 1));
  ExpectPoints(pPolygon->GetLocalPoints(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  pPolygon->SetTranslation(cVector3f(5, 0, 1));
  ExpectPoints(pPolygon->GetWorldPoints(), {{4, 0}, {6, 0}, {6, 2}, {4, 2}});
  auto* pEngine = static_cast<cUndergrowthArea_ConvexPoly*>(pPolygon->GetEngineArea());
  ExpectPoints(pEngine->GetPoints(), pPolygon->GetWorldPoints());

  // Rotated, then given points: a move shifts every point by the move alone.
  pPolygon->SetRotation(cVector3f(0, 0.5f, 0));
  pPolygon->SetPoints(vSquare);
  pPolygon->SetTranslation(pPolygon->GetTranslation() + cVector3f(1, 0, 0));
  ExpectPoints(pPolygon->GetWorldPoints(), {{1, 0}, {3, 0}, {3, 2}, {1, 2}});

  // The points as an undoable change; the same points are dropped.
  iEdAction* pSame = pPolygon->CreateSetPointsAction(pPolygon->GetWorldPoints());
  EXPECT_FALSE(pSame->Create());
  delete pSame;
  iEdAction* pSet = pPolygon->CreateSetPointsAction(vSquare);
  EXPECT_EQ(pSet->GetName(), u"Set points");
  mpEditor->AddAction(pSet);
  ExpectPoints(pPolygon->GetWorldPoints(), vSquare);
  mpEditor->GetActionHandler()->Undo();
  ExpectPoints(pPolygon->GetWorldPoints(), {{1, 0}, {3, 0}, {3, 2}, {1, 2}});
}

TEST_F(MapwrightUndergrowthAreaTest, TheBlendTypeIsReadAsAWordInAnyCase) {
  iEdObjectType* pType = mpMap->GetTypeByName(u"Undergrowth Area.Circle");
  ASSERT_NE(pType, nullptr);
  const struct {
    const char* msWord;
    int mlType;
    const char* msWritten;
  } vCases[] = {{"SUB", 1, "Sub"}, {"add", 0, "Add"}, {"Other", 0, "Add"}, {"", 0, "Add"}};
  for (const auto& c : vCases) {
    cXmlDocumentTiny elem("Circle");
    elem.SetAttributeString("BlendType", c.msWord);
    iEdObjectData* pData = pType->CreateData();
    ASSERT_TRUE(pData->LoadFromElement(&elem));
    EXPECT_EQ(pData->GetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType), c.mlType) << c.msWord;
    cXmlDocumentTiny out("Root");
    ASSERT_TRUE(pData->SaveToElement(&out));
    EXPECT_EQ(out.GetFirstElement()->GetAttributeString("BlendType"), c.msWritten) << c.msWord;
    delete pData;
  }
}

}  // namespace
}  // namespace vyke
