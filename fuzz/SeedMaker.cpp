// Writes the fuzz targets' seed corpora, one folder per target, with the project's own
// writers: valid files that the mutations start from.
//   fuzz_seeds <folder>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "editor/map/MapwrightSessionData.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdClipPlane.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/graphics/Mesh.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/backends/assimp/FbxImporterAssimp.h"
#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"
#include "engine/scene/Animation.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Node3D.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/World.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/Sha256.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/system/ScriptClassInfo.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/HeightMapFuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"
#include "fuzz/MapTerrainFuzzSupport.h"
#include "fuzz/MapTrackFuzzSupport.h"
#include "fuzz/SharingSeeds.h"
#include "fuzz/SavedClassDataCodec.h"
#include "fuzz/ScriptBytecodeSeed.h"
#include "fuzz/MapCacheFuzzFiles.h"
#include "fuzz/MapLoaderFuzzFiles.h"
#include "fuzz/MapLoaderOldFuzzFiles.h"
#include "fuzz/UserClassEntitySeeds.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/FbxScenes.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TheoraVideoWriter.h"
#include "tools/core_assets/CoreAssets.h"
#include "tools/gui_assets/GuiAssets.h"

using namespace vyke;

namespace {

namespace fs = std::filesystem;

// Produces valid starting inputs by driving the engine's and editor's own writers, with some files
// spelled out as text. main stores the output folder here and calls the writers one after another;
// they build a document, mesh, map or script, place the bytes through SeedPath and report through
// Check. A failed check does not end the run but is counted and decides the exit code. Order
// matters where state is shared: the map writers work on one process-wide map, and the script
// writer clears the registries that earlier writers filled.
fs::path gRoot;
// Raised by Check and also handed to WriteUserClassAndEntitySeeds; anything but zero at the end
// makes main return 1.
int glFailures = 0;

// Creates the target's folder as a side effect, so a caller can write to the returned path
// straight away. gRoot must be set before the first call. Asking twice for the same names gives
// the same path, which WriteOldMapSeeds uses to read back a file it has just saved.
tWString SeedPath(const std::string& asTarget, const std::string& asName) {
  fs::create_directories(gRoot / asTarget);
  return cSystem::Utf8ToWide((gRoot / asTarget / asName).string());
}

// Callers put the write itself into the argument, so it runs before this function does. It returns
// after a failure as well, and the caller goes on with its next step.
void Check(bool abOk, const std::string& asWhat) {
  if (abOk) return;
  std::fprintf(stderr, "fuzz_seeds: could not write %s\n", asWhat.c_str());
  ++glFailures;
}

// The bytes with the first static object that names its mesh by the index's second file naming
// it by "Filename" instead, as older maps and hand-written ones do; empty when there is none.
std::string WithFilenameInsteadOfIndex(const std::string& asBytes, const std::string& asFile) {
  // The closing quote belongs to the search text, so an index such as 12 does not match. With
  // asFile "crate.dae" the hit becomes FileIndex="-1" Filename="crate.dae", and what stands before
  // and after it stays as it was.
  const std::string sIndexed = "FileIndex=\"1\"";
  const size_t lAt = asBytes.find(sIndexed);
  if (lAt == std::string::npos) return std::string();
  std::string sBytes = asBytes;
  sBytes.replace(lAt, sIndexed.size(), "FileIndex=\"-1\" Filename=\"" + asFile + "\"");
  return sBytes;
}

cMatrixf Translation(float afX, float afY, float afZ) {
  cMatrixf mtx;
  mtx.SetTranslation(cVector3f(afX, afY, afZ));
  return mtx;
}

// Builds a one-triangle mesh by hand with a node, a material name, a box collider, a bone pair and
// an animation, so the mesh file has content in these parts instead of empty lists.
void WriteMeshSeeds() {
  cMesh mesh("seed.msh", u"", nullptr, nullptr);
  cNode3D* pNode = mesh.GetRootNode()->CreateChild("A", true);
  // The node is created below the root and then added to the mesh as well. Its name "A" is the one
  // the animation track further down is created for.
  mesh.AddNode(pNode);
  pNode->SetMatrix(Translation(1, 2, 3));
  cSubMesh* pSub = mesh.CreateSubMesh("body");
  pSub->SetMaterialName("skin.mat");
  pSub->SetLocalTransform(Translation(4, 5, 6));
  pSub->CreateCollider(eCollideShapeType_Box)->mvSize = cVector3f(1, 2, 3);
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 0.75f));
  auto* pVtx = new test::cTestVertexBuffer();
  // The arrays must agree on the vertex count: 9 / 3 positions, 9 / 3 normals and 6 / 2 texture
  // coordinates all give three, which is the range the indices 0, 1 and 2 use.
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1});
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {0, 0, 1, 0, 0, 1});
  pVtx->mvIndices = {0, 1, 2};
  pSub->SetVertexBuffer(pVtx);

  auto* pAnim = new cAnimation("walk", u"", "walk");
  pAnim->SetLength(2.5f);
  cAnimationTrack* pTrack = pAnim->CreateTrack("A", 3);
  pTrack->CreateKeyFrame(0.0f);
  // Two keys give the track something to interpolate: the first keeps its default pose, the second
  // moves the node by (1, 2, 3). Both times lie inside the length of 2.5.
  pTrack->CreateKeyFrame(0.5f)->mvTrans = cVector3f(1, 2, 3);
  // pAnim is used once more below, when WriteAnimation puts it into a file of its own, so the mesh
  // has to stay alive until then.
  mesh.AddAnimation(pAnim);

  // The same files for the reader from memory and for the loader of files.
  cBinaryBuffer meshBuffer;
  Check(cMeshWriterMSH::WriteMesh(&mesh, meshBuffer), "mesh");
  cBinaryBuffer animBuffer;
  Check(cMeshWriterMSH::WriteAnimation(pAnim, animBuffer), "animation");
  for (const char* sTarget : {"msh", "mshloader"}) {
    Check(meshBuffer.SaveToFile(SeedPath(sTarget, "mesh.msh")), "mesh");
    Check(animBuffer.SaveToFile(SeedPath(sTarget, "anim.msh")), "animation");
  }
  // The core box, the shape every renderer loads.
  std::unique_ptr<cMesh> pBox(cCoreAssets::CreateBox("core_box.msh"));
  cBinaryBuffer boxBuffer;
  // The file is saved just when the mesh could be written into the buffer, so a failed conversion
  // leaves no box.msh behind from this run.
  Check(cMeshWriterMSH::WriteMesh(pBox.get(), boxBuffer) && boxBuffer.SaveToFile(SeedPath("mshloader", "box.msh")),
        "box");
}

// Materials naming the textures the material target's folder holds, with every kind of entry.
void WriteMaterialSeeds() {
  {
    // The first material carries the animated and scaled entries: a looping texture with its frame
    // time, a moving UV animation, and a variable given as a name and value pair. Its two textures
    // differ in which optional attributes they have.
    cXmlDocumentTiny document("Material");
    cXmlElement* pMain = document.CreateChildElement("Main");
    pMain->SetAttributeString("Type", "SolidDiffuse");
    pMain->SetAttributeString("PhysicsMaterial", "Rock");
    pMain->SetAttributeString("UVSubDivs", "2 3");
    pMain->SetAttributeString("BlendMode", "Alpha");
    cXmlElement* pUnits = document.CreateChildElement("TextureUnits");
    cXmlElement* pDiffuse = pUnits->CreateChildElement("Diffuse");
    pDiffuse->SetAttributeString("File", "flame01.dds");
    pDiffuse->SetAttributeString("Wrap", "Clamp");
    pDiffuse->SetAttributeString("AnimMode", "Loop");
    pDiffuse->SetAttributeFloat("AnimFrameTime", 0.25f);
    cXmlElement* pNMap = pUnits->CreateChildElement("NMap");
    pNMap->SetAttributeString("File", "stone_nrm.dds");
    pNMap->SetAttributeBool("MipMaps", false);
    cXmlElement* pUv = document.CreateChildElement("UvAnimations")->CreateChildElement("UvAnimation");
    pUv->SetAttributeString("Type", "Translate");
    pUv->SetAttributeFloat("Speed", 0.5f);
    pUv->SetAttributeString("Axis", "X");
    cXmlElement* pVar = document.CreateChildElement("SpecificVariables")->CreateChildElement("Var");
    pVar->SetAttributeString("Name", "HeightMapScale");
    pVar->SetAttributeString("Value", "0.05");
    Check(document.SaveToFile(SeedPath("material", "stone.mat")), "stone.mat");
  }
  {
    // The second material is the translucent case. Its cube map names the same file as its diffuse
    // unit and is told apart by the element and its Type attribute.
    cXmlDocumentTiny document("Material");
    cXmlElement* pMain = document.CreateChildElement("Main");
    pMain->SetAttributeString("Type", "Translucent");
    pMain->SetAttributeBool("DepthTest", false);
    cXmlElement* pUnits = document.CreateChildElement("TextureUnits");
    pUnits->CreateChildElement("Diffuse")->SetAttributeString("File", "stone.dds");
    cXmlElement* pCube = pUnits->CreateChildElement("CubeMap");
    pCube->SetAttributeString("File", "stone.dds");
    pCube->SetAttributeString("Type", "Cube");
    Check(document.SaveToFile(SeedPath("material", "glass.mat")), "glass.mat");
  }
}

// An undergrowth material naming the mesh and texture the target's folder holds, with every attribute.
void WriteUndergrowthMaterialSeed() {
  // Vectors are written as text with as many numbers as their kind needs: two for the
  // subdivisions, three for sizes and wind octaves, four for colours. Where there is a Min and a
  // Max attribute, no Min component is above its Max partner, so the seed starts with ordered
  // ranges.
  cXmlDocumentTiny document("UndergrowthMaterial");
  document.SetAttributeString("BaseMesh", "blade.msh");
  document.SetAttributeString("DiffuseTex", "grass.dds");
  document.SetAttributeString("TransTex", "grass.dds");
  document.SetAttributeString("TextureSubDivisions", "4 2");
  document.SetAttributeString("MinColor", "0.5 0.6 0.4 1");
  document.SetAttributeString("MaxColor", "1 1 0.8 1");
  document.SetAttributeFloat("MaxDensity", 2);
  document.SetAttributeFloat("AlignToSlopeAmount", 0.5f);
  document.SetAttributeString("BaseSize", "0.5 1 0.5");
  document.SetAttributeString("MinSizeMul", "0.8 0.8 0.8");
  document.SetAttributeString("MaxSizeMul", "1.2 1.5 1.2");
  document.SetAttributeBool("WindActive", true);
  document.SetAttributeFloat("WindFreq", 0.7f);
  document.SetAttributeFloat("WindAmplitude", 0.2f);
  document.SetAttributeFloat("WindSpeed", 1.5f);
  document.SetAttributeString("WindOctaveMuls", "0.125 0.25 1");
  document.SetAttributeFloat("MaxForceFieldForce", 0.3f);
  document.SetAttributeFloat("ForceFieldForceMul", 1);
  document.SetAttributeFloat("ForceFieldFreqMul", 1);
  Check(document.SaveToFile(SeedPath("undergrowthmaterial", "grass.tum")), "grass.tum");
  // The same document also serves as the seed of a second target, so both start from the same
  // material.
  Check(document.SaveToFile(SeedPath("edundergrowthmaterial", "grass.tum")), "grass.tum");
}

// A gradient, so that compressing writers have something to compress.
std::unique_ptr<cBitmap> MakeBitmap(const cVector3l& avSize, ePixelFormat aFormat) {
  auto pBitmap = std::make_unique<cBitmap>();
  // Without further arguments the pixels go to image 0, level 0, which is the data fetched on the
  // next line.
  pBitmap->CreateData(avSize, aFormat);
  cBitmapData* pData = pBitmap->GetData(0, 0);
  // The cast keeps the low eight bits: byte 36 is 252 and byte 37 is 259 - 256 = 3. As 7 is odd,
  // all 256 values turn up before the pattern repeats. The bytes are written without regard to
  // channels, so one loop serves any pixel format passed in.
  for (int i = 0; i < pData->mlSize; ++i) pData->mpData[i] = static_cast<unsigned char>(i * 7);
  return pBitmap;
}

