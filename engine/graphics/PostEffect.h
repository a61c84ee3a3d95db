#pragma once

// The bases of post effects: iPostEffectType (one per kind, owns the kind's programs through
// the graphics module), iPostEffect (one per effect instance, owned by the graphics module and
// run by a post-effect composite) and iPostEffectParams (a kind's parameter block).

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cPrepParserVarContainer;
class cPostEffectComposite;
class cResources;
class iFrameBuffer;
class iGpuProgram;
class iLowLevelGraphics;
class iPostEffect;
class iTexture;

class iPostEffectParams {
 public:
  explicit iPostEffectParams(const tString& asType) : msType(asType) {}
  virtual ~iPostEffectParams() = default;

  // Between blocks of the same kind.
  virtual void CopyTo(iPostEffectParams* apDestParams) = 0;
  virtual void LoadFrom(iPostEffectParams* apSrcParams) = 0;

  const tString& GetType() const { return msType; }

 protected:
  tString msType;
};

class iPostEffectType : public iScriptableBaseClass {
 public:
  iPostEffectType(const tString& asName, cGraphics* apGraphics, cResources* apResources)
      : mpGraphics(apGraphics), mpResources(apResources), msName(asName) {}

  tString GetScriptableClassName() const override { return "iPostEffectType"; }

  virtual iPostEffect* CreatePostEffect(iPostEffectParams* apParams) = 0;
  // Once; a second call returns at once.
  virtual void CreateGpuPrograms() = 0;
  virtual void DestroyGpuPrograms() = 0;
  // Owned by the type.
  virtual iPostEffectParams* GetDefaultParams() = 0;

  const tString& GetName() const { return msName; }
  bool GetProgramsCreated() const { return mbProgramsCreated; }

 protected:
  // Every program goes through cGraphics::DestroyGpuProgram; the flag is cleared first.
  void DestroyCreatedPrograms();
  // A program named after the type on the shared quad vertex shader, its uniforms registered by
  // id and the program listed; null when it did not build.
  iGpuProgram* CreateQuadProgram(const tString& asFragShader, cPrepParserVarContainer* apVars,
                                 std::initializer_list<std::pair<const char*, int>> alstUniforms);

  cGraphics* mpGraphics;
  cResources* mpResources;
  // Made by cGraphics::CreateGpuProgramFromShaders; the graphics module stays their owner.
  std::vector<iGpuProgram*> mvPrograms;
  bool mbProgramsCreated = false;
  tString msName;
};

class iPostEffect : public iScriptableBaseClass {
 public:
  iPostEffect(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "iPostEffect"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  virtual void CreateBuffers() = 0;
  virtual void DestroyBuffers() = 0;
  virtual void Reset() {}
  virtual void OnSetActive(bool abX) { (void)abX; }
  virtual void OnSetParams() = 0;
  virtual iPostEffectParams* GetTypeSpecificParams() = 0;
  // Renders from the input into the given buffer (or, last in the chain, the final target) and
  // returns the output texture.
  virtual iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) = 0;

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void SetDisabled(bool abX) { mbDisabled = abX; }
  bool IsDisabled() const { return mbDisabled; }

  // Blocks of another kind are ignored.
  void SetParams(iPostEffectParams* apParams);
  // Run by the composite; the last effect of a chain always leaves its image in the final target.
  iTexture* Render(cPostEffectComposite* apComposite, iTexture* apInputTexture, iFrameBuffer* apFrameBuffer,
                   bool abLastInChain);

  iPostEffectType* GetType() const { return mpType; }

 protected:
  // A saved value that is missing keeps what the member held, so older data does not zero it.
  static void LoadSavedFloat(cSavedClassData* apData, const tString& asName, float& afX);
  static void LoadSavedBool(cSavedClassData* apData, const tString& asName, bool& abX);
  // The colour texture of the buffer an effect drew into.
  static iTexture* OutputTexture(iFrameBuffer* apFrameBuffer);
  // Orthographic (1, 1) projection, the blend mode, all channels written.
  void BeginQuadPass(eMaterialBlendMode aBlendMode);
  void SetFrameBuffer(iFrameBuffer* apFrameBuffer);
  // Not last in the chain: the given buffer. Last: the composite's final target itself.
  void SetOutputFrameBuffer(iFrameBuffer* apFrameBuffer);
  void DrawQuad(const cVector3f& avPos, const cVector2f& avSize, float afUnused, bool abInvertV);

  cGraphics* mpGraphics;
  cResources* mpResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  iPostEffectType* mpType;
  bool mbDisabled = false;
  bool mbActive = true;
  cPostEffectComposite* mpCurrentComposite = nullptr;
  bool mbIsLastInChain = false;
  cVector2f mvUVScale = cVector2f(1, 1);
  bool mbOutputSet = false;
};

}  // namespace vyke
