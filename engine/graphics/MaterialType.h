#pragma once

// iMaterialType: the base of the material types the graphics module registers by name and owns.
// A type owns its program variants, declares the user variables its materials may set, and
// answers for a material and render mode which program, textures and variant flags apply.
// iMaterialVars: the base of a type's per-material variables, owned by the material.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFrustum;
class cGraphics;
class cMaterial;
class cResources;
class cResourceVarsObject;
class iGpuProgram;
class iRenderable;
class iRenderer;
class iTexture;
class iGpuBufferObject;
class ProgramComboManager;

class iMaterialVars {
 public:
  virtual ~iMaterialVars() = default;
};

// One user variable a type offers to tools; the value is text in the engine's forms.
struct cMaterialVarDecl {
  tString msName;
  int32_t mlType = 0;
  tString msDefaultValue;
  tString msDescription;
  tStringVec mvEnumValues;
};

enum eMaterialVarType : int32_t {
  eMaterialVarType_Float = 2,
  eMaterialVarType_Vec2 = 3,
  eMaterialVarType_Vec3 = 4,
  eMaterialVarType_Color = 5,
  eMaterialVarType_Enum = 7,
  eMaterialVarType_Bool = 8,
};

class iMaterialType : public iScriptableBaseClass {
 public:
  // Without graphics module or resources (the blank type) no program sets are made.
  iMaterialType(cGraphics* apGraphics, cResources* apResources);
  ~iMaterialType() override;

  iMaterialType(const iMaterialType&) = delete;
  iMaterialType& operator=(const iMaterialType&) = delete;

  tString GetScriptableClassName() const override { return "iMaterialType"; }

