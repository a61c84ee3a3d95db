#pragma once

// cEntityBodyExtraData: what the entity loader keeps beside each body it made, readable by scripts.
// The loader holds the records by value; scripts reach them only by handle.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// A body's matrix as the entity file placed it, before the caller's transform.
class cEntityBodyExtraData : public iScriptableBaseClass {
 public:
  cEntityBodyExtraData() = default;
  explicit cEntityBodyExtraData(const cMatrixf& a_mtxLocalTransform) : m_mtxLocalTransform(a_mtxLocalTransform) {}

  tString GetScriptableClassName() const override { return "cEntityBodyExtraData"; }

  cMatrixf m_mtxLocalTransform = cMatrixf_Identity;
};

}  // namespace vyke
