/*
 * Holds the map's texts as compile-time constants that the fuzz targets write to disk. For every
 * input the split-map target walks the array, fills the entry picked by the first byte with the
 * rest of the input and writes the others from their text, so a file replaced by one input is
 * restored by the next. The entity text takes another path: the engine's Make writes it once as
 * "box.ent", beside the "box.msh" it names.
 */
#pragma once

// The split map the engine's map-loader fuzz target loads: a main file and its tracks, each a
// small file of every kind the loader reads, so an input that replaces one of them meets all
// the others. The seed maker writes one seed per file from the same texts.

#include <array>
#include <cstdint>
#include <string>

namespace vyke::fuzz {

// Both pointers refer to string literals in the table below, so an entry owns nothing and stays
// valid for the whole process.
struct cMapLoaderFile {
  // Must not be null: FilePath reads its first character to tell the main file from a track.
  const char* msName;  // "" for the main file, else the track name
  // Its length is counted up to the terminating zero, so a zero byte inside the text would cut the
  // written file short.
  const char* msText;
};

// Entry 0 must stay the main file, because the target passes its path to LoadMap. The order also
// decides what an input replaces: first bytes 12 and 29 both pick "StaticObject", as 29 % 17 is
// 12. The tracks refer to one another, so IDs and names must change together: "glow" and "p" name
// the light "lamp", whose mask ID 8 is the LightMaskBox, and the batch lists static objects 20 and
// 22 plus 99, which no object here has. "Trigger" matches the area loader that Make registers.
inline constexpr std::array<cMapLoaderFile, 17> kMapLoaderFiles = {{
    {"", R"(<VykeMap><GlobalSettings>
  <Fog Active="true" Color="0.5 0.5 0.5 1" FadeEnd="40" /><DirLight Active="true" Direction="0 -1 0" />
  <DistanceCulling Active="true" /><PostEffects ToneMappingKey="0.4" />
  <EnvParticles Active="true"><EnvParticle Name="snow" NumParticles="10" BoxSize="5" /></EnvParticles>
</GlobalSettings><OcclusionPlanes>
  <Plane WorldPos="0 1 0" IsSortPlane="true" SortPrio="3" /><Plane WorldPos="0 1 0" Rotation="3.1415 0 0" IsSortPlane="true" />
</OcclusionPlanes></VykeMap>)"},
    {"Entity", R"(<Entity><Section Name="a">
  <FileIndex_Entities NumOfFiles="1"><File Id="0" Path="box.ent" /></FileIndex_Entities>
  <Objects><Entity Name="crate" ID="1" FileIndex="0" WorldPos="1 0 0"><Pose Hash="5">1 0 0 0 0 0 0</Pose></Entity>
  <Entity Name="far" ID="2" Filename="box.ent" WorldPos="20000 0 0" /></Objects></Section></Entity>)"},
    {"Area", R"(<Area><Section Name="a"><Objects><Area Name="zone" ID="3" AreaType="Trigger" Scale="2 2 2">
  <UserVariables><Var Name="A" Value="1" /></UserVariables></Area></Objects></Section></Area>)"},
    {"Billboard", R"(<Billboard><Section Name="a"><Objects>
  <Billboard Name="glow" ID="4" BillboardSize="1 1" ConnectLight="lamp" /></Objects></Section></Billboard>)"},
    {"ExposureArea", R"(<ExposureArea><Objects><ExposureArea Name="e" ID="5" /></Objects></ExposureArea>)"},
    {"FogArea", R"(<FogArea><Objects><FogArea Name="f" ID="6" /></Objects></FogArea>)"},
    {"Light", R"(<Light><Section Name="a"><Objects>
  <PointLight Name="lamp" ID="7" Radius="3" ConnectedLightMaskID="8" /><SpotLight Name="spot" ID="9" />
  <BoxLight Name="box" ID="10" /></Objects></Section>
  <IrradianceSets><Set Name="day" Priority="1" /></IrradianceSets></Light>)"},
    {"LightMask", R"(<LightMask><Objects><LightMaskBox Name="mask" ID="8" /></Objects></LightMask>)"},
    {"ParticleSystem", R"(<ParticleSystem><Objects><ParticleSystem Name="p" ID="11" ConnectLight="lamp" /></Objects></ParticleSystem>)"},
    {"Sound", R"(<Sound><Objects><Sound Name="s" ID="12" /></Objects></Sound>)"},
    {"LensFlare", R"(<LensFlare><Objects><LensFlare Name="l" ID="13" /></Objects></LensFlare>)"},
    {"DetailMeshes", R"(<DetailMeshes><Objects MaxRange="30"><DetailMesh File="box.msh" NumOfInstances="2">
  <DetailMeshEntityPositions>0 0 0 1 0 1</DetailMeshEntityPositions>
  <DetailMeshEntityRotations>1 0 0 0 1 0 0 0</DetailMeshEntityRotations>
  <DetailMeshEntityRadii>1 1</DetailMeshEntityRadii>
  <DetailMeshEntityColors>1 1 1 0.5 0.5 0.5</DetailMeshEntityColors>
</DetailMesh></Objects></DetailMeshes>)"},
    {"StaticObject", R"(<StaticObject><Section Name="a">
  <FileIndex_StaticObjects NumOfFiles="2"><File Id="0" Path="box.msh" /><File Id="1" Path="box.ent" /></FileIndex_StaticObjects>
  <Objects><StaticObject Name="s1" ID="20" FileIndex="0" WorldPos="1 0 0" ColorMul="0.5 0.5 0.5 1" />
  <StaticObject Name="s2" ID="21" FileIndex="1" Scale="2 2 2" Collides="false" />
  <StaticObject Name="s3" ID="22" MeshFilename="box.msh" IllumColor="1 0 0 1" /></Objects></Section></StaticObject>)"},
    {"Decal", R"(<Decal><Section Name="a"><Objects><Decal Name="d" ID="23" Offset="0.05" Material="x.mat">
  <DecalMesh NumVerts="3" NumInds="3"><Positions Array="0 0 0 1 1 0 0 1 0 0 1 1" /><Indices Array="0 1 2" /></DecalMesh>
</Decal></Objects></Section></Decal>)"},
    {"Primitive", R"(<Primitive><Objects><Plane Name="p" ID="24" StartCorner="0 0 0" EndCorner="2 0 2" /></Objects></Primitive>)"},
    {"StaticComboArea", R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="10 10 10" /></Objects></StaticComboArea>)"},
    {"StaticObjectBatches", R"(<StaticObjectBatches><Combo ID="1" ObjIds="20 22 99" /></StaticObjectBatches>)"},
}};

// The entity file the entity track names, over the fuzz folder's mesh "box.msh".
inline constexpr const char* kMapLoaderEntity =
    R"(<Entity><ModelData><Mesh Filename="box.msh"><SubMesh Name="body" ID="1" /></Mesh></ModelData>
<UserDefinedVariables EntityType="Prop" /></Entity>)";

}  // namespace vyke::fuzz
