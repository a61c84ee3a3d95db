#include "engine/scene/AI.h"

#include <algorithm>

#include "engine/scene/AINodeGenerator.h"
#include "engine/script/EventDatabase.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cAI::cAI() : iUpdateable("VYKE_AI"), mpNodeGenerator(std::make_unique<cAINodeGenerator>()) {}

cAI::~cAI() {
  mpNodeGenerator.reset();
  // A script may still hold a database: it keeps a retired one until it lets go.
  for (cEventDatabase* pDB : mvEventDatabases) {
    pDB->Retire();
    pDB->Release();
  }
  mvEventDatabases.clear();
}

void cAI::Init() {}

cEventDatabase* cAI::CreateEventDatabase(const tString& asName) {
  cEventDatabase* pDB = new cEventDatabase(asName);
  mvEventDatabases.push_back(pDB);
  return pDB;
}

void cAI::DestroyEventDatabase(cEventDatabase* apDB) {
  if (apDB == nullptr) return;
  auto it = std::find(mvEventDatabases.begin(), mvEventDatabases.end(), apDB);
  // Not the module's (any more): the pointer may be a freed one, so nothing of it is read.
  if (it == mvEventDatabases.end()) {
    Error(eLogLabel_AI, "The eventdatabase to destroy was already destroyed or is not the AI module's!\n");
    return;
  }
  mvEventDatabases.erase(it);
  apDB->Retire();
  apDB->Release();
}

}  // namespace vyke
