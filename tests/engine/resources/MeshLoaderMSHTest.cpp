#include "engine/resources/MeshLoaderMSH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/AnimationManager.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/FileReader.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

using test::cTestVertexBuffer;

class cCpuBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cTestVertexBuffer();
  }
};

struct cMeshSpec {
  int mlVertices = 3;
  bool mbBadTangent = false;
  bool mbTangents = true;
  tString msMaterial = "stone.mat";
  int mlAnimations = 0;
};

std::unique_ptr<cMesh> MakeMesh(const cMeshSpec& aSpec) {
  auto pMesh = std::make_unique<cMesh>("m.msh", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("body");
  pSub->SetMaterialName(aSpec.msMaterial);
  auto* pVtx = new cTestVertexBuffer();
  std::vector<float> vPos, vTangent;
  for (int i = 0; i < aSpec.mlVertices; ++i) {
    vPos.insert(vPos.end(), {float(i), float(i % 2), 0});
    const bool bBad = aSpec.mbBadTangent && i == 2;
    vTangent.insert(vTangent.end(), {bBad ? 0.0f : 1.0f, 0, 0, 1});
  }
  pVtx->SetFloats(eVertexBufferElement_Position, 3, vPos);
  if (aSpec.mbTangents) pVtx->SetFloats(eVertexBufferElement_Tangent, 4, vTangent);
  for (int i = 0; i < aSpec.mlVertices; ++i) pVtx->mvIndices.push_back(static_cast<unsigned int>(i));
  if (aSpec.mlVertices > 3) pVtx->mvIndices.push_back(0);  // one index more than vertices
  pSub->SetVertexBuffer(pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
  for (int i = 0; i < aSpec.mlAnimations; ++i) {
    auto* pAnim = new cAnimation("a", u"", "a");
    pAnim->SetLength(1.0f + float(i));
    pMesh->AddAnimation(pAnim);
  }
  return pMesh;
}

class MeshLoaderMSHTest : public ::testing::Test {
 protected:
  tWString Save(const std::string& asName, const cMeshSpec& aSpec) {
    const tWString sPath = mFolder.Path(asName);
    auto pMesh = MakeMesh(aSpec);
    EXPECT_TRUE(mLoader.SaveMesh(pMesh.get(), sPath));
    return sPath;
  }

  test::cTempFolder mFolder;
  cCpuBufferDevice mDevice;
  cMeshLoaderMSH mLoader{&mDevice};
};

TEST_F(MeshLoaderMSHTest, SavedMeshLoadsBackNamedAfterItsFileAndCompiled) {
  cMeshSpec spec;
  spec.mlAnimations = 2;
  const tWString sPath = Save("rock.msh", spec);
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetName(), "rock.msh");
  EXPECT_EQ(pMesh->GetFullPath(), sPath);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "stone.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 3);
  // Both embedded animations are named after the mesh file.
  ASSERT_EQ(pMesh->GetAnimationNum(), 2);
  EXPECT_EQ(pMesh->GetAnimation(0)->GetName(), cString::To8Char(sPath));
  EXPECT_EQ(pMesh->GetAnimation(1)->GetName(), cString::To8Char(sPath));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pMesh->GetAnimation(i)->GetFullPath(), sPath) << i;
    EXPECT_EQ(pMesh->GetAnimation(i)->GetAnimationName(), "rock.msh") << i;
  }
  // In file order; the shared name finds the first.
  EXPECT_FLOAT_EQ(pMesh->GetAnimation(0)->GetLength(), 1.0f);
  EXPECT_FLOAT_EQ(pMesh->GetAnimation(1)->GetLength(), 2.0f);
  EXPECT_EQ(pMesh->GetAnimationFromName(cString::To8Char(sPath)), pMesh->GetAnimation(0));
  EXPECT_EQ(pMesh->GetAnimationIndex(cString::To8Char(sPath)), 0);
  EXPECT_EQ(mLoader.GetSupportedExtensions(), (tStringVec{"msh", "anm"}));
}

TEST_F(MeshLoaderMSHTest, BrokenMeshesAreRefusedWholeButKeptAsData) {
  const struct {
    const char* msName;
    cMeshSpec mSpec;
    const char* msMessage;  // null: the mesh is sound
  } vCases[] = {
      {"debug.msh", {3, false, true, "debug_material.mat"}, nullptr},
      // Only the name exactly: in a folder, in capitals or with more to it, it is any material.
      {"debugfolder.msh", {3, false, true, "materials/debug_material.mat"}, nullptr},
      {"debugcaps.msh", {3, false, true, "Debug_Material.mat"}, nullptr},
      {"debuglonger.msh", {3, false, true, "debug_material.mat.bak"}, nullptr},
      {"tangent.msh", {3, true}, "Invalid tangent at vertex 2"},
      {"notangents.msh", {3, true, false}, nullptr},
      {"unwelded65.msh", {65}, "It has as many vertices (65) as indices (65)"},
      {"unwelded64.msh", {64}, nullptr},
  };
  for (const auto& c : vCases) {
    cMeshSpec spec = c.mSpec;
    // The exact-count cases need as many indices as vertices.
    const tWString sPath = mFolder.Path(c.msName);
    auto pMade = MakeMesh(spec);
    if (spec.mlVertices > 3) {
      static_cast<cTestVertexBuffer*>(pMade->GetSubMesh(0)->GetVertexBuffer())->mvIndices.pop_back();
    }
    ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));

    const bool bBroken = c.msMessage != nullptr || spec.msMaterial == "debug_material.mat";
    test::cLogCapture capture;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, 0));
    EXPECT_EQ(pMesh == nullptr, bBroken) << c.msName;
    if (c.msMessage) {
      EXPECT_EQ(capture.CountContaining(c.msMessage), 1) << c.msName;
    }
    EXPECT_EQ(capture.CountContaining("is broken. Loading .dae version instead"), bBroken ? 1 : 0) << c.msName;

    cMesh shell("s", sPath, nullptr, nullptr);
    EXPECT_TRUE(mLoader.LoadMeshData(sPath, &shell, 0)) << c.msName;
    EXPECT_EQ(shell.GetSubMeshNum(), 1) << c.msName;
  }
}

