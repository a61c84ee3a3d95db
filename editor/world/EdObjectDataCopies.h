#pragma once

// cEdObjectDataCopies: one data per type, filled again for each object of it. Making, filling
// and freeing a fresh data per object was most of a save's own work per object, and a good
// part of a read's. A kind whose data can be brought back to a fresh data's state
// (iEdObjectData::ResetForCopy) is reused; the others get a fresh data each time.
// A save takes copies of objects (CopyOf, the same as iEdObject::CreateDataCopy gives); a reader
// takes fresh data to read elements into and gives each back once its object no longer needs it
// (Take, GiveBack). Lives through one save or one read: the data keep the property layouts of
// their types as they were when made.

#include <memory>
#include <utility>
#include <vector>

namespace vyke {

class iEdObject;
class iEdObjectData;
class iEdObjectType;

class cEdObjectDataCopies {
 public:
  cEdObjectDataCopies();
  ~cEdObjectDataCopies();
  cEdObjectDataCopies(const cEdObjectDataCopies&) = delete;
  cEdObjectDataCopies& operator=(const cEdObjectDataCopies&) = delete;

  // The object's data, owned here until the next copy of an object of the same type; null when
  // the object has no type or its type makes no data.
  iEdObjectData* CopyOf(iEdObject* apObject);

  // A data of the type as iEdObjectType::CreateData makes it, the caller's until it is given
  // back or handed on; null when the type makes none.
  iEdObjectData* Take(iEdObjectType* apType);
  // The data kept for the next Take of its type, reset; deleted when its kind cannot be reset.
  void GiveBack(iEdObjectData* apData);

 private:
  std::vector<std::pair<iEdObjectType*, std::unique_ptr<iEdObjectData>>> mvCopies;
  std::vector<std::pair<iEdObjectType*, std::unique_ptr<iEdObjectData>>> mvSpares;
};

}  // namespace vyke
