/*
 * Inline helpers that the panel test suites share for reading a built panel and acting on it.
 * buttonsOn, captionsOf, hintsOf and tabCaptions read the launch buttons and tabs of a Tfrm_panel.
 * dropFiles delivers the enter, move and drop events of a file drop. openMenuOn opens and hides
 * the popup menu for a given button, and kTwoCategories is a catalogue text for fixtures.
 */
#pragma once

#include "PanelFixture.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

// What the panel suites share: reading the panel's tabs and buttons, and
// delivering events as the window system does.
namespace tolvane::testing::panel {

using tolvane::ui::LaunchButton;

inline QList<LaunchButton*> buttonsOn(tolvane::ui::Tfrm_panel& panel, int page)
{
    return panel.PageControl1->page(page)->findChildren<LaunchButton*>();
}

inline QStringList captionsOf(const QList<LaunchButton*>& buttons)
{
    QStringList captions;
    for (const LaunchButton* button : buttons)
        captions << button->text();
    return captions;
}

inline QStringList hintsOf(const QList<LaunchButton*>& buttons)
{
    QStringList hints;
    for (const LaunchButton* button : buttons)
        hints << button->hint();
    return hints;
}

inline QStringList tabCaptions(tolvane::ui::Tfrm_panel& panel)
{
    QStringList captions;
    for (int i = 0; i < panel.PageControl1->count(); ++i)
        captions << panel.PageControl1->caption(i);
    return captions;
}

// Delivers a drop of local files the way the window system does: an accepted
// enter, a move, then the drop.
inline void dropFiles(QWidget* target, const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    const QPoint at(50, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The events do not take the data, so it is freed once the drop has been delivered.
    delete data;
}

inline void openMenuOn(tolvane::ui::Tfrm_panel& panel, LaunchButton* button)
{
    // The menu is shown for the given button, or for none when it is null, then hidden so tests
    // can trigger its actions directly.
    panel.showPopupMenu(QPoint(10, 10), button);
    panel.PopupMenu1->hide();
}

// "Doc" appears in both categories, with a different target in each.
inline const QByteArray kTwoCategories =
    "[Office]\r\nWriter=/opt/office/writer\r\nDoc=/srv/office/doc.txt\r\n"
    "Calc=/opt/office/calc\r\n[Web]\r\nDoc=http://example.org/doc\r\n"
    "Mail=/usr/bin/mail\r\n";

}  // namespace tolvane::testing::panel
