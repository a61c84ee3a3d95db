#pragma once

// The lipsync toolkit the lipsync back end is written against: a small phoneme analysis of our
// own. It cuts speech into windows, tells silence, voiced sound and hiss apart by level and
// zero crossings, and labels the segments with phonemes: vowels by brightness and "s" for hiss,
// or, guided by the spoken text, the text's phonemes (from the lexicon, else letter rules) in
// order. An articulation builder turns the phonemes into frames at a fixed rate. Every call
// returns a status, 0 on success; StatusText gives its text.
//
// The model file is text: "ANNO-MODEL 1", then lines "silence <rms>", "fricative <crossings per
// sample>", "window <ms>". A lexicon line is a word and its phonemes ("hello h EH l OW"); '#'
// starts a comment.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke::anno {

enum eStatus {
  eStatus_Ok = 0,
  eStatus_NoModel = 1,
  eStatus_BadModel = 2,
  eStatus_NoAudio = 3,
  eStatus_FileError = 4,
  // The text gave no phonemes; the plain labels were used. Not an error.
  eStatus_TextUnused = 5,
  eStatus_BadFormat = 6,
  eStatus_NoLexicon = 7,
};
const char* StatusText(int alStatus);

// The PCM stream a recognition reads: format (int32 rate, int16 bits, int16 channels) and
// signed 16-bit little-endian samples, channels interleaved.
class IAnnoPCMStream {
 public:
  virtual int GetFormat(void* apFormat8Bytes) = 0;
  virtual uint32_t GetSize() = 0;
  virtual uint32_t Read(void* apDest, uint32_t alBytes) = 0;
  virtual int Rewind() = 0;
  virtual ~IAnnoPCMStream() = default;
};

struct tPhonemeRecord {
  float mfPercent = 0;
  int mlStartMs = 0;
  int mlEndMs = 0;
  char msLabel[4] = {};
};

class cPhonemeList {
 public:
  explicit cPhonemeList(int alKind) : mlKind(alKind) {}
  void Clear() { mvRecords.clear(); }
  int GetKind() const { return mlKind; }
  std::vector<tPhonemeRecord> mvRecords;

 private:
  int mlKind;
};

constexpr int kMaxFramePhonemes = 10;
struct tArticulationFrame {
  int mlCount = 0;
  struct {
    char msLabel[4] = {};
    float mfWeight = 0;
  } mvEntries[kMaxFramePhonemes];
  int mlStartMs = 0;
  int mlEndMs = 0;
};

// Phonemes to frames: each frame holds the phonemes it overlaps, weighted by their strength and
// the share of the frame they cover, plus those within the blend reach of its edges, faded.
class cArticulationBuilder {
 public:
  void SetFrameRate(float afRate) { mfRate = afRate; }
  // The reach of a frame into its neighbours, as a share of the frame length.
  void SetBlend(float afBlend) { mfBlend = afBlend; }
  void SetMaxWeight(float afMax) { mfMaxWeight = afMax; }
  int Compute(const cPhonemeList& aList);
  void Finish() { mbFinished = true; }
  const std::vector<tArticulationFrame>& GetFrames() const { return mvFrames; }

 private:
  float mfRate = 30;
  float mfBlend = 0.25f;
  float mfMaxWeight = 1;
  bool mbFinished = false;
  std::vector<tArticulationFrame> mvFrames;
};

struct tModel {
  float mfSilence = 0.02f;
  float mfFricative = 0.3f;
  int mlWindowMs = 20;
  bool mbTriggers = false;
};
int OpenModel(const void* apData, size_t alSize, std::unique_ptr<tModel>& apModel);
int LoadTriggers(tModel* apModel, const tWString& asPath);

struct tLexicon {
  std::map<std::string, std::vector<std::string>> m_mapWords;
};
int LoadLexicon(const tWString& asPath, std::unique_ptr<tLexicon>& apLexicon);

struct tSegment {
  int mlStartMs = 0;
  int mlEndMs = 0;
  bool mbFricative = false;
  float mfLevel = 0;
  float mfCrossings = 0;
};
struct tRecognition {
  std::vector<tSegment> mvSegments;
};

// A WAV file of 8- or 16-bit PCM.
int RecogniseWav(const tWString& asPath, const tModel* apModel, std::unique_ptr<tRecognition>& apOut);
int RecognisePcm(IAnnoPCMStream* apStream, const tModel* apModel, std::unique_ptr<tRecognition>& apOut);
// Interleaved 16-bit samples, the analysis itself.
int RecogniseSamples(const int16_t* apSamples, size_t alFrames, int alChannels, int alRate, const tModel& aModel,
                     tRecognition& aOut);

int Convert(const tRecognition& aRecognition, const tModel* apModel, cPhonemeList& aList);
int ConvertWithText(const tRecognition& aRecognition, const tModel* apModel, const tLexicon* apLexicon,
                    const std::string& asText, cPhonemeList& aList);
// The phonemes of a text: lexicon words, else letter rules.
std::vector<std::string> Transcribe(const tLexicon* apLexicon, const std::string& asText);

}  // namespace vyke::anno
