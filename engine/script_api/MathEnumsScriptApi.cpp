/*
 * Publishes the math enums to scripts by pairing each script name with its C++ constant, so a
 * changed C++ value carries over without an edit here. The enum names matter beyond this code: the
 * math function table looks up eEasing and eEulerRotationOrder by name and leaves out Easing and
 * QuaternionEuler when they are not found. RegisterMathEnums therefore has to run before
 * RegisterMathScriptApi. The names are strings, so a misspelled one still compiles.
 */
#include "engine/script_api/ScriptEnumRegistration.h"

#include "engine/system/Collision.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/MathAxis.h"
#include "engine/system/MathTypes.h"

namespace vyke {

// Order among the enums does not matter, since no list refers to another.
void RegisterMathEnums() {
  // Needed by QuaternionEuler. The MatrixRotate functions for scripts have the order in their
  // names instead and work without this enum.
  RegisterScriptEnum("eEulerRotationOrder", {
      {"eEulerRotationOrder_XYZ", eEulerRotationOrder_XYZ},
      {"eEulerRotationOrder_XZY", eEulerRotationOrder_XZY},
      {"eEulerRotationOrder_YXZ", eEulerRotationOrder_YXZ},
      {"eEulerRotationOrder_YZX", eEulerRotationOrder_YZX},
      {"eEulerRotationOrder_ZXY", eEulerRotationOrder_ZXY},
      {"eEulerRotationOrder_ZYX", eEulerRotationOrder_ZYX},
      {"eEulerRotationOrder_LastEnum", eEulerRotationOrder_LastEnum},
  });
  // The LastEnum entries are passed on like ordinary values, so scripts can use them too.
  RegisterScriptEnum("eAxis2D", {
      {"eAxis2D_X", eAxis2D_X},
      {"eAxis2D_Y", eAxis2D_Y},
      {"eAxis2D_LastEnum", eAxis2D_LastEnum},
  });
  RegisterScriptEnum("eAxis3D", {
      {"eAxis3D_X", eAxis3D_X},
      {"eAxis3D_Y", eAxis3D_Y},
      {"eAxis3D_Z", eAxis3D_Z},
      {"eAxis3D_LastEnum", eAxis3D_LastEnum},
  });
  RegisterScriptEnum("eAxis4D", {
      {"eAxis4D_X", eAxis4D_X},
      {"eAxis4D_Y", eAxis4D_Y},
      {"eAxis4D_Z", eAxis4D_Z},
      {"eAxis4D_W", eAxis4D_W},
      {"eAxis4D_LastEnum", eAxis4D_LastEnum},
  });
  // Unlike the axis enums above, this one has an All entry and no LastEnum.
  RegisterScriptEnum("eAxisFlag", {
      {"eAxisFlag_X", eAxisFlag_X},
      {"eAxisFlag_Y", eAxisFlag_Y},
      {"eAxisFlag_Z", eAxisFlag_Z},
      {"eAxisFlag_All", eAxisFlag_All},
  });
  // Needed by the Easing function. A curve added to the C++ enum stays unknown to scripts by name
  // until it gets a pair here.
  RegisterScriptEnum("eEasing", {
      {"eEasing_Linear", eEasing_Linear},
      {"eEasing_SineIn", eEasing_SineIn},
      {"eEasing_SineOut", eEasing_SineOut},
      {"eEasing_SineInOut", eEasing_SineInOut},
      {"eEasing_QuadIn", eEasing_QuadIn},
      {"eEasing_QuadOut", eEasing_QuadOut},
      {"eEasing_QuadInOut", eEasing_QuadInOut},
      {"eEasing_CubicIn", eEasing_CubicIn},
      {"eEasing_CubicOut", eEasing_CubicOut},
      {"eEasing_CubicInOut", eEasing_CubicInOut},
      {"eEasing_QuartIn", eEasing_QuartIn},
      {"eEasing_QuartOut", eEasing_QuartOut},
      {"eEasing_QuartInOut", eEasing_QuartInOut},
      {"eEasing_QuintIn", eEasing_QuintIn},
      {"eEasing_QuintOut", eEasing_QuintOut},
      {"eEasing_QuintInOut", eEasing_QuintInOut},
      {"eEasing_ExpoIn", eEasing_ExpoIn},
      {"eEasing_ExpoOut", eEasing_ExpoOut},
      {"eEasing_ExpoInOut", eEasing_ExpoInOut},
      {"eEasing_CircIn", eEasing_CircIn},
      {"eEasing_CircOut", eEasing_CircOut},
      {"eEasing_CircInOut", eEasing_CircInOut},
      {"eEasing_BackIn", eEasing_BackIn},
      {"eEasing_BackOut", eEasing_BackOut},
      {"eEasing_BackInOut", eEasing_BackInOut},
      {"eEasing_ElasticIn", eEasing_ElasticIn},
      {"eEasing_ElasticOut", eEasing_ElasticOut},
      {"eEasing_ElasticInOut", eEasing_ElasticInOut},
      {"eEasing_BounceIn", eEasing_BounceIn},
      {"eEasing_BounceOut", eEasing_BounceOut},
      {"eEasing_BounceInOut", eEasing_BounceInOut},
      {"eEasing_LastEnum", eEasing_LastEnum},
  });
  RegisterScriptEnum("eProjectionType", {
      {"eProjectionType_Perspective", eProjectionType_Perspective},
      {"eProjectionType_Orthographic", eProjectionType_Orthographic},
  });
  RegisterScriptEnum("eFrustumPlane", {
      {"eFrustumPlane_Left", eFrustumPlane_Left},
      {"eFrustumPlane_Right", eFrustumPlane_Right},
      {"eFrustumPlane_Bottom", eFrustumPlane_Bottom},
      {"eFrustumPlane_Top", eFrustumPlane_Top},
      {"eFrustumPlane_Near", eFrustumPlane_Near},
      {"eFrustumPlane_Far", eFrustumPlane_Far},
      {"eFrustumPlane_LastEnum", eFrustumPlane_LastEnum},
  });
  // The math wrappers reduce this result to a bool in which only Outside is false, so the
  // collision functions registered there do not return it.
  RegisterScriptEnum("eCollision", {
      {"eCollision_Inside", eCollision_Inside},
      {"eCollision_Outside", eCollision_Outside},
      {"eCollision_Intersect", eCollision_Intersect},
      {"eCollision_LastEnum", eCollision_LastEnum},
  });
}

}  // namespace vyke
