#pragma once

// The engine's basic string, container and integer types, shared by every subsystem.

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vyke {

// Narrow text: names, XML attribute values, configuration values and script text.
using tString = std::string;
// Wide text: UTF-16 code units, also where the platform's wchar_t is wider. Paths are wide.
using tWString = std::u16string;
using tWChar = char16_t;

using tStringVec = std::vector<tString>;
using tStringList = std::list<tString>;
using tStringSet = std::set<tString>;
using tWStringVec = std::vector<tWString>;
using tWStringList = std::list<tWString>;
using tWStringSet = std::set<tWString>;
using tStringWVec = tWStringVec;

using tIntVec = std::vector<int>;
using tUIntVec = std::vector<uint32_t>;
using tUInt64Vec = std::vector<uint64_t>;
using tFloatVec = std::vector<float>;

}  // namespace vyke
