#pragma once

#include <QByteArray>

namespace tolvane::windowsystem {

// A variable the panel's own Qt reads from the environment, set before the
// QApplication exists.
struct QtVariable {
    const char* name;
    QByteArray value;
};

}  // namespace tolvane::windowsystem
