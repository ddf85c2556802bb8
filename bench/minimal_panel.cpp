// The floor for the panel's start-up: a plain Qt window with the same tabs
// and buttons (same captions, same themed icons) and nothing else. It reads
// its layout from a file of lines "category<TAB>icon name<TAB>caption" and
// ends at its first paint.
//
//   tolvane_minimal_panel LAYOUT_FILE

#include "QuitAtFirstPaint.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QMap>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

namespace {

QHBoxLayout* addPage(QTabWidget& tabs, const QString& caption)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    tabs.addTab(page, caption);
    return row;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LAYOUT_FILE\n", argv[0]);
        return 2;
    }
    QFile layout(QFile::decodeName(argv[1]));
    if (!layout.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Adwaita"));

    QTabWidget tabs;
    tabs.setWindowTitle(QStringLiteral("Tolvane"));
    tabs.setFixedSize(652, 123);
    QMap<QString, QHBoxLayout*> rows;
    for (const QByteArray& line : layout.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QString category = QString::fromUtf8(fields[0]);
        QHBoxLayout*& row = rows[category];
        if (row == nullptr)
            row = addPage(tabs, category);
        auto* button = new QToolButton;
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setFixedWidth(80);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setIcon(QIcon::fromTheme(QString::fromUtf8(fields[1])));
        button->setText(QString::fromUtf8(fields[2]));
        row->insertWidget(row->count() - 1, button);
    }

    QuitAtFirstPaint quitAtFirstPaint;
    tabs.installEventFilter(&quitAtFirstPaint);
    tabs.show();
    return QApplication::exec();
}