  // The operations the renderers drive; the base answers "nothing" so that a type only
  // overrides what it draws.
  virtual void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram);
  virtual bool SupportsUVAnimation() { return false; }
  virtual iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit);
  virtual iTexture* GetRendererTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, iRenderer* apRenderer,
                                              int alUnit);
  virtual uint32_t GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode);
  virtual iGpuProgram* GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode);
  virtual uint32_t GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject, iRenderer* apRenderer);
  virtual iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial* apMaterial, uint32_t alFlags,
                                             iRenderer* apRenderer);
  // The program with the object's own variant bits joined to the material's; null when the
  // object needs none.
  iGpuProgram* GetGpuProgramForObject(eMaterialRenderMode aMode, iRenderable* apObject, iRenderer* apRenderer);
  virtual void SetupTypeSpecificProgramVars(eMaterialRenderMode, iGpuProgram*, iRenderer*) {}
  virtual void SetupMaterialSpecificProgramVars(eMaterialRenderMode, iGpuProgram*, cMaterial*, iRenderer*) {}
  virtual void MaterialTypeHook17(eMaterialRenderMode, iGpuProgram*, iRenderable*, iRenderer*) {}
  virtual void MaterialTypeHook18(eMaterialRenderMode, iGpuProgram*, iRenderable*, cMaterial*, iRenderer*) {}
  // The blocks go into the frame's settings buffer at the offset the renderer reserved.
  virtual void SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject*, cFrustum*, int, int, iRenderer*) {}
  virtual void SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject*, int, int, cMaterial*, iRenderer*,
                                         int) {}
  virtual bool SetupInstancedDrawData(eMaterialRenderMode, void*, iRenderable*, cMaterial*, iGpuProgram*, int,
                                      iRenderer*, bool) {
    return false;
  }
  // The record of an instance drawn in the view of apFrustum, as the compiled batches write it. A
  // type whose programs read the view's products from the record (the solid types) puts them in;
  // the others write the record of SetupInstancedDrawData, which does not depend on the view.
  virtual bool SetupInstancedDrawDataForView(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject,
                                             cMaterial* apMaterial, iGpuProgram* apProgram, int alStride,
                                             iRenderer* apRenderer, const cFrustum*) {
    return SetupInstancedDrawData(aMode, apDest, apObject, apMaterial, apProgram, alStride, apRenderer, false);
  }
  virtual int GetFrameSpecificDataSize(eMaterialRenderMode) { return 0; }
  virtual int GetInstanceDataSize(eMaterialRenderMode, iRenderable*, cMaterial*, iGpuProgram*, iRenderer*) {
    return 0;
  }
  virtual void LoadData() { mbDataLoaded = true; }
  virtual void DestroyData() { mbDataLoaded = false; }
  virtual iMaterialVars* CreateSpecificVariables() { return nullptr; }
  virtual void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars);
  virtual void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars);
  virtual void CompileMaterialSpecifics(cMaterial* apMaterial);
  virtual cColor GetDiffuseColorForMode(cMaterial* apMaterial, eMaterialRenderMode aMode);
  virtual cVector4f GetExtraScalarVector(cMaterial* apMaterial);
  virtual float GetMaterialScalar(cMaterial* apMaterial);

  // ---- Shared by the types' per-view and per-instance data ----
  // The standard per-view block (kStandardFrameDataSize bytes) of a frustum.
  static constexpr int kStandardFrameDataSize = 416;
  static void WriteStandardFrameData(float* apDest, const cFrustum* apFrustum, const iRenderer* apRenderer);
  // The model matrix (4 entries), and when asked the UV and normal matrices, of an instance.
  static void WriteInstanceMatrices(iRenderable* apObject, cMaterial* apMaterial, iGpuProgram* apProgram,
                                    float* apModelDest, float* apUvDest, float* apNormalDest);
  // The same entries worked out once per instance for the view of apFrustum, so that the vertex
  // stage does not work them out again for every vertex: the model-view-projection matrix in
  // place of the model matrix, and in the normal entries the view-space normal matrix (the first
  // three, xyz) followed by the row that gives the view-space depth (z) of a model-space
  // position. A null frustum stands for the identity view and projection: the model matrix, the
  // world-space normal matrix and the model matrix's z row.
  static void WriteViewInstanceMatrices(iRenderable* apObject, cMaterial* apMaterial, const cFrustum* apFrustum,
                                        float* apModelViewProjDest, float* apUvDest, float* apNormalDest);
  // The common end of an instance record: the bone data, then the stride check against the
  // entries written from apRecordStart; false, with an error, when they differ.
  static bool FinishInstanceRecord(iRenderable* apObject, cMaterial* apMaterial, float* apRecordStart,
                                   float* apWritePos, int alStride);
  // The stride check alone, for types whose records carry no bone data.
  static bool CheckInstanceStride(iRenderable* apObject, cMaterial* apMaterial, const float* apRecordStart,
                                  const float* apWritePos, int alStride);
  // The variant mask a generated program was built for (0 for none).
  static uint32_t ProgramFlags(const iGpuProgram* apProgram);
  // The program's iGpuProgram::GetMatrixLayout; without a program, that of the GL programs (1).
  static int MatrixLayout(iGpuProgram* apProgram);
  // One 16-byte entry; answers the place after it.
  static float* WriteEntry(float* apDest, float afX, float afY, float afZ, float afW);
  // The liquid-trickle entry of the solid and translucent types: where the renderable's liquid
  // amount (negative: automatic, running from a start time) stands in its fade-in, stay and
  // fade-out, with the edge and dryness terms.
  static float* WriteLiquidEntry(float* apDest, float afLiquidAmount, float afRendererTime, bool abLoopFade,
                                 const cVector2f& avFadeSpeed, float afEdgeSize, float afDryness);
  // Sway directions are unit vectors, except those too short to have a direction.
  static void NormalizeSwayVector(cVector3f& avVector);

  // Renderer settings the types read, constant in this system.
  static constexpr bool kParallaxEnabled = true;
  static constexpr bool kParallaxQualityLow = false;
  static constexpr bool kRefractionEnabled = true;
  static constexpr bool kWaterRefractionEnabled = true;
  static constexpr int kReflectionSizeDivisor = 2;

  // Sets the program-variant manager's name too.
  void SetName(const tString& asName);
  const tString& GetName() const { return msName; }
  bool IsDataLoaded() const { return mbDataLoaded; }

  bool IsTranslucent() const { return mbIsTranslucent; }
  bool IsDecal() const { return mbIsDecal; }
  bool HasTypeSpecificProgramVars(eMaterialRenderMode aMode) const;

  void AddUsedTexture(eMaterialTexture aType) { mvUsedTextures.push_back(aType); }
  const std::vector<eMaterialTexture>& GetUsedTextures() const { return mvUsedTextures; }

  void AddVarFloat(const tString& asName, float afDefault, const tString& asDesc = "");
  void AddVarVec2(const tString& asName, const cVector2f& avDefault, const tString& asDesc = "");
  void AddVarVec3(const tString& asName, const cVector3f& avDefault, const tString& asDesc = "");
  void AddVarColor(const tString& asName, const cColor& aDefault, const tString& asDesc = "");
  void AddVarEnum(const tString& asName, const tString& asDefault, const tStringVec& avValues,
                  const tString& asDesc = "");
  void AddVarBool(const tString& asName, bool abDefault, const tString& asDesc = "");
  const std::vector<cMaterialVarDecl>& GetVarDecls() const { return mvVarDecls; }

  // Gives the data up and loads it again. Every program the type handed out before goes with it,
  // so the load count rises: a material holding programs of an earlier load drops them unused.
  void Reload();
  int GetDataLoadCount() const { return mlDataLoadCount; }

  ProgramComboManager* GetProgramComboManager() const { return mpProgramComboManager.get(); }

 protected:
  void AddVarDecl(const tString& asName, int32_t alType, const tString& asDefault, const tString& asDesc,
                  const tStringVec& avEnumValues = {});
  // "ParallaxMethod_Relief" when the device can run it at the renderer's parallax quality, else
  // "ParallaxMethod_Simple".
  const char* ParallaxMethodDefine() const;
  // The twelve sway variables, from "SwayActive" to "SwaySingleSampleVector", that the solid and
  // translucent types both offer.
  void AddSwayVars();

  cGraphics* mpGraphics;
  cResources* mpResources;
  tString msName;
  bool mbIsTranslucent = false;
  bool mbIsDecal = false;
  bool mbHasTypeSpecificProgramVars[kMaterialRenderModeNum] = {};
  std::vector<eMaterialTexture> mvUsedTextures;
  std::vector<cMaterialVarDecl> mvVarDecls;
  std::unique_ptr<ProgramComboManager> mpProgramComboManager;
  bool mbDataLoaded = false;
  int mlDataLoadCount = 0;
};

class cMaterialManagerBlankMaterialType_Vars : public iMaterialVars {};

// The type without programs that the material manager gives to materials when it is told to
// load them for their settings only. One instance serves the whole program.
class cMaterialManagerBlankMaterialType : public iMaterialType {
 public:
  cMaterialManagerBlankMaterialType() : iMaterialType(nullptr, nullptr) {}
  bool SetupInstancedDrawData(eMaterialRenderMode, void*, iRenderable*, cMaterial*, iGpuProgram*, int, iRenderer*,
                              bool) override {
    return true;
  }
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialManagerBlankMaterialType_Vars(); }

  static cMaterialManagerBlankMaterialType* GetInstance();
};

}  // namespace vyke
