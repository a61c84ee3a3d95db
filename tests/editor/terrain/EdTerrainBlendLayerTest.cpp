/*
 * Checks the blend layers of the editor's terrain: how they get their IDs, what undo and redo
 * bring back, how a resize is recorded, and how layers and materials load from XML and images. The
 * base fixture adds layers in two ways, through an action in the undo history or straight from a
 * data object, and paints by writing texels and then recording a stroke. Tests take byte copies of
 * a layer's bitmaps and compare them after stepping through the history, so the order and number
 * of recorded actions matter. The derived fixture adds helpers that put small images and XML
 * documents into the test folder for the loading tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "editor/framework/EdAction.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "tests/editor/map/MapTestSupport.h"

namespace vyke {
namespace {

class EdTerrainBlendLayers : public test::cMapFixture {
 protected:
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }

  // A layer made as the texture pane makes one: through the create action.
  cEdTerrainBlendLayer* CreateLayer() {
    mpHandler->AddAction(Terrain()->CreateCreateBlendLayerAction());
    // A new layer goes to the end of the list, so the last index is the one just created.
    return Terrain()->GetBlendLayer(Terrain()->GetBlendLayerNum() - 1);
  }
  // Goes past the action handler, so the layer has no undo step of its own and stays when the
  // history is undone. An ID of -1 asks for a fresh one.
  cEdTerrainBlendLayer* AddFromData(int alID) {
    std::unique_ptr<cEdTerrainBlendLayerData> pData(Terrain()->CreateBlendLayerData());
    pData->SetID(alID);
    return Terrain()->AddBlendLayerFromData(pData.get());
  }
  // The bytes a brush leaves: written into the current state, then one stroke and its action.
  void Paint(iEdTerrainLayer* apLayer, const cVector2l& avPos, const cVector2l& avSize, const cColor& aColor) {
    // The helper's colour decides what CreateData fills with. It is put back straight after, or
    // later bitmaps made through the same helper would come out in the paint colour.
    auto* pHelper = static_cast<cEdTerrainDataMapHelperBitmap*>(apLayer->GetHelper());
    const cColor keep = pHelper->GetColor();
    pHelper->SetColor(aColor);
    tEdTerrainDataMap* pWork = pHelper->CreateData(avSize, ePixelFormat_RGBA);
    pHelper->SetColor(keep);
    apLayer->WriteRegion(pWork, avPos, false);
    pHelper->DestroyData(pWork);
    // The stroke is given a rectangle and no texels, so the region has to be in the layer before
    // the stroke is created.
    mpHandler->AddAction(apLayer->CreateAddStrokeAction(apLayer->CreateStrokeFor(avPos, avSize)));
  }
  // Returns a copy, so a snapshot stays usable after the layer is repainted or removed. The length
  // assumes four bytes per texel with no padding between rows.
  static std::vector<unsigned char> Bytes(tEdTerrainDataMap* apMap) {
    const cBitmap* pBitmap = static_cast<cBitmap*>(apMap);
    const unsigned char* p = pBitmap->GetData(0, 0)->mpData;
    return std::vector<unsigned char>(p, p + pBitmap->GetWidth() * pBitmap->GetHeight() * 4);
  }
};

TEST_F(EdTerrainBlendLayers, IDsAreFreshWhenTakenOrUnsetAndKeptWhenFree) {
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 0);
  EXPECT_EQ(CreateLayer()->GetID(), 0);
  // Taken: the next after the last one handed out.
  EXPECT_EQ(AddFromData(0)->GetID(), 1);
  // A free ID is kept and moves the counter past itself, so the unset ID that follows becomes 8.
  EXPECT_EQ(AddFromData(7)->GetID(), 7);
  EXPECT_EQ(AddFromData(-1)->GetID(), 8);
  // A free ID below the highest is kept too, but does not pull the counter back: the next unset
  // one is 9, not 4.
  EXPECT_EQ(AddFromData(3)->GetID(), 3);
  EXPECT_EQ(AddFromData(-1)->GetID(), 9);
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 6);
  // Indices follow the order of adding, not the IDs. The list is now 0, 1, 7, 8, 3, 9, so ID 7
  // sits at index 2 and index 6 is one past the end.
  EXPECT_EQ(Terrain()->GetLayerByID(7), Terrain()->GetBlendLayer(2));
  EXPECT_EQ(Terrain()->GetBlendLayer(6), nullptr);

  // Removing an ID that no layer has leaves the list as it was.
  Terrain()->DestroyBlendLayerByID(42);
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 6);
  Terrain()->DestroyBlendLayerByID(7);
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 5);
  EXPECT_EQ(Terrain()->GetLayerByID(7), nullptr);

  // A new terrain has none, and starts counting again.
  Terrain()->CreateNew(32, 32, 64, 1, 10);
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 0);
  EXPECT_EQ(AddFromData(-1)->GetID(), 0);
}

TEST_F(EdTerrainBlendLayers, ANewLayerIsClearedAndHasFourChannelMaterials) {
  cEdTerrainBlendLayer* pLayer = CreateLayer();
  ASSERT_EQ(pLayer->GetSize(), 128);
  EXPECT_EQ(Bytes(pLayer->GetCurrentData()), std::vector<unsigned char>(128 * 128 * 4, 0));
  ASSERT_EQ(pLayer->GetMaterialNum(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pLayer->GetMaterial(i)->GetChannel(), i);
    EXPECT_EQ(pLayer->GetMaterial(i)->GetLayer(), pLayer);
  }
  // The suffix ends in the layer's ID, and loading looks for an image under the same name.
  EXPECT_EQ(pLayer->GetFileSuffix(), "blendlayer_0");
  EXPECT_EQ(Terrain()->GetDiffuseColorBlendLayer()->GetFileSuffix(), "diffusecolorblend");
}

TEST_F(EdTerrainBlendLayers, UndoingARemovalBringsBackWeightsStrokesAndChannels) {
  cEdTerrainBlendLayer* pLayer = CreateLayer();
  // This second layer has no history step. It is the one still counted after the first is removed,
  // and again after the first one's creation is undone.
  AddFromData(-1);
  // The strokes overlap: red covers texels 2 to 9 on both axes, green 6 to 13. Texel (3, 3) is
  // therefore in the first alone and (12, 12) in the second alone.
  Paint(pLayer, cVector2l(2, 2), cVector2l(8, 8), cColor(1, 0, 0, 0));
  Paint(pLayer, cVector2l(6, 6), cVector2l(8, 8), cColor(0, 1, 0, 0));
  for (int i = 0; i < 4; ++i) {
    cEdTerrainMaterial* pMaterial = pLayer->GetMaterial(i);
    // Each value depends on the channel index, so settings restored to the wrong channel would
    // show.
    pMaterial->SetFile("grass" + std::to_string(i) + ".mat");
    pMaterial->SetTileAmount(0.5f + i);
    pMaterial->SetStartFadeValue(0.1f * i);
    pMaterial->SetHeightMapScale(2.0f + i);
    pMaterial->SetDetailTextureAmount(cVector3f(0, 1, 0.5f * i));
  }
  const std::vector<unsigned char> vPainted = Bytes(pLayer->GetCurrentData());
  const std::vector<unsigned char> vBase = Bytes(pLayer->GetBaseData());

  mpHandler->AddAction(Terrain()->CreateDestroyBlendLayerAction(0));
  EXPECT_EQ(Terrain()->GetLayerByID(0), nullptr);
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 1);
  mpHandler->Undo();
  // The layer is looked up again by ID, because the pointer from before the removal need not be
  // the layer that came back.
  cEdTerrainBlendLayer* pBack = Terrain()->GetLayerByID(0);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(Bytes(pBack->GetCurrentData()), vPainted);
  EXPECT_EQ(Bytes(pBack->GetBaseData()), vBase);
  EXPECT_EQ(pBack->GetStrokes().size(), 2u);
  for (int i = 0; i < 4; ++i) {
    const cEdTerrainMaterial* pMaterial = pBack->GetMaterial(i);
    EXPECT_EQ(pMaterial->GetFile(), "grass" + std::to_string(i) + ".mat");
    EXPECT_EQ(pMaterial->GetTileAmount(), 0.5f + i);
    EXPECT_EQ(pMaterial->GetStartFadeValue(), 0.1f * i);
    EXPECT_EQ(pMaterial->GetHeightMapScale(), 2.0f + i);
    EXPECT_EQ(pMaterial->GetDetailTextureAmount(), cVector3f(0, 1, 0.5f * i));
  }
  // The earlier strokes find the layer again by its ID.
  mpHandler->Undo();
  // The green stroke is now undone. Byte (3 * 128 + 3) * 4 = 1548 is the red of (3, 3), still
  // painted; byte 6193 is the green of (12, 12), back to 0.
  const cBitmap* pBitmap = static_cast<cBitmap*>(pBack->GetCurrentData());
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[(3 * 128 + 3) * 4], 255);
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[(12 * 128 + 12) * 4 + 1], 0);
  mpHandler->Undo();
  EXPECT_EQ(Bytes(pBack->GetCurrentData()), std::vector<unsigned char>(128 * 128 * 4, 0));
  // Undoing the creation takes the layer with the ID it got; the redo makes it again under it.
  mpHandler->Undo();
  // The test recorded four actions and this is the fifth undo, so it finds nothing to revert. The
  // single redo below still recreates the layer.
  mpHandler->Undo();
  EXPECT_EQ(Terrain()->GetBlendLayerNum(), 1);
  EXPECT_EQ(Terrain()->GetLayerByID(0), nullptr);
  mpHandler->Redo();
  ASSERT_NE(Terrain()->GetLayerByID(0), nullptr);
}

// A stroke whose step leaves the history while its layer is removed joins the removed layer's
// kept weights, so the layer comes back with it.
TEST_F(EdTerrainBlendLayers, AStrokeDroppedWhileItsLayerIsRemovedComesBackInTheWeights) {
  cEdTerrainBlendLayer* pLayer = CreateLayer();
  // With room for one step, the paint pushes out the creation, and the removal then pushes out the
  // paint.
  mpHandler->SetMaxUndoSteps(1);
  Paint(pLayer, cVector2l(0, 0), cVector2l(4, 4), cColor(0, 0, 1, 0));
  mpHandler->AddAction(Terrain()->CreateDestroyBlendLayerAction(0));
  mpHandler->Undo();
  cEdTerrainBlendLayer* pBack = Terrain()->GetLayerByID(0);
  ASSERT_NE(pBack, nullptr);
  // The dropped stroke can no longer be undone, so it is gone from the list and its blue is found
  // in the base data instead.
  EXPECT_TRUE(pBack->GetStrokes().empty());
  const cBitmap* pBitmap = static_cast<cBitmap*>(pBack->GetBaseData());
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[(3 * 128 + 3) * 4 + 2], 255);
}

TEST_F(EdTerrainBlendLayers, ResizingABlendLayerIsOneUndoableStroke) {
  cEdTerrainBlendLayer* pLayer = CreateLayer();
  Paint(pLayer, cVector2l(0, 0), cVector2l(64, 128), cColor(1, 1, 1, 1));
  iEdAction* pResize = pLayer->CreateSetSizeAction(256);
  // A resize is recorded as a stroke action and carries that action's name.
  EXPECT_EQ(pResize->GetName(), u"Add stroke to layer");
  mpHandler->AddAction(pResize);
  ASSERT_EQ(pLayer->GetSize(), 256);
  const cBitmap* pBitmap = static_cast<cBitmap*>(pLayer->GetCurrentData());
  // The painted left half of the old size is the left half of the new one.
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[(200 * 256 + 60) * 4], 255);
  EXPECT_EQ(pBitmap->GetData(0, 0)->mpData[(200 * 256 + 200) * 4], 0);
  mpHandler->Undo();
  EXPECT_EQ(pLayer->GetSize(), 128);
  EXPECT_EQ(pLayer->GetStrokes().size(), 1u);
}

class EdTerrainBlendLayerFiles : public EdTerrainBlendLayers {
 protected:
  // A square RGBA image whose first texel has the red value.
  void WriteImage(const std::string& asName, int alSize, unsigned char alRed) {
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(alSize, alSize, 1), ePixelFormat_RGBA);
    bitmap.Clear(cColor(0, 0, 0, 0), 0, 0);
    bitmap.GetData(0, 0)->mpData[0] = alRed;
    const tWString sPath = mFolder.Write(asName);
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_TRUE(cBitmapLoaderDevilMisc().SaveBitmap(&bitmap, sPath, 0)) << asName;
  }
  // Returns the document itself as the root element, so aDoc must outlive the pointer. EXPECT is
  // used because gtest's ASSERT macros need a void function.
  cXmlElement* Parse(cXmlDocumentTiny& aDoc, const std::string& asXml) {
    EXPECT_TRUE(aDoc.CreateFromFile(mFolder.Write("element" + std::to_string(mlParsed++) + ".xml", asXml)));
    return &aDoc;
  }
  // Numbers the XML files, so several documents parsed in one test do not overwrite each other.
  int mlParsed = 0;
};

TEST_F(EdTerrainBlendLayerFiles, DataReadsThePngWithoutDdsAndEveryMaterialChild) {
  WriteImage("map_blendlayer_4.png", 32, 77);
  cXmlDocumentTiny doc;
  cXmlElement* pElem = Parse(doc,
                             "<BlendLayer ID=\"4\">"
                             "<Material File=\"a.mat\" TileAmount=\"2\"/>"
                             "<Material File=\"b.mat\" StartFadeValue=\"0.5\"/>"
                             "<Material HeightMapScale=\"3\" DetailTextureAmount=\"0 0 1\"/>"
                             "<Material/>"
                             "<Material File=\"e.mat\"/>"
                             "</BlendLayer>");
  std::unique_ptr<cEdTerrainBlendLayerData> pData(Terrain()->CreateBlendLayerData());
  // A path prefix rather than a folder: "map_" plus "blendlayer_4" gives the name of the image
  // written above.
  const tWString sBase = cSystem::Utf8ToWide((mFolder.Root() / "map_").string());
  ASSERT_TRUE(pData->LoadFromElement(sBase, pElem));
  EXPECT_EQ(pData->GetID(), 4);
  EXPECT_EQ(pData->GetSize(), 32);
  EXPECT_EQ(cString::GetFileExtW(pData->GetImagePath()), u"png");
  // The data keeps all five Material children, while the layer built from it below has four
  // materials, one per RGBA channel.
  ASSERT_EQ(pData->GetChannels().size(), 5u);
  // A channel's missing tile amount reads 0.25.
  EXPECT_EQ(pData->GetChannels()[1].mfTileAmount, 0.25f);
  EXPECT_EQ(pData->GetChannels()[1].mfStartFadeValue, 0.5f);
  EXPECT_EQ(pData->GetChannels()[2].mvDetailTextureAmount, cVector3f(0, 0, 1));
  EXPECT_EQ(pData->GetChannels()[3].mvDetailTextureAmount, cVector3f(1, 0, 0));

  cEdTerrainBlendLayer* pLayer = Terrain()->AddBlendLayerFromData(pData.get());
  ASSERT_NE(pLayer, nullptr);
  EXPECT_EQ(pLayer->GetID(), 4);
  // The size comes from the image, not from the 128 of a newly created layer.
  EXPECT_EQ(pLayer->GetSize(), 32);
  EXPECT_EQ(static_cast<cBitmap*>(pLayer->GetCurrentData())->GetData(0, 0)->mpData[0], 77);
  ASSERT_EQ(pLayer->GetMaterialNum(), 4);
  EXPECT_EQ(pLayer->GetMaterial(0)->GetFile(), "a.mat");
  EXPECT_EQ(pLayer->GetMaterial(0)->GetTileAmount(), 2.0f);
  EXPECT_EQ(pLayer->GetMaterial(2)->GetHeightMapScale(), 3.0f);
  EXPECT_EQ(pLayer->GetMaterial(3)->GetFile(), "");

  // No image at all: the data refuses.
  cXmlDocumentTiny missing;
  std::unique_ptr<cEdTerrainBlendLayerData> pNone(Terrain()->CreateBlendLayerData());
  // No image was written for ID 5, so loading fails although the element itself parses.
  EXPECT_FALSE(pNone->LoadFromElement(sBase, Parse(missing, "<BlendLayer ID=\"5\"/>")));
}

TEST_F(EdTerrainBlendLayerFiles, ElementsGiveTheirDefaultsAndOnlyTheirOwnSlot) {
  // A material reading its element takes a missing tile amount as 0.
  cXmlDocumentTiny base;
  Terrain()->GetBaseMaterial()->LoadFromElement(Parse(base, "<Terrain BaseMaterialFile=\"rock.mat\"/>"));
  EXPECT_EQ(Terrain()->GetBaseMaterial()->GetFile(), "rock.mat");
  EXPECT_EQ(Terrain()->GetBaseMaterial()->GetTileAmount(), 0.0f);
  EXPECT_EQ(Terrain()->GetBaseMaterial()->GetDetailTextureAmount(), cVector3f(1, 0, 0));
  cXmlDocumentTiny saved;
  Terrain()->GetBaseMaterial()->SaveToElement(&saved);
  EXPECT_EQ(saved.GetAttributeString("BaseMaterialFile"), "rock.mat");

  cEdTerrainDetailTexture* pSlot0 = Terrain()->GetDetailTexture(0);
  cXmlDocumentTiny other;
  // Slot 0 ignores an element whose ID is 2 and keeps its empty file and scale of 1.
  pSlot0->LoadFromElement(Parse(other, "<DetailTexture ID=\"2\" File=\"dirt.dds\" Scale=\"4\"/>"));
  EXPECT_EQ(pSlot0->GetFile(), "");
  EXPECT_EQ(pSlot0->GetScale(), 1.0f);
  cXmlDocumentTiny own;
  pSlot0->LoadFromElement(Parse(own, "<DetailTexture ID=\"0\" File=\"dirt.dds\" Scale=\"4\"/>"));
  EXPECT_EQ(pSlot0->GetFile(), "dirt.dds");
  EXPECT_EQ(pSlot0->GetScale(), 4.0f);

  cEdTerrainDiffuseColorBlendLayer* pColor = Terrain()->GetDiffuseColorBlendLayer();
  cXmlDocumentTiny add;
  pColor->LoadDataFromElement(Parse(add, "<Terrain DiffuseColorBlendMode=\"Add\" DiffuseColorBlendActive=\"true\"/>"));
  EXPECT_EQ(pColor->GetBlendMode(), eMaterialBlendMode_Add);
  EXPECT_TRUE(pColor->IsActive());
  cXmlDocumentTiny plain;
  // Loaded over Add and active, so missing attributes must reset the layer to Mul and inactive
  // instead of leaving the earlier values.
  pColor->LoadDataFromElement(Parse(plain, "<Terrain/>"));
  EXPECT_EQ(pColor->GetBlendMode(), eMaterialBlendMode_Mul);
  EXPECT_FALSE(pColor->IsActive());
  cXmlDocumentTiny out;
  pColor->SaveDataToElement(&out);
  // Default values are written out as well, not left off the element.
  EXPECT_EQ(out.GetAttributeString("DiffuseColorBlendMode"), "Mul");
  EXPECT_EQ(out.GetAttributeString("DiffuseColorBlendActive"), "false");
}

}  // namespace
}  // namespace vyke
