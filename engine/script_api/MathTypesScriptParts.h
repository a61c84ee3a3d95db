#pragma once

// The pieces of the math types' module entry, registered in this order by
// RegisterMathTypesScriptApi.

namespace vyke {

void RegisterVectorScriptTypes();
void RegisterMatrixQuaternionRectPlaneScriptTypes();
void RegisterBoundingVolumeScriptType();
// The PID controllers, smooth interpolations and the linear oscillation.
void RegisterControlValueScriptTypes();
void RegisterFrustumScriptType();

// True when the address is one of the read-only value constants registered for scripts: a
// method declared const that still writes must not change them.
bool IsScriptValueConstant(const void* apAddress);
void AddScriptValueConstant(const void* apAddress);

}  // namespace vyke
