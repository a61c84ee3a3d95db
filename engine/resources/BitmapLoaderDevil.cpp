/*
 * Runs image loads and saves through the DevIL library, which keeps its state, including the
 * currently bound image, for the whole process. A load picks the type from the extension, opens
 * the file, checks its header and only then lets DevIL decode into the bound image. A save copies
 * the bitmap's first block into a temporary DevIL image and writes that out. InitDevil must come
 * before any of this; LoadImageFile neither calls it nor binds an image, so its caller has to do
 * both.
 */
#include "engine/resources/BitmapLoaderDevil.h"

#include <IL/il.h>

#include <cstdio>
#include <mutex>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilFileIo.h"
#include "engine/resources/BitmapLoaderDevilHeader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kDevilLabel = eLogLabel_Graphics | eLogLabel_Resources;
// Another version only logs a warning; loading goes on.
constexpr ILint kExpectedVersion = 178;

// The library allocates and decodes whatever size the header declares, so the size is checked
// first; the file is left at its start.
bool HeaderIsSane(FILE* apFile, ILenum alType, const tString& asFile) {
  // Types the header reader doesn't know go to DevIL unchecked. Nothing has been read yet, so no
  // rewind is needed.
  if (!cDevilImageHeader::IsKnownType(alType)) return true;
  cDevilImageHeader header;
  bool bSane = false;
  if (!header.Read(apFile, alType)) {
    Error(kDevilLabel, "Image file %s has a broken header!\n", asFile.c_str());
  } else if (header.IsTooLarge()) {
    Error(kDevilLabel, "Image file %s is %lld x %lld x %lld pixels, more than the %lld per side and %lld in all allowed!\n",
          asFile.c_str(), (long long)header.mlWidth, (long long)header.mlHeight, (long long)header.mlDepth,
          (long long)cDevilImageHeader::kMaxSide, (long long)cDevilImageHeader::kMaxPixels);
  } else if (header.mbChunkPastEnd) {
    Error(kDevilLabel, "Image file %s ends inside one of its chunks or segments!\n", asFile.c_str());
  } else if (header.IsTooShort()) {
    Error(kDevilLabel, "Image file %s is too short for the %lld x %lld pixels it declares!\n", asFile.c_str(),
          (long long)header.mlWidth, (long long)header.mlHeight);
  } else {
    bSane = true;
  }
  // Reached by every outcome of the checks, because the header reader has moved the file position
  // and ilLoadF starts reading where the file stands.
  std::rewind(apFile);
  return bSane;
}

// Passing a null pointer to %s is undefined, so a null string is logged as an empty one.
const char* Text(ILconst_string asText) { return asText ? asText : ""; }

// DevIL format for saving, 0 when the pixel format cannot be saved.
ILenum ToDevilFormat(ePixelFormat aFormat) {
  switch (aFormat) {
    case ePixelFormat_Luminance: return IL_LUMINANCE;
    case ePixelFormat_RGB: return IL_RGB;
    case ePixelFormat_RGBA: return IL_RGBA;
    case ePixelFormat_BGR: return IL_BGR;
    case ePixelFormat_BGRA: return IL_BGRA;
    default: return 0;
  }
}

// Deletes the generated DevIL image however the save ends.
class cDevilImage {
 public:
  // Binding makes this the image that ilTexImage and ilSaveF act on. Construct it only after
  // InitDevil.
  cDevilImage() {
    ilGenImages(1, &mlId);
    ilBindImage(mlId);
  }
  ~cDevilImage() { ilDeleteImages(1, &mlId); }
  // A copy would delete the same image id a second time.
  cDevilImage(const cDevilImage&) = delete;
  cDevilImage& operator=(const cDevilImage&) = delete;

 private:
  ILuint mlId = 0;
};

}  // namespace

void iBitmapLoaderDevil::InitDevil() {
  // DevIL is process-wide; the once-flag is the one record that it is set up.
  static std::once_flag initFlag;
  // Threads that arrive during the first call wait until the setup is complete, so none of them
  // meets a half-initialised library.
  std::call_once(initFlag, [] {
    Log(" Initializing DevIL\n");
    ilInit();
    Log("  Vendor String: %s\n", Text(ilGetString(IL_VENDOR)));
    Log("  Version String: %s\n", Text(ilGetString(IL_VERSION_NUM)));
    const ILint lVersion = ilGetInteger(IL_VERSION_NUM);
    Log("  Version Number: %d\n", lVersion);
    if (lVersion != kExpectedVersion) {
      Log("  ***** WARNING *****\n");
      Log("  Expecting IL version %d and found version %d\n", kExpectedVersion, lVersion);
      Log("  Cube Maps may not load correctly in this version and will not render correctly in game\n");
      Log("  Please use the included version of libIL and not a custom build if you have issues\n");
      Log("  ***** WARNING *****\n");
    }
    // Must precede the first ilLoadF or ilSaveF: the installed callbacks treat DevIL's file handle
    // as the FILE* that this class passes in.
    cDevilFileIo::Install();
    // Makes DevIL turn loaded images so that their first row is the top one, whatever order the
    // file uses.
    ilEnable(IL_ORIGIN_SET);
    ilSetInteger(IL_ORIGIN_MODE, IL_ORIGIN_UPPER_LEFT);
  });
}

