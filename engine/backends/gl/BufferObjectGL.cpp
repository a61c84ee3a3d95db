/*
 * Moves data into GL buffers and from texture to texture by way of one. Uniform data goes through
 * a CPU staging copy: with a fixed block size each changed block takes the next place in a ring,
 * and with size 0 the buffer is a stream of aligned ranges. For the stream, workers call
 * ReserveRange and WriteToStaging, then the main thread calls FlushStaging; SetData is the direct
 * route. These paths share mlWritePosition, and all uploads end in Upload. Pixel transfer buffers
 * skip the staging copy.
 */
#include "engine/backends/gl/BufferObjectGL.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Caps the requested block size before rounding, and is also the byte budget that decides how many
// blocks the ring gets.
constexpr int kMaxBlockBytes = 65535;
constexpr int kMaxBlockCount = 64;

// Integer division drops the remainder, so 100 with a multiple of 16 gives 115 / 16 = 7, then 112.
// It works for multiples that are not powers of two, and the early exit keeps 0 from being used as
// a divisor.
int64_t RoundUp(int64_t alX, int64_t alMultiple) {
  if (alMultiple <= 1) return alX;
  return (alX + alMultiple - 1) / alMultiple * alMultiple;
}

}  // namespace

cBufferObjectGL::cBufferObjectGL(iLowLevelGraphics* apLowLevelGraphics, const tString& asName, int alSize,
                                 eGpuBufferType aType)
    : iGpuBufferObject(apLowLevelGraphics, asName, aType), mlSize(alSize) {
  bool bBlockKind = aType == eGpuBufferType_Uniform || aType == eGpuBufferType_TransformFeedback;
  if (bBlockKind) {
    // A size of 0 leaves mlBlockSize at 0, which is exactly what IsStreamMode tests. Any other
    // size gives a fixed block; a negative one counts as 1 byte and becomes 16.
    if (alSize != 0) {
      mlBlockSize = static_cast<int>(RoundUp(std::min(std::max(alSize, 1), kMaxBlockBytes), 16));
      mvStaging.assign(static_cast<size_t>(mlBlockSize), 0);
    } else {
      mvStaging.assign(static_cast<size_t>(kStreamSize), 0);
    }
  }

  GLuint lHandle = 0;
  glGenBuffers(1, &lHandle);
  mlHandle = lHandle;

  if (aType == eGpuBufferType_Uniform) {
    GLint lAlignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &lAlignment);
    // The alignment is kept at 1 or more because AlignUp rounds with it.
    mlOffsetAlignment = std::max(lAlignment, 1);
    glBindBuffer(GL_UNIFORM_BUFFER, mlHandle);
    if (mlBlockSize > 0) {
      // Ring positions are multiples of the block size, and GL accepts a uniform binding only at a
      // multiple of its offset alignment, so the block is rounded a second time. With an alignment
      // of 256, a request for 100 bytes goes to 112 and then 256, and 65535 / 256 = 255 is capped
      // to a ring of 64 blocks. The staging copy is resized to match, since SetData compares and
      // copies up to a whole block.
      mlBlockSize = static_cast<int>(AlignUp(mlBlockSize));
      mvStaging.assign(static_cast<size_t>(mlBlockSize), 0);
      // A block close to 64 KiB still gets a ring of one.
      mlBlockCount = std::max(1, std::min(kMaxBlockBytes / mlBlockSize, kMaxBlockCount));
      glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(mlBlockSize) * mlBlockCount, nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_UNIFORM_BUFFER, kStreamSize, nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
  } else if (aType == eGpuBufferType_PixelTransfer) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mlHandle);
    // GL rejects a negative size, so it is raised to 0. Later uploads replace this storage with
    // one of their own size.
    glBufferData(GL_PIXEL_PACK_BUFFER, std::max(alSize, 0), nullptr, GL_STREAM_COPY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  } else if (aType == eGpuBufferType_TransformFeedback) {
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, mlHandle);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, std::max(alSize, 0), nullptr, GL_DYNAMIC_COPY);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
  }
}

cBufferObjectGL::~cBufferObjectGL() {
  GLuint lHandle = mlHandle;
  if (lHandle) glDeleteBuffers(1, &lHandle);
}

