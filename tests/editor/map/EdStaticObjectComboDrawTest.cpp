// A combo fills its members' engine meshes in its colour through the viewport it is drawn in;
// static objects over a real engine give the meshes.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/map/EdStaticObjectCombo.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdViewport.h"
#include "tests/editor/world/StaticObjectFixture.h"

namespace vyke::test {
namespace {

// Records the flat fills a drawing asks for.
class cFlatRecorder : public cEdViewport {
 public:
  cFlatRecorder() : cEdViewport(nullptr) {}
  void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor, cRendererCallbackFunctions*) override {
    mvDrawn.emplace_back(apEntity, aColor);
  }
  std::vector<std::pair<cMeshEntity*, cColor>> mvDrawn;
};

using EdStaticObjectComboDrawTest = cStaticObjectFixture;

TEST_F(EdStaticObjectComboDrawTest, MembersAreFilledHalfTransparentInTheComboColourExceptInStageOne) {
  cEdObjStaticObject* pA = MakeCube("A", 1, cVector3f(0, 0, 0));
  cEdObjStaticObject* pLost = Load(NewElement("Lost", "gone.dae", 2));
  cEdObjStaticObject* pB = MakeCube("B", 3, cVector3f(3, 0, 0));
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pLost, nullptr);
  ASSERT_NE(pB, nullptr);
  ASSERT_EQ(pLost->GetEngineMesh(), nullptr);
  cEdStaticObjectCombo combo(nullptr, 0);
  combo.SetColor(cColor(0.2f, 0.4f, 0.6f, 1));
  for (cEdObjStaticObject* p : {pA, pLost, pB}) ASSERT_TRUE(combo.AddObject(p));

  using tDrawn = std::vector<std::pair<cMeshEntity*, cColor>>;
  const tDrawn vMembers = {
      {pA->GetEngineMesh()->GetMeshEntity(), cColor(0.2f, 0.4f, 0.6f, 0.5f)},
      {pB->GetEngineMesh()->GetMeshEntity(), cColor(0.2f, 0.4f, 0.6f, 0.5f)}};
  for (int lStage : {0, 1, 2, 3}) {
    SCOPED_TRACE(lStage);
    cFlatRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    data.mlStage = lStage;
    combo.Draw(&data);
    EXPECT_EQ(viewport.mvDrawn, lStage == 1 ? tDrawn() : vMembers);
  }
}

}  // namespace
}  // namespace vyke::test
