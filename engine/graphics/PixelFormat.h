/*
 * Names the pixel formats and answers three questions about them at compile time: bytes per pixel,
 * whether a format is block-compressed, and whether it holds depth. The helpers are pure functions
 * of the enum value and share no state. The size comes from a table in a switch, while the
 * compression test relies on the order of the enum.
 */
#pragma once

// The engine's pixel formats and their size helpers. Header-only so that the bitmap of the
// resource layer can size its images without linking the graphics library.

namespace vyke {

// A number in a colour format's name is the bits per channel, and without one a channel takes 8
// bits: RGBA is 4 bytes, RGBA16 is 8. The compressed formats must stay contiguous, from DXT1 to
// 3DC.
enum ePixelFormat {
  ePixelFormat_Unknown = 0,
  ePixelFormat_Alpha = 1,
  ePixelFormat_Luminance = 2,
  ePixelFormat_LuminanceAlpha = 3,
  ePixelFormat_RGB = 4,
  ePixelFormat_RGBA = 5,
  ePixelFormat_BGR = 6,
  ePixelFormat_BGRA = 7,
  ePixelFormat_DXT1 = 8,
  ePixelFormat_DXT2 = 9,
  ePixelFormat_DXT3 = 10,
  ePixelFormat_DXT4 = 11,
  ePixelFormat_DXT5 = 12,
  ePixelFormat_3DC = 13,
  ePixelFormat_Depth16 = 14,
  ePixelFormat_Depth24 = 15,
  ePixelFormat_Depth32 = 16,
  ePixelFormat_Alpha16 = 17,
  ePixelFormat_Luminance16 = 18,
  ePixelFormat_LuminanceAlpha16 = 19,
  ePixelFormat_R16 = 20,
  ePixelFormat_RG16 = 21,
  ePixelFormat_RGB16 = 22,
  ePixelFormat_RGBA16 = 23,
  ePixelFormat_Alpha32 = 24,
  ePixelFormat_Luminance32 = 25,
  ePixelFormat_LuminanceAlpha32 = 26,
  ePixelFormat_RGB32 = 27,
  ePixelFormat_RGBA32 = 28,
  ePixelFormat_RGBA32UInt = 29,
  ePixelFormat_Depth24Stencil8 = 30,
  ePixelFormat_LastEnum = 31,
};

// Block-compressed formats count 1 byte per pixel.
constexpr int GetBytesPerPixel(ePixelFormat aFormat) {
  switch (aFormat) {
    case ePixelFormat_Alpha:
    case ePixelFormat_Luminance:
    case ePixelFormat_DXT1:
    case ePixelFormat_DXT2:
    case ePixelFormat_DXT3:
    case ePixelFormat_DXT4:
    case ePixelFormat_DXT5:
    case ePixelFormat_3DC:
      return 1;
    case ePixelFormat_LuminanceAlpha:
    case ePixelFormat_Depth16:
    case ePixelFormat_Alpha16:
    case ePixelFormat_Luminance16:
    case ePixelFormat_R16:
      return 2;
    case ePixelFormat_RGB:
    case ePixelFormat_BGR:
    case ePixelFormat_Depth24:
      return 3;
    case ePixelFormat_RGBA:
    case ePixelFormat_BGRA:
    case ePixelFormat_Depth32:
    case ePixelFormat_LuminanceAlpha16:
    case ePixelFormat_RG16:
    case ePixelFormat_Alpha32:
    case ePixelFormat_Luminance32:
    case ePixelFormat_Depth24Stencil8:
      return 4;
    case ePixelFormat_RGB16:
      return 6;
    case ePixelFormat_RGBA16:
    case ePixelFormat_LuminanceAlpha32:
      return 8;
    case ePixelFormat_RGB32:
      return 12;
    case ePixelFormat_RGBA32:
    case ePixelFormat_RGBA32UInt:
      return 16;
    // Unknown, LastEnum and values outside the enum give 0, so check the result before dividing by
    // it.
    default:
      return 0;
  }
}

// A range test over values 8 to 13: a compressed format added outside that range would be missed,
// and an uncompressed one inserted into it would be taken for compressed.
constexpr bool IsCompressedPixelFormat(ePixelFormat aFormat) {
  return aFormat >= ePixelFormat_DXT1 && aFormat <= ePixelFormat_3DC;
}

// Lists the formats one by one because Depth24Stencil8 (30) stands apart from the other depth
// formats (14 to 16).
constexpr bool IsDepthPixelFormat(ePixelFormat aFormat) {
  return aFormat == ePixelFormat_Depth16 || aFormat == ePixelFormat_Depth24 ||
         aFormat == ePixelFormat_Depth32 || aFormat == ePixelFormat_Depth24Stencil8;
}

}  // namespace vyke
