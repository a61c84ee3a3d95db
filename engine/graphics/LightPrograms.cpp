#include "engine/graphics/LightPrograms.h"

#include <cstdio>
#include <iterator>

#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/ShadowMapSchedule.h"

namespace vyke {

namespace {

struct cUniformId {
  int mlId;
  const char* msName;
};

// In the order they are registered.
const cUniformId kvUniforms[] = {
    {0, "avLightPos"},         {1, "avLightColor"},          {2, "afInvLightRadius"},
    {3, "afNegFarPlane"},      {4, "afOneMinusCosHalfSpotFOV"}, {5, "avLightForward"},
    {38, "avLightUp"},         {39, "avLightRight"},         {40, "afLightSourceRadius"},
    {6, "a_mtxLightViewProj"}, {7, "a_mtxInvViewRotation"},  {8, "avShadowMapOffsetMul"},
    {9, "avLightDirection"},   {10, "avAmbientColorSky"},    {11, "avAmbientColorGround"},
    {12, "avViewSpaceUp"},     {13, "a_mtxLightViewProj0"},  {14, "a_mtxLightViewProj1"},
    {15, "a_mtxLightViewProj2"}, {16, "a_mtxLightViewProj3"}, {17, "avSplitsNear"},
    {18, "avSplitsFar"},       {19, "avSplitOffsetMul"},     {20, "avScreenToFarPlane"},
    {21, "afFalloffPow"},      {22, "afSpotFalloffPow"},     {23, "afTranslucencyScale"},
    {24, "avFogColor"},        {25, "avFogStartAndLength"},  {26, "afFogFalloffExp"},
    {27, "a_mtxDirectionLightGobo"}, {28, "avDepthParams"},  {29, "afComplexity"},
    {30, "afShadowFade"},      {31, "avInvScreenSize"},
};

}  // namespace

void cLightPrograms::AddFixedDefines(cPrepParserVarContainer& aVars, int alJitterSize, int alJitterSamples,
                                     int alShadowQuality) {
  char sMul[32];
  std::snprintf(sMul, sizeof(sMul), "%.9g", alJitterSize > 0 ? 1.0 / alJitterSize : 0.0);
  tString sValue = sMul;
  // A whole number still reads as a float in the shader text.
  if (sValue.find_first_of(".e") == tString::npos) sValue += ".0";
  aVars.Add("ShadowJitterLookupMul", sValue);
  aVars.AddInt("ShadowJitterSamplesDiv2", alJitterSamples / 2);
  aVars.AddInt("ShadowJitterSamples", alJitterSamples);
  switch (alShadowQuality) {
    case eShadowMapQuality_High: aVars.Add("ShadowMapQuality_High"); break;
    case eShadowMapQuality_Medium: aVars.Add("ShadowMapQuality_Medium"); break;
    default: aVars.Add("ShadowMapQuality_Low"); break;
  }
  aVars.Add("DeferredLight");
  iRenderer::AddLinearColorSpaceVars(aVars);
  aVars.Add("GoboSpecFlag");
  aVars.Add("UseTextureBuffer");
}

// Registered with the lights' own set: the manager resolves a set's names only for that set's
// programs, so names kept under set 0 would never reach a light program.
void cLightPrograms::RegisterUniforms(ProgramComboManager* apManager, int alSet) {
  for (const cUniformId& uniform : kvUniforms) apManager->AddVariable(uniform.msName, uniform.mlId, alSet);
  apManager->AddUniformBlock("cVertexArguments", kVertexArgumentsBlockId, alSet);
}

void cLightPrograms::DefineProgramSets(ProgramComboManager* apManager, cPrepParserVarContainer* apDefines) {
  if (apManager == nullptr) return;
  const int lFlagNum = static_cast<int>(std::size(gvDeferredLightFlags));
  apManager->SetupProgramSet(kLightProgramSet, "Lights", "deferred_light_vtx.vksl", "deferred_light_frag.vksl",
                             gvDeferredLightFlags, lFlagNum, apDefines);
  RegisterUniforms(apManager, kLightProgramSet);
  apManager->SetupProgramSet(0, "Lights", "deferred_base_vtx.vksl", "deferred_light_frag.vksl", gvDeferredLightFlags,
                             lFlagNum, apDefines);
  RegisterUniforms(apManager, 0);
}

}  // namespace vyke
