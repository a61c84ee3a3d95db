// GUI skin files, read by a skin of a GUI module over a resources module whose folder holds the
// default skin's images, against a device without a context. Bad skins must be refused or read
// with their faults logged, never crash; every element a skin made is freed after each input.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"
#include "tools/gui_assets/GuiAssets.h"

using namespace vyke;

namespace {

class cTextureDevice : public cRecordingLowLevelGraphics {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cTestTexture(1, asName, cVector3l(1024, 1024, 1));
  }
  cVector2f GetScreenSizeFloat() override { return cVector2f(800, 600); }
};

class cImageBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDevilMisc()); }
};

// Alive for the whole process: the modules are set up once, as the engine does.
cTextureDevice* gpDevice = nullptr;
cImageBackEnd* gpBackEnd = nullptr;
cGraphics* gpGraphics = nullptr;
cResources* gpResources = nullptr;
cGui* gpGui = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  const tWString sFolder = cSystem::Utf8ToWide(fuzz::WorkFolder());
  cBitmapLoaderDevilMisc writer;
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    const auto type = static_cast<eGuiSkinGfx>(i);
    std::unique_ptr<cBitmap> pBitmap(cGuiAssets::CreateImage(type));
    writer.SaveBitmap(pBitmap.get(), sFolder + u"/" + cSystem::Utf8ToWide(cGuiAssets::ImageFileName(type)), 0);
  }
  // Numbered frames for animated entries.
  for (const char16_t* pName : {u"/spin00.tga", u"/spin01.tga", u"/spin02.tga"}) {
    std::unique_ptr<cBitmap> pBitmap(cGuiAssets::CreateImage(eGuiSkinGfx_PointerNormal));
    writer.SaveBitmap(pBitmap.get(), sFolder + pName, 0);
  }
  gpDevice = new cTextureDevice();
  gpBackEnd = new cImageBackEnd();
  gpResources = new cResources(gpBackEnd, gpDevice);
  gpResources->AddResourceDir(sFolder, false);
  gpGraphics = new cGraphics(gpDevice, nullptr);
  gpResources->Init(gpGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  gpGui = new cGui();
  gpGui->Init(gpResources, gpGraphics, nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.skin", apData, alSize);
  {
    cGuiSkin skin("fuzz", gpGui);
    skin.LoadFromFile(sPath);
    // A step of the animations the skin may have made, as the module runs every frame.
    gpGui->Update(0.1f);
  }
  gpGui->OnPostBufferSwap();
  return 0;
}
