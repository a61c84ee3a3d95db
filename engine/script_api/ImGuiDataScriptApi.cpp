// The immediate-mode GUI's descriptions (fonts, gfx, nine-part frames) and widget data for
// scripts: the only GUI types scripts create, counted for real.

#include "engine/gui/ImGuiGfx.h"
#include "engine/gui/ImGuiWidgetData.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"

namespace vyke {

namespace {

// The byte offset of a member of B inside an object of C, read from a live object (the classes
// have virtual tables, so the standard macro is not defined for them).
template <class C, class B, class M>
int Offset(M B::*apMember) {
  // One object is built for each combination of template arguments, the first time that
  // combination is used, and it lives until the program ends. It serves only as something to
  // measure, so C must have a default constructor, and its field values play no part.
  static const C kObject;
  // The member pointer may belong to a base B, but the distance is taken from the start of the
  // whole C. If B began 16 bytes into C and the member lay 8 bytes into B, the result would be 24,
  // which is the offset a script needs when it holds a C.
  return static_cast<int>(reinterpret_cast<const char*>(&(kObject.*apMember)) -
                          reinterpret_cast<const char*>(&kObject));
}

// Backs the default factory of the counted types. Nothing here deletes the object; its lifetime is
// left to the AddRef and Release that RegisterCounting hooks up.
template <class T>
T* New() {
  return new T();
}
// Makes a separate object through the copy constructor, for the factories that take another object
// of the same type. Assign below differs in that it fills an object that already exists.
template <class T>
T* NewCopy(const T& aOther) {
  return new T(aOther);
}
// The copy goes through the class's own CopyFrom and not through operator=, so the class decides
// what is carried over into an object that scripts may already hold. Returning the target lets
// assignments chain: in a = b = c, b is filled from c and then a from b.
template <class T>
T& Assign(const T& aOther, T* apThis) {
  apThis->CopyFrom(aOther);
  return *apThis;
}
// Does the same copy as Assign but returns nothing, to match the script method CopyFrom, which is
// declared void.
template <class T>
void CopyFromOther(const T& aOther, T* apThis) {
  apThis->CopyFrom(aOther);
}

// The address of a constructor cannot be taken, so each constructor offered to scripts needs a
// small function such as this one to stand for it.
cImGuiFont* NewFont(const tString& asFile, const cVector2f& avSize) { return new cImGuiFont(asFile, avSize); }
cImGuiGfx* NewGfxFile(const tString& asFile) { return new cImGuiGfx(asFile); }
cImGuiGfx* NewGfxMat(const tString& asFile, eGuiMaterial aMat) { return new cImGuiGfx(asFile, aMat); }
cImGuiGfx* NewGfxMatType(const tString& asFile, eGuiMaterial aMat, eImGuiGfx aType) {
  return new cImGuiGfx(asFile, aMat, aType);
}
// This and NewGfxMat both take a file and one enum, and only the enum's type tells them apart, in
// C++ and in the script declarations alike. The material form and the type form are therefore easy
// to mix up when editing.
cImGuiGfx* NewGfxType(const tString& asFile, eImGuiGfx aType) { return new cImGuiGfx(asFile, aType); }

// Opens a type for scripts and gives it a default factory. The name is passed separately from T,
// and nothing checks that they agree. Each use has to be followed by RegisterCounting with the
// same T before another type is opened, or the counting would go to the wrong type.
template <class T>
void RegisterCounted(const tString& asName) {
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&New<T>));
}
// Kept apart from RegisterCounted so that a type can add further factories in between, as the
// font, gfx and frame gfx do. It names no type and works on the one opened last.
template <class T>
void RegisterCounting() {
  RegisterRefCountMethods(ScriptMethod(&T::AddRef), ScriptMethod(&T::Release));
  RegisterScriptableBaseGetter(&GuiIdentity);
}

