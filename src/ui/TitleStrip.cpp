/*
 * Draws the panel's caption strip and turns left-button presses on it into either a click on the
 * close box or a drag of the whole window. A press inside the close box only arms closePressed_,
 * and the window closes on release only if the release is inside the box too, so sliding off
 * cancels the close. A press anywhere else records where in the window the hand holds it. Each
 * motion then emits dragged with the global pointer position minus that offset.
 */
#include "ui/TitleStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace tolvane::ui {

TitleStrip::TitleStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleStrip"));
    setFixedHeight(kHeight);
}

QRect TitleStrip::closeBoxRect() const
{
    // With kHeight 20 the box is 16 by 16, inset 2 from the top and right: on a strip 656 wide it
    // starts at x 638 and ends at x 653.
    const int side = kHeight - 4;
    return {width() - side - 2, 2, side, side};
}

void TitleStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Active, QPalette::Highlight));

    painter.setPen(colours.color(QPalette::Active, QPalette::HighlightedText));
    QFont captionFont = font();
    captionFont.setBold(true);
    painter.setFont(captionFont);
    // The right inset of kHeight keeps the caption clear of the close box.
    painter.drawText(rect().adjusted(6, 0, -kHeight, 0), Qt::AlignVCenter | Qt::AlignLeft, window()->windowTitle());

    const QRect box = closeBoxRect();
    painter.fillRect(box, colours.color(QPalette::Active, QPalette::Button));
    painter.setPen(QPen(colours.color(QPalette::Active, QPalette::ButtonText), 1.6));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cross = QRectF(box).adjusted(4.5, 4.5, -4.5, -4.5);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void TitleStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (closeBoxRect().contains(event->position().toPoint())) {
        closePressed_ = true;
        return;
    }
    // No window manager moves a dock window, so the window follows the
    // hand by its own moves.
    dragging_ = true;
    // Where the hand holds the window, from the press itself: a window
    // position kept by the toolkit can lag behind the X server's.
    dragOffset_ = mapTo(window(), event->position().toPoint());
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        Q_EMIT dragged(event->globalPosition().toPoint() - dragOffset_);
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool closeClicked = closePressed_ && closeBoxRect().contains(event->position().toPoint());
    dragging_ = false;
    closePressed_ = false;
    if (closeClicked)
        window()->close();
}

}  // namespace tolvane::ui
