#pragma once

// The preview image of the height map windows.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEngine;
class cGuiGfxElement;
class cHeightMap;
class cWidgetImage;
class iTexture;

// Shows the map in the image: the texture is made anew under the name given and the map, when it
// has values, uploaded to it; the image's gfx is made anew for that texture. The texture and the
// gfx stay the window's, to destroy with it. Without graphics the texture is left as it was;
// without a gui, or an image, the gfx is.
void ShowHeightMapPreview(cEngine* apEngine, cHeightMap* apMap, const tString& asTextureName, cWidgetImage* apImage,
                          iTexture*& apTexture, cGuiGfxElement*& apGfx);

}  // namespace vyke
