#pragma once

// The saved, copyable state of a scene object: its links (parent, children, compound), its
// three-part UID and the three-way merge of the links.

#include <cstdint>
#include <vector>

#include "editor/world/EdObjectData.h"

namespace vyke {

class iEdScnObjData : public iEdObjectData {
 public:
  explicit iEdScnObjData(iEdObjectType* apType);

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;

  int GetParentID() const { return mlParentID; }
  void SetParentID(int alID) { mlParentID = alID; }
  int GetCompoundID() const { return mlCompoundID; }
  void SetCompoundID(int alID) { mlCompoundID = alID; }
  const std::vector<int>& GetChildrenIDs() const { return mvChildrenIDs; }
  void SetChildrenIDs(const std::vector<int>& avIDs) { mvChildrenIDs = avIDs; }

 protected:
  // ResetForCopy of the links and of what iEdObjectData keeps.
  void ResetScnDataForCopy();
  // Whether the data names a parent, children or a compound, which only the last pass links.
  bool HasLinks() const { return mlParentID != -1 || !mvChildrenIDs.empty() || mlCompoundID != -1; }

 private:
  int mlCompoundID = -1;
  int mlParentID = -1;
  std::vector<int> mvChildrenIDs;
};

}  // namespace vyke
