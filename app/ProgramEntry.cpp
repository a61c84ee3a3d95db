#include "app/ProgramEntry.h"

namespace vyke {

int ProgramEntry(int, char**) { return 0; }

}  // namespace vyke
