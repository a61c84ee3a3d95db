#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/resources/BitmapLoaderDevilFileIo.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

std::string ReadWhole(const tString& asPath) {
  std::ifstream file(asPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the library writes lands in the file from its start, replacing a longer file; reading
// gives the bytes back one by one or in blocks, and the end-of-file test answers from the size
// without moving the position.
TEST(BitmapLoaderDevilFileIoTest, WritesAndReadsBackAndTellsTheEndWithoutMoving) {
  test::cTempFolder folder;
  const tString sPath = cSystem::WideToUtf8(folder.Write("io.bin", "a much longer old content"));

  ILHANDLE pOut = cDevilFileIo::OpenWrite(sPath.c_str());
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(cDevilFileIo::PutChar('a', pOut), 'a');
  EXPECT_EQ(cDevilFileIo::Write("bcde", 2, 2, pOut), 2);
  EXPECT_EQ(cDevilFileIo::Write(nullptr, 1, 4, pOut), 0);
  EXPECT_EQ(cDevilFileIo::Tell(pOut), 5);
  EXPECT_EQ(cDevilFileIo::Seek(pOut, 1, SEEK_SET), 0);
  EXPECT_EQ(cDevilFileIo::PutChar('B', pOut), 'B');
  cDevilFileIo::Close(pOut);
  EXPECT_EQ(ReadWhole(sPath), "aBcde");

  ILHANDLE pIn = cDevilFileIo::OpenRead(sPath.c_str());
  ASSERT_NE(pIn, nullptr);
  EXPECT_EQ(cDevilFileIo::IsEof(pIn), IL_FALSE);
  EXPECT_EQ(cDevilFileIo::Tell(pIn), 0);
  EXPECT_EQ(cDevilFileIo::GetChar(pIn), 'a');
  char vBlock[3] = {};
  EXPECT_EQ(cDevilFileIo::Read(vBlock, 1, 3, pIn), 3);
  EXPECT_EQ(std::string(vBlock, 3), "Bcd");
  EXPECT_EQ(cDevilFileIo::IsEof(pIn), IL_FALSE);
  EXPECT_EQ(cDevilFileIo::Tell(pIn), 4);
  EXPECT_EQ(cDevilFileIo::GetChar(pIn), 'e');
  EXPECT_EQ(cDevilFileIo::IsEof(pIn), IL_TRUE);
  EXPECT_EQ(cDevilFileIo::Tell(pIn), 5);
  EXPECT_EQ(cDevilFileIo::GetChar(pIn), EOF);

  // Back from the end: the test follows the position, not an end once met.
  EXPECT_EQ(cDevilFileIo::Seek(pIn, -2, SEEK_END), 0);
  EXPECT_EQ(cDevilFileIo::IsEof(pIn), IL_FALSE);
  EXPECT_EQ(cDevilFileIo::Tell(pIn), 3);
  // A read running past the end counts what it got and leaves zeros behind it.
  char vTail[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(cDevilFileIo::Read(vTail, 1, 4, pIn), 2);
  EXPECT_EQ(std::string(vTail, 4), std::string("de\0\0", 4));
  EXPECT_EQ(cDevilFileIo::IsEof(pIn), IL_TRUE);
  EXPECT_EQ(cDevilFileIo::Read(nullptr, 1, 4, pIn), 0);
  cDevilFileIo::Close(pIn);
  cDevilFileIo::Close(nullptr);

  EXPECT_EQ(cDevilFileIo::OpenRead(cSystem::WideToUtf8(folder.Path("missing.bin")).c_str()), nullptr);
}

}  // namespace
}  // namespace vyke
