/*
 * Checks the undoable actions made by the terrain, its materials, its detail textures and its
 * layers. The handler runs an action when it is added, and the tests then undo and redo it while
 * comparing values, labels and modification stamps. A table covers the plain property changes with
 * one loop. The remaining tests deal with blend layers, which are destroyed and created again by
 * undo and redo and so have to be found by ID instead of by pointer. An action that is never
 * handed to the handler is deleted by the test that made it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "tests/editor/map/MapFixture.h"

namespace vyke {
namespace {

class EdTerrainActions : public test::cMapFixture {
 protected:
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // The main container's counter as an int, so that it compares directly with the stamps kept by
  // the terrain and its layers.
  int Stamp() const { return static_cast<int>(Main()->GetModificationCounter()); }
};

// Each change: its factory, the label it shows, and the value it changes as text.
struct sActionCase {
  // Names the failing row in the trace, since all rows run through the same expectations.
  const char* msWhat;
  // Returns a new action that belongs to the caller until it is added to the handler.
  std::function<iEdAction*(cEdTerrain*)> mMake;
  // Builds the same kind of action with the value the property already has. It is called before
  // the row's own change, while that value still stands.
  std::function<iEdAction*(cEdTerrain*)> mMakeUnchanged;
  const char16_t* msLabel;
  // Text lets floats, vectors and file names share one table and one comparison.
  std::function<std::string(cEdTerrain*)> mRead;
};

// Six decimals are kept, so two values that differ by less than that read as equal. The values in
// the table are far enough apart.
std::string Str(float afX) { return std::to_string(afX); }
std::string Str(const cVector3f& avX) { return Str(avX.x) + "," + Str(avX.y) + "," + Str(avX.z); }

TEST_F(EdTerrainActions, EveryChangeHasItsLabelIsDroppedWhenItChangesNothingAndIsUndone) {
  cEdTerrainBlendLayer* pLayer = nullptr;
  // The layer has to exist first, because one of the materials under test is a channel of it. On
  // this map it receives ID 0.
  mpHandler->AddAction(Terrain()->CreateCreateBlendLayerAction());
  pLayer = Terrain()->GetLayerByID(0);
  ASSERT_NE(pLayer, nullptr);
  cEdTerrainMaterial* pBase = Terrain()->GetBaseMaterial();
  // The table's lambdas capture these pointers. They stay good through the loop because each undo
  // there takes back only the row's own change, never the creation of the layer.
  cEdTerrainMaterial* pChannel = pLayer->GetMaterial(2);
  cEdTerrainDetailTexture* pDetail = Terrain()->GetDetailTexture(1);

  // Where the unchanged action is given a literal, that is the property's starting value, such as
  // 0.25 for the tile amount. The undergrowth fade goes from (18, 20) to (18, 30), so a change in
  // one component is enough to count. Rows are left redone, so each one must touch a property that
  // no other row changes.
  const sActionCase vCases[] = {
      {"specular power", [](cEdTerrain* t) { return t->CreateSetMaterialSpecularPowerAction(0.8f); },
       [](cEdTerrain* t) { return t->CreateSetMaterialSpecularPowerAction(t->GetMaterialSpecularPower()); },
       u"Set material specular power", [](cEdTerrain* t) { return Str(t->GetMaterialSpecularPower()); }},
      {"detail fade", [](cEdTerrain* t) { return t->CreateSetDetailFadeAction(cVector2f(3, 9)); },
       [](cEdTerrain* t) { return t->CreateSetDetailFadeAction(cVector2f(t->GetDetailFadeStart(), t->GetDetailFadeEnd())); },
       u"Set detail fading", [](cEdTerrain* t) { return Str(t->GetDetailFadeStart()) + Str(t->GetDetailFadeEnd()); }},
      {"cliff diffuse", [](cEdTerrain* t) { return t->CreateSetCliffStringAction(0, "cliff.dds"); },
       [](cEdTerrain* t) { return t->CreateSetCliffStringAction(0, t->GetCliffTextureDiffuse()); },
       u"Set terrain cliff string prop", [](cEdTerrain* t) { return t->GetCliffTextureDiffuse(); }},
      {"cliff normal map", [](cEdTerrain* t) { return t->CreateSetCliffStringAction(1, "cliff_nrm.dds"); },
       [](cEdTerrain* t) { return t->CreateSetCliffStringAction(1, ""); }, u"Set terrain cliff string prop",
       [](cEdTerrain* t) { return t->GetCliffTextureNMap(); }},
      {"cliff size", [](cEdTerrain* t) { return t->CreateSetCliffFloatAction(0, 4); },
       [](cEdTerrain* t) { return t->CreateSetCliffFloatAction(0, 1); }, u"Set terrain cliff float prop",
       [](cEdTerrain* t) { return Str(t->GetCliffTextureSize()); }},
      {"cliff fade angle", [](cEdTerrain* t) { return t->CreateSetCliffFloatAction(1, 2); },
       [](cEdTerrain* t) { return t->CreateSetCliffFloatAction(1, 1); }, u"Set terrain cliff float prop",
       [](cEdTerrain* t) { return Str(t->GetCliffTextureFadeAngleMul()); }},
      {"undergrowth grid", [](cEdTerrain* t) { return t->CreateSetUndergrowthGridSizeAction(6); },
       [](cEdTerrain* t) { return t->CreateSetUndergrowthGridSizeAction(10); }, u"Set undergrowth grid size",
       [](cEdTerrain* t) { return Str(t->GetUndergrowthGridSize()); }},
      {"undergrowth fade", [](cEdTerrain* t) { return t->CreateSetUndergrowthFadeAction(cVector2f(18, 30)); },
       [](cEdTerrain* t) { return t->CreateSetUndergrowthFadeAction(cVector2f(18, 20)); }, u"Set undergrowth fading",
       [](cEdTerrain* t) { return Str(t->GetUndergrowthFadeStart()) + Str(t->GetUndergrowthFadeEnd()); }},
      {"detail file", [pDetail](cEdTerrain*) { return pDetail->CreateSetFileAction("sand.dds"); },
       [pDetail](cEdTerrain*) { return pDetail->CreateSetFileAction(""); }, u"Set file",
       [pDetail](cEdTerrain*) { return pDetail->GetFile(); }},
      {"detail scale", [pDetail](cEdTerrain*) { return pDetail->CreateSetScaleAction(3); },
       [pDetail](cEdTerrain*) { return pDetail->CreateSetScaleAction(1); }, u"Set terrain material float prop",
       [pDetail](cEdTerrain*) { return Str(pDetail->GetScale()); }},
      {"base file", [pBase](cEdTerrain*) { return pBase->CreateSetFileAction("rock.mat"); },
       [pBase](cEdTerrain*) { return pBase->CreateSetFileAction(""); }, u"Set file",
       [pBase](cEdTerrain*) { return pBase->GetFile(); }},
      {"channel tile amount", [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(0, 2); },
       [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(0, 0.25f); }, u"Set terrain material float prop",
       [pChannel](cEdTerrain*) { return Str(pChannel->GetTileAmount()); }},
      {"channel start fade", [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(1, 0.5f); },
       [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(1, 0); }, u"Set terrain material float prop",
       [pChannel](cEdTerrain*) { return Str(pChannel->GetStartFadeValue()); }},
      {"channel height-map scale", [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(2, 1.5f); },
       [pChannel](cEdTerrain*) { return pChannel->CreateSetFloatAction(2, 0); }, u"Set terrain material float prop",
       [pChannel](cEdTerrain*) { return Str(pChannel->GetHeightMapScale()); }},
      {"channel detail amount",
       [pChannel](cEdTerrain*) { return pChannel->CreateSetDetailTextureAmountAction(cVector3f(0, 0, 1)); },
       [pChannel](cEdTerrain*) { return pChannel->CreateSetDetailTextureAmountAction(cVector3f(1, 0, 0)); },
       u"Set detail texture amount", [pChannel](cEdTerrain*) { return Str(pChannel->GetDetailTextureAmount()); }},
      {"channel file", [pChannel](cEdTerrain*) { return pChannel->CreateSetFileAction("moss.mat"); },
       [pChannel](cEdTerrain*) { return pChannel->CreateSetFileAction(""); }, u"Set file",
       [pChannel](cEdTerrain*) { return pChannel->GetFile(); }},
  };
  for (const sActionCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    const std::string sBefore = c.mRead(Terrain());
    const int lStampBefore = Terrain()->GetModifiedStamp();
    // Create reports false when there is nothing to change. It is called by hand here so that the
    // result can be seen, and the action is then deleted because no handler has taken it.
    iEdAction* pUnchanged = c.mMakeUnchanged(Terrain());
    EXPECT_FALSE(pUnchanged->Create());
    delete pUnchanged;

    iEdAction* pAction = c.mMake(Terrain());
    // The label is read before the action is added, while the test still owns it.
    EXPECT_EQ(pAction->GetName(), c.msLabel);
    // Adding also carries the change out, so the new value can be read at once. For the cliff size
    // the text goes from 1.000000 to 4.000000, back on undo and forward again on redo.
    mpHandler->AddAction(pAction);
    const std::string sAfter = c.mRead(Terrain());
    EXPECT_NE(sAfter, sBefore);
    mpHandler->Undo();
    EXPECT_EQ(c.mRead(Terrain()), sBefore);
    // Undo brings back the old stamp together with the old value, so the terrain counts as being
    // in its earlier state again.
    EXPECT_EQ(Terrain()->GetModifiedStamp(), lStampBefore);
    // A redo carries the stamp of the state it brings back.
    mpHandler->Redo();
    EXPECT_EQ(c.mRead(Terrain()), sAfter);
    EXPECT_EQ(Terrain()->GetModifiedStamp(), Stamp());
  }
}

TEST_F(EdTerrainActions, ChannelChangesFindTheirLayerAgainAfterItWasRemovedAndBroughtBack) {
  mpHandler->AddAction(Terrain()->CreateCreateBlendLayerAction());
  // This pointer is used only to make the change. The removal below takes the layer away, and from
  // then on the channel is reached through a new lookup.
  cEdTerrainMaterial* pChannel = Terrain()->GetLayerByID(0)->GetMaterial(1);
  mpHandler->AddAction(pChannel->CreateSetFloatAction(cEdTerrainMaterial::eFloat_TileAmount, 3));
  mpHandler->AddAction(Terrain()->CreateDestroyBlendLayerAction(0));
  EXPECT_EQ(mpHandler->CanUndo(), true);
  // The first undo takes back the removal, and the layer returns with the tile amount of 3 it had
  // when it was removed, not with the default.
  mpHandler->Undo();
  cEdTerrainBlendLayer* pBack = Terrain()->GetLayerByID(0);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetMaterial(1)->GetTileAmount(), 3.0f);
  // The second undo takes back the tile amount. The action was made on the channel of the layer
  // before its removal, so it has to find the layer that now carries ID 0; the value falls back to
  // 0.25.
  mpHandler->Undo();
  EXPECT_EQ(pBack->GetMaterial(1)->GetTileAmount(), 0.25f);
  // A removal of a layer that is not there is dropped.
  iEdAction* pNone = Terrain()->CreateDestroyBlendLayerAction(5);
  EXPECT_FALSE(pNone->Create());
  delete pNone;
}

TEST_F(EdTerrainActions, LayerActionsShareTheStrokeLabel) {
  iEdTerrainLayer* pHeight = Terrain()->GetHeightMapLayer();
  // Resizing a layer carries the same label as painting on it, while creating and destroying a
  // blend layer have labels of their own. Actions made only for their label are never run.
  iEdAction* pResize = pHeight->CreateSetSizeAction(128);
  EXPECT_EQ(pResize->GetName(), u"Add stroke to layer");
  delete pResize;
  iEdAction* pCreate = Terrain()->CreateCreateBlendLayerAction();
  EXPECT_EQ(pCreate->GetName(), u"Create blend layer");
  mpHandler->AddAction(pCreate);
  // The removal is made once layer 0 exists, but it is not added, so the layer stays.
  iEdAction* pDestroy = Terrain()->CreateDestroyBlendLayerAction(0);
  EXPECT_EQ(pDestroy->GetName(), u"Destroy blend layer");
  delete pDestroy;
}

// A created blend layer keeps the ID its first Do gave it: undone it is destroyed by that ID,
// leaving a layer made before it alone, and redone it comes back under the same ID. Its first Do
// stamps it -1 (the action has no stamp yet), the redo with the stamp of that first Do.
TEST_F(EdTerrainActions, ARedoneBlendLayerComesBackUnderItsFirstID) {
  {
    // The test keeps ownership of the data and frees it at the end of the block; the layer made
    // from it lives on. Added without an action, this layer is not in the undo history, so the
    // undos below cannot take it away.
    std::unique_ptr<cEdTerrainBlendLayerData> pData(Terrain()->CreateBlendLayerData());
    pData->SetID(0);
    ASSERT_NE(Terrain()->AddBlendLayerFromData(pData.get()), nullptr);
  }
  // Gives the IDs in the terrain's own order, so the comparisons check the order of the layers as
  // well as their number.
  auto IDs = [&] {
    std::vector<int> vIDs;
    for (int i = 0; i < Terrain()->GetBlendLayerNum(); ++i) vIDs.push_back(Terrain()->GetBlendLayer(i)->GetID());
    return vIDs;
  };
  mpHandler->AddAction(Terrain()->CreateCreateBlendLayerAction());
  // Read straight after the action, because the next one moves the counter on. The redos are
  // compared with these two values.
  const int lFirst = Stamp();
  mpHandler->AddAction(Terrain()->CreateCreateBlendLayerAction());
  const int lSecond = Stamp();
  ASSERT_EQ(IDs(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Terrain()->GetLayerByID(1)->GetModifiedStamp(), -1);
  EXPECT_EQ(Terrain()->GetLayerByID(2)->GetModifiedStamp(), -1);
  // Two undos empty the history of this test and leave only ID 0, which shows that each creation
  // removed its own layer and not just some layer.
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(IDs(), (std::vector<int>{0}));
  // Redo replays the creations in their first order, so ID 1 returns before ID 2. Checking after
  // each step shows that a layer gets its own stamp and not that of the later action.
  mpHandler->Redo();
  EXPECT_EQ(IDs(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Terrain()->GetLayerByID(1)->GetModifiedStamp(), lFirst);
  mpHandler->Redo();
  EXPECT_EQ(IDs(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Terrain()->GetLayerByID(2)->GetModifiedStamp(), lSecond);
}

}  // namespace
}  // namespace vyke
