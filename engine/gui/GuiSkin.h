#pragma once

// cGuiSkin: the look of a GUI set, read from an XML skin file: one gfx element per eGuiSkinGfx,
// one font per eGuiSkinFont and one vector per eGuiSkinAttribute. Made and kept by the GUI
// module (cGui::CreateSkin), which owns the skin's gfx elements; the skin owns its fonts.

#include <array>

#include "engine/gui/GuiSkinTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGui;
class cGuiGfxElement;
class cXmlElement;
class iFontData;
class iGuiMaterial;

// The font a skin slot draws text with; the font data belongs to the font manager.
class cGuiSkinFont : public iScriptableBaseClass {
 public:
  explicit cGuiSkinFont(cGui* apGui) : mpGui(apGui) {}

  tString GetScriptableClassName() const override { return "cGuiSkinFont"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetFontData(iFontData* apX) { mpFont = apX; }
  iFontData* GetFontData() const { return mpFont; }
  void SetMaterial(iGuiMaterial* apX) { mpMaterial = apX; }
  iGuiMaterial* GetMaterial() const { return mpMaterial; }
  cGui* GetGui() const { return mpGui; }

  iFontData* mpFont = nullptr;
  cVector2f mvSize = cVector2f(1, 1);
  cColor mColor = cColor(1, 1, 1, 1);
  iGuiMaterial* mpMaterial = nullptr;

 private:
  cGui* mpGui;
};

class cGuiSkin : public iScriptableBaseClass {
 public:
  cGuiSkin(const tString& asName, cGui* apGui);
  ~cGuiSkin() override;
  cGuiSkin(const cGuiSkin&) = delete;
  cGuiSkin& operator=(const cGuiSkin&) = delete;

  tString GetScriptableClassName() const override { return "cGuiSkin"; }

  const tString& GetName() const { return msName; }
  cGui* GetGui() const { return mpGui; }

  // Reads the skin file at the full path. False (logged) only when it cannot be opened or
  // parsed; every missing slot is logged and keeps its default.
  bool LoadFromFile(const tWString& asFile);

  // Null or (0, 0, 0) for slots the file did not fill, and for values out of range.
  cGuiGfxElement* GetGfx(eGuiSkinGfx aType) const;
  cGuiSkinFont* GetFont(eGuiSkinFont aType) const;
  const cVector3f& GetAttribute(eGuiSkinAttribute aType) const;

 private:
  void LoadAttributes(cXmlElement* apSection);
  void LoadFonts(cXmlElement* apSection);
  void LoadGfxElements(cXmlElement* apSection);

  tString msName;
  cGui* mpGui;
  std::array<cGuiGfxElement*, eGuiSkinGfx_LastEnum> mvGfxElements{};
  std::array<cGuiSkinFont*, eGuiSkinFont_LastEnum> mvFonts{};
  std::array<cVector3f, eGuiSkinAttribute_LastEnum> mvAttributes;
};

}  // namespace vyke