// A mesh file whose content flags have neither of their two bits set may not carry animations:
// with one it is broken without a line of its own, refused whole and kept, without the
// animation, as data; without animations it loads.
TEST_F(MeshLoaderMSHTest, AnimationsUnderContentFlagsWithoutTheirBitsMakeTheMeshBrokenSilently) {
  for (int lAnimations : {0, 1}) {
    SCOPED_TRACE(lAnimations);
    cMeshSpec spec;
    spec.mlAnimations = lAnimations;
    const tWString sPath = Save("flags" + std::to_string(lAnimations) + ".msh", spec);
    {
      std::fstream file(cSystem::ToSystemPath(sPath), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(8);
      file.write(std::string(4, '\0').data(), 4);
      ASSERT_TRUE(file.good());
    }
    test::cLogCapture capture;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, 0));
    EXPECT_EQ(pMesh == nullptr, lAnimations > 0);
    // Compiling may warn about the mesh's bones; nothing says it is broken.
    EXPECT_EQ(capture.CountContaining("broken"), 0);
    EXPECT_EQ(capture.CountContaining("ERROR"), 0);
    cMesh shell("s", sPath, nullptr, nullptr);
    EXPECT_TRUE(mLoader.LoadMeshData(sPath, &shell, 0));
    EXPECT_EQ(shell.GetSubMeshNum(), 1);
    EXPECT_EQ(shell.GetAnimationNum(), 0);
  }
}

// Every broken sub-mesh says why, its first bad tangent only, and the mesh as a whole says once
// that it is given up; a data load streamed in keeps only the checks that need no vertices.
TEST_F(MeshLoaderMSHTest, BrokenMeshMessagesNameTheFileAndTheFirstBadVertexOfEachSubMesh) {
  auto pMade = std::make_unique<cMesh>("m.msh", u"", nullptr, nullptr);
  const struct {
    const char* msName;
    int mlVertices;
    std::vector<int> mvBadTangents;
  } vSubs[] = {{"a", 65, {4, 9}}, {"b", 3, {1, 2}}};
  for (const auto& sub : vSubs) {
    cSubMesh* pSub = pMade->CreateSubMesh(sub.msName);
    auto* pVtx = new cTestVertexBuffer();
    std::vector<float> vPos, vTangent;
    for (int i = 0; i < sub.mlVertices; ++i) {
      const bool bBad = std::find(sub.mvBadTangents.begin(), sub.mvBadTangents.end(), i) != sub.mvBadTangents.end();
      vPos.insert(vPos.end(), {float(i), float(i % 2), 0});
      vTangent.insert(vTangent.end(), {bBad ? 0.0f : 0.6f, 0, bBad ? 0.0f : 0.8f, 1});
      pVtx->mvIndices.push_back(static_cast<unsigned int>(i));
    }
    pVtx->SetFloats(eVertexBufferElement_Position, 3, vPos);
    pVtx->SetFloats(eVertexBufferElement_Tangent, 4, vTangent);
    pSub->SetVertexBuffer(pVtx);
  }
  const tWString sPath = mFolder.Path("broken.msh");
  ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));

  const std::string sHead = "ERROR: Mesh '" + cString::To8Char(sPath) + "' is broken. ";
  {
    test::cLogCapture capture;
    EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{sHead + "Invalid tangent at vertex 4\n",
                                                         sHead + "It has as many vertices (65) as indices (65)\n",
                                                         sHead + "Invalid tangent at vertex 1\n",
                                                         sHead + "Loading .dae version instead\n"}));
  }

  // Streamed in, the vertices are not looked at; the debug material still makes the mesh broken.
  pMade->GetSubMesh(1)->SetMaterialName("debug_material.mat");
  ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));
  test::cLogCapture capture;
  cMesh shell("s", sPath, nullptr, nullptr);
  EXPECT_TRUE(mLoader.LoadMeshData(sPath, &shell, kMeshLoadFlag_StreamData));
  EXPECT_EQ(shell.GetSubMeshNum(), 2);
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{sHead + "Loading .dae version instead\n"}));
}

