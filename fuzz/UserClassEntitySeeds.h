/*
 * Stores two complete XML documents as constants and writes each below a root folder the caller
 * gives, as userclasses/door.def and entity/crate.ent. Well-formed text lets a mutated input get
 * past the parser and into the code that reads elements. Both texts mix names that resolve with
 * names that match nothing, so either outcome has a starting point.
 */
#pragma once

// The seeds of the user-class definition target ("userclasses") and the entity-file target
// ("entity"): a definition with every variable type, groups, components and values, and an
// entity file with sub-meshes, animations, world entities, bones and procedural animations over
// the target's "box.msh".

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace vyke::fuzz {

// The target walks Classes and Components and looks up the category lists by exact tag, so a
// renamed TypeVars would be skipped; Mass and Hits are reached through one Group level. Hits
// defaults to 3 while UserVariables gives it 9, and Gone matches no variable declared here. The
// raw literal ends at the first closing parenthesis followed by a double quote, so the text must
// not contain that pair.
inline const char* const kUserClassSeed = R"(<Definitions>
  <Classes>
    <BaseClass Name="Base"><EditorSetupVars><Var Name="ShowMesh" Type="Bool" DefaultValue="true" /></EditorSetupVars></BaseClass>
    <Class Name="Door" InheritsFrom="Base" DefaultChild="Gate" UsesComponents="Lit, Tagged">
      <TypeVars>
        <Group Name="Physics">
          <Var Name="Mass" Type="Float" Min="0.5" Max="100" Slider="true" UseLogScale="true" StrictRange="true" />
          <Var Name="Hits" Type="Int" DefaultValue="3" />
        </Group>
      </TypeVars>
      <InstanceVars>
        <Var Name="Offset" Type="Vector2f" /><Var Name="Pivot" Type="Vector3f" DefaultValue="0 1 0" />
        <Var Name="Tint" Type="Color" /><Var Name="Label" Type="String" Value="door" Description="Shown text" />
        <Var Name="State" Type="Enum" DefaultValue="Open"><V Name="Closed" /><V Name="Open" /></Var>
        <Var Name="Mood" Type="Enum" EnumType="Mood" />
        <Var Name="Creak" Type="File" ResType="Sound" /><Var Name="Notes" Type="File" Extensions="txt, cfg&#9;ini" />
        <Var Name="OnUse" Type="Function" ReturnType="bool" Params="const tString &amp; in asName, int alX" Prefix="Use_" />
        <Var Name="OnIdle" Type="Function" Params="void" />
        <Var Name="Links" Type="Connection" ConnectableTypes="Area,Entity" MaxConnections="2" />
      </InstanceVars>
    </Class>
    <Class Name="Gate" InheritsFrom="Door"><InstanceVars><Var Name="Label" DefaultValue="gate" /></InstanceVars></Class>
  </Classes>
  <Components>
    <Lit Name="Lit"><InstanceVars><Var Name="Glow" Type="Float" DefaultValue="0.5" /></InstanceVars></Lit>
  </Components>
  <UserVariables><Var Name="Label" Value="b&#228;r &#19968;" /><Var Name="Hits" Value="9" /><Var Name="Gone" Value="x" /></UserVariables>
</Definitions>
)";

// Of the two ConnectLight names, lamp is a PointLight in the same list and nolamp belongs to no
// entity. The lid has ID -1 beside a SubMeshID of 4, and ghost has no transform. The spin
// animation has length -2 and a track for an absent sub-mesh, while still has length 0 and no
// tracks.
inline const char* const kEntitySeed = R"(<Entity>
  <ModelData>
    <Mesh Filename="box.msh">
      <SubMesh Name="body" ID="3" WorldPos="0 1 0" Rotation="0 0.5 0" Scale="1 1 1" Material="" />
      <SubMesh Name="lid" ID="-1" SubMeshID="4" WorldPos="0 2 0" Rotation="0 0 0" Scale="1 2 1" />
      <SubMesh Name="ghost" ID="5" />
    </Mesh>
    <Animations>
      <Animation File="walk.msh" Name="Walk" Speed="2" Layer="Legs">
        <Event Time="0.5" Type="Message" Value="3" /><Event Time="1" Type="PlaySound" Value="step.snt" DestSocket="foot" />
        <Transition Anim="Walk" PrevAnim="Run" MinTime="0.1" />
      </Animation>
    </Animations>
    <Entities>
      <PointLight Name="lamp" ID="20" WorldPos="1 2 3" Radius="2" />
      <SpotLight Name="beam" ID="21" FOV="1" />
      <Billboard Name="glow" ID="22" BillboardSize="1 1" ConnectLight="lamp" />
      <ParticleSystem Name="smoke" ID="23" File="smoke.ps" ConnectLight="nolamp" />
      <Sound Name="hum" ID="24" SoundEntityFile="hum.snt" />
      <LensFlare Name="flare" ID="25" />
      <LightMaskBox Name="mask" ID="26" />
    </Entities>
    <Bones><Bone ID="1" Name="root"><Sockets><Socket Name="hand" WorldPos="0 1 0" /></Sockets></Bone></Bones>
    <ProcAnimations>
      <ProcAnimation Name="spin" Active="true" AnimLength="-2">
        <Track SubMesh="lid" Type="Rotate" Axes="xz" OffsetMin="-90" OffsetMax="90" Easing="QuadInOut" Cycles="2" />
        <Track SubMesh="nothing" Type="Translate" Axes="w" />
      </ProcAnimation>
      <ProcAnimation Name="still" AnimLength="0" />
    </ProcAnimations>
  </ModelData>
  <UserDefinedVariables EntityType="Prop" EntitySubType="Crate"><Var Name="ShowMesh" Value="false" /></UserDefinedVariables>
  <Notes Content="A crate" />
</Entity>
)";

// Counts the files it could not write in alFailures.
inline void WriteUserClassAndEntitySeeds(const std::filesystem::path& aRoot, int& alFailures) {
  // The braced list needs elements of one type, and both tuples deduce to three const char
  // pointers; a further seed needs the same shape.
  for (const auto& [pTarget, pFile, pText] : {std::tuple{"userclasses", "door.def", kUserClassSeed},
                                              std::tuple{"entity", "crate.ent", kEntitySeed}}) {
    // A folder that already exists is fine here, but a failure throws, so it is not counted in
    // alFailures.
    std::filesystem::create_directories(aRoot / pTarget);
    std::ofstream file(aRoot / pTarget / pFile, std::ios::binary);
    file << pText;
    // A failed open leaves the stream in a failed state and the insertion then does nothing, so
    // this one test covers that case too.
    if (!file) {
      std::fprintf(stderr, "fuzz_seeds: could not write %s\n", pFile);
      // Adds to the caller's count without resetting it, and the loop goes on to the next seed.
      ++alFailures;
    }
  }
}

}  // namespace vyke::fuzz
