// The lipsync toolkit's analysis, transcription and articulation builder.

#include "engine/backends/lipsync/AnnoToolkit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/system/System.h"

namespace vyke::anno {

namespace {

// Bounds of what an analysis takes on: an hour of audio, a lexicon of a few megabytes.
constexpr size_t kMaxAnalysedFrames = size_t(48000) * 3600;
constexpr size_t kMaxTextFileBytes = size_t(8) << 20;

// Appends to asOut in 64 KB blocks and checks the limit after each one, so an oversized file stops
// at most one block past alMax. False then means the file couldn't be opened or is too long, and
// in the second case asOut still holds the part read.
bool ReadFile(const tWString& asPath, std::string& asOut, size_t alMax) {
  FILE* pFile = cSystem::FileOpen(asPath, u"rb");
  if (pFile == nullptr) return false;
  char vBuffer[65536];
  size_t lRead;
  bool bOk = true;
  while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) {
    asOut.append(vBuffer, lRead);
    if (asOut.size() > alMax) {
      bOk = false;
      break;
    }
  }
  std::fclose(pFile);
  return bOk;
}

// Zeroes all four bytes, then copies at most three, so a label is always terminated and equal
// labels are equal in every byte. Compute relies on this when it compares and copies labels over
// four bytes.
void SetLabel(char* apDest, const std::string& asLabel) {
  std::memset(apDest, 0, 4);
  std::memcpy(apDest, asLabel.data(), std::min<size_t>(asLabel.size(), 3));
}

// Putting the value together byte by byte works at any alignment and on any host byte order, which
// the WAV chunk walk needs. The top byte is widened to unsigned first because shifting it as an
// int could reach the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Returns string literals, so the caller never frees the text, and an unknown status still gives a
// printable one.
const char* StatusText(int alStatus) {
  switch (alStatus) {
    case eStatus_Ok: return "Anno: no error";
    case eStatus_NoModel: return "Anno: no acoustic model loaded";
    case eStatus_BadModel: return "Anno: the acoustic model is not valid";
    case eStatus_NoAudio: return "Anno: no audio to analyse";
    case eStatus_FileError: return "Anno: the file could not be read";
    case eStatus_TextUnused: return "Anno: the text gave no phonemes";
    case eStatus_BadFormat: return "Anno: unsupported audio format";
    case eStatus_NoLexicon: return "Anno: no lexicon loaded";
    default: return "Anno: unknown status";
  }
}

// apModel is replaced only on success; on failure the caller's old model stays. Only the start of
// the first line is compared, so a trailing carriage return does no harm.
int OpenModel(const void* apData, size_t alSize, std::unique_ptr<tModel>& apModel) {
  if (apData == nullptr || alSize == 0) return eStatus_BadModel;
  std::istringstream in(std::string(static_cast<const char*>(apData), alSize));
  std::string sLine;
  if (!std::getline(in, sLine) || sLine.rfind("ANNO-MODEL 1", 0) != 0) return eStatus_BadModel;
  auto pModel = std::make_unique<tModel>();
  while (std::getline(in, sLine)) {
    std::istringstream line(sLine);
    std::string sKey;
    double fValue = 0;
    // A line without a key and a finite number is skipped rather than failing the load, and an
    // unknown key is ignored. Values that aren't given keep the defaults of tModel.
    if (!(line >> sKey >> fValue) || !std::isfinite(fValue)) continue;
    // Values out of range are pulled to the nearest limit: "window 500" becomes 200 ms. The lower
    // limit of 5 ms keeps windows from shrinking to nothing.
    if (sKey == "silence") pModel->mfSilence = static_cast<float>(std::clamp(fValue, 0.0, 1.0));
    else if (sKey == "fricative") pModel->mfFricative = static_cast<float>(std::clamp(fValue, 0.0, 1.0));
    else if (sKey == "window") pModel->mlWindowMs = static_cast<int>(std::clamp(fValue, 5.0, 200.0));
  }
  apModel = std::move(pModel);
  return eStatus_Ok;
}

int LoadTriggers(tModel* apModel, const tWString& asPath) {
  if (apModel == nullptr) return eStatus_NoModel;
  std::string sText;
  if (!ReadFile(asPath, sText, kMaxTextFileBytes)) return eStatus_FileError;
  apModel->mbTriggers = true;
  return eStatus_Ok;
}

int LoadLexicon(const tWString& asPath, std::unique_ptr<tLexicon>& apLexicon) {
  std::string sText;
  if (!ReadFile(asPath, sText, kMaxTextFileBytes)) return eStatus_FileError;
  auto pLexicon = std::make_unique<tLexicon>();
  std::istringstream in(sText);
  std::string sLine;
  while (std::getline(in, sLine)) {
    if (sLine.empty() || sLine[0] == '#') continue;
    std::istringstream line(sLine);
    std::string sWord, sPhoneme;
    if (!(line >> sWord)) continue;
    // Transcribe looks words up in lower case, so the keys must be stored that way. The lambda
    // takes an unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(sWord.begin(), sWord.end(), sWord.begin(), [](unsigned char c) { return std::tolower(c); });
    // A word listed twice keeps the phonemes of its last line, since the earlier ones are cleared.
    // Phonemes are cut to three characters, the most a label holds.
    std::vector<std::string>& vPhonemes = pLexicon->m_mapWords[sWord];
    vPhonemes.clear();
    while (line >> sPhoneme) vPhonemes.push_back(sPhoneme.substr(0, 3));
  }
  apLexicon = std::move(pLexicon);
  return eStatus_Ok;
}

// Measures the RMS level and the zero crossings per sample of each window, drops quiet windows and
// joins neighbours of the same kind into segments. A frame here is one sample of every channel.
// The output is cleared before the checks, so a failure leaves it empty, while audio that is
// silent throughout succeeds with no segments.
int RecogniseSamples(const int16_t* apSamples, size_t alFrames, int alChannels, int alRate, const tModel& aModel,
                     tRecognition& aOut) {
  aOut.mvSegments.clear();
  if (alChannels < 1 || alRate < 1000 || alFrames == 0) return eStatus_NoAudio;
  alFrames = std::min(alFrames, kMaxAnalysedFrames);
  // The window in frames: 44100 Hz and 20 ms give 882. At least one frame is needed, or the loop
  // below would not advance.
  const size_t lWindow = std::max<size_t>(1, static_cast<size_t>(alRate) * aModel.mlWindowMs / 1000);
  float fPrevious = 0;
  for (size_t lStart = 0; lStart < alFrames; lStart += lWindow) {
    const size_t lEnd = std::min(alFrames, lStart + lWindow);
    double fSum = 0;
    int lCrossings = 0;
    for (size_t f = lStart; f < lEnd; ++f) {
      float fValue = 0;
      for (int c = 0; c < alChannels; ++c) fValue += apSamples[f * alChannels + c];
      // Averages the channels and scales to about -1 to 1, the range the model's silence level is
      // compared in.
      fValue /= 32768.0f * static_cast<float>(alChannels);
      fSum += static_cast<double>(fValue) * fValue;
      // The very first sample has no predecessor and can't count as a crossing. fPrevious carries
      // over from window to window, so a crossing on a boundary counts in the later window.
      if ((fValue >= 0) != (fPrevious >= 0) && f > 0) ++lCrossings;
      fPrevious = fValue;
    }
    // The last window may be shorter than the others, so level and crossings are divided by its
    // real length. That is at least 1, because lStart is below alFrames.
    const size_t lCount = lEnd - lStart;
    const float fLevel = static_cast<float>(std::sqrt(fSum / static_cast<double>(lCount)));
    const float fCrossings = static_cast<float>(lCrossings) / static_cast<float>(lCount);
    // Times come from absolute frame positions, so rounding doesn't add up and a window's end
    // equals the next one's start. At 11025 Hz with 220-frame windows the first runs 0 to 19 ms
    // and the second 19 to 39 ms. The join below depends on that equality.
    const int lStartMs = static_cast<int>(lStart * 1000 / static_cast<size_t>(alRate));
    const int lEndMs = static_cast<int>(lEnd * 1000 / static_cast<size_t>(alRate));
    // A silent window adds nothing, but it leaves a gap in time, so the sound after it starts a
    // new segment.
    if (fLevel < aModel.mfSilence) continue;
    const bool bFricative = fCrossings > aModel.mfFricative;
    if (!aOut.mvSegments.empty()) {
      tSegment& last = aOut.mvSegments.back();
      if (last.mlEndMs == lStartMs && last.mbFricative == bFricative) {
        // Level and crossings become means weighted by duration: 40 ms at 0.2 joined by 20 ms at
        // 0.5 gives 0.3 over 60 ms. The divisor is at least 1 because a very short last window can
        // round to 0 ms.
        const float fOld = static_cast<float>(last.mlEndMs - last.mlStartMs);
        const float fNew = static_cast<float>(lEndMs - lStartMs);
        last.mfLevel = (last.mfLevel * fOld + fLevel * fNew) / std::max(1.0f, fOld + fNew);
        last.mfCrossings = (last.mfCrossings * fOld + fCrossings * fNew) / std::max(1.0f, fOld + fNew);
        last.mlEndMs = lEndMs;
        continue;
      }
    }
    aOut.mvSegments.push_back({lStartMs, lEndMs, bFricative, fLevel, fCrossings});
  }
  return eStatus_Ok;
}

int RecogniseWav(const tWString& asPath, const tModel* apModel, std::unique_ptr<tRecognition>& apOut) {
  if (apModel == nullptr) return eStatus_NoModel;
  std::string sBytes;
  // Four bytes a frame allow an hour of 48 kHz 16-bit stereo; a larger file ends as
  // eStatus_FileError.
  if (!ReadFile(asPath, sBytes, kMaxAnalysedFrames * 4)) return eStatus_FileError;
  const auto* p = reinterpret_cast<const uint8_t*>(sBytes.data());
  const size_t lSize = sBytes.size();
  if (lSize < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return eStatus_BadFormat;
  int lChannels = 0, lRate = 0, lBits = 0;
  const uint8_t* pData = nullptr;
  size_t lDataSize = 0;
  // Walks the RIFF chunks, each an 8-byte header and a body, in whatever order they come. The
  // position grows by at least 8 each time, so the walk ends even on empty chunks.
  for (size_t lPos = 12; lPos + 8 <= lSize;) {
    const uint32_t lChunk = Le32(p + lPos + 4);
    const size_t lBody = lPos + 8;
    // A declared size beyond the end of the file is cut to the bytes present, which keeps the
    // later reads inside the buffer.
    const size_t lAvailable = std::min<size_t>(lChunk, lSize - lBody);
    if (std::memcmp(p + lPos, "fmt ", 4) == 0 && lAvailable >= 16) {
      if (Le16(p + lBody) != 1) return eStatus_BadFormat;
      lChannels = Le16(p + lBody + 2);
      lRate = static_cast<int>(Le32(p + lBody + 4));
      lBits = Le16(p + lBody + 14);
    } else if (std::memcmp(p + lPos, "data", 4) == 0) {
      pData = p + lBody;
      lDataSize = lAvailable;
    }
    // RIFF bodies are padded to an even length: a 5-byte body moves the position by 6.
    lPos = lBody + lAvailable + (lAvailable & 1);
  }
  // Also catches a file without a format or data chunk, whose values are still zero or null. The
  // bit depth must be checked before it is used as a divisor below.
  if (pData == nullptr || lChannels < 1 || lChannels > 8 || (lBits != 8 && lBits != 16)) return eStatus_BadFormat;
  const size_t lSamples = lDataSize / (lBits / 8);
  std::vector<int16_t> vSamples(lSamples);
  // 8-bit WAV samples are unsigned around 128, so they are centred and scaled to 16 bits: 0
  // becomes -32768, 128 becomes 0 and 255 becomes 32512.
  for (size_t i = 0; i < lSamples; ++i)
    vSamples[i] = lBits == 16 ? static_cast<int16_t>(Le16(pData + i * 2)) : static_cast<int16_t>((pData[i] - 128) * 256);
  auto pOut = std::make_unique<tRecognition>();
  const int lStatus =
      RecogniseSamples(vSamples.data(), lSamples / static_cast<size_t>(lChannels), lChannels, lRate, *apModel, *pOut);
  if (lStatus != eStatus_Ok) return lStatus;
  apOut = std::move(pOut);
  return eStatus_Ok;
}

int RecognisePcm(IAnnoPCMStream* apStream, const tModel* apModel, std::unique_ptr<tRecognition>& apOut) {
  if (apModel == nullptr) return eStatus_NoModel;
  if (apStream == nullptr) return eStatus_NoAudio;
  uint8_t vFormat[8] = {};
  apStream->GetFormat(vFormat);
  const int lRate = static_cast<int>(Le32(vFormat));
  const int lBits = Le16(vFormat + 4), lChannels = Le16(vFormat + 6);
  if (lBits != 16 || lChannels < 1) return eStatus_BadFormat;
  // Rewinding first takes the stream from its start wherever it was left. The vector starts
  // zeroed, so samples that a short read leaves untouched count as silence.
  apStream->Rewind();
  std::vector<int16_t> vSamples(apStream->GetSize() / 2);
  apStream->Read(vSamples.data(), static_cast<uint32_t>(vSamples.size() * 2));
  auto pOut = std::make_unique<tRecognition>();
  const int lStatus =
      RecogniseSamples(vSamples.data(), vSamples.size() / static_cast<size_t>(lChannels), lChannels, lRate, *apModel, *pOut);
  if (lStatus != eStatus_Ok) return lStatus;
  apOut = std::move(pOut);
  return eStatus_Ok;
}

namespace {

// Strength relative to the loudest segment: a level of 0.1 with a peak of 0.4 gives 25. A peak of
// 0 gives 0 instead of a division by zero.
float Percent(const tSegment& aSegment, float afPeak) {
  return afPeak > 0 ? std::clamp(aSegment.mfLevel / afPeak * 100.0f, 0.0f, 100.0f) : 0.0f;
}

float Peak(const tRecognition& aRecognition) {
  float f = 0;
  for (const tSegment& s : aRecognition.mvSegments) f = std::max(f, s.mfLevel);
  return f;
}

// More crossings per sample mean a brighter sound. 20 crossings in 320 samples are 0.0625, which
// gives "EH". Hiss is tested first, whatever its crossings.
const char* PlainLabel(const tSegment& aSegment) {
  if (aSegment.mbFricative) return "s";
  if (aSegment.mfCrossings < 0.02f) return "UW";
  if (aSegment.mfCrossings < 0.05f) return "AA";
  if (aSegment.mfCrossings < 0.1f) return "EH";
  return "IY";
}

}  // namespace

// Appends one record per segment and doesn't clear the list, so the caller passes an empty one for
// a fresh result.
int Convert(const tRecognition& aRecognition, const tModel* apModel, cPhonemeList& aList) {
  if (apModel == nullptr) return eStatus_NoModel;
  const float fPeak = Peak(aRecognition);
  for (const tSegment& s : aRecognition.mvSegments) {
    tPhonemeRecord record;
    record.mfPercent = Percent(s, fPeak);
    record.mlStartMs = s.mlStartMs;
    record.mlEndMs = s.mlEndMs;
    SetLabel(record.msLabel, PlainLabel(s));
    aList.mvRecords.push_back(record);
  }
  return eStatus_Ok;
}

std::vector<std::string> Transcribe(const tLexicon* apLexicon, const std::string& asText) {
  static const char* const kLetters[26] = {"AA", "b", "k", "d", "EH", "f", "g", "h", "IH", "j", "k", "l", "m",
                                           "n",  "OW", "p", "k", "r", "s", "t", "UH", "v", "w", "k", "IY", "z"};
  std::vector<std::string> vOut;
  std::string sWord;
  // Turns the collected word into phonemes and empties it. sWord holds only 'a' to 'z', which
  // keeps the index into kLetters within its 26 entries. Several separators in a row call this
  // with an empty word, which adds nothing.
  auto flush = [&]() {
    if (sWord.empty()) return;
    if (apLexicon) {
      auto it = apLexicon->m_mapWords.find(sWord);
      if (it != apLexicon->m_mapWords.end()) {
        vOut.insert(vOut.end(), it->second.begin(), it->second.end());
        sWord.clear();
        return;
      }
    }
    for (size_t i = 0; i < sWord.size(); ++i) {
      // Pairs are tried before single letters, and a match skips its second letter: "ship" gives
      // SH, IH, p. On the last letter substr returns one character, so no pair matches.
      const std::string sPair = sWord.substr(i, 2);
      if (sPair == "sh" || sPair == "ch" || sPair == "th" || sPair == "ng") {
        std::string sUpper = sPair;
        for (char& c : sUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        vOut.push_back(sUpper);
        ++i;
      } else {
        vOut.push_back(kLetters[sWord[i] - 'a']);
      }
    }
    sWord.clear();
  };
  for (unsigned char c : asText) {
    // Setting bit 0x20 lowers ASCII capitals. Anything but an ASCII letter ends the word, so
    // "don't" is looked up as "don" and then "t".
    const char cLower = static_cast<char>(c | 0x20);
    if (c < 0x80 && cLower >= 'a' && cLower <= 'z') sWord += cLower;
    else flush();
    // No transcription of an authored line runs this long.
    if (vOut.size() > 100000) break;
  }
  // The last word has no separator after it and would be lost without this call.
  flush();
  return vOut;
}

int ConvertWithText(const tRecognition& aRecognition, const tModel* apModel, const tLexicon* apLexicon,
                    const std::string& asText, cPhonemeList& aList) {
  if (apModel == nullptr) return eStatus_NoModel;
  if (apLexicon == nullptr) return eStatus_NoLexicon;
  const std::vector<std::string> vPhonemes = Transcribe(apLexicon, asText);
  // The list is still filled, with plain labels, so callers must treat eStatus_TextUnused as a
  // usable result.
  if (vPhonemes.empty()) {
    Convert(aRecognition, apModel, aList);
    return eStatus_TextUnused;
  }
  const float fPeak = Peak(aRecognition);
  const size_t lSegments = aRecognition.mvSegments.size(), lPhonemes = vPhonemes.size();
  for (size_t j = 0; j < lSegments; ++j) {
    // With 7 phonemes and 3 segments the shares are 0-2, 2-4 and 4-7, end excluded: none is
    // skipped and the order holds.
    const tSegment& s = aRecognition.mvSegments[j];
    // The text's phonemes are shared out over the segments in order.
    size_t lFirst = j * lPhonemes / lSegments, lLast = (j + 1) * lPhonemes / lSegments;
    // With fewer phonemes than segments some shares are empty, and the phoneme at lFirst is used
    // again: 2 phonemes over 4 segments give 0, 0, 1, 1. lFirst is always below lPhonemes, so one
    // more stays in range.
    if (lLast <= lFirst) lLast = lFirst + 1;
    const size_t lCount = lLast - lFirst;
    for (size_t k = 0; k < lCount; ++k) {
      tPhonemeRecord record;
      record.mfPercent = Percent(s, fPeak);
      // Splits the segment evenly, each end meeting the next start: 100 to 200 ms for three
      // phonemes gives 100-133, 133-166 and 166-200.
      record.mlStartMs = s.mlStartMs + static_cast<int>((s.mlEndMs - s.mlStartMs) * k / lCount);
      record.mlEndMs = s.mlStartMs + static_cast<int>((s.mlEndMs - s.mlStartMs) * (k + 1) / lCount);
      SetLabel(record.msLabel, vPhonemes[lFirst + k]);
      aList.mvRecords.push_back(record);
    }
  }
  return eStatus_Ok;
}

int cArticulationBuilder::Compute(const cPhonemeList& aList) {
  mvFrames.clear();
  // Written as a negation so that a NaN rate is refused too; the division below needs a positive
  // rate.
  if (!(mfRate > 0) || !std::isfinite(mfRate)) return eStatus_BadFormat;
  int lEnd = 0;
  for (const tPhonemeRecord& r : aList.mvRecords) lEnd = std::max(lEnd, r.mlEndMs);
  const double fLength = 1000.0 / mfRate;
  // Rounded up, so a partly covered last frame is kept. An empty list gives no frames and still
  // succeeds.
  const size_t lFrames = static_cast<size_t>(std::ceil(lEnd / fLength));
  for (size_t i = 0; i < lFrames && i < 1000000; ++i) {
    tArticulationFrame frame;
    // Computed from the index so that rounding doesn't build up: at 30 frames per second the
    // frames are 0-33, 33-67 and 67-100 ms.
    frame.mlStartMs = static_cast<int>(std::lround(static_cast<double>(i) * fLength));
    frame.mlEndMs = static_cast<int>(std::lround(static_cast<double>(i + 1) * fLength));
    const double fReach = fLength * mfBlend;
    for (const tPhonemeRecord& r : aList.mvRecords) {
      const double fFrom = frame.mlStartMs - fReach, fTo = frame.mlEndMs + fReach;
      const double fOverlap = std::min<double>(r.mlEndMs, fTo) - std::max<double>(r.mlStartMs, fFrom);
      if (fOverlap <= 0) continue;
      // At 30 frames per second a 20 ms phoneme inside the frame covers 0.6 of it; at 50 percent
      // it weighs 0.3. The share is capped at 1 because the frame widened by the blend reach is
      // longer than fLength.
      const float fWeight =
          std::min(mfMaxWeight, static_cast<float>(r.mfPercent * 0.01 * std::min(1.0, fOverlap / fLength)));
      if (fWeight <= 0) continue;
      int lSlot = -1;
      // A label already in the frame has its weights added up to the maximum instead of taking a
      // second slot. Once all slots are taken, further new labels are dropped, so earlier records
      // have precedence.
      for (int k = 0; k < frame.mlCount; ++k)
        if (std::strncmp(frame.mvEntries[k].msLabel, r.msLabel, 4) == 0) lSlot = k;
      if (lSlot < 0 && frame.mlCount < kMaxFramePhonemes) {
        lSlot = frame.mlCount++;
        std::memcpy(frame.mvEntries[lSlot].msLabel, r.msLabel, 4);
        frame.mvEntries[lSlot].msLabel[3] = 0;
      }
      if (lSlot >= 0) frame.mvEntries[lSlot].mfWeight = std::min(mfMaxWeight, frame.mvEntries[lSlot].mfWeight + fWeight);
    }
    mvFrames.push_back(frame);
  }
  return eStatus_Ok;
}

}  // namespace vyke::anno
