/*
 * Fills a skin's three slot tables from an XML file and hands the slots out by number.
 * LoadFromFile parses the document and passes each section to its own loader. The loaders turn an
 * entry's type name into a slot number through the GUI module, read its attributes with the small
 * helpers at the top, and then log every slot left without an entry. Bad or missing entries do not
 * stop a load, so users of the getters must be ready for null.
 */
#include "engine/gui/GuiSkin.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

constexpr int kSkinLog = eLogLabel_Gui | eLogLabel_Resources;

// The numbers of a text split at any run of the separators, each read as the C runtime's
// text-to-double reads it.
std::vector<float> Numbers(const tString& asText, const char* asSeparators) {
  // For example, "0.5, 1" with the list separators gives 0.5 and 1: the comma and the space form
  // one run. A word that is no number still counts as an entry and reads as 0.
  std::vector<float> vNumbers;
  size_t lPos = 0;
  while (lPos < asText.size()) {
    const size_t lStart = asText.find_first_not_of(asSeparators, lPos);
    // Only separators are left, as in "1 2 ". Going on would call substr with npos, which throws.
    if (lStart == tString::npos) break;
    size_t lEnd = asText.find_first_of(asSeparators, lStart);
    if (lEnd == tString::npos) lEnd = asText.size();
    vNumbers.push_back(static_cast<float>(std::atof(asText.substr(lStart, lEnd - lStart).c_str())));
    lPos = lEnd;
  }
  return vNumbers;
}

constexpr const char* kListSeparators = " \t,\r\n";

cVector2f Vector2(const cXmlElement* apEntry, const char* asName, const cVector2f& avDefault) {
  const char* pText = apEntry->GetAttribute(asName);
  if (pText == nullptr) return avDefault;
  const std::vector<float> v = Numbers(pText, kListSeparators);
  // Exactly two numbers or the default: "16" and "1 2 3" both give avDefault, not a partly filled
  // vector.
  return v.size() == 2 ? cVector2f(v[0], v[1]) : avDefault;
}

cColor Color(const cXmlElement* apEntry, const char* asName, const cColor& aDefault) {
  const char* pText = apEntry->GetAttribute(asName);
  if (pText == nullptr) return aDefault;
  const std::vector<float> v = Numbers(pText, kListSeparators);
  // All four components are needed; "1 0 0" without the fourth gives the default colour.
  return v.size() == 4 ? cColor(v[0], v[1], v[2], v[3]) : aDefault;
}

float Number(const cXmlElement* apEntry, const char* asName, float afDefault) {
  const char* pText = apEntry->GetAttribute(asName);
  // The default stands in only for a missing attribute. Text that is no number gives 0.
  return pText ? static_cast<float>(std::atof(pText)) : afDefault;
}

bool Bool(const cXmlElement* apEntry, const char* asName) {
  const char* pText = apEntry->GetAttribute(asName);
  // Only the word "true", in upper or lower case, counts. "1", "yes" and a missing attribute are
  // all false.
  return pText && cString::ToLowerCase(pText) == "true";
}

tString String(const cXmlElement* apEntry, const char* asName, const char* asDefault) {
  const char* pText = apEntry->GetAttribute(asName);
  return pText ? tString(pText) : tString(asDefault);
}

eGuiMaterial MaterialFromName(const tString& asName) {
  const tString sName = cString::ToLowerCase(asName);
  if (sName == "diffuse") return eGuiMaterial_Diffuse;
  if (sName == "alpha") return eGuiMaterial_Alpha;
  if (sName == "font_normal") return eGuiMaterial_FontNormal;
  if (sName == "additive") return eGuiMaterial_Additive;
  if (sName == "modulative") return eGuiMaterial_Modulative;
  if (sName == "premulalpha") return eGuiMaterial_PremulAlpha;
  Warning("Material type '%s' does not exist!\n", asName.c_str());
  // An unknown name costs a warning, not the entry: the element is still made, with the alpha
  // material.
  return eGuiMaterial_Alpha;
}

eGuiGfxAnimationType AnimationTypeFromName(const tString& asName) {
  const tString sName = cString::ToLowerCase(asName);
  if (sName == "loop") return eGuiGfxAnimationType_Loop;
  if (sName == "stop_at_end") return eGuiGfxAnimationType_StopAtEnd;
  if (sName == "oscillate") return eGuiGfxAnimationType_Oscillate;
  if (sName == "random") return eGuiGfxAnimationType_Random;
  Warning("Animation type '%s' does not exist!\n", asName.c_str());
  return eGuiGfxAnimationType_Loop;
}

// Every child element of the section is an entry, whatever its name. A missing section has none.
std::vector<cXmlElement*> Entries(cXmlElement* apSection) {
  std::vector<cXmlElement*> vEntries;
  if (apSection == nullptr) return vEntries;
  for (iXmlNode* pNode : apSection->GetChildren()) {
    // ToElement gives null for nodes that are not elements, and those are passed over.
    if (cXmlElement* pElement = pNode->ToElement()) vEntries.push_back(pElement);
  }
  return vEntries;
}

}  // namespace

