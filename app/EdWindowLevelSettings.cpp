/*
 * Builds a tabbed window for the settings of the open map and ties each input to it through an
 * entry holding two closures, one that makes an edit action and one that reads the map's value
 * back. OnCreateLayout fills the entry list once the widgets exist. From then on OnRefresh runs
 * the reading closures, and OnInputValueChange finds the changed input's entry and hands the
 * action it makes to the editor. The closures fetch the map at the moment they run and use it
 * unchecked, so both of those methods first make sure there is one.
 */
#include "app/EdWindowLevelSettings.h"

#include <cmath>
#include <functional>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "engine/gui/WidgetLabel.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/editmodes/EdViewportPane.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/scene/Camera.h"
#include "engine/system/String.h"

namespace vyke {

// Binds one input to the setting it edits. The closures run long after the layout code has
// returned, so they hold copies of pointers and numbers, not references to its locals.
struct cEdWindowLevelSettings::cEntry {
  iEdInput* mpInput = nullptr;
  // The tab's caption. Together with the input's label it forms the key that FindInput searches
  // by.
  tWString msTab;
  // Null when a change makes no action (it may still change something at once).
  std::function<iEdAction*()> mCreate;
  // Copies the map's current value into the input; OnRefresh skips an entry that has none.
  std::function<void()> mRefresh;
};

namespace {

// Zero for an input without a widget, so a column then moves on by the gap alone.
cVector2f SizeOf(iEdInput* apInput) {
  return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize() : cVector2f(0, 0);
}

// A column of inputs in a tab: each new one under the last, with the gap given after it.
struct cColumn {
  // Where the next input goes. With an input 25 high and a gap of 10, Below moves y from 10 to 45;
  // x stays as it is.
  cVector3f mvPos;
  void Below(iEdInput* apInput, float afGap) { mvPos.y += SizeOf(apInput).y + afGap; }
};

// Texture rows give their path to the action makers in this narrow form, and their refresh widens
// it again with To16Char.
tString Narrow(iEdInput* apInput) { return apInput->GetValueAsString(); }

}  // namespace

cEdWindowLevelSettings::cEdWindowLevelSettings(iEditor* apEditor) : iEdPopUp(apEditor, kName, true, false) {}

// Defaulted here, after cEntry is defined, because destroying the list's unique_ptrs needs the
// complete type.
cEdWindowLevelSettings::~cEdWindowLevelSettings() = default;

// Null without an editor or when the world is not a cVykeMap. The result is not stored, so the
// window follows whichever map is open now.
cVykeMap* cEdWindowLevelSettings::GetMap() const {
  return dynamic_cast<cVykeMap*>(GetEditor() ? GetEditor()->GetWorld() : nullptr);
}

// The returned reference stays valid as the list grows, because the entries live on the heap and
// only their pointers move. Callers set mCreate on it and then reach the same entry through
// mvEntries.back() for mRefresh, so no other Add may come between the two.
cEdWindowLevelSettings::cEntry& cEdWindowLevelSettings::Add(iEdInput* apInput, const tWString& asTab) {
  auto pEntry = std::make_unique<cEntry>();
  pEntry->mpInput = apInput;
  pEntry->msTab = asTab;
  mvEntries.push_back(std::move(pEntry));
  return *mvEntries.back();
}

// Gives the first match in the order of adding. Labels may repeat within a tab: "Random amount"
// occurs twice under "Env Particles", and a search for it finds the gravity row.
iEdInput* cEdWindowLevelSettings::FindInput(const tWString& asTab, const tWString& asLabel) const {
  for (const auto& pEntry : mvEntries) {
    if (pEntry->msTab != asTab || pEntry->mpInput == nullptr || pEntry->mpInput->GetLabelWidget() == nullptr)
      continue;
    if (pEntry->mpInput->GetLabelWidget()->GetText() == asLabel) return pEntry->mpInput;
  }
  return nullptr;
}

// Creates the tabs in order, each in its own block. Positions are worked out from the sizes of
// inputs already created, so creation order is also screen order, and an input has to exist before
// its neighbour can be placed.
void cEdWindowLevelSettings::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  // Leaving early adds no entries, so refreshing, searching and input changes later simply find
  // nothing to work on.
  if (pBG == nullptr || pSet == nullptr) return;
  pBG->SetText(u"Level Settings");
  SetSize(cVector2f(700, 500));
  // Fits the 700 by 500 window: 10 is left on either side, and 35 + 460 ends 5 above the bottom
  // edge.
  mpTabs = pSet->CreateWidgetTabFrame(cVector3f(10, 35, 0.1f), cVector2f(680, 460), pBG, true, true);
  if (mpTabs == nullptr) return;
  cVykeMap* pMap = GetMap();
  // Asks for the map at each use instead of capturing a pointer, so the closures stay right after
  // another map is opened. They copy this small lambda, and with it the window's pointer.
  auto World = [this]() { return GetMap(); };

