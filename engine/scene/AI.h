#pragma once

#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cAINodeGenerator;
class cEventDatabase;

// The AI module: the AI node generator and the event databases. Made by the set-up object,
// owned by the engine; it is an updateable that reacts to no message.
class cAI : public iUpdateable {
 public:
  cAI();
  ~cAI() override;

  virtual void Init();

  // The module owns the database.
  cEventDatabase* CreateEventDatabase(const tString& asName);
  // Deletes apDB, also when it is not one of the module's own; null does nothing.
  void DestroyEventDatabase(cEventDatabase* apDB);

  cAINodeGenerator* GetNodeGenerator() const { return mpNodeGenerator.get(); }
  size_t GetEventDatabaseCount() const { return mvEventDatabases.size(); }

 private:
  std::unique_ptr<cAINodeGenerator> mpNodeGenerator;
  std::vector<cEventDatabase*> mvEventDatabases;
};

}  // namespace vyke
