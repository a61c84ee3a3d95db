#pragma once

// The descriptors scripts hand the immediate-mode GUI: cImGuiGfx names a picture and how to draw
// it, cImGuiFont a font file, cImGuiFrameGfx a nine-part frame. They hold names and settings
// only; the context loads the file on first use, keyed by the id of the file name. Copying copies
// the values and the id, never a resource, and leaves the target's reference count alone.

#include <cstdint>

#include "engine/gui/GuiMaterial.h"
#include "engine/gui/ImGuiTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// A description that may be embedded in an owner (a frame in a widget data object, a gfx in a
// frame): a part with an owner counts the owner's references instead of its own, so a script
// handle to the part keeps the whole owner alive and the owner alone deletes it.
class iImGuiPart : public iScriptableReferenceClass {
 public:
  void SetRefOwner(iScriptableReferenceClass* apOwner) { mpRefOwner = apOwner; }
  iScriptableReferenceClass* GetRefOwner() const { return mpRefOwner; }
  void AddRef() override {
    if (mpRefOwner) mpRefOwner->AddRef();
    else iScriptableReferenceClass::AddRef();
  }
  void Release() override {
    if (mpRefOwner) mpRefOwner->Release();
    else iScriptableReferenceClass::Release();
  }

 protected:
  iImGuiPart() = default;
  // A copy is a free-standing object: the owner is never copied.
  iImGuiPart(const iImGuiPart&) : iScriptableReferenceClass() {}
  iImGuiPart& operator=(const iImGuiPart&) { return *this; }

 private:
  iScriptableReferenceClass* mpRefOwner = nullptr;
};

class cImGuiFont : public iImGuiPart {
 public:
  cImGuiFont() = default;
  cImGuiFont(const tString& asFile, const cVector2f& avSize);
  cImGuiFont(const cImGuiFont& aFont) : iImGuiPart() { CopyFrom(aFont); }
  cImGuiFont& operator=(const cImGuiFont& aFont) {
    CopyFrom(aFont);
    return *this;
  }

  tString GetScriptableClassName() const override { return "cImGuiFont"; }
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  void CopyFrom(const cImGuiFont& aFont);
  void SetFile(const tString& asFile);
  const tString& GetFile() const { return msFile; }
  uint64_t GetId() const { return mlId; }
  void UpdateNameHash();

  eGuiMaterial mMaterial = eGuiMaterial_FontNormal;
  cColor mColor = cColor(1, 1, 1, 1);
  cVector2f mvSize = cVector2f(16, 16);
  tString msFile;
  uint64_t mlId = 0;
};

class cImGuiGfx : public iImGuiPart {
 public:
  cImGuiGfx() = default;
  explicit cImGuiGfx(const tString& asFile);
  cImGuiGfx(const tString& asFile, eGuiMaterial aMaterial);
  cImGuiGfx(const tString& asFile, eGuiMaterial aMaterial, eImGuiGfx aType);
  cImGuiGfx(const tString& asFile, eImGuiGfx aType);
  cImGuiGfx(const cImGuiGfx& aGfx) : iImGuiPart() { CopyFrom(aGfx); }
  cImGuiGfx& operator=(const cImGuiGfx& aGfx) {
    CopyFrom(aGfx);
    return *this;
  }

  tString GetScriptableClassName() const override { return "cImGuiGfx"; }
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  void CopyFrom(const cImGuiGfx& aGfx);
  void SetFile(const tString& asFile);
  const tString& GetFile() const { return msFile; }
  uint64_t GetId() const { return mlId; }
  void UpdateNameHash();

  eGuiMaterial mMaterial = eGuiMaterial_Alpha;
  eImGuiGfx mType = eImGuiGfx_Image;
  eImGuiWrapMode mWrapMode = eImGuiWrapMode_Wrap;
  cVector3f mvOffset = cVector3f(0, 0, 0);
  cColor mColor = cColor(1, 1, 1, 1);
  float mfAnimationTime = 1.0f;
  bool mbCrossfadeAnimation = false;
  cVector2f mvUVMin = cVector2f(0, 0);
  cVector2f mvUVMax = cVector2f(1, 1);
  bool mbUVFlipH = false;
  bool mbUVFlipV = false;
  cColor mColorCornerTopLeft = cColor(1, 1, 1, 1);
  cColor mColorCornerTopRight = cColor(1, 1, 1, 1);
  cColor mColorCornerBotRight = cColor(1, 1, 1, 1);
  cColor mColorCornerBotLeft = cColor(1, 1, 1, 1);
  tString msFile;
  uint64_t mlId = 0;
};

class cImGuiFrameGfx : public iImGuiPart {
 public:
  cImGuiFrameGfx() { ClaimParts(); }
  cImGuiFrameGfx(const cImGuiFrameGfx& aFrame) : iImGuiPart() {
    ClaimParts();
    CopyFrom(aFrame);
  }
  cImGuiFrameGfx& operator=(const cImGuiFrameGfx& aFrame) {
    CopyFrom(aFrame);
    return *this;
  }

  tString GetScriptableClassName() const override { return "cImGuiFrameGfx"; }
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  void CopyFrom(const cImGuiFrameGfx& aFrame);
  // Makes this frame the owner of its nine gfx.
  void ClaimParts();

  cImGuiGfx mGfxBackground;
  cImGuiGfx mGfxCornerTopRight;
  cImGuiGfx mGfxCornerBottomRight;
  cImGuiGfx mGfxCornerBottomLeft;
  cImGuiGfx mGfxCornerTopLeft;
  cImGuiGfx mGfxBorderTop;
  cImGuiGfx mGfxBorderRight;
  cImGuiGfx mGfxBorderBottom;
  cImGuiGfx mGfxBorderLeft;
  cColor mColorCornerTopLeft = cColor(1, 1, 1, 1);
  cColor mColorCornerTopRight = cColor(1, 1, 1, 1);
  cColor mColorCornerBotRight = cColor(1, 1, 1, 1);
  cColor mColorCornerBotLeft = cColor(1, 1, 1, 1);
};

}  // namespace vyke
