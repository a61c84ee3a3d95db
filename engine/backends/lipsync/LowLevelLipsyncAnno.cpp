/*
 * Turns speech files into phoneme results through the toolkit and stores them as enciphered cache
 * files that can be loaded without analysing again. The constructor loads the model first, then
 * the triggers and the lexicon, and the analyses use what it left in place. Both ways of creating
 * a result go through Analyse, which picks the reader by file extension and fills the result's
 * phoneme list. GenerateResultFile builds that list into frames and writes them, and LoadResult
 * reads the same layout back, so the two must change together.
 */
#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"

#include <algorithm>
#include <vector>

#include "engine/backends/lipsync/AnnoLipsyncResult.h"
#include "engine/backends/lipsync/OGGLipsyncAudioSource.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Built at run time, so the words don't stand together in the program's data.
tBinaryBufferKey CacheKey() {
  // Writing and reading must use the same key; after a change here, cache files already written no
  // longer decipher.
  tBinaryBufferKey key{0x6C697073u, 0x796E6321u, 0x5679656Bu, 0x2E616E6Eu};
  for (uint32_t& l : key) l ^= 0x01010101u;
  return key;
}

// Sizes in the cache layout: a frame header is three 32-bit integers (start, end, count), and a
// phoneme is three label characters and a 32-bit float. A frame with two phonemes takes 12 + 14 =
// 26 bytes. LoadResult's length checks depend on these matching what is written.
constexpr int kFrameHeaderBytes = 12;
constexpr int kPhonemeBytes = 7;

// Paths are narrowed whole (UTF-8), so a sound in a folder of any name is found and named.
tString Narrow(const tWString& asPath) { return cString::S16BitToUTF8(asPath); }

}  // namespace

cLowLevelLipsyncAnno::cLowLevelLipsyncAnno(const tWString& asModelFolder) {
  // The program runs without lipsync models: their absence is noted, not an error.
  const tWString sModel = asModelFolder + u"HiQ40_20_38generic.hmm";
  if (!cSystem::FileExists(sModel)) {
    Log("%s\n", anno::StatusText(anno::eStatus_NoModel));
    return;
  }
  cBinaryBuffer model;
  if (!model.LoadFromFile(sModel)) return;
  std::vector<uint8_t> vBytes(model.GetSize());
  model.SetPos(0);
  model.GetData(vBytes.data(), vBytes.size());
  int lStatus = anno::OpenModel(vBytes.data(), vBytes.size(), mpModel);
  // Each step runs only if the one before succeeded. If the triggers can't be read, the model
  // stays loaded but the lexicon is never tried, so analysis without text works while analysis
  // with text reports eStatus_NoLexicon.
  if (lStatus == anno::eStatus_Ok) lStatus = anno::LoadTriggers(mpModel.get(), asModelFolder + u"anno.trig");
  if (lStatus == anno::eStatus_Ok) lStatus = anno::LoadLexicon(asModelFolder + u"en_lexicon.alex", mpLexicon);
  if (lStatus != anno::eStatus_Ok) Log("%s\n", anno::StatusText(lStatus));
}

cLowLevelLipsyncAnno::~cLowLevelLipsyncAnno() = default;

// Returns a new result that the caller owns, or null if the sound can't be read or recognised. A
// null apText selects the plain labels; an empty text still takes the text route, which falls back
// to them.
cAnnoLipsyncResult* cLowLevelLipsyncAnno::Analyse(const tWString& asSoundPath, const tString* apText) {
  const tWString sFile = cString::GetFileNameW(asSoundPath);
  // The dot is sought in the file name alone, so one in a folder name doesn't count. The extension
  // is compared case-sensitively: "WAV" gives null.
  const size_t lDot = sFile.rfind(u'.');
  const tWString sExt = lDot == tWString::npos ? tWString() : sFile.substr(lDot + 1);
  std::unique_ptr<anno::tRecognition> pRecognition;
  int lStatus = anno::eStatus_Ok;
  if (sExt == u"wav") {
    lStatus = anno::RecogniseWav(asSoundPath, mpModel.get(), pRecognition);
  } else if (sExt == u"ogg") {
    cOGGLipsyncAudioSource source;
    if (!source.LoadFile(asSoundPath)) return nullptr;
    lStatus = anno::RecognisePcm(&source, mpModel.get(), pRecognition);
  } else {
    return nullptr;
  }
  if (lStatus != anno::eStatus_Ok) {
    Log("%s\n", anno::StatusText(lStatus));
    return nullptr;
  }
  auto* pResult = new cAnnoLipsyncResult();
  lStatus = apText ? anno::ConvertWithText(*pRecognition, mpModel.get(), mpLexicon.get(), *apText, *pResult->GetPhonemeList())
                   : anno::Convert(*pRecognition, mpModel.get(), *pResult->GetPhonemeList());
  // A failed conversion is logged, but the result is still returned, with an empty phoneme list if
  // the lexicon is missing.
  if (lStatus != anno::eStatus_Ok && lStatus != anno::eStatus_TextUnused) Log("%s\n", anno::StatusText(lStatus));
  return pResult;
}

iLipsyncResult* cLowLevelLipsyncAnno::CreateResultFromSound(const tWString& asSoundPath) {
  return Analyse(asSoundPath, nullptr);
}

iLipsyncResult* cLowLevelLipsyncAnno::CreateResultFromSoundWithText(const tWString& asSoundPath, const tString& asText) {
  return Analyse(asSoundPath, &asText);
}

