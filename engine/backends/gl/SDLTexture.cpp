/*
 * Turns bitmaps or raw pixels into GL textures and keeps their sampling parameters. The creation
 * methods drop immutable storage, make sure a texture name exists, upload the levels and end with
 * ApplyDefaultParameters, which writes the stored settings to the name. Bitmaps pass through
 * UploadImage, which reduces the size if asked, then uses immutable storage or goes level by level
 * and lets BuildMipChain add the missing levels. Parameters set before creation are stored and
 * applied by it. An animation holds one name per frame, and its frame objects borrow those names.
 */
#include "engine/backends/gl/SDLTexture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/backends/gl/GLTables.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kTextureErrorLabel = eLogLabel_Graphics | eLogLabel_Resources;
// Marks that no buffer object exists yet. UploadLevel and DestroyHandles compare against it before
// they create or delete one.
constexpr unsigned int kNoBuffer = 0xFFFFFFFFu;

bool HasGenerateMipmap() { return GLEW_VERSION_3_0 || GLEW_EXT_framebuffer_object; }

// Errors left by earlier calls must not be taken for a refusal of the next upload.
void DiscardGLErrors() {
  // GL can hold several error flags, and each glGetError call clears one. The cap of 16 ends the
  // loop even if the call keeps reporting an error.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// The pointer GL is to read for apData: the data itself, or for Depth24 its depths widened into
// avScratch, the only form GL can read them in.
const void* GetGLReadableData(ePixelFormat aFormat, const void* apData, const cVector3l& avSize,
                              std::vector<uint32_t>& avScratch) {
  // For Depth24 the result points into avScratch, so the caller has to keep that vector alive
  // until GL has read it. A null apData stays null, which makes GL allocate a level without
  // filling it.
  if (aFormat != ePixelFormat_Depth24 || apData == nullptr) return apData;
  avScratch.resize(static_cast<size_t>(std::max(avSize.x, 1)) * std::max(avSize.y, 1) * std::max(avSize.z, 1));
  WidenDepth24(static_cast<const unsigned char*>(apData), avScratch.size(), avScratch.data());
  return avScratch.data();
}

// The sized format immutable storage takes for the 8-bit colour formats it is used with, 0 for
// the others, which keep their level-by-level upload.
GLenum GetStorageFormat(ePixelFormat aFormat, bool abSRGB) {
  switch (aFormat) {
    // RGB and BGR share a sized format because channel order matters for the pixels handed over,
    // not for the storage.
    case ePixelFormat_RGB:
    case ePixelFormat_BGR: return abSRGB ? GL_SRGB8 : GL_RGB8;
    case ePixelFormat_RGBA:
    case ePixelFormat_BGRA: return abSRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    default: return 0;
  }
}

bool HasTextureStorage() { return GLEW_VERSION_4_2 || GLEW_ARB_texture_storage; }

// The halved chain a bitmap brought for an alW x alH level 0 of alBpp bytes per texel, or null
// when it is not that chain, level for level.
const std::vector<cBitmapData>* MatchingHalvedChain(const std::vector<cBitmapData>* apHalved, int alW, int alH,
                                                    int alBpp) {
  if (apHalved == nullptr || apHalved->empty()) return nullptr;
  // Sizes are compared exactly. For an 8 x 4 level 0 with 4 bytes per texel the list must hold 32,
  // 8 and 4 bytes, for 4 x 2, 2 x 1 and 1 x 1. A missing, extra or differently sized entry gives
  // null, and the caller then halves the levels itself.
  size_t lLevel = 0;
  for (int w = alW, h = alH; w > 1 || h > 1; ++lLevel) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    if (lLevel >= apHalved->size() || (*apHalved)[lLevel].mpData == nullptr ||
        (*apHalved)[lLevel].mlSize != w * h * alBpp)
      return nullptr;
  }
  return lLevel == apHalved->size() ? apHalved : nullptr;
}

}  // namespace

// Shared by all textures. SetCreationFlag reads it to decide whether an sRGB request counts.
int cSDLTexture::mlColorSpaceMode = 0;

cSDLTexture::cSDLTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage,
                         iLowLevelGraphics* apLowLevelGraphics)
    : iTexture(asName, tWString(), aType, aUsage, apLowLevelGraphics) {}

cSDLTexture::~cSDLTexture() { DestroyHandles(); }

// Resets the related state as well, so it can run again with nothing left to delete. Frame objects
// of an animation have mbOwnsHandles false: their destruction leaves the names alone, since the
// animation that made them deletes them here.
void cSDLTexture::DestroyHandles() {
  if (mbOwnsHandles)
    for (GLuint lHandle : mvHandles) glDeleteTextures(1, &lHandle);
  mvHandles.clear();
  mvFrameTextures.clear();
  if (mlTextureBufferObject != kNoBuffer) {
    GLuint lBuffer = mlTextureBufferObject;
    glDeleteBuffers(1, &lBuffer);
    mlTextureBufferObject = kNoBuffer;
  }
  mbIsAnimated = false;
  mbFixedStorage = false;
  mlMemorySize = 0;
}

// Immutable storage cannot be given a new size or format, so glTexImage2D on such a name would be
// refused. Dropping the name makes the next EnsureHandles generate one that can be specified
// again. Other textures keep their names when they are created anew.
void cSDLTexture::ReleaseFixedStorage() {
  if (!mbFixedStorage) return;
  for (GLuint lHandle : mvHandles) glDeleteTextures(1, &lHandle);
  mvHandles.clear();
  mbFixedStorage = false;
}

// Only adds names; those already present are kept and filled again.
void cSDLTexture::EnsureHandles(size_t alCount) {
  while (mvHandles.size() < alCount) {
    GLuint lHandle = 0;
    glGenTextures(1, &lHandle);
    mvHandles.push_back(lHandle);
  }
}

