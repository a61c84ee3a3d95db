/*
 * Gathers the color, matrix, plane, quaternion, rect and vector headers behind one include, gives
 * their float and int forms short names, and defines shared constants. The l in a name such as
 * cVector2l means int, not long. The constants are inline constexpr, so the source files that
 * include them share one object each, and the values are ready before any dynamic initialization
 * runs.
 */
#pragma once

// The engine's math value types with their usual aliases and named constants.

#include <vector>

#include "engine/system/Color.h"
#include "engine/system/Matrix.h"
#include "engine/system/Plane.h"
#include "engine/system/Quaternion.h"
#include "engine/system/Rect.h"
#include "engine/system/Vector2.h"
#include "engine/system/Vector3.h"
#include "engine/system/Vector4.h"

namespace vyke {

using cVector2f = cVector2<float>;
using cVector2l = cVector2<int>;
using cVector3f = cVector3<float>;
using cVector3l = cVector3<int>;
using cVector4f = cVector4<float>;
using cMatrixf = cMatrix<float>;
using cPlanef = cPlane<float>;
using cRect2f = cRect2<float>;
using cRect2l = cRect2<int>;

using tVector3fVec = std::vector<cVector3f>;

// The axes in the order in which the rotations act: XYZ is Rz·Ry·Rx, so X acts first.
enum eEulerRotationOrder : int {
  eEulerRotationOrder_XYZ = 0,
  // Read the name left to right and the product right to left: XZY is Ry·Rz·Rx.
  eEulerRotationOrder_XZY = 1,
  eEulerRotationOrder_YXZ = 2,
  eEulerRotationOrder_YZX = 3,
  eEulerRotationOrder_ZXY = 4,
  eEulerRotationOrder_ZYX = 5,
  // One past the last order, so it can bound a loop or a range check but is not an order itself.
  eEulerRotationOrder_LastEnum = 6,
};

inline constexpr cVector2f cVector2f_Zero(0.f, 0.f);
inline constexpr cVector2f cVector2f_One(1.f, 1.f);
inline constexpr cVector2f cVector2f_MinusOne(-1.f, -1.f);
inline constexpr cVector2f cVector2f_Right(1.f, 0.f);
inline constexpr cVector2f cVector2f_Left(-1.f, 0.f);
inline constexpr cVector2f cVector2f_Up(0.f, 1.f);
inline constexpr cVector2f cVector2f_Down(0.f, -1.f);

inline constexpr cVector2l cVector2l_MinusOne(-1, -1);

inline constexpr cVector3f cVector3f_Zero(0.f, 0.f, 0.f);
inline constexpr cVector3f cVector3f_One(1.f, 1.f, 1.f);
inline constexpr cVector3f cVector3f_MinusOne(-1.f, -1.f, -1.f);
inline constexpr cVector3f cVector3f_Right(1.f, 0.f, 0.f);
inline constexpr cVector3f cVector3f_Left(-1.f, 0.f, 0.f);
inline constexpr cVector3f cVector3f_Up(0.f, 1.f, 0.f);
inline constexpr cVector3f cVector3f_Down(0.f, -1.f, 0.f);
// Forward is +z, which makes it the cross product of Right and Up.
inline constexpr cVector3f cVector3f_Forward(0.f, 0.f, 1.f);
inline constexpr cVector3f cVector3f_Back(0.f, 0.f, -1.f);

inline constexpr cVector4f cVector4f_Zero(0.f, 0.f, 0.f, 0.f);
inline constexpr cVector4f cVector4f_One(1.f, 1.f, 1.f, 1.f);
inline constexpr cVector4f cVector4f_MinusOne(-1.f, -1.f, -1.f, -1.f);

inline constexpr cMatrixf cMatrixf_Identity;
// The zeros must be spelled out, because a default constructed cMatrix is the identity.
inline constexpr cMatrixf cMatrixf_Zero(0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f,
                                        0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f);

// Takes its value from the default constructor, which therefore has to keep producing the
// identity.
inline constexpr cQuaternion cQuaternion_Identity;

inline constexpr cColor cColor_Red(1.f, 0.f, 0.f, 1.f);
inline constexpr cColor cColor_Green(0.f, 1.f, 0.f, 1.f);
inline constexpr cColor cColor_Blue(0.f, 0.f, 1.f, 1.f);
inline constexpr cColor cColor_White(1.f, 1.f, 1.f, 1.f);

}  // namespace vyke
