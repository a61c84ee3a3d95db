/*
 * Publishes native enum constants to scripts, so that script code can write the same names as the
 * engine. Each function is a plain run of RegisterScriptEnum calls, and each call hands over the
 * enum's type name with a table of pairs of a name text and a value. The values are read from the
 * engine headers at compile time, while the names are string literals kept in step by hand. The
 * two functions share no state, and neither uses anything the other registers.
 */
#include "engine/script_api/ScriptEnumRegistration.h"

#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundTypes.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/PlatformTypes.h"

namespace vyke {

// An enumerator added to a header stays unknown to scripts until a row is added here. Removing or
// renaming one in the header breaks the build at its row, but a misspelt text still compiles and
// gives scripts the misspelt name. When renaming, change both halves of the row and the scripts
// that use the old name.
void RegisterSoundEnums() {
  // Row order carries no meaning for the values, because each row brings its own number from the
  // header. Combined names such as eSoundEntryType_WorldAll are passed on as they are defined
  // there; nothing is combined here.
  RegisterScriptEnum("eSoundEntryType", {
      {"eSoundEntryType_World", eSoundEntryType_World},
      {"eSoundEntryType_WorldClean", eSoundEntryType_WorldClean},
      {"eSoundEntryType_Gui", eSoundEntryType_Gui},
      {"eSoundEntryType_GuiWorld", eSoundEntryType_GuiWorld},
      {"eSoundEntryType_Safe", eSoundEntryType_Safe},
      {"eSoundEntryType_WorldAll", eSoundEntryType_WorldAll},
      {"eSoundEntryType_GuiAll", eSoundEntryType_GuiAll},
      {"eSoundEntryType_AllExceptGui", eSoundEntryType_AllExceptGui},
      {"eSoundEntryType_All", eSoundEntryType_All},
  });
  // The first argument is the type name that scripts use in declarations, so it has to match the
  // spelling in every script function signature that takes this enum.
  RegisterScriptEnum("eSoundEntryDataType", {
      {"eSoundEntryDataType_Channel", eSoundEntryDataType_Channel},
      {"eSoundEntryDataType_Event", eSoundEntryDataType_Event},
  });
  // The _LastEnum row is registered like any other, so a script can name the end marker too. Its
  // number is taken from the header, so it follows there without an edit to this row.
  RegisterScriptEnum("eSoundMaxPlaybacksBehaviour", {
      {"eSoundMaxPlaybacksBehaviour_StealOldest", eSoundMaxPlaybacksBehaviour_StealOldest},
      {"eSoundMaxPlaybacksBehaviour_StealNewest", eSoundMaxPlaybacksBehaviour_StealNewest},
      {"eSoundMaxPlaybacksBehaviour_StealQuietest", eSoundMaxPlaybacksBehaviour_StealQuietest},
      {"eSoundMaxPlaybacksBehaviour_JustFail", eSoundMaxPlaybacksBehaviour_JustFail},
      {"eSoundMaxPlaybacksBehaviour_JustFailIfQuietest", eSoundMaxPlaybacksBehaviour_JustFailIfQuietest},
      {"eSoundMaxPlaybacksBehaviour_LastEnum", eSoundMaxPlaybacksBehaviour_LastEnum},
  });
  // These spellings are part of the script interface, including the double t in CarpettedHallway:
  // correcting the text alone would break scripts that use it. ExtraCarparks and ExtraCarpark are
  // separate rows with separate enumerators, as are Alley and ExtraAlley, so neither of a pair can
  // be dropped as a duplicate.
  RegisterScriptEnum("eSoundReverbPreset", {
      {"eSoundReverbPreset_Off", eSoundReverbPreset_Off},
      {"eSoundReverbPreset_Generic", eSoundReverbPreset_Generic},
      {"eSoundReverbPreset_PaddedCell", eSoundReverbPreset_PaddedCell},
      {"eSoundReverbPreset_Room", eSoundReverbPreset_Room},
      {"eSoundReverbPreset_BathRoom", eSoundReverbPreset_BathRoom},
      {"eSoundReverbPreset_LivingRoom", eSoundReverbPreset_LivingRoom},
      {"eSoundReverbPreset_StoneRoom", eSoundReverbPreset_StoneRoom},
      {"eSoundReverbPreset_Auditorium", eSoundReverbPreset_Auditorium},
      {"eSoundReverbPreset_ConcertHall", eSoundReverbPreset_ConcertHall},
      {"eSoundReverbPreset_Cave", eSoundReverbPreset_Cave},
      {"eSoundReverbPreset_Arena", eSoundReverbPreset_Arena},
      {"eSoundReverbPreset_Hangar", eSoundReverbPreset_Hangar},
      {"eSoundReverbPreset_CarpettedHallway", eSoundReverbPreset_CarpettedHallway},
      {"eSoundReverbPreset_Hallway", eSoundReverbPreset_Hallway},
      {"eSoundReverbPreset_StoneCorridor", eSoundReverbPreset_StoneCorridor},
      {"eSoundReverbPreset_Alley", eSoundReverbPreset_Alley},
      {"eSoundReverbPreset_Forest", eSoundReverbPreset_Forest},
      {"eSoundReverbPreset_City", eSoundReverbPreset_City},
      {"eSoundReverbPreset_Mountains", eSoundReverbPreset_Mountains},
      {"eSoundReverbPreset_Quarry", eSoundReverbPreset_Quarry},
      {"eSoundReverbPreset_Plain", eSoundReverbPreset_Plain},
      {"eSoundReverbPreset_ParkingLot", eSoundReverbPreset_ParkingLot},
      {"eSoundReverbPreset_SewerPipe", eSoundReverbPreset_SewerPipe},
      {"eSoundReverbPreset_Underwater", eSoundReverbPreset_Underwater},
      {"eSoundReverbPreset_ExtraRoomSmall", eSoundReverbPreset_ExtraRoomSmall},
      {"eSoundReverbPreset_ExtraRoomMedium", eSoundReverbPreset_ExtraRoomMedium},
      {"eSoundReverbPreset_ExtraRoomLarge", eSoundReverbPreset_ExtraRoomLarge},
      {"eSoundReverbPreset_ExtraMarbleLarge", eSoundReverbPreset_ExtraMarbleLarge},
      {"eSoundReverbPreset_ExtraOpenAreas", eSoundReverbPreset_ExtraOpenAreas},
      {"eSoundReverbPreset_ExtraSewersBunkers", eSoundReverbPreset_ExtraSewersBunkers},
      {"eSoundReverbPreset_ExtraDeath", eSoundReverbPreset_ExtraDeath},
      {"eSoundReverbPreset_ExtraBridge", eSoundReverbPreset_ExtraBridge},
      {"eSoundReverbPreset_ExtraTunnelLarge", eSoundReverbPreset_ExtraTunnelLarge},
      {"eSoundReverbPreset_ExtraTunnelMedium", eSoundReverbPreset_ExtraTunnelMedium},
      {"eSoundReverbPreset_ExtraTunnelSmall", eSoundReverbPreset_ExtraTunnelSmall},
      {"eSoundReverbPreset_ExtraAlley", eSoundReverbPreset_ExtraAlley},
      {"eSoundReverbPreset_ExtraCarparks", eSoundReverbPreset_ExtraCarparks},
      {"eSoundReverbPreset_ExtraReflectiveInt", eSoundReverbPreset_ExtraReflectiveInt},
      {"eSoundReverbPreset_ExtraWarehouse", eSoundReverbPreset_ExtraWarehouse},
      {"eSoundReverbPreset_ExtraWarehouseMassive", eSoundReverbPreset_ExtraWarehouseMassive},
      {"eSoundReverbPreset_ExtraCarpark", eSoundReverbPreset_ExtraCarpark},
      {"eSoundReverbPreset_LastEnum", eSoundReverbPreset_LastEnum},
  });
}

// The same pairing rule holds for these tables as for the sound enums: the text is what scripts
// see, the enumerator beside it supplies the number.
void RegisterPlatformEnums() {
  // All platform names are registered whatever platform is being built, as no row sits under a
  // preprocessor condition. A script that compares against ePlatform_Mac therefore finds the name
  // on Windows as well.
  RegisterScriptEnum("ePlatform", {
      {"ePlatform_Win32", ePlatform_Win32},
      {"ePlatform_Linux", ePlatform_Linux},
      {"ePlatform_Mac", ePlatform_Mac},
      {"ePlatform_LastEnum", ePlatform_LastEnum},
  });
  // Only one path kind stands beside the end marker, so a new kind needs its own row before
  // scripts can ask for it.
  RegisterScriptEnum("eSystemPath", {
      {"eSystemPath_Personal", eSystemPath_Personal},
      {"eSystemPath_LastEnum", eSystemPath_LastEnum},
  });
  // This table has no _LastEnum row, unlike the two before it, so a script has no registered end
  // marker to loop up to.
  RegisterScriptEnum("eMsgBoxType", {
      {"eMsgBoxType_Info", eMsgBoxType_Info},
      {"eMsgBoxType_Error", eMsgBoxType_Error},
      {"eMsgBoxType_Warning", eMsgBoxType_Warning},
      {"eMsgBoxType_Default", eMsgBoxType_Default},
  });
  // None and All stand beside the labels of the single subsystems. The eLogLabel_Script value
  // listed here is the one the string functions use when they log that script arrays are out of
  // reach.
  RegisterScriptEnum("eLogLabel", {
      {"eLogLabel_None", eLogLabel_None},
      {"eLogLabel_Sound", eLogLabel_Sound},
      {"eLogLabel_Physics", eLogLabel_Physics},
      {"eLogLabel_Graphics", eLogLabel_Graphics},
      {"eLogLabel_Gui", eLogLabel_Gui},
      {"eLogLabel_Input", eLogLabel_Input},
      {"eLogLabel_Resources", eLogLabel_Resources},
      {"eLogLabel_AI", eLogLabel_AI},
      {"eLogLabel_Scene", eLogLabel_Scene},
      {"eLogLabel_Script", eLogLabel_Script},
      {"eLogLabel_Game", eLogLabel_Game},
      {"eLogLabel_All", eLogLabel_All},
  });
  // Thirty-two numbered names, 0 to 31, are followed by None and All, which makes 34 rows. Each is
  // written out because the text and the enumerator must both appear; a slip such as pairing
  // "eFlagBit_7" with eFlagBit_8 would compile and give scripts the wrong flag.
  RegisterScriptEnum("eFlagBit", {
      {"eFlagBit_0", eFlagBit_0},
      {"eFlagBit_1", eFlagBit_1},
      {"eFlagBit_2", eFlagBit_2},
      {"eFlagBit_3", eFlagBit_3},
      {"eFlagBit_4", eFlagBit_4},
      {"eFlagBit_5", eFlagBit_5},
      {"eFlagBit_6", eFlagBit_6},
      {"eFlagBit_7", eFlagBit_7},
      {"eFlagBit_8", eFlagBit_8},
      {"eFlagBit_9", eFlagBit_9},
      {"eFlagBit_10", eFlagBit_10},
      {"eFlagBit_11", eFlagBit_11},
      {"eFlagBit_12", eFlagBit_12},
      {"eFlagBit_13", eFlagBit_13},
      {"eFlagBit_14", eFlagBit_14},
      {"eFlagBit_15", eFlagBit_15},
      {"eFlagBit_16", eFlagBit_16},
      {"eFlagBit_17", eFlagBit_17},
      {"eFlagBit_18", eFlagBit_18},
      {"eFlagBit_19", eFlagBit_19},
      {"eFlagBit_20", eFlagBit_20},
      {"eFlagBit_21", eFlagBit_21},
      {"eFlagBit_22", eFlagBit_22},
      {"eFlagBit_23", eFlagBit_23},
      {"eFlagBit_24", eFlagBit_24},
      {"eFlagBit_25", eFlagBit_25},
      {"eFlagBit_26", eFlagBit_26},
      {"eFlagBit_27", eFlagBit_27},
      {"eFlagBit_28", eFlagBit_28},
      {"eFlagBit_29", eFlagBit_29},
      {"eFlagBit_30", eFlagBit_30},
      {"eFlagBit_31", eFlagBit_31},
      {"eFlagBit_None", eFlagBit_None},
      {"eFlagBit_All", eFlagBit_All},
  });
}

}  // namespace vyke
