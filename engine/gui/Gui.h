#pragma once

// cGui: the GUI module. Owns the GUI sets (by name) and which one has the input focus, the
// skins (by file key), every gfx element made through it (destroyed after the next buffer swap),
// the six GUI materials, the skin name tables and the immediate-mode GUIs. Forwards the
// application's mouse and keyboard input to the focused set. Owned by the engine.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSkinTypes.h"
#include "engine/gui/GuiTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cGraphics;
class cGuiGfxElement;
class cGuiMessageData;
class cGuiSet;
class cGuiSkin;
class cImGui;
class cInput;
class iFontData;
class cResources;
class cScene;
class cSound;
class iMutex;
class iTexture;

class cGui : public iUpdateable {
 public:
  cGui();
  ~cGui() override;
  cGui(const cGui&) = delete;
  cGui& operator=(const cGui&) = delete;

  // Once, after every module exists: materials, name tables, the white rectangle.
  virtual void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene,
                    cInput* apInput);

  // ---- Engine hooks ----
  void Update(float afTimeStep) override;
  void OnDraw(float afTimeStep) override;
  void OnPostSceneDraw(float afTimeStep) override;
  void OnPostBufferSwap() override;

  // ---- Sets and focus ----
  // A name already in use keeps its first set: the new set is returned but neither updated,
  // drawn nor found by name. The module still owns it and deletes it at the latest on exit.
  cGuiSet* CreateSet(const tString& asName, cGuiSkin* apSkin);
  cGuiSet* GetSetFromName(const tString& asName) const;
  // Null: no set receives input.
  void SetFocus(cGuiSet* apSet) { mpFocusedSet = apSet; }
  // The set, or null (focus unchanged) when no set has the name.
  cGuiSet* SetFocusByName(const tString& asSetName);
  cGuiSet* GetFocusedSet() const { return mpFocusedSet; }
  // Null is ignored; a set this module does not own is left alone.
  void DestroySet(cGuiSet* apSet);

  // ---- Skins and materials ----
  // Keyed by the file name without folders and extension: a key already loaded is returned
  // without reading the file. Null (logged) when the file cannot be loaded.
  cGuiSkin* CreateSkin(const tString& asFile);
  // Null outside 0..5 and before Init.
  iGuiMaterial* GetMaterial(eGuiMaterial aType) const;

  // ---- Gfx elements ----
  // With abAddToList the module animates the element and deletes it at the latest on exit; without,
  // the caller owns it. Every creator returns null after a logged error.
  cGuiGfxElement* CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList = true);
  cGuiGfxElement* CreateGfxImage(const tString& asFile, eGuiMaterial aMaterial,
                                 const cColor& aColor = cColor(1, 1, 1, 1), bool abAddToList = true);
  // Only 2D textures.
  cGuiGfxElement* CreateGfxTexture(const tString& asFile, eGuiMaterial aMaterial,
                                   eTextureType aType = eTextureType_2D, const cColor& aColor = cColor(1, 1, 1, 1),
                                   bool abMipMaps = false, bool abAddToList = true);
  // A render-target texture gets its y texture coordinates flipped.
  cGuiGfxElement* CreateGfxTexture(iTexture* apTexture, bool abAutoDestroyTexture, eGuiMaterial aMaterial,
                                   const cColor& aColor = cColor(1, 1, 1, 1),
                                   const cVector2f& avStartUV = cVector2f(0, 0),
                                   const cVector2f& avEndUV = cVector2f(1, 1), bool abAddToList = true);
  // The numbered files base00.ext (or base01.ext), base01.ext ... as the frames of one element.
  cGuiGfxElement* CreateGfxImageBuffer(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation = true,
                                       const cColor& aColor = cColor(1, 1, 1, 1), bool abAddToList = true);
  cGuiGfxElement* CreateGfxAnimatedTexture(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation,
                                           eTextureType aType = eTextureType_2D,
                                           const cColor& aColor = cColor(1, 1, 1, 1), bool abMipMaps = false,
                                           bool abAddToList = true);
  cGuiGfxElement* CreateGfxSpecialTexture(const tString& asName, eGuiMaterial aMaterial,
                                          const cColor& aColor = cColor(1, 1, 1, 1), bool abAddToList = true);
  bool HasSpecialTexture(const tString& asName);
  // Moves a live element to the pending list; it is deleted after the next buffer swap, so quads
  // already queued this frame stay valid. Elements not in the live list are left alone.
  void DestroyGfx(cGuiGfxElement* apGfx);
  // The white filled rectangle (alpha material) widgets draw plain coloured quads with.
  cGuiGfxElement* GetWhiteRectGfx() const { return mpWhiteRectGfx; }
  bool IsGfxLive(const cGuiGfxElement* apGfx);
  // Gives every glyph of the font its graphic (its page rectangle, white, the font material), once
  // per font; the glyphs own them. Skins call it for their fonts; text drawing may call it too.
  void CreateFontGlyphGfx(iFontData* apFont);
  bool IsGfxPending(const cGuiGfxElement* apGfx);

  // ---- Immediate-mode GUIs ----
  cImGui* CreateImGui(const tString& asName, cGuiSet* apSet);
  void DestroyImGui(cImGui* apImGui);
  const std::list<cImGui*>& GetImGuis() const { return mlstImGuis; }
  // Every set, named or not.
  std::vector<cGuiSet*> GetSets() const;
  // The id a name gives, without the collision check.
  static uint64_t GetImGuiIdFromName(const tString& asName);
  // The suffix of an eImGuiStateVar value; empty for eImGuiStateVar_LastEnum and outside the table.
  static const tString& GetImGuiStateVarString(int alVar);

  // ---- Skin name tables (case-sensitive; unknown names warn and give the _LastEnum value) ----
  eGuiSkinGfx SkinGfxTypeFromName(const tString& asName) const;
  eGuiSkinFont SkinFontTypeFromName(const tString& asName) const;
  eGuiSkinAttribute SkinAttributeTypeFromName(const tString& asName) const;
  // "Unknown" for values without a name.
  tString SkinGfxTypeName(eGuiSkinGfx aType) const;
  tString SkinFontTypeName(eGuiSkinFont aType) const;
  tString SkinAttributeTypeName(eGuiSkinAttribute aType) const;

  // ---- Input to the focused set; false without a focused set or when no widget handled it ----
  // Screen pixels, mapped onto the focused set's virtual size.
  bool ForwardMouseMove(const cVector2l& avPos, const cVector2l& avRel);
  // alTime: when the press happened (cGuiMessageData::mlTime); -1 when not known.
  bool ForwardMouseDown(eGuiMouseButton aButton, int alKeyModifiers = 0, int64_t alTime = -1);
  bool ForwardMouseUp(eGuiMouseButton aButton, int alKeyModifiers = 0);
  // alTime: when the press that made the double click happened; -1 when not known.
  bool ForwardMouseDoubleClick(eGuiMouseButton aButton, int alKeyModifiers = 0, int64_t alTime = -1);
  bool ForwardKeyPress(const cKeyPress& aKeyPress);
  bool ForwardKeyRelease(const cKeyPress& aKeyPress);

  cResources* GetResources() const { return mpResources; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  cSound* GetSound() const { return mpSound; }
  cScene* GetScene() const { return mpScene; }
  cInput* GetInput() const { return mpInput; }

 private:
  void RegisterSkinTypeNames();
  void AddToLiveList(cGuiGfxElement* apGfx);
  bool SendToFocusedSet(eGuiMessage aMessage, const cGuiMessageData& aData);

  cResources* mpResources = nullptr;
  cGraphics* mpGraphics = nullptr;
  cSound* mpSound = nullptr;
  cScene* mpScene = nullptr;
  cInput* mpInput = nullptr;

  cGuiSet* mpFocusedSet = nullptr;
  std::list<cImGui*> mlstImGuis;
  std::map<tString, cGuiSet*> m_mapSets;
  // Sets made under a name already in use: not updated or drawn, but still this module's.
  std::list<cGuiSet*> mlstUnnamedSets;
  std::map<tString, cGuiSkin*> m_mapSkins;
  std::array<iGuiMaterial*, eGuiMaterial_LastEnum> mvMaterials{};
  std::list<cGuiGfxElement*> mlstGfxElements;
  std::list<cGuiGfxElement*> mlstGfxPending;
  std::map<tString, eGuiSkinGfx> m_mapSkinGfxStrings;
  std::map<tString, eGuiSkinFont> m_mapSkinFontStrings;
  std::map<tString, eGuiSkinAttribute> m_mapSkinAttributeStrings;
  std::map<tString, iTexture*> m_mapSpecialTextures;
  cGuiGfxElement* mpWhiteRectGfx = nullptr;
  iMutex* mpGuiMutex = nullptr;
};

}  // namespace vyke
