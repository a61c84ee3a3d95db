#include "engine/resources/BitmapLoaderDevilFileIo.h"

#include <cstdio>
#include <cstring>

namespace vyke {

namespace {

FILE* AsFile(ILHANDLE aHandle) { return static_cast<FILE*>(aHandle); }

}  // namespace

void cDevilFileIo::Install() {
  ilSetWrite(OpenWrite, Close, PutChar, Seek, Tell, Write);
  ilSetRead(OpenRead, Close, IsEof, GetChar, Read, Seek, Tell);
}

ILHANDLE ILAPIENTRY cDevilFileIo::OpenRead(ILconst_string asName) { return std::fopen(asName, "rb"); }
ILHANDLE ILAPIENTRY cDevilFileIo::OpenWrite(ILconst_string asName) { return std::fopen(asName, "wb"); }
void ILAPIENTRY cDevilFileIo::Close(ILHANDLE aHandle) {
  if (aHandle) std::fclose(AsFile(aHandle));
}
ILboolean ILAPIENTRY cDevilFileIo::IsEof(ILHANDLE aHandle) {
  FILE* pFile = AsFile(aHandle);
  const long lPos = std::ftell(pFile);
  std::fseek(pFile, 0, SEEK_END);
  const long lSize = std::ftell(pFile);
  std::fseek(pFile, lPos, SEEK_SET);
  return lPos >= lSize ? IL_TRUE : IL_FALSE;
}
ILint ILAPIENTRY cDevilFileIo::GetChar(ILHANDLE aHandle) { return std::fgetc(AsFile(aHandle)); }
// The library sometimes asks for nothing with a null buffer; stdio must not see that.
// Some of its decoders ignore a short read and parse the buffer anyway: past the end of the
// file it holds zeros, which no format takes for a valid chunk or segment, so they stop at
// once instead of parsing stale bytes again and again.
ILint ILAPIENTRY cDevilFileIo::Read(void* apBuffer, ILuint alSize, ILuint alCount, ILHANDLE aHandle) {
  if (apBuffer == nullptr || alSize == 0 || alCount == 0) return 0;
  const size_t lRead = std::fread(apBuffer, alSize, alCount, AsFile(aHandle));
  if (lRead < alCount) {
    std::memset(static_cast<unsigned char*>(apBuffer) + lRead * alSize, 0, size_t(alCount - lRead) * alSize);
  }
  return static_cast<ILint>(lRead);
}
ILint ILAPIENTRY cDevilFileIo::Seek(ILHANDLE aHandle, ILint alOffset, ILint alMode) {
  return std::fseek(AsFile(aHandle), alOffset, alMode);
}
ILint ILAPIENTRY cDevilFileIo::Tell(ILHANDLE aHandle) { return static_cast<ILint>(std::ftell(AsFile(aHandle))); }
ILint ILAPIENTRY cDevilFileIo::PutChar(ILubyte alChar, ILHANDLE aHandle) { return std::fputc(alChar, AsFile(aHandle)); }
ILint ILAPIENTRY cDevilFileIo::Write(const void* apBuffer, ILuint alSize, ILuint alCount, ILHANDLE aHandle) {
  if (apBuffer == nullptr || alSize == 0 || alCount == 0) return 0;
  return static_cast<ILint>(std::fwrite(apBuffer, alSize, alCount, AsFile(aHandle)));
}

}  // namespace vyke