// Covers the different shapes of a DDS file: flat images in three pixel layouts, a chain of mip
// levels, a volume with depth, and block-compressed data.
void WriteDdsSeeds() {
  cBitmapLoaderDDS dds;
  const std::pair<ePixelFormat, const char*> vFormats[] = {
      {ePixelFormat_RGBA, "rgba.dds"}, {ePixelFormat_BGR, "bgr.dds"}, {ePixelFormat_Alpha, "alpha.dds"}};
  for (const auto& [format, sName] : vFormats) {
    auto pBitmap = MakeBitmap(cVector3l(8, 4, 1), format);
    Check(dds.SaveBitmap(pBitmap.get(), SeedPath("dds", sName), 0), sName);
  }

  // A mip chain 8 × 8 to 1 × 1 and a volume.
  auto pMips = std::make_unique<cBitmap>();
  // Makes room for one image with four levels before the loop fills them one by one through their
  // level index.
  pMips->SetUpData(1, 4);
  for (int lLevel = 0; lLevel < 4; ++lLevel) {
    // Halves the side per level: 8 >> 0, 1, 2 and 3 give 8, 4, 2 and 1, so four levels end exactly
    // at a single pixel.
    const int lSide = 8 >> lLevel;
    pMips->CreateData(cVector3l(lSide, lSide, 1), ePixelFormat_RGBA, 0, lLevel);
  }
  // The bitmap as a whole has the size of its largest level. It is set after the loop, whose last
  // call names a 1 × 1 level.
  pMips->SetSize(cVector3l(8, 8, 1));
  Check(dds.SaveBitmap(pMips.get(), SeedPath("dds", "mips.dds"), 0), "mips.dds");
  auto pVolume = MakeBitmap(cVector3l(4, 4, 4), ePixelFormat_RGB);
  Check(dds.SaveBitmap(pVolume.get(), SeedPath("dds", "volume.dds"), 0), "volume.dds");

  // Block-compressed: 8 × 8 pixels are four blocks.
  auto pDxt = std::make_unique<cBitmap>();
  // Size, format and the compressed flag are set by hand here because the blocks are supplied
  // ready-made, not allocated and filled as pixels.
  pDxt->SetSize(cVector3l(8, 8, 1));
  pDxt->SetPixelFormat(ePixelFormat_DXT5);
  pDxt->SetIsCompressed(true);
  // DXT5 packs 4 × 4 pixels into 16 bytes, so the 2 × 2 blocks need 64 bytes. The count must fit
  // the size set above, since SetData gets a plain pointer and this length.
  std::vector<unsigned char> vBlocks(4 * 16);
  for (size_t i = 0; i < vBlocks.size(); ++i) vBlocks[i] = static_cast<unsigned char>(i * 13);
  pDxt->GetData(0, 0)->SetData(vBlocks.data(), static_cast<int>(vBlocks.size()));
  Check(dds.SaveBitmap(pDxt.get(), SeedPath("dds", "dxt5.dds"), 0), "dxt5.dds");
}

// Tries five file types with three pixel layouts, up to fifteen files. Unlike in the other writers
// the result of a save does not go through Check, so a refused combination does not count as a
// failure.
void WriteImageLibrarySeeds() {
  cBitmapLoaderDevilMisc devil;
  const char* vExtensions[] = {"png", "jpg", "tga", "bmp", "tif"};
  const std::pair<ePixelFormat, const char*> vFormats[] = {
      {ePixelFormat_RGB, "rgb"}, {ePixelFormat_RGBA, "rgba"}, {ePixelFormat_Luminance, "grey"}};
  for (const char* sExt : vExtensions) {
    for (const auto& [format, sName] : vFormats) {
      auto pBitmap = MakeBitmap(cVector3l(16, 8, 1), format);
      // Layout and extension together make the name, such as grey.jpg, so no attempt overwrites
      // another one.
      const std::string sFile = std::string(sName) + "." + sExt;
      // Not every format takes every pixel layout; what it does take is a seed.
      devil.SaveBitmap(pBitmap.get(), SeedPath("devil", sFile), 0);
    }
  }
}

// Puts the awkward cases of XML into one small file: characters that need escaping, text beside
// child elements, non-ASCII text, a negative number and nested elements.
void WriteXmlSeed() {
  cXmlDocumentTiny document("Root");
  cXmlElement* pChild = document.CreateChildElement("Child");
  // The ampersand and the angle brackets must be escaped by the writer to survive in an attribute.
  // The child text adds quotes and an é given as its two UTF-8 bytes.
  pChild->SetAttributeString("Name", "first & <second>");
  pChild->SetAttributeFloat("Value", 1.5f);
  pChild->CreateChildText("text with \"quotes\" and \xC3\xA9");
  document.CreateChildElement("Empty")->CreateChildElement("Deeper")->SetAttributeInt("Level", -3);
  Check(document.SaveToFile(SeedPath("xml", "document.xml")), "document.xml");
}

// A sound entity of three sounds, so the picks avoid the last one, and every property.
void WriteSoundEntitySeed() {
  cXmlDocumentTiny document("SOUNDENTITY");
  cXmlElement* pMain = document.CreateChildElement("SOUNDS")->CreateChildElement("Main");
  for (const char* sFile : {"door_open", "door_creak", "door_slam"})
    pMain->CreateChildElement("Sound")->SetAttributeString("File", sFile);
  cXmlElement* pProps = document.CreateChildElement("PROPERTIES");
  // The switches are written as the words true and false, and the numbers through the float and
  // int setters, so the file has both ways of setting a value. The minimum distance of 2 stays
  // below the maximum of 20.
  pProps->SetAttributeString("Use3D", "true");
  pProps->SetAttributeString("Loop", "false");
  pProps->SetAttributeString("Stream", "false");
  pProps->SetAttributeString("Blockable", "true");
  pProps->SetAttributeFloat("BlockVolumeMul", 0.4f);
  pProps->SetAttributeFloat("Volume", 0.8f);
  pProps->SetAttributeFloat("MinDistance", 2);
  pProps->SetAttributeFloat("MaxDistance", 20);
  pProps->SetAttributeInt("Priority", 3);
  Check(document.SaveToFile(SeedPath("soundentity", "door.snt")), "door.snt");
}

// A surface-data file of two materials, with every attribute, keyword and effect element.
void WriteSurfaceDataSeed() {
  cXmlDocumentTiny document("Materials");
  cXmlElement* pRock = document.CreateChildElement("Material");
  pRock->SetAttributeString("Name", "Rock");
  pRock->SetAttributeFloat("Softness", 0.2f);
  pRock->SetAttributeFloat("Elasticity", 0.1f);
  pRock->SetAttributeFloat("StaticFriction", 0.9f);
  pRock->SetAttributeFloat("KineticFriction", 0.7f);
  pRock->SetAttributeInt("Priority", 2);
  // The three mode words differ in case, Max against min and multiply, so the seed holds
  // capitalised and lower-case keywords side by side.
  pRock->SetAttributeString("FrictionMode", "Max");
  pRock->SetAttributeString("ElasticityMode", "min");
  pRock->SetAttributeString("SoftnessMode", "multiply");
  pRock->SetAttributeString("StepType", "rock");
  pRock->SetAttributeString("ScrapeSoundName", "rock/scrape");
  pRock->SetAttributeString("RollSoundName", "rock/roll");
  // Two axes in one attribute, separated by a comma and a space, so the reader meets a list and
  // not a single letter.
  pRock->SetAttributeString("RollAxis", "x, z");
  cXmlElement* pImpact = pRock->CreateChildElement("Impact");
  pImpact->SetAttributeFloat("MinSpeed", 2);
  pImpact->SetAttributeString("SoundName", "rock/impact");
  pImpact->SetAttributeString("PSName", "dust");
  pRock->CreateChildElement("Hit")->SetAttributeInt("PSPrio", 4);
  // The second material has nothing but a name, which leaves all its other properties to the
  // reader's defaults.
  document.CreateChildElement("Material")->SetAttributeString("Name", "Default");
  Check(document.SaveToFile(SeedPath("surfacedata", "materials.cfg")), "materials.cfg");
}

// Shape blobs of a two-triangle floor, a box and a compound, written by the physics back end.
void WriteShapeBlobSeeds() {
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld(false));
  // CreateMeshShape with raw arrays is called on the concrete world class. The cast is valid
  // because the world comes from this very back end two lines above.
  auto* pNewton = static_cast<cPhysicsWorldNewton*>(pWorld.get());
  const float vPositions[] = {-2, 0, -2, 2, 0, -2, 2, 0, 2, -2, 0, 2};
  // Four corners and two triangles that share the edge from corner 0 to corner 2. The winding
  // makes both normals point up: for 0, 2, 1 the edges (4, 0, 4) and (4, 0, 0) have the cross
  // product (0, 16, 0), and 0, 3, 2 gives the same.
  const uint32_t vIndices[] = {0, 2, 1, 0, 3, 2};
  // Kept in a variable because the box is saved on its own and is also the first part of the
  // compound.
  iCollideShape* pBox = pWorld->CreateBoxShape(cVector3f(1, 2, 3), nullptr);
  const std::pair<const char*, iCollideShape*> vShapes[] = {
      {"floor.blob", pNewton->CreateMeshShape(vIndices, 6, vPositions, 3, 4)},
      {"box.blob", pBox},
      {"compound.blob", pWorld->CreateCompundShape({pBox, pWorld->CreateCapsuleShape(0.5f, 2, nullptr)})},
  };
  for (const auto& [sName, pShape] : vShapes) {
    // A fresh buffer per shape, so a blob holds just the one shape and not the bytes of the shape
    // before it.
    cBinaryBuffer blob;
    Check(pWorld->SaveMeshShapeToBuffer(pShape, &blob), sName);
    Check(blob.SaveToFile(SeedPath("shapeblob", sName)), sName);
  }
}

// A particle system with two emitters: one of every enumerated word and curve, one of the
// oldest version's scalar sizes.
void WriteParticleSeeds() {
  cXmlDocumentTiny document("ParticleSystem");
  document.SetAttributeInt("Version", 2);
  cXmlElement* pEmitter = document.CreateChildElement("ParticleEmitter");
  // Names and values are both text, so one loop can set attributes of any type. In the Min and Max
  // pairs no minimum lies above its maximum, and the word values pick a shape, curve or mode by
  // name.
  const std::pair<const char*, const char*> vAttributes[] = {
      {"Name", "sparks"}, {"MaxParticleNum", "50"}, {"Respawn", "true"}, {"ParticlesPerSecond", "40"},
      {"WarmUpTime", "0.5"}, {"MinPauseLength", "0.2"}, {"MaxPauseLength", "0.4"}, {"MinPauseInterval", "1"},
      {"MaxPauseInterval", "2"}, {"AngleOffset", "0 90 0"}, {"StartPosType", "sphere"},
      {"MinStartAngles", "0 0"}, {"MaxStartAngles", "90 360"}, {"MinStartRadius", "0.5"},
      {"MaxStartRadius", "1"}, {"StartVelType", "box"}, {"MinStartVel", "-1 2 -1"}, {"MaxStartVel", "1 4 1"},
      {"MinSpeedMultiply", "0.5"}, {"MaxSpeedMultiply", "0.9"}, {"MinVelMaximum", "3"}, {"MaxVelMaximum", "5"},
      {"GravityType", "center"}, {"GravityAcc", "0 -9.8 0"}, {"CoordSystem", "local"},
      {"MiddleRelVelocity", "0.5 0.5 0.5"}, {"MiddleRelVelocityTime", "0.3"},
      {"StartToMiddleVelocityEasing", "bounceinout"}, {"UsePartSpin", "true"}, {"PartSpinType", "movement"},
      {"MinSpinRange", "-2"}, {"MaxSpinRange", "2"}, {"UseRevolution", "true"}, {"MinRevVel", "0 1 0"},
      {"MaxRevVel", "0 2 0"}, {"MinLifeSpan", "0.5"}, {"MaxLifeSpan", "2"}, {"DeathPS", "embers"},
      {"DrawType", "line"}, {"MinStartSize", "0.1 0.2"}, {"MaxStartSize", "0.3 0.4"}, {"StartRelSize", "1 1"},
      {"MiddleRelSize", "2 2"}, {"EndRelSize", "0 0"}, {"MiddleRelSizeTime", "0.5"},
      {"MultiplyRGBWithAlpha", "true"}, {"MinStartColor", "1 0.5 0 1"}, {"MaxStartColor", "1 1 0.2 1"},
      {"UseHSB", "true"}, {"KeepColorDiagonal", "true"}, {"EndRelColor", "0 0 0 0"},
      {"MiddleToEndColorEasing", "expoout"}, {"SubDivType", "animation"}};
  for (const auto& [sName, sValue] : vAttributes) pEmitter->SetAttributeString(sName, sValue);
  // StartRelSize is the single number 2 here, where the first emitter has the pair "1 1". The life
  // span has equal ends, a range of no width, and the attributes left out exercise the defaults.
  cXmlElement* pOld = document.CreateChildElement("ParticleEmitter");
  pOld->SetAttributeString("DrawType", "axis");
  pOld->SetAttributeString("StartRelSize", "2");
  pOld->SetAttributeString("MaxParticleNum", "5");
  pOld->SetAttributeString("MinLifeSpan", "1");
  pOld->SetAttributeString("MaxLifeSpan", "1");
  Check(document.SaveToFile(SeedPath("particles", "sparks.ps")), "sparks.ps");
}

