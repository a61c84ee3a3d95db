#include "engine/system/FileReader.h"

#include <sys/types.h>

#include <algorithm>

#include "engine/system/System.h"

namespace vyke {

cFileReader::cFileReader(const tWString& asPath, int alChunkSize)
    : mpFile(cSystem::FileOpen(asPath, u"rb")),
      mlChunkSize(alChunkSize < 1 ? 0 : static_cast<uint64_t>(alChunkSize)) {
  if (mpFile) mlLength = cSystem::GetOpenFileLength(mpFile);
}

cFileReader::~cFileReader() {
  if (mpFile) std::fclose(mpFile);
}

bool cFileReader::Read(void* apDest, uint64_t alCount) {
  if (alCount > GetLeft()) {
    mlPos += GetLeft();
    return false;
  }
  auto* pDest = static_cast<unsigned char*>(apDest);
  while (alCount > 0) {
    uint64_t lPiece = alCount;
    if (mlChunkSize > 0) {
      if (mlSincePause >= mlChunkSize) {
        cSystem::Sleep(1);
        ++mlPauses;
        mlSincePause = 0;
      }
      lPiece = std::min(alCount, mlChunkSize - mlSincePause);
    }
    if (std::fread(pDest, 1, lPiece, mpFile) != lPiece) {
      mlPos += GetLeft();
      return false;
    }
    pDest += lPiece;
    alCount -= lPiece;
    mlPos += lPiece;
    mlSincePause += lPiece;
  }
  return true;
}

bool cFileReader::Skip(uint64_t alCount) {
  if (alCount == 0) return true;
  if (alCount > GetLeft() || fseeko(mpFile, static_cast<off_t>(alCount), SEEK_CUR) != 0) {
    mlPos += GetLeft();
    return false;
  }
  mlPos += alCount;
  return true;
}

}  // namespace vyke
