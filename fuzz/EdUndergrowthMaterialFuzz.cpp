// Undergrowth material files as the editor's document reads them, written back and read again:
// the switch and the sub-divisions it writes must read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/terrain/EdUndergrowthMaterial.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.tum", apData, alSize);
  cEdUndergrowthMaterial material(nullptr);
  material.Load(sPath);
  const tWString sCopy = fuzz::WriteInput("copy.tum", nullptr, 0);
  if (!material.Save(sCopy)) return 0;
  cEdUndergrowthMaterial again(nullptr);
  again.Load(sCopy);
  // The switch and the whole numbers pass through unchanged; floats are rounded by their text
  // form and names lose what has no narrow form.
  if (again.mbWindActive != material.mbWindActive || again.mvTextureSubDivisions != material.mvTextureSubDivisions)
    std::abort();
  return 0;
}
