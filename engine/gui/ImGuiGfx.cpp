/*
 * Holds the descriptions of fonts, images and nine-part frames that drawing calls take as input.
 * Fonts and images pair a file name with its hash, and constructors and SetFile renew both
 * together so that the id always matches the name. Copies made through the script interface check
 * the target's type first and then go through CopyFrom, which lists its members by hand. A frame
 * is built from nine images, copies them one by one, and can register itself as their owner.
 */
#include "engine/gui/ImGuiGfx.h"

#include "engine/system/String.h"

namespace vyke {

//////////////////////////////////////////////////////////////////////////
// cImGuiFont
//////////////////////////////////////////////////////////////////////////

cImGuiFont::cImGuiFont(const tString& asFile, const cVector2f& avSize) : mvSize(avSize), msFile(asFile) {
  UpdateNameHash();
}

// This object is the source and apOther the target. The cast gives null for a target of another
// type, and nothing is copied then.
void cImGuiFont::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) {
  if (auto* pOther = dynamic_cast<cImGuiFont*>(apOther)) pOther->CopyFrom(*this);
}

// The hash is copied along with the file name, so it need not be computed again. A new member has
// to be added here, or copies will silently lack it.
void cImGuiFont::CopyFrom(const cImGuiFont& aFont) {
  if (&aFont == this) return;
  mMaterial = aFont.mMaterial;
  mColor = aFont.mColor;
  mvSize = aFont.mvSize;
  msFile = aFont.msFile;
  mlId = aFont.mlId;
}

// Changing msFile without renewing the hash would leave mlId naming the old file.
void cImGuiFont::SetFile(const tString& asFile) {
  msFile = asFile;
  UpdateNameHash();
}

void cImGuiFont::UpdateNameHash() { mlId = cString::GetHash64(msFile); }

//////////////////////////////////////////////////////////////////////////
// cImGuiGfx
//////////////////////////////////////////////////////////////////////////

cImGuiGfx::cImGuiGfx(const tString& asFile) : msFile(asFile) { UpdateNameHash(); }

cImGuiGfx::cImGuiGfx(const tString& asFile, eGuiMaterial aMaterial) : mMaterial(aMaterial), msFile(asFile) {
  UpdateNameHash();
}

cImGuiGfx::cImGuiGfx(const tString& asFile, eGuiMaterial aMaterial, eImGuiGfx aType)
    : mMaterial(aMaterial), mType(aType), msFile(asFile) {
  UpdateNameHash();
}

cImGuiGfx::cImGuiGfx(const tString& asFile, eImGuiGfx aType) : mType(aType), msFile(asFile) { UpdateNameHash(); }

void cImGuiGfx::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) {
  if (auto* pOther = dynamic_cast<cImGuiGfx*>(apOther)) pOther->CopyFrom(*this);
}

// Copies look, UV and animation settings together with the file and its hash. As with the font, a
// member left out of this list keeps the target's old value.
void cImGuiGfx::CopyFrom(const cImGuiGfx& aGfx) {
  if (&aGfx == this) return;
  mMaterial = aGfx.mMaterial;
  mType = aGfx.mType;
  mWrapMode = aGfx.mWrapMode;
  mvOffset = aGfx.mvOffset;
  mColor = aGfx.mColor;
  mfAnimationTime = aGfx.mfAnimationTime;
  mbCrossfadeAnimation = aGfx.mbCrossfadeAnimation;
  mvUVMin = aGfx.mvUVMin;
  mvUVMax = aGfx.mvUVMax;
  mbUVFlipH = aGfx.mbUVFlipH;
  mbUVFlipV = aGfx.mbUVFlipV;
  mColorCornerTopLeft = aGfx.mColorCornerTopLeft;
  mColorCornerTopRight = aGfx.mColorCornerTopRight;
  mColorCornerBotRight = aGfx.mColorCornerBotRight;
  mColorCornerBotLeft = aGfx.mColorCornerBotLeft;
  msFile = aGfx.msFile;
  mlId = aGfx.mlId;
}

void cImGuiGfx::SetFile(const tString& asFile) {
  msFile = asFile;
  UpdateNameHash();
}

void cImGuiGfx::UpdateNameHash() { mlId = cString::GetHash64(msFile); }

//////////////////////////////////////////////////////////////////////////
// cImGuiFrameGfx
//////////////////////////////////////////////////////////////////////////

void cImGuiFrameGfx::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) {
  if (auto* pOther = dynamic_cast<cImGuiFrameGfx*>(apOther)) pOther->CopyFrom(*this);
}

// Each part copies itself, so the parts of the target remain its own objects and only their
// contents change. The owner set by ClaimParts is not passed on here.
void cImGuiFrameGfx::CopyFrom(const cImGuiFrameGfx& aFrame) {
  if (&aFrame == this) return;
  mGfxBackground.CopyFrom(aFrame.mGfxBackground);
  mGfxCornerTopRight.CopyFrom(aFrame.mGfxCornerTopRight);
  mGfxCornerBottomRight.CopyFrom(aFrame.mGfxCornerBottomRight);
  mGfxCornerBottomLeft.CopyFrom(aFrame.mGfxCornerBottomLeft);
  mGfxCornerTopLeft.CopyFrom(aFrame.mGfxCornerTopLeft);
  mGfxBorderTop.CopyFrom(aFrame.mGfxBorderTop);
  mGfxBorderRight.CopyFrom(aFrame.mGfxBorderRight);
  mGfxBorderBottom.CopyFrom(aFrame.mGfxBorderBottom);
  mGfxBorderLeft.CopyFrom(aFrame.mGfxBorderLeft);
  mColorCornerTopLeft = aFrame.mColorCornerTopLeft;
  mColorCornerTopRight = aFrame.mColorCornerTopRight;
  mColorCornerBotRight = aFrame.mColorCornerBotRight;
  mColorCornerBotLeft = aFrame.mColorCornerBotLeft;
}

// Hands this frame's own address to its parts, so every frame object needs its own call. A part
// added to the class must be listed here as well as in CopyFrom.
void cImGuiFrameGfx::ClaimParts() {
  for (cImGuiGfx* pGfx : {&mGfxBackground, &mGfxCornerTopRight, &mGfxCornerBottomRight, &mGfxCornerBottomLeft,
                          &mGfxCornerTopLeft, &mGfxBorderTop, &mGfxBorderRight, &mGfxBorderBottom, &mGfxBorderLeft}) {
    pGfx->SetRefOwner(this);
  }
}

}  // namespace vyke
