/*
 * Checks which loaders the SDL resource back end registers with each kind of handler, and in what
 * order. Each test passes an empty handler to one of the Add methods, then reads back its list of
 * types and asks it for the loader of a sample path, using a cast to tell the loader's class.
 * Lookup goes by file extension, ignoring case, and gives null when no loader takes the file. One
 * test goes further and runs the converting mesh loaders against cache files, and the last checks
 * the XML documents the back end creates.
 */
#include "engine/backends/sdl/LowLevelResourcesSDL.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/TextureLoaderHandler.h"
#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoStreamTheora.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Animation.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

TEST(LowLevelResourcesSDLTest, BitmapLoaders_DdsFirstThenTheImageLibrary) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  cBitmapLoaderHandler handler(nullptr, nullptr);
  lowLevel.AddBitmapLoaders(&handler);

  // The list keeps the order of registration, so this one comparison checks both the set of types
  // and that DDS comes first.
  EXPECT_EQ(handler.GetSupportedTypes(), (tStringVec{"dds", "jpg", "png", "tif", "bmp", "tga"}));
  // The extension is in capitals although the type is listed as "dds": the lookup must ignore
  // case. The mixed-case paths in the other tests rely on the same rule.
  EXPECT_NE(dynamic_cast<cBitmapLoaderDDS*>(handler.GetLoaderForFile(tString("textures/Wall.DDS"))), nullptr);
  EXPECT_NE(dynamic_cast<cBitmapLoaderDevilMisc*>(handler.GetLoaderForFile(tString("gui/Icon.Png"))), nullptr);
  EXPECT_EQ(handler.GetLoaderForFile(tString("sounds/step.ogg")), nullptr);
}

// The converting loaders come after the MSH loader whose files they cache to.
TEST(LowLevelResourcesSDLTest, MeshLoaders_MshFirstThenColladaThenFbx) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  cMeshLoaderHandler handler(nullptr, nullptr);
  lowLevel.AddMeshLoaders(&handler);

  // Each loader adds a mesh type and an animation type. The pairs stay together, so the list shows
  // the order MSH, Collada, FBX.
  EXPECT_EQ(handler.GetSupportedTypes(), (tStringVec{"msh", "anm", "dae", "dae_anim", "fbx", "fbx_anim"}));
  EXPECT_NE(dynamic_cast<cMeshLoaderMSH*>(handler.GetLoaderForFile(tString("models/Chair.MSH"))), nullptr);
  EXPECT_NE(dynamic_cast<cMeshLoaderMSH*>(handler.GetLoaderForFile(tString("models/walk.anm"))), nullptr);
  EXPECT_NE(dynamic_cast<cMeshLoaderCollada*>(handler.GetLoaderForFile(tString("models/Chair.dae"))), nullptr);
  EXPECT_NE(dynamic_cast<cMeshLoaderFBX*>(handler.GetLoaderForFile(tString("models/Chair.Fbx"))), nullptr);
  EXPECT_EQ(handler.GetLoaderForFile(tString("textures/Wall.dds")), nullptr);
}