// Each sub-mesh gets a static triangle buffer object of its own, streamed in or not, with
// nothing reserved beforehand.
TEST_F(MeshLoaderMSHTest, EverySubMeshGetsAStaticTriangleBufferObject) {
  struct tCall {
    eVertexBufferType mType;
    eVertexBufferDrawType mDrawType;
    eVertexBufferUsage mUsage;
    bool mbFlag;
    int mlReserveVtx, mlReserveIdx;
    bool operator==(const tCall&) const = default;
  };
  class cRecordingDevice : public cCpuBufferDevice {
   public:
    iVertexBuffer* CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                                      eVertexBufferUsage aUsage, bool abFlag, int alReserveVtx,
                                      int alReserveIdx) override {
      mvCalls.push_back({aType, aDrawType, aUsage, abFlag, alReserveVtx, alReserveIdx});
      return cCpuBufferDevice::CreateVertexBuffer(aType, aDrawType, aUsage, abFlag, alReserveVtx, alReserveIdx);
    }
    std::vector<tCall> mvCalls;
  };
  cRecordingDevice device;
  cMeshLoaderMSH loader(&device);
  auto pMade = MakeMesh(cMeshSpec{});
  pMade->CreateSubMesh("second")->SetVertexBuffer(new cTestVertexBuffer());
  const tWString sPath = mFolder.Path("two.msh");
  ASSERT_TRUE(loader.SaveMesh(pMade.get(), sPath));

  const tCall expected{eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, true, 0, 0};
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sPath, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(device.mvCalls, (std::vector<tCall>{expected, expected}));
  // Each sub-mesh draws its whole buffer: from index 0, every index.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pMesh->GetSubMesh(i)->GetFirstIndex(), 0) << i;
    EXPECT_EQ(pMesh->GetSubMesh(i)->GetIndexNum(), -1) << i;
  }

  device.mvCalls.clear();
  cMesh shell("s", sPath, nullptr, nullptr);
  ASSERT_TRUE(loader.LoadMeshData(sPath, &shell, kMeshLoadFlag_StreamData));
  EXPECT_EQ(device.mvCalls, (std::vector<tCall>{expected, expected}));
  ASSERT_EQ(shell.GetSubMeshNum(), 2);
  EXPECT_NE(shell.GetSubMesh(0)->GetVertexBuffer(), shell.GetSubMesh(1)->GetVertexBuffer());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(shell.GetSubMesh(i)->GetFirstIndex(), 0) << i;
    EXPECT_EQ(shell.GetSubMesh(i)->GetIndexNum(), -1) << i;
  }
}

TEST_F(MeshLoaderMSHTest, StreamedDataLoadSkipsChecksMaterialsAndCompile) {
  cMeshSpec spec;
  spec.mbBadTangent = true;
  const tWString sPath = Save("stream.msh", spec);
  test::cLogCapture capture;
  std::unique_ptr<cMesh> pShell(mLoader.CreateMeshForStreaming(sPath));
  EXPECT_TRUE(pShell->IsCreatedForStreaming());
  EXPECT_EQ(pShell->GetSubMeshNum(), 0);
  ASSERT_TRUE(mLoader.LoadMeshData(sPath, pShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_EQ(capture.CountContaining("broken"), 0);
  EXPECT_EQ(pShell->GetSubMesh(0)->GetMaterialName(), "stone.mat");
  EXPECT_EQ(pShell->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_FALSE(pShell->GetSubMesh(0)->GetVertexBuffer()->IsCompiled());
}

// A whole load asks the material manager for each sub-mesh's material; a streamed data load
// does not. Without resource folders the manager finds no file, which it reports.
TEST_F(MeshLoaderMSHTest, MaterialsAreAskedForOnlyByWholeLoads) {
  const tWString sPath = Save("stone.msh", cMeshSpec());
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  mLoader.SetManagers(&materials, nullptr, nullptr);
  test::cLogCapture capture;
  cMesh shell("s", sPath, nullptr, nullptr);
  ASSERT_TRUE(mLoader.LoadMeshData(sPath, &shell, kMeshLoadFlag_StreamData));
  EXPECT_EQ(capture.CountContaining("Couldn't create material"), 0);
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(capture.Count("ERROR: Couldn't create material 'stone.mat'\n"), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "stone.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  mLoader.SetManagers(nullptr, nullptr, nullptr);
}

// A sub-mesh is checked as it is read: its tangents, then its material is asked for, then its
// vertex count, so the material manager's line stands between the two checks' lines.
TEST_F(MeshLoaderMSHTest, ASubMeshsMaterialIsAskedForBetweenItsTangentAndVertexCountChecks) {
  cMeshSpec spec;
  spec.mlVertices = 65;
  spec.mbBadTangent = true;
  auto pMade = MakeMesh(spec);
  static_cast<cTestVertexBuffer*>(pMade->GetSubMesh(0)->GetVertexBuffer())->mvIndices.pop_back();
  const tWString sPath = mFolder.Path("order.msh");
  ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  mLoader.SetManagers(&materials, nullptr, nullptr);
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
  const std::string sHead = "ERROR: Mesh '" + cString::To8Char(sPath) + "' is broken. ";
  // Compiling the mesh before it is given up may warn about its bones; the errors come in order.
  std::vector<std::string> vErrors;
  for (const std::string& sLine : capture.Lines())
    if (sLine.rfind("ERROR: ", 0) == 0) vErrors.push_back(sLine);
  EXPECT_EQ(vErrors, (std::vector<std::string>{sHead + "Invalid tangent at vertex 2\n",
                                                "ERROR: Couldn't create material 'stone.mat'\n",
                                                sHead + "It has as many vertices (65) as indices (65)\n",
                                                sHead + "Loading .dae version instead\n"}));
  mLoader.SetManagers(nullptr, nullptr, nullptr);
}

// Each sub-mesh is checked and given its material before the next one is read: the lines the
// second sub-mesh's record gives while it is read come after the first one's checks and material.
TEST_F(MeshLoaderMSHTest, EachSubMeshIsCheckedBeforeTheNextOneIsRead) {
  cMeshSpec spec;
  spec.mbBadTangent = true;
  auto pMade = MakeMesh(spec);
  cSubMesh* pSecond = pMade->CreateSubMesh("b");
  pSecond->SetMaterialName("wood.mat");
  pSecond->AddVertexBonePair(cVertexBonePair(99, 0, 1.0f));  // a vertex the sub-mesh does not have
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  // A format the file cannot hold: written as its header alone, which the reader says as it reads.
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_LastEnum, 4, 9);
  pVtx->mvIndices = {0, 1, 2};
  pSecond->SetVertexBuffer(pVtx);
  const tWString sPath = mFolder.Path("interleaved.msh");
  ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  mLoader.SetManagers(&materials, nullptr, nullptr);
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
  const std::string sHead = "ERROR: Mesh '" + cString::To8Char(sPath) + "' is broken. ";
  std::vector<std::string> vErrors;
  for (const std::string& sLine : capture.Lines())
    if (sLine.rfind("ERROR: ", 0) == 0) vErrors.push_back(sLine);
  EXPECT_EQ(vErrors,
            (std::vector<std::string>{
                sHead + "Invalid tangent at vertex 2\n", "ERROR: Couldn't create material 'stone.mat'\n",
                "ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n",
                "ERROR: Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n",
                "ERROR: Sub mesh 'b' in MSH file of mesh 'interleaved.msh' has 1 bone pairs on vertices it does not "
                "have; dropped!\n",
                "ERROR: Couldn't create material 'wood.mat'\n", sHead + "Loading .dae version instead\n"}));
  mLoader.SetManagers(nullptr, nullptr, nullptr);
}

// The mesh says it is given up after its last sub-mesh and before its animations are read: a
// broken mesh whose animation record is cut gives that line before the line refusing the file.
TEST_F(MeshLoaderMSHTest, TheBrokenMeshLineComesBeforeTheAnimationsAreRead) {
  cMeshSpec spec;
  spec.mbBadTangent = true;
  spec.mlAnimations = 1;
  const tWString sPath = Save("cutanimation.msh", spec);
  const std::filesystem::path file(cSystem::ToSystemPath(sPath));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
  const std::vector<std::string>& vLines = capture.Lines();
  const std::string sHead = "ERROR: Mesh '" + cString::To8Char(sPath) + "' is broken. ";
  ASSERT_EQ(vLines.size(), 3u);
  EXPECT_EQ(vLines[0], sHead + "Invalid tangent at vertex 2\n");
  EXPECT_EQ(vLines[1], sHead + "Loading .dae version instead\n");
  EXPECT_NE(vLines[2].find("is refused"), std::string::npos) << vLines[2];
}

// The mesh manager's material override stands in for a sub-mesh's material only when it names a
// file: switched on without one, the stored name is still the file asked for.
TEST_F(MeshLoaderMSHTest, AMaterialOverrideWithoutAFileLeavesTheStoredMaterial) {
  const tWString sPath = Save("stone.msh", cMeshSpec());
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  cMeshManager meshes(nullptr, nullptr);
  mLoader.SetManagers(&materials, &meshes, nullptr);
  for (bool bOverride : {false, true}) {
    meshes.SetMaterialOverrideActive(bOverride);
    ASSERT_TRUE(meshes.GetMaterialOverrideFile().empty());
    test::cLogCapture capture;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, 0));
    ASSERT_NE(pMesh, nullptr) << bOverride;
    EXPECT_EQ(capture.Count("ERROR: Couldn't create material 'stone.mat'\n"), 1) << bOverride;
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "stone.mat") << bOverride;
  }
  mLoader.SetManagers(nullptr, nullptr, nullptr);
}

