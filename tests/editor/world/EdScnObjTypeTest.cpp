/*
 * Checks what a scene object type decides for its objects: whether they are visible and enabled,
 * which manipulators they get, which types may be attached to them, and which properties they
 * share. Types form a tree under a root, and several of these answers depend on the parent type as
 * well as the type's own settings. Attachable types are given by name and turned into pointers by
 * PostBuild, so names and child types have to be added before it runs. The manipulator maker is
 * set on the class rather than on a world, so the test that installs one also removes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdManipulator.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdScnObjTypeTest = cScnWorldFixture;

// Gives null when the type is not a scene object type, because of the dynamic_cast.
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
  // The root is enabled again here, so this is the box's own flag at work. It must not travel
  // upwards, hence the check on the root.
  pBox->SetEnabled(false);
  EXPECT_FALSE(pBox->IsEnabled());
  EXPECT_TRUE(pRoot->IsEnabled());
}

// The world's stand-in for the edit modes' manipulators: only the kind matters here.
class cKindOnlyManipulator : public iEdManipulator {
 public:
  // The kind also makes the name, so kind 2 is called "Kind2".
  explicit cKindOnlyManipulator(int alKind) : iEdManipulator(alKind, "Kind" + std::to_string(alKind)) {}
};

TEST_F(EdScnObjTypeTest, TheTypeFlagsDecideWhichManipulatorsAreMade) {
  struct Case {
    bool mbTranslate, mbRotate;
    int mlScaleMode;
    std::vector<int> mvKinds;
  };
  // One maker serves all types, and it stays installed until it is set to null below.
  iEdManipulator::SetMaker([](int alKind) -> iEdManipulator* { return new cKindOnlyManipulator(alKind); });
  // Kind 0 is made for translation, 1 for rotation and 2 for scale. Scale mode 0 makes no scale
  // manipulator, while modes 1 and 2 both make one: no translation, rotation and mode 1 gives {1,
  // 2}.
  for (const Case& c : {Case{true, true, 0, {0, 1}}, Case{true, true, 1, {0, 1, 2}}, Case{true, true, 2, {0, 1, 2}},
                        Case{false, true, 1, {1, 2}}, Case{true, false, 0, {0}}}) {
    SCOPED_TRACE(c.mlScaleMode);
    iEdScnObjType* pBox = ScnType(mpWorld, u"Box");
    // The same type serves every case, so all three settings are written each round and nothing
    // carries over.
    pBox->SetTranslateManipulator(c.mbTranslate);
    pBox->SetRotateManipulator(c.mbRotate);
    pBox->SetScaleManipulatorMode(c.mlScaleMode);
    tEdManipulatorVec vList;
    pBox->CreateManipulators(vList);
    std::vector<int> vKinds;
    for (iEdManipulator* p : vList) {
      vKinds.push_back(p->GetKind());
      // The class above does no setting up itself, so CreateManipulators must have initialised
      // what the maker returned.
      EXPECT_TRUE(p->IsInitialised());
      // The list holds plain pointers and the caller deletes them.
      delete p;
    }
    EXPECT_EQ(vKinds, c.mvKinds);
  }
  // Without a maker installed there is nothing to hand out.
  iEdManipulator::SetMaker(nullptr);
  tEdManipulatorVec vNone;
  ScnType(mpWorld, u"Box")->CreateManipulators(vNone);
  EXPECT_TRUE(vNone.empty());
}

TEST_F(EdScnObjTypeTest, AttachableTypesAreResolvedAndInherited) {
  iEdScnObjType* pBox = ScnType(mpWorld, u"Box");
  ASSERT_EQ(pBox->GetAttachableTypes().size(), 1u);
  EXPECT_EQ(pBox->GetAttachableTypes()[0], mpWorld->GetTypeByName(u"Lamp"));

  // A child type that names nothing still takes its parent's attachable types.
  cTestScnWorld world(&mEditor);
  auto* pCrateBox = new cBoxType(u"CrateBox", "CrateBox");
  // The child has to be in the tree before PostBuild, which starts at the root and fills in the
  // attachable types further down.
  ScnType(&world, u"Box")->AddChildType(pCrateBox);
  ASSERT_TRUE(world.GetRootType()->PostBuild());
  ASSERT_EQ(pCrateBox->GetAttachableTypes().size(), 1u);
  // Compared with this second world's Lamp, as each world has its own type objects.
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
  // IDs are counted per kind, so a lookup needs both: 1 is Rotation among the vectors but Location
  // among the ints.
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
  // The statement runs in a child process, so ending the program there leaves the other tests
  // running. The exit code must be 1 and the text must appear on the error output.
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
