#pragma once

// Plain settings of the sound module shared by its users and its back end.

namespace vyke {

// What a sound does when its playback limit is reached.
enum eSoundMaxPlaybacksBehaviour {
  eSoundMaxPlaybacksBehaviour_StealOldest = 0,
  eSoundMaxPlaybacksBehaviour_StealNewest = 1,
  eSoundMaxPlaybacksBehaviour_StealQuietest = 2,
  eSoundMaxPlaybacksBehaviour_JustFail = 3,
  eSoundMaxPlaybacksBehaviour_JustFailIfQuietest = 4,
  eSoundMaxPlaybacksBehaviour_LastEnum = 5,
};

// The reverb environments of the sound back end; 24 is unused.
enum eSoundReverbPreset {
  eSoundReverbPreset_Off = 0,
  eSoundReverbPreset_Generic,
  eSoundReverbPreset_PaddedCell,
  eSoundReverbPreset_Room,
  eSoundReverbPreset_BathRoom,
  eSoundReverbPreset_LivingRoom,
  eSoundReverbPreset_StoneRoom,
  eSoundReverbPreset_Auditorium,
  eSoundReverbPreset_ConcertHall,
  eSoundReverbPreset_Cave,
  eSoundReverbPreset_Arena,
  eSoundReverbPreset_Hangar,
  eSoundReverbPreset_CarpettedHallway,
  eSoundReverbPreset_Hallway,
  eSoundReverbPreset_StoneCorridor,
  eSoundReverbPreset_Alley,
  eSoundReverbPreset_Forest,
  eSoundReverbPreset_City,
  eSoundReverbPreset_Mountains,
  eSoundReverbPreset_Quarry,
  eSoundReverbPreset_Plain,
  eSoundReverbPreset_ParkingLot,
  eSoundReverbPreset_SewerPipe,
  eSoundReverbPreset_Underwater,
  eSoundReverbPreset_ExtraRoomSmall = 25,
  eSoundReverbPreset_ExtraRoomMedium,
  eSoundReverbPreset_ExtraRoomLarge,
  eSoundReverbPreset_ExtraMarbleLarge,
  eSoundReverbPreset_ExtraOpenAreas,
  eSoundReverbPreset_ExtraSewersBunkers,
  eSoundReverbPreset_ExtraDeath,
  eSoundReverbPreset_ExtraBridge,
  eSoundReverbPreset_ExtraTunnelLarge,
  eSoundReverbPreset_ExtraTunnelMedium,
  eSoundReverbPreset_ExtraTunnelSmall,
  eSoundReverbPreset_ExtraAlley,
  eSoundReverbPreset_ExtraCarparks,
  eSoundReverbPreset_ExtraReflectiveInt,
  eSoundReverbPreset_ExtraWarehouse,
  eSoundReverbPreset_ExtraWarehouseMassive,
  eSoundReverbPreset_ExtraCarpark,
  eSoundReverbPreset_LastEnum,
};

}  // namespace vyke