// Returns 0 before creation. With several names it picks the current frame, and a frame number
// outside the list falls back to the first: frame 5 of 4 gives mvHandles[0].
unsigned int cSDLTexture::GetCurrentHandle() const {
  if (!mbCreated || mvHandles.empty()) return 0;
  if (mvHandles.size() >= 2) {
    size_t lFrame = mlCurrentFrame >= 0 && static_cast<size_t>(mlCurrentFrame) < mvHandles.size()
                        ? static_cast<size_t>(mlCurrentFrame)
                        : 0;
    return mvHandles[lFrame];
  }
  return mvHandles[0];
}

unsigned int cSDLTexture::GetFaceTarget(int alFace) const {
  // The six face targets are consecutive values, so face 3 is GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
  // Uploads address a single face, whereas binding and parameters go to the target of the whole
  // cube.
  if (mType == eTextureType_CubeMap) return GL_TEXTURE_CUBE_MAP_POSITIVE_X + alFace;
  return GetGLTextureTargetEnum(mType);
}

// ---- Creation ----

bool cSDLTexture::CreateFromBitmap(cBitmap* apBmp) {
  if (apBmp == nullptr) {
    Error(kTextureErrorLabel, "No bitmap given for texture '%s'\n", GetName().c_str());
    return false;
  }
  ReleaseFixedStorage();
  // Freshness has to be read between the two calls: after ReleaseFixedStorage, which may empty the
  // list, and before EnsureHandles, which fills it. Only a name generated just now is offered to
  // immutable storage; one used before goes level by level.
  const bool bFreshHandle = mvHandles.empty();
  EnsureHandles(1);
  if (mType == eTextureType_CubeMap) {
    if (apBmp->GetNumOfImages() < 6) {
      Error(kTextureErrorLabel, "Bitmap has to few images (%d) to create cubmap texture '%s'\n",
            apBmp->GetNumOfImages(), GetName().c_str());
      return false;
    }
    // Image i goes to face i, so the bitmap's image order is the face order. A face that fails
    // ends creation before the parameters are applied.
    for (int i = 0; i < 6; ++i)
      if (!UploadImageFromBitmap(mvHandles[0], apBmp, i, i)) return false;
  } else if (!UploadImageFromBitmap(mvHandles[0], apBmp, 0, 0, bFreshHandle)) {
    return false;
  }
  ApplyDefaultParameters();
  return true;
}

bool cSDLTexture::UploadImageFromBitmap(unsigned int alHandle, cBitmap* apBmp, int alImage, int alFace,
                                        bool abFreshHandle) {
  // The levels are pointers into the bitmap, not copies, so the bitmap has to stay alive until the
  // upload returns. Collection stops at the first missing level, which keeps the list without
  // gaps.
  std::vector<cLevelData> vLevels;
  for (int lMip = 0; lMip < apBmp->GetNumOfMipMaps(); ++lMip) {
    cBitmapData* pData = apBmp->GetData(alImage, lMip);
    if (pData == nullptr) break;
    vLevels.push_back({pData->mpData, pData->mlSize});
  }
  if (vLevels.empty()) {
    Error(kTextureErrorLabel, "Bitmap has no image %d for texture '%s'\n", alImage, GetName().c_str());
    return false;
  }
  // The halved chain is passed on for image 0 only; the other faces of a cube have theirs made
  // during the upload.
  return UploadImage(alHandle, vLevels, apBmp->GetSize(), apBmp->GetPixelFormat(), alFace, true,
                     alImage == 0 ? &apBmp->GetHalvedMipMaps() : nullptr, abFreshHandle);
}

