#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <IL/il.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilFileIo.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Its own executable: the library is set up once per process, and this test must see the first time.

namespace vyke {
namespace {

// The set-up's calls into the library, as they are made, with the number of log lines written
// before each. The functions below stand in front of the library's own and pass every call on.
struct tSetUpCalls {
  std::vector<std::string> mvCalls;
  std::vector<size_t> mvLinesBefore;
  fOpenRProc mpOpenRead = nullptr;
  fCloseRProc mpCloseRead = nullptr;
  fEofProc mpEof = nullptr;
  fGetcProc mpGetChar = nullptr;
  fReadProc mpRead = nullptr;
  fSeekRProc mpSeekRead = nullptr;
  fTellRProc mpTellRead = nullptr;
  fOpenWProc mpOpenWrite = nullptr;
  fCloseWProc mpCloseWrite = nullptr;
  fPutcProc mpPutChar = nullptr;
  fSeekWProc mpSeekWrite = nullptr;
  fTellWProc mpTellWrite = nullptr;
  fWriteProc mpWrite = nullptr;
};
tSetUpCalls gCalls;
test::cLogCapture* gpLog = nullptr;
// The library's own start-up sets its default callbacks through the same functions: those calls
// are its own, not the set-up's.
bool gbInsideInit = false;
// Makes the library's conversion of an image's channels fail.
bool gbFailConversion = false;

void Record(const std::string& asCall) {
  if (gbInsideInit) return;
  gCalls.mvCalls.push_back(asCall);
  gCalls.mvLinesBefore.push_back(gpLog ? gpLog->Lines().size() : 0);
}

template <typename tFunc>
tFunc Library(const char* asName) {
  return reinterpret_cast<tFunc>(dlsym(RTLD_NEXT, asName));
}

}  // namespace
}  // namespace vyke

extern "C" {

void ILAPIENTRY ilInit() {
  vyke::Record("ilInit");
  vyke::gbInsideInit = true;
  vyke::Library<void (*)()>("ilInit")();
  vyke::gbInsideInit = false;
}

void ILAPIENTRY ilSetRead(fOpenRProc aOpen, fCloseRProc aClose, fEofProc aEof, fGetcProc aGetc, fReadProc aRead,
                          fSeekRProc aSeek, fTellRProc aTell) {
  vyke::Library<decltype(&ilSetRead)>("ilSetRead")(aOpen, aClose, aEof, aGetc, aRead, aSeek, aTell);
  if (vyke::gbInsideInit) return;
  vyke::Record("ilSetRead");
  vyke::gCalls.mpOpenRead = aOpen;
  vyke::gCalls.mpCloseRead = aClose;
  vyke::gCalls.mpEof = aEof;
  vyke::gCalls.mpGetChar = aGetc;
  vyke::gCalls.mpRead = aRead;
  vyke::gCalls.mpSeekRead = aSeek;
  vyke::gCalls.mpTellRead = aTell;
}

void ILAPIENTRY ilSetWrite(fOpenWProc aOpen, fCloseWProc aClose, fPutcProc aPutc, fSeekWProc aSeek, fTellWProc aTell,
                           fWriteProc aWrite) {
  vyke::Library<decltype(&ilSetWrite)>("ilSetWrite")(aOpen, aClose, aPutc, aSeek, aTell, aWrite);
  if (vyke::gbInsideInit) return;
  vyke::Record("ilSetWrite");
  vyke::gCalls.mpOpenWrite = aOpen;
  vyke::gCalls.mpCloseWrite = aClose;
  vyke::gCalls.mpPutChar = aPutc;
  vyke::gCalls.mpSeekWrite = aSeek;
  vyke::gCalls.mpTellWrite = aTell;
  vyke::gCalls.mpWrite = aWrite;
}

ILboolean ILAPIENTRY ilEnable(ILenum aMode) {
  vyke::Record(aMode == IL_ORIGIN_SET ? "ilEnable origin set" : "ilEnable " + std::to_string(aMode));
  return vyke::Library<decltype(&ilEnable)>("ilEnable")(aMode);
}

void ILAPIENTRY ilSetInteger(ILenum aMode, ILint aParam) {
  vyke::Record(aMode == IL_ORIGIN_MODE && aParam == IL_ORIGIN_UPPER_LEFT ? "ilSetInteger origin upper left"
                                                                           : "ilSetInteger " + std::to_string(aMode));
  vyke::Library<decltype(&ilSetInteger)>("ilSetInteger")(aMode, aParam);
}

ILboolean ILAPIENTRY ilConvertImage(ILenum aFormat, ILenum aType) {
  if (vyke::gbFailConversion) return IL_FALSE;
  return vyke::Library<decltype(&ilConvertImage)>("ilConvertImage")(aFormat, aType);
}

}  // extern "C"

