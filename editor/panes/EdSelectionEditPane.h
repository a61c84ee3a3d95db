#pragma once

// The edit pane the select mode shows for its selection. The object types, which live below
// the panes, hand out panes through makers this library installs on them: every scene-object
// type gives the group pane for two or more selected objects, and static objects the
// scene-object pane with its common inputs (until they have a pane of their own).

namespace vyke {

class cEdEditModeSelect;
class cEdSelection;
class iEdEditPane;
class iEdEditPaneHost;
class iEdWindow;
class iEdWorld;

// Installs the makers on the world's types; types added later inherit the group pane from
// the root. False without a scene world.
bool InstallEditPaneMakers(iEdWorld* apWorld);

// Null for an empty selection; for one object its own pane; for two or more the group pane of
// the nearest type they share. The pane is bound to the host, not yet shown.
iEdEditPane* CreateSelectionEditPane(cEdSelection* apSelection, iEdEditPaneHost* apHost);

// The Select mode's pane builder: the pane of the mode's selection, hosted by the host given, or
// by the mode itself without one.
iEdWindow* BuildSelectionEditPane(cEdEditModeSelect* apMode, iEdEditPaneHost* apHost = nullptr);

}  // namespace vyke
