/*
 * Draws tabs that wrap into rows above a stacked widget of pages and turns clicks, drags and keys
 * into tab choices and move requests. Captions, natural widths and tab rectangles are parallel
 * lists indexed by tab: addPage() appends to all three, while resizes and font or style changes
 * rebuild every rectangle from the stored widths. placePages() keeps the stack just below the last
 * tab row, and paintEvent() draws from tabRects_. Reordering is only ever asked for through
 * tabMoveRequested.
 */
#include "ui/MultiRowTabWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <utility>

namespace tolvane::ui {

namespace {
// Added on each side of the caption: a caption 40 pixels wide gives a 56-pixel tab, while one 10
// wide is raised to the 32-pixel minimum.
constexpr int kTabPadding = 8;
constexpr int kMinimumTabWidth = 32;
}  // namespace

// With no tabs yet, the layout still keeps one empty row above the stack.
MultiRowTabWidget::MultiRowTabWidget(QWidget* parent) : QWidget(parent), pages_(new QStackedWidget(this))
{
    // The tab row takes the focus from Tab but not from a click.
    setFocusPolicy(Qt::TabFocus);
    layoutTabs();
}

QWidget* MultiRowTabWidget::addPage(const QString& caption)
{
    // The page has no parent until the stack adopts it in addWidget().
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    pages_->addWidget(page);
    captions_ << caption;
    // Only the new tab is placed: laying out every tab again for each page
    // made building a catalogue of many categories quadratic.
    naturalWidths_.push_back(naturalTabWidth(caption));
    // The rectangle is placed with the current width; a later resize lays every tab out again.
    appendTabRect(naturalWidths_.back());
    placePages();
    // The first page added becomes the current one; later pages leave the choice as it is.
    if (current_ < 0)
        setCurrentIndex(0);
    return page;
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    // Choosing the showing tab again changes nothing and emits no signal.
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    pages_->setCurrentIndex(index);
    update();
    if (QAccessible::isActive()) {
        // While the row has the focus, a change of tab is announced as a focus move; otherwise it
        // is announced as a selection.
        QAccessibleEvent selected(this, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
        selected.setChild(index);
        QAccessible::updateAccessibility(&selected);
    }
    Q_EMIT currentChanged(index);
}

// Ctrl+Shift+Tab may arrive as Backtab, so Backtab counts as -1 only with both modifiers;
// Ctrl+Shift+PageUp and Ctrl+Shift+PageDown give 0.
int MultiRowTabWidget::stepForKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier && !shift)
        return 0;
    switch (event.key()) {
    case Qt::Key_Tab:
        return shift ? -1 : 1;
    case Qt::Key_Backtab:
        return shift ? -1 : 0;
    case Qt::Key_PageDown:
        return shift ? 0 : 1;
    case Qt::Key_PageUp:
        return shift ? 0 : -1;
    default:
        return 0;
    }
}

void MultiRowTabWidget::stepCurrentIndex(int step)
{
    if (count() == 0)
        return;
    // The second modulo makes negative sums wrap: with 5 tabs, from 0 a step of -1 gives (-1 % 5 +
    // 5) % 5 = 4, the last tab.
    setCurrentIndex(((current_ + step) % count() + count()) % count());
}

QWidget* MultiRowTabWidget::page(int index) const
{
    return pages_->widget(index);
}

QRect MultiRowTabWidget::tabRect(int index) const
{
    // An index out of range, such as -1 before any page exists, gives an empty rectangle, so a
    // repaint of it does nothing.
    return index >= 0 && index < static_cast<int>(tabRects_.size()) ? tabRects_[index] : QRect();
}

// Rows start at 0 and are one row height apart: with rows 24 high, a last tab at top 48 gives
// three rows, and no tabs still count as one row.
int MultiRowTabWidget::tabRowCount() const
{
    // Tabs fill the rows in order, so the last tab lies in the last row.
    return tabRects_.empty() ? 1 : tabRects_.back().top() / rowHeight() + 1;
}

int MultiRowTabWidget::tabAt(const QPoint& position) const
{
    // Tab rectangles do not overlap, so the first hit is the only one.
    for (int i = 0; i < count(); ++i)
        if (tabRects_[i].contains(position))
            return i;
    return -1;
}

int MultiRowTabWidget::rowHeight() const
{
    // Taken from the current font on each call, so a font change alters every row at the next
    // layout.
    return fontMetrics().height() + 8;
}

int MultiRowTabWidget::naturalTabWidth(const QString& caption) const
{
    return qMax(kMinimumTabWidth, fontMetrics().horizontalAdvance(caption) + 2 * kTabPadding);
}

void MultiRowTabWidget::appendTabRect(int naturalWidth)
{
    // Clamped to 1 so that a widget not yet sized still gets tabs of positive width; each tab then
    // goes to its own row until a resize lays them out again.
    const int available = qMax(width(), 1);
    // A tab wider than the whole row is cut to the row's width.
    const int tabWidth = qMin(available, naturalWidth);
    int x = tabRects_.empty() ? 0 : tabRects_.back().x() + tabRects_.back().width();
    int y = tabRects_.empty() ? 0 : tabRects_.back().y();
    // A tab that starts a row stays there even when too wide, so a wrap never leaves an empty row.
    // For example, in a row 300 wide, a 56-pixel tab after one ending at 260 moves to x 0 of the
    // next row.
    if (x > 0 && x + tabWidth > available) {
        x = 0;
        y += rowHeight();
    }
    tabRects_.emplace_back(x, y, tabWidth, rowHeight());
}