// "voice/hello.ogg" gives "voice/lipsync/hello.anno". The extension is dropped, so "hello.wav" in
// the same folder maps to the same cache file.
tWString cLowLevelLipsyncAnno::GetCachePath(const tWString& asSoundPath) {
  const tWString sFile = cString::GetFileNameW(asSoundPath);
  const size_t lDot = sFile.rfind(u'.');
  const tWString sFolder = asSoundPath.substr(0, asSoundPath.size() - sFile.size());
  return sFolder + u"lipsync/" + (lDot == tWString::npos ? sFile : sFile.substr(0, lDot)) + u".anno";
}

void cLowLevelLipsyncAnno::GenerateResultFile(const tWString& asSoundPath, const tString& asText) {
  if (iResourceBase::GetForbidChangeTracking()) return;
  // The downcast holds because Analyse creates no other result type; the pointer frees the result
  // on every return.
  std::unique_ptr<cAnnoLipsyncResult> pResult(
      static_cast<cAnnoLipsyncResult*>(CreateResultFromSoundWithText(asSoundPath, asText)));
  if (!pResult) {
    Log("Unable to generate lipsync for file %s", Narrow(asSoundPath).c_str());
    return;
  }
  pResult->BuildFrames(30);
  const tWString sPath = GetCachePath(asSoundPath);
  const tWString sFolder = sPath.substr(0, sPath.size() - cString::GetFileNameW(sPath).size());
  if (!cSystem::FolderExists(sFolder)) cSystem::CreateFolder(sFolder);

  cBinaryBuffer buffer(sPath);
  buffer.AddInt32(kCacheMagic);
  buffer.AddInt32(0);
  const int lNum = pResult->GetArticulationNum();
  buffer.AddInt32(lNum);
  for (int i = 0; i < lNum; ++i) {
    const anno::tArticulationFrame frame = pResult->GetArticulation(i)->ToCacheFrame();
    buffer.AddInt32(frame.mlStartMs);
    buffer.AddInt32(frame.mlEndMs);
    buffer.AddInt32(frame.mlCount);
    for (int k = 0; k < frame.mlCount && k < anno::kMaxFramePhonemes; ++k) {
      // The label goes out without its terminator, which LoadResult puts back.
      buffer.AddCharArray(frame.mvEntries[k].msLabel, 3);
      buffer.AddFloat32(frame.mvEntries[k].mfWeight);
    }
  }
  // Enciphering comes after the last field because it covers the whole buffer, header included.
  buffer.Encrypt(CacheKey());
  if (!buffer.Save()) Log("Could not write lipsync file %s\n", Narrow(sPath).c_str());
  buffer.Clear();
}

iLipsyncResult* cLowLevelLipsyncAnno::LoadResult(const tWString& asPath) {
  cBinaryBuffer buffer;
  if (!buffer.LoadFromFile(asPath)) return nullptr;
  buffer.Decrypt(CacheKey());
  buffer.SetPos(0);
  const uint64_t lSize = buffer.GetSize();
  auto corrupt = [&]() -> iLipsyncResult* {
    Log("Failed to read lipsync file %s , file corrupt or wrong type", Narrow(asPath).c_str());
    return nullptr;
  };
  // A file too short for its header, or not a whole number of cipher blocks, is no cache.
  if (lSize < 8 || lSize % 8 != 0) return corrupt();
  // A wrong key or a foreign file shows up here, as the deciphered magic number won't match.
  if (buffer.GetInt32() != kCacheMagic) return corrupt();
  const int32_t lVersion = buffer.GetInt32();
  std::vector<anno::tArticulationFrame> vFrames;
  if (lVersion == 0) {
    if (lSize < 12) return corrupt();
    const int32_t lCount = buffer.GetInt32();
    uint64_t lLeft = lSize - 12;
    // Each frame needs at least its header, so the length limits the count before memory is
    // reserved: a 40-byte file leaves 28 bytes, room for at most 2 frames.
    if (lCount < 0 || static_cast<uint64_t>(lCount) > lLeft / kFrameHeaderBytes) return corrupt();
    vFrames.reserve(static_cast<size_t>(lCount));
    for (int32_t i = 0; i < lCount; ++i) {
      anno::tArticulationFrame frame;
      frame.mlStartMs = buffer.GetInt32();
      frame.mlEndMs = buffer.GetInt32();
      frame.mlCount = buffer.GetInt32();
      lLeft -= kFrameHeaderBytes;
      // lLeft counts the bytes not yet read. With 16 left after the header, 2 phonemes (14 bytes)
      // pass and 3 (21 bytes) are refused; the upper limit on the count also keeps the loop inside
      // mvEntries.
      if (frame.mlCount < 0 || frame.mlCount > anno::kMaxFramePhonemes ||
          static_cast<uint64_t>(frame.mlCount) * kPhonemeBytes > lLeft)
        return corrupt();
      for (int k = 0; k < frame.mlCount; ++k) {
        buffer.GetCharArray(frame.mvEntries[k].msLabel, 3);
        frame.mvEntries[k].msLabel[3] = 0;
        frame.mvEntries[k].mfWeight = buffer.GetFloat32();
      }
      lLeft -= static_cast<uint64_t>(frame.mlCount) * kPhonemeBytes;
      // Makes sure the next pass can read a whole header. After the last frame, leftover bytes are
      // accepted.
      if (i + 1 < lCount && lLeft < kFrameHeaderBytes) return corrupt();
      vFrames.push_back(frame);
    }
  }
  return new cAnnoLipsyncResult(Narrow(cString::GetFileNameW(asPath)), asPath, vFrames);
}

}  // namespace vyke
