/*
 * Wraps a file name in an icon engine that builds the real QIcon only when the icon is first
 * painted, sized or asked for its sizes, and from then on forwards every request to that icon.
 */
#include "ui/DeferredIcon.h"

#include <QIconEngine>

#include <optional>
#include <utility>

namespace tolvane::ui {

namespace {

class DeferredFileIconEngine final : public QIconEngine {
public:
    explicit DeferredFileIconEngine(QString fileName) : fileName_(std::move(fileName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }
    // Reports not null without loading anything, so a null test never reads the file.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredFileIconEngine"); }
    // A clone copies only the file name, so each copy loads its own icon when first used.
    QIconEngine* clone() const override { return new DeferredFileIconEngine(fileName_); }

private:
    // Builds the icon on the first call and returns the same one on every later call.
    QIcon& loaded()
    {
        if (!icon_)
            icon_.emplace(fileName_);
        return *icon_;
    }

    QString fileName_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon deferredFileIcon(const QString& fileName)
{
    return QIcon(new DeferredFileIconEngine(fileName));
}

}  // namespace tolvane::ui
