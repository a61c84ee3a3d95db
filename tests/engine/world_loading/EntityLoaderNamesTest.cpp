/*
 * Checks how cEntityLoader_Object turns text into enum values and axis flags, and what it logs for
 * text it does not know. The functions are static, so no loader is built, and the log is read
 * through a cLogCapture made before the calls it should catch. Unknown text gives a fallback that
 * depends on the function: the Null shape, a ball joint, the LastEnum event, Translate, Linear or
 * no axis flags. Of these, only the easing falls back without a log line. Some tests compare with
 * the enumerators and one with plain numbers, so a reordered enum shows even where the names still
 * agree.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/world_loading/EntityLoader_Object.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using cLoader = cEntityLoader_Object;

TEST(EntityLoaderNamesTest, NamesMatchInAnyCaseButOnlyWhole) {
  test::cLogCapture log;
  // The last two entries contain a right name and must still fail: " box" shows that blanks are
  // not trimmed, "boxes" that a matching beginning is not enough.
  struct {
    const char* mpText;
    eCollideShapeType mType;
    bool mbLogged;
  } vShapes[] = {{"Box", eCollideShapeType_Box, false},         {"BOX", eCollideShapeType_Box, false},
                 {"box", eCollideShapeType_Box, false},         {"Cylinder", eCollideShapeType_Cylinder, false},
                 {"sphere", eCollideShapeType_Sphere, false},   {"CAPSULE", eCollideShapeType_Capsule, false},
                 {" box", eCollideShapeType_Null, true},        {"boxes", eCollideShapeType_Null, true}};
  for (const auto& c : vShapes) {
    // Cleared for each case, so the count covers this one call and a 0 means that it logged
    // nothing of the kind.
    log.Clear();
    EXPECT_EQ(cLoader::ToCollideShapeType(c.mpText), c.mType) << c.mpText;
    // The message quotes the text as written.
    EXPECT_EQ(log.Count(std::string("ERROR: CollideShape '") + c.mpText + "' does not exist!\n"), c.mbLogged ? 1 : 0)
        << c.mpText;
  }

  // Drops the line left by "boxes", which would otherwise fail the check below that known joints
  // log nothing.
  log.Clear();
  EXPECT_EQ(cLoader::ToJointType("JointHinge"), ePhysicsJointType_Hinge);
  EXPECT_EQ(cLoader::ToJointType("jointslider"), ePhysicsJointType_Slider);
  EXPECT_EQ(cLoader::ToJointType("JointBall"), ePhysicsJointType_Ball);
  EXPECT_TRUE(log.Lines().empty());
  // An unknown joint tag still makes a joint: a ball.
  EXPECT_EQ(cLoader::ToJointType("JointScrew"), ePhysicsJointType_Ball);
  EXPECT_EQ(log.Count("ERROR: Joint type 'JointScrew' does not exist!\n"), 1);

  EXPECT_EQ(cLoader::ToAnimationEventType("PlaySound"), eAnimationEventType_PlaySound);
  EXPECT_EQ(cLoader::ToAnimationEventType("message"), eAnimationEventType_Message);
  EXPECT_EQ(cLoader::ToAnimationEventType("StopLoopSound"), eAnimationEventType_StopLoopSound);
  // LastEnum is no event but the number after the last one, so a caller can tell an unknown name
  // from the result alone.
  EXPECT_EQ(cLoader::ToAnimationEventType("Jump"), eAnimationEventType_LastEnum);
  EXPECT_EQ(log.Count("ERROR: No animation event named 'Jump'\n"), 1);

  EXPECT_EQ(cLoader::ToProcAnimType("Rotate"), eProcAnimType_Rotate);
  EXPECT_EQ(cLoader::ToProcAnimType("SCALE"), eProcAnimType_Scale);
  // "spin" gives the same value as the real name "translate", so the log line is the only sign
  // that the name was unknown.
  EXPECT_EQ(cLoader::ToProcAnimType("spin"), eProcAnimType_Translate);
  EXPECT_EQ(log.Count("ERROR: No proc animation type named 'spin'\n"), 1);
}

TEST(EntityLoaderNamesTest, EasingsFollowTheirEnumAndDefaultToLinearSilently) {
  test::cLogCapture log;
  EXPECT_EQ(cLoader::ToEasing("QuadInOut"), eEasing_QuadInOut);
  EXPECT_EQ(cLoader::ToEasing("sinein"), eEasing_SineIn);
  EXPECT_EQ(cLoader::ToEasing("ExpoIn"), eEasing_ExpoIn);
  EXPECT_EQ(cLoader::ToEasing("circinout"), eEasing_CircInOut);
  EXPECT_EQ(cLoader::ToEasing("BounceInOut"), eEasing_BounceInOut);
  // Empty and unknown text both give Linear, the same value as the name "linear", and neither is
  // logged, so the result does not tell them apart.
  EXPECT_EQ(cLoader::ToEasing(""), eEasing_Linear);
  EXPECT_EQ(cLoader::ToEasing("wobble"), eEasing_Linear);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EntityLoaderNamesTest, AxesAreTheLettersFoundAnywhere) {
  test::cLogCapture log;
  // The axes are bits: x is 1, y is 2 and z is 4. "xz" and "zx" both give 1 + 4 = 5, so order does
  // not matter, and "yy" stays 2 because a letter found twice sets the same bit. Other characters,
  // such as blanks and brackets, are passed over.
  struct {
    const char* mpText;
    unsigned int mlFlags;
  } vCases[] = {{"x", 1}, {"xz", 5}, {"X Y Z", 7}, {"yy", 2}, {"zx", 5}, {"(y)", 2}};
  for (const auto& c : vCases) EXPECT_EQ(cLoader::ToAxisFlags(c.mpText), c.mlFlags) << c.mpText;
  EXPECT_TRUE(log.Lines().empty());
  // No axis letter at all gives 0, and only then is there a message.
  EXPECT_EQ(cLoader::ToAxisFlags("w"), 0u);
  EXPECT_EQ(log.Count("ERROR: Proc animation axis 'w' contains no axes!\n"), 1);
}

// Every name of the tables gives its value; the messages go out with the loader's category.
TEST(EntityLoaderNamesTest, EveryNameOfTheTablesGivesItsValue) {
  // The place in the list is the expected number, so the order here must be that of the enum:
  // linear, then in, out and inout for each of ten curves.
  const char* vEasings[] = {"linear",     "sinein",     "sineout",      "sineinout",   "quadin",     "quadout",
                            "quadinout",  "cubicin",    "cubicout",     "cubicinout",  "quartin",    "quartout",
                            "quartinout", "quintin",    "quintout",     "quintinout",  "expoin",     "expoout",
                            "expoinout",  "circin",     "circout",      "circinout",   "backin",     "backout",
                            "backinout",  "elasticin",  "elasticout",   "elasticinout", "bouncein",  "bounceout",
                            "bounceinout"};
  // 1 + 10 * 3 = 31. This also catches a forgotten comma, which would silently join two
  // neighbouring names into one string.
  ASSERT_EQ(std::size(vEasings), 31u);
  for (size_t i = 0; i < std::size(vEasings); ++i)
    EXPECT_EQ(cLoader::ToEasing(vEasings[i]), static_cast<eEasing>(i)) << vEasings[i];
  const char* vEvents[] = {"playsound", "createparticle", "step", "message", "playloopsound", "stoploopsound"};
  for (size_t i = 0; i < std::size(vEvents); ++i)
    EXPECT_EQ(cLoader::ToAnimationEventType(vEvents[i]), static_cast<eAnimationEventType>(i)) << vEvents[i];
  EXPECT_EQ(cLoader::ToProcAnimType("translate"), eProcAnimType_Translate);

  test::cLogCapture log;
  // The results are dropped, since these calls are made for their messages alone.
  cLoader::ToCollideShapeType("cone");
  cLoader::ToJointType("JointScrew");
  cLoader::ToAnimationEventType("Jump");
  cLoader::ToProcAnimType("spin");
  cLoader::ToAxisFlags("w");
  // Comparing with a list of one label asks for two things at once: the right category, and
  // exactly one line with that text.
  for (const char* sPart : {"CollideShape 'cone'", "Joint type 'JointScrew'", "No animation event named 'Jump'",
                            "No proc animation type named 'spin'", "Proc animation axis 'w'"})
    EXPECT_EQ(log.LabelsContaining(sPart), std::vector<int>{0xA0}) << sPart;
}

// The values the names stand for, as numbers: files and the engine's tables keep them so.
TEST(EntityLoaderNamesTest, NamesGiveTheirEnumerationsNumbers) {
  test::cLogCapture log;
  // Box starts at 1 because 0 is the Null shape, which "cone" gets as an unknown name. Sphere is 2
  // and cylinder 3, so the order here is not the enum's.
  const std::pair<const char*, int> vShapes[] = {
      {"box", 1}, {"cylinder", 3}, {"sphere", 2}, {"capsule", 4}, {"cone", 0}};
  for (const auto& [sName, lValue] : vShapes)
    EXPECT_EQ(static_cast<int>(cLoader::ToCollideShapeType(sName)), lValue) << sName;
  // The unknown "rope" gives 0 like "jointball", as the fallback is the ball joint.
  const std::pair<const char*, int> vJoints[] = {{"jointhinge", 1}, {"jointball", 0}, {"jointslider", 2}, {"rope", 0}};
  for (const auto& [sName, lValue] : vJoints) EXPECT_EQ(static_cast<int>(cLoader::ToJointType(sName)), lValue) << sName;
  const std::pair<const char*, int> vProcs[] = {{"translate", 0}, {"scale", 2}, {"rotate", 1}, {"spin", 0}};
  for (const auto& [sName, lValue] : vProcs)
    EXPECT_EQ(static_cast<int>(cLoader::ToProcAnimType(sName)), lValue) << sName;
  EXPECT_EQ(static_cast<int>(cLoader::ToAnimationEventType("stoploopsound")), 5);
  // The six events have the numbers 0 to 5, so the fallback is 6. Adding an event would move it.
  EXPECT_EQ(static_cast<int>(cLoader::ToAnimationEventType("jump")), 6);
  // Elastic is the ninth curve after linear, and inout the third of its forms: 1 + 8 * 3 + 2 = 27.
  // Bounce comes next and ends at 30.
  EXPECT_EQ(static_cast<int>(cLoader::ToEasing("elasticinout")), 27);
  EXPECT_EQ(static_cast<int>(cLoader::ToEasing("bounceinout")), 30);
  EXPECT_EQ(static_cast<int>(cLoader::ToEasing("nothing")), 0);
}

// Unknown names in capitals are quoted as written, not lowered, in each of the five messages.
TEST(EntityLoaderNamesTest, MessagesQuoteTheTextAsWritten) {
  test::cLogCapture log;
  EXPECT_EQ(cLoader::ToCollideShapeType("Cone"), eCollideShapeType_Null);
  EXPECT_EQ(cLoader::ToJointType("JOINTROPE"), ePhysicsJointType_Ball);
  EXPECT_EQ(cLoader::ToAnimationEventType("Jump Now"), eAnimationEventType_LastEnum);
  EXPECT_EQ(cLoader::ToProcAnimType("SPIN"), eProcAnimType_Translate);
  EXPECT_EQ(cLoader::ToAxisFlags("W"), 0u);
  // The blank at the end makes the name unknown, and it must still be there inside the quotes of
  // the message.
  EXPECT_EQ(cLoader::ToProcAnimType("rotate "), eProcAnimType_Translate);
  const char* vLines[] = {"ERROR: CollideShape 'Cone' does not exist!\n",
                          "ERROR: Joint type 'JOINTROPE' does not exist!\n",
                          "ERROR: No animation event named 'Jump Now'\n",
                          "ERROR: No proc animation type named 'SPIN'\n",
                          "ERROR: Proc animation axis 'W' contains no axes!\n",
                          "ERROR: No proc animation type named 'rotate '\n"};
  for (const char* sLine : vLines) EXPECT_EQ(log.Count(sLine), 1) << sLine;
  // Six calls, six lines: the total rules out any further line that the counts above would not
  // notice.
  EXPECT_EQ(log.Lines().size(), std::size(vLines));
}

}  // namespace
}  // namespace vyke
