// Writes the editor's images into the folder given, the runnable installation's core/editor
// folder:
//   vyke_editor_assets <folder>

#include <cstdio>

#include "engine/system/System.h"
#include "tools/editor_assets/EditorAssets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vyke_editor_assets <folder>\n");
    return 2;
  }
  return vyke::cEditorAssets::WriteAll(vyke::cSystem::Utf8ToWide(argv[1])) ? 0 : 1;
}