void cGuiSkinFont::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class's variables are listed one level further up, so alLevel tells this class's own
  // members from inherited ones.
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cGuiSkinFont";
  alstMemberVars.emplace_back(sClass, "mvSize", alLevel, MemberOffset(mvSize), sizeof(mvSize),
                              eSavedVarType_Vector2f);
  alstMemberVars.emplace_back(sClass, "mColor", alLevel, MemberOffset(mColor), sizeof(mColor), eSavedVarType_Color);
}

cGuiSkin::cGuiSkin(const tString& asName, cGui* apGui) : msName(asName), mpGui(apGui) {
  // The other two tables are value-initialised in the class; this one is not, so it is zeroed
  // here. Attributes the file leaves out then read as (0, 0, 0).
  mvAttributes.fill(cVector3f(0, 0, 0));
}

// Gfx elements are given back through mpGui, so the GUI module must still be alive when a skin is
// deleted. Fonts are deleted directly, but their font data is left alone because the font manager
// owns it.
cGuiSkin::~cGuiSkin() {
  for (cGuiGfxElement*& pGfx : mvGfxElements) {
    if (pGfx && mpGui) mpGui->DestroyGfx(pGfx);
    pGfx = nullptr;
  }
  for (cGuiSkinFont*& pFont : mvFonts) {
    delete pFont;
    pFont = nullptr;
  }
}

cGuiGfxElement* cGuiSkin::GetGfx(eGuiSkinGfx aType) const {
  // The range test matters because the enumeration can hold any int, and LastEnum itself is one
  // past the last slot.
  return aType >= 0 && aType < eGuiSkinGfx_LastEnum ? mvGfxElements[static_cast<size_t>(aType)] : nullptr;
}

cGuiSkinFont* cGuiSkin::GetFont(eGuiSkinFont aType) const {
  return aType >= 0 && aType < eGuiSkinFont_LastEnum ? mvFonts[static_cast<size_t>(aType)] : nullptr;
}

const cVector3f& cGuiSkin::GetAttribute(eGuiSkinAttribute aType) const {
  // Static, so the reference returned for an out-of-range type stays valid after the call.
  static const cVector3f kZero(0, 0, 0);
  return aType >= 0 && aType < eGuiSkinAttribute_LastEnum ? mvAttributes[static_cast<size_t>(aType)] : kZero;
}

bool cGuiSkin::LoadFromFile(const tWString& asFile) {
  const tString sPath = cSystem::WideToUtf8(asFile);
  FILE* pFile = cSystem::FileOpen(asFile, u"rb");
  if (pFile == nullptr) {
    Error(kSkinLog, "Couldn't load skin file '%s'!\n", sPath.c_str());
    return false;
  }
  // Opening the file was only a test that it can be read; ParseFile takes the path and not this
  // handle.
  std::fclose(pFile);

  cXmlDocumentTiny document;
  if (!document.ParseFile(asFile)) {
    Error(kSkinLog, "Couldn't load skin file '%s'!\n", sPath.c_str());
    return false;
  }
  // The document stands for the root element, whose name is not checked; a missing section
  // counts as empty.
  LoadAttributes(document.GetFirstElement("Attributes"));
  // The section pointers come from the local document, so the loaders copy what they need and keep
  // no element.
  LoadFonts(document.GetFirstElement("Fonts"));
  LoadGfxElements(document.GetFirstElement("GfxElements"));
  return true;
}

void cGuiSkin::LoadAttributes(cXmlElement* apSection) {
  // Kept apart from the values, since a zero vector is also a legal value and could not show that
  // an entry was missing.
  std::array<bool, eGuiSkinAttribute_LastEnum> vFound{};
  for (cXmlElement* pEntry : Entries(apSection)) {
    const eGuiSkinAttribute type = mpGui->SkinAttributeTypeFromName(String(pEntry, "type", ""));
    // LastEnum stands for an unknown type name here. Skipping it also keeps the index below inside
    // the table.
    if (type == eGuiSkinAttribute_LastEnum) continue;
    // Spaces only: "1,2" is the one number 1.
    const std::vector<float> v = Numbers(String(pEntry, "value", ""), " ");
    // Missing components become 0: "4 2" gives (4, 2, 0), and an entry with no value gives (0, 0,
    // 0) yet still counts as found. Numbers after the third are ignored.
    mvAttributes[static_cast<size_t>(type)] =
        cVector3f(v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0);
    vFound[static_cast<size_t>(type)] = true;
  }
  for (int i = 0; i < eGuiSkinAttribute_LastEnum; ++i) {
    if (vFound[static_cast<size_t>(i)]) continue;
    Error(kSkinLog, "Could not find gui skin '%s' attribute %s!\n", msName.c_str(),
          mpGui->SkinAttributeTypeName(static_cast<eGuiSkinAttribute>(i)).c_str());
  }
}

