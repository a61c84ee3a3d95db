// Writes the engine's core files into the folder given, the runnable installation's core folder:
//   vyke_core_assets <folder>

#include <cstdio>

#include "engine/system/System.h"
#include "tools/core_assets/CoreAssets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vyke_core_assets <folder>\n");
    return 2;
  }
  return vyke::cCoreAssets::WriteAll(vyke::cSystem::Utf8ToWide(argv[1])) ? 0 : 1;
}
