#pragma once

#include "FakePlatform.h"
#include "FixedDialogFrame.h"
#include "ini/IniFile.h"
#include "ui/u_set.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// What the settings dialog suites share: the dialog on a catalogue in a
// temporary folder with the recording platform, its controls found by name,
// and an answer for its open-file dialog.
namespace tolvane::testing::settings {

using tolvane::ini::EIniFileException;
using tolvane::ini::TIniFile;
using tolvane::testing::checkFixedDialogFrame;
using tolvane::testing::FakePlatform;
using tolvane::ui::Tfrm_set;

inline const QString EightItemNotice = QStringLiteral("每个分类最多添加八个项目，多出的不会显示");
inline const QString AddCategoryFirst = QStringLiteral("提示：请先添加分类");
inline const QString SelectCategoryFirst = QStringLiteral("提示：请先选择分类");
inline const QString SelectItemToDelete = QStringLiteral("提示：请选择要删除的项目");
inline const QString NameTaken = QStringLiteral("提示：该分类已有同名项目");
inline const QString ItemNameEmpty = QStringLiteral("提示：显示名称不能为空");
inline const QString CategoryNameEmpty = QStringLiteral("提示：分类名称不能为空");
inline const QString EditInChosenCategory = QStringLiteral("提示：只能修改所选分类中的项目");

inline const QByteArray Fixture =
    "[Tools]\r\nEditor=/usr/bin/editor\r\nShell=/bin/sh\r\n"
    "[Web]\r\nHome=http://example.org/\r\n";

// Counts the tests; an answer waiting for a dialog belongs to one test only.
inline int testRound = 0;

inline void pollFileDialog(const QString& name, const std::shared_ptr<bool>& answered, int round, int triesLeft)
{
    if (round != testRound)
        return;
    // Only the dialog's own open-file dialog for one existing file answers.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog && (dialog->objectName() != QStringLiteral("od") || dialog->fileMode() != QFileDialog::ExistingFile))
        dialog = nullptr;
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!edit || !edit->isVisible()) {
        if (triesLeft > 0)
            QTimer::singleShot(10, [=] { pollFileDialog(name, answered, round, triesLeft - 1); });
        return;
    }
    *answered = true;
    if (name.isEmpty()) {
        dialog->reject();
        return;
    }
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the next open-file dialog once it is up: puts the name into its
// file-name box and presses Return, or cancels when the name is empty. The
// name is set rather than typed: key clicks cannot carry wide characters.
// The flag returned turns true once the dialog has been answered; polling
// gives up after a few seconds, or when the test ends.
inline std::shared_ptr<bool> answerFileDialog(const QString& name)
{
    auto answered = std::make_shared<bool>(false);
    const int round = testRound;
    QTimer::singleShot(0, [=] { pollFileDialog(name, answered, round, 500); });
    return answered;
}

// Each suite's init() calls begin() and its cleanup() end().
class SettingsDialogFixture {
protected:
    std::optional<QTemporaryDir> dir;
    FakePlatform platform;
    int restarts = 0;
    std::function<void()> restartAction;
    std::unique_ptr<Tfrm_set> dialog;

    QString cataloguePath() const { return dir->filePath(QStringLiteral("config.ini")); }

    QByteArray catalogueBytes() const
    {
        QFile file(cataloguePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeCatalogue(const QByteArray& bytes)
    {
        QFile file(cataloguePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void openDialog()
    {
        dialog = std::make_unique<Tfrm_set>(nullptr, platform, cataloguePath(), [this] {
            ++restarts;
            if (restartAction)
                restartAction();
        });
        dialog->show();
    }

    template <class Widget>
    Widget* child(const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        QTEST_ASSERT(widget);
        return widget;
    }

    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString hint() { return child<QStatusBar>("sp")->findChild<QLabel*>()->text(); }

    void clickCategory(const QString& name)
    {
        auto* list = child<QListWidget>("ListBox1");
        const QList<QListWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
        QTEST_ASSERT(!rows.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.last()).center());
    }

    void clickItemRow(int row)
    {
        auto* view = child<QTreeWidget>("lv");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(row)).center());
    }

    QStringList categoryRows()
    {
        QStringList rows;
        auto* list = child<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    QStringList itemRows()
    {
        QStringList rows;
        auto* view = child<QTreeWidget>("lv");
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            rows << view->topLevelItem(i)->text(0) + QLatin1Char('=') + view->topLevelItem(i)->text(1);
        return rows;
    }

    // Sets the three boxes as a user would before pressing a button.
    void fill(const QString& category, const QString& name, const QString& target)
    {
        edit("Edit1")->setText(category);
        edit("Edit2")->setText(name);
        edit("Edit3")->setText(target);
    }

    void begin()
    {
        dir.emplace();
        QVERIFY(dir->isValid());
        platform = FakePlatform();
        restarts = 0;
        restartAction = nullptr;
    }

    void end()
    {
        ++testRound;
        dialog.reset();
        dir.reset();
    }
};

}  // namespace tolvane::testing::settings
