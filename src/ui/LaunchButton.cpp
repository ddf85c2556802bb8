#include "ui/LaunchButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tolvane::ui {

LaunchButton::LaunchButton(const QString& caption, QWidget* page)
    : QPushButton(caption, page)
{
    setFixedWidth(kWidth);
    setIconSize(QSize(kIconSize, kIconSize));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void LaunchButton::setImage(int imageIndex, const QIcon& icon)
{
    imageIndex_ = imageIndex;
    hint_ = QString::number(imageIndex);
    setIcon(icon);
}

void LaunchButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect iconArea((width() - kIconSize) / 2, kIconTopMargin, kIconSize, kIconSize);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, iconArea, Qt::AlignCenter, mode);

    const QRect textArea(2, iconArea.bottom() + 3, width() - 4, height() - iconArea.bottom() - 5);
    const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop, caption);
}

void LaunchButton::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved();
    QPushButton::mouseMoveEvent(event);
}

}  // namespace tolvane::ui