void MultiRowTabWidget::placePages()
{
    const int barHeight = tabRowCount() * rowHeight();
    // The stack fills what lies below the tab rows; the clamp keeps its height at 0 when the rows
    // need more height than the widget has.
    pages_->setGeometry(0, barHeight, width(), qMax(0, height() - barHeight));
    update();
}

void MultiRowTabWidget::layoutTabs()
{
    tabRects_.clear();
    for (const int naturalWidth : naturalWidths_)
        appendTabRect(naturalWidth);
    placePages();
}

void MultiRowTabWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Natural widths depend on the font metrics, so they are measured again only here, before
        // the rows are rebuilt.
        for (int i = 0; i < count(); ++i)
            naturalWidths_[i] = naturalTabWidth(captions_[i]);
        layoutTabs();
    }
    QWidget::changeEvent(event);
}

void MultiRowTabWidget::resizeEvent(QResizeEvent*)
{
    // A resize only rewraps the stored widths; no caption is measured again.
    layoutTabs();
}

void MultiRowTabWidget::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The page frame is raised one pixel to meet the bottom edge of the tabs.
    frame.rect = pages_->geometry().adjusted(0, -1, 0, 0);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    for (int i = 0; i < count(); ++i) {
        // Only tabs crossing the exposed area are drawn, so update() on one tab repaints that tab
        // alone.
        if (!tabRects_[i].intersects(event->rect()))
            continue;
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = tabRects_[i];
        tab.text = captions_[i];
        tab.shape = QTabBar::RoundedNorth;
        // Every tab is drawn as a middle tab, whatever its place in its row.
        tab.position = QStyleOptionTab::Middle;
        // The selected state is set or cleared explicitly, so only the current tab ever looks
        // chosen.
        if (i == current_)
            tab.state |= QStyle::State_Selected;
        else
            tab.state &= ~QStyle::State_Selected;
        painter.drawControl(QStyle::CE_TabBarTabShape, tab);
        painter.setPen(palette().color(QPalette::WindowText));
        // The caption is drawn by the painter in the tab's colour of window text, centred on one
        // line.
        painter.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, tab.text);
        // The focus frame marks the current tab only while the row itself has the focus.
        if (i == current_ && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = tab.rect.adjusted(3, 3, -3, -3);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void MultiRowTabWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            // A press chooses the tab at once; a drag then starts from that same tab.
            setCurrentIndex(index);
            pressedTab_ = index;
            pressedAt_ = event->position().toPoint();
            // A press on a tab goes no further; a press off the tabs goes to QWidget.
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void MultiRowTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The drag starts once the pointer has moved Qt's start-drag distance, measured as x plus y
    // from the press.
    if (pressedTab_ >= 0 && !dragging_
        && (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void MultiRowTabWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressedTab_ >= 0) {
        // The pressed tab is cleared on every left release, whether or not it was dragged.
        const int from = std::exchange(pressedTab_, -1);
        if (std::exchange(dragging_, false)) {
            unsetCursor();
            // A release off every tab gives -1, which requestMove() refuses.
            requestMove(from, tabAt(event->position().toPoint()));
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MultiRowTabWidget::requestMove(int from, int to)
{
    // Refuses places out of range and a move to the tab's own place.
    if (to >= 0 && to < count() && to != from)
        Q_EMIT tabMoveRequested(from, to);
}

void MultiRowTabWidget::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // The menu is asked for at the centre of the current tab, as if it had been right-clicked.
        const QPoint at = tabRect(current_).center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
        QApplication::sendEvent(this, &request);
        return;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Moving the first tab left or the last tab right gives a place out of range, which is
        // refused.
        requestMove(current_, current_ + (event->key() == Qt::Key_Left ? -1 : 1));
        return;
    }
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            // setCurrentIndex() ignores indices out of range, so unlike stepCurrentIndex() the
            // arrows stop at the ends.
            setCurrentIndex(current_ - 1);
            return;
        case Qt::Key_Right:
            setCurrentIndex(current_ + 1);
            return;
        case Qt::Key_Down:
            focusFirstOnPage();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void MultiRowTabWidget::focusFirstOnPage()
{
    const QWidget* shown = page(current_);
    if (shown == nullptr)
        return;
    // Only direct children of the page are tried, in child order; if none is enabled and takes Tab
    // focus, the focus stays where it was.
    for (QWidget* child : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled()) {
            child->setFocus(Qt::ShortcutFocusReason);
            return;
        }
}

void MultiRowTabWidget::focusInEvent(QFocusEvent* event)
{
    // Only the current tab is repainted, to draw or remove its focus frame.
    update(tabRect(current_));
    QWidget::focusInEvent(event);
}

void MultiRowTabWidget::focusOutEvent(QFocusEvent* event)
{
    update(tabRect(current_));
    QWidget::focusOutEvent(event);
}

}  // namespace tolvane::ui