namespace vyke {
namespace {

class cExposedLoader : public cBitmapLoaderDevilMisc {
 public:
  using iBitmapLoaderDevil::GetImageType;
};

// The first save sets the library up and logs its version; a build other than the expected one
// adds the warning block, and the save goes on. Later loads and saves log none of it again.
TEST(BitmapLoaderDevilInitTest, TheFirstUseLogsTheLibraryOnceAndWarnsAboutAnUnexpectedVersion) {
  test::cTempFolder folder;
  cBitmapLoaderDevilMisc loader;
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(2, 2, 1), ePixelFormat_RGB);
  for (int i = 0; i < bitmap.GetData(0, 0)->mlSize; ++i) bitmap.GetData(0, 0)->mpData[i] = static_cast<unsigned char>(i);

  test::cLogCapture log;
  gpLog = &log;
  ASSERT_TRUE(loader.SaveBitmap(&bitmap, folder.Path("a.png"), 0));
  gpLog = nullptr;
  const std::vector<std::string> vLines = log.Lines();
  ASSERT_GE(vLines.size(), 4u);
  EXPECT_EQ(vLines[0], " Initializing DevIL\n");
  EXPECT_EQ(vLines[1].rfind("  Vendor String: ", 0), 0u) << vLines[1];
  EXPECT_EQ(vLines[2].rfind("  Version String: ", 0), 0u) << vLines[2];
  ASSERT_EQ(vLines[3].rfind("  Version Number: ", 0), 0u) << vLines[3];
  const int lVersion = std::stoi(vLines[3].substr(18));
  // Each line carries the library's own answer: its vendor, its version as text and as a number.
  EXPECT_EQ(vLines[1], std::string("  Vendor String: ") + ilGetString(IL_VENDOR) + "\n");
  EXPECT_EQ(vLines[2], std::string("  Version String: ") + ilGetString(IL_VERSION_NUM) + "\n");
  EXPECT_EQ(lVersion, ilGetInteger(IL_VERSION_NUM));
  std::vector<std::string> vExpected(vLines.begin(), vLines.begin() + 4);
  if (lVersion != 178) {
    for (const std::string& sLine :
         {std::string("  ***** WARNING *****\n"),
          "  Expecting IL version 178 and found version " + std::to_string(lVersion) + "\n",
          std::string("  Cube Maps may not load correctly in this version and will not render correctly in game\n"),
          std::string("  Please use the included version of libIL and not a custom build if you have issues\n"),
          std::string("  ***** WARNING *****\n")})
      vExpected.push_back(sLine);
  }
  EXPECT_EQ(vLines, vExpected);

  // The library is set up after the first line, its file callbacks are handed over (writing, then
  // reading) once every version line is out, and then every image is made to start at its top row.
  EXPECT_EQ(gCalls.mvCalls, (std::vector<std::string>{"ilInit", "ilSetWrite", "ilSetRead", "ilEnable origin set",
                                                      "ilSetInteger origin upper left"}));
  EXPECT_EQ(gCalls.mvLinesBefore, (std::vector<size_t>{1, vExpected.size(), vExpected.size(), vExpected.size(),
                                                       vExpected.size()}));
  // The callbacks are the stdio ones, each in its place.
  EXPECT_EQ(gCalls.mpOpenWrite, &cDevilFileIo::OpenWrite);
  EXPECT_EQ(gCalls.mpCloseWrite, &cDevilFileIo::Close);
  EXPECT_EQ(gCalls.mpPutChar, &cDevilFileIo::PutChar);
  EXPECT_EQ(gCalls.mpSeekWrite, &cDevilFileIo::Seek);
  EXPECT_EQ(gCalls.mpTellWrite, &cDevilFileIo::Tell);
  EXPECT_EQ(gCalls.mpWrite, &cDevilFileIo::Write);
  EXPECT_EQ(gCalls.mpOpenRead, &cDevilFileIo::OpenRead);
  EXPECT_EQ(gCalls.mpCloseRead, &cDevilFileIo::Close);
  EXPECT_EQ(gCalls.mpEof, &cDevilFileIo::IsEof);
  EXPECT_EQ(gCalls.mpGetChar, &cDevilFileIo::GetChar);
  EXPECT_EQ(gCalls.mpRead, &cDevilFileIo::Read);
  EXPECT_EQ(gCalls.mpSeekRead, &cDevilFileIo::Seek);
  EXPECT_EQ(gCalls.mpTellRead, &cDevilFileIo::Tell);
  gCalls.mvCalls.clear();

