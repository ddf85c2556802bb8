/*
 * Gives the tab row and the status bar accessibility interfaces of their own through a factory
 * installed with Qt. The tab row's interface lists the tabs first, then the widget's own children.
 * Each tab's interface is made the first time it is asked for and registered with Qt under an id
 * kept in a map, so later requests by index or by interface find the same object. The status bar's
 * name is the joined texts of its non-empty panels.
 */
#include "ui/Accessibility.h"

#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace tolvane::ui {

namespace {

// One tab of the tab row. It has no widget of its own, so it reads
// everything from the tab row by its index.
class TabAccessible : public QAccessibleInterface {
public:
    TabAccessible(MultiRowTabWidget* tabs, int index) : tabs_(tabs), index_(index) {}

    // A tab is valid only while the tab row lives and its index is below the current count, so an
    // interface kept after tabs are removed reports invalid instead of reading past the end.
    bool isValid() const override { return !tabs_.isNull() && index_ < tabs_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tabs_ ? tabs_->window()->windowHandle() : nullptr; }
    // The parent is the tab row's own interface, which the factory below makes.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tabs_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        // Only the Name is answered, with the tab's caption; every other text, and any text of an
        // invalid tab, is empty.
        return isValid() && t == QAccessible::Name ? tabs_->caption(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // tabRect is in the tab row's coordinates while accessibility wants screen ones, so only
        // the corner is mapped: a tab at (10,0) in a row whose origin is at (100,50) on screen
        // reads at (110,50) with its size kept.
        const QRect local = tabs_->tabRect(index_);
        return QRect(tabs_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An invalid tab reports only the invalid flag and nothing else.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = tabs_->currentIndex() == index_;
        // A tab counts as focused only when it is the current tab and the tab row itself holds the
        // focus.
        s.focused = s.selected && tabs_->hasFocus();
        s.invisible = !tabs_->isVisible();
        return s;
    }

private:
    QPointer<MultiRowTabWidget> tabs_;
    int index_;
};

// The tab row: its children are the tabs, followed by the pages.
class TabRowAccessible : public QAccessibleWidget {
public:
    // The row's accessible name is a translated string given to QAccessibleWidget.
    explicit TabRowAccessible(MultiRowTabWidget* tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList, MultiRowTabWidget::tr("分类"))
    {}

    ~TabRowAccessible() override
    {
        // Each tab interface that child() registered is removed from Qt's registry and deleted
        // together with the row.
        for (const auto& [index, id] : tabIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Tabs come first, then the widget's own children: with 3 tabs and 2 inner children the count
    // is 5, and index 3 maps to inner child 0.
    int childCount() const override { return tabs()->count() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        const int tabCount = tabs()->count();
        if (index < 0)
            return nullptr;
        if (index >= tabCount)
            return QAccessibleWidget::child(index - tabCount);
        // Tab interfaces are made lazily and cached by index; the map is mutable because child()
        // is const.
        auto found = tabIds_.find(index);
        if (found == tabIds_.end()) {
            auto* tab = new TabAccessible(tabs(), index);
            found = tabIds_.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only tabs already made can be in the map, and a tab never asked for cannot have been
        // handed out. Other children are shifted past the tabs, as in child().
        for (const auto& [index, id] : tabIds_)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        const int inner = QAccessibleWidget::indexOfChild(child);
        return inner < 0 ? -1 : tabs()->count() + inner;
    }

    QAccessibleInterface* focusChild() const override
    {
        // With the tab row focused and a current tab, the focus child is that tab's interface;
        // otherwise the widget's default answer is used.
        return tabs()->hasFocus() && tabs()->currentIndex() >= 0 ? child(tabs()->currentIndex())
                                                                 : QAccessibleWidget::focusChild();
    }

private:
    // widget() is the MultiRowTabWidget given to the constructor, so the cast holds.
    MultiRowTabWidget* tabs() const { return static_cast<MultiRowTabWidget*>(widget()); }

    // Keyed by tab index. Entries are erased only when the row is destroyed; an entry whose index
    // outlives the tab count reads as invalid through isValid.
    mutable std::map<int, QAccessible::Id> tabIds_;
};

// The status bar reads as the texts of its panels.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(PanelStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        // Only the Name is rebuilt; other texts come from QAccessibleWidget.
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* bar = static_cast<const PanelStatusBar*>(widget());
        QStringList shown;
        // Empty panels are skipped, and the rest are joined by two spaces: panels "Ready", "" and
        // "3 items" read "Ready  3 items".
        for (int i = 0; i < bar->panelCount(); ++i)
            if (!bar->panelText(i).isEmpty())
                shown << bar->panelText(i);
        return shown.join(QStringLiteral("  "));
    }
};

QAccessibleInterface* panelWidgetsFactory(const QString& className, QObject* object)
{
    // Each branch needs both the object's type and the exact class name asked for; any other
    // object or name gets nullptr, leaving Qt to its own interfaces.
    if (auto* tabs = qobject_cast<MultiRowTabWidget*>(object);
        tabs != nullptr && className == QLatin1String(MultiRowTabWidget::staticMetaObject.className()))
        return new TabRowAccessible(tabs);
    if (auto* bar = qobject_cast<PanelStatusBar*>(object);
        bar != nullptr && className == QLatin1String(PanelStatusBar::staticMetaObject.className()))
        return new StatusBarAccessible(bar);
    return nullptr;
}

}  // namespace

void installAccessibleFactory()
{
    // The function-local static runs the installation only once, however often this function is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(panelWidgetsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace tolvane::ui
