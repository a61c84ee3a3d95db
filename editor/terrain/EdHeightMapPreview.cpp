/*
 * Rebuilds a preview in two stages: first the texture with the map's values, then the gui graphic
 * that is created from that texture.
 */
#include "editor/terrain/EdHeightMapPreview.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/HeightMap.h"
#include "engine/setup/Engine.h"

namespace vyke {

void ShowHeightMapPreview(cEngine* apEngine, cHeightMap* apMap, const tString& asTextureName, cWidgetImage* apImage,
                          iTexture*& apTexture, cGuiGfxElement*& apGfx) {
  if (cGraphics* pGraphics = apEngine ? apEngine->GetGraphics() : nullptr) {
    // The old texture goes first because the new one takes over both its name and the caller's
    // pointer.
    if (apTexture) pGraphics->DestroyTexture(apTexture);
    apTexture = pGraphics->CreateTexture(asTextureName, eTextureType_2D, eTextureUsage_Normal);
  }
  if (apMap && apMap->GetValues() && apTexture) apMap->UploadToTexture(apTexture);
  cGui* pGui = apEngine ? apEngine->GetGui() : nullptr;
  if (apImage == nullptr || pGui == nullptr) return;
  // The image lets go of the old gfx before that is destroyed, so it is not left pointing at a
  // dead one.
  apImage->SetImage(nullptr);
  if (apGfx) pGui->DestroyGfx(apGfx);
  apGfx = apTexture ? pGui->CreateGfxTexture(apTexture, false, eGuiMaterial_Diffuse, cColor(1, 1, 1, 1),
                                             cVector2f(0, 0), cVector2f(1, 1))
                    : nullptr;
  apImage->SetImage(apGfx);
}

}  // namespace vyke
