#pragma once

// cDevilFileIo: the stdio file callbacks the image library reads and writes files through; a
// handle is a FILE*. Installed once by the image-library loaders' set-up.

#include <IL/il.h>

namespace vyke {

class cDevilFileIo {
 public:
  // Hands the write callbacks, then the read callbacks, to the library.
  static void Install();

  static ILHANDLE ILAPIENTRY OpenRead(ILconst_string asName);
  static ILHANDLE ILAPIENTRY OpenWrite(ILconst_string asName);
  static void ILAPIENTRY Close(ILHANDLE aHandle);
  // Whether the position has reached the file's size; the position is kept.
  static ILboolean ILAPIENTRY IsEof(ILHANDLE aHandle);
  static ILint ILAPIENTRY GetChar(ILHANDLE aHandle);
  static ILint ILAPIENTRY Read(void* apBuffer, ILuint alSize, ILuint alCount, ILHANDLE aHandle);
  static ILint ILAPIENTRY Seek(ILHANDLE aHandle, ILint alOffset, ILint alMode);
  static ILint ILAPIENTRY Tell(ILHANDLE aHandle);
  static ILint ILAPIENTRY PutChar(ILubyte alChar, ILHANDLE aHandle);
  static ILint ILAPIENTRY Write(const void* apBuffer, ILuint alSize, ILuint alCount, ILHANDLE aHandle);
};

}  // namespace vyke
