#pragma once

// The split map whose cache the map-cache fuzz target reads: a main file and the static tracks,
// two static objects of one triangle each in one combo area.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace vyke::fuzz {

struct cMapCacheTrack {
  const char* msName;
  const char* msText;
};

inline constexpr const char* kMapCacheMain = "<VykeMap></VykeMap>";

inline constexpr std::array<cMapCacheTrack, 2> kMapCacheTracks = {{
    {"StaticObject", R"(<StaticObject><Section Name="main"><Objects>
  <StaticObject Name="a" MeshFilename="stone.msh" /><StaticObject Name="b" MeshFilename="stone.msh" WorldPos="3 0 0" CastShadows="false" />
</Objects></Section></StaticObject>)"},
    {"StaticComboArea", R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="1000 1000 1000" /></Objects></StaticComboArea>)"},
}};

// A sound cache of that map, the seed: one body, one shape body, one vertex buffer of a
// triangle with packed normals and colours, its mesh and its entity.
inline std::string MapCacheSeed() {
  std::string s;
  auto add = [&s](const void* apData, size_t alSize) { s.append(static_cast<const char*>(apData), alSize); };
  auto i32 = [&](int32_t alX) { add(&alX, 4); };
  auto i16 = [&](int16_t alX) { add(&alX, 2); };
  auto f32 = [&](float afX) { add(&afX, 4); };
  auto str = [&](const char* asX) { add(asX, std::strlen(asX) + 1); };
  auto identity = [&] {
    for (int i = 0; i < 16; ++i) f32(i % 5 == 0 ? 1.0f : 0.0f);
  };
  i32(static_cast<int32_t>(0xF441451F));
  i32(21);
  for (int32_t lCount : {1, 1, 1, 1, 1, 1}) i32(lCount);
  str("");
  // Body: name, material, blocks light, collide character, collide, shape (its byte length, the
  // vertex and index counts, the positions and the indices of one triangle).
  str("CombinedObjects0");
  str("");
  s += std::string("\x01\x01\x01", 3);
  i32(8 + 36 + 12);
  i32(3);
  i32(3);
  for (float fValue : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) f32(fValue);
  for (int32_t lIndex : {0, 1, 2}) i32(lIndex);
  // Shape body of one box: material, matrix, the four flags, the turn flag (clear), the shapes.
  str("");
  identity();
  s += std::string("\x01\x01\x01\x00", 4);
  s += '\x00';
  i32(1);
  i32(1);
  f32(1), f32(2), f32(3);
  identity();
  // Vertex buffer: three vertices, normal (packed signed), position, colour (packed unsigned).
  i32(3);
  i32(3);
  i16(0), i16(0), i32(0), i32(3), i32(2);
  s += std::string("\x00\x7F\x00\x00\x7F\x00\x00\x7F\x00", 9);
  i16(1), i16(0), i32(0), i32(4), i32(0);
  for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f}) f32(f);
  i16(2), i16(0), i32(0), i32(4), i32(1);
  s += std::string(12, '\xFF');
  i32(3);
  i32(0), i32(1), i32(2);
  // Mesh of one sub-mesh over the whole buffer.
  str("CombinedObjects0");
  i32(1);
  str("");
  f32(0), f32(0), f32(0), f32(1), f32(0), f32(1);
  i32(0), i32(0), i32(-1);
  // Its entity.
  s += '\x01';
  str("CombinedObjects0");
  i32(0);
  identity();
  i32(1);
  s += std::string("\x01\x01\x01\x01\x01\x00", 6);
  for (int i = 0; i < 8; ++i) f32(1);
  identity();
  return s;
}

}  // namespace vyke::fuzz