bool cSDLTexture::UploadImage(unsigned int alHandle, const std::vector<cLevelData>& avLevels,
                              const cVector3l& avSize, ePixelFormat aFormat, int alFace, bool abAllowReduction,
                              const std::vector<cBitmapData>* apHalved, bool abFreshHandle) {
  int lNumLevels = static_cast<int>(avLevels.size());
  // These members are set before any upload because UploadToStorage, UploadLevel and BuildMipChain
  // read the format and size from them. mvSize is replaced below when the image is reduced, and
  // mlMipMapCount once the number of uploaded levels is known.
  mvSize = avSize;
  mPixelFormat = aFormat;
  mbCompressed = IsCompressedPixelFormat(aFormat);
  mlMipMapCount = lNumLevels;
  int lBpp = GetBytesPerPixel(aFormat);

  // Rows go to GL tightly packed, as the bitmap holds them, so every level uploads whatever its
  // row length; a level whose rows are not a multiple of 4 bytes is not dropped, which would leave
  // such an image with no level at all.
  cTightPixelStore pixelStore;

  int lSkip = 0;
  std::vector<unsigned char> vResampled;
  // Reduction has two ways: dropping the top levels of an image that brought several, or
  // resampling a single one. A lone compressed level has no smaller one to fall back on and is not
  // resampled, and depth formats keep their full size.
  if (mlSizeDownScaleLevel > 0 && abAllowReduction && (!mbCompressed || lNumLevels > 1) &&
      !IsDepthPixelFormat(aFormat)) {
    if (lNumLevels > 1) {
      // At least one level survives. A 256 x 256 image with 9 levels and a reduction of 2 starts
      // at source level 2 with mvSize 64 x 64; with just 2 levels it starts at level 1, 128 x 128.
      lSkip = std::min(lNumLevels - 1, mlSizeDownScaleLevel);
      mvSize = cVector3l(std::max(avSize.x >> lSkip, 1), std::max(avSize.y >> lSkip, 1),
                         std::max(avSize.z >> lSkip, 1));
    } else if ((mType == eTextureType_2D || mType == eTextureType_CubeMap) && avSize.x > mvMinDownScaleSize.x &&
               avSize.y > mvMinDownScaleSize.y && avLevels[0].mpData &&
               avLevels[0].mlSize >= static_cast<int64_t>(avSize.x) * avSize.y * lBpp) {
      // Halving stops early once the width is down to the minimum. With a minimum width of 256 and
      // a reduction of 3, 1024 x 1024 goes to 512 and then 256, and the third step is not taken.
      cVector3l vNewSize = avSize;
      for (int i = 0; i < mlSizeDownScaleLevel; ++i) {
        vNewSize.x = std::max(vNewSize.x / 2, 1);
        vNewSize.y = std::max(vNewSize.y / 2, 1);
        if (vNewSize.x <= mvMinDownScaleSize.x) break;
      }
      vResampled.assign(static_cast<size_t>(vNewSize.x) * vNewSize.y * lBpp, 0);
      // The pixels are read and written in the format's own type; GLU knows no half floats, and
      // an image it can't scale keeps its size.
      GLenum lFormat = GetGLPixelFormatEnum(aFormat);
      GLenum lDataType = GetGLPixelDataTypeEnum(aFormat);
      // gluScaleImage returns 0 on success, and only then does mvSize change. From here on, an
      // empty vResampled means that the first level comes from the caller's own data.
      if (gluScaleImage(lFormat, avSize.x, avSize.y, lDataType, avLevels[0].mpData, vNewSize.x, vNewSize.y, lDataType,
                        vResampled.data()) == 0) {
        mvSize.x = vNewSize.x;
        mvSize.y = vNewSize.y;
      } else {
        vResampled.clear();
      }
    }
  }

  glBindTexture(GetGLTextureTargetEnum(mType), alHandle);

  // A level 0 resampled here has no halved chain of the bitmap's.
  if (!vResampled.empty()) apHalved = nullptr;
  // Immutable storage is tried first. When it returns false it has not touched the name, so the
  // loop below can still specify it freely. When it returns true the levels are complete,
  // including any chain, and BuildMipChain is not needed.
  if (abFreshHandle && vResampled.empty() && UploadToStorage(avLevels, lSkip, apHalved)) return true;

  int lLastLevel = mbUseMipMaps ? lNumLevels - 1 : lSkip;
  cVector3l vLevelSize = mvSize;
  int lUploaded = 0;
  for (int lSrc = lSkip; lSrc <= lLastLevel; ++lSrc) {
    // Halving can bring a side to 0, so it is lifted back to 1 here: 4 x 1 becomes 2 x 0 and is
    // uploaded as 2 x 1.
    vLevelSize = cVector3l(std::max(vLevelSize.x, 1), std::max(vLevelSize.y, 1), std::max(vLevelSize.z, 1));
    const unsigned char* pData = avLevels[lSrc].mpData;
    int lByteSize = avLevels[lSrc].mlSize;
    if (lUploaded == 0 && !vResampled.empty()) {
      pData = vResampled.data();
      lByteSize = static_cast<int>(vResampled.size());
    }
    // GL reads a whole level from the pointer, so a short block would be read past its end.
    int64_t lNeeded = static_cast<int64_t>(vLevelSize.x) * vLevelSize.y * vLevelSize.z * lBpp;
    // Null data is let through, since it reserves the level without pixels. A short level ends the
    // loop and the levels before it stay. At 3 bytes per texel, a 100 x 100 level needs 30000
    // bytes.
    if (pData && !mbCompressed && lByteSize < lNeeded) {
      Error(kTextureErrorLabel, "Level %d of texture '%s' holds %d bytes, %lld needed\n", lSrc, GetName().c_str(),
            lByteSize, static_cast<long long>(lNeeded));
      break;
    }
    UploadLevel(lUploaded, pData, lByteSize, vLevelSize, alFace);
    ++lUploaded;
    vLevelSize.x /= 2;
    vLevelSize.y /= 2;
    // The layers of an array do not shrink from level to level, unlike the depth of a 3D texture.
    if (mType != eTextureType_2DArray) vLevelSize.z /= 2;
  }
  mlMipMapCount = lUploaded;
  mbCreated = true;
  if (lUploaded == 0) return false;

  // The chain must start from the same pixels as the uploaded level 0, so from the resampled ones
  // when there are any.
  if (mbUseMipMaps && lNumLevels <= 1)
    BuildMipChain(vResampled.empty() ? avLevels[0].mpData : vResampled.data(), alFace, apHalved);
  return true;
}

