/*
 * Checks how LoadMeshEntityAnimations turns an XML list of animations into animation states on a
 * mesh entity. The fixture writes two small animation files to a temporary folder, registers that
 * folder with a resource system, and builds a skinned entity that uses the system's animation
 * manager. Each test then fills the shared XML root, runs the loader once and inspects the
 * resulting states. The first test covers a valid list, the second covers names that cannot be
 * resolved.
 */
#include "engine/scene/MeshEntityAnimations.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/AnimationManager.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/XmlElement.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Registers the same loader class that SetUp uses to write the .anm files, so what was saved can
// be read back.
class cMshBackEnd : public iLowLevelResources {
 public:
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(nullptr)); }
};

class MeshEntityAnimationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("anims");
    // Produces walk.anm and run.anm and nothing else. The second test relies on swim.anm being
    // absent.
    for (const char* sName : {"walk", "run"}) {
      std::unique_ptr<cAnimation> pAnim(test::MakePoseAnimation(sName, cVector3f(0, 0, 0), 0));
      cMeshLoaderMSH writer(nullptr);
      ASSERT_TRUE(writer.SaveAnimation(pAnim.get(), mFolder.Path(std::string("anims/") + sName + ".anm")));
    }
    mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
    // The files are already written by now, and the tests name them without the "anims/" part
    // because this folder is registered itself.
    mpResources->AddResourceDir(mFolder.Path("anims"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpMesh = test::MakeSkinnedMesh(new test::cCopyableTestVertexBuffer());
    mpEntity = std::make_unique<cMeshEntity>("guard", mpMesh.get(), nullptr, nullptr,
                                             mpResources->GetAnimationManager());
  }
  void TearDown() override {
    // The entity holds a pointer to the animation manager, which comes from mpResources, so it has
    // to go first. After a failed ASSERT in SetUp both pointers are still null, and reset then
    // does nothing.
    mpEntity.reset();
    mpResources.reset();
  }

  // Returns the new element so that a test can hang attributes, events and transitions on it. The
  // order of calls matters: it decides the index of each state, which transitions refer to.
  cXmlElement* AddAnimation(const char* asFile, const char* asName) {
    cXmlElement* pAnim = mRoot.CreateChildElement("Animation");
    pAnim->SetAttributeString("File", asFile);
    pAnim->SetAttributeString("Name", asName);
    return pAnim;
  }

  test::cTempFolder mFolder;
  cMshBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cMesh> mpMesh;
  std::unique_ptr<cMeshEntity> mpEntity;
  cXmlElement mRoot{"Animations", nullptr};
};

