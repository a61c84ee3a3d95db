#include "engine/script/EventDatabase.h"

namespace vyke {

cEventDatabase::cEventDatabase(const tString& asName) : msName(asName) {}

cEventDatabase::~cEventDatabase() = default;

}  // namespace vyke
