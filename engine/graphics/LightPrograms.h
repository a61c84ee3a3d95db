#pragma once

// cLightPrograms: what the deferred light programs are built with: the fixed defines of the
// "Lights" program set and the uniform names it resolves by id. Stateless.

#include "engine/system/SystemTypes.h"

namespace vyke {

class ProgramComboManager;
class cPrepParserVarContainer;

class cLightPrograms {
 public:
  static constexpr int kLightProgramSet = 2;
  // The matrix block keeps the one binding point it has in every program
  // (eRendererUniformBlock_VertexArguments); the light blocks have points of their own.
  static constexpr int kVertexArgumentsBlockId = 0;

  // The set's fixed defines, in order. The jitter lookup factor is always a plain number, also
  // without jitter (size 0), so no define ever carries an expression such as "1/0".
  static void AddFixedDefines(cPrepParserVarContainer& aVars, int alJitterSize, int alJitterSamples,
                              int alShadowQuality);
  // The uniforms of the set's table by id, then the matrix block.
  static void RegisterUniforms(ProgramComboManager* apManager, int alSet);
  // Both "Lights" sets over one flag table and the given defines, with their uniforms: set 2
  // over the light vertex shader, which the light passes draw with, and set 0 over the base one.
  static void DefineProgramSets(ProgramComboManager* apManager, cPrepParserVarContainer* apDefines);
};

}  // namespace vyke
