#pragma once

// The axes of 2D, 3D and 4D vectors by index, and a set of 3D axes as bits.

namespace vyke {

enum eAxis2D : int { eAxis2D_X = 0, eAxis2D_Y = 1, eAxis2D_LastEnum = 2 };
enum eAxis3D : int { eAxis3D_X = 0, eAxis3D_Y = 1, eAxis3D_Z = 2, eAxis3D_LastEnum = 3 };
enum eAxis4D : int { eAxis4D_X = 0, eAxis4D_Y = 1, eAxis4D_Z = 2, eAxis4D_W = 3, eAxis4D_LastEnum = 4 };

// A set of axes as bits.
enum eAxisFlag : int { eAxisFlag_X = 1, eAxisFlag_Y = 2, eAxisFlag_Z = 4, eAxisFlag_All = 7 };

}  // namespace vyke