  log.Clear();
  std::unique_ptr<cBitmap> pLoaded(loader.LoadBitmap(folder.Path("a.png"), 0, 0));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 1));
  ASSERT_TRUE(loader.SaveBitmap(&bitmap, folder.Path("b.png"), 0));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  // Set up once: later loads and saves make none of those calls again.
  EXPECT_TRUE(gCalls.mvCalls.empty()) << gCalls.mvCalls.front();
}

// Extensions are matched without regard to case; the library knows more of them than the
// loader registers.
TEST(BitmapLoaderDevilInitTest, ExtensionsMapToTheLibrarysImageTypes) {
  const std::vector<std::pair<const char16_t*, const char16_t*>> vSame = {
      {u"a.jpeg", u"a.jpg"}, {u"a.JPG", u"a.jpg"}, {u"dir.png/a.Png", u"a.png"}};
  for (const auto& [pA, pB] : vSame) {
    EXPECT_EQ(cExposedLoader::GetImageType(pA), cExposedLoader::GetImageType(pB));
    EXPECT_NE(cExposedLoader::GetImageType(pA), 0u);
  }
  std::vector<unsigned int> vTypes;
  for (const char16_t* pFile : {u"a.bmp", u"a.jpg", u"a.pcx", u"a.png", u"a.tga", u"a.tif", u"a.dds", u"a.psd", u"a.sgi"}) {
    const unsigned int lType = cExposedLoader::GetImageType(pFile);
    EXPECT_NE(lType, 0u) << cString::To8Char(pFile);
    for (unsigned int lOther : vTypes) EXPECT_NE(lType, lOther) << cString::To8Char(pFile);
    vTypes.push_back(lType);
  }
  // Each extension to the library's own type.
  const std::vector<std::pair<const char16_t*, unsigned int>> vTable = {
      {u"a.bmp", IL_BMP}, {u"a.jpeg", IL_JPG}, {u"a.jpg", IL_JPG}, {u"a.pcx", IL_PCX}, {u"a.png", IL_PNG},
      {u"a.tga", IL_TGA}, {u"a.tif", IL_TIF},  {u"a.dds", IL_DDS}, {u"a.psd", IL_PSD}, {u"a.SGI", IL_SGI}};
  for (const auto& [pFile, lType] : vTable) EXPECT_EQ(cExposedLoader::GetImageType(pFile), lType) << cString::To8Char(pFile);
  EXPECT_EQ(cExposedLoader::GetImageType(u"a.gif"), static_cast<unsigned int>(IL_TYPE_UNKNOWN));
  for (const char16_t* pFile : {u"a.tiff", u"a.gif", u"a", u"a.png.txt"})
    EXPECT_EQ(cExposedLoader::GetImageType(pFile), 0u) << cString::To8Char(pFile);
}