// Declared ahead of its definition because the state and old-map writers below already call it.
void WriteBytes(const tWString& asPath, const std::string& asBytes);

// One element of every world-object kind a map holds, with its attributes set.
void WriteMapObjectsSeed() {
  cXmlDocumentTiny document("Level");
  cXmlElement* pPoint = document.CreateChildElement("PointLight");
  // The billboard and the particle system below name this light in their ConnectLight attribute,
  // so the three strings have to stay equal for the links to resolve.
  pPoint->SetAttributeString("Name", "Lamp");
  pPoint->SetAttributeInt("ID", 7);
  pPoint->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  pPoint->SetAttributeColor("DiffuseColor", cColor(1, 0.5f, 0.25f, 1));
  pPoint->SetAttributeFloat("Radius", 3);
  pPoint->SetAttributeString("Gobo", "gobo.dds");
  pPoint->SetAttributeString("GoboAnimMode", "Loop");
  pPoint->SetAttributeString("ShadowResolution", "Medium");
  pPoint->SetAttributeBool("FlickerActive", true);
  pPoint->SetAttributeFloat("FlickerOnMaxLength", 0.5f);
  pPoint->SetAttributeBool("FlickerFade", true);
  pPoint->SetAttributeFloat("FlickerOnFadeLength", 0.2f);
  pPoint->SetAttributeInt("ConnectedLightMaskID", 3);
  cXmlElement* pSpot = document.CreateChildElement("SpotLight");
  pSpot->SetAttributeFloat("FOV", 1.2f);
  pSpot->SetAttributeFloat("NearClipPlane", 0.2f);
  // Minus a quarter turn in radians, -π/2, around the first axis.
  pSpot->SetAttributeVector3f("Rotation", cVector3f(-1.5707964f, 0, 0));
  cXmlElement* pBox = document.CreateChildElement("BoxLight");
  pBox->SetAttributeVector3f("Size", cVector3f(2, 3, 4));
  pBox->SetAttributeInt("BlendFunc", 2);
  pBox->SetAttributeBool("UseSphericalHarmonics", true);
  cXmlElement* pSet = pBox->CreateChildElement("Irradiance")->CreateChildElement("Set");
  pSet->SetAttributeString("SetName", "Day");
  // 27 numbers are nine spherical harmonics coefficients for three colour channels; a different
  // count would no longer make a full set.
  pSet->CreateChildText("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27");
  cXmlElement* pBillboard = document.CreateChildElement("Billboard");
  pBillboard->SetAttributeVector2f("BillboardSize", cVector2f(1, 2));
  pBillboard->SetAttributeString("BillboardType", "Axis");
  pBillboard->SetAttributeBool("IsHalo", true);
  pBillboard->SetAttributeString("ConnectLight", "Lamp");
  cXmlElement* pPS = document.CreateChildElement("ParticleSystem");
  pPS->SetAttributeString("File", "sparks.ps");
  pPS->SetAttributeString("ConnectLight", "Lamp");
  cXmlElement* pFlare = document.CreateChildElement("LensFlare");
  pFlare->SetAttributeBool("ActiveFlare", true);
  pFlare->SetAttributeBool("ActiveMultiIris", true);
  pFlare->SetAttributeInt("MultiIrisCount", 8);
  pFlare->SetAttributeVector2l("MultiIrisTextureAtlasGrid", cVector2l(2, 2));
  pFlare->SetAttributeFloat("InnerFOV", 1);
  pFlare->SetAttributeFloat("OuterFOV", 2);
  pFlare->SetAttributeVector2f("RangeMax", cVector2f(10, 20));
  cXmlElement* pFog = document.CreateChildElement("FogArea");
  pFog->SetAttributeFloat("End", 9);
  pFog->SetAttributeVector3f("Scale", cVector3f(2, 4, 8));
  document.CreateChildElement("SoundEntity")->SetAttributeString("SoundEntityFile", "hum.ogg");
  document.CreateChildElement("ExposureArea")->SetAttributeFloat("Exposure", 1.5f);
  document.CreateChildElement("LightMask")->SetAttributeVector3f("Size", cVector3f(1, 2, 3));
  cXmlElement* pDecal = document.CreateChildElement("Decal");
  // The counts fit the arrays: for 4 vertices there are 16 position numbers (four apiece), 12
  // normal numbers and 12 texture coordinates (three apiece) and 16 tangent numbers (four apiece).
  // The 6 indices form two triangles and stay below 4.
  pDecal->SetAttributeInt("NumVerts", 4);
  pDecal->SetAttributeInt("NumInds", 6);
  pDecal->CreateChildElement("Positions")->SetAttributeString("Array", "0 0 0 1 1 0 0 1 1 1 0 1 0 1 0 1");
  pDecal->CreateChildElement("Normals")->SetAttributeString("Array", "0 0 1 0 0 1 0 0 1 0 0 1");
  pDecal->CreateChildElement("TexCoords")->SetAttributeString("Array", "0 0 0 1 0 0 1 1 0 0 1 0");
  pDecal->CreateChildElement("Tangents")->SetAttributeString("Array", "1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1");
  pDecal->CreateChildElement("Indices")->SetAttributeString("Array", "0 1 2 0 2 3");
  cXmlElement* pCircle = document.CreateChildElement("Circle");
  pCircle->SetAttributeInt("FileIndex", 0);
  pCircle->SetAttributeString("Name", "meadow");
  pCircle->SetAttributeVector2f("Center", cVector2f(3, 4));
  pCircle->SetAttributeFloat("Radius", 2);
  pCircle->SetAttributeString("BlendType", "Sub");
  cXmlElement* pPolygon = document.CreateChildElement("Polygon");
  pPolygon->SetAttributeInt("FileIndex", 0);
  pPolygon->SetAttributeFloat("MaxInfluence", 0.5f);
  pPolygon->SetAttributeFloat("FadeBorder", 1);
  // Three points are the fewest that enclose an area; they are written as child elements in the
  // order of the outline.
  for (const cVector2f& vPoint : {cVector2f(0, 0), cVector2f(4, 0), cVector2f(2, 3)})
    pPolygon->CreateChildElement("Point")->SetAttributeVector2f("Coords", vPoint);
  Check(document.SaveToFile(SeedPath("mapobjects", "level.xml")), "level.xml");
}

