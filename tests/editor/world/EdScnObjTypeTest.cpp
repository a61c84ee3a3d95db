#include <gtest/gtest.h>

#include <memory>

#include "editor/world/EdManipulator.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdScnObjTypeTest = cScnWorldFixture;

iEdScnObjType* ScnType(iEdWorld* apWorld, const tWString& asName) {
  return dynamic_cast<iEdScnObjType*>(apWorld->GetTypeByName(asName));
}

TEST_F(EdScnObjTypeTest, VisibilityAndEnabledStateFollowTheParentType) {
  auto* pRoot = dynamic_cast<iEdScnObjType*>(mpWorld->GetRootType());
  iEdScnObjType* pBox = ScnType(mpWorld, u"Box");
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pBox, nullptr);
  EXPECT_TRUE(pBox->IsVisible());
  pRoot->SetVisible(false);
  EXPECT_FALSE(pBox->IsVisible()) << "a type under a hidden parent is hidden whatever its own flag";
  pRoot->SetVisible(true);
  EXPECT_TRUE(pBox->IsVisible());
  pRoot->SetEnabled(false);
  EXPECT_FALSE(pBox->IsEnabled());
  pRoot->SetEnabled(true);
  pBox->SetEnabled(false);
  EXPECT_FALSE(pBox->IsEnabled());
  EXPECT_TRUE(pRoot->IsEnabled());
}

TEST_F(EdScnObjTypeTest, TheScaleModeDecidesTheScaleManipulator) {
  struct Case {
    int mlMode;
    size_t mlCount;
    bool mbUniformOnly;
  };
  for (const Case& c : {Case{0, 2, false}, Case{1, 3, false}, Case{2, 3, true}}) {
    SCOPED_TRACE(c.mlMode);
    iEdScnObjType* pBox = ScnType(mpWorld, u"Box");
    pBox->SetScaleManipulatorMode(c.mlMode);
    tEdManipulatorVec vList;
    pBox->CreateManipulators(vList);
    ASSERT_EQ(vList.size(), c.mlCount);
    EXPECT_EQ(vList[0]->GetName(), "Translate");
    EXPECT_EQ(vList[1]->GetName(), "Rotate");
    for (iEdManipulator* p : vList) EXPECT_TRUE(p->IsInitialised());
    if (c.mlCount == 3) {
      auto* pScale = dynamic_cast<cScaleManipulator*>(vList[2]);
      ASSERT_NE(pScale, nullptr);
      EXPECT_EQ(pScale->GetName(), "GenericScale");
      EXPECT_EQ(pScale->IsUniformOnly(), c.mbUniformOnly);
    }
    for (iEdManipulator* p : vList) delete p;
  }
}

TEST_F(EdScnObjTypeTest, AttachableTypesAreResolvedAndInherited) {
  iEdScnObjType* pBox = ScnType(mpWorld, u"Box");
  ASSERT_EQ(pBox->GetAttachableTypes().size(), 1u);
  EXPECT_EQ(pBox->GetAttachableTypes()[0], mpWorld->GetTypeByName(u"Lamp"));

  // A child type that names nothing still takes its parent's attachable types.
  cTestScnWorld world(&mEditor);
  auto* pCrateBox = new cBoxType(u"CrateBox", "CrateBox");
  ScnType(&world, u"Box")->AddChildType(pCrateBox);
  ASSERT_TRUE(world.GetRootType()->PostBuild());
  ASSERT_EQ(pCrateBox->GetAttachableTypes().size(), 1u);
  EXPECT_EQ(pCrateBox->GetAttachableTypes()[0], world.GetTypeByName(u"Lamp"));
}

TEST_F(EdScnObjTypeTest, TheRootDeclaresTheSharedPropertiesAndMakesNoData) {
  iEdObjectType* pRoot = mpWorld->GetRootType();
  EXPECT_EQ(pRoot->GetName(), u"Object");
  EXPECT_EQ(pRoot->CreateTypeSpecificData(), nullptr);
  struct Case {
    ePropType mKind;
    int mlId;
    const char* msName;
    int mlList;
  };
  for (const Case& c : {Case{ePropType_Vec3f, 0, "WorldPos", 0}, Case{ePropType_Vec3f, 1, "Rotation", 0},
                        Case{ePropType_Vec3f, 2, "Scale", 0}, Case{ePropType_Int, 1, "Location", 1},
                        Case{ePropType_Int, 2, "CreationStamp", 1}, Case{ePropType_String, 2, "Section", 0}}) {
    SCOPED_TRACE(c.msName);
    iProp* pProp = pRoot->GetProperty(c.mKind, c.mlId);
    ASSERT_NE(pProp, nullptr);
    EXPECT_EQ(pProp->GetName(), c.msName);
  }
}

using EdScnObjTypeDeathTest = cScnWorldFixture;

TEST_F(EdScnObjTypeDeathTest, AMissingAttachableTypeEndsTheProgram) {
  EXPECT_EXIT(
      {
        cTestScnWorld world(&mEditor);
        static_cast<iEdScnObjType*>(world.GetTypeByName(u"Lamp"))->AddAttachableTypeName(u"Ghost");
        world.GetRootType()->PostBuild();
      },
      ::testing::ExitedWithCode(1), "Type 'Lamp': attachable type 'Ghost' not found!");
}

}  // namespace
}  // namespace vyke::test