TEST_F(MeshLoaderMSHTest, BoneDataIsKeptInEditorModeOrWhenAsked) {
  const tWString sPath = Save("bones.msh", cMeshSpec());
  std::unique_ptr<cMesh> pReleased(mLoader.LoadMesh(sPath, 0));
  std::unique_ptr<cMesh> pKept(mLoader.LoadMesh(sPath, kMeshLoadFlag_KeepBoneData));
  gbEditorMode = true;
  std::unique_ptr<cMesh> pEditor(mLoader.LoadMesh(sPath, 0));
  gbEditorMode = false;
  ASSERT_TRUE(pReleased && pKept && pEditor);
  EXPECT_EQ(pReleased->GetSubMesh(0)->GetVertexBonePairNum(), 0);
  EXPECT_EQ(pKept->GetSubMesh(0)->GetVertexBonePairNum(), 1);
  EXPECT_EQ(pEditor->GetSubMesh(0)->GetVertexBonePairNum(), 1);
}

TEST_F(MeshLoaderMSHTest, FilesThatAreNotMeshesGiveNullWithTheirMessage) {
  mFolder.Write("empty.msh", "");
  mFolder.Write("text.msh", "not a mesh at all");
  // A sound mesh file whose version word (after the magic) says 9.
  const tWString sVersion9 = Save("version9.msh", cMeshSpec());
  {
    std::fstream file(cSystem::ToSystemPath(sVersion9), std::ios::in | std::ios::out | std::ios::binary);
    const int32_t lVersion = 9;
    file.seekp(4);
    file.write(reinterpret_cast<const char*>(&lVersion), sizeof(lVersion));
  }
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(mFolder.Path("missing.msh"), 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(mFolder.Path("empty.msh"), 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(mFolder.Path("text.msh"), 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(sVersion9, 0), nullptr);
  cMesh shell("s", sVersion9, nullptr, nullptr);
  EXPECT_FALSE(mLoader.LoadMeshData(sVersion9, &shell, kMeshLoadFlag_StreamData));
  // The line as it stands, without a line break, for the files that could not be read; the
  // files that were read say what is wrong with their header instead.
  EXPECT_EQ(capture.Count("ERROR: Could not load file '" + cString::To8Char(mFolder.Path("missing.msh")) +
                          "' in MSH loader."),
            1);
  EXPECT_EQ(capture.CountContaining("in MSH loader."), 2);
  EXPECT_EQ(capture.Count("ERROR: File '" + cString::To8Char(mFolder.Path("text.msh")) +
                          "' does not have right MSH magic number! Invalid header!\n"),
            1);
  EXPECT_EQ(capture.Count("ERROR: File '" + cString::To8Char(sVersion9) + "' does not have right MSH version!\n"), 2);
  EXPECT_FALSE(mLoader.SaveMesh(MakeMesh(cMeshSpec()).get(), mFolder.Path("no/such/folder/x.msh")));
  EXPECT_EQ(capture.Count("ERROR: Couldn't save mesh to '" + cString::To8Char(mFolder.Path("no/such/folder/x.msh")) +
                          "'"),
            1);
}

TEST_F(MeshLoaderMSHTest, AnimationsLoadWholeOrIntoShellsAndRefuseOtherVersions) {
  cAnimation anim("walk", u"", "walk");
  anim.SetLength(2.5f);
  anim.CreateTrack("hip", 3)->CreateKeyFrame(0.5f);
  const tWString sPath = mFolder.Path("walk.anm");
  ASSERT_TRUE(mLoader.SaveAnimation(&anim, sPath));
  std::unique_ptr<cAnimation> pLoaded(mLoader.LoadAnimation(sPath, nullptr));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetName(), cString::To8Char(sPath));
  EXPECT_EQ(pLoaded->GetAnimationName(), "walk.anm");
  EXPECT_FLOAT_EQ(pLoaded->GetLength(), 2.5f);
  std::unique_ptr<cAnimation> pShell(mLoader.CreateAnimationForStreaming(sPath));
  EXPECT_TRUE(pShell->IsStreamingPending());
  ASSERT_TRUE(mLoader.LoadAnimationData(sPath, pShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_FLOAT_EQ(pShell->GetLength(), 2.5f);

  // A mesh file is version 8, not an animation.
  const tWString sMesh = Save("mesh.msh", cMeshSpec());
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadAnimation(sMesh, nullptr), nullptr);
  EXPECT_EQ(capture.Count("WARNING: File '" + cString::To8Char(sMesh) + "' does not have right ANM version!\n"), 1);
  cAnimation target("t", u"", "t");
  EXPECT_FALSE(mLoader.LoadAnimationData(sMesh, &target, 0));
  EXPECT_EQ(capture.Count("WARNING: File '" + cString::To8Char(sMesh) + "' does not have right MSH version!\n"), 1);

  EXPECT_EQ(mLoader.LoadAnimation(mFolder.Path("missing.anm"), nullptr), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not load file '" + cString::To8Char(mFolder.Path("missing.anm")) +
                          "' in MSH loader."),
            1);
  const tWString sNoFolder = mFolder.Path("no/such/folder/walk.anm");
  EXPECT_FALSE(mLoader.SaveAnimation(&anim, sNoFolder));
  EXPECT_EQ(capture.Count("ERROR: Couldn't save animation to '" + cString::To8Char(sNoFolder) + "'"), 1);
}

// Within one second, the order of the writes decides: a source saved again after its cache was
// written makes the cache stale, whose date in whole seconds equals the source's.
TEST_F(MeshLoaderMSHTest, ACacheWrittenBeforeItsSourceWithinTheSameSecondIsNotUsed) {
  namespace fs = std::filesystem;
  const tWString sSource = mFolder.Write("rock.dae", "<COLLADA/>");
  const tWString sCache = mFolder.Write("rock.dae.msh", "cache");
  const fs::path source(cString::To8Char(sSource)), cache(cString::To8Char(sCache));
  const auto tSecond = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(source));
  struct cCase {
    int mlSourceMs, mlCacheMs;
    bool mbUsable;
  };
  for (const cCase& aCase : {cCase{200, 700, true}, cCase{700, 200, false}, cCase{400, 400, true}}) {
    SCOPED_TRACE(std::to_string(aCase.mlSourceMs) + " " + std::to_string(aCase.mlCacheMs));
    fs::last_write_time(source, tSecond + std::chrono::milliseconds(aCase.mlSourceMs));
    fs::last_write_time(cache, tSecond + std::chrono::milliseconds(aCase.mlCacheMs));
    EXPECT_EQ(cMeshLoaderMSH::IsCacheUsable(sSource, sCache), aCase.mbUsable);
    EXPECT_EQ(cMeshLoaderMSH::OpenUsableMeshCache(sSource, sCache, 0) != nullptr, aCase.mbUsable);
    // Strictly newer asks for a later second, as before.
    EXPECT_FALSE(cMeshLoaderMSH::IsCacheUsable(sSource, sCache, true));
  }
}

