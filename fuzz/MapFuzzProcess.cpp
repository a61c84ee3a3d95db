/*
 * Makes one map at fuzzer start-up and hands it out through ProcessMap, which returns null before
 * that.
 */
#include "fuzz/MapFuzzProcess.h"

#include "fuzz/FuzzSupport.h"

namespace vyke::fuzz {
namespace {
cFuzzMap* gpProcessMap = nullptr;
}  // namespace

cFuzzMap* ProcessMap() { return gpProcessMap; }

}  // namespace vyke::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vyke::fuzz::InitProcess();
  vyke::fuzz::gpProcessMap = vyke::fuzz::MakeProcessMap();
  return 0;
}
