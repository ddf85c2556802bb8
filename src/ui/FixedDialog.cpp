#include "ui/FixedDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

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

namespace {

// The frame the window manager drew round the last dialog, to place the next
// one right from the start.
QMargins lastKnownFrame;

}  // namespace

void FixedDialog::setVisible(bool visible)
{
    // Centred on the primary screen, not on the owner as dialogs are by default.
    if (visible && !isVisible()) {
        centreOnScreen(lastKnownFrame);
    }
    awaitingFrame_ = visible;
    QDialog::setVisible(visible);
}

void FixedDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The frame is known once the window manager has framed the dialog and
    // moved it inside; placed before that by its client size, the dialog
    // would sit half a title bar low.
    if (!awaitingFrame_ || windowHandle() == nullptr)
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    awaitingFrame_ = false;
    if (frame != lastKnownFrame) {
        lastKnownFrame = frame;
        centreOnScreen(frame);
    }
}

void FixedDialog::centreOnScreen(const QMargins& frame)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = size().grownBy(frame);
    // move() places the outer frame's top-left corner.
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
}

}  // namespace tolvane::ui