void cGuiSkin::LoadFonts(cXmlElement* apSection) {
  cResources* pResources = mpGui->GetResources();
  for (cXmlElement* pEntry : Entries(apSection)) {
    const eGuiSkinFont type = mpGui->SkinFontTypeFromName(String(pEntry, "type", ""));
    if (type == eGuiSkinFont_LastEnum) continue;
    auto* pFont = new cGuiSkinFont(mpGui);
    const tString sFile = String(pEntry, "file", "");
    // Without resources or a font manager the slot is still filled, with size and colour but null
    // font data, so a font from GetFont does not guarantee data to draw with.
    if (pResources && pResources->GetFontManager()) {
      pFont->SetFontData(pResources->GetFontManager()->CreateFontData(sFile, 16, 32, 255));
      mpGui->CreateFontGlyphGfx(pFont->GetFontData());
    }
    pFont->mvSize = Vector2(pEntry, "size", cVector2f(1, 1));
    pFont->mColor = Color(pEntry, "color", cColor(1, 1, 1, 1));
    // With two entries of the same type the later one wins. Deleting the null of an empty slot
    // does nothing.
    delete mvFonts[static_cast<size_t>(type)];
    mvFonts[static_cast<size_t>(type)] = pFont;
  }
  for (int i = 0; i < eGuiSkinFont_LastEnum; ++i) {
    if (mvFonts[static_cast<size_t>(i)]) continue;
    Error(kSkinLog, "Could not find gui skin '%s' font %s!\n", msName.c_str(),
          mpGui->SkinFontTypeName(static_cast<eGuiSkinFont>(i)).c_str());
  }
}

void cGuiSkin::LoadGfxElements(cXmlElement* apSection) {
  for (cXmlElement* pEntry : Entries(apSection)) {
    const eGuiSkinGfx type = mpGui->SkinGfxTypeFromName(String(pEntry, "type", ""));
    if (type == eGuiSkinGfx_LastEnum) continue;

    const tString sFile = String(pEntry, "file", "");
    const cVector2f vOffset = Vector2(pEntry, "offset", cVector2f(0, 0));
    // A negative width means no active size was given; a malformed value ends up here too, through
    // the default.
    const cVector2f vActiveSize = Vector2(pEntry, "active_size", cVector2f(-1, -1));
    const cColor color = Color(pEntry, "color", cColor(1, 1, 1, 1));
    const eGuiMaterial material = MaterialFromName(String(pEntry, "material", "alpha"));
    const bool bAnimated = Bool(pEntry, "animated");
    const float fFrameTime = Number(pEntry, "anim_frame_time", 1);
    const eGuiGfxAnimationType animType = AnimationTypeFromName(String(pEntry, "anim_mode", "loop"));

    cGuiGfxElement* pGfx = nullptr;
    // No file means a plain rectangle of the entry's colour. Otherwise "animated" chooses between
    // an image buffer and a single image.
    if (sFile.empty()) {
      pGfx = mpGui->CreateGfxFilledRect(color, material, true);
    } else if (bAnimated) {
      pGfx = mpGui->CreateGfxImageBuffer(sFile, material, true, color, true);
    } else {
      pGfx = mpGui->CreateGfxImage(sFile, material, color, true);
    }
    // The slot keeps what it had: an earlier entry's element, or null, which the check at the end
    // logs.
    if (pGfx == nullptr) continue;

    if (bAnimated) {
      // An entry can be marked animated and name no file, so the element may have no animation to
      // set up.
      if (cGuiGfxAnimation* pAnim = pGfx->GetAnimation(0)) {
        pAnim->SetFrameLength(fFrameTime);
        pAnim->SetType(animType);
      }
    }
    // Only x is tested: "0 5" is applied, while "-1 5" leaves the element's size as it was
    // created.
    if (vActiveSize.x >= 0) pGfx->SetActiveSize(vActiveSize);
    pGfx->SetOffset(cVector3f(vOffset.x, vOffset.y, 0));
    // A later entry of the same type replaces the slot; the earlier element goes.
    cGuiGfxElement*& pSlot = mvGfxElements[static_cast<size_t>(type)];
    // If creation returned the very element already in the slot, destroying it would leave the
    // slot pointing at a dead element.
    if (pSlot && pSlot != pGfx) mpGui->DestroyGfx(pSlot);
    pSlot = pGfx;
  }
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    if (mvGfxElements[static_cast<size_t>(i)]) continue;
    Error(kSkinLog, "Could not find gui skin '%s' gfx %s!\n", msName.c_str(),
          mpGui->SkinGfxTypeName(static_cast<eGuiSkinGfx>(i)).c_str());
  }
}

}  // namespace vyke