// Ogg videos go to the Theora loader; the texture extension stays the bitmap loaders' alone.
// Both converting loaders are made with their caches on, through the handler's own MSH loader: a
// model whose only file is its cache streams from it, and its streaming shell, named after the
// cache file, stands for the model's source.
TEST(LowLevelResourcesSDLTest, MeshLoaders_TheConvertingLoadersStreamFromTheirMshCaches) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  cMeshLoaderHandler handler(nullptr, nullptr);
  lowLevel.AddMeshLoaders(&handler);
  test::cTempFolder folder;
  // Neither source file is ever written. The loaders get a path to a file that doesn't exist, so
  // what they can stream depends on the cache files alone.
  for (const char* sSource : {"chair.dae", "chair.fbx"}) {
    SCOPED_TRACE(sSource);
    const tWString sFile = folder.Path(sSource);
    auto* pLoader = dynamic_cast<iMeshLoader*>(handler.GetLoaderForFile(sFile));
    ASSERT_NE(pLoader, nullptr);
    // For the second source this also shows that the caches are kept apart by extension: those of
    // chair.dae already exist by then, yet chair.fbx can't stream.
    EXPECT_FALSE(pLoader->CanStreamMesh(sFile));
    EXPECT_FALSE(pLoader->CanStreamAnimation(sFile));
    const tWString sMsh = cMeshLoaderMSH::GetCachePath(sFile, "msh");
    const tWString sAnm = cMeshLoaderMSH::GetCachePath(sFile, "anm");
    // The content is no valid mesh. It is enough here because the streaming checks and the shells
    // need the file to exist but don't read mesh data from it.
    folder.Write(cString::To8Char(cString::GetFileNameW(sMsh)), "cache");
    folder.Write(cString::To8Char(cString::GetFileNameW(sAnm)), "cache");
    EXPECT_TRUE(pLoader->CanStreamMesh(sFile));
    EXPECT_TRUE(pLoader->CanStreamAnimation(sFile));
    // The caller owns the shell, as it does the animation shell below.
    std::unique_ptr<cMesh> pShell(pLoader->CreateMeshForStreaming(sFile));
    ASSERT_NE(pShell, nullptr);
    EXPECT_EQ(pShell->GetName(), cString::To8Char(cString::GetFileNameW(sMsh)));
    // The name comes from the cache file but the full path is still that of the source, so whoever
    // looks the mesh up by path finds the model that was asked for.
    EXPECT_EQ(pShell->GetFullPath(), sFile);
    EXPECT_TRUE(pShell->IsCreatedForStreaming());
    std::unique_ptr<cAnimation> pAnimShell(pLoader->CreateAnimationForStreaming(sFile));
    ASSERT_NE(pAnimShell, nullptr);
    // The animation shell is still waiting for its data: creating it doesn't load anything.
    EXPECT_TRUE(pAnimShell->IsStreamingPending());
  }
}

TEST(LowLevelResourcesSDLTest, VideoLoaders_TheTheoraLoaderTakesOggVideos) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  cVideoLoaderHandler handler(nullptr, nullptr);
  lowLevel.AddVideoLoaders(&handler);
  EXPECT_EQ(handler.GetSupportedTypes(), tStringVec{"ogv"});
  EXPECT_NE(dynamic_cast<cVideoStreamTheora_Loader*>(handler.GetLoaderForFile(tString("videos/Intro.OGV"))), nullptr);
  EXPECT_EQ(handler.GetLoaderForFile(tString("textures/Wall.dds")), nullptr);
}

TEST(LowLevelResourcesSDLTest, OtherLoaders_AddNothingAndNullHandlersAreIgnored) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  cTextureLoaderHandler handler(nullptr, nullptr);
  lowLevel.AddOtherLoaders(&handler);
  // The call is accepted but registers nothing, so the handler stays as empty as it was made.
  EXPECT_TRUE(handler.GetSupportedTypes().empty());

  // These calls have no expectations after them: the test passes if each returns without using the
  // null handler.
  lowLevel.AddBitmapLoaders(nullptr);
  lowLevel.AddMeshLoaders(nullptr);
  lowLevel.AddVideoLoaders(nullptr);
  lowLevel.AddOtherLoaders(nullptr);
}

TEST(LowLevelResourcesSDLTest, CreateXmlDocument_GivesAnEmptyDocumentWithTheRootName) {
  cLowLevelResourcesSDL lowLevel(nullptr);
  // The document belongs to the caller, and the name given becomes the value of its root.
  std::unique_ptr<iXmlDocument> pDoc(lowLevel.CreateXmlDocument("MapData"));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_NE(dynamic_cast<cXmlDocumentTiny*>(pDoc.get()), nullptr);
  EXPECT_EQ(pDoc->GetValue(), "MapData");
  EXPECT_TRUE(pDoc->GetChildren().empty());
  EXPECT_TRUE(pDoc->GetAttributes().empty());
  // Read in one go, with no path and no error yet.
  EXPECT_EQ(pDoc->GetReadPieceSize(), 0);
  EXPECT_TRUE(pDoc->GetPath().empty());
  EXPECT_TRUE(pDoc->GetErrorText().empty());
  // Row and column are -1 as long as there is no error, a value no real position can have.
  EXPECT_EQ(pDoc->GetErrorRow(), -1);
  EXPECT_EQ(pDoc->GetErrorCol(), -1);
}

}  // namespace
}  // namespace vyke