TEST_F(MeshLoaderMSHTest, CacheFilesAreNamedApartAndUsedWhileNotOlder) {
  const tWString sSource = mFolder.Write("tree.dae", "<COLLADA/>");
  const tWString sCache = cMeshLoaderMSH::GetCachePath(sSource, "msh");
  // A hand-made tree.msh beside tree.dae is not the cache.
  EXPECT_NE(sCache, cString::SetFileExtW(sSource, u"msh"));
  EXPECT_EQ(cString::GetFileNameW(sCache), u"tree.dae.msh");
  // The check that opens the cache for the load gives the same answer, and an open cache.
  const auto Usable = [&](bool abStrictlyNewer = false) {
    const bool bUsable = cMeshLoaderMSH::IsCacheUsable(sSource, sCache, abStrictlyNewer);
    if (!abStrictlyNewer) {
      const auto pReader = cMeshLoaderMSH::OpenUsableMeshCache(sSource, sCache, 0);
      EXPECT_EQ(pReader != nullptr, bUsable);
      if (pReader) {
        EXPECT_EQ(pReader->GetLength(), 5);
      }
    }
    return bUsable;
  };
  EXPECT_FALSE(Usable());

  mFolder.Write("tree.dae.msh", "cache");
  namespace fs = std::filesystem;
  const auto tSource = fs::last_write_time(fs::path(cString::To8Char(sSource)));
  const auto SetCacheTime = [&](std::chrono::seconds aOffset) {
    fs::last_write_time(fs::path(cString::To8Char(sCache)), tSource + aOffset);
  };
  SetCacheTime(std::chrono::seconds(0));
  EXPECT_TRUE(Usable());
  EXPECT_FALSE(Usable(true));
  SetCacheTime(std::chrono::seconds(5));
  EXPECT_TRUE(Usable(true));
  SetCacheTime(std::chrono::seconds(-5));
  EXPECT_FALSE(Usable());
  fs::remove(fs::path(cString::To8Char(sSource)));
  EXPECT_TRUE(Usable());
  // A folder of the cache's name is no cache.
  fs::remove(fs::path(cString::To8Char(sCache)));
  fs::create_directory(fs::path(cString::To8Char(sCache)));
  EXPECT_FALSE(Usable());
}

