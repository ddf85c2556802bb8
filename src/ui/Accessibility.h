#pragma once

namespace tolvane::ui {

// Makes the panel's own widgets known to screen readers: the tab row as a
// list of page tabs (one per category, the showing one selected) and the
// status bar with the texts it shows. Qt's widgets describe themselves; these
// two draw their content by hand. The panel installs it before it makes
// them; safe to call more than once.
void installAccessibleFactory();

}  // namespace tolvane::ui