int64_t cBufferObjectGL::AlignUp(int64_t alX) const { return RoundUp(alX, mlOffsetAlignment); }

int64_t cBufferObjectGL::GetStorageSize() const {
  if (mType != eGpuBufferType_Uniform) return mlSize;
  return mlBlockSize > 0 ? static_cast<int64_t>(mlBlockSize) * mlBlockCount : kStreamSize;
}

// A stream reports how far its position has come, alignment padding included; a ring reports its
// full size however many blocks were written.
int64_t cBufferObjectGL::GetUsedSize() {
  if (IsStreamMode()) return mlWritePosition;
  return static_cast<int64_t>(mlBlockSize) * mlBlockCount;
}

// Claims a range without a lock, so several threads may call it at once and get ranges that do not
// overlap. With an alignment of 256 and the position at 256, a request for 100 bytes returns 256
// and moves the position to 512. A refused request leaves the position as it was.
int64_t cBufferObjectGL::ReserveRange(int64_t alSize) {
  int64_t lSize = AlignUp(std::max<int64_t>(alSize, 0));
  int64_t lStart = mlWritePosition.load();
  do {
    // The bound is tested on each pass because a failed exchange reloads lStart with the position
    // another thread has just set.
    if (lStart + lSize > kStreamSize) {
      Error(eLogLabel_Graphics, "Buffer '%s' cannot reserve %lld bytes, its stream is full\n", msName.c_str(),
            static_cast<long long>(alSize));
      return -1;
    }
  } while (!mlWritePosition.compare_exchange_weak(lStart, lStart + lSize));
  return lStart;
}

// Takes no lock: writers stay apart only because each keeps to the range it got from ReserveRange.
// Calls outside stream mode, with null data or with negative numbers are dropped without a log
// entry.
void cBufferObjectGL::WriteToStaging(const void* apData, int alOffset, int alSize) {
  if (!IsStreamMode() || apData == nullptr || alOffset < 0 || alSize < 0) return;
  if (static_cast<int64_t>(alOffset) + alSize >= kStreamSize) return;
  std::memcpy(mvStaging.data() + alOffset, apData, static_cast<size_t>(alSize));
}

// Sends everything reserved so far in one upload. All writers must have finished first, because
// the position is reset here and the staging bytes are read without a lock.
void cBufferObjectGL::FlushStaging() {
  if (!IsStreamMode()) return;
  int64_t lUsed = std::min<int64_t>(mlWritePosition, kStreamSize);
  if (lUsed <= 0) return;
  // The used size is read before this reset. Uploading from position 0 puts each staging byte at
  // the same offset in the GL buffer, so the offsets handed out by ReserveRange are valid there
  // too.
  mlWritePosition = 0;
  Upload(mvStaging.data(), static_cast<int>(lUsed));
}

void cBufferObjectGL::SetData(const void* apData, int alSize) {
  if (apData == nullptr) return;
  if (mType == eGpuBufferType_PixelTransfer) {
    Upload(apData, alSize);
    return;
  }
  if (mType != eGpuBufferType_Uniform && mType != eGpuBufferType_TransformFeedback) return;

  if (IsStreamMode()) {
    if (alSize <= 0 || alSize > kStreamSize) {
      Error(eLogLabel_Graphics, "Buffer '%s' cannot take %d bytes of data\n", msName.c_str(), alSize);
      return;
    }
    // Past the end the stream starts over; Upload orphans the storage then.
    if (mlWritePosition + alSize > kStreamSize) mlWritePosition = 0;
    // Staging and GL buffer use the same offset; for a uniform buffer, Upload then moves the
    // position past these bytes to the next aligned one.
    std::memcpy(mvStaging.data() + mlWritePosition, apData, static_cast<size_t>(alSize));
    Upload(mvStaging.data() + mlWritePosition, alSize);
    return;
  }

  if (alSize < 0) {
    Error(eLogLabel_Graphics, "Buffer '%s' cannot take %d bytes of data\n", msName.c_str(), alSize);
    return;
  }
  // Data longer than the block is cut: with a block of 256 bytes, 300 bytes given means 256 used.
  int lNum = alSize <= mlBlockSize ? alSize : mlBlockSize;
  // Bytes equal to the staging copy end the call here, so the ring does not advance and the write
  // position keeps naming the same block.
  if (std::memcmp(mvStaging.data(), apData, static_cast<size_t>(lNum)) == 0) return;
  std::memcpy(mvStaging.data(), apData, static_cast<size_t>(lNum));
  Upload(mvStaging.data(), lNum);
}

