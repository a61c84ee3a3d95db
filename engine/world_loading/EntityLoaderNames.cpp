// The words of entity files that stand for engine enumerations.

#include <iterator>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/world_loading/EntityLoader_Object.h"

namespace vyke {

namespace {

constexpr int kLogLabel = eLogLabel_Resources | eLogLabel_Scene;

// Only asText is lowered, so the words in a table must be lower case themselves or they can never
// match. On a miss aResult is left as it was: callers set it to their fallback first and log the
// error themselves.
template <class tEnum, size_t N>
bool FindName(const tString& asText, const std::pair<const char*, tEnum> (&avTable)[N], tEnum& aResult) {
  const tString sLower = cString::ToLowerCase(asText);
  for (const auto& entry : avTable) {
    if (sLower == entry.first) {
      aResult = entry.second;
      return true;
    }
  }
  return false;
}

// In the order of eEasing.
const char* const kEasingNames[] = {
    "linear",     "sinein",       "sineout",     "sineinout", "quadin",     "quadout",      "quadinout",
    "cubicin",    "cubicout",     "cubicinout",  "quartin",   "quartout",   "quartinout",   "quintin",
    "quintout",   "quintinout",   "expoin",      "expoout",   "expoinout",  "circin",       "circout",
    "circinout",  "backin",       "backout",     "backinout", "elasticin",  "elasticout",   "elasticinout",
    "bouncein",   "bounceout",    "bounceinout"};
// ToEasing casts a position in the list to the enum, so the 31 names need eEasing_BounceInOut to
// be 30. This checks the count only; a swapped pair of names would still compile and give the
// wrong curve.
static_assert(std::size(kEasingNames) == eEasing_BounceInOut + 1);

}  // namespace

eCollideShapeType cEntityLoader_Object::ToCollideShapeType(const tString& asType) {
  static const std::pair<const char*, eCollideShapeType> kTable[] = {{"box", eCollideShapeType_Box},
                                                                      {"cylinder", eCollideShapeType_Cylinder},
                                                                      {"sphere", eCollideShapeType_Sphere},
                                                                      {"capsule", eCollideShapeType_Capsule}};
  // Stays Null for an unknown word, so the caller can tell it from a real shape.
  eCollideShapeType type = eCollideShapeType_Null;
  if (!FindName(asType, kTable, type)) Error(kLogLabel, "CollideShape '%s' does not exist!\n", asType.c_str());
  return type;
}

ePhysicsJointType cEntityLoader_Object::ToJointType(const tString& asType) {
  static const std::pair<const char*, ePhysicsJointType> kTable[] = {{"jointhinge", ePhysicsJointType_Hinge},
                                                                      {"jointball", ePhysicsJointType_Ball},
                                                                      {"jointslider", ePhysicsJointType_Slider}};
  // An unknown word yields a ball joint after the error, not a value that marks failure.
  ePhysicsJointType type = ePhysicsJointType_Ball;
  if (!FindName(asType, kTable, type)) Error(kLogLabel, "Joint type '%s' does not exist!\n", asType.c_str());
  return type;
}

eAnimationEventType cEntityLoader_Object::ToAnimationEventType(const tString& asType) {
  static const std::pair<const char*, eAnimationEventType> kTable[] = {
      {"playsound", eAnimationEventType_PlaySound},         {"createparticle", eAnimationEventType_CreateParticle},
      {"step", eAnimationEventType_Step},                   {"message", eAnimationEventType_Message},
      {"playloopsound", eAnimationEventType_PlayLoopSound}, {"stoploopsound", eAnimationEventType_StopLoopSound}};
  // LastEnum marks an unknown word; LoadAnimations still keeps the event, with this type.
  eAnimationEventType type = eAnimationEventType_LastEnum;
  if (!FindName(asType, kTable, type)) Error(kLogLabel, "No animation event named '%s'\n", asType.c_str());
  return type;
}

eProcAnimType cEntityLoader_Object::ToProcAnimType(const tString& asType) {
  static const std::pair<const char*, eProcAnimType> kTable[] = {
      {"translate", eProcAnimType_Translate}, {"scale", eProcAnimType_Scale}, {"rotate", eProcAnimType_Rotate}};
  // An unknown word falls back to Translate, so the track is still made.
  eProcAnimType type = eProcAnimType_Translate;
  if (!FindName(asType, kTable, type)) Error(kLogLabel, "No proc animation type named '%s'\n", asType.c_str());
  return type;
}

eEasing cEntityLoader_Object::ToEasing(const tString& asType) {
  const tString sLower = cString::ToLowerCase(asType);
  for (size_t i = 0; i < std::size(kEasingNames); ++i)
    if (sLower == kEasingNames[i]) return static_cast<eEasing>(i);
  // A missing Easing attribute arrives here as an empty string, so an unmatched name means linear
  // and logs nothing.
  return eEasing_Linear;
}

unsigned int cEntityLoader_Object::ToAxisFlags(const tString& asAxes) {
  const tString sLower = cString::ToLowerCase(asAxes);
  // One bit per axis, whatever the order, case or repeats of the letters: "XZ" gives 1 | 4 = 5 and
  // "zz" gives 4. Other characters are ignored; with no axis letter at all the error is logged and
  // 0 returned.
  unsigned int lFlags = 0;
  if (cString::CountCharsInString(sLower, "x") > 0) lFlags |= 1;
  if (cString::CountCharsInString(sLower, "y") > 0) lFlags |= 2;
  if (cString::CountCharsInString(sLower, "z") > 0) lFlags |= 4;
  if (lFlags == 0) Error(kLogLabel, "Proc animation axis '%s' contains no axes!\n", asAxes.c_str());
  return lFlags;
}

}  // namespace vyke
