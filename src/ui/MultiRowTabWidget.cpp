#include "ui/MultiRowTabWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace tolvane::ui {

namespace {
constexpr int kTabPadding = 8;
constexpr int kMinimumTabWidth = 32;
}  // namespace

MultiRowTabWidget::MultiRowTabWidget(QWidget* parent)
    : QWidget(parent)
    , pages_(new QStackedWidget(this))
{
    setFocusPolicy(Qt::TabFocus);
    layoutTabs();
}

QWidget* MultiRowTabWidget::addPage(const QString& caption)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    pages_->addWidget(page);
    captions_ << caption;
    layoutTabs();
    if (current_ < 0)
        setCurrentIndex(0);
    return page;
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    pages_->setCurrentIndex(index);
    update();
    emit currentChanged(index);
}

QWidget* MultiRowTabWidget::page(int index) const
{
    return pages_->widget(index);
}

QRect MultiRowTabWidget::tabRect(int index) const
{
    return index >= 0 && index < static_cast<int>(tabRects_.size()) ? tabRects_[index] : QRect();
}

int MultiRowTabWidget::tabRowCount() const
{
    int rows = 0;
    for (const QRect& tab : tabRects_)
        rows = qMax(rows, tab.top() / rowHeight() + 1);
    return qMax(rows, 1);
}

int MultiRowTabWidget::tabAt(const QPoint& position) const
{
    for (int i = 0; i < count(); ++i)
        if (tabRects_[i].contains(position))
            return i;
    return -1;
}

int MultiRowTabWidget::rowHeight() const
{
    return fontMetrics().height() + 8;
}

void MultiRowTabWidget::layoutTabs()
{
    tabRects_.clear();
    const int available = qMax(width(), 1);
    int x = 0;
    int y = 0;
    for (const QString& caption : captions_) {
        const int tabWidth = qMin(available, qMax(kMinimumTabWidth,
                                                  fontMetrics().horizontalAdvance(caption) + 2 * kTabPadding));
        if (x > 0 && x + tabWidth > available) {
            x = 0;
            y += rowHeight();
        }
        tabRects_.emplace_back(x, y, tabWidth, rowHeight());
        x += tabWidth;
    }
    const int barHeight = tabRowCount() * rowHeight();
    pages_->setGeometry(0, barHeight, width(), qMax(0, height() - barHeight));
    update();
}

void MultiRowTabWidget::resizeEvent(QResizeEvent*)
{
    layoutTabs();
}

void MultiRowTabWidget::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = pages_->geometry().adjusted(0, -1, 0, 0);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = tabRects_[i];
        tab.text = captions_[i];
        tab.shape = QTabBar::RoundedNorth;
        tab.position = QStyleOptionTab::Middle;
        if (i == current_)
            tab.state |= QStyle::State_Selected;
        else
            tab.state &= ~QStyle::State_Selected;
        painter.drawControl(QStyle::CE_TabBarTabShape, tab);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, tab.text);
    }
}

void MultiRowTabWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            setCurrentIndex(index);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

}  // namespace tolvane::ui
