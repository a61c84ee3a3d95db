#pragma once

// The reference engine of the peer comparisons: Debian's "godot3" package (3.2), a separate engine
// used only as a measuring stick, run from the benchmarks beside our own figures. Nothing here is
// built into the project and nothing installs the reference: where it is missing the comparison
// says so and skips.
//
// What is written here for it: a project folder with its settings (the window at the benchmark's
// size, no vertical sync), the benchmark level of BenchmarkLevel.h as the reference's own text
// resources (each of the thousand cube meshes with its material and the same DDS texture, and a
// text scene of the level's objects as mesh instances with their full transforms), and the two
// scripts that time it: the load, instance and add of that scene, and the frames of the cube field
// that RendererBenchmark --peer draws. Each script prints its figures on lines that start with
// "PEER_", read back by RunPeer.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkLevel.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke::bench::peer {

// The reference's program on the PATH, or empty when it is not installed.
inline std::string FindProgram() {
  const char* sPath = std::getenv("PATH");
  std::stringstream folders(sPath ? sPath : "/usr/bin:/bin");
  std::string sFolder;
  while (std::getline(folders, sFolder, ':')) {
    if (sFolder.empty()) continue;
    const std::string sCandidate = sFolder + "/godot3";
    if (access(sCandidate.c_str(), X_OK) == 0) return sCandidate;
  }
  return "";
}

inline void PrintSkipped(const char* asWhat) {
  std::printf("%s: skipped, the reference engine is not installed (Debian's godot3 package; "
              "apt-get install godot3 to compare)\n",
              asWhat);
  std::fflush(stdout);
}

// The project's settings: the window at that size, no vertical sync, no frame limit, the GLES3
// renderer the reference uses on desktop GL.
inline void WriteProject(const std::filesystem::path& aFolder, int alWidth, int alHeight) {
  std::filesystem::create_directories(aFolder);
  std::ofstream(aFolder / "project.godot")
      << "config_version=4\n\n"
         "[application]\nrun/low_processor_mode=false\n\n"
         "[debug]\nsettings/fps/force_fps=0\n\n"
         "[display]\nwindow/size/width="
      << alWidth << "\nwindow/size/height=" << alHeight
      << "\nwindow/vsync/use_vsync=false\n\n"
         "[rendering]\nquality/driver/driver_name=\"GLES3\"\n";
}

inline std::string Number(double afValue) {
  char sText[32];
  std::snprintf(sText, sizeof(sText), "%.7g", afValue);
  return sText;
}

// Mesh i of the level as the reference's text mesh resource: the same cube (corners at 0 and
// its side, 24 corners with their normals and texture coordinates, 12 triangles) with a material
// whose albedo is the same DDS texture, written beside it.
inline bool WriteLevelMesh(const std::filesystem::path& aFolder, int alMesh) {
  char sTexture[32], sMesh[32];
  std::snprintf(sTexture, sizeof(sTexture), "tex_%04d.dds", alMesh);
  std::snprintf(sMesh, sizeof(sMesh), "mesh_%04d.tres", alMesh);
  if (!WriteLevelTexture(cString::To16Char((aFolder / sTexture).string()), alMesh)) return false;
  const double fSide = LevelMeshScale(alMesh);
  // Corner k of the cube is (k & 1, k >> 1 & 1, k >> 2 & 1) times the side; each face lists its
  // corners around it with the face's normal.
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  static const int kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  static const int kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::string sPositions, sNormals, sUVs, sIndices;
  auto add = [](std::string& asList, const std::string& asValue) { asList += (asList.empty() ? "" : ", ") + asValue; };
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c) {
      const int k = kFaces[f][c];
      add(sPositions, Number((k & 1) * fSide) + ", " + Number((k >> 1 & 1) * fSide) + ", " + Number((k >> 2 & 1) * fSide));
      add(sNormals, std::to_string(kNormals[f][0]) + ", " + std::to_string(kNormals[f][1]) + ", " +
                        std::to_string(kNormals[f][2]));
      add(sUVs, std::to_string(kUV[c][0]) + ", " + std::to_string(kUV[c][1]));
    }
    for (int c : {0, 1, 2, 0, 2, 3}) add(sIndices, std::to_string(f * 4 + c));
  }
  std::ofstream file(aFolder / sMesh);
  file << "[gd_resource type=\"ArrayMesh\" load_steps=3 format=2]\n\n"
       << "[ext_resource path=\"res://" << sTexture << "\" type=\"Texture\" id=1]\n\n"
       << "[sub_resource type=\"SpatialMaterial\" id=1]\nalbedo_texture = ExtResource( 1 )\n\n"
       << "[resource]\nsurfaces/0 = {\n\"primitive\": 4,\n\"arrays\": [ PoolVector3Array( " << sPositions
       << " ), PoolVector3Array( " << sNormals << " ), null, null, PoolVector2Array( " << sUVs
       << " ), null, null, null, PoolIntArray( " << sIndices
       << " ) ],\n\"morph_arrays\": [  ],\n\"material\": SubResource( 1 )\n}\n";
  return static_cast<bool>(file);
}

