#include "ui/FixedDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>

namespace tolvane::ui {

QFont programFont()
{
    // Asking for a family that is not installed sends every text layout
    // through fontconfig's fallback search, which costs more at start-up than
    // building the whole panel; so Tahoma is named only where it exists.
    static const bool hasTahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    QFont font = QApplication::font();
    if (hasTahoma)
        font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

FixedDialog::FixedDialog(QWidget* owner, const QString& name, const QString& caption, QSize clientSize)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(programFont());
}

void FixedDialog::setVisible(bool visible)
{
    // Centred on the primary screen, not on the owner as dialogs are by default.
    if (visible && !isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    }
    QDialog::setVisible(visible);
}

}  // namespace tolvane::ui
