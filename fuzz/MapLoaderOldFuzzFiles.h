/*
 * Holds one small XML map as a raw string literal, so quotes and line breaks stand in it
 * unescaped. Its records refer to one another by file index, ID and name, which makes the values
 * depend on each other: changing an ID or a file list changes what other elements point at.
 */
#pragma once

// The single-file map the old-format loader's fuzz target starts from: every section the loader
// reads, small. The seed maker writes it as the target's seed.

namespace vyke::fuzz {

// FileIndex counts within the list of its own section: index 0 is box.msh for s1 but box.ent for
// crate. s3 has no index and names its mesh directly. The combo lists 20, 22 and 99, and no object
// has ID 99, so one reference leads nowhere. The lamp names mask ID 8 before that mask appears.
// Array lengths follow the counts: two detail instances take 6 position, 8 rotation, 2 radius and
// 6 colour numbers, and the decal's 3 vertices take 12 position numbers, four each.
inline constexpr const char* kMapLoaderOldMap = R"(<MapData><MapContents FogActive="true" FogColor="0.5 0.5 0.5 1" FogEnd="40"
  SkyBoxActive="true" DirLightActive="true" DirLightShadowCasterDist="20" DetailMeshMaxRange="30" ToneMappingKey="0.4"
  DistanceCullingActive="true">
  <FileIndex_StaticObjects NumOfFiles="2"><File Id="0" Path="box.msh" /><File Id="1" Path="box.ent" /></FileIndex_StaticObjects>
  <FileIndex_Entities NumOfFiles="1"><File Id="0" Path="box.ent" /></FileIndex_Entities>
  <FileIndex_Decals NumOfFiles="1"><File Id="0" Path="x.mat" /></FileIndex_Decals>
  <GlobalSettings><EnvParticles Active="true"><EnvParticle Name="snow" NumParticles="10" BoxSize="5" /></EnvParticles></GlobalSettings>
  <StaticComboAreas><Area WorldPos="0 0 0" Scale="10 10 10" /></StaticComboAreas>
  <StaticObjects><StaticObject Name="s1" ID="20" FileIndex="0" WorldPos="1 0 0" ColorMul="0.5 0.5 0.5 1" />
    <StaticObject Name="s2" ID="21" FileIndex="1" Scale="2 2 2" Collides="false" />
    <StaticObject Name="s3" ID="22" MeshFilename="box.msh" IllumColor="1 0 0 1" /></StaticObjects>
  <Primitives><Plane Name="p" ID="24" StartCorner="0 0 0" EndCorner="2 0 2" /></Primitives>
  <Decals><Decal Name="d" ID="23" Offset="0.05" FileIndex="0"><DecalMesh NumVerts="3" NumInds="3">
    <Positions Array="0 0 0 1 1 0 0 1 0 0 1 1" /><Indices Array="0 1 2" /></DecalMesh></Decal></Decals>
  <StaticObjectCombos><Combo ID="1" ObjIds="20 22 99" /></StaticObjectCombos>
  <DetailMeshes MaxRange="30"><DetailMesh File="box.msh" NumOfInstances="2">
    <DetailMeshEntityPositions>0 0 0 1 0 1</DetailMeshEntityPositions>
    <DetailMeshEntityRotations>1 0 0 0 1 0 0 0</DetailMeshEntityRotations>
    <DetailMeshEntityRadii>1 1</DetailMeshEntityRadii>
    <DetailMeshEntityColors>1 1 1 0.5 0.5 0.5</DetailMeshEntityColors></DetailMesh></DetailMeshes>
  <Entities><Entity Name="crate" ID="1" FileIndex="0" WorldPos="1 0 0" /><PointLight Name="lamp" ID="7" Radius="3" ConnectedLightMaskID="8" />
    <LightMaskBox Name="mask" ID="8" /><Billboard Name="glow" ID="4" BillboardSize="1 1" ConnectLight="lamp" />
    <Area Name="zone" ID="3" AreaType="Trigger" Scale="2 2 2" /></Entities>
  <OcclusionPlanes><Plane WorldPos="0 1 0" IsSortPlane="true" SortPrio="3" /></OcclusionPlanes>
</MapContents></MapData>)";

}  // namespace vyke::fuzz
