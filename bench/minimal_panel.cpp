// The floor for the panel's start-up: a plain Qt window of the panel's size
// with the same widgets and nothing else: a bold caption strip, the tabs and
// their buttons (same captions, same themed icons), and the bottom row's two
// buttons and check box with the panel's Chinese captions. It reads its layout
// from a file of lines "category<TAB>icon name<TAB>caption" and ends at its
// first paint.
//
//   tolvane_minimal_panel LAYOUT_FILE

#include "QuitAtFirstPaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QPushButton>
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

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tolvane"));
    window.setFixedSize(654, 145);
    auto* caption = new QLabel(window.windowTitle(), &window);
    caption->setGeometry(1, 1, 652, 20);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Highlight);
    caption->setForegroundRole(QPalette::HighlightedText);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(1, 21, 652, 104);
    (new QPushButton(QStringLiteral("设置"), &window))->setGeometry(503, 124, 75, 21);
    (new QPushButton(QStringLiteral("关于"), &window))->setGeometry(577, 124, 75, 21);
    (new QCheckBox(QStringLiteral("开机运行程序"), &window))->setGeometry(9, 127, 97, 16);
    QMap<QString, QHBoxLayout*> rows;
    for (const QByteArray& line : layout.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QString category = QString::fromUtf8(fields[0]);
        QHBoxLayout*& row = rows[category];
        if (row == nullptr)
            row = addPage(*tabs, category);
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
    window.installEventFilter(&quitAtFirstPaint);
    window.show();
    return QApplication::exec();
}
