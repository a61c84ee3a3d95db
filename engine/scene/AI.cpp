#include "engine/scene/AI.h"

#include <algorithm>

#include "engine/scene/AINodeGenerator.h"
#include "engine/script/EventDatabase.h"

namespace vyke {

cAI::cAI() : iUpdateable("VYKE_AI"), mpNodeGenerator(std::make_unique<cAINodeGenerator>()) {}

cAI::~cAI() {
  mpNodeGenerator.reset();
  for (cEventDatabase* pDB : mvEventDatabases) delete pDB;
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
  if (it != mvEventDatabases.end()) mvEventDatabases.erase(it);
  delete apDB;
}

}  // namespace vyke
