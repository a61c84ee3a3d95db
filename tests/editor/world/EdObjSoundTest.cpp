#include "editor/world/EdObjSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlObjects.h"
#include "engine/sound/SoundEntity.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/editor/world/KindFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// Shares one sound type and one sound entity file between the tests; LoadSound gives each sound
// the name "hum" and a new ID.
class EdObjSoundTest : public cKindFixture {
 protected:
  // The distances 2 and 20 differ from the type's own defaults of 1 and 5, so a test can tell
  // whether a value came from the file or from the property. The folder is registered after the
  // file is written.
  void AddKinds() override {
    mpSoundType = new cTypeSound();
    ASSERT_TRUE(mpWorld->AddType(mpSoundType));
    msDoor = mFolder.Write("res/sounds/door.snt",
                           R"(<SOUNDENTITY><SOUNDS><Main><Sound File="door_open" /></Main></SOUNDS>)"
                           R"(<PROPERTIES Use3D="true" Loop="true" Stream="false" Volume="0.8" MinDistance="2" )"
                           R"(MaxDistance="20" /></SOUNDENTITY>)");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }
  // Sets nothing but the file name, so the other properties take their defaults. The ID is raised
  // before use and therefore starts at 1. The result is null when the object cannot be loaded.
  cEdObjSound* LoadSound(const tString& asFile) {
    cXmlElement* pElement = NewElement("Sound", "hum", ++mlID);
    pElement->SetAttributeString("SoundEntityFile", asFile);
    return Load<cEdObjSound>(pElement);
  }

  cTempFolder mFolder;
  // Full path of door.snt as written to disk; tests pass it in to see it turned into a relative
  // one.
  tWString msDoor;
  cTypeSound* mpSoundType = nullptr;
  int mlID = 0;
};

// The sound is given an absolute path, yet both the property and the saved attribute hold the path
// relative to the editor.
TEST_F(EdObjSoundTest, AnEntityFileGivesItsDistancesAndSwitchesAndIsStoredRelative) {
  const tString sAbsolute = cString::To8Char(msDoor);
  ASSERT_EQ(sAbsolute[0], '/');
  cEdObjSound* pSound = LoadSound(sAbsolute);
  ASSERT_NE(pSound, nullptr);
  EXPECT_EQ(pSound->GetSoundKind(), cEdObjSound::eKind_EntityFile);
  EXPECT_FLOAT_EQ(pSound->GetDefaultMinDistance(), 2);
  EXPECT_FLOAT_EQ(pSound->GetDefaultMaxDistance(), 20);
  EXPECT_TRUE(pSound->GetUse3D());
  EXPECT_TRUE(pSound->GetLoop());
  EXPECT_FALSE(pSound->GetStream());
  tString sStored;
  ASSERT_TRUE(pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sStored));
  EXPECT_NE(sStored[0], '/');
  EXPECT_EQ(sStored, cString::To8Char(mpEditor->GetRelativePath(msDoor)));
  // The last 19 characters are exactly "res/sounds/door.snt". What stands before them depends on
  // where the temporary folder lies, so it is left out of the comparison.
  EXPECT_EQ(sStored.substr(sStored.size() - 19), "res/sounds/door.snt");
  EXPECT_EQ(Save(pSound)->GetAttributeString("SoundEntityFile"), sStored);
  // The sound is not kept in the engine.
  EXPECT_TRUE(Engine()->GetSoundEntities().empty());
  // Only translation: no rotate or scale manipulator.
  EXPECT_FALSE(mpSoundType->UsesRotateManipulator());
  EXPECT_EQ(mpSoundType->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
}

// Records the lines a drawing asks for, with their colours.
class cLineRecorder : public cEdViewport {
 public:
  // Passes null to the base, which is enough here because the viewport is used just as a receiver
  // for DrawLine.
  cLineRecorder() : cEdViewport(nullptr) {}
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvLines.push_back({avStart, avEnd, aColor});
  }
  struct cLine {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  std::vector<cLine> mvLines;
};