bool cSDLTexture::UploadToStorage(const std::vector<cLevelData>& avLevels, int alSkip,
                                  const std::vector<cBitmapData>* apHalved) {
  // Declines anything but a plain 2D colour texture. Each refusal in this method comes before
  // glTexStorage2D, because that call fixes the size and level count of the name for good. The
  // method relies on UploadImage having bound the name and set up tightly packed rows.
  const GLenum lStorage = GetStorageFormat(mPixelFormat, mbSRGB);
  if (mType != eTextureType_2D || IsRenderTarget() || mbCompressed || lStorage == 0 || !HasTextureStorage())
    return false;
  const int lBpp = GetBytesPerPixel(mPixelFormat);
  const int lNumLevels = static_cast<int>(avLevels.size());

  // Every level and its texels, found before the storage is made; a level GL would read past the
  // end of is left to the level-by-level upload, which says so.
  struct sLevel {
    const unsigned char* mpData;
    int mlSize;
    int mlW, mlH;
  };
  std::vector<sLevel> vLevels;
  const int lLastLevel = mbUseMipMaps ? lNumLevels - 1 : alSkip;
  int w = std::max(mvSize.x, 1), h = std::max(mvSize.y, 1);
  for (int lSrc = alSkip; lSrc <= lLastLevel; ++lSrc) {
    const cLevelData& level = avLevels[lSrc];
    if (level.mpData == nullptr || level.mlSize < static_cast<int64_t>(w) * h * lBpp) return false;
    vLevels.push_back({level.mpData, level.mlSize, w, h});
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
  }
  // One level wanting its chain: halved as the level-by-level upload halves it, by the bitmap's
  // reader when it brought the chain, else here.
  std::vector<std::vector<unsigned char>> vHalved;
  if (mbUseMipMaps && lNumLevels <= 1) {
    // A size such as 300 x 200 is left to BuildMipChain, which has GL derive the chain instead of
    // halving it.
    if (!cMath::IsPow2(mvSize.x) || !cMath::IsPow2(mvSize.y)) return false;
    const std::vector<cBitmapData>* pChain = MatchingHalvedChain(apHalved, mvSize.x, mvSize.y, lBpp);
    w = mvSize.x;
    h = mvSize.y;
    for (size_t lLevel = 0; w > 1 || h > 1; ++lLevel) {
      const int lW = std::max(w / 2, 1), lH = std::max(h / 2, 1);
      const unsigned char* pData = nullptr;
      if (pChain) {
        pData = (*pChain)[lLevel].mpData;
      } else {
        // Each halved level has a vector of its own, as vLevels keeps pointers to them until the
        // upload. Growing vHalved moves those vectors but not their bytes, so the pointers stay
        // valid.
        vHalved.emplace_back(static_cast<size_t>(lW) * lH * lBpp);
        // The source is the level added last, so each level is made from the one above: 8 x 2
        // gives 4 x 1, 2 x 1 and 1 x 1.
        HalveBitmapLevel(vLevels.back().mpData, w, h, lBpp, vHalved.back().data());
        pData = vHalved.back().data();
      }
      vLevels.push_back({pData, lW * lH * lBpp, lW, lH});
      w = lW;
      h = lH;
    }
  }

  // Storage holds no levels below 1 x 1; a file that lists more keeps the level-by-level upload.
  size_t lMaxLevels = 1;
  // A largest side of 256 halves 8 times to reach 1, which allows 9 levels.
  for (int lSide = std::max(vLevels[0].mlW, vLevels[0].mlH); lSide > 1; lSide /= 2) ++lMaxLevels;
  if (vLevels.size() > lMaxLevels) return false;

  const GLenum lTarget = GetGLTextureTargetEnum(mType);
  const GLenum lFormat = GetGLPixelFormatEnum(mPixelFormat);
  const GLenum lDataType = GetGLPixelDataTypeEnum(mPixelFormat);
  // One call reserves all the levels, and glTexSubImage2D then fills them, since glTexImage2D is
  // not allowed on immutable storage.
  glTexStorage2D(lTarget, static_cast<GLsizei>(vLevels.size()), lStorage, vLevels[0].mlW, vLevels[0].mlH);
  for (size_t i = 0; i < vLevels.size(); ++i) {
    glTexSubImage2D(lTarget, static_cast<GLint>(i), 0, 0, vLevels[i].mlW, vLevels[i].mlH, lFormat, lDataType,
                    vLevels[i].mpData);
    mlMemorySize += vLevels[i].mlSize;
  }
  mlMipMapCount = static_cast<int>(vLevels.size());
  mbCreated = true;
  // Tells the next creation to give up this name through ReleaseFixedStorage.
  mbFixedStorage = true;
  return true;
}

void cSDLTexture::UploadLevel(int alLevel, const unsigned char* apData, int alByteSize, const cVector3l& avSize,
                              int alFace) {
  mlMemorySize += alByteSize;
  mbCompressed = IsCompressedPixelFormat(mPixelFormat);
  GLenum lTarget = GetFaceTarget(alFace);

  if (mbCompressed) {
    GLenum lInternal = GetGLCompressedFormatEnum(mPixelFormat, mbSRGB);
    switch (mType) {
      case eTextureType_1D:
        glCompressedTexImage1D(lTarget, alLevel, lInternal, avSize.x, 0, alByteSize, apData);
        break;
      case eTextureType_2D:
      case eTextureType_CubeMap:
        glCompressedTexImage2D(lTarget, alLevel, lInternal, avSize.x, avSize.y, 0, alByteSize, apData);
        break;
      case eTextureType_3D:
      case eTextureType_2DArray:
        glCompressedTexImage3D(lTarget, alLevel, lInternal, avSize.x, avSize.y, avSize.z, 0, alByteSize, apData);
        break;
      default: break;
    }
    return;
  }

  GLint lInternal = static_cast<GLint>(GetGLInternalFormatEnum(mPixelFormat, mbSRGB));
  GLenum lFormat = GetGLPixelFormatEnum(mPixelFormat);
  GLenum lDataType = GetGLPixelDataTypeEnum(mPixelFormat);
  std::vector<uint32_t> vWidened;
  const void* pPixels = GetGLReadableData(mPixelFormat, apData, avSize, vWidened);
  switch (mType) {
    case eTextureType_1D:
      glTexImage1D(lTarget, alLevel, lInternal, avSize.x, 0, lFormat, lDataType, pPixels);
      break;
    case eTextureType_2D:
    case eTextureType_CubeMap:
      // A level with a side that is not a power of two is allocated empty first and filled by a
      // second call.
      if (pPixels == nullptr || (cMath::IsPow2(avSize.x) && cMath::IsPow2(avSize.y))) {
        glTexImage2D(lTarget, alLevel, lInternal, avSize.x, avSize.y, 0, lFormat, lDataType, pPixels);
      } else {
        glTexImage2D(lTarget, alLevel, lInternal, avSize.x, avSize.y, 0, lFormat, lDataType, nullptr);
        glTexSubImage2D(lTarget, alLevel, 0, 0, avSize.x, avSize.y, lFormat, lDataType, pPixels);
      }
      break;
    case eTextureType_3D:
    case eTextureType_2DArray:
      glTexImage3D(lTarget, alLevel, lInternal, avSize.x, avSize.y, avSize.z, 0, lFormat, lDataType, pPixels);
      break;
    case eTextureType_Buffer: {
      // The buffer object is made and attached once. Later uploads replace its contents with
      // glBufferData, and the texture sees them because it refers to the buffer rather than to a
      // copy.
      bool bNew = mlTextureBufferObject == kNoBuffer;
      if (bNew) {
        GLuint lBuffer = 0;
        glGenBuffers(1, &lBuffer);
        mlTextureBufferObject = lBuffer;
      }
      glBindBuffer(GL_TEXTURE_BUFFER, mlTextureBufferObject);
      glBufferData(GL_TEXTURE_BUFFER, alByteSize, apData, GL_DYNAMIC_DRAW);
      glBindBuffer(GL_TEXTURE_BUFFER, 0);
      // A buffer's texels are read by sized formats only: the plain 8-bit RGBA of the table
      // above would be refused and leave the texture without texels.
      GLenum lBufferFormat = static_cast<GLenum>(lInternal);
      if (lBufferFormat == GL_RGBA || lBufferFormat == GL_SRGB8_ALPHA8) lBufferFormat = GL_RGBA8;
      if (bNew) glTexBuffer(GL_TEXTURE_BUFFER, lBufferFormat, mlTextureBufferObject);
      break;
    }
    default: break;
  }
}