void cBufferObjectGL::Upload(const void* apData, int alSize) {
  if (mlHandle == 0 || alSize < 0) return;
  if (mType == eGpuBufferType_Uniform) {
    glBindBuffer(GL_UNIFORM_BUFFER, mlHandle);
    const GLbitfield lAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    if (mlBlockSize > 0) {
      int64_t lRing = static_cast<int64_t>(mlBlockSize) * mlBlockCount;
      // The ring advances before the write, so afterwards mlWritePosition is the start of the
      // block just written. With 64 blocks of 256 bytes the first upload lands at 256 and the 64th
      // comes back to 0.
      mlWritePosition = (mlWritePosition + mlBlockSize) % lRing;
      // Mapping is unsynchronized, so GL does not wait for draws that still read old blocks. Fresh
      // storage at each wrap is what keeps a block in use from being overwritten; a ring of one
      // block gets it on every upload.
      if (mlWritePosition == 0) glBufferData(GL_UNIFORM_BUFFER, lRing, nullptr, GL_STREAM_DRAW);
      // GL refuses to map a range of length 0.
      if (alSize > 0) {
        void* pDest = glMapBufferRange(GL_UNIFORM_BUFFER, mlWritePosition, alSize, lAccess);
        if (pDest) {
          std::memcpy(pDest, apData, static_cast<size_t>(alSize));
          glUnmapBuffer(GL_UNIFORM_BUFFER);
        }
      }
    } else if (alSize > 0) {
      if (mlWritePosition + alSize > kStreamSize) {
        mlWritePosition = 0;
        glBufferData(GL_UNIFORM_BUFFER, kStreamSize, nullptr, GL_STREAM_DRAW);
      }
      void* pDest = glMapBufferRange(GL_UNIFORM_BUFFER, mlWritePosition, alSize, lAccess);
      if (pDest) {
        std::memcpy(pDest, apData, static_cast<size_t>(alSize));
        glUnmapBuffer(GL_UNIFORM_BUFFER);
      }
      mlWritePosition = std::min<int64_t>(AlignUp(mlWritePosition + alSize), kStreamSize);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
  } else if (mType == eGpuBufferType_PixelTransfer) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mlHandle);
    // This replaces the whole storage, so the buffer grows or shrinks to the data, and mlSize has
    // to follow.
    glBufferData(GL_PIXEL_PACK_BUFFER, alSize, apData, GL_STREAM_COPY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    mlSize = alSize;
  }
}