TEST_F(MeshEntityAnimationsTest, AnimationsComeWithTheirLayerEventsAndTransitionsResolvedByName) {
  cXmlElement* pWalk = AddAnimation("walk.anm", "Walk");
  pWalk->SetAttributeFloat("Speed", 1.5f);
  pWalk->SetAttributeString("Layer", "Legs");
  cXmlElement* pStep = pWalk->CreateChildElement("Event");
  pStep->SetAttributeFloat("Time", 0.25f);
  pStep->SetAttributeString("Type", "PlaySound");
  pStep->SetAttributeString("Value", "step.snt");
  pStep->SetAttributeString("DestSocket", "foot");
  cXmlElement* pMessage = pWalk->CreateChildElement("Event");
  // This event sets no Time and has a numeric Value, unlike the sound event above.
  pMessage->SetAttributeString("Type", "Message");
  pMessage->SetAttributeString("Value", "7");
  pMessage->SetAttributeString("Name", "halfway");
  // A transition may name an animation read after its own.
  cXmlElement* pToRun = pWalk->CreateChildElement("Transition");
  pToRun->SetAttributeString("Anim", "Run");
  pToRun->SetAttributeFloat("MinTime", 0.5f);
  cXmlElement* pRun = AddAnimation("run.anm", "Run");
  cXmlElement* pBack = pRun->CreateChildElement("Transition");
  pBack->SetAttributeString("Anim", "Walk");
  pBack->SetAttributeString("PrevAnim", "Walk");

  LoadMeshEntityAnimations(mpEntity.get(), &mRoot, mpResources->GetAnimationManager());
  ASSERT_EQ(mpEntity->GetAnimationStateNum(), 2);
  cAnimationState* pWalkState = mpEntity->GetAnimationStateFromName("Walk");
  cAnimationState* pRunState = mpEntity->GetAnimationStateFromName("Run");
  ASSERT_NE(pWalkState, nullptr);
  ASSERT_NE(pRunState, nullptr);
  EXPECT_EQ(pWalkState->GetBaseSpeed(), 1.5f);
  EXPECT_EQ(pWalkState->GetLayer(), "Legs");
  EXPECT_TRUE(pWalkState->HasLayerChanged());
  // Run gave neither Layer nor Speed, so these are the defaults.
  EXPECT_EQ(pRunState->GetLayer(), "Default");
  EXPECT_EQ(pRunState->GetBaseSpeed(), 1);

  ASSERT_EQ(pWalkState->GetEventNum(), 2);
  EXPECT_EQ(pWalkState->GetEvent(0)->mfTime, 0.25f);
  EXPECT_EQ(pWalkState->GetEvent(0)->mType, eAnimationEventType_PlaySound);
  EXPECT_EQ(pWalkState->GetEvent(0)->msValue, "step.snt");
  EXPECT_EQ(pWalkState->GetEvent(0)->msDestSocket, "foot");
  EXPECT_EQ(pWalkState->GetEvent(1)->mType, eAnimationEventType_Message);
  // For a Message the Value "7" ends up as a number in mlValue, and msValue stays empty.
  EXPECT_EQ(pWalkState->GetEvent(1)->mlValue, 7);
  EXPECT_EQ(pWalkState->GetEvent(1)->msValue, "");
  EXPECT_EQ(pWalkState->GetEvent(1)->msName, "halfway");

  ASSERT_EQ(pWalkState->GetTransitionNum(), 1);
  // Walk was added first and Run second, so "Run" resolves to index 1. With no PrevAnim or MaxTime
  // given, both of those fields read -1.
  EXPECT_EQ(pWalkState->GetTransition(0).mlAnimIdx, 1);
  EXPECT_EQ(pWalkState->GetTransition(0).mlPrevAnimIdx, -1);
  EXPECT_EQ(pWalkState->GetTransition(0).mfMinTime, 0.5f);
  EXPECT_EQ(pWalkState->GetTransition(0).mfMaxTime, -1);
  ASSERT_EQ(pRunState->GetTransitionNum(), 1);
  EXPECT_EQ(pRunState->GetTransition(0).mlAnimIdx, 0);
  EXPECT_EQ(pRunState->GetTransition(0).mlPrevAnimIdx, 0);

  // The tracks of the added animations drive this entity's bones once it animates.
  mpEntity->SetForceAnimationUpdate(true);
  // A time step of 0 is enough below, since the check is which bone track 0 is bound to, not the
  // pose.
  mpEntity->PlayName("Walk", true, false);
  mpEntity->UpdateLogic(0);
  mpEntity->UpdateAnimation(0);
  EXPECT_EQ(pWalkState->GetTrackNodeIndex(0), 1);
}

TEST_F(MeshEntityAnimationsTest, TransitionsToMissingAnimationsAreLoggedAndLeftOut) {
  AddAnimation("walk.anm", "Walk")->CreateChildElement("Transition")->SetAttributeString("Anim", "Jump");
  // Holds the Transition element, not the Animation one, because the chained call returns the
  // child.
  cXmlElement* pRun = AddAnimation("run.anm", "Run")->CreateChildElement("Transition");
  pRun->SetAttributeString("Anim", "Walk");
  pRun->SetAttributeString("PrevAnim", "Crawl");
  // The target Walk exists here, but the animation that owns the transition does not load.
  AddAnimation("swim.anm", "Swim")->CreateChildElement("Transition")->SetAttributeString("Anim", "Walk");

  // Must exist before the load, or the messages would be missed.
  test::cLogCapture log;
  LoadMeshEntityAnimations(mpEntity.get(), &mRoot, mpResources->GetAnimationManager());
  EXPECT_EQ(mpEntity->GetAnimationStateNum(), 2);
  EXPECT_EQ(log.Count("ERROR: Could not find transition animation 'Jump' for animation 'Walk' for entity 'guard'\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not find previous animation 'Crawl' for transition in animation 'Run' for entity "
                      "'guard'\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not find transition base animation 'Swim' for entity 'guard'\n"), 1);
  EXPECT_EQ(mpEntity->GetAnimationStateFromName("Walk")->GetTransitionNum(), 0);
  // A valid target is not enough: the unknown PrevAnim drops the whole transition instead of
  // leaving it with -1.
  EXPECT_EQ(mpEntity->GetAnimationStateFromName("Run")->GetTransitionNum(), 0);
}

}  // namespace
}  // namespace vyke