void cSDLTexture::BuildMipChain(const unsigned char* apData, int alFace,
                                const std::vector<cBitmapData>* apHalved) {
  // The count starts over with level 0 and grows at the end, once it is certain that there is a
  // chain.
  mlMipMapCount = 1;
  int lBpp = GetBytesPerPixel(mPixelFormat);
  // Unless they are render targets, compressed formats and those above 4 bytes per texel get no
  // chain here. Clearing mbUseMipMaps lets GetMinFilter pick filters that do not look for further
  // levels, and makes a later GenerateMipmaps do nothing.
  if (!IsRenderTarget() && (mbCompressed || lBpp > 4)) {
    mbUseMipMaps = false;
    return;
  }

  GLenum lTarget = GetGLTextureTargetEnum(mType);
  GLint lInternal = static_cast<GLint>(GetGLInternalFormatEnum(mPixelFormat, mbSRGB));
  GLenum lFormat = GetGLPixelFormatEnum(mPixelFormat);
  GLenum lDataType = GetGLPixelDataTypeEnum(mPixelFormat);
  // Without pixels the GLU builders have nothing to read, they take no depth with stencil, and
  // they would rescale a level 0 that is not a power of two to one that is; GL derives the chain
  // from level 0 as it was uploaded.
  bool bUseGL = IsRenderTarget() || mType == eTextureType_3D || mType == eTextureType_2DArray || apData == nullptr ||
                IsDepthPixelFormat(mPixelFormat) || !cMath::IsPow2(mvSize.x) ||
                (mType != eTextureType_1D && !cMath::IsPow2(mvSize.y));
  if (mType == eTextureType_Buffer) return;
  if (!bUseGL && mType != eTextureType_1D && lDataType == GL_UNSIGNED_BYTE) {
    // Level 0 is already uploaded; the levels below are halved here, byte for byte as GLU would.
    // The bitmap's reader may have halved them already.
    cTightPixelStore pixelStore;
    GLenum lFace = GetFaceTarget(alFace);
    const std::vector<cBitmapData>* pChain = MatchingHalvedChain(apHalved, mvSize.x, mvSize.y, lBpp);
    std::vector<unsigned char> vAbove, vBelow;
    const unsigned char* pAbove = apData;
    int w = mvSize.x, h = mvSize.y;
    for (int lLevel = 1; w > 1 || h > 1; ++lLevel) {
      const unsigned char* pBelow = nullptr;
      if (pChain) {
        pBelow = (*pChain)[static_cast<size_t>(lLevel) - 1].mpData;
      } else {
        vBelow.resize(static_cast<size_t>(std::max(w / 2, 1)) * std::max(h / 2, 1) * lBpp);
        HalveBitmapLevel(pAbove, w, h, lBpp, vBelow.data());
        pBelow = vBelow.data();
      }
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      glTexImage2D(lFace, lLevel, lInternal, w, h, 0, lFormat, lDataType, pBelow);
      if (!pChain) {
        // The level just uploaded becomes the source of the next. Swapping keeps its bytes in
        // vAbove and hands the old buffer back for reuse, and pAbove has to be set again because
        // it still points to the previous source.
        vAbove.swap(vBelow);
        pAbove = vAbove.data();
      }
    }
  } else if (!bUseGL) {
    cTightPixelStore pixelStore;
    GLint lResult = 0;
    // The GLU builders return 0 on success and upload level 0 again along with the rest.
    if (mType == eTextureType_1D)
      lResult = gluBuild1DMipmaps(lTarget, lInternal, mvSize.x, lFormat, lDataType, apData);
    else
      lResult = gluBuild2DMipmaps(GetFaceTarget(alFace), lInternal, mvSize.x, mvSize.y, lFormat, lDataType, apData);
    // GLU knows no half floats; GL then derives the chain from the level 0 already uploaded.
    bUseGL = lResult != 0;
  }
  // Without glGenerateMipmap there is no chain, so the flag is cleared and the texture is sampled
  // from level 0 alone.
  if (bUseGL) {
    if (HasGenerateMipmap())
      glGenerateMipmap(lTarget);
    else
      mbUseMipMaps = false;
  }

  if (!mbUseMipMaps) return;
  // Counts the levels below level 0 and adds their sizes. For 8 x 4 x 1 with 4 bytes per texel
  // this adds 32, 8 and 4 bytes and ends at 4 levels.
  cVector3l vSize = mvSize;
  while (vSize.x > 1 || vSize.y > 1 || vSize.z > 1) {
    vSize = cVector3l(std::max(vSize.x / 2, 1), std::max(vSize.y / 2, 1), std::max(vSize.z / 2, 1));
    mlMemorySize += vSize.x * vSize.y * vSize.z * lBpp;
    ++mlMipMapCount;
  }
}

// Returns 0 for a filter it does not know, which ApplyDefaultParameters replaces with a linear
// default and SetFilter does not pass to GL.
unsigned int cSDLTexture::GetMinFilter(eTextureFilter aFilter) const {
  switch (aFilter) {
    case eTextureFilter_Nearest: return mbUseMipMaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case eTextureFilter_Bilinear: return mbUseMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case eTextureFilter_Trilinear: return mbUseMipMaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    default: return 0;
  }
}