TEST(SubMeshVertexBuffer, SharedBufferIsDeletedWithItsLastSubMesh) {
  int lDeleted = 0;
  struct cCountedBuffer : cTestVertexBuffer {
    explicit cCountedBuffer(int* apDeleted) : mpDeleted(apDeleted) {}
    ~cCountedBuffer() override { ++*mpDeleted; }
    int* mpDeleted;
  };
  auto* pShared = new cCountedBuffer(&lDeleted);
  pShared->IncUserCount();
  pShared->IncUserCount();
  auto pA = std::make_unique<cSubMesh>("a", nullptr);
  auto pB = std::make_unique<cSubMesh>("b", nullptr);
  pA->SetVertexBuffer(pShared, 0, 3);
  pB->SetVertexBuffer(pShared, 3, 3);
  pA.reset();
  EXPECT_EQ(lDeleted, 0);
  pB.reset();
  EXPECT_EQ(lDeleted, 1);

  auto* pOwn = new cCountedBuffer(&lDeleted);
  auto pC = std::make_unique<cSubMesh>("c", nullptr);
  pC->SetVertexBuffer(pOwn, 0, -1);
  pC.reset();
  EXPECT_EQ(lDeleted, 2);
}

// A tangent that is not a number has no direction either: the whole load refuses the mesh with
// the vertex named, the data load keeps it. The file is patched by hand, since the writer turns a
// value that is not a number into 0.
TEST_F(MeshLoaderMSHTest, ATangentThatIsNotANumberMakesTheMeshBroken) {
  auto pMade = MakeMesh(cMeshSpec{});
  const float fMarker = 7.25f;
  cTestVertexBuffer* pVtx = static_cast<cTestVertexBuffer*>(pMade->GetSubMesh(0)->GetVertexBuffer());
  pVtx->mvElements[eVertexBufferElement_Tangent].mvFloats[4] = fMarker;  // vertex 1's x
  const tWString sPath = mFolder.Path("nan.msh");
  ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));
  {
    std::fstream file(cSystem::ToSystemPath(sPath), std::ios::in | std::ios::out | std::ios::binary);
    std::string sBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t lAt = sBytes.find(std::string(reinterpret_cast<const char*>(&fMarker), 4));
    ASSERT_NE(lAt, std::string::npos);
    ASSERT_EQ(sBytes.find(std::string(reinterpret_cast<const char*>(&fMarker), 4), lAt + 1), std::string::npos);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    file.clear();
    file.seekp(static_cast<std::streamoff>(lAt));
    file.write(reinterpret_cast<const char*>(&fNaN), 4);
  }
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Mesh '" + cString::To8Char(sPath) + "' is broken. Invalid tangent at vertex 1\n"), 1);
  cMesh shell("s", sPath, nullptr, nullptr);
  EXPECT_TRUE(mLoader.LoadMeshData(sPath, &shell, 0));
  EXPECT_EQ(shell.GetSubMeshNum(), 1);
}

// The shells for streaming are named as the whole loads name them and never open the file.
TEST_F(MeshLoaderMSHTest, StreamingShellsAreNamedAfterTheirFileWhichIsNotOpened) {
  const tWString sMesh = mFolder.Path("later/rock.msh");
  const tWString sAnim = mFolder.Path("later/walk.anm");
  test::cLogCapture capture;
  std::unique_ptr<cMesh> pMesh(mLoader.CreateMeshForStreaming(sMesh));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetName(), "rock.msh");
  EXPECT_EQ(pMesh->GetFullPath(), sMesh);
  EXPECT_TRUE(pMesh->IsCreatedForStreaming());
  std::unique_ptr<cAnimation> pAnim(mLoader.CreateAnimationForStreaming(sAnim));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(pAnim->GetName(), cString::To8Char(sAnim));
  EXPECT_EQ(pAnim->GetFullPath(), sAnim);
  EXPECT_EQ(pAnim->GetAnimationName(), "walk.anm");
  EXPECT_TRUE(pAnim->IsStreamingPending());
  // Every MSH file may be streamed, asked before it exists as after.
  EXPECT_TRUE(mLoader.CanStreamMesh(sMesh));
  EXPECT_TRUE(mLoader.CanStreamAnimation(sAnim));
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_FALSE(cSystem::FileExists(sMesh));
}

