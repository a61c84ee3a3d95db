#pragma once

#include <memory>

#include "engine/backends/lipsync/AnnoToolkit.h"
#include "engine/sound/LowLevelLipsync.h"

namespace vyke {

class cAnnoLipsyncResult;

// The lipsync back end on the lipsync toolkit (AnnoToolkit.h): analyses WAV and OGG speech into
// results and keeps results in the lipsync cache, one enciphered file "lipsync/<name>.anno"
// beside each sound. The cipher hides the layout only: its key is built in, so every cache file
// is read as untrusted input, its counts checked against its length. Made and deleted by the
// engine's set-up object.
class cLowLevelLipsyncAnno : public iLowLevelLipsync {
 public:
  // The model, trigger and lexicon files are read from the folder (by default the one of the
  // program's core data); any that is missing leaves the analyses failing with its status.
  explicit cLowLevelLipsyncAnno(const tWString& asModelFolder = u"core/anno/");
  ~cLowLevelLipsyncAnno() override;

  iLipsyncResult* CreateResultFromSound(const tWString& asSoundPath) override;
  iLipsyncResult* CreateResultFromSoundWithText(const tWString& asSoundPath, const tString& asText) override;
  iLipsyncResult* LoadResult(const tWString& asPath) override;
  void GenerateResultFile(const tWString& asSoundPath, const tString& asText) override;

  bool HasModel() const { return mpModel != nullptr; }
  bool HasLexicon() const { return mpLexicon != nullptr; }
  // Where GenerateResultFile writes the cache of a sound.
  static tWString GetCachePath(const tWString& asSoundPath);

  static constexpr int32_t kCacheMagic = 0x414E4E4F;

 private:
  cAnnoLipsyncResult* Analyse(const tWString& asSoundPath, const tString* apText);

  std::unique_ptr<anno::tModel> mpModel;
  std::unique_ptr<anno::tLexicon> mpLexicon;
};

}  // namespace vyke