// A world's saved settings with two particle objects, one clipped by an entity box.
void WriteSavedStateSeed() {
  // The class infos must be registered before FindScriptClassInfo looks up cWorld below. The
  // particle class and its clip area are listed as well because the world saved here contains
  // both.
  for (const char* sClass : {"cWorld", "cEnvironmentParticles", "cEnvironmentParticles_ClipArea"})
    RegisterScriptClassInfo(sClass);
  // The world is created without any of the engine's modules; the calls below just change its
  // settings and create simple objects in it.
  cWorld world("seed", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetFogActive(true);
  world.SetFogEnd(30);
  world.SetEnvParticlesActive(true);
  // The clip entity has to exist before the rain can be given it as an area. The snow instead gets
  // a null spot light together with a number, so the two particle objects save different content.
  cDummyRenderable* pClip = world.CreateDummyRenderable("clip", false);
  world.CreateEnvironmentParticles("rain")->AddClipArea(pClip, false);
  world.CreateEnvironmentParticles("snow")->SetSpotLight(nullptr, 2);
  cSavedClassData data("seed", "cWorld", 0, "");
  // Save goes from the world to a tree of named values in data; EncodeSavedClassData then turns
  // this tree into the bytes of the seed. The world itself is never written directly.
  FindScriptClassInfo("cWorld")->Save(&world, &data);
  std::string sBytes;
  fuzz::EncodeSavedClassData(data, sBytes);
  WriteBytes(SeedPath("savedstate", "world.bin"), sBytes);
}

// An immediate-mode GUI's state: variables of every type, widget records, a fade, an
// oscillation and timers.
void WriteImGuiStateSeed() {
  // Registers the classes of the saved state before anything is saved through them.
  cImGui::RegisterSavedClasses();
  cGui gui;
  cGuiSet* pSet = gui.CreateSet("seed", nullptr);
  cImGui* pImGui = gui.CreateImGui("seed", pSet);
  // The state calls stand between Begin and End, as in a real GUI frame, and the saving comes
  // after the frame is closed.
  pImGui->Begin(0.1f);
  pImGui->SetStateInt("int", 3);
  pImGui->SetStateColor("color", cColor(1, 0, 0, 1));
  pImGui->DoToggleButton("toggle", u"", true, cVector3f(0, 0, 0), cVector2f(10, 10));
  pImGui->FadeStateVector3f("vector", cVector3f(1, 2, 3), 1);
  pImGui->FadeOscillateFloat("osc", 0, 1, 1);
  pImGui->AddTimer("timer", 1);
  pImGui->RepeatTimer("repeat", 0.5f);
  pImGui->End();
  cSavedClassData data("seed", "cImGui", 0, "");
  pImGui->SaveToClassData(&data);
  // The GUI object can go at this point because the encoder below works from data alone.
  gui.DestroyImGui(pImGui);
  std::string sBytes;
  fuzz::EncodeSavedClassData(data, sBytes);
  WriteBytes(SeedPath("imguistate", "imgui.bin"), sBytes);
}

// A map of two static objects in a combo and an entity, saved by the old format; the combo's
// member list as its own seed.
void WriteOldMapSeeds() {
  // Puts the work folder in effect for this function. The SeedPath results are not affected, since
  // main makes gRoot absolute.
  fuzz::cInWorkFolder inFolder;
  cVykeMap* pMap = fuzz::FuzzMap();
  // Creating a combo and adding it to the map are two separate steps. The objects join it in the
  // loop that follows.
  cEdStaticObjectCombo* pCombo = pMap->CreateCombo(0);
  pMap->AddCombo(pCombo);
  // Two different mesh files, the second in a sub-folder, give the saved map a file index with
  // more than one entry. WithFilenameInsteadOfIndex below depends on that, as it looks for index
  // 1.
  for (const auto& [sName, sFile] : {std::pair<const char*, const char*>{"rock", "cube.dae"},
                                     std::pair<const char*, const char*>{"stone", "models/crate.dae"}}) {
    iEdScnObject* pObject = fuzz::MakeStaticObject(pMap, sName, sFile, cVector3f(1, 0, 0));
    // A failed object is reported here and skipped on the next line, so the combo never gets a
    // null entry.
    Check(pObject != nullptr, "map object");
    if (pObject) pCombo->AddObject(pObject);
  }
  iEdObjectData* pEntity = pMap->GetTypeByName(u"Entity")->CreateData();
  pEntity->SetName(u"crate");
  // The entity data belongs to this function until CreateObject succeeds; if no object comes back,
  // the data is deleted here. On success it must not be deleted, because the object in the map was
  // made from it.
  if (iEdObject* pObject = pEntity->CreateObject(pMap->GetMainObjectContainer())) {
    pObject->FinishCreation(true);
  } else {
    delete pEntity;
    Check(false, "map object");
  }
  // A compound of both static objects, so its components are read too.
  std::vector<iEdScnObject*> vStatic;
  for (iEdScnObject* pObject : pCombo->GetObjects()) vStatic.push_back(pObject);
  Check(fuzz::MakeCompound(pMap, vStatic), "the compound");
  // The format is looked up by its display name and then cast without a check, so the name and the
  // class have to belong together.
  auto* pFormat = static_cast<cVykeMapFileFormatTundraOld*>(pMap->GetFileFormat("Tundra old format"));
  Check(pFormat->Save(SeedPath("oldmap", "level.map")), "level.map");
  std::string sLevel;
  // Reads back the file just saved, to derive a second seed from it. If it cannot be opened sLevel
  // stays empty, no index is found in it, and the Check on sByName reports that.
  if (FILE* pFile = std::fopen(cSystem::WideToUtf8(SeedPath("oldmap", "level.map")).c_str(), "rb")) {
    char vBuffer[4096];
    size_t lRead;
    while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sLevel.append(vBuffer, lRead);
    std::fclose(pFile);
  }
  // The name passed in is the file of the second object above, so the rewritten map still refers
  // to a mesh that exists in the work folder.
  const std::string sByName = WithFilenameInsteadOfIndex(sLevel, "models/crate.dae");
  Check(!sByName.empty(), "level_filename.map");
  WriteBytes(SeedPath("oldmap", "level_filename.map"), sByName);

  cXmlDocumentTiny document("Combos");
  pCombo->Save(&document);
  // The combo's own list is extended by two numbers whose value depends on the base a parser
  // assumes: 0x10 is 16 in hexadecimal, and 010 is 8 if read as octal but 10 if read as decimal.
  const tString sIDs = document.GetFirstElement("Combo")->GetAttributeString("ObjIds") + ", 0x10, 010";
  const std::string sPath = cSystem::WideToUtf8(SeedPath("objids", "list.txt"));
  FILE* pFile = std::fopen(sPath.c_str(), "wb");
  // The null test comes first, so fwrite is not reached when the file could not be opened. A short
  // write counts as a failure too.
  Check(pFile != nullptr && std::fwrite(sIDs.data(), 1, sIDs.size(), pFile) == sIDs.size(), "ObjIds list");
  if (pFile) std::fclose(pFile);
}

// Stores one value of each kind the setters below offer, spread over two sections, with negative
// numbers and a non-ASCII name among them. The path goes to the constructor, and Save writes
// there.
void WriteConfigSeed() {
  cConfigFile config(SeedPath("config", "settings.cfg"));
  config.SetString("Main", "Name", "Player \xC3\xA9");
  config.SetInt("Main", "Count", -42);
  config.SetFloat("Main", "Scale", 0.25f);
  config.SetBool("Main", "Enabled", true);
  config.SetVector2f("Vectors", "V2f", cVector2f(1.5f, -2));
  config.SetVector3f("Vectors", "V3f", cVector3f(1, 2, 3));
  config.SetVector2l("Vectors", "V2l", cVector2l(640, 480));
  config.SetVector3l("Vectors", "V3l", cVector3l(-1, 0, 1));
  config.SetColor("Vectors", "Color", cColor(0.1f, 0.2f, 0.3f, 0.4f));
  Check(config.Save(), "settings.cfg");
}

void WriteFontSeed() {
  cXmlDocumentTiny document("font");
  document.CreateChildElement("info")->SetAttributeInt("outline", 2);
  cXmlElement* pCommon = document.CreateChildElement("common");
  pCommon->SetAttributeInt("lineHeight", 32);
  pCommon->SetAttributeInt("base", 26);
  cXmlElement* pPage = document.CreateChildElement("pages")->CreateChildElement("page");
  pPage->SetAttributeInt("id", 0);
  // The page has id 0, and the characters below refer to it by that number in their page
  // attribute.
  pPage->SetAttributeString("file", "ui_0.pg");
  cXmlElement* pChars = document.CreateChildElement("chars");
  // Code 32 is the space, 65 and 66 are A and B, and 200 lies outside ASCII, which leaves a gap in
  // the numbering. lId % 8 sets x to 0, 1, 2 and 0, so with a width of 4 the areas overlap.
  for (int lId : {32, 65, 66, 200}) {
    cXmlElement* pChar = pChars->CreateChildElement("char");
    pChar->SetAttributeInt("id", lId);
    pChar->SetAttributeInt("x", lId % 8);
    pChar->SetAttributeInt("y", 1);
    pChar->SetAttributeInt("width", 4);
    pChar->SetAttributeInt("height", 6);
    pChar->SetAttributeInt("xoffset", -1);
    pChar->SetAttributeInt("yoffset", 3);
    pChar->SetAttributeInt("xadvance", 5);
    pChar->SetAttributeInt("page", 0);
  }
  Check(document.SaveToFile(SeedPath("font", "ui.fnt")), "ui.fnt");
}

// The project's two skins, and a small one with every kind of entry and value form.
void WriteSkinSeeds() {
  // The last argument picks between the two variants of the project's skin; the hand-made one
  // below adds forms of values to them.
  Check(cGuiAssets::WriteSkin(SeedPath("skin", "gui_default.skin"), false), "gui_default.skin");
  Check(cGuiAssets::WriteSkin(SeedPath("skin", "gui_test_rects.skin"), true), "gui_test_rects.skin");
  cXmlDocumentTiny document("Skin");
  cXmlElement* pAttribute = document.CreateChildElement("Attributes")->CreateChildElement("Attribute");
  pAttribute->SetAttributeString("type", "DefaultFontHighlightColor");
  // The fourth colour component is 9, far above the usual 0 to 1, so the reader meets a value out
  // of range.
  pAttribute->SetAttributeString("value", "1 0.5 0.25 9");
  cXmlElement* pFont = document.CreateChildElement("Fonts")->CreateChildElement("Font");
  pFont->SetAttributeString("type", "Default");
  pFont->SetAttributeString("file", "none.fnt");
  // The two sizes are separated by a comma, while the other lists in this skin use a space and
  // active_size uses a tab. The three separators together cover the ways of splitting.
  pFont->SetAttributeString("size", "10,12");
  cXmlElement* pGfx = document.CreateChildElement("GfxElements");
  cXmlElement* pAnimated = pGfx->CreateChildElement("Gfx");
  pAnimated->SetAttributeString("type", "PointerNormal");
  pAnimated->SetAttributeString("file", "spin.tga");
  pAnimated->SetAttributeString("animated", "True");
  pAnimated->SetAttributeString("anim_mode", "oscillate");
  pAnimated->SetAttributeString("anim_frame_time", "0.05");
  pAnimated->SetAttributeString("offset", "1 -2");
  pAnimated->SetAttributeString("active_size", "12\t12");
  cXmlElement* pRect = pGfx->CreateChildElement("Gfx");
  // This element has no file, just a colour and a material, so it stands for the plain filled
  // rectangle beside the animated image above.
  pRect->SetAttributeString("type", "WindowBackground");
  pRect->SetAttributeString("color", "0.1 0.2 0.3 0.9");
  pRect->SetAttributeString("material", "Modulative");
  Check(document.SaveToFile(SeedPath("skin", "small.skin")), "small.skin");
}

void WriteLanguageSeed() {
  cXmlDocumentTiny document("LANGUAGE");
  cXmlElement* pResources = document.CreateChildElement("RESOURCES");
  cXmlElement* pDir = pResources->CreateChildElement("Directory");
  pDir->SetAttributeString("Path", "lang/fonts");
  pDir->SetAttributeBool("AddSubDirs", true);
  cXmlElement* pCategory = document.CreateChildElement("CATEGORY");
  pCategory->SetAttributeString("Name", "Main");
  cXmlElement* pEntry = pCategory->CreateChildElement("Entry");
  pEntry->SetAttributeString("Name", "Title");
  // The text mixes two bracket codes, a line break and a character given by its number (8364 is
  // the euro sign), with an é in raw UTF-8 and with [x], which has neither of the two forms.
  pEntry->CreateChildText("Line one[br]costs 5[u8364] \xC3\xA9[x]");
  Check(document.SaveToFile(SeedPath("language", "english.lang")), "english.lang");
}

void WriteResourceDirsSeed() {
  cXmlDocumentTiny document("Resources");
  cXmlElement* pDir = document.CreateChildElement("Directory");
  // The two entries contrast: a relative folder that includes its sub-folders, and a path with a
  // leading slash that is marked as cache only.
  pDir->SetAttributeString("Path", "textures");
  pDir->SetAttributeBool("AddSubDirs", true);
  cXmlElement* pCache = document.CreateChildElement("Directory");
  pCache->SetAttributeString("Path", "/cache");
  pCache->SetAttributeBool("CacheOnly", true);
  Check(document.SaveToFile(SeedPath("resourcedirs", "resources.cfg")), "resources.cfg");
}

// Lets the real input back end record made-up SDL events, so the file has exactly the form the
// recorder writes and nothing about its layout is repeated here.
void WriteRecordingSeed() {
  const tWString sPath = SeedPath("recording", "input.rec");
  cLowLevelInputSDL input(nullptr, nullptr);
  // SDL's event queue has to be running before SDL_PushEvent can add anything to it.
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  input.StartInputRecording(sPath, false);
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    // The braces set the whole event to zero, so the fields not assigned here have fixed values
    // and do not change the recording from run to run.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The key codes of the letters follow one another, so the three frames press a, b and c; the
    // text event below carries the same letter.
    key.key.keysym.sym = SDLK_a + lFrame;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = static_cast<char>('a' + lFrame);
    SDL_PushEvent(&text);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The position runs through 0, 10 and 20 while the relative movement stays 3. The two are
    // independent fields of the event and need not agree.
    motion.motion.x = 10 * lFrame;
    motion.motion.xrel = 3;
    SDL_PushEvent(&motion);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.value = -1000;
    SDL_PushEvent(&axis);
    // The update comes after the four pushes, so that a recorded frame holds a key, a text, a
    // mouse and an axis event together.
    input.BeginInputUpdate();
    input.EndInputUpdate();
  }
  input.StopInputRecording();
  Check(cSystem::FileExists(sPath), "input.rec");
}

// Writes the bytes as they are, zero bytes included, and reports a failed open or a short write
// under the file's path. Empty content counts as written, because fwrite then returns 0 and the
// size is 0. The folder must already exist.
void WriteBytes(const tWString& asPath, const std::string& asBytes) {
  FILE* pFile = cSystem::FileOpen(asPath, u"wb");
  Check(pFile != nullptr && std::fwrite(asBytes.data(), 1, asBytes.size(), pFile) == asBytes.size(),
        cSystem::WideToUtf8(asPath));
  if (pFile) std::fclose(pFile);
}