// The script that times alRounds loads, instances and adds of the scene to the running tree.
// Each round loads the scene from its file (nothing of it is held from the round before: the
// instance is freed and the resources with it), instances it and adds it to the tree, and
// prints its wall time, the objects that came in with their mesh and texture, and the times of
// the load, the instance and the add, in microseconds.
inline std::string OpenScript(const std::string& asScene, int alRounds) {
  return "extends SceneTree\n\nconst ROUNDS = " + std::to_string(alRounds) +
         "\nvar done = false\n\n"
         "func _idle(_delta):\n"
         "\tif done:\n\t\treturn false\n"
         "\tdone = true\n"
         "\tfor r in range(ROUNDS):\n"
         "\t\tvar start = OS.get_ticks_usec()\n"
         "\t\tvar packed = load(\"res://" + asScene + "\")\n"
         "\t\tvar loaded = OS.get_ticks_usec()\n"
         "\t\tvar level = packed.instance()\n"
         "\t\tvar instanced = OS.get_ticks_usec()\n"
         "\t\troot.add_child(level)\n"
         "\t\tvar end = OS.get_ticks_usec()\n"
         "\t\tvar us = end - start\n"
         "\t\tvar shown = 0\n"
         "\t\tfor child in level.get_children():\n"
         "\t\t\tif child.is_inside_tree() and child.mesh != null and child.mesh.get_surface_count() == 1 and "
         "child.mesh.surface_get_material(0).albedo_texture != null:\n"
         "\t\t\t\tshown += 1\n"
         "\t\tprint(\"PEER_OPEN %d %d %d %d %d\" % [us, shown, loaded - start, instanced - loaded, end - instanced])\n"
         "\t\troot.remove_child(level)\n"
         "\t\tlevel.free()\n"
         "\t\tpacked = null\n"
         "\tquit()\n"
         "\treturn false\n";
}