// Declares the fields inherited from cImGuiWidgetData again on each widget data type, as scripts
// are given no common base type for them. C must be the class just opened, because the offsets are
// measured inside it.
template <class C>
void RegisterWidgetDataProperties() {
  using B = cImGuiWidgetData;

  // C is given explicitly, while the base class and the field type are deduced from the member
  // pointer. Leaving C out would not compile, since it cannot be deduced from the argument.
  GuiProperty("cColor mColorBase", Offset<C>(&B::mColorBase));
  GuiProperty("cColor mColorText", Offset<C>(&B::mColorText));
  GuiProperty("cColor mColorDisabled", Offset<C>(&B::mColorDisabled));
  GuiProperty("cVector2f mvDefaultSize", Offset<C>(&B::mvDefaultSize));
  GuiProperty("bool mbUseBackgroundGfx", Offset<C>(&B::mbUseBackgroundGfx));
  // This field and mFont are whole objects stored inside the widget data, not handles. Their types
  // therefore have to be registered before any widget data type is.
  GuiProperty("cImGuiGfx mGfxBackground", Offset<C>(&B::mGfxBackground));
  GuiProperty("cImGuiFont mFont", Offset<C>(&B::mFont));
  GuiProperty("eFontAlign mFontAlign", Offset<C>(&B::mFontAlign));
  GuiProperty("bool mbUseDisabledColor", Offset<C>(&B::mbUseDisabledColor));
}

}  // namespace