// Both rounds set the custom distances to 3 and 7 and differ in the switch alone. With it off, the
// spheres must show 2 and 20 from the file, which proves that setting custom values is not enough
// to apply them.
TEST_F(EdObjSoundTest, ASelectedSoundShowsTheDistancesThatApplyAsGreySpheres) {
  // door.snt's own distances are 2 and 20; the custom ones 3 and 7.
  struct cCase {
    bool mbCustom;
    float mfInner, mfOuter;
  };
  for (const cCase& c : {cCase{false, 2, 20}, cCase{true, 3, 7}}) {
    SCOPED_TRACE(c.mbCustom);
    cEdObjSound* pSound = LoadSound(cString::To8Char(msDoor));
    ASSERT_NE(pSound, nullptr);
    pSound->SetTranslation(cVector3f(1, 2, 3));
    pSound->SetPropertyFloat(cTypeSound::eProp_MinDistance, 3);
    pSound->SetPropertyFloat(cTypeSound::eProp_MaxDistance, 7);
    pSound->SetPropertyBool(cTypeSound::eProp_UseCustomProperties, c.mbCustom);
    cLineRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    pSound->DrawSelected(&data);
    // Each sphere is three circles of 32 segments, one in each axis plane through the centre.
    int lInner = 0, lOuter = 0;
    // Counts segments per axis plane: a segment belongs to plane k when both its ends keep the
    // centre's coordinate on axis k.
    int lInPlane[3] = {};
    for (const auto& line : viewport.mvLines) {
      // The radius is not part of a recorded line, so it is recovered as the distance from the
      // start point to the centre and then decides which sphere the line belongs to.
      const float fRadius = cMath::Vector3Dist(line.mvStart, cVector3f(1, 2, 3));
      EXPECT_NEAR(cMath::Vector3Dist(line.mvEnd, cVector3f(1, 2, 3)), fRadius, 1e-3f);
      // A chord over 1/32 of a circle has length 2 * r * sin(pi / 32). For the radius 20 that is
      // about 3.92. Together with the counts below, this shows that the circles have the expected
      // segment size.
      EXPECT_NEAR(cMath::Vector3Dist(line.mvStart, line.mvEnd), 2 * fRadius * std::sin(3.14159265f / 32), 1e-3f);
      for (int k = 0; k < 3; ++k) {
        const float fCentre = cVector3f(1, 2, 3)[k];
        if (std::fabs(line.mvStart[k] - fCentre) < 1e-4f && std::fabs(line.mvEnd[k] - fCentre) < 1e-4f) ++lInPlane[k];
      }
      if (std::fabs(fRadius - c.mfInner) < 1e-3f) {
        EXPECT_EQ(line.mColor, cColor(0.6f, 0.6f, 0.6f, 1));
        ++lInner;
      } else {
        EXPECT_NEAR(fRadius, c.mfOuter, 1e-3f);
        EXPECT_EQ(line.mColor, cColor(0.4f, 0.4f, 0.4f, 1));
        ++lOuter;
      }
    }
    EXPECT_EQ(lInner, 3 * 32);
    EXPECT_EQ(lOuter, 3 * 32);
    // Each plane holds one circle from each of the two spheres, so 2 * 32 = 64 segments; a total
    // of 96 per sphere alone would also pass with three circles in the same plane.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lInPlane[k], 2 * 32) << "plane " << k;
  }
}

// The form of the name picks the loader: "ambience/wind" is looked up as an event, "gone.snt" as
// an entity file. Either way the object is created with the kind eKind_None and the name is saved
// unchanged, so a project does not lose a reference whose sound is absent.
TEST_F(EdObjSoundTest, NamesThatMakeNoSoundAreKeptWithAWarning) {
  // Events have no back end here; a missing file makes no sound either.
  // The engine's loader says what it looked for.
  const struct {
    const char* msName;
    const char* msEngineLine;
  } kCases[] = {{"ambience/wind", "Cannot find sound event data 'ambience/wind'"},
                {"gone.snt", "Cannot find sound entity data 'gone.snt'"}};
  for (const auto& c : kCases) {
    const tString sName = c.msName;
    cLogCapture log;
    cEdObjSound* pSound = LoadSound(sName);
    ASSERT_NE(pSound, nullptr) << sName;
    EXPECT_EQ(pSound->GetSoundKind(), cEdObjSound::eKind_None) << sName;
    EXPECT_EQ(Save(pSound)->GetAttributeString("SoundEntityFile"), sName);
    // Two separate lines are expected, once each: the editor's, which names the object, and the
    // engine loader's, which names what was sought.
    EXPECT_EQ(log.CountContaining(std::string("Sound '") + sName + "' of hum"), 1) << sName;
    EXPECT_EQ(log.CountContaining(c.msEngineLine), 1) << sName;
  }
  // An empty name makes no sound and asks nobody for one.
  cLogCapture log;
  // The object itself is still made, and neither of the two warnings appears.
  cEdObjSound* pEmpty = LoadSound("");
  ASSERT_NE(pEmpty, nullptr);
  EXPECT_EQ(pEmpty->GetSoundKind(), cEdObjSound::eKind_None);
  EXPECT_EQ(log.CountContaining("Cannot find sound"), 0);
  EXPECT_EQ(log.CountContaining("could not be made"), 0);
  EXPECT_TRUE(Engine()->GetSoundEntities().empty());
}

