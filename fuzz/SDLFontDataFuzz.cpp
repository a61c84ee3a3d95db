// Bitmap font descriptions. Page images come from a stub loader and textures from a stub
// device, so the run needs no window and reaches the glyph metrics.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/backends/gl/SDLFontData.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoader.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;

namespace {

// A texture without pixels or a graphics handle: it keeps just the size and format of the bitmap
// it is made from.
class cStubTexture : public iTexture {
 public:
  cStubTexture(const tString& asName, iLowLevelGraphics* apDevice)
      : iTexture(asName, u"", eTextureType_2D, eTextureUsage_Normal, apDevice) {}
  void DestroyHandles() override {}
  // The one creation path that succeeds; the animation, cube and raw-data variants report failure.
  // The bitmap is read during the call and no pointer to it is kept.
  bool CreateFromBitmap(cBitmap* apBmp) override {
    mvSize = apBmp->GetSize();
    mPixelFormat = apBmp->GetPixelFormat();
    return true;
  }
  bool CreateAnimFromBitmapVec(const tBitmapVec&) override { return false; }
  bool CreateCubeFromBitmapVec(const tBitmapVec&) override { return false; }
  bool CreateFromRawData(const cVector3l&, ePixelFormat, const unsigned char*) override { return false; }
  void SetRawData(int, const cVector3l&, const cVector3l&, ePixelFormat, const void*) override {}
  void SetCreationFlag(bool) override {}
  void SetFilter(eTextureFilter) override {}
  void SetAnisotropyDegree(float) override {}
  void SetWrapS(eTextureWrap) override {}
  void SetWrapT(eTextureWrap) override {}
  void SetWrapR(eTextureWrap) override {}
  void SetWrapSTR(eTextureWrap) override {}
  void SetCompareMode(eTextureCompareMode) override {}
  void SetCompareFunc(eTextureCompareFunc) override {}
  void SetMinLod(float) override {}
  void SetMaxLod(float) override {}
  void GenerateMipmaps() override {}
  int GetHandleNum() override { return 1; }
  // Returns the texture itself for any frame index, so a caller asking for a frame does not get
  // null.
  iTexture* GetFrameTexture(int) override { return this; }
  unsigned int GetCurrentLowLevelHandle() override { return 0; }
};

// Replaces texture creation alone; other calls keep the behaviour of the recording device.
class cStubDevice : public cRecordingLowLevelGraphics {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cStubTexture(asName, this);
  }
};

// Every page named *.pg is an 8 × 8 grey image, as the font's pages usually are.
class cStubPageLoader : public iBitmapLoader {
 public:
  // Registers the extension by which the handler can match page files to this loader.
  cStubPageLoader() { AddSupportedExtension("pg"); }
  // Ignores the path and opens nothing, so a page's size does not depend on the input: it is 8 by
  // 8, one layer, in the alpha format.
  cBitmap* LoadBitmap(const tWString&, int, int) override {
    auto* pBitmap = new cBitmap();
    pBitmap->CreateData(cVector3l(8, 8, 1), ePixelFormat_Alpha);
    pBitmap->Clear(cColor(1, 1), 0, 0);
    return pBitmap;
  }
  bool SaveBitmap(cBitmap*, const tWString&, int) override { return false; }
  bool LoadsCompressedData() override { return false; }
};

// Declared before the handler, which is given its address: globals of one file are destroyed in
// reverse order, so the device outlives the handler.
cStubDevice gDevice;
std::unique_ptr<cBitmapLoaderHandler> gpHandler;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpHandler = std::make_unique<cBitmapLoaderHandler>(nullptr, &gDevice);
  gpHandler->AddLoader(new cStubPageLoader());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.fnt", apData, alSize);
  // The font is new for each input, while the device and the handler with its page loader are
  // shared by the whole run.
  cSDLFontData font("fuzz", &gDevice);
  // The font needs the handler before it reads the description, since page images are loaded
  // through it.
  font.SetUp(gpHandler.get());
  font.CreateFromBitmapFile(sPath);
  return 0;
}