// The order follows what contains what: fonts and gfx first, then the frame built from gfx, then
// the widget data that holds all three. Each block opens its type with RegisterCounted, and the
// factories, methods and properties after it join that type until the next one is opened.
void RegisterImGuiDataScriptApi() {
  RegisterCounted<cImGuiFont>("cImGuiFont");
  // Comes in addition to the default factory, so a script can create an empty font and fill it in,
  // or give the file and size at once.
  GuiFactory("const tString&in asFile, const cVector2f &in avSize", ScriptFunction(&NewFont));
  RegisterCounting<cImGuiFont>();
  // Assigning one font to another in a script copies the contents into the object on the left by
  // way of CopyFrom.
  RegisterOperatorObj("cImGuiFont&opAssign(const cImGuiFont &in)", ScriptFunction(&Assign<cImGuiFont>), true);
  // The file name is reached through SetFile and GetFile, and the id can only be read. No property
  // exposes either field, so a script cannot change them behind the class's back.
  GuiMethod("void SetFile(const tString&in asFile)", ScriptMethod(&cImGuiFont::SetFile));
  GuiMethod("const tString& GetFile()const", ScriptMethod(&cImGuiFont::GetFile));
  GuiMethod("uint64 GetId()", ScriptMethod(&cImGuiFont::GetId));
  // A property is a raw offset: a script's write lands directly in the field and runs no engine
  // code. The type in the text and the member given to Offset are matched by hand alone, because
  // Offset returns a bare int. A property declared as float over an int field would compile and
  // then misread the bits.
  GuiProperty("eGuiMaterial mMaterial", Offset<cImGuiFont>(&cImGuiFont::mMaterial));
  GuiProperty("cColor mColor", Offset<cImGuiFont>(&cImGuiFont::mColor));
  GuiProperty("cVector2f mvSize", Offset<cImGuiFont>(&cImGuiFont::mvSize));

  RegisterCounted<cImGuiGfx>("cImGuiGfx");
  // Together with the default and copy factories, these four cover the forms a script can use.
  // What is left out, such as the material when just a file is given, is decided by the cImGuiGfx
  // constructor.
  GuiFactory("const tString &in asFile", ScriptFunction(&NewGfxFile));
  GuiFactory("const tString &in asFile, eGuiMaterial aMat", ScriptFunction(&NewGfxMat));
  GuiFactory("const tString &in asFile, eGuiMaterial aMat, eImGuiGfx aType", ScriptFunction(&NewGfxMatType));
  GuiFactory("const tString &in asFile, eImGuiGfx aType", ScriptFunction(&NewGfxType));
  // Gives scripts a new object with the same contents, which they can then change without touching
  // the original.
  GuiFactory("const cImGuiGfx &in aGfx", ScriptFunction(&NewCopy<cImGuiGfx>));
  RegisterCounting<cImGuiGfx>();
  RegisterOperatorObj("cImGuiGfx&opAssign(const cImGuiGfx &in)", ScriptFunction(&Assign<cImGuiGfx>), true);
  GuiMethod("void SetFile(const tString&in asFile)", ScriptMethod(&cImGuiGfx::SetFile));
  GuiMethod("const tString& GetFile()const", ScriptMethod(&cImGuiGfx::GetFile));
  GuiMethod("uint64 GetId()", ScriptMethod(&cImGuiGfx::GetId));
  // Has the same effect as the assignment operator above, but under a method name and without a
  // result to chain on.
  GuiMethodObj("void CopyFrom(const cImGuiGfx &in aGfx)", ScriptFunction(&CopyFromOther<cImGuiGfx>));
  GuiProperty("eGuiMaterial mMaterial", Offset<cImGuiGfx>(&cImGuiGfx::mMaterial));
  GuiProperty("cColor mColor", Offset<cImGuiGfx>(&cImGuiGfx::mColor));
  GuiProperty("eImGuiGfx mType", Offset<cImGuiGfx>(&cImGuiGfx::mType));
  GuiProperty("eImGuiWrapMode mWrapMode", Offset<cImGuiGfx>(&cImGuiGfx::mWrapMode));
  GuiProperty("cVector3f mvOffset", Offset<cImGuiGfx>(&cImGuiGfx::mvOffset));
  GuiProperty("float mfAnimationTime", Offset<cImGuiGfx>(&cImGuiGfx::mfAnimationTime));
  GuiProperty("bool mbCrossfadeAnimation", Offset<cImGuiGfx>(&cImGuiGfx::mbCrossfadeAnimation));
  GuiProperty("cVector2f mvUVMin", Offset<cImGuiGfx>(&cImGuiGfx::mvUVMin));
  GuiProperty("cVector2f mvUVMax", Offset<cImGuiGfx>(&cImGuiGfx::mvUVMax));
  GuiProperty("bool mbUVFlipH", Offset<cImGuiGfx>(&cImGuiGfx::mbUVFlipH));
  GuiProperty("bool mbUVFlipV", Offset<cImGuiGfx>(&cImGuiGfx::mbUVFlipV));
  GuiProperty("cColor mColorCornerTopLeft", Offset<cImGuiGfx>(&cImGuiGfx::mColorCornerTopLeft));
  GuiProperty("cColor mColorCornerTopRight", Offset<cImGuiGfx>(&cImGuiGfx::mColorCornerTopRight));
  GuiProperty("cColor mColorCornerBotRight", Offset<cImGuiGfx>(&cImGuiGfx::mColorCornerBotRight));
  GuiProperty("cColor mColorCornerBotLeft", Offset<cImGuiGfx>(&cImGuiGfx::mColorCornerBotLeft));

  // Has to come after cImGuiGfx, since nine of its fields are objects of that type: the
  // background, four corners and four borders.
  RegisterCounted<cImGuiFrameGfx>("cImGuiFrameGfx");
  GuiFactory("const cImGuiFrameGfx &in aGfx", ScriptFunction(&NewCopy<cImGuiFrameGfx>));
  RegisterCounting<cImGuiFrameGfx>();
  RegisterOperatorObj("cImGuiFrameGfx&opAssign(const cImGuiFrameGfx &in)", ScriptFunction(&Assign<cImGuiFrameGfx>),
                      true);
  GuiMethodObj("void CopyFrom(const cImGuiFrameGfx &in aFrame)", ScriptFunction(&CopyFromOther<cImGuiFrameGfx>));
  GuiProperty("cImGuiGfx mGfxBackground", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxBackground));
  GuiProperty("cImGuiGfx mGfxCornerTopRight", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxCornerTopRight));
  // The corner gfx are spelled Bottom, while the corner colours further down are spelled Bot. Both
  // follow the C++ members, and scripts depend on these exact names.
  GuiProperty("cImGuiGfx mGfxCornerBottomRight", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxCornerBottomRight));
  GuiProperty("cImGuiGfx mGfxCornerBottomLeft", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxCornerBottomLeft));
  GuiProperty("cImGuiGfx mGfxCornerTopLeft", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxCornerTopLeft));
  GuiProperty("cImGuiGfx mGfxBorderTop", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxBorderTop));
  GuiProperty("cImGuiGfx mGfxBorderRight", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxBorderRight));
  GuiProperty("cImGuiGfx mGfxBorderBottom", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxBorderBottom));
  GuiProperty("cImGuiGfx mGfxBorderLeft", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mGfxBorderLeft));
  // These four colours belong to the frame itself. Each of the nine gfx above carries its own
  // fields with the same names, and writing one set does not change the other.
  GuiProperty("cColor mColorCornerTopLeft", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mColorCornerTopLeft));
  GuiProperty("cColor mColorCornerTopRight", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mColorCornerTopRight));
  GuiProperty("cColor mColorCornerBotRight", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mColorCornerBotRight));
  GuiProperty("cColor mColorCornerBotLeft", Offset<cImGuiFrameGfx>(&cImGuiFrameGfx::mColorCornerBotLeft));

  // The widget data types from here on share one pattern: open the type, add the counting, declare
  // the inherited fields, add the assignment, then list the type's own fields.
  RegisterCounted<cImGuiButtonData>("cImGuiButtonData");
  RegisterCounting<cImGuiButtonData>();
  RegisterWidgetDataProperties<cImGuiButtonData>();
  RegisterOperatorObj("cImGuiButtonData&opAssign(const cImGuiButtonData &in)", ScriptFunction(&Assign<cImGuiButtonData>), true);
  // The flag and the frame are independent fields, as are the other mbUse pairs below. Filling
  // mGfxFrame from a script does not switch mbUseFrame on; the script has to write both.
  GuiProperty("bool mbUseFrame", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseFrame));
  GuiProperty("cImGuiFrameGfx mGfxFrame", Offset<cImGuiButtonData>(&cImGuiButtonData::mGfxFrame));
  GuiProperty("bool mbUseInFocusColor", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseInFocusColor));
  GuiProperty("cColor mColorInFocus", Offset<cImGuiButtonData>(&cImGuiButtonData::mColorInFocus));
  GuiProperty("bool mbUseInFocusGfx", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseInFocusGfx));
  GuiProperty("cImGuiGfx mGfxInFocus", Offset<cImGuiButtonData>(&cImGuiButtonData::mGfxInFocus));
  GuiProperty("bool mbUseTriggeredColor", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseTriggeredColor));
  GuiProperty("cColor mColorTriggered", Offset<cImGuiButtonData>(&cImGuiButtonData::mColorTriggered));
  GuiProperty("bool mbUseTriggeredGfx", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseTriggeredGfx));
  GuiProperty("cImGuiGfx mGfxTriggered", Offset<cImGuiButtonData>(&cImGuiButtonData::mGfxTriggered));
  // The combined state has a flag and a colour but no gfx of its own, unlike the focused state and
  // the triggered state, which have both.
  GuiProperty("bool mbUseTriggeredAndInFocusColor", Offset<cImGuiButtonData>(&cImGuiButtonData::mbUseTriggeredAndInFocusColor));
  GuiProperty("cColor mColorTriggeredAndInFocus", Offset<cImGuiButtonData>(&cImGuiButtonData::mColorTriggeredAndInFocus));
  GuiProperty("bool mbClipText", Offset<cImGuiButtonData>(&cImGuiButtonData::mbClipText));
  GuiProperty("float mfClipAreaPaddingLeft", Offset<cImGuiButtonData>(&cImGuiButtonData::mfClipAreaPaddingLeft));
  GuiProperty("float mfClipAreaPaddingRight", Offset<cImGuiButtonData>(&cImGuiButtonData::mfClipAreaPaddingRight));
  GuiProperty("float mfScrollSpeed", Offset<cImGuiButtonData>(&cImGuiButtonData::mfScrollSpeed));
  GuiProperty("float mfScrollStartDelay", Offset<cImGuiButtonData>(&cImGuiButtonData::mfScrollStartDelay));
  GuiProperty("float mfScrollResetDelay", Offset<cImGuiButtonData>(&cImGuiButtonData::mfScrollResetDelay));

  // The slider's base and button pictures have separate in-focus flags, so a script sets them one
  // by one. The triggered picture is offered for the button alone.
  RegisterCounted<cImGuiSliderData>("cImGuiSliderData");
  RegisterCounting<cImGuiSliderData>();
  RegisterWidgetDataProperties<cImGuiSliderData>();
  RegisterOperatorObj("cImGuiSliderData&opAssign(const cImGuiSliderData &in)", ScriptFunction(&Assign<cImGuiSliderData>), true);
  GuiProperty("bool mbUseButtonGfx", Offset<cImGuiSliderData>(&cImGuiSliderData::mbUseButtonGfx));
  GuiProperty("cImGuiGfx mGfxButton", Offset<cImGuiSliderData>(&cImGuiSliderData::mGfxButton));
  GuiProperty("cVector2f mvButtonSize", Offset<cImGuiSliderData>(&cImGuiSliderData::mvButtonSize));
  GuiProperty("bool mbUseBaseInFocusGfx", Offset<cImGuiSliderData>(&cImGuiSliderData::mbUseBaseInFocusGfx));
  GuiProperty("cImGuiGfx mGfxBaseInFocus", Offset<cImGuiSliderData>(&cImGuiSliderData::mGfxBaseInFocus));
  GuiProperty("bool mbUseButtonInFocusGfx", Offset<cImGuiSliderData>(&cImGuiSliderData::mbUseButtonInFocusGfx));
  GuiProperty("cImGuiGfx mGfxButtonInFocus", Offset<cImGuiSliderData>(&cImGuiSliderData::mGfxButtonInFocus));
  GuiProperty("bool mbUseButtonTriggeredGfx", Offset<cImGuiSliderData>(&cImGuiSliderData::mbUseButtonTriggeredGfx));
  GuiProperty("cImGuiGfx mGfxButtonTriggered", Offset<cImGuiSliderData>(&cImGuiSliderData::mGfxButtonTriggered));
  GuiProperty("float mfRepeatDelay", Offset<cImGuiSliderData>(&cImGuiSliderData::mfRepeatDelay));
  GuiProperty("float mfDefaultStepSize", Offset<cImGuiSliderData>(&cImGuiSliderData::mfDefaultStepSize));

  // The scroll fields have the same names as those of the button data, but they are measured in
  // another class. A line copied from the button block unchanged would still compile and would
  // place the button's offset on the label, so both class names inside Offset have to be changed.
  RegisterCounted<cImGuiLabelData>("cImGuiLabelData");
  RegisterCounting<cImGuiLabelData>();
  RegisterWidgetDataProperties<cImGuiLabelData>();
  RegisterOperatorObj("cImGuiLabelData&opAssign(const cImGuiLabelData &in)", ScriptFunction(&Assign<cImGuiLabelData>), true);
  GuiProperty("bool mbScrolling", Offset<cImGuiLabelData>(&cImGuiLabelData::mbScrolling));
  GuiProperty("float mfScrollSpeed", Offset<cImGuiLabelData>(&cImGuiLabelData::mfScrollSpeed));
  GuiProperty("float mfScrollStartDelay", Offset<cImGuiLabelData>(&cImGuiLabelData::mfScrollStartDelay));
  GuiProperty("float mfScrollResetDelay", Offset<cImGuiLabelData>(&cImGuiLabelData::mfScrollResetDelay));

  // The background and the box each have their own in-focus flag and gfx, while the check overlay
  // has a size and a single gfx.
  RegisterCounted<cImGuiCheckBoxData>("cImGuiCheckBoxData");
  RegisterCounting<cImGuiCheckBoxData>();
  RegisterWidgetDataProperties<cImGuiCheckBoxData>();
  RegisterOperatorObj("cImGuiCheckBoxData&opAssign(const cImGuiCheckBoxData &in)", ScriptFunction(&Assign<cImGuiCheckBoxData>), true);
  GuiProperty("bool mbUseBackgroundInFocusGfx", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mbUseBackgroundInFocusGfx));
  GuiProperty("cImGuiGfx mGfxBackgroundInFocus", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mGfxBackgroundInFocus));
  GuiProperty("cVector2f mvBoxSize", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mvBoxSize));
  GuiProperty("cImGuiGfx mGfxBox", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mGfxBox));
  GuiProperty("cVector2f mvCheckOverlaySize", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mvCheckOverlaySize));
  GuiProperty("cImGuiGfx mGfxCheckOverlay", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mGfxCheckOverlay));
  GuiProperty("bool mbUseBoxInFocusGfx", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mbUseBoxInFocusGfx));
  GuiProperty("cImGuiGfx mGfxBoxInFocus", Offset<cImGuiCheckBoxData>(&cImGuiCheckBoxData::mGfxBoxInFocus));

  // Adds no fields of its own; scripts see only the inherited ones. It is still a separate type,
  // so it needs its own counting and assignment.
  RegisterCounted<cImGuiTextFrameData>("cImGuiTextFrameData");
  RegisterCounting<cImGuiTextFrameData>();
  RegisterWidgetDataProperties<cImGuiTextFrameData>();
  RegisterOperatorObj("cImGuiTextFrameData&opAssign(const cImGuiTextFrameData &in)", ScriptFunction(&Assign<cImGuiTextFrameData>), true);

  RegisterCounted<cImGuiMultiSelectData>("cImGuiMultiSelectData");
  RegisterCounting<cImGuiMultiSelectData>();
  RegisterWidgetDataProperties<cImGuiMultiSelectData>();
  RegisterOperatorObj("cImGuiMultiSelectData&opAssign(const cImGuiMultiSelectData &in)", ScriptFunction(&Assign<cImGuiMultiSelectData>), true);
  GuiProperty("bool mbUseBackgroundInFocusGfx", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mbUseBackgroundInFocusGfx));
  GuiProperty("cImGuiGfx mGfxBackgroundInFocus", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mGfxBackgroundInFocus));
  GuiProperty("cVector2f mvArrowSize", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mvArrowSize));
  // One flag goes with both in-focus arrows. There is no separate switch for the left and the
  // right one, so a script that turns it on should fill both gfx.
  GuiProperty("bool mbUseArrowInFocusGfx", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mbUseArrowInFocusGfx));
  GuiProperty("cImGuiGfx mGfxArrowRight", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mGfxArrowRight));
  GuiProperty("cImGuiGfx mGfxArrowRightInFocus", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mGfxArrowRightInFocus));
  GuiProperty("cImGuiGfx mGfxArrowLeft", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mGfxArrowLeft));
  GuiProperty("cImGuiGfx mGfxArrowLeftInFocus", Offset<cImGuiMultiSelectData>(&cImGuiMultiSelectData::mGfxArrowLeftInFocus));

  // The frame gfx is embedded whole, so a script reaches its parts through two steps, for instance
  // mFrameGfx.mGfxBackground.
  RegisterCounted<cImGuiFrameData>("cImGuiFrameData");
  RegisterCounting<cImGuiFrameData>();
  RegisterWidgetDataProperties<cImGuiFrameData>();
  RegisterOperatorObj("cImGuiFrameData&opAssign(const cImGuiFrameData &in)", ScriptFunction(&Assign<cImGuiFrameData>), true);
  GuiProperty("cImGuiFrameGfx mFrameGfx", Offset<cImGuiFrameData>(&cImGuiFrameData::mFrameGfx));

  // The window data holds two frame gfx, one for the window and one for the label, each with its
  // own four paddings.
  RegisterCounted<cImGuiWindowData>("cImGuiWindowData");
  RegisterCounting<cImGuiWindowData>();
  RegisterWidgetDataProperties<cImGuiWindowData>();
  RegisterOperatorObj("cImGuiWindowData&opAssign(const cImGuiWindowData &in)", ScriptFunction(&Assign<cImGuiWindowData>), true);
  GuiProperty("eImGuiWindowHeader mHeaderType", Offset<cImGuiWindowData>(&cImGuiWindowData::mHeaderType));
  GuiProperty("cImGuiFrameGfx mGfxWindowData", Offset<cImGuiWindowData>(&cImGuiWindowData::mGfxWindowData));
  GuiProperty("bool mbUseHeader", Offset<cImGuiWindowData>(&cImGuiWindowData::mbUseHeader));
  GuiProperty("cVector2f mvLabelOffset", Offset<cImGuiWindowData>(&cImGuiWindowData::mvLabelOffset));
  GuiProperty("float mfCaptionSizeMul", Offset<cImGuiWindowData>(&cImGuiWindowData::mfCaptionSizeMul));
  GuiProperty("cImGuiFrameGfx mGfxLabelData", Offset<cImGuiWindowData>(&cImGuiWindowData::mGfxLabelData));
  GuiProperty("float mfLabelPaddingTop", Offset<cImGuiWindowData>(&cImGuiWindowData::mfLabelPaddingTop));
  GuiProperty("float mfLabelPaddingRight", Offset<cImGuiWindowData>(&cImGuiWindowData::mfLabelPaddingRight));
  GuiProperty("float mfLabelPaddingBottom", Offset<cImGuiWindowData>(&cImGuiWindowData::mfLabelPaddingBottom));
  GuiProperty("float mfLabelPaddingLeft", Offset<cImGuiWindowData>(&cImGuiWindowData::mfLabelPaddingLeft));
  GuiProperty("float mfLabelMinWidth", Offset<cImGuiWindowData>(&cImGuiWindowData::mfLabelMinWidth));
  GuiProperty("float mfPaddingTop", Offset<cImGuiWindowData>(&cImGuiWindowData::mfPaddingTop));
  GuiProperty("float mfPaddingRight", Offset<cImGuiWindowData>(&cImGuiWindowData::mfPaddingRight));
  GuiProperty("float mfPaddingBottom", Offset<cImGuiWindowData>(&cImGuiWindowData::mfPaddingBottom));
  GuiProperty("float mfPaddingLeft", Offset<cImGuiWindowData>(&cImGuiWindowData::mfPaddingLeft));
  // The arguments run clockwise from the top: by the declaration, SetLabelPadding(1, 2, 3, 4)
  // gives top 1, right 2, bottom 3, left 4. The label padding fields above can also be written
  // singly.
  GuiMethod("void SetLabelPadding(float afTop, float afRight, float afBottom, float afLeft)", ScriptMethod(&cImGuiWindowData::SetLabelPadding));
  GuiMethod("void SetPadding(float afTop, float afRight, float afBottom, float afLeft)", ScriptMethod(&cImGuiWindowData::SetPadding));

  // The frame and the fill are separate gfx here: mbUseFrame goes with the first and mbUseFillUV
  // with the second. The eImGuiGaugeOrientation type must be known to scripts before its property
  // is declared.
  RegisterCounted<cImGuiGaugeData>("cImGuiGaugeData");
  RegisterCounting<cImGuiGaugeData>();
  RegisterWidgetDataProperties<cImGuiGaugeData>();
  RegisterOperatorObj("cImGuiGaugeData&opAssign(const cImGuiGaugeData &in)", ScriptFunction(&Assign<cImGuiGaugeData>), true);
  GuiProperty("cImGuiFrameGfx mGfxFrame", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mGfxFrame));
  GuiProperty("bool mbUseFrame", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mbUseFrame));
  GuiProperty("cImGuiGfx mGfxFill", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mGfxFill));
  GuiProperty("bool mbUseFillUV", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mbUseFillUV));
  GuiProperty("eImGuiGaugeOrientation mOrientation", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mOrientation));
  GuiProperty("cVector2f mvPadding", Offset<cImGuiGaugeData>(&cImGuiGaugeData::mvPadding));
}

}  // namespace vyke