// A plain sound file makes a sound but is not taken: the file set before stays.
TEST_F(EdObjSoundTest, APlainSoundFileKeepsThePreviousName) {
  cEdObjSound* pSound = LoadSound(cString::To8Char(msDoor));
  ASSERT_NE(pSound, nullptr);
  tString sBefore, sAfter;
  ASSERT_TRUE(pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sBefore));
  ASSERT_FALSE(sBefore.empty());
  // The call returns true even though the name is not stored: the property is known and handled,
  // so the return value does not tell whether the file was accepted. The kind drops to eKind_None
  // while the old name stays.
  EXPECT_TRUE(pSound->SetPropertyString(cTypeSound::eProp_SoundEntityFile, "door_open.ogg"));
  EXPECT_EQ(pSound->GetSoundKind(), cEdObjSound::eKind_None);
  ASSERT_TRUE(pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sAfter));
  EXPECT_EQ(sAfter, sBefore);
  EXPECT_EQ(Save(pSound)->GetAttributeString("SoundEntityFile"), sBefore);
  EXPECT_TRUE(Engine()->GetSoundEntities().empty());
  // Its own distances are still read, as the engine gives them for that file, not door.snt's.
  cWorld* pEngineWorld = mpWorld->GetEngineWorld();
  ASSERT_NE(pEngineWorld, nullptr);
  // Asks the engine directly for the same file to learn which distances it gives, instead of
  // fixing numbers here. They are copied out before the reference is destroyed.
  cSoundEntity* pReference = pEngineWorld->CreateSoundEntityEx("", "door_open.ogg", false, false);
  ASSERT_NE(pReference, nullptr);
  const float fMin = pReference->GetMinDistance(), fMax = pReference->GetMaxDistance();
  pEngineWorld->DestroySoundEntity(pReference);
  // If the engine happened to give 2 and 20 here, stale values from door.snt would pass the checks
  // below, so the test stops instead.
  ASSERT_FALSE(fMin == 2 && fMax == 20) << "the reference must differ from the file set before";
  EXPECT_FLOAT_EQ(pSound->GetDefaultMinDistance(), fMin);
  EXPECT_FLOAT_EQ(pSound->GetDefaultMaxDistance(), fMax);
}

