/*
 * Draws and drives one launch button: a bevel, the icon centred above an elided caption, and the
 * handling that turns presses, drags and keys into clicks, focus moves and move requests. A left
 * press records its point; moving past Qt's start-drag distance makes it a drag, and the release
 * looks up the sibling launch button under the pointer. Every place is an index into row(), the
 * page's direct launch-button children, and requestMove() emits moveRequested only for another
 * valid place.
 */
#include "ui/LaunchButton.h"

#include "ui/MultiRowTabWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <utility>

namespace tolvane::ui {

LaunchButton::LaunchButton(const QString& caption, QWidget* page) : QPushButton(caption, page)
{
    setFixedWidth(kWidth);
    setIconSize(QSize(kIconSize, kIconSize));
    setMouseTracking(true);
    // The width is fixed and the height follows the page's row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void LaunchButton::setImage(int imageIndex, const QIcon& icon)
{
    imageIndex_ = imageIndex;
    // Updated together with the image, so the hint always matches imageIndex_.
    hint_ = QString::number(imageIndex);
    setIcon(icon);
}

void LaunchButton::setTarget(const QString& target)
{
    setToolTip(target);
    setAccessibleDescription(target);
}

void LaunchButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // With the button 80 wide the icon spans x 24 to 55 and y 15 to 46, because QRect::bottom() is
    // top plus height minus one.
    const QRect iconArea((width() - kIconSize) / 2, kIconTopMargin, kIconSize, kIconSize);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, iconArea, Qt::AlignCenter, mode);

    // The caption starts 3 pixels below the icon's last row (y 49 in the example) and leaves 2
    // pixels on each side, so it is 76 wide on an 80-pixel button.
    const QRect textArea(2, iconArea.bottom() + 3, width() - 4, height() - iconArea.bottom() - 5);
    // A caption wider than the area is cut with an ellipsis rather than wrapped.
    const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop, caption);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits 3 pixels inside the edge, within the bevel.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void LaunchButton::mousePressEvent(QMouseEvent* event)
{
    // Only the left button can start a drag; other buttons leave pressedAt_ as it was.
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void LaunchButton::mouseMoveEvent(QMouseEvent* event)
{
    // Emitted on every move, whether the button is pressed or not, because mouse tracking is on.
    Q_EMIT mouseMoved();
    if (pressedAt_ && !dragging_
        && (event->position().toPoint() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        // Up, the button takes the release for no click.
        setDown(false);
        setCursor(Qt::ClosedHandCursor);
    }
    // During a drag the base class is skipped, so the button does not press itself again when the
    // pointer comes back over it.
    if (!dragging_)
        QPushButton::mouseMoveEvent(event);
}

void LaunchButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The drag flag is cleared before the base class runs, so a drag ends even if the base release
    // leads to further events.
    pressedAt_.reset();
    const bool dropped = std::exchange(dragging_, false);
    QPushButton::mouseReleaseEvent(event);
    if (!dropped)
        return;
    unsetCursor();
    // Sibling geometries are in page coordinates, so the release point is mapped to the parent; a
    // release over no button, or over this one, asks for nothing.
    const QPoint onPage = mapToParent(event->position().toPoint());
    const QList<LaunchButton*> buttons = row();
    for (qsizetype place = 0; place < buttons.size(); ++place)
        if (buttons[place]->geometry().contains(onPage))
            requestMove(static_cast<int>(place));
}

// Focus moved by a key is given with the shortcut reason, which marks the
// window as worked from the keyboard: only then do styles draw the focus.
void LaunchButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so that keypad Enter and the keypad arrows count as unmodified
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                         || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menuKey) {
        const QPoint at = rect().center();
        // A synthetic keyboard context-menu event at the button's centre takes the same path as a
        // right click.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
        QApplication::sendEvent(this, &request);
        return;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // One place left or right of this button; a step past either end of the row is refused by
        // requestMove().
        requestMove(static_cast<int>(row().indexOf(this)) + (event->key() == Qt::Key_Left ? -1 : 1));
        return;
    }
    if (modifiers != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        break;
    case Qt::Key_Left:
        focusNeighbour(-1);
        break;
    case Qt::Key_Right:
        focusNeighbour(1);
        break;
    case Qt::Key_Up:
        // Climbs the parents to the first MultiRowTabWidget, so the page may sit at any depth
        // under it; without one, Up does nothing.
        for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget())
            if (auto* tabs = qobject_cast<MultiRowTabWidget*>(above)) {
                tabs->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        break;
    default:
        // Space and other keys keep QPushButton's behaviour.
        QPushButton::keyPressEvent(event);
    }
}

QList<LaunchButton*> LaunchButton::row() const
{
    // Direct children only, in the page's child order, so the launch buttons of other pages are
    // never counted.
    return parentWidget()->findChildren<LaunchButton*>(Qt::FindDirectChildrenOnly);
}

void LaunchButton::focusNeighbour(int step)
{
    const QList<LaunchButton*> buttons = row();
    const qsizetype next = buttons.indexOf(this) + step;
    // No wrapping: Left on the first button and Right on the last do nothing.
    if (next >= 0 && next < buttons.size())
        buttons[next]->setFocus(Qt::ShortcutFocusReason);
}

void LaunchButton::requestMove(int toIndex)
{
    if (toIndex >= 0 && toIndex < row().size() && toIndex != row().indexOf(this))
        Q_EMIT moveRequested(toIndex);
}

}  // namespace tolvane::ui
