/*
 * Stores the panel's position as two integer keys of section [form], read back as 0 when missing.
 */
#include "catalogue/PositionFile.h"

#include <utility>

namespace tolvane::catalogue {

namespace {

const QString kFormSection = QStringLiteral("form");
const QString kLeftKey = QStringLiteral("left");
const QString kTopKey = QStringLiteral("top");

}  // namespace

PositionFile::PositionFile(QString fileName) : file_(std::move(fileName)) {}

PanelPosition PositionFile::load() const
{
    return {file_.ReadInteger(kFormSection, kLeftKey, 0), file_.ReadInteger(kFormSection, kTopKey, 0)};
}

void PositionFile::save(PanelPosition position)
{
    // Both numbers go as text in a single WriteStrings call, so they are written together rather
    // than one at a time.
    file_.WriteStrings(kFormSection,
                       {{kLeftKey, QString::number(position.left)}, {kTopKey, QString::number(position.top)}});
}

}  // namespace tolvane::catalogue