  auto Bool = [this](const cVector3f& avPos, const tWString& asLabel, iWidget* apTab) {
    return CreateInputBool(avPos, asLabel, apTab);
  };
  auto Number = [this](const cVector3f& avPos, const tWString& asLabel, iWidget* apTab, float afStep) {
    return CreateInputNumber(avPos, asLabel, apTab, -1, afStep);
  };
  // Returns its argument so that a bound can be wrapped around the call that creates the input.
  auto AtLeast0 = [](cEdInputNumber* apInput) {
    apInput->SetLowerBound(true, 0);
    return apInput;
  };
  auto ZeroToOne = [](cEdInputNumber* apInput) {
    apInput->SetLowerBound(true, 0);
    apInput->SetUpperBound(true, 1);
    return apInput;
  };

  // ---- SkyBox ----
  {
    // The same string names the tab and keys its entries, which keeps the two from drifting apart.
    const tWString sTab = u"SkyBox";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cColumn col{cVector3f(10, 10, 0.1f)};
    cEdInputBool* pActive = Bool(col.mvPos, u"Active", pTab);
    // The input's pointer is captured by value and stays usable after this block ends. The value
    // itself is read only when the closure runs.
    Add(pActive, sTab).mCreate = [=]() { return World()->CreateSetSkyboxActiveAction(pActive->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pActive->SetValue(World()->GetSkyBoxActive()); };
    col.Below(pActive, 10);
    cEdInputColor* pColor = CreateInputColor(col.mvPos, u"Color", pTab);
    Add(pColor, sTab).mCreate = [=]() { return World()->CreateSetSkyboxColorAction(pColor->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pColor->SetValue(World()->GetSkyBoxColor()); };
    // Worked out before the column moves on, so the texture sits to the right of the colour, 20
    // away and 4 higher.
    const cVector3f vTexture(col.mvPos.x + SizeOf(pColor).x + 20, col.mvPos.y - 4, col.mvPos.z);
    cEdInputTexture* pTexture = CreateInputCubeMap(vTexture, u"Texture", pTab);
    Add(pTexture, sTab).mCreate = [=]() { return World()->CreateSetSkyboxTextureAction(Narrow(pTexture)); };
    mvEntries.back()->mRefresh = [=]() {
      pTexture->SetValueString(cString::To16Char(World()->GetSkyBoxTexture()));
    };
    col.Below(pColor, 10);
    cEdInputNumber* pBrightness = AtLeast0(Number(col.mvPos, u"Brightness", pTab, 0.1f));
    Add(pBrightness, sTab).mCreate = [=]() {
      return World()->CreateSetSkyboxFloatAction(0, pBrightness->GetValue());
    };
    mvEntries.back()->mRefresh = [=]() { pBrightness->SetValue(World()->GetSkyBoxBrightness()); };
  }

  // ---- Fog and SecondaryFog: switches in a first column, numbers in a second ----
  for (int lFog = 0; lFog < 2; ++lFog) {
    const bool bSecondary = lFog == 1;
    const tWString sTab = bSecondary ? u"SecondaryFog" : u"Fog";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cColumn col{cVector3f(10, 10, 0.1f)};
    cEdInputBool* pActive = Bool(col.mvPos, u"Active", pTab);
    Add(pActive, sTab).mCreate = [=]() { return World()->CreateSetFogBoolAction(0, pActive->GetValue(), bSecondary); };
    mvEntries.back()->mRefresh = [=]() {
      pActive->SetValue(bSecondary ? World()->GetSecondaryFogActive() : World()->GetFogActive());
    };
    // Taken from the column before it moves down, so the second column starts level with "Active",
    // less 4, and 50 to the right of it.
    cColumn second{cVector3f(col.mvPos.x + SizeOf(pActive).x + 50, col.mvPos.y - 4, 0.1f)};
    col.Below(pActive, 10);
    if (!bSecondary) {
      // One row of the switch table: the label, the number the action maker gets, and the getter
      // for the same setting. Kind 0 is already used by "Active", so these begin at 1.
      struct cSwitch {
        const char16_t* msLabel;
        int mlKind;
        bool (iEdScnWorld::*mGet)() const;
      };
      const cSwitch kSwitches[] = {{u"Culling", 1, &iEdScnWorld::GetFogCulling},
                                   {u"Underwater", 2, &iEdScnWorld::GetFogUnderwater},
                                   {u"Use Skybox", 3, &iEdScnWorld::GetFogUseSkybox}};
      for (const cSwitch& sw : kSwitches) {
        cEdInputBool* pBox = Bool(col.mvPos, sw.msLabel, pTab);
        // Only these two fields go into the closures, which outlive the table.
        const int lKind = sw.mlKind;
        const auto get = sw.mGet;
        Add(pBox, sTab).mCreate = [=]() { return World()->CreateSetFogBoolAction(lKind, pBox->GetValue(), false); };
        // Calls the getter through its member pointer on the map that is open at that moment.
        mvEntries.back()->mRefresh = [=]() { pBox->SetValue((World()->*get)()); };
        col.Below(pBox, 10);
      }
    }
    using tGetFloat = float (iEdScnWorld::*)() const;
    // The number and the getter must name the same setting, as 1 and GetFogStart do. If they
    // differed, an edit would change one value while the refresh showed another. The column is not
    // moved here, which lets "End" stand beside "Start"; the caller moves it.
    auto FogNumber = [&](const cVector3f& avPos, const tWString& asLabel, float afStep, int alKind, tGetFloat aGet) {
      cEdInputNumber* pInput = Number(avPos, asLabel, pTab, afStep);
      Add(pInput, sTab).mCreate = [=]() {
        return World()->CreateSetFogFloatAction(alKind, pInput->GetValue(), bSecondary);
      };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue((World()->*aGet)()); };
      return pInput;
    };
    cEdInputNumber* pStart = FogNumber(second.mvPos, u"Start", 1, 1,
                                       bSecondary ? &iEdScnWorld::GetSecondaryFogStart : &iEdScnWorld::GetFogStart);
    // Uses the row that "Start" is on, so it has to come before the column moves below it.
    const cVector3f vEnd(second.mvPos.x + SizeOf(pStart).x + 10, second.mvPos.y, second.mvPos.z);
    FogNumber(vEnd, u"End", 1, 2, bSecondary ? &iEdScnWorld::GetSecondaryFogEnd : &iEdScnWorld::GetFogEnd);
    second.Below(pStart, 5);
    cEdInputNumber* pFalloff =
        FogNumber(second.mvPos, u"Falloff Exp", 0.1f, 3,
                  bSecondary ? &iEdScnWorld::GetSecondaryFogFalloffExp : &iEdScnWorld::GetFogFalloffExp);
    second.Below(pFalloff, 5);
    cEdInputColor* pColor = CreateInputColor(second.mvPos, u"Color", pTab);
    Add(pColor, sTab).mCreate = [=]() { return World()->CreateSetFogColorAction(pColor->GetValue(), bSecondary); };
    mvEntries.back()->mRefresh = [=]() {
      pColor->SetValue(bSecondary ? World()->GetSecondaryFogColor() : World()->GetFogColor());
    };
    second.Below(pColor, 5);
    // The inputs after this point exist for the first fog only; their action makers and getters
    // take no account of a secondary one.
    if (bSecondary) continue;
    cEdInputNumber* pBrightness = AtLeast0(FogNumber(second.mvPos, u"Brightness", 0.1f, 0, &iEdScnWorld::GetFogBrightness));
    second.Below(pBrightness, 10);
    cEdInputNumber* pStrength =
        FogNumber(second.mvPos, u"(Underwater) Noise strength", 0.1f, 4, &iEdScnWorld::GetFogNoiseStrength);
    second.Below(pStrength, 5);
    cEdInputNumber* pSize = FogNumber(second.mvPos, u"(Underwater) Noise size", 0.1f, 5, &iEdScnWorld::GetFogNoiseSize);
    second.Below(pSize, 5);
    cEdInputVec3* pTurbulence = CreateInputVec3(second.mvPos, u"(Underwater) Noise turbulence", u"", pTab, -1, 0.1f);
    Add(pTurbulence, sTab).mCreate = [=]() { return World()->CreateSetFogVec3Action(0, pTurbulence->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pTurbulence->SetValue(World()->GetFogNoiseTurbulence()); };
  }

  // ---- Decals: a program-wide default, set at once ----
  {
    const tWString sTab = u"Decals";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cEdInputNumber* pMax = AtLeast0(Number(cVector3f(10, 10, 0.1f), u"Global Max Triangles per decal", pTab, 10));
    // The setter is static and applies at once. The null result means OnInputValueChange gives the
    // editor no action for this row. The count is cut to a whole number, so 250.7 is set as 250.
    Add(pMax, sTab).mCreate = [=]() -> iEdAction* {
      iEdScnWorld::SetDefaultDecalMaxTriangles(static_cast<int>(pMax->GetValue()));
      return nullptr;
    };
    mvEntries.back()->mRefresh = [=]() {
      pMax->SetValue(static_cast<float>(iEdScnWorld::GetDefaultDecalMaxTriangles()));
    };
  }

  // ---- Directional Light ----
  {
    const tWString sTab = u"Directional Light";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cColumn col{cVector3f(10, 10, 0.1f)};
    cEdInputBool* pActive = Bool(col.mvPos, u"Active", pTab);
    Add(pActive, sTab).mCreate = [=]() { return World()->CreateSetDirLightBoolAction(0, pActive->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pActive->SetValue(World()->GetDirLightActive()); };
    col.Below(pActive, 10);
    cEdInputVec3* pDirection = CreateInputVec3(col.mvPos, u"Direction", u"", pTab, -1, 0);
    Add(pDirection, sTab).mCreate = [=]() { return World()->CreateSetDirLightDirectionAction(pDirection->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pDirection->SetValue(World()->GetDirLightDirection()); };
    // Placed on the direction's row, before the column moves below it.
    const cVector3f vButton(col.mvPos.x + SizeOf(pDirection).x + 10, col.mvPos.y, col.mvPos.z);
    mpFromCamera = pSet->CreateWidgetButton(vButton, cVector2f(100, 25), u"Get from camera", pTab);
    // The window itself is passed as the object, which FromCameraPressed casts back. The button
    // has no entry; its effect goes through the "Direction" input.
    mpFromCamera->AddCallback(eGuiMessage_ButtonPressed, this, FromCameraPressed);
    col.Below(pDirection, 10);
    // Same scheme as the fog switches: a label, the number for the action maker, and the getter
    // that must match it.
    struct cColorRow {
      const char16_t* msLabel;
      int mlKind;
      cColor (iEdScnWorld::*mGet)() const;
    };
    const cColorRow kColors[] = {{u"Diffuse", 0, &iEdScnWorld::GetDirLightDiffuseColor},
                                 {u"Sky Color", 1, &iEdScnWorld::GetDirLightSkyColor},
                                 {u"Ground Color", 2, &iEdScnWorld::GetDirLightGroundColor}};
    for (const cColorRow& row : kColors) {
      cEdInputColor* pColor = CreateInputColor(col.mvPos, row.msLabel, pTab);
      const int lKind = row.mlKind;
      const auto get = row.mGet;
      Add(pColor, sTab).mCreate = [=]() { return World()->CreateSetDirLightColAction(lKind, pColor->GetValue()); };
      mvEntries.back()->mRefresh = [=]() { pColor->SetValue((World()->*get)()); };
      col.Below(pColor, 10);
    }
    using tGetFloat = float (iEdScnWorld::*)() const;
    // Unlike FogNumber, this moves the shared column itself, so the order of the calls is the
    // order on screen.
    auto LightNumber = [&](const tWString& asLabel, float afStep, int alKind, tGetFloat aGet) {
      cEdInputNumber* pInput = Number(col.mvPos, asLabel, pTab, afStep);
      Add(pInput, sTab).mCreate = [=]() { return World()->CreateSetDirLightFloatAction(alKind, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue((World()->*aGet)()); };
      col.Below(pInput, 10);
      return pInput;
    };
    AtLeast0(LightNumber(u"Brightness", 0.1f, 0, &iEdScnWorld::GetDirLightBrightness));
    cEdInputTexture* pGobo = CreateInputTexture2D(col.mvPos, u"Gobo", pTab);
    Add(pGobo, sTab).mCreate = [=]() { return World()->CreateSetDirLightStrAction(0, Narrow(pGobo)); };
    mvEntries.back()->mRefresh = [=]() { pGobo->SetValueString(cString::To16Char(World()->GetDirLightGobo())); };
    col.Below(pGobo, 10);
    cEdInputEnum* pMode = CreateInputEnum(col.mvPos, u"GoboAnimMode", pTab);
    // Each item is used in two ways: a change sends its text, such as "Loop", while a refresh
    // selects by its number, such as 1. Both have to agree with what the map uses.
    pMode->AddValue(u"None", nullptr, 0);
    pMode->AddValue(u"Loop", nullptr, 1);
    pMode->AddValue(u"Oscillate", nullptr, 2);
    Add(pMode, sTab).mCreate = [=]() {
      return World()->CreateSetDirLightStrAction(1, cString::To8Char(pMode->GetSelectedValueString()));
    };
    mvEntries.back()->mRefresh = [=]() { pMode->SetValueByUserValue(World()->GetDirLightGoboAnimMode()); };
    col.Below(pMode, 10);
    // The numbers follow the action maker and not the rows on screen: start time is 7 and frame
    // time, one row lower, is 6.
    LightNumber(u"GoboAnimStartTime", 0, 7, &iEdScnWorld::GetDirLightGoboAnimStartTime);
    LightNumber(u"GoboAnimFrameTime", 0, 6, &iEdScnWorld::GetDirLightGoboAnimFrameTime);
    cEdInputVec2* pGoboScale = CreateInputVec2(col.mvPos, u"GoboScale", u"", pTab, -1, 0);
    Add(pGoboScale, sTab).mCreate = [=]() { return World()->CreateSetDirLightVec2Action(0, pGoboScale->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pGoboScale->SetValue(World()->GetDirLightGoboScale()); };
    col.Below(pGoboScale, 10);
    cEdInputBool* pShadows = Bool(col.mvPos, u"Cast shadows", pTab);
    // Kind 1 of the same action maker that serves "Active" with kind 0.
    Add(pShadows, sTab).mCreate = [=]() { return World()->CreateSetDirLightBoolAction(1, pShadows->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pShadows->SetValue(World()->GetDirLightCastShadows()); };
    col.Below(pShadows, 10);
    LightNumber(u"Shadow Map Bias Mul", 0.1f, 1, &iEdScnWorld::GetDirLightShadowMapBiasMul);
    LightNumber(u"Shadow map Slope Scale Bias Mul", 0.1f, 2, &iEdScnWorld::GetDirLightShadowMapSlopeScaleBiasMul);
    LightNumber(u"Shadow Caster Distance", 0, 3, &iEdScnWorld::GetDirLightShadowCasterDistance);
    LightNumber(u"Shadow Blur Amount", 0.25f, 4, &iEdScnWorld::GetDirLightShadowBlurAmount);
  }

  // ---- Env Particles ----
  {
    const tWString sTab = u"Env Particles";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cColumn col{cVector3f(10, 10, 0.1f)};
    // Fetched through the map at each use, for the same reason as World; the particle settings
    // belong to the map open at that time.
    auto Particles = [this]() { return GetMap()->GetEnvParticles(); };
    // CreateSetPropertyAction is told the property by an index together with the type of the
    // value, so an index has meaning only within its type: 0 is used below for the colour, the
    // particle count and the texture alike.
    auto FloatRow = [&](const tWString& asLabel, float afStep, int alIdx, float afGap) {
      cEdInputNumber* pInput = Number(col.mvPos, asLabel, pTab, afStep);
      Add(pInput, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(alIdx, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() {
        // Starts at 0, so the row shows 0 if the getter leaves it untouched.
        float fX = 0;
        Particles()->GetFloat(alIdx, fX);
        pInput->SetValue(fX);
      };
      col.Below(pInput, afGap);
      return pInput;
    };
    // Takes its position from the caller and leaves the column alone, because "Both Dirs" goes
    // beside another input instead of below it.
    auto BoolRow = [&](const cVector3f& avPos, const tWString& asLabel, int alIdx) {
      cEdInputBool* pInput = Bool(avPos, asLabel, pTab);
      Add(pInput, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(alIdx, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() {
        bool bX = false;
        Particles()->GetBool(alIdx, bX);
        pInput->SetValue(bX);
      };
      return pInput;
    };
    // Moves the column by a fixed gap of 5. The input is returned so that bounds and decimals can
    // be set on it.
    auto Vec2Row = [&](const tWString& asLabel, float afStep, const tWString& asCaptions, int alIdx) {
      cEdInputVec2* pInput = CreateInputVec2(col.mvPos, asLabel, asCaptions, pTab, -1, afStep);
      Add(pInput, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(alIdx, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() {
        cVector2f vX(0, 0);
        Particles()->GetVec2(alIdx, vX);
        pInput->SetValue(vX);
      };
      col.Below(pInput, 5);
      return pInput;
    };
    auto Vec3Row = [&](const tWString& asLabel, int alIdx) {
      cEdInputVec3* pInput = CreateInputVec3(col.mvPos, asLabel, u"X Y Z", pTab, -1, 0.25f);
      Add(pInput, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(alIdx, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() {
        cVector3f vX(0, 0, 0);
        Particles()->GetVec3(alIdx, vX);
        pInput->SetValue(vX);
      };
      col.Below(pInput, 5);
    };

    cEdInputBool* pActive = BoolRow(col.mvPos, u"Active", cEdEnvParticlesSettings::eBool_Active);
    col.Below(pActive, 10);
    cEdInputColor* pColor = CreateInputColor(col.mvPos, u"Color", pTab);
    Add(pColor, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(0, pColor->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pColor->SetValue(Particles()->GetColor()); };
    col.Below(pColor, 10);
    AtLeast0(FloatRow(u"Brightness", 0.1f, cEdEnvParticlesSettings::eFloat_Brightness, 10));
    AtLeast0(FloatRow(u"Box Size", 1, cEdEnvParticlesSettings::eFloat_BoxSize, 5));
    AtLeast0(FloatRow(u"Box Distance", 0.5f, cEdEnvParticlesSettings::eFloat_BoxDistance, 5));
    // Built by hand because the count is a whole number with a getter of its own, where FloatRow
    // reads and writes float properties.
    cEdInputNumber* pNum = AtLeast0(Number(col.mvPos, u"Num Particles", pTab, 5));
    Add(pNum, sTab).mCreate = [=]() {
      // The cast matters beyond rounding: the value's type takes part in choosing the property,
      // and this one is an int.
      return Particles()->CreateSetPropertyAction(0, static_cast<int>(pNum->GetValue()));
    };
    mvEntries.back()->mRefresh = [=]() { pNum->SetValue(static_cast<float>(Particles()->GetParticleNum())); };
    col.Below(pNum, 5);
    cEdInputVec2* pSize = Vec2Row(u"Particle Size", 0.1f, u"X Y Z", cEdEnvParticlesSettings::eVec2_ParticleSize);
    pSize->SetLowerBound(true, 0);
    cEdInputVec2* pSubDivs = Vec2Row(u"SubDivs", 1, u"U V", cEdEnvParticlesSettings::eVec2_SubDivUV);
    pSubDivs->SetLowerBound(true, 0);
    // Subdivisions are whole numbers kept in a float vector, so the input shows no decimals.
    pSubDivs->SetDecimals(0);
    cEdInputBool* pLit = BoolRow(col.mvPos, u"Affected by light", cEdEnvParticlesSettings::eBool_AffectedByLight);
    col.Below(pLit, 5);
    cEdInputTexture* pTexture =
        CreateInputTexture2D(col.mvPos, u"Texture", pTab, -1, -1, GetEditor() ? GetEditor()->GetLookupDir(5) : u"");
    Add(pTexture, sTab).mCreate = [=]() { return Particles()->CreateSetPropertyAction(0, Narrow(pTexture)); };
    mvEntries.back()->mRefresh = [=]() { pTexture->SetValueString(cString::To16Char(Particles()->GetTexture())); };
    col.Below(pTexture, 15);
    cEdInputNumber* pIterations =
        AtLeast0(FloatRow(u"Num of iterations", 1, cEdEnvParticlesSettings::eFloat_IterationNum, 15));
    // A float property as well, shown without decimals because it counts iterations.
    pIterations->SetDecimals(0);
    Vec3Row(u"Gravity Velocity", cEdEnvParticlesSettings::eVec3_Gravity);
    ZeroToOne(FloatRow(u"Random amount", 0.1f, cEdEnvParticlesSettings::eFloat_GravitySpeedRandom, 15));
    Vec3Row(u"Wind Velocity", cEdEnvParticlesSettings::eVec3_Wind);
    ZeroToOne(FloatRow(u"Wind Speed Random amount", 0.1f, cEdEnvParticlesSettings::eFloat_WindSpeedRandom, 5));
    ZeroToOne(FloatRow(u"Wind Direction Random amount", 0.1f, cEdEnvParticlesSettings::eFloat_WindDirRandom, 15));
    Vec3Row(u"Rotate Velocity", cEdEnvParticlesSettings::eVec3_Rotate);
    // Remembered because FloatRow moves the column down, while "Both Dirs" still needs the row
    // that "Random amount" was placed on.
    const cVector3f vRandom = col.mvPos;
    cEdInputNumber* pRotateRandom =
        ZeroToOne(FloatRow(u"Random amount", 0.5f, cEdEnvParticlesSettings::eFloat_RotateSpeedRandom, 15));
    BoolRow(cVector3f(vRandom.x + SizeOf(pRotateRandom).x + 10, vRandom.y, vRandom.z), u"Both Dirs",
            cEdEnvParticlesSettings::eBool_RotateBothDirs);
    Vec2Row(u"Fade In", 0.1f, u"Start End", cEdEnvParticlesSettings::eVec2_FadeIn);
    Vec2Row(u"Fade Out", 0.1f, u"Start End", cEdEnvParticlesSettings::eVec2_FadeOut);
  }

  // ---- PostEffects: three groups of one row each ----
  {
    const tWString sTab = u"PostEffects";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    // With the tab frame 680 wide, each group gets 650.
    const float fGroupW = mpTabs->GetSize().x - 30;
    cWidgetGroup* vGroups[3] = {};
    const char16_t* vNames[3] = {u"ToneMapping", u"ColorGrading", u"SSAO"};
    for (int i = 0; i < 3; ++i)
      vGroups[i] = pSet->CreateWidgetGroup(cVector3f(10, 10 + 80.0f * static_cast<float>(i), 0.1f),
                                           cVector2f(fGroupW, 70), vNames[i], pTab);
    // Positions inside a group are relative to that group, and inputs run from left to right. The
    // helpers below hold this variable by reference, so setting it back to its start begins the
    // row of the next group.
    cVector3f vRow(10, 15, 0.1f);
    // An input 80 wide moves x from 10 to 100.
    auto Next = [&](iEdInput* apInput) { vRow.x += SizeOf(apInput).x + 10; };
    using tGetFloat = float (iEdScnWorld::*)() const;
    auto ToneNumber = [&](const tWString& asLabel, float afStep, int alKind, tGetFloat aGet) {
      cEdInputNumber* pInput = CreateInputNumber(vRow, asLabel, vGroups[0], -1, afStep);
      Add(pInput, sTab).mCreate = [=]() { return World()->CreateSetToneMappingFloatAction(alKind, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue((World()->*aGet)()); };
      Next(pInput);
      return pInput;
    };
    cEdInputNumber* pGrey = ToneNumber(u"MiddleGrey", 0.1f, 0, &iEdScnWorld::GetToneMappingKey);
    // The bounds are set after creation because ToneNumber gives none; only this one of its three
    // rows is limited, to 0 to 2.
    pGrey->SetLowerBound(true, 0);
    pGrey->SetUpperBound(true, 2);
    ToneNumber(u"Exposure", 0.25f, 1, &iEdScnWorld::GetToneMappingExposure);
    ToneNumber(u"WhitePoint", 0.25f, 2, &iEdScnWorld::GetToneMappingWhiteCut);

    vRow = cVector3f(10, 15, 0.1f);
    cEdInputTexture* pGrading =
        CreateInputTexture3D(vRow, u"Color Grading texture", vGroups[1], -1, -1, u"textures/colorgrading/");
    Add(pGrading, sTab).mCreate = [=]() { return World()->CreateSetColorGradingTextureAction(Narrow(pGrading)); };
    mvEntries.back()->mRefresh = [=]() {
      pGrading->SetValueString(cString::To16Char(World()->GetColorGradingTexture()));
    };

    // The first four have no setting behind them: they show false or 0 and change nothing.
    vRow = cVector3f(10, 15, 0.1f);
    cEdInputBool* pNormal = CreateInputBool(vRow, u"NormalMap", vGroups[2]);
    Add(pNormal, sTab).mCreate = [=]() { return World()->CreateSetSSAOBoolAction(0, pNormal->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pNormal->SetValue(false); };
    Next(pNormal);
    // Takes a std::function instead of a member pointer, so that a row with no setting can supply
    // a constant while the others ask the map. The refresh closure keeps its own copy of it.
    auto SSAOInt = [&](const tWString& asLabel, int alKind, float afStep, std::function<int()> aGet) {
      cEdInputNumber* pInput = CreateInputNumber(vRow, asLabel, vGroups[2], -1, afStep);
      Add(pInput, sTab).mCreate = [=]() {
        return World()->CreateSetSSAOIntAction(alKind, static_cast<int>(pInput->GetValue()));
      };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue(static_cast<float>(aGet())); };
      Next(pInput);
    };
    auto SSAOFloat = [&](const tWString& asLabel, int alKind, std::function<float()> aGet) {
      cEdInputNumber* pInput = CreateInputNumber(vRow, asLabel, vGroups[2], -1, 0.1f);
      Add(pInput, sTab).mCreate = [=]() { return World()->CreateSetSSAOFloatAction(alKind, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue(aGet()); };
      Next(pInput);
    };
    SSAOInt(u"NumOfDirections", 0, 1, [] { return 0; });
    SSAOInt(u"NumOfSteps", 1, 1, [] { return 0; });
    SSAOFloat(u"AngleBias", 0, [] { return 0.0f; });
    // From here on the rows read real values from the map.
    SSAOFloat(u"Power", 1, [=] { return World()->GetSSAOPower(); });
    SSAOFloat(u"Radius", 2, [=] { return World()->GetSSAORadius(); });
    SSAOInt(u"BufferSizeDiv", 2, 0.1f, [=] { return World()->GetSSAOBufferSizeDiv(); });
  }

  // ---- DetailMeshes ----
  {
    const tWString sTab = u"DetailMeshes";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cEdInputNumber* pRange = Number(cVector3f(10, 10, 0.1f), u"Max Range", pTab, 10);
    // This action maker takes no kind number, as it serves a single setting.
    Add(pRange, sTab).mCreate = [=]() { return World()->CreateActionSetDetailMeshMaxRange(pRange->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pRange->SetValue(World()->GetDetailMeshMaxRange()); };
  }

  // ---- DistanceCulling ----
  {
    const tWString sTab = u"DistanceCulling";
    cWidgetTab* pTab = mpTabs->AddTab(sTab);
    cColumn col{cVector3f(10, 10, 0.1f)};
    cEdInputBool* pActive = Bool(col.mvPos, u"Active", pTab);
    Add(pActive, sTab).mCreate = [=]() { return World()->CreateSetDistanceCullActiveAction(pActive->GetValue()); };
    mvEntries.back()->mRefresh = [=]() { pActive->SetValue(World()->GetDistanceCullingActive()); };
    col.Below(pActive, 10);
    using tGetFloat = float (iEdScnWorld::*)() const;
    // The range always begins at 0 and ends at afMax. abLog is on only for "Min Range", whose
    // scale reaches 10000; the other two end at 1 and 2.
    auto Slider = [&](const tWString& asLabel, float afMax, bool abLog, int alKind, tGetFloat aGet) {
      cEdInputNumber* pInput = CreateInputSlider(col.mvPos, asLabel, 0, afMax, abLog, true, pTab);
      Add(pInput, sTab).mCreate = [=]() { return World()->CreateSetDistanceCullFloatAction(alKind, pInput->GetValue()); };
      mvEntries.back()->mRefresh = [=]() { pInput->SetValue((World()->*aGet)()); };
      col.Below(pInput, 10);
    };
    Slider(u"Min Range", 10000, true, 0, &iEdScnWorld::GetDistanceCullingMinRange);
    Slider(u"Screen size", 1, false, 1, &iEdScnWorld::GetDistanceCullingScreenSize);
    Slider(u"Random size", 2, false, 2, &iEdScnWorld::GetDistanceCullingRandomSize);
  }
  (void)pMap;
}

// Values are read again whenever the window opens, because the map may have changed while it was
// closed.
void cEdWindowLevelSettings::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  if (abX) OnRefresh();
}

void cEdWindowLevelSettings::OnRefresh() {
  // The closures use the map without a check, so this test has to come before any of them runs.
  // Without a map the inputs keep what they last showed.
  if (GetMap() == nullptr) return;
  for (const auto& pEntry : mvEntries)
    if (pEntry->mRefresh) pEntry->mRefresh();
}

// The change is taken whether or not it makes an action: an input of no entry makes none.
bool cEdWindowLevelSettings::OnInputValueChange(iEdInput* apInput) {
  // Guards the closures in the same way as OnRefresh. It also covers the decals row, which
  // therefore changes nothing unless a map is open, although its setting is not the map's.
  if (GetMap() == nullptr || GetEditor() == nullptr || apInput == nullptr) return true;
  for (const auto& pEntry : mvEntries) {
    // Entries are matched by the input's address, so equal labels cannot be confused here. The
    // search ends at the first match.
    if (pEntry->mpInput != apInput) continue;
    // Runs the closure, which reads the input's new value. A null result is normal for a setting
    // that has already been applied.
    iEdAction* pAction = pEntry->mCreate ? pEntry->mCreate() : nullptr;
    if (pAction) GetEditor()->AddAction(pAction);
    break;
  }
  return true;
}

// Takes the forward vector of the camera in the focused viewport and puts it into the "Direction"
// input, without making an action itself. A link missing anywhere from the editor to the camera
// leaves the input as it was.
void cEdWindowLevelSettings::SetDirectionFromCamera() {
  iEditor* pEditor = GetEditor();
  iEdLayoutViewport* pLayout = pEditor ? pEditor->GetFocusedViewport() : nullptr;
  iEdViewport* pViewport = pLayout ? pLayout->GetMessageViewport() : nullptr;
  cCamera* pCamera = pViewport ? pViewport->GetEngineCamera() : nullptr;
  // Both texts must equal the ones used in OnCreateLayout. The static cast relies on that pair
  // naming a cEdInputVec3; giving the label to another kind of input would make it invalid.
  auto* pDirection = static_cast<cEdInputVec3*>(FindInput(u"Directional Light", u"Direction"));
  if (pCamera == nullptr || pDirection == nullptr) return;
  pDirection->SetValue(pCamera->GetForward(), true, true);
}

bool cEdWindowLevelSettings::FromCameraPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  // apObject is the window pointer registered with the button, so the cast holds only for
  // callbacks added with this window as the object.
  static_cast<cEdWindowLevelSettings*>(apObject)->SetDirectionFromCamera();
  return true;
}

}  // namespace vyke