// Every line the loader writes, refusals and broken meshes alike, goes under the label mask of
// graphics and resources (36), whatever its level.
TEST_F(MeshLoaderMSHTest, EveryLoaderLineCarriesTheGraphicsAndResourcesLabels) {
  cMeshSpec tangent;
  tangent.mbBadTangent = true;
  const tWString sTangent = Save("tangent.msh", tangent);
  auto pUnwelded = MakeMesh(cMeshSpec{65});
  static_cast<cTestVertexBuffer*>(pUnwelded->GetSubMesh(0)->GetVertexBuffer())->mvIndices.pop_back();
  const tWString sUnwelded = mFolder.Path("unwelded.msh");
  ASSERT_TRUE(mLoader.SaveMesh(pUnwelded.get(), sUnwelded));
  const tWString sText = mFolder.Write("text.msh", "not a mesh at all");
  const tWString sMesh = Save("mesh.msh", cMeshSpec());
  const tWString sVersion9 = Save("version9.msh", cMeshSpec());
  {
    std::fstream file(cSystem::ToSystemPath(sVersion9), std::ios::in | std::ios::out | std::ios::binary);
    const int32_t lVersion = 9;
    file.seekp(4);
    file.write(reinterpret_cast<const char*>(&lVersion), sizeof(lVersion));
  }
  cAnimation anim("walk", u"", "walk");
  cAnimation target("t", u"", "t");

  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadMesh(mFolder.Path("missing.msh"), 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(sText, 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(sVersion9, 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(sTangent, 0), nullptr);
  EXPECT_EQ(mLoader.LoadMesh(sUnwelded, 0), nullptr);
  EXPECT_EQ(mLoader.LoadAnimation(sMesh, nullptr), nullptr);
  EXPECT_FALSE(mLoader.LoadAnimationData(sMesh, &target, 0));
  EXPECT_FALSE(mLoader.SaveMesh(MakeMesh(cMeshSpec()).get(), mFolder.Path("no/such/folder/x.msh")));
  EXPECT_FALSE(mLoader.SaveAnimation(&anim, mFolder.Path("no/such/folder/x.anm")));
  const struct {
    const char* msPart;
    size_t mlLines;
  } vCases[] = {
      {"' in MSH loader.", 1},
      {"does not have right MSH magic number! Invalid header!\n", 1},
      {"does not have right MSH version!\n", 2},  // the mesh's, and the animation data load's
      {"does not have right ANM version!\n", 1},
      {"is broken. Invalid tangent at vertex 2\n", 1},
      {"is broken. It has as many vertices (65) as indices (65)\n", 1},
      {"is broken. Loading .dae version instead\n", 2},
      {"Couldn't save mesh to '", 1},
      {"Couldn't save animation to '", 1},
  };
  for (const auto& c : vCases)
    EXPECT_EQ(capture.LabelsContaining(c.msPart), std::vector<int>(c.mlLines, 36)) << c.msPart;
}

// A file without the magic number is refused by both animation loads with the header line.
TEST_F(MeshLoaderMSHTest, AnAnimationFileWithoutTheMagicNumberIsRefusedByBothLoads) {
  const tWString sPath = mFolder.Write("text.anm", "not an animation at all");
  test::cLogCapture capture;
  EXPECT_EQ(mLoader.LoadAnimation(sPath, nullptr), nullptr);
  cAnimation target("t", u"", "t");
  EXPECT_FALSE(mLoader.LoadAnimationData(sPath, &target, kMeshLoadFlag_StreamData));
  EXPECT_EQ(capture.Count("ERROR: File '" + cString::To8Char(sPath) +
                          "' does not have right MSH magic number! Invalid header!\n"),
            2);
  EXPECT_EQ(capture.CountContaining("version"), 0);
}

// A whole load handed the streaming flags does what the streaming threads' loads do: no
// broken-mesh checks on the vertices, no materials, no compile; the mesh still carries the
// loader's material and animation managers, as every whole load's mesh does.
TEST_F(MeshLoaderMSHTest, AWholeLoadWithTheStreamingFlagsSkipsChecksMaterialsAndCompile) {
  cMeshSpec spec;
  spec.mbBadTangent = true;
  const tWString sPath = Save("streamed.msh", spec);
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  cAnimationManager animations(nullptr, nullptr, &resources);
  mLoader.SetManagers(&materials, nullptr, &animations);
  test::cLogCapture capture;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, kMeshLoadFlag_StreamData));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(pMesh->GetMaterialManager(), &materials);
  EXPECT_EQ(pMesh->GetAnimationManager(), &animations);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "stone.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_FALSE(pMesh->GetSubMesh(0)->GetVertexBuffer()->IsCompiled());
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetVertexBonePairNum(), 1);

  // Without the flags the same file is refused, its tangent named.
  EXPECT_EQ(mLoader.LoadMesh(sPath, 0), nullptr);
  EXPECT_EQ(capture.CountContaining("Invalid tangent at vertex 2"), 1);
  mLoader.SetManagers(nullptr, nullptr, nullptr);
}

// Under the streaming flags only the debug material still makes a mesh broken: the vertex checks
// are skipped, the material name is not. Both loads say so, and only the whole load refuses it.
TEST_F(MeshLoaderMSHTest, UnderTheStreamingFlagsOnlyTheDebugMaterialMakesAMeshBroken) {
  const struct {
    const char* msName;
    cMeshSpec mSpec;
    bool mbBroken;
  } vCases[] = {
      {"debug.msh", {3, false, true, "debug_material.mat"}, true},
      {"tangent.msh", {3, true}, false},
      {"unwelded65.msh", {65}, false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    auto pMade = MakeMesh(c.mSpec);
    // As many indices as vertices.
    if (c.mSpec.mlVertices > 3)
      static_cast<cTestVertexBuffer*>(pMade->GetSubMesh(0)->GetVertexBuffer())->mvIndices.pop_back();
    const tWString sPath = mFolder.Path(c.msName);
    ASSERT_TRUE(mLoader.SaveMesh(pMade.get(), sPath));
    const std::vector<std::string> vLines =
        c.mbBroken ? std::vector<std::string>{"ERROR: Mesh '" + cString::To8Char(sPath) +
                                              "' is broken. Loading .dae version instead\n"}
                   : std::vector<std::string>{};
    {
      test::cLogCapture capture;
      std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sPath, kMeshLoadFlag_StreamData));
      EXPECT_EQ(pMesh == nullptr, c.mbBroken);
      EXPECT_EQ(capture.Lines(), vLines);
    }
    {
      test::cLogCapture capture;
      cMesh shell("s", sPath, nullptr, nullptr);
      EXPECT_TRUE(mLoader.LoadMeshData(sPath, &shell, kMeshLoadFlag_StreamData));
      EXPECT_EQ(shell.GetSubMeshNum(), 1);
      EXPECT_EQ(capture.Lines(), vLines);
    }
  }
}