// Magnification does not use the smaller levels, so trilinear gives the same GL filter as
// bilinear.
unsigned int cSDLTexture::GetMagFilter(eTextureFilter aFilter) const {
  switch (aFilter) {
    case eTextureFilter_Nearest: return GL_NEAREST;
    case eTextureFilter_Bilinear:
    case eTextureFilter_Trilinear: return GL_LINEAR;
    default: return 0;
  }
}

// Writes to mvHandles[0] only; an animation swaps each frame's name there in turn. It has to run
// after the upload, as the filters and the highest level depend on mbUseMipMaps and mlMipMapCount,
// which the upload may change.
void cSDLTexture::ApplyDefaultParameters() {
  if (mType == eTextureType_Buffer || !mbCreated) return;
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  glBindTexture(lTarget, mvHandles[0]);

  // The stored filter decides, so one chosen before creation takes effect now.
  GLenum lMinFilter = GetMinFilter(mFilter);
  GLenum lMagFilter = GetMagFilter(mFilter);
  if (lMinFilter == 0) lMinFilter = mbUseMipMaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
  if (lMagFilter == 0) lMagFilter = GL_LINEAR;
  glTexParameteri(lTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(lMinFilter));
  glTexParameteri(lTarget, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(lMagFilter));
  // The highest level is the count minus one, so 9 levels give 8. GL's default of 1000 would make
  // a texture without its full chain incomplete under a mipmapped filter.
  glTexParameteri(lTarget, GL_TEXTURE_MAX_LEVEL, mbUseMipMaps && mlMipMapCount >= 2 ? mlMipMapCount - 1 : 0);

  glTexParameteri(lTarget, GL_TEXTURE_WRAP_S, static_cast<GLint>(GetGLWrapEnum(mWrapS)));
  glTexParameteri(lTarget, GL_TEXTURE_WRAP_T, static_cast<GLint>(GetGLWrapEnum(mWrapT)));
  glTexParameteri(lTarget, GL_TEXTURE_WRAP_R, static_cast<GLint>(GetGLWrapEnum(mWrapR)));

  glTexParameteri(lTarget, GL_TEXTURE_COMPARE_MODE, static_cast<GLint>(GetGLTextureCompareMode(mCompareMode)));
  glTexParameteri(lTarget, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(GetGLTextureCompareFunc(mCompareFunc)));
  // GL's own lower limit is -1000, so an untouched minimum stays GL's rather than the stored 0.
  if (mbLodChosen) {
    glTexParameterf(lTarget, GL_TEXTURE_MIN_LOD, mfMinLod);
    glTexParameterf(lTarget, GL_TEXTURE_MAX_LOD, mfMaxLod);
  }

  if (mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_AnisotropicFiltering) &&
      mfAnisotropyDegree <= static_cast<float>(mpLowLevelGraphics->GetCaps(eGraphicCaps_MaxAnisotropicFiltering)))
    glTexParameterf(lTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT, mfAnisotropyDegree);
}

bool cSDLTexture::CreateCubeFromBitmapVec(const tBitmapVec& avBitmaps) {
  if (IsRenderTarget() || mType != eTextureType_CubeMap) return false;
  if (avBitmaps.size() < 6) {
    Error(kTextureErrorLabel, "Only %d bitmaps supplied for creation of cube map, 6 needed.",
          static_cast<int>(avBitmaps.size()));
    return false;
  }
  // All six bitmaps are checked before ReleaseFixedStorage and the uploads, so a missing one
  // leaves an existing texture as it was.
  for (int i = 0; i < 6; ++i)
    if (avBitmaps[i] == nullptr) {
      Error(kTextureErrorLabel, "Bitmap %d missing for cube map '%s'\n", i, GetName().c_str());
      return false;
    }
  ReleaseFixedStorage();
  EnsureHandles(1);
  for (int i = 0; i < 6; ++i)
    if (!UploadImageFromBitmap(mvHandles[0], avBitmaps[i], 0, i)) return false;
  ApplyDefaultParameters();
  return true;
}

bool cSDLTexture::CreateAnimFromBitmapVec(const tBitmapVec& avBitmaps) {
  ReleaseFixedStorage();
  // Each frame gets a GL name of its own. A failure part way returns false before the frame
  // objects are rebuilt.
  EnsureHandles(avBitmaps.size());
  for (size_t i = 0; i < avBitmaps.size(); ++i) {
    cBitmap* pBmp = avBitmaps[i];
    if (pBmp == nullptr) {
      Error(kTextureErrorLabel, "Frame %d of texture '%s' has no bitmap\n", static_cast<int>(i), GetName().c_str());
      return false;
    }
    if (mType == eTextureType_CubeMap) {
      if (pBmp->GetNumOfImages() < 6) {
        Error(kTextureErrorLabel, "Bitmap has to few images (%d) to create cubmap texture '%s'\n",
              pBmp->GetNumOfImages(), GetName().c_str());
        return false;
      }
      for (int lFace = 0; lFace < 6; ++lFace)
        if (!UploadImageFromBitmap(mvHandles[i], pBmp, lFace, lFace)) return false;
    } else if (!UploadImageFromBitmap(mvHandles[i], pBmp, 0, 0)) {
      return false;
    }
    // Default parameters go to the name just filled.
    std::swap(mvHandles[0], mvHandles[i]);
    ApplyDefaultParameters();
    // Swapped back so that name i stays with frame i.
    std::swap(mvHandles[0], mvHandles[i]);
  }

  mbIsAnimated = true;
  // Dropping the old frame objects invalidates pointers that GetFrameTexture returned earlier. The
  // GL names survive, as frames do not own them.
  mvFrameTextures.clear();
  for (size_t i = 0; i < mvHandles.size(); ++i) {
    auto pFrame = std::make_unique<cSDLTexture>(GetName(), mType, mUsage, mpLowLevelGraphics);
    pFrame->mvSize = mvSize;
    pFrame->mWrapS = mWrapS;
    pFrame->mWrapT = mWrapT;
    pFrame->mWrapR = mWrapR;
    pFrame->mFilter = mFilter;
    pFrame->mfAnisotropyDegree = mfAnisotropyDegree;
    pFrame->mCompareMode = mCompareMode;
    pFrame->mCompareFunc = mCompareFunc;
    pFrame->mbUseMipMaps = mbUseMipMaps;
    pFrame->mbCompressed = mbCompressed;
    pFrame->mPixelFormat = mPixelFormat;
    pFrame->mvHandles.push_back(mvHandles[i]);
    // The frame object only borrows the name; without this its destructor would delete a texture
    // the animation still uses.
    pFrame->mbOwnsHandles = false;
    pFrame->mbCreated = true;
    mvFrameTextures.push_back(std::move(pFrame));
  }
  return true;
}

