#pragma once

// The generated level the editor benchmarks open, save and edit: a thousand distinct cube meshes
// (COLLADA files of different sizes), each with its own material and DDS texture, and a map of
// static objects on a grid that use them in turn. The files are written into a folder the
// caller adds to the engine's resources, so the mesh, material and texture managers and the file
// index all take part.

#include <cstdio>
#include <string>

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke::bench {

constexpr int kLevelMeshes = 1000;
// Objects stand on a grid this many wide, 2 apart.
constexpr int kLevelColumns = 400;
constexpr float kLevelSpacing = 2.0f;

inline std::string LevelMeshName(int alMesh) {
  char sName[32];
  std::snprintf(sName, sizeof(sName), "mesh_%04d.dae", alMesh % kLevelMeshes);
  return sName;
}

// The side of mesh i's cube: 0.5 to 1.5.
inline double LevelMeshScale(int alMesh) { return 0.5 + static_cast<double>(alMesh % 11) * 0.1; }

// Object i's turn about Y in radians: i degrees.
inline float LevelRotationY(int alObject) { return static_cast<float>(alObject % 360) * 0.0174533f; }

// Mesh i's 8 x 8 texture as an uncompressed DDS file.
inline bool WriteLevelTexture(const tWString& asPath, int alMesh) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(8, 8, 1), ePixelFormat_RGBA);
  unsigned char* pData = bitmap.GetData(0, 0)->mpData;
  for (int i = 0; i < 8 * 8 * 4; ++i) pData[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : (alMesh * 7 + i) % 256);
  cBitmapLoaderDDS writer;
  return writer.SaveBitmap(&bitmap, asPath, 0);
}

// A cube of side 0.5 to 1.5 whose texture, material and mesh carry the number in their names.
inline bool WriteLevelMesh(test::cTempFolder& aFolder, const std::string& asSubFolder, int alMesh) {
  char sTexture[32], sMaterial[32];
  std::snprintf(sTexture, sizeof(sTexture), "tex_%04d.dds", alMesh);
  std::snprintf(sMaterial, sizeof(sMaterial), "tex_%04d.mat", alMesh);
  if (!WriteLevelTexture(aFolder.Path(asSubFolder + "/" + sTexture), alMesh)) return false;
  aFolder.Write(asSubFolder + "/" + sMaterial, std::string("<Material><Main Type=\"SolidDiffuse\" /><TextureUnits>") +
                                                   "<Diffuse File=\"" + sTexture + "\" /></TextureUnits></Material>");
  const std::string sMaterials =
      std::string("<library_images><image id=\"img\"><init_from>") + sTexture +
      "</init_from></image></library_images>"
      "<library_effects><effect id=\"fx\"><profile_COMMON><technique><phong><diffuse><texture texture=\"img\"/>"
      "</diffuse></phong></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>";
  const std::string sScale = std::to_string(LevelMeshScale(alMesh));
  const std::string sDocument = test::DaeDocument(
      test::DaeAsset(), sMaterials + "<library_geometries>" + test::DaeCubeGeometry("cube") + "</library_geometries>" +
                            test::DaeScene("<node id=\"cube-node\" name=\"Cube\"><scale>" + sScale + " " + sScale +
                                           " " + sScale + "</scale><instance_geometry url=\"#cube\"/></node>"));
  aFolder.Write(asSubFolder + "/" + LevelMeshName(alMesh), sDocument);
  return true;
}

inline bool WriteLevelAssets(test::cTempFolder& aFolder, const std::string& asSubFolder) {
  aFolder.MakeFolder(asSubFolder);
  for (int i = 0; i < kLevelMeshes; ++i) {
    if (!WriteLevelMesh(aFolder, asSubFolder, i)) return false;
  }
  return true;
}

inline cVector3f LevelPosition(int alObject) {
  return cVector3f(static_cast<float>(alObject % kLevelColumns) * kLevelSpacing, 0.0f,
                   static_cast<float>(alObject / kLevelColumns) * kLevelSpacing);
}

// Static objects "StaticObject_<i>" at the grid positions, turned about Y by i degrees, object i
// with mesh i modulo the mesh count, in the container as the editor's user's; false when one
// could not be made.
inline bool AddLevelObjects(cEdObjectContainer* apContainer, int alObjects, const tString& asSection,
                            int alFirstID = 1) {
  cXmlElement element("StaticObject", nullptr);
  element.SetAttributeInt("FileIndex", -1);
  element.SetAttributeString("Section", asSection);
  for (int i = 0; i < alObjects; ++i) {
    element.SetAttributeInt("ID", alFirstID + i);
    element.SetAttributeString("Name", "StaticObject_" + std::to_string(i));
    element.SetAttributeString("Filename", LevelMeshName(i));
    element.SetAttributeVector3f("WorldPos", LevelPosition(i));
    element.SetAttributeVector3f("Rotation", cVector3f(0, LevelRotationY(i), 0));
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(apContainer, &element);
    if (pObject == nullptr) return false;
    pObject->FinishCreation(true);
  }
  return true;
}

}  // namespace vyke::bench
