/*
 * Passes effects and child groups on to one library channel group, whose release depends on the
 * ownership flag given at construction.
 */
#include "engine/backends/mixer/FmodSoundChannelGroup.h"

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/FmodSoundDSP.h"

namespace vyke {

cFmodSoundChannelGroup::cFmodSoundChannelGroup(const tString& asName, fmod::System* apSystem,
                                               fmod::ChannelGroup* apGroup, bool abOwnsGroup)
    : iSoundChannelGroup(asName), mbOwnsGroup(abOwnsGroup), mpSystem(apSystem), mpGroup(apGroup) {}

cFmodSoundChannelGroup::~cFmodSoundChannelGroup() {
  if (mbOwnsGroup && mpGroup) mpGroup->release();
}

void cFmodSoundChannelGroup::AddDSP(iSoundDSP* apDSP) {
  auto* pDSP = static_cast<cFmodSoundDSP*>(apDSP);
  if (pDSP == nullptr) return;
  // Detaches the unit from where it was first; Remove also clears the flag that the next line
  // sets.
  if (pDSP->IsAttached()) pDSP->Remove();
  pDSP->SetAttached(true);
  mpGroup->addDSP(pDSP->GetFmodDSP(), nullptr);
}

void cFmodSoundChannelGroup::AddGroup(iSoundChannelGroup* apGroup) {
  auto* pGroup = static_cast<cFmodSoundChannelGroup*>(apGroup);
  // The child is only linked in; its own wrapper still decides about releasing it.
  if (pGroup) mpGroup->addGroup(pGroup->GetFmodGroup());
}

}  // namespace vyke