// Copies source i into mip level i of the destination, using this buffer as the stop between the
// two so the pixels need not pass through client memory. The storage must already have room for
// the largest source image, as nothing here allocates it. A uniform buffer returns false without a
// log entry.
bool cBufferObjectGL::CopyTexturesThroughBuffer(iTexture** apSrcTextures, int alCount, iTexture* apDestTexture,
                                                const cVector3l& avOffset, const cVector3l& avSize) {
  if (mType == eGpuBufferType_Uniform) return false;
  if (apSrcTextures == nullptr || apDestTexture == nullptr || alCount <= 0 || apSrcTextures[0] == nullptr) {
    Error(eLogLabel_Graphics, "Buffer '%s' was given no textures to copy\n", msName.c_str());
    return false;
  }

  cVector3l vSize = avSize;
  // The sign of the first non-zero component decides: (-1, -1, -1) and (0, -1, 0) both select the
  // whole destination, while (0, 0, 0) is kept as an empty region. For the offset only x is
  // tested.
  int lFirstNonZero = avSize.x != 0 ? avSize.x : (avSize.y != 0 ? avSize.y : avSize.z);
  if (lFirstNonZero < 0) vSize = apDestTexture->GetSize();
  cVector3l vOffset = avOffset.x < 0 ? cVector3l(0, 0, 0) : avOffset;

  // The format is taken from the first source and used to read all of them, so the sources must
  // share it.
  ePixelFormat srcFormat = apSrcTextures[0]->GetPixelFormat();
  GLenum lSrcFormat = GetGLPixelFormatEnum(srcFormat);
  GLenum lSrcType = GetGLPixelDataTypeEnum(srcFormat);
  ePixelFormat destFormat = apDestTexture->GetPixelFormat();
  GLenum lDestFormat = GetGLPixelFormatEnum(destFormat);
  GLenum lDestType = GetGLPixelDataTypeEnum(destFormat);
  eTextureType destType = apDestTexture->GetType();
  GLenum lDestTarget = GetGLTextureTargetEnum(destType);
  bool bCompressed = IsCompressedPixelFormat(destFormat);

  cTightPixelStore pixelStore;
  for (int i = 0; i < alCount; ++i) {
    iTexture* pSrc = apSrcTextures[i];
    // A null source leaves its mip level untouched; later sources keep their own level numbers.
    if (pSrc == nullptr) continue;
    GLenum lSrcTarget = GetGLTextureTargetEnum(pSrc->GetType());
    glBindTexture(lSrcTarget, static_cast<cSDLTexture*>(pSrc)->GetCurrentHandle());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mlHandle);
    // Blocks are copied as they are between compressed textures; blocks rendered into an
    // uncompressed (integer) source go to a compressed destination as raw bytes, and a
    // compressed source is read decompressed for an uncompressed destination.
    if (bCompressed && IsCompressedPixelFormat(srcFormat))
      glGetCompressedTexImage(lSrcTarget, 0, nullptr);
    else
      glGetTexImage(lSrcTarget, 0, lSrcFormat, lSrcType, nullptr);
    // While a pack buffer is bound, GL takes the pointer of a read call as an offset into it,
    // which is why null above means byte 0. Left bound, it would redirect later reads meant for
    // client memory.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindTexture(lSrcTarget, 0);

    if (destType == eTextureType_CubeMap) continue;
    glBindTexture(lDestTarget, static_cast<cSDLTexture*>(apDestTexture)->GetCurrentHandle());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mlHandle);
    bool b3D = destType == eTextureType_3D;
    // Offset and size are given for level 0 and halved per level: at i = 2, offset (64, 32) and
    // size 256 x 128 become (16, 8) and 64 x 32. Depth shrinks only for 3D textures, since array
    // layers are the same in number at every level.
    int x = vOffset.x >> i, y = vOffset.y >> i, z = b3D ? vOffset.z >> i : vOffset.z;
    int w = vSize.x >> i, h = vSize.y >> i, d = b3D ? vSize.z >> i : vSize.z;
    if (bCompressed) {
      GLenum lInternal = GetGLCompressedFormatEnum(destFormat, apDestTexture->GetCreationFlag());
      // The region's size in whole blocks of the destination: the same bytes as the source's
      // bytes per pixel x pixels / 16 for a block-sized source, and never 0 for mips under 4 x 4.
      const int lImageSize = static_cast<int>(GetPixelDataSize(destFormat, cVector3l(w, h, d)));
      if (destType == eTextureType_1D)
        glCompressedTexSubImage1D(lDestTarget, i, x, w, lInternal, lImageSize, nullptr);
      else if (destType == eTextureType_3D || destType == eTextureType_2DArray)
        glCompressedTexSubImage3D(lDestTarget, i, x, y, z, w, h, d, lInternal, lImageSize, nullptr);
      else
        glCompressedTexSubImage2D(lDestTarget, i, x, y, w, h, lInternal, lImageSize, nullptr);
    } else {
      if (destType == eTextureType_1D)
        glTexSubImage1D(lDestTarget, i, x, w, lDestFormat, lDestType, nullptr);
      else if (destType == eTextureType_3D || destType == eTextureType_2DArray)
        glTexSubImage3D(lDestTarget, i, x, y, z, w, h, d, lDestFormat, lDestType, nullptr);
      else
        glTexSubImage2D(lDestTarget, i, x, y, w, h, lDestFormat, lDestType, nullptr);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return true;
}

}  // namespace vyke
