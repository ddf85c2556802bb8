/*
 * Draws a row of sunken text panels laid from the left, each at its given width except the last,
 * which reaches the right edge. Each panel keeps its own text, and setting a text repaints only
 * that panel. A left release inside the bar emits clicked(), wherever it lands.
 */
#include "ui/PanelStatusBar.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tolvane::ui {

PanelStatusBar::PanelStatusBar(std::vector<Panel> panels, QWidget* parent) : QWidget(parent), panels_(std::move(panels))
{
    // One empty text per panel, so texts_ and panels_ always have the same length.
    for (std::size_t i = 0; i < panels_.size(); ++i)
        texts_ << QString();
    setCursor(Qt::PointingHandCursor);
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= panelCount() || texts_[index] == text)
        return;
    texts_[index] = text;
    update(panelRect(index));
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QRect PanelStatusBar::panelRect(int index) const
{
    int left = 0;
    // Panels lie edge to edge: with widths 100 and 60, the third panel starts at 160 and, on a bar
    // 400 wide, is 240 wide if it is the last.
    for (int i = 0; i < index; ++i)
        left += panels_[i].width;
    const bool last = index == panelCount() - 1;
    const int width = last ? qMax(0, this->width() - left) : panels_[index].width;
    return {left, 0, width, height()};
}

void PanelStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < panelCount(); ++i) {
        // Leaves 2 pixels above each panel and 2 between it and the next.
        const QRect area = panelRect(i).adjusted(0, 2, -2, 0);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = area;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        painter.setPen(palette().color(QPalette::WindowText));
        // The panel's own horizontal alignment is kept, and the text is always centred vertically.
        const int flags = static_cast<int>((panels_[i].alignment | Qt::AlignVCenter).toInt());
        painter.drawText(area.adjusted(3, 0, -3, 0), flags, texts_[i]);
    }
}

void PanelStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that lands outside the bar, after pressing and moving off it, is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tolvane::ui