// The level of alObjects objects as the reference's text scenes: a root node and object i as
// the mesh instance "StaticObject_<i>" of mesh i modulo the mesh count, its transform the
// editor's (turned about Y, then placed on the grid). "level.tscn" names the meshes in the
// reference's binary form ("mesh_<i>.mesh", which its own import of a mesh file makes and which
// "prepare.gd" converts the text meshes to, as our engine reads its binary mesh caches),
// "level_text.tscn" the text meshes. "open.gd" and "open_text.gd" time them (OpenScript).
inline bool WriteLevel(const std::filesystem::path& aFolder, int alObjects, int alRounds) {
  WriteProject(aFolder, 640, 360);
  for (int i = 0; i < kLevelMeshes; ++i) {
    if (!WriteLevelMesh(aFolder, i)) return false;
  }
  bool bOk = true;
  for (const char* sExtension : {"mesh", "tres"}) {
    const bool bText = std::string(sExtension) == "tres";
    std::ofstream scene(aFolder / (bText ? "level_text.tscn" : "level.tscn"));
    scene << "[gd_scene load_steps=" << kLevelMeshes + 1 << " format=2]\n\n";
    for (int i = 0; i < kLevelMeshes; ++i) {
      char sMesh[32];
      std::snprintf(sMesh, sizeof(sMesh), "mesh_%04d.%s", i, sExtension);
      scene << "[ext_resource path=\"res://" << sMesh << "\" type=\"ArrayMesh\" id=" << i + 1 << "]\n";
    }
    scene << "\n[node name=\"Level\" type=\"Spatial\"]\n";
    for (int i = 0; i < alObjects; ++i) {
      cMatrixf mtx = cMath::MatrixRotate(cVector3f(0, LevelRotationY(i), 0), eEulerRotationOrder_XYZ);
      mtx.SetTranslation(LevelPosition(i));
      scene << "\n[node name=\"StaticObject_" << i << "\" type=\"MeshInstance\" parent=\".\"]\ntransform = Transform( ";
      // The basis by rows, then the origin.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) scene << Number(mtx.m[r][c]) << ", ";
      scene << Number(mtx.m[0][3]) << ", " << Number(mtx.m[1][3]) << ", " << Number(mtx.m[2][3]) << " )\n"
            << "mesh = ExtResource( " << i % kLevelMeshes + 1 << " )\n";
    }
    bOk = bOk && static_cast<bool>(scene);
    std::ofstream(aFolder / (bText ? "open_text.gd" : "open.gd")) << OpenScript(bText ? "level_text.tscn" : "level.tscn", alRounds);
  }
  std::ofstream(aFolder / "prepare.gd")
      << "extends SceneTree\n\nfunc _init():\n"
         "\tvar saved = 0\n"
         "\tfor i in range(" << kLevelMeshes << "):\n"
         "\t\tvar mesh = load(\"res://mesh_%04d.tres\" % i)\n"
         "\t\tif mesh != null and ResourceSaver.save(\"res://mesh_%04d.mesh\" % i, mesh) == OK:\n"
         "\t\t\tsaved += 1\n"
         "\tprint(\"PEER_PREPARED %d\" % saved)\n"
         "\tquit()\n";
  return bOk;
}

// The cube field of RendererBenchmark --peer in the reference, built by the script "frames.gd":
// 10,000 cubes of side 0.5 on a 100 x 100 grid (one cube mesh, one material whose albedo is a 4 x 4
// texture of 230 grey, as our white material), 16 unshadowed point lights of range 20 at y = 3
// on a 4 x 4 grid 25 apart from -37, the camera at (0, 30, 60) pitched down 30 degrees with a 70
// degree vertical view from 0.05 to 100, 640 x 360. It prints the wall time of alFrames frames
// after alWarmUp frames, and the objects the reference drew in the last of them.
inline void WriteCubeField(const std::filesystem::path& aFolder, int alWarmUp, int alFrames) {
  WriteProject(aFolder, 640, 360);
  std::ofstream(aFolder / "frames.gd")
      << "extends SceneTree\n\nconst WARM_UP = " << alWarmUp << "\nconst FRAMES = " << alFrames
      << "\nvar frame = -1\nvar start = 0\n\n"
         "func build():\n"
         "\tvar image = Image.new()\n"
         "\timage.create(4, 4, false, Image.FORMAT_RGBA8)\n"
         "\timage.fill(Color8(230, 230, 230))\n"
         "\tvar texture = ImageTexture.new()\n"
         "\ttexture.create_from_image(image, 0)\n"
         "\tvar material = SpatialMaterial.new()\n"
         "\tmaterial.albedo_texture = texture\n"
         "\tvar cube = CubeMesh.new()\n"
         "\tcube.size = Vector3(1, 1, 1)\n"
         "\tcube.material = material\n"
         "\tvar field = Spatial.new()\n"
         "\tfor x in range(-50, 50):\n"
         "\t\tfor z in range(-50, 50):\n"
         "\t\t\tvar box = MeshInstance.new()\n"
         "\t\t\tbox.mesh = cube\n"
         "\t\t\tbox.transform = Transform(Basis().scaled(Vector3(0.5, 0.5, 0.5)), Vector3(x, 0, z))\n"
         "\t\t\tfield.add_child(box)\n"
         "\tfor i in range(4):\n"
         "\t\tfor j in range(4):\n"
         "\t\t\tvar light = OmniLight.new()\n"
         "\t\t\tlight.translation = Vector3(-37.0 + 25 * i, 3, -37.0 + 25 * j)\n"
         "\t\t\tlight.omni_range = 20\n"
         "\t\t\tlight.light_color = Color(1, 1, 1)\n"
         "\t\t\tlight.shadow_enabled = false\n"
         "\t\t\tfield.add_child(light)\n"
         "\tvar camera = Camera.new()\n"
         "\tcamera.fov = 70\n"
         "\tcamera.near = 0.05\n"
         "\tcamera.far = 100\n"
         "\tcamera.translation = Vector3(0, 30, 60)\n"
         "\tcamera.rotation_degrees = Vector3(-30, 0, 0)\n"
         "\tfield.add_child(camera)\n"
         "\troot.add_child(field)\n"
         "\tcamera.current = true\n\n"
         "func _idle(_delta):\n"
         "\tframe += 1\n"
         "\tif frame == 0:\n"
         "\t\tbuild()\n"
         "\telif frame == WARM_UP:\n"
         "\t\tstart = OS.get_ticks_usec()\n"
         "\telif frame == WARM_UP + FRAMES:\n"
         "\t\tvar us = OS.get_ticks_usec() - start\n"
         "\t\tvar drawn = Performance.get_monitor(Performance.RENDER_OBJECTS_IN_FRAME)\n"
         "\t\tvar size = root.size\n"
         "\t\tprint(\"PEER_FRAMES %d %d %d %d %d\" % [FRAMES, us, drawn, size.x, size.y])\n"
         "\t\tprint(\"PEER_ADAPTER \", VisualServer.get_video_adapter_name())\n"
         "\t\tquit()\n"
         "\treturn false\n";
}