// The type's names, keys and properties, list by list in the order they are declared; ids that are
// not the sound's go to the scene object, or are refused for floats.
TEST_F(EdObjSoundTest, TheTypeDeclaresItsPropertiesInOrderAndPassesOtherIdsOn) {
  // An id is unique only together with its kind: 130 is the file as a string, the volume as a
  // float and the custom switch as a bool. A lookup therefore has to pass both.
  EXPECT_EQ(mpSoundType->GetName(), u"Sound");
  EXPECT_EQ(mpSoundType->GetXmlElementName(), "Sound");
  EXPECT_FALSE(mpSoundType->IsSeparate());
  EXPECT_EQ(mpSoundType->GetSecondKey(), u"__own");
  EXPECT_EQ(mpSoundType->GetNameRegistryKey(), u"__own");
  const struct {
    int mlList;
    ePropType mKind;
    int mlId;
    const char* msName;
  } kProps[] = {{0, ePropType_String, 130, "SoundEntityFile"}, {1, ePropType_Float, 131, "MinDistance"},
                {1, ePropType_Float, 132, "MaxDistance"},      {1, ePropType_Float, 130, "Volume"},
                {1, ePropType_Bool, 0, "Active"},              {1, ePropType_Bool, 130, "UseCustomProperties"}};
  // Next position to read in each list. Every expected row takes the next entry of its list, so
  // the order counts; at the end the positions must equal the list sizes, which makes an
  // undeclared extra property fail too.
  size_t lInList[iEdObjectType::kPropListNum] = {};
  for (const auto& p : kProps) {
    SCOPED_TRACE(p.msName);
    const auto& vList = mpSoundType->GetPropList(p.mlList);
    // Checked before indexing, so a list that is too short fails the test instead of being read
    // past its end.
    ASSERT_LT(lInList[p.mlList], vList.size());
    const iProp* pProp = vList[lInList[p.mlList]++].get();
    EXPECT_EQ(pProp->GetName(), p.msName);
    EXPECT_EQ(pProp->GetKind(), p.mKind);
    EXPECT_EQ(pProp->GetId(), p.mlId);
    EXPECT_TRUE(pProp->IsSaved());
  }
  for (int i = 0; i < iEdObjectType::kPropListNum; ++i) EXPECT_EQ(mpSoundType->GetPropList(i).size(), lInList[i]) << i;
  // The casts rely on the kind passed to GetProperty, so the template argument must match it.
  auto* pFile = static_cast<cPropTyped<tString>*>(mpSoundType->GetProperty(ePropType_String, 130));
  EXPECT_EQ(pFile->GetDefault(), "");
  EXPECT_EQ(static_cast<cPropTyped<float>*>(mpSoundType->GetProperty(ePropType_Float, 131))->GetDefault(), 1.0f);
  EXPECT_EQ(static_cast<cPropTyped<float>*>(mpSoundType->GetProperty(ePropType_Float, 132))->GetDefault(), 5.0f);
  EXPECT_EQ(static_cast<cPropTyped<float>*>(mpSoundType->GetProperty(ePropType_Float, 130))->GetDefault(), 1.0f);
  EXPECT_TRUE(static_cast<cPropTyped<bool>*>(mpSoundType->GetProperty(ePropType_Bool, 0))->GetDefault());
  EXPECT_FALSE(static_cast<cPropTyped<bool>*>(mpSoundType->GetProperty(ePropType_Bool, 130))->GetDefault());

  cEdObjSound* pSound = LoadSound("");
  ASSERT_NE(pSound, nullptr);
  ASSERT_NE(pSound->GetIcon(), nullptr);
  EXPECT_EQ(pSound->GetIcon()->GetIconName(), "Sound");
  EXPECT_EQ(pSound->GetEngineObject(), nullptr) << "a sound puts nothing in the engine";
  float fValue = 0;
  // 133 is one past the highest float id of the sound, 132. Both set and get must answer false for
  // it.
  EXPECT_FALSE(pSound->SetPropertyFloat(133, 2));
  EXPECT_FALSE(pSound->GetPropertyFloat(133, fValue));
  // The bool id 0 and the name id are not handled as the sound's own values; their effect is
  // therefore checked on the object through IsActive and GetName as well as through the property.
  EXPECT_TRUE(pSound->SetPropertyBool(iEdScnObject::kPropActive, false));
  EXPECT_FALSE(pSound->IsActive());
  bool bValue = true;
  EXPECT_TRUE(pSound->GetPropertyBool(iEdScnObject::kPropActive, bValue));
  EXPECT_FALSE(bValue);
  EXPECT_TRUE(pSound->SetPropertyString(iEdObject::kPropName, "whisper"));
  EXPECT_EQ(pSound->GetName(), u"whisper");
  tString sText;
  EXPECT_TRUE(pSound->GetPropertyString(iEdObject::kPropName, sText));
  EXPECT_EQ(sText, "whisper");
}

// Keeps every sphere it is asked to draw with the model-view matrix set at the time.
class cSphereDevice : public cRecordingLowLevelGraphics {
 public:
  // Other matrix types are ignored. The latest model-view matrix is kept so that DrawSphere can
  // copy it into its record.
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    if (aType == eMatrix_ModelView) m_mtxModelView = aMatrix;
  }
  void DrawSphere(const cVector3f& avCentre, float afRadius, const cColor& aColor, int alSegments) override {
    mvSpheres.push_back({avCentre, afRadius, aColor, alSegments, m_mtxModelView});
  }
  // The matrix is held by value, so later SetMatrix calls do not alter spheres already recorded.
  struct tSphere {
    cVector3f mvCentre;
    float mfRadius;
    cColor mColor;
    int mlSegments;
    cMatrixf m_mtxModelView;
  };
  cMatrixf m_mtxModelView;
  std::vector<tSphere> mvSpheres;
};

