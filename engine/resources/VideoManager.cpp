/*
 * Opens a new stream for each request, even for a file already open, and enters it in the
 * inherited resource map. That map drives the rest: the frame update advances the streams in it,
 * and destroying a stream takes it out first.
 */
#include "engine/resources/VideoManager.h"

#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoStream.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kVideoLog = eLogLabel_Graphics | eLogLabel_Resources;
}  // namespace

cVideoManager::cVideoManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

// Streams still open at exit hold a file and a frame each: they go with the manager.
cVideoManager::~cVideoManager() { DestroyAll(); }

iVideoStream* cVideoManager::CreateVideo(const tString& asName) {
  // Every return below must pass EndLoad once, the failure paths included; they log only after it.
  BeginLoad();
  const tWString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asName) : tWString();
  if (sPath.empty()) {
    EndLoad();
    Error(kVideoLog, "Video file '%s' could not be found!\n", asName.c_str());
    return nullptr;
  }
  cVideoLoaderHandler* pHandler = mpResources->GetVideoLoaderHandler();
  iVideoStream* pVideo = pHandler ? pHandler->LoadVideo(sPath) : nullptr;
  if (pVideo == nullptr) {
    EndLoad();
    Error(kVideoLog, "Could not load video '%s'\n", asName.c_str());
    return nullptr;
  }
  pVideo->SetFullPath(sPath);
  AddResource(pVideo);
  EndLoad();
  return pVideo;
}

void cVideoManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // Must come before the delete, or the next Update would call through a dangling pointer.
  RemoveResource(apResource);
  delete apResource;
}

void cVideoManager::Update(float afTimeStep) {
  // The cast holds because CreateVideo adds only video streams. A stream must not destroy itself
  // in here, as the loop is still walking the map.
  for (auto& [lKey, pResource] : m_mapResources) static_cast<iVideoStream*>(pResource)->Update(afTimeStep);
}

}  // namespace vyke
