/*
 * Defines the slot numbers of a skin's graphics, fonts and attributes. Three list macros hold the
 * bare names, and each is expanded with a small helper macro into an enumeration whose last value
 * is the number of slots. cGuiSkin sizes its tables by those counts, and assertions at the end
 * stop the build when a count changes.
 */
#pragma once

// The skin's slot names: one gfx element per eGuiSkinGfx, one font per eGuiSkinFont and one value
// per eGuiSkinAttribute. The numbers are fixed (skins name slots by the names, scripts by the
// numbers); each list below is the one source of both the enumeration and the name table the GUI
// module registers, so the two cannot drift apart.

namespace vyke {

// X is a macro the user of the list supplies; it is applied once to each name, in order. A name's
// number is its position from 0, so PointerNormal is 0 and PointerText is 1, and a name put in the
// middle shifts all those after it. Every line but the last needs its backslash, and a // comment
// inside the list would swallow the names that follow it.
#define VYKE_GUI_SKIN_GFX_LIST(X) \
  X(PointerNormal) \
  X(PointerText) \
  X(WindowBorderRight) \
  X(WindowBorderLeft) \
  X(WindowBorderUp) \
  X(WindowBorderDown) \
  X(WindowCornerLU) \
  X(WindowCornerRU) \
  X(WindowCornerRD) \
  X(WindowCornerLD) \
  X(WindowLabel) \
  X(WindowBackground) \
  X(WindowButtonCross) \
  X(FrameBorderRight) \
  X(FrameBorderLeft) \
  X(FrameBorderUp) \
  X(FrameBorderDown) \
  X(FrameCornerLU) \
  X(FrameCornerRU) \
  X(FrameCornerRD) \
  X(FrameCornerLD) \
  X(FrameBackground) \
  X(CheckBoxEnabledUnchecked) \
  X(CheckBoxEnabledChecked) \
  X(CheckBoxDisabledUnchecked) \
  X(CheckBoxDisabledChecked) \
  X(TextBoxBackground) \
  X(TextBoxSelectedTextBack) \
  X(TextBoxMarker) \
  X(ListBoxBackground) \
  X(ComboBoxButtonIcon) \
  X(ComboBoxBorderRight) \
  X(ComboBoxBorderLeft) \
  X(ComboBoxBorderUp) \
  X(ComboBoxBorderDown) \
  X(ComboBoxCornerLU) \
  X(ComboBoxCornerRU) \
  X(ComboBoxCornerRD) \
  X(ComboBoxCornerLD) \
  X(ComboBoxBackground) \
  X(SliderHandleBorderRight) \
  X(SliderHandleBorderLeft) \
  X(SliderHandleBorderUp) \
  X(SliderHandleBorderDown) \
  X(SliderHandleCornerLU) \
  X(SliderHandleCornerRU) \
  X(SliderHandleCornerRD) \
  X(SliderHandleCornerLD) \
  X(SliderHandleBackground) \
  X(SliderVertArrowUp) \
  X(SliderVertArrowDown) \
  X(SliderVertBackground) \
  X(SliderHoriArrowUp) \
  X(SliderHoriArrowDown) \
  X(SliderHoriBackground) \
  X(SliderHandleHori) \
  X(SliderHandleVert) \
  X(ButtonUpBorderRight) \
  X(ButtonUpBorderLeft) \
  X(ButtonUpBorderUp) \
  X(ButtonUpBorderDown) \
  X(ButtonUpCornerLU) \
  X(ButtonUpCornerRU) \
  X(ButtonUpCornerRD) \
  X(ButtonUpCornerLD) \
  X(ButtonUpBackground) \
  X(ButtonDownBorderRight) \
  X(ButtonDownBorderLeft) \
  X(ButtonDownBorderUp) \
  X(ButtonDownBorderDown) \
  X(ButtonDownCornerLU) \
  X(ButtonDownCornerRU) \
  X(ButtonDownCornerRD) \
  X(ButtonDownCornerLD) \
  X(ButtonDownBackground) \
  X(MenuEnabledChecked) \
  X(MenuDisabledChecked) \
  X(MenuSeparatorLine) \
  X(MenuItemArrow) \
  X(TabLabelBorderRight) \
  X(TabLabelBorderLeft) \
  X(TabLabelBorderUp) \
  X(TabLabelBorderDown) \
  X(TabLabelCornerLU) \
  X(TabLabelCornerRU) \
  X(TabLabelCornerRD) \
  X(TabLabelCornerLD) \
  X(TabBorderRight) \
  X(TabBorderLeft) \
  X(TabBorderUp) \
  X(TabBorderDown) \
  X(TabCornerLU) \
  X(TabCornerRU) \
  X(TabCornerRD) \
  X(TabCornerLD) \
  X(TabLabelBackground) \
  X(TabLabelBackgroundActive) \
  X(TabBackground) \
  X(TabFrameArrowLeft) \
  X(TabFrameArrowRight) \
  X(GroupBorderLeft) \
  X(GroupBorderRight) \
  X(GroupBorderUp) \
  X(GroupBorderDown) \
  X(GroupCornerLU) \
  X(GroupCornerRU) \
  X(GroupCornerRD) \
  X(GroupCornerLD) \
  X(GroupBackground) \
  X(FilePickerUpButton) \
  X(FilePickerNewDirButton) \
  X(FilePickerIconGraphics) \
  X(FilePickerIconModels) \
  X(FilePickerIconSounds) \
  X(FilePickerIconText) \
  X(FilePickerIconOther) \
  X(FilePickerIconFolder) \
  X(TreeViewExpand) \
  X(TreeViewCollapse) \
  X(CollapsiblePaneCollapsed) \
  X(CollapsiblePaneExpanded)

#define VYKE_GUI_SKIN_FONT_LIST(X) \
  X(Default) \
  X(Disabled) \
  X(WindowLabel)

// Every attribute is stored as a three-component vector, even those that need only one number,
// such as a width or a padding.
#define VYKE_GUI_SKIN_ATTRIBUTE_LIST(X) \
  X(WindowLabelTextOffset) \
  X(WindowButtonSize) \
  X(WindowBordersOutside) \
  X(ButtonPressedContentOffset) \
  X(SliderButtonSize) \
  X(SliderBarPadding) \
  X(SliderBarThickness) \
  X(ListBoxSliderWidth) \
  X(ComboBoxButtonWidth) \
  X(ComboBoxSliderWidth) \
  X(ContextMenuItemArrowSize) \
  X(ContextMenuItemCheckSize) \
  X(ContextMenuItemHPadding) \
  X(ContextMenuItemVPadding) \
  X(ContextMenuItemSeparation) \
  X(ContextMenuItemTextLeftPadding) \
  X(ContextMenuItemTextRightPadding) \
  X(ContextMenuSeparatorPadding) \
  X(MainMenuItemTextPadding) \
  X(MainMenuItemVPadding) \
  X(MainMenuItemSeparation) \
  X(MenuSeparatorPadding) \
  X(MenuSeparatorHeight) \
  X(DefaultFontHighlightColor) \
  X(TabFrameButtonSize) \
  X(TabFrameIconPadding) \
  X(TabFrameTextLeftPadding) \
  X(TabFrameTextRightPadding) \
  X(TabFrameLabelInactiveOffset) \
  X(TabFrameLabelActiveOffset) \
  X(FirstTabOffset) \
  X(TabSeparation) \
  X(GroupHeaderOffset) \
  X(GroupHeaderOverUpperBorder)

// The ## joins prefix and name, and the comma ends each entry: X(PointerText) becomes
// "eGuiSkinGfx_PointerText,".
#define VYKE_GUI_SKIN_GFX_ENUM(aName) eGuiSkinGfx_##aName,
// LastEnum follows the whole list, so it equals the number of names. It serves as table size, as
// loop bound and, in the skin loader, as the mark of an unknown name. The fixed int type lets the
// enumeration hold any int, so a number outside the list can be range-checked after conversion.
enum eGuiSkinGfx : int { VYKE_GUI_SKIN_GFX_LIST(VYKE_GUI_SKIN_GFX_ENUM) eGuiSkinGfx_LastEnum };
#undef VYKE_GUI_SKIN_GFX_ENUM

#define VYKE_GUI_SKIN_FONT_ENUM(aName) eGuiSkinFont_##aName,
enum eGuiSkinFont : int { VYKE_GUI_SKIN_FONT_LIST(VYKE_GUI_SKIN_FONT_ENUM) eGuiSkinFont_LastEnum };
#undef VYKE_GUI_SKIN_FONT_ENUM

// The helper is undefined straight after use, so it does not leak into files that include this
// header.
#define VYKE_GUI_SKIN_ATTRIBUTE_ENUM(aName) eGuiSkinAttribute_##aName,
enum eGuiSkinAttribute : int { VYKE_GUI_SKIN_ATTRIBUTE_LIST(VYKE_GUI_SKIN_ATTRIBUTE_ENUM) eGuiSkinAttribute_LastEnum };
#undef VYKE_GUI_SKIN_ATTRIBUTE_ENUM

// Slots run from 0 to 120. Adding or removing a name breaks the build here until the number is
// changed on purpose.
static_assert(eGuiSkinGfx_LastEnum == 121);
// A count alone misses a name added early and another removed late, since the total stays the
// same. This pins a slot deep in the list: an insertion before it would make it 101. The Group
// borders start with Left, where the other border families start with Right.
static_assert(eGuiSkinGfx_GroupBorderLeft == 100);
static_assert(eGuiSkinFont_LastEnum == 3);
// Attributes run from 0 to 33. Two names swapped would pass this check, so the order needs care by
// hand.
static_assert(eGuiSkinAttribute_LastEnum == 34);

}  // namespace vyke