// Render functions over the device, with the identity view so that model-view is the model matrix.
class cSphereRenderer : public iRenderer {
 public:
  // Takes the device for its render functions and passes null for the rest, as nothing here
  // renders a scene. Without SetupRenderFunctions the matrix and sphere calls would have no device
  // to reach.
  explicit cSphereRenderer(iLowLevelGraphics* apDevice) : iRenderer("spheres", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

// Only while selected, the low-level graphics get the custom distances as two 32-segment spheres
// under no model matrix, whether or not the custom distances are the ones that apply.
TEST_F(EdObjSoundTest, TheSelectedSoundsHelperSpheresAreTheCustomDistances) {
  // Selection is tracked by edit mode, so the test needs a real one to add to and remove from the
  // sound.
  auto* pMode = new iEdEditMode(mpEditor, u"Select");
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  for (bool bCustom : {false, true}) {
    SCOPED_TRACE(bCustom);
    cEdObjSound* pSound = LoadSound(cString::To8Char(msDoor));
    ASSERT_NE(pSound, nullptr);
    pSound->SetTranslation(cVector3f(1, 2, 3));
    pSound->SetPropertyFloat(cTypeSound::eProp_MinDistance, 3);
    pSound->SetPropertyFloat(cTypeSound::eProp_MaxDistance, 7);
    pSound->SetPropertyBool(cTypeSound::eProp_UseCustomProperties, bCustom);
    // Device, renderer and functions are declared in this order because each is built on a pointer
    // to the one before it, and they are destroyed in reverse.
    cSphereDevice device;
    cSphereRenderer renderer(&device);
    cRendererCallbackFunctions functions(&renderer);
    // Sets a translation first, so that finding the default matrix at each sphere shows that the
    // drawing reset it. Starting from the default would prove nothing.
    cMatrixf mtxElsewhere = cMath::MatrixTranslate(cVector3f(5, 5, 5));
    functions.SetMatrix(&mtxElsewhere);
    ASSERT_EQ(device.m_mtxModelView, mtxElsewhere);
    cEdViewportDrawData data;
    data.mpFunctions = &functions;
    pSound->DrawObjectHelpers(&data);
    EXPECT_TRUE(device.mvSpheres.empty()) << "nothing while unselected";

    // The same call is repeated with selection as the one change, so the two spheres can be put
    // down to it.
    pSound->AddSelectingEditMode(pMode);
    pSound->DrawObjectHelpers(&data);
    ASSERT_EQ(device.mvSpheres.size(), 2u);
    // Expected in drawing order: the minimum distance first in the lighter grey, then the maximum
    // in the darker one. The values are 3 and 7 in both rounds, unlike DrawSelected, which shows 2
    // and 20 while the switch is off.
    const struct {
      float mfRadius;
      float mfGrey;
    } kSpheres[] = {{3, 0.6f}, {7, 0.4f}};
    for (int i = 0; i < 2; ++i) {
      const cSphereDevice::tSphere& sphere = device.mvSpheres[i];
      EXPECT_EQ(sphere.mvCentre, cVector3f(1, 2, 3)) << i;
      EXPECT_FLOAT_EQ(sphere.mfRadius, kSpheres[i].mfRadius) << i;
      EXPECT_EQ(sphere.mColor, cColor(kSpheres[i].mfGrey, kSpheres[i].mfGrey, kSpheres[i].mfGrey, 1)) << i;
      EXPECT_EQ(sphere.mlSegments, 32) << i;
      // The centre is already in world coordinates. Had the translation by (5,5,5) stayed in
      // place, the spheres would appear around (6,7,8) instead of (1,2,3).
      EXPECT_EQ(sphere.m_mtxModelView, cMatrixf()) << i;
    }
    // The mode is taken off before the sound is destroyed, so it is not left selecting an object
    // that is gone; the next round starts with a new sound.
    pSound->RemoveSelectingEditMode(pMode);
    Destroy(pSound);
  }
}

// The custom values and switches load, read back and save under their attributes.
TEST_F(EdObjSoundTest, TheValuesLoadReadBackAndSave) {
  // Every value set here differs from its default (1, 5, 1, true and false), so an attribute that
  // is skipped on load or save shows up as a wrong number or switch.
  cXmlElement* pElement = NewElement("Sound", "hum", ++mlID);
  pElement->SetAttributeString("SoundEntityFile", cString::To8Char(msDoor));
  pElement->SetAttributeFloat("MinDistance", 4);
  pElement->SetAttributeFloat("MaxDistance", 9);
  pElement->SetAttributeFloat("Volume", 0.5f);
  pElement->SetAttributeBool("Active", false);
  pElement->SetAttributeBool("UseCustomProperties", true);
  cEdObjSound* pSound = Load<cEdObjSound>(pElement);
  ASSERT_NE(pSound, nullptr);
  float fValue = 0;
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 4);
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 9);
  EXPECT_TRUE(pSound->GetPropertyFloat(cTypeSound::eProp_Volume, fValue));
  EXPECT_FLOAT_EQ(fValue, 0.5f);
  bool bValue = false;
  EXPECT_TRUE(pSound->GetPropertyBool(cTypeSound::eProp_UseCustomProperties, bValue));
  EXPECT_TRUE(bValue);
  EXPECT_FALSE(pSound->IsActive());
  cXmlElement* pSaved = Save(pSound);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("MinDistance"), 4);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("MaxDistance"), 9);
  EXPECT_FLOAT_EQ(pSaved->GetAttributeFloat("Volume"), 0.5f);
  // The fallback passed to GetAttributeBool is the opposite of the expected value, so a missing
  // attribute fails instead of passing by default.
  EXPECT_FALSE(pSaved->GetAttributeBool("Active", true));
  EXPECT_TRUE(pSaved->GetAttributeBool("UseCustomProperties", false));
  // The saved element opens again as it was, and the engine's load takes the same values.
  Destroy(pSound);
  // The element carries the first sound's ID and name, which are free again now that it has been
  // destroyed.
  cEdObjSound* pAgain = Load<cEdObjSound>(pSaved);
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pAgain->GetSoundKind(), cEdObjSound::eKind_EntityFile);
  // Still 20, although the custom maximum is 9: the file's distances and the custom ones are kept
  // apart even while the custom ones apply.
  EXPECT_FLOAT_EQ(pAgain->GetDefaultMaxDistance(), 20);
  for (const auto& [lId, fExpected] : {std::pair{cTypeSound::eProp_MinDistance, 4.0f},
                                       std::pair{cTypeSound::eProp_MaxDistance, 9.0f},
                                       std::pair{cTypeSound::eProp_Volume, 0.5f}}) {
    EXPECT_TRUE(pAgain->GetPropertyFloat(lId, fValue)) << lId;
    EXPECT_FLOAT_EQ(fValue, fExpected) << lId;
  }
  EXPECT_TRUE(pAgain->GetPropertyBool(cTypeSound::eProp_UseCustomProperties, bValue));
  EXPECT_TRUE(bValue);
  EXPECT_FALSE(pAgain->IsActive());
  // Feeds the saved element to the engine's own loader, which ties the attribute names written by
  // the editor to those the engine reads.
  cSoundEntity* pEngineSound = CreateSoundEntityFromElement(pSaved, "", Engine());
  ASSERT_NE(pEngineSound, nullptr);
  EXPECT_TRUE(pEngineSound->GetUseCustomProperties());
  EXPECT_FLOAT_EQ(pEngineSound->GetCustomMinDistance(), 4);
  // With the custom switch on, the effective maximum is the custom 9 and not the 20 from the file.
  EXPECT_FLOAT_EQ(pEngineSound->GetMaxDistance(), 9);
  EXPECT_FLOAT_EQ(pEngineSound->GetVolume(), 0.5f);
  // Entities made straight through the engine are not tied to an editor object, so the test
  // removes this one itself.
  Engine()->DestroySoundEntity(pEngineSound);
  // Left out, they take their defaults.
  cEdObjSound* pPlain = LoadSound("");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 5);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_MinDistance, fValue));
  EXPECT_FLOAT_EQ(fValue, 1);
  EXPECT_TRUE(pPlain->GetPropertyFloat(cTypeSound::eProp_Volume, fValue));
  EXPECT_FLOAT_EQ(fValue, 1);
  EXPECT_TRUE(pPlain->IsActive());
  // Set to the opposite of the expected default, so a getter that leaves the variable untouched is
  // noticed.
  bValue = true;
  EXPECT_TRUE(pPlain->GetPropertyBool(cTypeSound::eProp_UseCustomProperties, bValue));
  EXPECT_FALSE(bValue);
  EXPECT_FALSE(Save(pPlain)->GetAttributeBool("UseCustomProperties", true));
}

// Creation data starts with the type's name as the object name. This data is never turned into an
// object, so the test deletes it.
TEST_F(EdObjSoundTest, NewSoundsAreNamedSound) {
  iEdObjectData* pData = mpSoundType->CreateData();
  EXPECT_EQ(pData->GetName(), u"Sound");
  delete pData;
}

}  // namespace
}  // namespace vyke::test
