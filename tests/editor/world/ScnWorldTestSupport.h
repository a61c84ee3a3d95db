#pragma once

// A small scene for the scene world's tests: the box, a scene object with an icon, in a scene
// world whose types are the root "Object", "Box" and "Lamp" (boxes may carry lamps, lamps carry
// nothing), with a file format that records exports, and an editor named as the map editor.

#include <cmath>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorldFileFormat.h"
#include "tests/editor/world/WorldTestSupport.h"
#include "tests/support/BareEditor.h"
#include "tests/support/StandInScnWorld.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

class cBox : public iEdScnObject {
 public:
  explicit cBox(iEdObjectData* apData) : iEdScnObject(apData) {}
  cObjectIcon* BuildIcon() override { return new cObjectIcon(this, "box"); }
};

class cBoxData : public iEdScnObjData {
 public:
  explicit cBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cBox(this); }
};

class cBoxType : public iEdScnObjType {
 public:
  cBoxType(const tWString& asName, const tString& asElement) : iEdScnObjType(asName, asElement) {
    AddBoolProperty(iEdScnObject::kPropActive, "Active", true);
  }
  iEdObjectData* CreateTypeSpecificData() override { return new cBoxData(this); }
  // Boxes stand without an engine object in these tests.
  bool AllowNullEngineObject() const override { return true; }
};

class cRecordingFormat : public iEdWorldFileFormat {
 public:
  explicit cRecordingFormat(iEdWorld* apWorld) : iEdWorldFileFormat(apWorld, "Split") {}
  bool CanLoad(const tWString&, bool) override { return true; }
  bool ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) override {
    auto* pWorld = static_cast<iEdScnWorld*>(GetWorld());
    mbExportingSeen = pWorld->IsExporting();
    mvExported = avObjects;
    msPath = asPath;
    // Written while the world still exports, as a real format writes them.
    if (mpWriteInto) {
      for (iEdObject* pObject : avObjects) pObject->SaveToElement(mpWriteInto);
    }
    return true;
  }
  cXmlElement* mpWriteInto = nullptr;
  std::vector<iEdObject*> mvExported;
  tWString msPath;
  bool mbExportingSeen = false;
};

class cTestScnWorld : public cStandInScnWorld {
 public:
  explicit cTestScnWorld(iEditor* apEditor) : cStandInScnWorld(apEditor, u"Test Map", u"vkm", "TestWorld") {
    auto* pBox = new cBoxType(u"Box", "Box");
    pBox->AddAttachableTypeName(u"Lamp");
    AddType(pBox);
    AddType(new cBoxType(u"Lamp", "Lamp"));
    AddFileFormat(mpFormat = new cRecordingFormat(this));
  }
  // A stand-in terrain: a level ground at the height over |x|, |z| up to 50, with the given normal.
  bool mbGround = false;
  float mfGroundHeight = 0;
  cVector3f mvGroundNormal = cVector3f(0, 1, 0);
  bool GetTerrainSurfaceHit(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avPoint,
                            cVector3f& avNormal) const override {
    const float fStart = avStart.y - mfGroundHeight, fEnd = avEnd.y - mfGroundHeight;
    if (!mbGround || fStart < 0 || fEnd > 0 || fStart == fEnd) return false;
    avPoint = avStart + (avEnd - avStart) * (fStart / (fStart - fEnd));
    if (std::fabs(avPoint.x) > 50 || std::fabs(avPoint.z) > 50) return false;
    avNormal = mvGroundNormal;
    return true;
  }
  // A texture loader that finds nothing, so missing files can be tried without an engine.
  std::vector<tString> mvTexturesAsked;
  bool mbTexturesLoad = true;
  cRecordingFormat* mpFormat = nullptr;

  iTexture* LoadSettingTexture(const tString& asFile, eTextureType aType) override {
    mvTexturesAsked.push_back(asFile);
    if (!mbTexturesLoad) return nullptr;
    return iEdScnWorld::LoadSettingTexture(asFile, aType);
  }
};

class cScnTestEditor : public cStandInWorldEditor<cTestScnWorld> {
 public:
  // The loaders reach the engine through the editor singleton.
  cScnTestEditor() : cStandInWorldEditor("Scene World Test") { SetSingleton(this); }
  using iEditor::SetUserId;
};

// A scene world in an editor without engine, reset once, with a message counter after it.
class cScnWorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PinTimeZoneAndLocale();
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mpWorld = new cTestScnWorld(&mEditor);
    mEditor.AddModule(mpWorld);
    mpCounter = new cCountingModule(&mEditor);
    mEditor.AddModule(mpCounter);
    mpWorld->GetRootType()->PostBuild();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpCounter->Clear();
  }

  void Step() {
    float fStep = 1.0f / 60;
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }
  cEdObjectContainer* Main() const { return mpWorld->GetMainObjectContainer(); }

  cBox* MakeBox(const tWString& asName, const tWString& asType = u"Box") {
    return static_cast<cBox*>(MakeNamedObject(mpWorld->GetTypeByName(asType), Main(), asName));
  }

  cScnTestEditor mEditor;
  cEdActionHandler* mpHandler = nullptr;
  cTestScnWorld* mpWorld = nullptr;
  cCountingModule* mpCounter = nullptr;
};

}  // namespace vyke::test
