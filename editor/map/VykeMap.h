#pragma once

// cVykeMap: the level document, the editor's world for maps. It keeps the users who edit the map
// on this computer ("editor/Users.lst") and those registered in the map, each with an ID pool of
// his own so that the objects several people create never clash, and makes the shared ID that
// every file of one saved map carries. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/map/EdMapUsers.h"
#include "editor/world/EdWorld.h"
#include "engine/system/Date.h"

namespace vyke {

class cVykeMap : public iEdWorld {
 public:
  static constexpr const char* kUsersFile = "editor/Users.lst";
  static constexpr const char* kVersion = "1.00";

  explicit cVykeMap(iEditor* apEditor);
  ~cVykeMap() override;

  // ---- Module messages ----
  void OnPreCreateLayoutInit() override;
  void OnReset() override;
  // The level's helpers: each viewport draws its grid, axes and clip planes.
  iEdAuxRenderer* CreateAuxRenderer(bool abFlag) override;

  iEdSessionData* CreateSessionData() override { return nullptr; }

  // ---- Users ----
  // Reads the known users and makes the current one, appending him to the file when missing.
  void SetUpUsers();
  // The registered user of that name as he is, or a new one sorted in after every user with a
  // timestamp not above his. Null when the container has no room for his pool.
  cEdRegisteredUser* RegisterUser(const tWString& asName, uint64_t alTimestamp);
  cEdRegisteredUser* GetFirstRegisteredUser() const;
  cEdUserEntry* FindKnownUser(const tWString& asID) const;
  bool SaveKnownUsers() const;
  void ClearRegisteredUsers();
  void ClearKnownUsers();

  const std::vector<std::unique_ptr<cEdUserEntry>>& GetKnownUsers() const { return mvKnownUsers; }
  const std::vector<std::unique_ptr<cEdRegisteredUser>>& GetRegisteredUsers() const { return mvRegisteredUsers; }
  cEdUserEntry* GetCurrentUser() const { return mpCurrentUser; }
  cEdRegisteredUser* GetCurrentRegisteredUser() const { return mpCurrentRegisteredUser; }

  // ---- Shared ID ----
  // The SHA-1 of "1.00__<path>__<login>@<day>/<month>/<year> <h>:<mm>:<ss>" (month from 0); the
  // one-argument form takes the login and the local time from the platform.
  static tString MakeSharedID(const tWString& asMainFile, const tWString& asLogin, const cDate& aDate);
  static tString MakeSharedID(const tWString& asMainFile);

 private:
  std::vector<std::unique_ptr<cEdUserEntry>> mvKnownUsers;
  cEdUserEntry* mpCurrentUser = nullptr;
  std::vector<std::unique_ptr<cEdRegisteredUser>> mvRegisteredUsers;
  cEdRegisteredUser* mpCurrentRegisteredUser = nullptr;
};

}  // namespace vyke
