#pragma once

// The groups of the enum module and the one call they all make: every enumeration is registered
// with its values in list order, each with the engine's own number, through the back end that
// BeginScriptRegistration recorded.

#include <initializer_list>

namespace vyke {

// One named value; any engine enumerator (or integer) is taken as a signed 32-bit number.
struct cScriptEnumValue {
  template <class tValue>
  constexpr cScriptEnumValue(const char* apName, tValue aValue) : mpName(apName), mlValue(static_cast<int>(aValue)) {}

  const char* mpName;
  int mlValue;
};

// Registers the enumeration, then each value; a refused name is logged by the back end and the
// calls after it are still made.
void RegisterScriptEnum(const char* apName, std::initializer_list<cScriptEnumValue> avValues);

// The groups, in the order the enum module runs them.
void RegisterMathEnums();
void RegisterInputEnums();
void RegisterGraphicsEnums();
void RegisterPhysicsEnums();
void RegisterSceneEnums();
void RegisterGuiEnums();
void RegisterSoundEnums();
void RegisterPlatformEnums();
void RegisterXmlAndStreamingEnums();
void RegisterEventAndAIEnums();
void RegisterNoiseEnums();

}  // namespace vyke
