/*
 * Builds the fixed-size About dialog: a read-only text box holding the program's facts, one per
 * line, and three buttons for closing, the web site and the blog, each wired to its handler
 * through guardedSlot. The facts come from ProgramInfo. The author name is translated here at run
 * time, where QT_TRANSLATE_NOOP only marked it. Focus starts in the text box, and the tab order
 * runs text, close, web site, blog.
 */
#include "ui/u_about.h"

#include "ui/ErrorBoundary.h"
#include "ui/ProgramInfo.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tolvane::ui {

namespace {

QString aboutText()
{
    // The context given here must match the one ProgramAuthor was marked with, or the lookup finds
    // no translation and the untranslated text is used.
    const QString author = QCoreApplication::translate("tolvane::ui::Tfrm_about", ProgramAuthor);
    const QStringList lines{
        Tfrm_about::tr("程序名称：") + ProgramName.toString(),
        QString(),
        Tfrm_about::tr("程序版本：") + ProgramVersion.toString(),
        Tfrm_about::tr("运行环境：2000/xp/2003/2008/vista/win7"),
        Tfrm_about::tr("程序作者：") + author,
        Tfrm_about::tr("电子邮件：") + ProgramEmail.toString(),
        Tfrm_about::tr("官方网站：") + ProgramWebSite.toString(),
        Tfrm_about::tr("作者博客：") + ProgramBlog.toString(),
        QString(54, QLatin1Char('-')),
        Tfrm_about::tr("错误反馈请发邮件联系我，谢谢大家支持"),
        Tfrm_about::tr("更多软件请访问网站获取"),
    };
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

Tfrm_about::Tfrm_about(QWidget* owner, shell::Platform& platform)
    : FixedDialog(owner, QStringLiteral("frm_about"), tr("关于"), QSize(293, 210)), platform_(platform)
{

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 277, 169);
    Memo1->setReadOnly(true);
    // Selectable but not editable, so the facts can be copied.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(aboutText());

    Button1 = makeButton(this, "Button1", tr("关闭"), {210, 183, 75, 25});
    Button2 = makeButton(this, "Button2", tr("网站"), {110, 183, 75, 25});
    Button3 = makeButton(this, "Button3", tr("博客 "), {8, 183, 75, 25});
    connect(Button1, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_about::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_about::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_about::Button3Click));

    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Memo1->setFocus();

    guarded(platform_, [this] { FormCreate(); });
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
    // ProgramWebSite and ProgramBlog are string views, so toString makes the QString that
    // openTarget is handed.
    platform_.openTarget(ProgramWebSite.toString());
}

void Tfrm_about::Button3Click()
{
    platform_.openTarget(ProgramBlog.toString());
}

}  // namespace tolvane::ui
