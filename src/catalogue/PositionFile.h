#pragma once

#include "ini/IniFile.h"

#include <QString>

namespace tolvane::catalogue {

// The panel's outer top-left corner in screen pixels.
struct PanelPosition {
    int left = 0;
    int top = 0;
};

// temp.ini: the panel's position, as `left=` and `top=` in section [form].
class PositionFile {
public:
    explicit PositionFile(QString fileName);

    // Each missing or unreadable value reads as 0.
    PanelPosition load() const;
    // Both values in one write; raises ini::EIniFileException when refused.
    void save(PanelPosition position);

private:
    ini::TIniFile file_;
};

}  // namespace tolvane::catalogue
