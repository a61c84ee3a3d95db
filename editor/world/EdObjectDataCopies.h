#pragma once

// cEdObjectDataCopies: the data copies of objects saved one after another, one data per type
// filled again from each object of it. Making, filling and freeing a fresh data per object was
// most of a save's own work per object. A kind whose data can be brought back to a fresh
// data's state (iEdObjectData::ResetForCopy) is reused; the others get a fresh copy each time.
// A copy is the same as iEdObject::CreateDataCopy gives. Lives through one save: the data keep
// the property layouts of their types as they were when made.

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

 private:
  std::vector<std::pair<iEdObjectType*, std::unique_ptr<iEdObjectData>>> mvCopies;
};

}  // namespace vyke
