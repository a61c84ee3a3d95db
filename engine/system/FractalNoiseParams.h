#pragma once

#include <cstdint>

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

enum eNoiseType : int32_t {
  eNoiseType_Cosine = 0,
  eNoiseType_Cubic = 1,
  eNoiseType_Perlin = 2,
  eNoiseType_LastEnum,
};

// The parameters of a fractal sum of noise octaves; made by scripts and terrain tools.
class cFractalNoiseParams : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cFractalNoiseParams"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  int mlNumOfOctaves = 8;
  float mfStartFrequency = 1;
  float mfStartAmplitude = 1;
  bool mbUseAbsResult = false;
  eNoiseType mNoiseType = eNoiseType_Perlin;
  float mfOctaveMul = 2;
};

}  // namespace vyke
