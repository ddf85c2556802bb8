#pragma once

#include "FakePlatform.h"
#include "FakeWindowSystem.h"
#include "ui/u_main.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tolvane::testing {

// A program directory of its own, which is also the current directory, with
// a panel built from the catalogue the test gives.
class PanelFixture {
public:
    explicit PanelFixture(const QByteArray& catalogue = {}, const QByteArray& positions = {})
    {
        if (!catalogue.isNull())
            writeFile(QStringLiteral("config.ini"), catalogue);
        if (!positions.isNull())
            writeFile(QStringLiteral("temp.ini"), positions);
        previousDirectory_ = QDir::currentPath();
        QDir::setCurrent(directory_.path());
    }

    ~PanelFixture()
    {
        panel_.reset();
        QDir::setCurrent(previousDirectory_);
    }

    ui::Tfrm_panel& panel()
    {
        if (!panel_)
            panel_ = std::make_unique<ui::Tfrm_panel>(
                platform, windowSystem,
                ui::PanelEnvironment{path(QStringLiteral("tolvane")), directory_.path() + QLatin1Char('/'), feedUrl,
                                     [this] { return directory_.path() + QLatin1Char('/'); }});
        return *panel_;
    }

    // Shows the panel; false when it is not exposed in time.
    bool showPanel()
    {
        panel().show();
        return QTest::qWaitForWindowExposed(&panel());
    }

    QString path(const QString& name) const { return directory_.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                 qPrintable(file.fileName() + QStringLiteral(": ") + file.errorString()));
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakePlatform platform;
    FakeWindowSystem windowSystem;
    // Where the panel fetches its announcements; nothing listens there
    // unless a test sets a server of its own before the panel is made.
    QString feedUrl = QStringLiteral("http://127.0.0.1:9/gg/dresk.txt");

private:
    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<ui::Tfrm_panel> panel_;
};

}  // namespace tolvane::testing