unsigned int iBitmapLoaderDevil::GetImageType(const tWString& asFile) {
  // Lower-cased first, so "PNG" and "png" give the same type. Loading and saving share this table.
  const tString sExt = cString::ToLowerCase(cString::To8Char(cString::GetFileExtW(asFile)));
  if (sExt == "bmp") return IL_BMP;
  if (sExt == "jpeg" || sExt == "jpg") return IL_JPG;
  if (sExt == "pcx") return IL_PCX;
  if (sExt == "png") return IL_PNG;
  if (sExt == "tga") return IL_TGA;
  if (sExt == "tif") return IL_TIF;
  if (sExt == "dds") return IL_DDS;
  if (sExt == "psd") return IL_PSD;
  if (sExt == "sgi") return IL_SGI;
  return IL_TYPE_UNKNOWN;
}

bool iBitmapLoaderDevil::LoadImageFile(const tWString& asFile) {
  const tString sFile = cSystem::WideToUtf8(asFile);
  const ILenum lType = GetImageType(asFile);
  if (lType == IL_TYPE_UNKNOWN) {
    Error(kDevilLabel, "Filename %s has not a valid image extension!\n", sFile.c_str());
    return false;
  }
  FILE* pFile = cSystem::FileOpen(asFile, u"rb");
  if (pFile == nullptr) {
    Error(kDevilLabel, "Could not open file %s for reading!\n", sFile.c_str());
    return false;
  }
  // The header check comes first and short-circuits, so DevIL never sees a file that failed it.
  // The file is closed here in either case.
  const bool bLoaded = HeaderIsSane(pFile, lType, sFile) && ilLoadF(lType, pFile) == IL_TRUE;
  std::fclose(pFile);
  return bLoaded;
}

bool iBitmapLoaderDevil::SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) {
  (void)alFlags;
  InitDevil();
  cDevilImage image;
  const tString sFile = cSystem::WideToUtf8(asFile);

  // A null bitmap gets format 0 too and leaves through the same error, before apBitmap is used
  // below.
  const ILenum lFormat = apBitmap ? ToDevilFormat(apBitmap->GetPixelFormat()) : 0;
  if (lFormat == 0) {
    Error(kDevilLabel, "Could not save image to '%s'! Pixel format of bitmap was not valid!\n", sFile.c_str());
    return false;
  }
  // DevIL copies width × height × depth × bytes per pixel bytes out of the block.
  const cVector3l vSize = apBitmap->GetSize();
  const cBitmapData* pData = apBitmap->GetData(0, 0);
  // The first factor is widened so the whole product is 64-bit: 32768 x 32768 x 1 x 4 is
  // 4294967296, too much for 32 bits. A 256 x 128 RGB bitmap needs 98304 bytes.
  const int64_t lNeeded = int64_t(vSize.x) * vSize.y * vSize.z * apBitmap->GetBytesPerPixel();
  // The bitmap's own pixel size must also match its format, since ilTexImage is given both and
  // they have to agree.
  if (vSize.x <= 0 || vSize.y <= 0 || vSize.z <= 0 || pData == nullptr || pData->mpData == nullptr ||
      apBitmap->GetBytesPerPixel() != GetBytesPerPixel(apBitmap->GetPixelFormat()) || pData->mlSize < lNeeded) {
    Error(kDevilLabel, "Could not save image to '%s'! Bitmap has no data of its size!\n", sFile.c_str());
    return false;
  }
  if (!ilTexImage(ILuint(vSize.x), ILuint(vSize.y), ILuint(vSize.z), ILubyte(apBitmap->GetBytesPerPixel()), lFormat,
                  IL_UNSIGNED_BYTE, pData->mpData)) {
    Error(kDevilLabel, "Error when saving image '%s' to file!\n", sFile.c_str());
    return false;
  }
  // Our first row is the top one; DevIL would otherwise write the rows upside down.
  ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);

  // Settled before the file is opened, because opening for writing empties an existing file.
  const ILenum lType = GetImageType(asFile);
  if (lType == IL_TYPE_UNKNOWN) {
    Error(kDevilLabel, "Filename %s has not a valid image extension!\n", sFile.c_str());
    return false;
  }
  FILE* pFile = cSystem::FileOpen(asFile, u"w+b");
  if (pFile == nullptr) {
    Error(kDevilLabel, "Could not open file %s for writing!\n", sFile.c_str());
    return false;
  }
  const bool bSaved = ilSaveF(lType, pFile) != 0;
  if (!bSaved) Error(kDevilLabel, "Error when saving image '%s' to file!\n", sFile.c_str());
  // A failed close loses the written bytes, so it fails the save too.
  const bool bClosed = std::fclose(pFile) == 0;
  // Reports a failed close only if the save itself went well, so one failure gives one message.
  if (bSaved && !bClosed) Error(kDevilLabel, "Error when saving image '%s' to file!\n", sFile.c_str());
  return bSaved && bClosed;
}

}  // namespace vyke
