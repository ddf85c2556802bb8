#pragma once

#include <QIcon>
#include <QString>

namespace tolvane::ui {

// An icon that reads its image file when it is first drawn or measured, not
// when it is made. The first image a run reads loads the toolkit's image
// format plugins, which an image kept only in case it is needed (the panel's
// stand-in picture for targets without an icon) should not cost at start-up.
// The file must hold an image, as the program's own resources do: the icon
// counts as not null before it is read.
QIcon deferredFileIcon(const QString& fileName);

}  // namespace tolvane::ui