bool cSDLTexture::CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char* apData) {
  ReleaseFixedStorage();
  EnsureHandles(1);
  // Sides of 0 become 1, so a 1D size given as 64 x 0 x 0 is stored as 64 x 1 x 1.
  mvSize = cVector3l(std::max(avSize.x, 1), std::max(avSize.y, 1), std::max(avSize.z, 1));
  mPixelFormat = aFormat;
  mbCompressed = IsCompressedPixelFormat(aFormat);
  if (apData)
    mlMipMapCount = 1;
  else
    mlMipMapCount = static_cast<int>(std::log2(static_cast<float>(std::max({mvSize.x, mvSize.y, mvSize.z}))));

  GLenum lTarget = GetGLTextureTargetEnum(mType);
  glBindTexture(lTarget, mvHandles[0]);
  int lByteSize = static_cast<int>(GetPixelDataSize(aFormat, mvSize));
  DiscardGLErrors();
  {
    cTightPixelStore pixelStore;
    if (mType == eTextureType_CubeMap)
      for (int lFace = 0; lFace < 6; ++lFace) UploadLevel(0, apData, lByteSize, mvSize, lFace);
    else
      UploadLevel(0, apData, lByteSize, mvSize, 0);
  }
  // The check covers level 0 of each face uploaded above. A refusal returns before mbCreated is
  // set, so GetCurrentHandle keeps giving 0 for a new texture.
  GLenum lError = glGetError();
  if (lError != GL_NO_ERROR) {
    Error(kTextureErrorLabel, "GL refused %d x %d x %d pixels of format %d for texture '%s' (error 0x%x)\n", mvSize.x,
          mvSize.y, mvSize.z, static_cast<int>(aFormat), GetName().c_str(), lError);
    DiscardGLErrors();
    mlMemorySize = 0;
    return false;
  }
  mbCreated = true;

  if (mbUseMipMaps) {
    // Every face was given level 0, so every face needs its chain or the cube is incomplete.
    int lFaces = mType == eTextureType_CubeMap ? 6 : 1;
    // BuildMipChain may clear mbUseMipMaps. The loop then stops, since the remaining faces share
    // the same format and size.
    for (int lFace = 0; lFace < lFaces && mbUseMipMaps; ++lFace) BuildMipChain(apData, lFace);
  }
  ApplyDefaultParameters();
  return true;
}

void cSDLTexture::SetRawData(int alLevel, const cVector3l& avOffset, const cVector3l& avSize, ePixelFormat aFormat,
                             const void* apData) {
  // A region can only be written into a level that exists, hence the mbCreated check. Only
  // mvHandles[0] is updated, which for an animation is its first frame.
  if (!mbCreated || apData == nullptr || mvHandles.empty()) return;
  // GL takes block-compressed regions only through its compressed calls, which these rows don't fit.
  if (IsCompressedPixelFormat(aFormat)) {
    Error(kTextureErrorLabel, "Cannot update a region of texture '%s' with block-compressed pixels\n",
          GetName().c_str());
    return;
  }
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  GLenum lFormat = GetGLPixelFormatEnum(aFormat);
  GLenum lDataType = GetGLPixelDataTypeEnum(aFormat);
  glBindTexture(lTarget, mvHandles[0]);

  // Rows are read as the engine stores them, tightly packed, as at creation.
  cTightPixelStore pixelStore;
  std::vector<uint32_t> vWidened;
  const void* pPixels = GetGLReadableData(aFormat, apData, avSize, vWidened);
  switch (mType) {
    case eTextureType_1D:
      glTexSubImage1D(lTarget, alLevel, avOffset.x, avSize.x, lFormat, lDataType, pPixels);
      break;
    case eTextureType_2D:
      glTexSubImage2D(lTarget, alLevel, avOffset.x, avOffset.y, avSize.x, avSize.y, lFormat, lDataType, pPixels);
      break;
    case eTextureType_3D:
    case eTextureType_2DArray:
      glTexSubImage3D(lTarget, alLevel, avOffset.x, avOffset.y, avOffset.z, avSize.x, avSize.y, avSize.z, lFormat,
                      lDataType, pPixels);
      break;
    case eTextureType_Buffer: {
      // Buffers are addressed in bytes along x: at 4 bytes per texel, offset 10 and size 5 become
      // byte offset 40 and length 20.
      int lBpp = GetBytesPerPixel(aFormat);
      glBindBuffer(GL_TEXTURE_BUFFER, mlTextureBufferObject);
      glBufferSubData(GL_TEXTURE_BUFFER, lBpp * avOffset.x, lBpp * avSize.x, apData);
      glBindBuffer(GL_TEXTURE_BUFFER, 0);
      break;
    }
    default: break;
  }
}

// ---- Parameters ----

void cSDLTexture::SetCreationFlag(bool abX) {
  // The flag is ignored in the other modes. It must be set before creation, because mbSRGB is read
  // when the upload picks the GL format.
  if (mlColorSpaceMode == 3) mbSRGB = abX;
}

