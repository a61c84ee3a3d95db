#include "engine/system/SafeFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "engine/system/BinaryBuffer.h"
#include "engine/system/System.h"

namespace vyke {

tWString cSafeFileWriter::GetTempPath(const tWString& asPath) { return asPath + u"_test"; }

bool cSafeFileWriter::WriteChecked(cBinaryBuffer& aData, const tWString& asTempPath, uint32_t alPoly) {
  const uint32_t lExpectedCRC = aData.GetCRC(alPoly, 0, -1);
  if (!aData.SaveToFile(asTempPath, true)) return false;
  cBinaryBuffer readBack;
  return readBack.LoadFromFile(asTempPath, 0) && readBack.GetSize() == aData.GetSize() &&
         readBack.CheckCRC(lExpectedCRC, alPoly, -1);
}

bool cSafeFileWriter::Replace(const tWString& asFrom, const tWString& asTo) {
  const tString sTo = cSystem::ToSystemPath(asTo);
  if (std::rename(cSystem::ToSystemPath(asFrom).c_str(), sTo.c_str()) != 0) return false;
  // The rename lives in the folder's entry, so the folder is synced as well.
  size_t lSlash = sTo.find_last_of('/');
  tString sFolder = lSlash == tString::npos ? tString(".") : sTo.substr(0, std::max<size_t>(lSlash, 1));
  int lFolder = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY);
  if (lFolder >= 0) {
    fsync(lFolder);
    close(lFolder);
  }
  return true;
}

}  // namespace vyke
