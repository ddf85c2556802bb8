#include "ui/u_about.h"

#include "ui/ErrorBoundary.h"
#include "ui/ProgramInfo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace tolvane::ui {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // No button answers the Return key unless it has the focus.
    button->setAutoDefault(false);
    return button;
}

QString aboutText()
{
    const QStringList lines{
        QStringLiteral("程序名称：") + ProgramName.toString(),
        QString(),
        QStringLiteral("程序版本：") + ProgramVersion.toString(),
        QStringLiteral("运行环境：2000/xp/2003/2008/vista/win7"),
        QStringLiteral("程序作者：") + ProgramAuthor.toString(),
        QStringLiteral("电子邮件：") + ProgramEmail.toString(),
        QStringLiteral("官方网站：") + ProgramWebSite.toString(),
        QStringLiteral("作者博客：") + ProgramBlog.toString(),
        QString(54, QLatin1Char('-')),
        QStringLiteral("错误反馈请发邮件联系我，谢谢大家支持"),
        QStringLiteral("更多软件请访问网站获取"),
    };
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

Tfrm_about::Tfrm_about(QWidget* owner, shell::Platform& platform)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      platform_(platform)
{
    setObjectName(QStringLiteral("frm_about"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(293, 210);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Tahoma"), font.family()});
    font.setPixelSize(11);
    setFont(font);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 277, 169);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(aboutText());

    Button1 = makeButton(this, "Button1", QStringLiteral("关闭"), {210, 183, 75, 25});
    Button2 = makeButton(this, "Button2", QStringLiteral("网站"), {110, 183, 75, 25});
    Button3 = makeButton(this, "Button3", QStringLiteral("博客 "), {8, 183, 75, 25});
    connect(Button1, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { Button3Click(); }); });

    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Memo1->setFocus();

    guarded(platform_, [this] { FormCreate(); });
}

void Tfrm_about::setVisible(bool visible)
{
    // Centred on the primary screen, not on the owner as dialogs are by default.
    if (visible && !isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    }
    QDialog::setVisible(visible);
}

void Tfrm_about::FormCreate()
{
    // Topmost, or the dialog opens beneath the panel.
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void Tfrm_about::Button1Click()
{
    close();
}

void Tfrm_about::Button2Click()
{
    platform_.openTarget(ProgramWebSite.toString());
}

void Tfrm_about::Button3Click()
{
    platform_.openTarget(ProgramBlog.toString());
}

}  // namespace tolvane::ui
