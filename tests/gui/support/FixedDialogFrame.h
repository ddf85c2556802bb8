#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QWidget>

namespace tolvane::testing {

// Checks the frame that every fixed dialog shares, once shown on the
// 1024x768 offscreen screen: its name and caption, a client size that cannot
// change, centred, topmost, a close box only, and the program's font (Tahoma
// at 11 pixels, the desktop's font where Tahoma is missing). A caller that
// checks more afterwards returns when QTest::currentTestFailed().
inline void checkFixedDialogFrame(const QWidget& dialog, const QString& name, const QString& caption, QSize size)
{
    QCOMPARE(dialog.objectName(), name);
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    QCOMPARE(dialog.pos(), QPoint((1024 - size.width()) / 2, (768 - size.height()) / 2));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.font().pixelSize(), 11);
    const QString expectedFamily =
        QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma") : QApplication::font().family();
    QCOMPARE(dialog.font().family(), expectedFamily);
}

}  // namespace tolvane::testing