// A cache of two entries, one linked under two keys, as the index written by the engine's XML
// writer, a zero byte and the sources.
// Script sources with an include (main file, zero byte, included file), and a bytecode cache
// file as a module writes it.
void WriteScriptSeeds() {
  const std::string sMain = "#include \"inc.vks\"\nclass cDoor { [nosave] int a; [volatile] float b; }\n"
                            "int main() { return Base(); }\n";
  const std::string sInclude = "int Base() { return 1; }\n";
  // The zero byte is added as a string of length one, because a zero inside a plain literal would
  // end the text there. The script source target cuts at the first zero byte, so the main text
  // itself must not hold one.
  WriteBytes(SeedPath("scriptsource", "main.vks"), sMain + std::string(1, '\0') + sInclude);
  // Metadata the builder would stop the process on, which the module refuses before it.
  const char* const kMetadata[] = {
      "[a]; [x] void f() {}",
      "class A { [a]; [x] void f() {} }",
      "class A { [a]; [=] int b; }",
      "namespace M { [=] }\n[x y] void f(float) {}",
      "class A { [a] A() {} [b] ~A() {} }",
      "[a] funcdef void F();\n[b] typedef float real;\n[c] import void h() from \"x\";",
      "[b] shared [=] class X {}",
      "#include \"inc.vks\"\n[a] int x;",
  };
  // The tail behind the zero byte is the included file for all of these, but just the last entry
  // has an include line that pulls it in; that tail also ends in a metadata block with no member
  // after it.
  for (size_t i = 0; i < std::size(kMetadata); ++i) {
    WriteBytes(SeedPath("scriptsource", "metadata" + std::to_string(i) + ".vks"),
               std::string(kMetadata[i]) + std::string(1, '\0') + "class B { [nosave] int c; [a]; }");
  }

  // The value-API target: three floats, two ints and a float, then two texts split by a zero.
  const float vFloats[3] = {1.5f, -2.f, 3.f};
  const int32_t vInts[2] = {2, -1};
  const float fLast = 0.5f;
  std::string sValues(24, '\0');
  // The copies fill offsets 0 to 11, 12 to 19 and 20 to 23, the layout the value target reads with
  // memcpy in the same byte order. The result is gA = 1.5, gB = -2, gC = 3, gI = 2, gJ = -1 and gD
  // = 0.5, which passes the division guard in its script.
  std::memcpy(sValues.data(), vFloats, sizeof(vFloats));
  std::memcpy(sValues.data() + 12, vInts, sizeof(vInts));
  std::memcpy(sValues.data() + 20, &fLast, sizeof(fLast));
  WriteBytes(SeedPath("scriptvalueapi", "values.bin"), sValues + "1,2 3.5" + std::string(1, '\0') + "*a*b");

  // The bytecode target's own script, built in a folder of its own: the seed is its cache with
  // the folder written as the target's placeholder, signed with the target's fixed key.
  const fs::path base = gRoot / "scriptbytecode-work";
  // The padding brings the path to the placeholder's length. The cache stores a length in front of
  // each path, so a replacement of another length would make these stored lengths wrong.
  const fs::path work = fuzz::PaddedBytecodeFolder(base.string());
  Check(!work.empty(), "script bytecode folder");
  fs::create_directories(work / "script");
  WriteBytes(cSystem::Utf8ToWide((work / "script/main.vks").string()), fuzz::kBytecodeMain);
  WriteBytes(cSystem::Utf8ToWide((work / "script/inc.vks").string()), fuzz::kBytecodeInclude);
  {
    // The API registers on empty registries, as at an engine's start: the class infos the seeds
    // before this one left behind (saved GUI state, worlds) would otherwise read as types already
    // registered.
    ClearScriptApiRegistries();
    // The script engine and the module live in this inner block, so both are gone before the
    // registries are cleared again and the folder is removed.
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    script.SetBytecodeCacheFolder(cSystem::Utf8ToWide((work / "cache").string()));
    // The key used here need not be the fixed one: the signature the module writes is cut off
    // below and replaced.
    script.SetBytecodeCacheKeyFile(cSystem::Utf8ToWide((work / "settings/cache.key").string()));
    const tWString sPath = cSystem::Utf8ToWide((work / "script/main.vks").string());
    cScriptModuleAS module("seed", sPath, &script, script.GetScriptEngine(), &script.GetMessageBuffer());
    // Called with the same arguments as in the bytecode target, so both build the script in the
    // same way.
    Check(module.CreateFromFile(sPath, nullptr, nullptr, true), "script module");
    std::ifstream cache(fs::path(cString::To8Char(module.GetCacheFilePath(sPath))), std::ios::binary);
    std::string sCache((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    Check(sCache.size() > sizeof(tSha256Digest), "script bytecode cache");
    // Drops the signature at the end, which was taken over the real folder name and would not
    // match once the folder is replaced by the placeholder.
    sCache.resize(sCache.size() - sizeof(tSha256Digest));
    // Replace first, sign second: the target checks the signature over the placeholder form and
    // moves the paths into its own folder after that. The other order would give a seed that fails
    // this check.
    WriteBytes(SeedPath("scriptbytecode", "main.bc"),
               fuzz::SignedWithFuzzKey(fuzz::ReplaceAll(sCache, work.string(), fuzz::kBytecodeFolderMark)));
  }
  // Leaves the registries empty for the writers that still follow in main.
  ClearScriptApiRegistries();
  fs::remove_all(base);
}

// Sequences of calls: picks spread over the registered functions and methods, each with a few
// argument bytes (odd ones, so handle arguments get their fixture), long enough for several calls.
void WriteScriptApiCallSeeds() {
  for (int i = 0; i < 8; ++i) {
    std::string sBytes;
    for (int lCall = 0; lCall < 8; ++lCall) {
      // Numbers the 64 calls over all files from 0 to 63 and multiplies by 769 to spread them.
      // Call 1 gives 769, stored low byte first as 1 and 3; the largest, 63 * 769 = 48447, still
      // fits the two bytes.
      const int lPick = (i * 8 + lCall) * 769;
      // One call takes 16 bytes, the two of the pick and 14 for arguments, so a file is 8 * 16 =
      // 128 bytes long.
      sBytes += {static_cast<char>(lPick & 0xff), static_cast<char>((lPick >> 8) & 0xff), 5, 'a', 'b', 'c', 'd', 'e', 1,
                 0, 0, 0, 1, 1, 1, 1};
    }
    WriteBytes(SeedPath("scriptapi", "calls" + std::to_string(i) + ".bin"), sBytes);
  }
}

void WriteShaderCacheSeed() {
  const std::string sSources = "void main() {}\nvoid main() { }\n";
  cXmlDocumentTiny document("ShaderCache");
  cXmlElement* pCache = document.CreateChildElement("Cache");
  // Start and end offsets into sSources, with the end not included. The first source has 15
  // characters with its line break, so the second starts at 15 and runs to the end of the text.
  // Changing the first source means changing both 15s.
  const int vRanges[2][2] = {{0, 15}, {15, static_cast<int>(sSources.size())}};
  for (int i = 0; i < 2; ++i) {
    cXmlElement* pShader = pCache->CreateChildElement("Shader");
    pShader->SetAttributeString("Name", "plain");
    pShader->SetAttributeInt("ShaderType", i);
    pShader->SetAttributeString("Date", "7/3/2013 14:05:09");
    pShader->SetAttributeInt("SourceStart", vRanges[i][0]);
    pShader->SetAttributeInt("SourceEnd", vRanges[i][1]);
  }
  cXmlElement* pLinks = document.CreateChildElement("Links");
  for (const char* sKey : {"plain", "plainA"}) {
    cXmlElement* pLink = pLinks->CreateChildElement("Link");
    pLink->SetAttributeString("Name", sKey);
    // Both links point to entry 0 by its position in the cache list. Entry 1 has no link, so the
    // seed also holds a shader that no key leads to.
    pLink->SetAttributeInt("Shader", 0);
  }
  const tWString sIndex = SeedPath("shadercache", "index.xml");
  Check(document.SaveToFile(sIndex), "shader cache index");
  size_t lSize = 0;
  // The index is saved to a file and read back, which gives the exact bytes of the XML writer. A
  // null result is reported and then treated as an empty index, and delete[] accepts null.
  unsigned char* pIndex = cSystem::ReadWholeFile(sIndex, lSize);
  Check(pIndex != nullptr, "shader cache index");
  // The reader counts the zero byte it appends.
  std::string sSeed(reinterpret_cast<const char*>(pIndex), pIndex && lSize > 0 ? lSize - 1 : 0);
  delete[] pIndex;
  // The index file was just a step on the way; removing it leaves cache.bin as the one seed this
  // function writes.
  cSystem::RemoveFile(sIndex);
  // Puts one zero byte between the index and the sources. The source offsets count from sSources,
  // so they do not change with the length of the index.
  sSeed.push_back('\0');
  sSeed += sSources;
  WriteBytes(SeedPath("shadercache", "cache.bin"), sSeed);
}

// A fragment source with every directive, references, an include and the calls the translator
// rewrites.
void WritePrepParserSeed() {
  // The parts refer to each other: $Scale in the last statement names the @define at the top, and
  // avColor is declared inside the @ifdef branch that the body relies on. A change in one place
  // can break the reference in another.
  WriteBytes(SeedPath("prepparser", "frag.vksl"),
             "\x01// seed\n@define Scale 2.0\n@include sub/nested.vksl\n"
             "@ifdef A && Value\nuniform cVector4f avColor;\n@elseif B\n@else\n@endif\n"
             "void main(in cVector2f px_vUv, out cVector4f out_vColor : 0)\n{\n"
             "\tout_vColor = sample(diffuse, px_vUv) * lerp(-avColor, avColor, $Scale);\n}\n");
}

}  // namespace

// Takes the documents from the test helpers: a plain cube, a skinned strip and an animated node.
// The last one declares Z as the up axis and a unit of 0.01 metres, so its reader has both an axis
// and a scale to convert.
void WriteColladaSeeds() {
  WriteBytes(SeedPath("collada", "cube.dae"), test::CubeDocument());
  WriteBytes(SeedPath("collada", "strip.dae"), test::SkinnedStripDocument());
  WriteBytes(SeedPath("collada", "walk.dae"),
             test::AnimatedNodeDocument(test::DaeAsset("Z_UP", "<unit meter=\"0.01\"/>")));
}

// FBX files as the import library's own writer makes them: a Z-up cube in inches with a
// material, a skinned, animated strip, and quads with a five-corner face.
void WriteFbxSeeds() {
  cFbxAxisSystem zUp;
  // Axes count from 0, so 2 is Z for up, and axis 1 with sign -1 makes -Y the front.
  zUp.mlUpAxis = 2;
  zUp.mlFrontAxis = 1;
  zUp.mlFrontSign = -1;
  const std::string sCube = cString::To8Char(SeedPath("fbx", "cube.fbx"));
  // FBX gives its unit as a number of centimetres: 2.54 is an inch, and the 100 of the quad scene
  // below is a metre.
  Check(WriteFbxAsciiFile(test::CubeScene(zUp, 2.54, cVector3f(0, 0, 10)), sCube), "cube.fbx");
  const std::string sLegs = cString::To8Char(SeedPath("fbx", "legs.fbx"));
  Check(WriteFbxAsciiFile(test::SkinnedScene(), sLegs), "legs.fbx");
  // Quads and a five-corner face without texture coordinates, as exporters write them.
  cFbxScene quads = test::CubeScene(cFbxAxisSystem{}, 100, cVector3f(0, 0, 0));
  quads.mvMeshes[0] = test::QuadCubeMesh();
  const int lFlat = test::AddNode(quads, "flat");
  // Mesh 1 is the pentagon, which is appended two lines further down. The number is right as long
  // as CubeScene comes with exactly one mesh, the one replaced by the quad cube above.
  quads.mvNodes[static_cast<size_t>(lFlat)].mlMesh = 1;
  quads.mvNodes[static_cast<size_t>(lFlat)].mvMaterials = {0};
  quads.mvMeshes.push_back(test::PentagonMesh());
  const std::string sQuads = cString::To8Char(SeedPath("fbx", "quads.fbx"));
  Check(WriteFbxAsciiFile(quads, sQuads), "quads.fbx");
}

// A dae_cache as the outside tools write it: every kind of record, through the XML writer.
void WriteColladaCacheSeed() {
  cXmlDocumentTiny document("ColladaCache");
  // Adds one of the top-level lists with its declared size. The caller must add as many children
  // as it states; LightRoot states 0 and gets none.
  const auto List = [&](const char* asName, int alSize) {
    cXmlElement* pList = document.CreateChildElement(asName);
    pList->SetAttributeInt("Size", alSize);
    return pList;
  };
  // The records refer to each other by Id: the geometry names material "mat", the material names
  // "#fx" with a leading hash, that texture names image "img", and the image names the file.
  // Renaming one Id breaks the chain.
  cXmlElement* pImage = List("ImageRoot", 1)->CreateChildElement("Image");
  pImage->SetAttributeString("Id", "img");
  pImage->SetAttributeString("Name", "img");
  pImage->SetAttributeString("Source", "wood.png");
  cXmlElement* pTexture = List("TextureRoot", 1)->CreateChildElement("Texture");
  pTexture->SetAttributeString("Id", "fx");
  pTexture->SetAttributeString("Name", "");
  pTexture->SetAttributeString("Image", "img");
  cXmlElement* pMaterial = List("MaterialRoot", 1)->CreateChildElement("Material");
  pMaterial->SetAttributeString("Id", "mat");
  pMaterial->SetAttributeString("Name", "mat");
  pMaterial->SetAttributeString("Texture", "#fx");
  List("LightRoot", 0);
  // The animation is linked in the same way: the channel takes sampler "s", and this takes sources
  // "t" and "v" for times and values. The target "root/trans" joins the node's Id and the Sid of
  // its transform, both written at the end of the document.
  cXmlElement* pAnim = List("AnimationRoot", 1)->CreateChildElement("Animation");
  pAnim->SetAttributeString("Id", "move");
  pAnim->SetAttributeString("TargetNode", "root");
  cXmlElement* pChannels = pAnim->CreateChildElement("ChannelVec");
  pChannels->SetAttributeInt("Size", 1);
  cXmlElement* pChannel = pChannels->CreateChildElement("Channel");
  pChannel->SetAttributeString("Id", "c");
  pChannel->SetAttributeString("Target", "root/trans");
  pChannel->SetAttributeString("Source", "s");
  cXmlElement* pSamplers = pAnim->CreateChildElement("SamplerVec");
  pSamplers->SetAttributeInt("Size", 1);
  cXmlElement* pSampler = pSamplers->CreateChildElement("Sampler");
  pSampler->SetAttributeString("Id", "s");
  pSampler->SetAttributeString("Target", "root/trans");
  pSampler->SetAttributeString("TimeArray", "t");
  pSampler->SetAttributeString("ValueArray", "v");
  cXmlElement* pSources = pAnim->CreateChildElement("SourceVec");
  pSources->SetAttributeInt("Size", 2);
  cXmlElement* pTimes = pSources->CreateChildElement("Source");
  pTimes->SetAttributeString("Id", "t");
  pTimes->SetAttributeString("Values", "0 1");
  cXmlElement* pValues = pSources->CreateChildElement("Source");
  pValues->SetAttributeString("Id", "v");
  // Two times need two values of three numbers: (0, 0, 0) at time 0 and (1, 2, 3) at time 1.
  pValues->SetAttributeString("Values", "0 0 0 1 2 3");
  cXmlElement* pCtrl = List("ControllerRoot", 1)->CreateChildElement("Controller");
  pCtrl->SetAttributeString("Id", "ctrl");
  pCtrl->SetAttributeString("Target", "g");
  const auto Numbers = [](cXmlElement* apParent, const char* asName, int alSize, const char* asText) {
    cXmlElement* pElement = apParent->CreateChildElement(asName);
    // A negative size leaves the attribute out, for the lists whose parent element already states
    // the count.
    if (alSize >= 0) pElement->SetAttributeInt("Size", alSize);
    pElement->CreateChildText(asText);
    return pElement;
  };
  Numbers(pCtrl, "Joints", 1, "root");
  Numbers(pCtrl, "Weights", 1, "1");
  // One joint has one matrix of 16 numbers, here the identity.
  Numbers(pCtrl, "Matrices", 1, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  cXmlElement* pPairVec = pCtrl->CreateChildElement("PairVec");
  pPairVec->SetAttributeInt("Size", 3);
  // PairNum says how many joint and weight pairs each of the three vertices has, one apiece. Pairs
  // then lists the three pairs with two indices each, six zeros that point to the single joint and
  // the single weight.
  Numbers(pPairVec, "PairNum", -1, "1 1 1");
  Numbers(pPairVec, "Pairs", 3, "0 0 0 0 0 0");
  cXmlElement* pGeom = List("GeometryRoot", 1)->CreateChildElement("Geometry");
  pGeom->SetAttributeString("Id", "g");
  pGeom->SetAttributeString("Name", "g");
  pGeom->SetAttributeString("Material", "mat");
  cXmlElement* pIndices = pGeom->CreateChildElement("IndexVec");
  pIndices->SetAttributeInt("Size", 3);
  Numbers(pIndices, "Indices", -1, "0 1 2");
  cXmlElement* pVertices = pGeom->CreateChildElement("VertexVec");
  pVertices->SetAttributeInt("Size", 3);
  // For three vertices there are 9 numbers in positions, normals and UV, three per vertex, and 12
  // in tangents, four per vertex. The parent's Size of 3 must go with all of them.
  Numbers(pVertices, "Positions", -1, "0 0 0 1 0 0 0 1 0");
  Numbers(pVertices, "Normals", -1, "0 0 1 0 0 1 0 0 1");
  Numbers(pVertices, "UV", -1, "0 0 0 1 0 0 0 1 0");
  Numbers(pVertices, "Tangents", -1, "1 0 0 1 1 0 0 1 1 0 0 1");
  cXmlElement* pExtra = pGeom->CreateChildElement("ExtraVertexVec");
  pExtra->SetAttributeInt("Size", 3);
  Numbers(pExtra, "ExtraNum", -1, "1 1 1");
  // Three records of four numbers: "0 0 0 0", "1 0 0 1" and "2 0 0 2". ExtraNum above assigns one
  // of them to each vertex.
  Numbers(pExtra, "ExtraVertex", 3, "0 0 0 0 1 0 0 1 2 0 0 2");
  cXmlElement* pScene = document.CreateChildElement("Scene");
  pScene->SetAttributeFloat("DeltaTime", 1);
  cXmlElement* pRoot = pScene->CreateChildElement("Root");
  for (const char* sId : {"root", "skin"}) {
    cXmlElement* pNode = pRoot->CreateChildElement("Node");
    pNode->SetAttributeString("Id", sId);
    pNode->SetAttributeString("Type", "JOINT");
    // The comparison goes through std::string so that the text is compared and not the addresses
    // of the literals. The node "skin" leads to the controller and through it to the geometry;
    // "root" has no source.
    pNode->SetAttributeString("Source", sId == std::string("skin") ? "ctrl" : "");
    cXmlElement* pTransforms = pNode->CreateChildElement("TransformRoot");
    cXmlElement* pTransform = pTransforms->CreateChildElement("Transform");
    pTransform->SetAttributeString("Sid", "trans");
    pTransform->SetAttributeString("Type", "translate");
    pTransform->SetAttributeString("Values", "0 0 0");
  }
  Check(document.SaveToFile(SeedPath("daecache", "input.dae_cache")), "input.dae_cache");
}

// A flat clip and one with moving stripes and colour, so inter frames carry real motion.
void WriteVideoSeeds() {
  Check(test::WriteFlatTheoraVideo(cSystem::WideToUtf8(SeedPath("video", "flat.ogv")), 32, 32, 4, 10, 40, 40),
        "flat.ogv");
  Check(test::WriteTheoraVideo(cSystem::WideToUtf8(SeedPath("video", "stripes.ogv")), 48, 32, 6, 25,
                               [](int alFrame, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
                                  std::vector<unsigned char>& avCr, int alWidth, int) {
                                 // i % alWidth is the column, so all rows are alike. Stripes 16
                                 // pixels wide alternate between 30 and 220 and move four pixels
                                 // to the left per frame: columns 0 to 15 are dark in frame 0, and
                                 // the first dark stripe ends at column 11 in frame 1.
                                 for (size_t i = 0; i < avY.size(); ++i)
                                   avY[i] = static_cast<unsigned char>(((i % alWidth) + alFrame * 4) % 32 < 16 ? 30 : 220);
                                 for (size_t i = 0; i < avCb.size(); ++i) {
                                   // The two colour planes move in opposite directions by 20 per
                                   // frame. Starting from 64 and 200 they reach 164 and 100 in
                                   // frame 5, so the values stay well inside a byte. Both planes
                                   // have the same size, so one index serves them.
                                   avCb[i] = static_cast<unsigned char>(64 + alFrame * 20);
                                   avCr[i] = static_cast<unsigned char>(200 - alFrame * 20);
                                 }
                               }),
        "stripes.ogv");
}

// Sound files of each format the library decodes: 16-bit PCM and float WAV, mono and stereo
// OGG, short enough that a block of mixing loops them.
void WriteSoundDecoderSeeds() {
  // WriteBytes takes a string, while the sound helpers return byte vectors; this copies the bytes
  // unchanged.
  auto bytes = [](const std::vector<uint8_t>& avBytes) { return std::string(avBytes.begin(), avBytes.end()); };
  const std::vector<float> vMono = test::SineSamples(1, 22050, 440, 0.5f, 300);
  const std::vector<float> vStereo = test::SineSamples(2, 44100, 1000, 0.25f, 300);
  // The last argument is the number of bits per sample: 16 gives the PCM file, and 32 on the next
  // line the float one.
  WriteBytes(SeedPath("sounddecode", "mono16.wav"), bytes(test::WavBytes(1, 22050, vMono, 16)));
  WriteBytes(SeedPath("sounddecode", "stereo_float.wav"), bytes(test::WavBytes(2, 44100, vStereo, 32)));
  WriteBytes(SeedPath("sounddecode", "mono.ogg"), bytes(test::OggBytes(1, 22050, vMono)));
  WriteBytes(SeedPath("sounddecode", "stereo.ogg"), bytes(test::OggBytes(2, 44100, vStereo)));
}

// An event project of every element kind, and a lipsync cache written by the back end from a
// short spoken sound (its model files written beside it).
void WriteSoundEventAndLipsyncSeeds() {
  // The names inside the text must fit together: the event's category is the path of the nested
  // "world/ambience", the layers name the wave as "bank/tone", and the parameter "p" is used by
  // the property and by the looping layer, which covers the upper half of its range from 0 to 1.
  WriteBytes(SeedPath("eventproject", "project.fev"),
             "<EventProject><Categories><Category Name=\"world\"><Category Name=\"ambience\"/></Category>"
             "</Categories><WaveBank Name=\"bank\"><Wave Name=\"tone\" File=\"tone.wav\"/></WaveBank>"
             "<Group Name=\"g\"><Group Name=\"sub\"><Event Name=\"one\" OneShot=\"true\"><Layer "
             "Wave=\"bank/tone\"/></Event></Group><Event Name=\"loop\" Category=\"world/ambience\" Mode=\"3D\" "
             "MaxPlaybacks=\"2\" MaxPlaybacksBehaviour=\"3\" MinDistance=\"1\" MaxDistance=\"20\"><Parameter "
             "Name=\"p\" Min=\"0\" Max=\"1\"/><Property Name=\"KeyOffParamName\" Value=\"p\"/><Layer "
             "Wave=\"bank/tone\" Loop=\"true\" Param=\"p\" Min=\"0.5\" Max=\"1\" Pitch=\"1\"/></Event></Group>"
             "</EventProject>");
  fuzz::cInWorkFolder inFolder;
  cSystem::CreateFolder(u"anno");
  // The model files must be in place before the lipsync object is made from this folder. The
  // lexicon contains "hello", the text passed with the sound below.
  WriteBytes(u"anno/HiQ40_20_38generic.hmm", "ANNO-MODEL 1\nsilence 0.02\nfricative 0.3\nwindow 20\n");
  WriteBytes(u"anno/anno.trig", "triggers\n");
  WriteBytes(u"anno/en_lexicon.alex", "hello h EH l OW\n");
  // 3200 samples of tone and 1600 of noise at 16000 per second make 0.2 and 0.1 seconds, so the
  // sound has a voiced and a hissing part for the analysis to tell apart.
  std::vector<float> vSpeech = test::SineSamples(1, 16000, 200, 0.5f, 3200);
  // Noise from a formula and not a random generator, so that runs give the same seed. The
  // remainder lies from 0 to 999 and the sample from -0.5 to 0.499; i = 1 gives 919 and so 0.419.
  for (int i = 0; i < 1600; ++i) vSpeech.push_back((i * 7919 % 1000) / 1000.0f - 0.5f);
  const std::vector<uint8_t> vWav = test::WavBytes(1, 16000, vSpeech);
  WriteBytes(u"speech.wav", std::string(vWav.begin(), vWav.end()));
  cLowLevelLipsyncAnno lipsync(u"anno/");
  // The result is not returned but written below the lipsync folder under the sound's name; the
  // next lines load it from there and save it as the seed.
  lipsync.GenerateResultFile(u"speech.wav", "hello");
  cBinaryBuffer cache;
  Check(cache.LoadFromFile(u"lipsync/speech.anno") && cache.SaveToFile(SeedPath("lipsynccache", "speech.anno")),
        "the lipsync cache");
}

// Speech for the lipsync back end's own readers (16- and 8-bit WAV, OGG, each with and without
// its text: the first byte), and its model folder's three files as the program installs them.
void WriteLipsyncReaderSeeds() {
  std::vector<float> vSpeech = test::SineSamples(1, 16000, 200, 0.5f, 3200);
  for (int i = 0; i < 1600; ++i) vSpeech.push_back(static_cast<float>(i * 7919 % 1000) / 1000.0f - 0.5f);
  // As used below, the lowest bit of the choice byte picks the format, 0 for WAV and 1 for OGG,
  // and the next bit adds the text. So 2 is WAV with text and 3 is OGG with text.
  auto seed = [](char acChoice, const std::vector<uint8_t>& avBytes) {
    return std::string(1, acChoice) + std::string(avBytes.begin(), avBytes.end());
  };
  const std::vector<uint8_t> vWav16 = test::WavBytes(1, 16000, vSpeech);
  // 8-bit PCM is unsigned: the 16-bit file's header with its samples' high bytes moved up by 128.
  const std::vector<uint8_t> vStereo16 = test::WavBytes(2, 11025, test::SineSamples(2, 11025, 300, 0.4f, 2000));
  // The first 44 bytes are the header of a plain PCM WAV file; the fields that depend on the
  // sample size are corrected below.
  std::vector<uint8_t> vWav8(vStereo16.begin(), vStereo16.begin() + 44);
  // Samples are little-endian, so the high byte is the second of the two. Adding 128 turns signed
  // into unsigned: 0 becomes 128, the middle, and 0xff, which is -1, becomes 127.
  for (size_t i = 44; i + 1 < vStereo16.size(); i += 2) vWav8.push_back(static_cast<uint8_t>(vStereo16[i + 1] + 128));
  // Overwrites four bytes in little-endian order, as WAV headers need it. It works on vWav8
  // itself, so the positions must lie inside the copied header.
  const auto put32 = [&vWav8](size_t alAt, uint32_t alValue) {
    for (int i = 0; i < 4; ++i) vWav8[alAt + i] = static_cast<uint8_t>(alValue >> (8 * i));
  };
  // Taken after the samples were added, because the size fields below depend on it.
  const uint32_t lData = static_cast<uint32_t>(vWav8.size() - 44);
  // The sizes must fit the shortened samples: offset 4 holds the file size without its first 8
  // bytes, 36 + data; offset 28 the bytes per second, 11025 frames of two one-byte channels;
  // offset 40 the data size. Rate and channel count stay as copied.
  put32(4, 36 + lData);
  put32(28, 11025 * 2);
  vWav8[32] = 2;  // bytes per frame
  vWav8[34] = 8;  // bits
  put32(40, lData);
  const std::vector<uint8_t> vOgg = test::OggBytes(1, 16000, vSpeech);
  WriteBytes(SeedPath("lipsyncaudio", "speech16.wav"), seed(0, vWav16));
  WriteBytes(SeedPath("lipsyncaudio", "speech16_text.wav"), seed(2, vWav16));
  WriteBytes(SeedPath("lipsyncaudio", "stereo8.wav"), seed(0, vWav8));
  WriteBytes(SeedPath("lipsyncaudio", "speech.ogg"), seed(1, vOgg));
  WriteBytes(SeedPath("lipsyncaudio", "speech_text.ogg"), seed(3, vOgg));

  const std::string sModel = "ANNO-MODEL 1\nsilence 0.02\nfricative 0.3\nwindow 20\n";
  const std::string sTriggers = "# Trigger set of the default model\n";
  const std::string sLexicon = "# words\na AH\nhello h EH l OW\nworld w ER l d\nquick k w IH k\n";
  // Packs two lengths into four bytes, low byte first, so a length must stay below 65536. The
  // model text has 50 characters and the triggers have 35, which gives 50, 0, 35, 0. The lexicon
  // needs no length, as it takes the rest.
  auto lengths = [](size_t alModel, size_t alTriggers) {
    return std::string{static_cast<char>(alModel & 0xff), static_cast<char>(alModel >> 8),
                       static_cast<char>(alTriggers & 0xff), static_cast<char>(alTriggers >> 8)};
  };
  WriteBytes(SeedPath("lipsyncmodel", "defaults"),
             lengths(sModel.size(), sTriggers.size()) + sModel + sTriggers + sLexicon);
}

// A mod's lookup folders: each category once, one under a sub-folder, one named by a path that
// leaves the mod and one of a category nobody registered.
void WriteLookupDirsSeed() {
  // The entries also vary in spelling: one category is written in lower case and one path ends
  // with a slash. The path "missing" adds a folder that this function does not create.
  WriteBytes(SeedPath("lookupdirs", "lookupdirs.cfg"),
             "<LookupDirs><Dir Category=\"StaticObjects\" Path=\"static_objects\" /><Dir Category=\"sounds\" "
             "Path=\"sounds/wind/\" /><Dir Category=\"Entities\" Path=\"../outside\" /><Dir Category=\"Maps\" "
             "Path=\"sounds\" /><Dir Category=\"Particles\" Path=\"missing\" /></LookupDirs>");
}

// The desktop's user folders: under the home folder, absolute (inside the fuzz folder, "$WORK")
// and the default for a key left out.
void WriteUserDirsSeed() {
  // The first folder name contains a space inside its quotes, so a reader that splits at blanks
  // would cut it short.
  WriteBytes(SeedPath("userdirs", "user-dirs.dirs"),
             "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desk top\"\nXDG_DOCUMENTS_DIR=\"$WORK/Docs\"\n"
             "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
}

// The editor's preferences as the program writes them on exit, with one viewport's modes.
void WritePreferencesSeed() {
  // The fading start of 12.5 lies below its end of 40, and the switches are a mix of true and
  // false, so that both words are in the seed. The two Mode elements have no attributes.
  WriteBytes(SeedPath("preferences", "Mapwright.prf"),
             "<Preferences><Performance LightsActive=\"true\" ParticleSystemsActive=\"false\" ShowSSAO=\"true\" "
             "ShowFog=\"false\" ShowSkybox=\"true\" ToggleDistanceCulling=\"false\" ShowUndergrowth=\"true\" "
             "CustomUndergrowthFading=\"true\" CustomUndergrowthFadingStart=\"12.5\" CustomUndergrowthFadingEnd=\"40\" "
             "ContinuousRendering=\"false\" /><CameraControllers><Maya /></CameraControllers><Viewports><Viewport>"
             "<Mode /><Mode /></Viewport></Viewports></Preferences>");
}

// A saved split map with two users and an object of most types: one seed per file, its first
// byte naming the file as the target counts them; the session file and the user list beside it.
void WriteMapSeeds() {
  fuzz::cInWorkFolder inFolder;
  // Both folders must exist before anything is saved: the user list goes to the first and the map
  // with its tracks to the second.
  cSystem::CreateFolder(u"editor");
  cSystem::CreateFolder(u"seedmap");
  // The shared map: the static-object type keeps its file index for the one map of a process.
  cVykeMap* pMap = fuzz::FuzzMap();
  auto* pFormat = static_cast<cVykeMapFileFormatSplit*>(pMap->GetFileFormat("Split"));
  // The map is shared with the other map writers, so it may already hold objects from
  // WriteOldMapSeeds, which main runs earlier.
  Check(fuzz::FillSplitFuzzMap(pMap), "the map's objects");
  pFormat->SetSharedID(fuzz::kFuzzSharedID);
  // A new ID is fetched right before each plane is created, so the second request can take the
  // first plane into account. One plane is active with a height, the other has a changed normal,
  // so the two records differ.
  cEdClipPlane* pPlane = pMap->CreateClipPlane(pMap->GetNewClipPlaneID());
  pPlane->SetActive(true);
  pPlane->SetHeight(2);
  pMap->CreateClipPlane(pMap->GetNewClipPlaneID())->SetNormal(2);

  const tWString sMain = u"seedmap/level.vkm";
  Check(pMap->Save(sMain), "the map seeds");
  const auto& vTracks = pFormat->GetTracks();
  for (size_t i = 0; i < vTracks.size(); ++i) {
    // The index is the position in the format's track list and is used for the file names as well.
    // Reordering the tracks changes what the first byte of existing seeds means.
    std::string sBytes(1, static_cast<char>(i));
    // A track without a file still gives a seed, which then consists of the index byte alone.
    if (FILE* pFile = std::fopen(cSystem::WideToUtf8(vTracks[i]->MakeFilePath(sMain)).c_str(), "rb")) {
      char vBuffer[4096];
      size_t lRead;
      while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sBytes.append(vBuffer, lRead);
      std::fclose(pFile);
    }
    WriteBytes(SeedPath("mapsplit", "track" + std::to_string(i)), sBytes);
    const std::string sByName = WithFilenameInsteadOfIndex(sBytes, "crate.dae");
    // Just the tracks that refer to file index 1 get this second form. The others return an empty
    // string, which is not an error here, unlike in WriteOldMapSeeds.
    if (!sByName.empty()) WriteBytes(SeedPath("mapsplit", "track" + std::to_string(i) + "_filename"), sByName);
    // The decal track with a decal and its stored mesh: one triangle.
    if (vTracks[i]->GetName() == u"Decal") {
      // A triangle with its counts kept in step: three vertices with 12 position numbers, 9
      // normal, 12 tangent and 9 texture numbers, and three indices below 3. The material is given
      // by name, with -1 as its index.
      const std::string sDecal =
          "<Decal ID=\"40\" Name=\"soot\" MaterialIndex=\"-1\" Material=\"soot.mat\" Offset=\"0.05\" "
          "Color=\"1 1 1 1\"><DecalMesh NumVerts=\"3\" NumInds=\"3\">"
          "<Positions Array=\"0 0 0 1 1 0 0 1 0 1 0 1 \" /><Normals Array=\"0 0 1 0 0 1 0 0 1 \" />"
          "<Tangents Array=\"1 0 0 1 1 0 0 1 1 0 0 1 \" /><TexCoords Array=\"0 0 0 1 0 0 0 1 0 \" />"
          "<Indices Array=\"0 1 2\" /></DecalMesh></Decal>";
      std::string sWithDecal = sBytes;
      // The spellings of the object list, tried in order: empty with a space, empty without one,
      // and last the end tag of a list that has content. The empty forms are opened up to hold the
      // decal; in the last case it goes behind the existing objects.
      const std::pair<const char*, std::string> vPlaces[] = {{"<Objects />", "<Objects>" + sDecal + "</Objects>"},
                                                             {"<Objects/>", "<Objects>" + sDecal + "</Objects>"},
                                                             {"</Objects>", sDecal + "</Objects>"}};
      for (const auto& [sWhere, sWith] : vPlaces) {
        const size_t lAt = sWithDecal.find(sWhere);
        if (lAt == std::string::npos) continue;
        sWithDecal.replace(lAt, std::string(sWhere).size(), sWith);
        // Stops after the first match. Otherwise the end tag just inserted would match the last
        // entry and the decal would be added a second time with the same ID.
        break;
      }
      // Reports a track in which none of the three spellings was found, since the text is then
      // unchanged.
      Check(sWithDecal != sBytes, "the decal seed");
      WriteBytes(SeedPath("mapsplit", "track" + std::to_string(i) + "_decal"), sWithDecal);
    }
  }

  cXmlDocumentTiny session("Session");
  cMapwrightSessionData(pMap).SaveToElement(&session);
  Check(session.SaveToFile(SeedPath("mapsession", "session")), "the session seed");
  // Writes the list to the editor folder inside the work folder, and the next lines read it from
  // there by its relative path.
  Check(pMap->SaveKnownUsers(), "the user list");
  std::string sUsers;
  if (FILE* pFile = std::fopen("editor/Users.lst", "rb")) {
    char vBuffer[4096];
    size_t lRead;
    while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sUsers.append(vBuffer, lRead);
    std::fclose(pFile);
  }
  WriteBytes(SeedPath("mapusers", "users"), sUsers);
}

// The batch and detail-mesh tracks of a saved split map: two combos over the static objects, and
// detail-mesh copies of two meshes in both users' sections.
void WriteMapTrackSeeds() {
  fuzz::cInWorkFolder inFolder;
  // The folders for the editor's files and the map are made before Save needs them.
  cSystem::CreateFolder(u"editor");
  cSystem::CreateFolder(u"seedtracks");
  cVykeMap* pMap = fuzz::FuzzMapWithObjects();
  pMap->RegisterUser(u"other@host", 5);
  cEdStaticObjectCombo* pFirst = pMap->CreateCombo(0);
  cEdStaticObjectCombo* pSecond = pMap->CreateCombo(3);
  cEdObjectIterator it;
  pMap->GetMainObjectContainer()->GetObjectIterator(it, true);
  for (int i = 0; it.HasNext(); ++i) {
    // Objects go to the combos in turn, even positions to the first and odd ones to the second, so
    // with two or more objects neither of them stays empty.
    auto* pObject = dynamic_cast<iEdScnObject*>(it.Next());
    (i % 2 ? pSecond : pFirst)->AddObject(pObject);
  }
  // The combos are added to the map after they have been filled; if the first cannot be added, the
  // second is not tried.
  Check(pMap->AddCombo(pFirst) && pMap->AddCombo(pSecond), "the seed combos");
  // Counts on across meshes and sections: 2 meshes, 2 sections and 2 records make eight copies
  // with the IDs 1 to 8, none of them used twice.
  uint32_t lID = 1;
  // Detail meshes are found by their loaded mesh: two of the meshes the fuzz map has loaded.
  for (const char16_t* sFile : {u"cube.dae", u"models/round/barrel.dae"}) {
    cEdDetailMesh* pDetailMesh = pMap->GetOrCreateDetailMesh(sFile);
    Check(pDetailMesh != nullptr, "the seed detail meshes");
    for (const char* sSection : {"other@host", "x"}) {
      cEdDetailMeshInstanceList* pList = pDetailMesh->GetOrCreateInstanceList(sSection);
      for (int i = 0; i < 2; ++i) {
        cEdDetailMeshRecord rec;
        rec.mlID = lID++;
        rec.mvPosition[1] = 2.5f;
        rec.mfRadius = 0.5f;
        rec.mlModStamp = 7;
        pList->CreateObject(rec);
      }
    }
  }
  pMap->SetDetailMeshMaxRange(321.5f);
  const tWString sMain = u"seedtracks/level.vkm";
  Check(pMap->Save(sMain), "the track seeds");
  // A track's file is the map's file name with a suffix, for example
  // seedtracks/level.vkm_DetailMeshes. Both tracks go to targets of their own, without an index
  // byte in front.
  for (const auto& [sSuffix, sTarget] : {std::pair<std::u16string, std::string>{u"_StaticObjectBatches", "mapbatches"},
                                         std::pair<std::u16string, std::string>{u"_DetailMeshes", "mapdetailmeshes"}}) {
    std::string sBytes;
    if (FILE* pFile = std::fopen(cSystem::WideToUtf8(sMain + sSuffix).c_str(), "rb")) {
      char vBuffer[4096];
      size_t lRead;
      while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sBytes.append(vBuffer, lRead);
      std::fclose(pFile);
    }
    Check(!sBytes.empty(), sTarget.c_str());
    WriteBytes(SeedPath(sTarget, "track"), sBytes);
  }
  // Takes the copies off the shared map again, so that the terrain and combo writers that follow
  // do not find them there.
  pMap->ClearDetailMeshes();
}

// Reads a whole file in steps of 4096 bytes until fread returns 0. A file that cannot be opened
// gives an empty string, so a caller cannot tell it from an empty file.
std::string ReadFileBytes(const tWString& asPath) {
  std::string sBytes;
  if (FILE* pFile = std::fopen(cSystem::WideToUtf8(asPath).c_str(), "rb")) {
    char vBuffer[4096];
    size_t lRead;
    while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sBytes.append(vBuffer, lRead);
    std::fclose(pFile);
  }
  return sBytes;
}

// An active terrain with a raised height map, a painted colour layer and blend layer 0: its
// track XML and the three images as a save stages them.
void WriteMapTerrainSeed() {
  fuzz::cInWorkFolder inFolder;
  cVykeMap* pMap = fuzz::FuzzMap();
  cEdTerrain* pTerrain = pMap->GetTerrain();
  pTerrain->CreateNew(32, 32, 16, 1, 10);
  pTerrain->SetActive(true);
  pTerrain->SetDiffuseColorActive(true);
  pTerrain->SetDiffuseColorBlendMode("Mul");
  auto* pHeights = static_cast<cHeightMap*>(pTerrain->GetHeightMapLayer()->GetCurrentData());
  // Raises 16 points along the diagonal in equal steps from 0 to 15 / 16 = 0.9375, so the height
  // image is neither flat nor the same in all rows.
  for (int i = 0; i < 16; ++i) pHeights->SetValue(i, i, i / 16.0f);
  // The pointer stays with this function: the terrain gets the layer through
  // AddBlendLayerFromData, and pBlend frees its own data at the end.
  std::unique_ptr<cEdTerrainBlendLayerData> pBlend(pTerrain->CreateBlendLayerData());
  pBlend->SetID(0);
  static_cast<cBitmap*>(pBlend->GetBitmap())->Clear(cColor(1, 0, 0, 0), 0, 0);
  pTerrain->AddBlendLayerFromData(pBlend.get());
  // The same name prefix goes to the XML writer and to the staging of the images, so both mean the
  // same image files.
  cXmlDocumentTiny doc("VYKEMapTrack_Terrain");
  std::set<tWString> setWritten;
  cVykeMapFileFormatSplitTrackTerrain::WriteTerrain(pMap, &doc, u"seedterrain_", setWritten);
  // Pairs of a staged file and the final name it stands for. Nothing moves the files to their
  // final names here, so the images are read from the first path and recognised by the second.
  std::vector<std::pair<tWString, tWString>> vStaged;
  Check(cVykeMapFileFormatSplitTrackTerrain::StageLayerImages(pMap, u"seedterrain_", vStaged) &&
            doc.SaveToFile(u"seedterrain.xml"),
        "the terrain seed");
  std::string sInput = ReadFileBytes(u"seedterrain.xml");
  for (const std::string& sSuffix : fuzz::TerrainImageSuffixes()) {
    // The separator is added for each suffix even if no staged image matches it. The parts
    // therefore keep their position: an image that is absent leaves an empty part and does not
    // shift the later ones.
    sInput += fuzz::TerrainPartSeparator();
    for (const auto& [sStaged, sFinal] : vStaged) {
      if (sFinal == u"seedterrain_" + cString::To16Char(sSuffix) + u".dds") sInput += ReadFileBytes(sStaged);
    }
  }
  // The staged images have been copied into the input, so they are removed from the work folder.
  for (const auto& [sStaged, sFinal] : vStaged) cSystem::RemoveFile(sStaged);
  WriteBytes(SeedPath("mapterrain", "terrain"), sInput);
  // Puts the shared map's terrain back, so that the combo writer after this one does not work on a
  // map with an active terrain.
  pMap->GetTerrain()->Reset();
}

// The engine map loader's files, each with the byte that picks it in front.
void WriteMapLoaderSeeds() {
  for (size_t i = 0; i < fuzz::kMapLoaderFiles.size(); ++i) {
    const fuzz::cMapLoaderFile& file = fuzz::kMapLoaderFiles[i];
    const std::string sName = std::string("file") + std::to_string(i);
    // The index serves twice, in the seed's name and as the byte that picks the file, so the order
    // of the list is part of the input format.
    WriteBytes(SeedPath("maploader", sName), std::string(1, static_cast<char>(i)) + file.msText);
  }
}

// A combo file of the shared map's compound of two static objects, with their meshes for the
// thumbnail and the file index that names them.
void WriteComboSeed() {
  fuzz::cInWorkFolder inFolder;
  cSystem::CreateFolder(u"editor");
  cVykeMap* pMap = fuzz::FuzzMap();
  // Supplies the objects the search below needs, the compound among them.
  Check(fuzz::FillSplitFuzzMap(pMap), "the combo's objects");
  cEdObjCompound* pCompound = nullptr;
  cEdObjectIterator it;
  pMap->GetMainObjectContainer()->GetObjectIterator(it, true);
  while (it.HasNext() && pCompound == nullptr) pCompound = dynamic_cast<cEdObjCompound*>(it.Next());
  // The null test keeps Write from being called without a compound; a map that has none is
  // reported under the same name as a failed write.
  Check(pCompound != nullptr && cEdComboFile::Write(pCompound, SeedPath("combo", "pair.cmb")), "the combo seed");
}

int main(int argc, char** argv) {
  // A wrong call ends with 2, which keeps it apart from the 1 for seeds that could not be written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  // Made absolute before any writer runs, because several of them work inside the fuzz work
  // folder, where a relative output path would lead somewhere else.
  gRoot = fs::absolute(argv[1]);
  fuzz::InitProcess();
  WriteMeshSeeds();
  WriteMaterialSeeds();
  WriteUndergrowthMaterialSeed();
  WriteDdsSeeds();
  WriteImageLibrarySeeds();
  WriteXmlSeed();
  WriteParticleSeeds();
  WriteSoundEntitySeed();
  WriteSurfaceDataSeed();
  WriteShapeBlobSeeds();
  WriteMapObjectsSeed();
  WriteSavedStateSeed();
  WriteImGuiStateSeed();
  WriteConfigSeed();
  WriteOldMapSeeds();
  WriteFontSeed();
  WriteSkinSeeds();
  WriteLanguageSeed();
  WriteResourceDirsSeed();
  WriteRecordingSeed();
  WriteShaderCacheSeed();
  WriteColladaSeeds();
  WriteColladaCacheSeed();
  WriteFbxSeeds();
  WritePrepParserSeed();
  WriteVideoSeeds();
  WriteSoundDecoderSeeds();
  WriteSoundEventAndLipsyncSeeds();
  WriteLipsyncReaderSeeds();
  WriteLookupDirsSeed();
  WriteUserDirsSeed();
  WritePreferencesSeed();
  WriteMapSeeds();
  WriteMapTrackSeeds();
  WriteMapTerrainSeed();
  WriteMapLoaderSeeds();
  WriteComboSeed();
  // Runs after the world and GUI state writers, whose class registrations it clears. Those writers
  // register what they need themselves, so a new writer placed after this call has to do the same.
  WriteScriptSeeds();
  WriteScriptApiCallSeeds();
  WriteBytes(SeedPath("mapcache", "cache"), fuzz::MapCacheSeed());
  WriteBytes(SeedPath("maploaderold", "map"), fuzz::kMapLoaderOldMap);
  // The position of a material is given once as three numbers with colons between them and once as
  // a plain word, and one of the paths in the last list climbs out of its folder.
  WriteBytes(SeedPath("preloadcache", "cache"),
             "<PreloadCache><Materials><Material Path=\"textures/rock.mat\" DebugPos=\"1.000000 : 2.000000 : "
             "3.000000\" /><Material Path=\"grass.mat\" DebugPos=\"DetailMesh\" /></Materials><EntFiles><File "
             "Path=\"crate.ent\" /></EntFiles><ParticleSystems><File Path=\"smoke.ps\" /></ParticleSystems><AINodes><Node "
             "Path=\"walk\" /><Node Path=\"../up\" /></AINodes></PreloadCache>");
  // The root and the failure counter are passed along because both have internal linkage here and
  // cannot be reached from another source file.
  fuzz::WriteUserClassAndEntitySeeds(gRoot, glFailures);
  Check(fuzz::WriteHeightMapSeeds(gRoot), "height maps");
  Check(fuzz::WriteSharingSeeds(gRoot), "the sharing seeds");
  // The first hash is larger than a signed 64-bit number can hold but fits an unsigned one, so a
  // reader has to parse it as unsigned. The second entry leaves out the triangle count and the
  // bounds, and its index of 255 is the largest value of a byte.
  WriteBytes(SeedPath("browserindex", "cache"), "<Cache Version=\"6\"><Entry Hash=\"14369788451272930100\" PhIdx=\"0\" TStamp=\"1000000000\" Name=\"rock01\" Status=\"4\" Tris=\"12\" BVMin=\"0 0 0\" BVMax=\"1 1 1\" /><Entry Hash=\"7\" PhIdx=\"255\" TStamp=\"0\" Name=\"gone\" Status=\"3\" /></Cache>");
  // A root folder with two sub-folders, one of them without an entry list. The entry for wall.dds
  // has its type and size, while the others come without them, so both forms of a texture record
  // are present.
  WriteBytes(SeedPath("textureindex", "cache"), "<Textures Version=\"5\"><RootDir RelPath=\"\" DateModified=\"1\"><Entries><Texture Filename=\"wall.dds\" EntryName=\"wall.dds\" DateModified=\"1\" Type=\"2D\" Size=\"16 8 1\" /><Texture Filename=\"gone.dds\" EntryName=\"gone.dds\" DateModified=\"0\" /></Entries><SubDirs><Dir RelPath=\"old\" DateModified=\"1\"><Entries><Texture Filename=\"brick.dds\" EntryName=\"brick.dds\" DateModified=\"0\" /></Entries></Dir><Dir RelPath=\"lost\" DateModified=\"0\" /></SubDirs></RootDir></Textures>");
  return glFailures == 0 ? 0 : 1;
}
