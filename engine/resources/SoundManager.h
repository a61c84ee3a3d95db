#pragma once

#include <list>

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cResources;
class cSound;
class iSoundData;

// cSoundManager: the sound data made by the sound back end. Non-streamed data is loaded once per
// file and stays loaded without users until DestroyUnused; every streamed request opens a data
// of its own, kept in a list of its own. Owned by the resources module, which owns the data.
class cSoundManager : public iResourceManager {
 public:
  cSoundManager(cSound* apSound, cResources* apResources);
  ~cSoundManager() override;

  // The data of the file, or null when no file of the name exists or the back end can't open
  // it. A name without extension is tried with every supported format in order. No user is
  // added: whoever holds a sound counts itself.
  iSoundData* CreateSoundData(const tString& asName, bool abStream, bool abLoop, bool ab3D, bool abNonBlocking);

  // A non-blocking stream that was still opening when asked to play: the next non-blocking
  // request of the same name, loop and 3D setting gets it back instead of opening the file
  // anew, so a sound retried every frame is heard once its file has opened.
  void KeepOpeningStream(iSoundData* apData);

  // Takes one user away; a streamed data without users is deleted, a non-streamed one stays.
  void Destroy(iResourceBase* apResource) override;
  void DestroyAll() override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

  // False for an absolute path (or a drive letter) and for a name with a ".." folder.
  static bool IsResourceRelativeName(const tString& asName);

  size_t GetStreamNum() const { return mlstStreams.size(); }

 private:
  iSoundData* CreateData(const tString& asName, const tWString& asPath, bool abStream, bool abLoop, bool ab3D,
                         bool abNonBlocking);

  cSound* mpSound;
  cResources* mpResources;
  tStringList mlstSupportedFormats;
  std::list<iSoundData*> mlstStreams;
  // Streams of mlstStreams kept by KeepOpeningStream, not handed out again yet.
  std::list<iSoundData*> mlstOpeningStreams;
};

}  // namespace vyke