// Runs the reference on the project folder with the script, at most afSeconds, and returns the
// lines it printed that start with "PEER_" (the rest of its output, its own log, goes to
// asLog). False when it could not be started, ran over its time (it is then killed) or failed.
inline bool RunPeer(const std::string& asProgram, const std::filesystem::path& aFolder, const std::string& asScript,
                    double afSeconds, std::vector<std::string>& avLines, std::string& asLog) {
  int vPipe[2];
  if (pipe2(vPipe, O_CLOEXEC) != 0) return false;
  const pid_t lChild = fork();
  if (lChild < 0) {
    close(vPipe[0]);
    close(vPipe[1]);
    return false;
  }
  if (lChild == 0) {
    setpgid(0, 0);
    dup2(vPipe[1], STDOUT_FILENO);
    dup2(vPipe[1], STDERR_FILENO);
    const std::string sFolder = aFolder.string();
    execl(asProgram.c_str(), asProgram.c_str(), "--audio-driver", "Dummy", "--path", sFolder.c_str(), "-s",
          asScript.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(lChild, lChild);
  close(vPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(afSeconds);
  std::string sOutput;
  bool bTimedOut = false;
  for (;;) {
    const double fLeft = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (fLeft <= 0) {
      bTimedOut = true;
      break;
    }
    pollfd waitFor{vPipe[0], POLLIN, 0};
    if (poll(&waitFor, 1, static_cast<int>(fLeft * 1000) + 1) < 0) continue;
    char vBuffer[4096];
    const ssize_t lRead = read(vPipe[0], vBuffer, sizeof(vBuffer));
    if (lRead == 0) break;
    if (lRead > 0) sOutput.append(vBuffer, static_cast<size_t>(lRead));
  }
  close(vPipe[0]);
  if (bTimedOut) kill(-lChild, SIGKILL);
  int lStatus = 0;
  waitpid(lChild, &lStatus, 0);
  std::stringstream lines(sOutput);
  std::string sLine;
  while (std::getline(lines, sLine)) {
    if (sLine.rfind("PEER_", 0) == 0)
      avLines.push_back(sLine);
    else
      asLog += sLine + "\n";
  }
  return !bTimedOut && WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0;
}

}  // namespace vyke::bench::peer