// The files this process holds open.
size_t OpenFiles() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// Each load and save makes one image of the library and deletes it before it returns, also when
// it fails: the name the library would hand out next is the same before and after, and the file
// it opened is closed again.
TEST(BitmapLoaderDevilInitTest, EveryLoadAndSaveLetsGoOfItsImage) {
  test::cTempFolder folder;
  cBitmapLoaderDevilMisc loader;
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(2, 2, 1), ePixelFormat_RGB);
  cBitmap alpha;
  alpha.CreateData(cVector3l(2, 2, 1), ePixelFormat_Alpha);
  test::cLogCapture log;
  ASSERT_TRUE(loader.SaveBitmap(&bitmap, folder.Path("a.png"), 0));
  const tWString sBroken = folder.Write("broken.png", "not a picture");
  // The file opens, but none of its bytes can be written.
  const tWString sFull = folder.Path("full.png");
  ASSERT_EQ(symlink("/dev/full", cSystem::WideToUtf8(sFull).c_str()), 0);

  ILuint lNext = 0;
  ilGenImages(1, &lNext);
  ilDeleteImages(1, &lNext);
  const std::vector<std::pair<const char*, std::function<void()>>> vCases = {
      {"load", [&] { std::unique_ptr<cBitmap>(loader.LoadBitmap(folder.Path("a.png"), 0, 0)); }},
      {"load of a missing file", [&] { EXPECT_EQ(loader.LoadBitmap(folder.Path("none.png"), 0, 0), nullptr); }},
      {"load of a broken file", [&] { EXPECT_EQ(loader.LoadBitmap(sBroken, 0, 0), nullptr); }},
      {"load of an unknown extension", [&] { EXPECT_EQ(loader.LoadBitmap(folder.Path("a.xyz"), 0, 0), nullptr); }},
      {"save", [&] { EXPECT_TRUE(loader.SaveBitmap(&bitmap, folder.Path("b.tga"), 0)); }},
      {"save of a format it cannot write", [&] { EXPECT_FALSE(loader.SaveBitmap(&alpha, folder.Path("c.png"), 0)); }},
      {"save to an unknown extension", [&] { EXPECT_FALSE(loader.SaveBitmap(&bitmap, folder.Path("c.xyz"), 0)); }},
      {"save to a missing folder", [&] { EXPECT_FALSE(loader.SaveBitmap(&bitmap, folder.Path("no/c.png"), 0)); }},
      {"save to a full disk", [&] { EXPECT_FALSE(loader.SaveBitmap(&bitmap, sFull, 0)); }},
  };
  for (const auto& [pWhat, run] : vCases) {
    const size_t lOpenBefore = OpenFiles();
    run();
    EXPECT_EQ(OpenFiles(), lOpenBefore) << pWhat;
    ILuint lAfter = 0;
    ilGenImages(1, &lAfter);
    ilDeleteImages(1, &lAfter);
    EXPECT_EQ(lAfter, lNext) << pWhat;
    EXPECT_EQ(ilIsImage(lNext + 1), IL_FALSE) << pWhat;
  }
}

// A grey PNG of 1 x 1 pixel with 16-bit channels, stored without compression: the library keeps
// its channels as they are, so the loader must turn them into bytes.
std::string GreyPng16() {
  auto U32BE = [](uint32_t x) { return std::string{char(x >> 24), char(x >> 16), char(x >> 8), char(x)}; };
  auto Chunk = [&](const std::string& asType, const std::string& asData) {
    uint32_t lCrc = 0xFFFFFFFFu;
    for (unsigned char c : asType + asData) {
      lCrc ^= c;
      for (int k = 0; k < 8; ++k) lCrc = (lCrc >> 1) ^ (0xEDB88320u & (0u - (lCrc & 1u)));
    }
    return U32BE(uint32_t(asData.size())) + asType + asData + U32BE(~lCrc);
  };
  const std::string sRaw("\x00\xc8\x01", 3);  // the row's filter byte, then the pixel
  uint32_t a = 1, b = 0;
  for (unsigned char ch : sRaw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  const std::string sZlib = std::string("\x78\x01\x01\x03\x00\xfc\xff", 7) + sRaw + U32BE((b << 16) | a);
  const std::string sIhdr = U32BE(1) + U32BE(1) + std::string("\x10\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", sIhdr) + Chunk("IDAT", sZlib) + Chunk("IEND", "");
}

// An image whose channels cannot be turned into bytes is refused by name, and its image of the
// library is let go; once the conversion works again the same file loads.
TEST(BitmapLoaderDevilInitTest, AnImageWhoseChannelsCannotBeTurnedIntoBytesIsRefused) {
  test::cTempFolder folder;
  cBitmapLoaderDevilMisc loader;
  const tWString sPath = folder.Write("grey16.png", GreyPng16());
  std::unique_ptr<cBitmap> pLoaded(loader.LoadBitmap(sPath, 0, 0));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_Alpha);

  ILuint lNext = 0;
  ilGenImages(1, &lNext);
  ilDeleteImages(1, &lNext);
  test::cLogCapture log;
  gbFailConversion = true;
  pLoaded.reset(loader.LoadBitmap(sPath, 0, 0));
  gbFailConversion = false;
  EXPECT_EQ(pLoaded, nullptr);
  EXPECT_EQ(log.Count("ERROR: Image file " + cSystem::WideToUtf8(sPath) +
                      ": its palette or channels could not be turned into bytes\n"),
            1)
      << ::testing::PrintToString(log.Lines());
  ILuint lAfter = 0;
  ilGenImages(1, &lAfter);
  ilDeleteImages(1, &lAfter);
  EXPECT_EQ(lAfter, lNext);

  pLoaded.reset(loader.LoadBitmap(sPath, 0, 0));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetData(0, 0)->mlSize, 1);
  EXPECT_EQ(pLoaded->GetData(0, 0)->mpData[0], 0xc8);
}

}  // namespace
}  // namespace vyke
