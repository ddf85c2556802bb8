// A program that keeps one instance, as file managers, terminals and browsers
// do: a second start hands the launch id it was given over to the first and
// ends, and the first asks for its window to come forward with that id. It
// appends to a record file what it was given and what its window went
// through, one line each:
//   started PID ID TOKEN  the first instance's process id, DESKTOP_STARTUP_ID and
//                         XDG_ACTIVATION_TOKEN
//   handed ID TOKEN       the ids of a second start, handed over to the first
//   shown                 its window's first frame is on the screen
//   active                its window became the active one
//   key TEXT              a key typed into its window
//   pointer in, pointer out
//                         the pointer came over its window, or left it: where
//                         the window system shows the window and hands the
//                         pointer to it
// ("-" stands for an id that was not given).
//
// usage: tolvane-single-instance-app RECORD_FILE NAME [maximized]
// NAME names the instance (the window's title and the socket of the first);
// "maximized" shows its window maximized, where a test cannot ask the
// compositor where the window is.

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

QString recordFile;

void record(const QString& line)
{
    QFile file(recordFile);
    if (file.open(QIODevice::Append))
        file.write((line + u'\n').toUtf8());
}

QString orDash(const QByteArray& value)
{
    return value.isEmpty() ? QStringLiteral("-") : QString::fromUtf8(value);
}

QString launchIds()
{
    return orDash(qgetenv("DESKTOP_STARTUP_ID")) + u' ' + orDash(qgetenv("XDG_ACTIVATION_TOKEN"));
}

// As GTK presents a window on X11: _NET_ACTIVE_WINDOW from an application,
// with the time its launch id carries (…_TIME<t>).
void askToComeForwardOnX11(QWindow* window, const QString& startupId)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    const uint32_t time = at < 0 ? 0 : startupId.mid(at + 5).toUInt();
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom->atom;
    message.data.data32[0] = 1;
    message.data.data32[1] = time;
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void comeForward(QWidget* window, const QString& startupId, const QString& token)
{
    window->show();
    window->raise();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        askToComeForwardOnX11(window->windowHandle(), startupId);
        return;
    }
    // Qt's Wayland client hands the compositor this token with the request.
    if (token != QLatin1String("-"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->windowHandle()->requestActivate();
}

// Records the window's first frame and, where asked, then asks for the
// window to be activated with the token the program was given, as GTK shows
// its first window on Wayland: before its first frame the compositor has no
// window to activate.
class FirstFrame : public QObject {
public:
    FirstFrame(QObject* parent, bool activate) : QObject(parent), activate_(activate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            record(QStringLiteral("shown"));
            if (activate_)
                QTimer::singleShot(200, window, [window] { window->requestActivate(); });
        }
        return false;
    }

private:
    bool activate_;
};

class Window : public QWidget {
protected:
    void enterEvent(QEnterEvent*) override { record(QStringLiteral("pointer in")); }
    void leaveEvent(QEvent*) override { record(QStringLiteral("pointer out")); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->text().isEmpty())
            record(QStringLiteral("key ") + event->text());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "maximized") == 0))
        return 2;
    const bool maximized = argc == 4;
    recordFile = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    // Read before Qt takes them for its own first window.
    const QString ids = launchIds();
    QApplication application(argc, argv);

    QLocalSocket first;
    first.connectToServer(name);
    if (first.waitForConnected(1000)) {
        first.write(ids.toUtf8());
        first.waitForBytesWritten(1000);
        first.disconnectFromServer();
        return 0;
    }

    QLocalServer::removeServer(name);
    QLocalServer server;
    if (!server.listen(name))
        return 1;
    record(QStringLiteral("started %1 ").arg(QCoreApplication::applicationPid()) + ids);

    Window window;
    window.setWindowTitle(name);
    window.resize(300, 200);
    window.winId();
    QObject::connect(window.windowHandle(), &QWindow::activeChanged, &window, [&window] {
        if (window.windowHandle()->isActive())
            record(QStringLiteral("active"));
    });
    window.windowHandle()->installEventFilter(
        new FirstFrame(&window, QGuiApplication::platformName() == QLatin1String("wayland")
                                    && !qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN")));
    if (maximized)
        window.showMaximized();
    else
        window.show();
    QObject::connect(&server, &QLocalServer::newConnection, &window, [&server, &window] {
        QLocalSocket* second = server.nextPendingConnection();
        QObject::connect(second, &QLocalSocket::disconnected, second, [second, &window] {
            const QStringList handed = QString::fromUtf8(second->readAll()).split(u' ');
            record(QStringLiteral("handed ") + handed.join(u' '));
            comeForward(&window, handed.value(0), handed.value(1));
            second->deleteLater();
        });
    });
    return QApplication::exec();
}
