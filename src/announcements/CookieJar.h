#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tolvane::announcements {

// Cookies that servers set during the run, held in memory only. A cookie goes
// back to the host that set it (or to the domain it names, when the host lies
// in that domain) on request paths under its path. Secure cookies are dropped:
// the feed only speaks plain http, so they could never be sent.
//
// The jar is bounded as browsers bound theirs: a Set-Cookie value over
// kMaxCookieBytes is ignored, and beyond kMaxCookies the oldest cookie makes
// room, so a server cannot grow the jar (or the Cookie header) without end.
class CookieJar {
public:
    static constexpr int kMaxCookies = 50;
    static constexpr qsizetype kMaxCookieBytes = 4096;

    // Takes one Set-Cookie header value from a response of `host` to a request
    // for `requestPath`. A cookie that expires now removes the one it replaces.
    void store(const QString& host, const QString& requestPath, const QByteArray& setCookie,
               const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The value of the Cookie header for a request ("a=1; b=2"), empty when no
    // cookie applies.
    QByteArray headerFor(const QString& host, const QString& path,
                         const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

private:
    struct Cookie {
        QByteArray name;
        QByteArray value;
        QString domain;
        bool hostOnly;
        QString path;
        std::optional<QDateTime> expires;
    };

    std::vector<Cookie> cookies_;
};

}  // namespace tolvane::announcements