// Reaches all the names, so one call changes each frame of an animation. The last name stays bound
// afterwards.
void cSDLTexture::SetParameterOnHandles(unsigned int alParam, int alValue) {
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  for (GLuint lHandle : mvHandles) {
    glBindTexture(lTarget, lHandle);
    glTexParameteri(lTarget, alParam, alValue);
  }
}

void cSDLTexture::SetFilter(eTextureFilter aFilter) {
  if (aFilter == mFilter) return;
  mFilter = aFilter;
  if (!mbCreated) return;
  GLenum lMin = GetMinFilter(aFilter);
  GLenum lMag = GetMagFilter(aFilter);
  // An unknown filter is stored but leaves GL's current filters in place.
  if (lMin == 0 || lMag == 0) return;
  SetParameterOnHandles(GL_TEXTURE_MIN_FILTER, static_cast<GLint>(lMin));
  SetParameterOnHandles(GL_TEXTURE_MAG_FILTER, static_cast<GLint>(lMag));
}

void cSDLTexture::SetAnisotropyDegree(float afX) {
  if (mpLowLevelGraphics == nullptr || !mpLowLevelGraphics->GetCaps(eGraphicCaps_AnisotropicFiltering)) return;
  // A degree outside 1 to the device's maximum is ignored, and the earlier value stays.
  if (afX < 1.0f || afX > static_cast<float>(mpLowLevelGraphics->GetCaps(eGraphicCaps_MaxAnisotropicFiltering)))
    return;
  if (afX == mfAnisotropyDegree) return;
  // Kept before creation too; creation applies it.
  mfAnisotropyDegree = afX;
  if (!mbCreated) return;
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  for (GLuint lHandle : mvHandles) {
    glBindTexture(lTarget, lHandle);
    glTexParameterf(lTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT, afX);
  }
}

void cSDLTexture::SetWrapS(eTextureWrap aMode) {
  // A created texture of its own holds the stored mode already: creation applied it, as every
  // change since. Frames share their names with the animation, whose changes they do not see.
  if (aMode == mWrapS && mbCreated && mbOwnsHandles && mvFrameTextures.empty()) return;
  mWrapS = aMode;
  if (mbCreated) SetParameterOnHandles(GL_TEXTURE_WRAP_S, static_cast<GLint>(GetGLWrapEnum(aMode)));
}

void cSDLTexture::SetWrapT(eTextureWrap aMode) {
  // A created texture of its own holds the stored mode already: creation applied it, as every
  // change since. Frames share their names with the animation, whose changes they do not see.
  if (aMode == mWrapT && mbCreated && mbOwnsHandles && mvFrameTextures.empty()) return;
  mWrapT = aMode;
  if (mbCreated) SetParameterOnHandles(GL_TEXTURE_WRAP_T, static_cast<GLint>(GetGLWrapEnum(aMode)));
}

void cSDLTexture::SetWrapR(eTextureWrap aMode) {
  // A created texture of its own holds the stored mode already: creation applied it, as every
  // change since. Frames share their names with the animation, whose changes they do not see.
  if (aMode == mWrapR && mbCreated && mbOwnsHandles && mvFrameTextures.empty()) return;
  mWrapR = aMode;
  if (mbCreated) SetParameterOnHandles(GL_TEXTURE_WRAP_R, static_cast<GLint>(GetGLWrapEnum(aMode)));
}

void cSDLTexture::SetWrapSTR(eTextureWrap aMode) {
  SetWrapS(aMode);
  SetWrapT(aMode);
  SetWrapR(aMode);
}

// Before creation the mode is only stored, and ApplyDefaultParameters writes it later.
void cSDLTexture::SetCompareMode(eTextureCompareMode aMode) {
  mCompareMode = aMode;
  if (mbCreated) SetParameterOnHandles(GL_TEXTURE_COMPARE_MODE, static_cast<GLint>(GetGLTextureCompareMode(aMode)));
}

void cSDLTexture::SetCompareFunc(eTextureCompareFunc aFunc) {
  mCompareFunc = aFunc;
  if (mbCreated) SetParameterOnHandles(GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(GetGLTextureCompareFunc(aFunc)));
}

void cSDLTexture::SetMinLod(float afX) {
  mfMinLod = afX;
  // Makes ApplyDefaultParameters write the limits at creation. Before that there are no names, so
  // the loop does nothing and the stored value is what counts.
  mbLodChosen = true;
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  for (GLuint lHandle : mvHandles) {
    glBindTexture(lTarget, lHandle);
    glTexParameterf(lTarget, GL_TEXTURE_MIN_LOD, afX);
  }
}

void cSDLTexture::SetMaxLod(float afX) {
  mfMaxLod = afX;
  // The flag is shared with SetMinLod: once either limit is set, creation writes both.
  mbLodChosen = true;
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  for (GLuint lHandle : mvHandles) {
    glBindTexture(lTarget, lHandle);
    glTexParameterf(lTarget, GL_TEXTURE_MAX_LOD, afX);
  }
}

void cSDLTexture::GenerateMipmaps() {
  // Rebuilds the lower levels from level 0, for instance after its pixels changed.
  if (!mbUseMipMaps || mType == eTextureType_Buffer || !HasGenerateMipmap()) return;
  GLenum lTarget = GetGLTextureTargetEnum(mType);
  for (GLuint lHandle : mvHandles) {
    glBindTexture(lTarget, lHandle);
    glGenerateMipmap(lTarget);
  }
}

iTexture* cSDLTexture::GetFrameTexture(int alFrame) {
  // The result stays owned by this texture. An out-of-range number gives the first frame, and a
  // texture without frames returns itself, so the caller never gets null.
  if (alFrame >= 0 && static_cast<size_t>(alFrame) < mvFrameTextures.size()) return mvFrameTextures[alFrame].get();
  if (!mvFrameTextures.empty()) return mvFrameTextures[0].get();
  return this;
}

}  // namespace vyke