// A streamed load reads its file in pieces of 1 MiB with a 1 ms pause between them: a file of
// three pieces makes two pauses a load, for meshes and animations alike. A whole load reads the
// file at once. Counted as the times the thread went to sleep, not timed: a busy machine slows
// the loads down but does not put the thread to sleep.
TEST_F(MeshLoaderMSHTest, StreamedLoadsPauseBetweenPiecesOfOneMebibyte) {
  // 80000 vertices of a position and a tangent, and their indices: 32 bytes each.
  cMeshSpec spec;
  spec.mlVertices = 80000;
  const tWString sMesh = Save("big.msh", spec);
  cAnimation anim("walk", u"", "walk");
  anim.SetLength(1);
  cAnimationTrack* pTrack = anim.CreateTrack("hip", 3);
  // 32 bytes a key.
  for (int i = 0; i < 80000; ++i) pTrack->CreateKeyFrame(static_cast<float>(i) / 80000.0f)->mvTrans = cVector3f(1, 2, 3);
  const tWString sAnim = mFolder.Path("big.anm");
  ASSERT_TRUE(mLoader.SaveAnimation(&anim, sAnim));
  for (const tWString& sPath : {sMesh, sAnim}) {
    const auto lSize = std::filesystem::file_size(std::filesystem::path(cSystem::ToSystemPath(sPath)));
    ASSERT_GT(lSize, 2u * 0x100000);
    ASSERT_LE(lSize, 3u * 0x100000);
  }

  constexpr int kLoads = 5;
  const auto Sleeps = [&](const std::function<void()>& aLoad) {
    const test::tThreadTimes start = test::tThreadTimes::Now();
    for (int i = 0; i < kLoads; ++i) aLoad();
    return test::tThreadTimes::Now().mlSleeps - start.mlSleeps;
  };
  const auto MeshData = [&](uint32_t alFlags) {
    cMesh shell("s", sMesh, nullptr, nullptr);
    ASSERT_TRUE(mLoader.LoadMeshData(sMesh, &shell, alFlags));
    ASSERT_EQ(shell.GetSubMeshNum(), 1);
    EXPECT_EQ(shell.GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 80000);
  };
  const auto AnimationData = [&](uint32_t alFlags) {
    cAnimation target("t", u"", "t");
    ASSERT_TRUE(mLoader.LoadAnimationData(sAnim, &target, alFlags));
    ASSERT_EQ(target.GetTrackNum(), 1);
    EXPECT_EQ(target.GetTrack(0)->GetKeyFrameNum(), 80000);
  };
  EXPECT_GE(Sleeps([&] { MeshData(kMeshLoadFlag_StreamData); }), 2 * kLoads);
  EXPECT_GE(Sleeps([&] { AnimationData(kMeshLoadFlag_StreamData); }), 2 * kLoads);
  // A whole load handed the streaming flags reads as the streaming threads do.
  EXPECT_GE(Sleeps([&] {
              std::unique_ptr<cMesh> pWhole(mLoader.LoadMesh(sMesh, kMeshLoadFlag_StreamData));
              ASSERT_NE(pWhole, nullptr);
            }),
            2 * kLoads);
  EXPECT_LT(Sleeps([&] { MeshData(0); }), kLoads);
  EXPECT_LT(Sleeps([&] { AnimationData(0); }), kLoads);
  EXPECT_LT(Sleeps([&] {
              std::unique_ptr<cAnimation> pWhole(mLoader.LoadAnimation(sAnim, nullptr));
              ASSERT_NE(pWhole, nullptr);
            }),
            kLoads);
}

// The loader keeps nothing between calls: one loader fills meshes and animations on two
// streaming threads at once, each getting its own file's data.
TEST_F(MeshLoaderMSHTest, OneLoaderFillsOnTwoThreadsAtOnce) {
  cMeshSpec small, large;
  small.mlAnimations = 1;
  large.mlVertices = 64;
  large.mlAnimations = 2;
  const tWString vMeshes[2] = {Save("small.msh", small), Save("large.msh", large)};
  const tWString vAnims[2] = {mFolder.Path("short.anm"), mFolder.Path("long.anm")};
  for (int t = 0; t < 2; ++t) {
    cAnimation anim("a", u"", "a");
    anim.SetLength(1.0f + float(t));
    ASSERT_TRUE(mLoader.SaveAnimation(&anim, vAnims[t]));
  }
  constexpr int kLoads = 40;
  int vWrong[2] = {0, 0};
  const auto Fill = [&](int t) {
    for (int i = 0; i < kLoads; ++i) {
      cMesh shell("s", vMeshes[t], nullptr, nullptr);
      cAnimation target("t", u"", "t");
      const bool bMesh = mLoader.LoadMeshData(vMeshes[t], &shell, kMeshLoadFlag_StreamData) &&
                         shell.GetSubMeshNum() == 1 &&
                         shell.GetSubMesh(0)->GetVertexBuffer()->GetVertexNum() == (t == 0 ? 3 : 64) &&
                         shell.GetAnimationNum() == (t == 0 ? 1 : 2);
      const bool bAnim = mLoader.LoadAnimationData(vAnims[t], &target, kMeshLoadFlag_StreamData) &&
                         target.GetLength() == 1.0f + float(t);
      if (!bMesh || !bAnim) ++vWrong[t];
    }
  };
  std::thread first(Fill, 0), second(Fill, 1);
  first.join();
  second.join();
  EXPECT_EQ(vWrong[0], 0);
  EXPECT_EQ(vWrong[1], 0);
}

}  // namespace
}  // namespace vyke
