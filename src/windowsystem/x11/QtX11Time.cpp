/*
 * Reads X server times through Qt's platform native interface on the primary screen. The pointer
 * Qt returns carries the time itself, narrowed to 32 bits.
 */
#include "windowsystem/x11/QtX11Time.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

namespace tolvane::windowsystem {

namespace {

std::uint32_t qtTime(const QByteArray& resource)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a native interface or a screen there is no time to ask for.
    if (native == nullptr || screen == nullptr)
        return 0;
    // The void pointer is read as an integer, not dereferenced.
    return static_cast<std::uint32_t>(reinterpret_cast<quintptr>(native->nativeResourceForScreen(resource, screen)));
}

}  // namespace

std::uint32_t userTime()
{
    return qtTime(QByteArrayLiteral("appusertime"));
}

std::uint32_t serverTime()
{
    return qtTime(QByteArrayLiteral("gettimestamp"));
}

}  // namespace tolvane::windowsystem
