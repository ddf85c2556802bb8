/*
 * Keeps cookies from Set-Cookie values in a flat vector and builds Cookie header values from it.
 * store parses the name=value pair and its attributes into one Cookie, then adds, replaces or
 * removes the held entry with the same name, domain and path. headerFor filters the vector by
 * host, path and expiry. Hosts and Domain values are lowercased on both sides, so matching ignores
 * case.
 */
#include "announcements/CookieJar.h"

#include <QList>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace tolvane::announcements {
namespace {

// A host holding a colon, or made only of digits and dots, counts as an address; an empty host
// passes the digit test too.
bool isAddress(const QString& host)
{
    return host.contains(u':')
           || std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

bool domainMatches(const QString& host, const QString& domain)
{
    if (host == domain)
        return true;
    // An address has no parent domains.
    if (isAddress(host))
        return false;
    return host.endsWith(u'.' + domain);
}

bool pathMatches(const QString& requestPath, const QString& cookiePath)
{
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    // Reached only when requestPath is the longer string, so the index is valid; cookie path
    // "/docs" matches "/docs/a" but not "/docsx".
    return cookiePath.endsWith(u'/') || requestPath.at(cookiePath.size()) == u'/';
}

// The directory of the request path, which a cookie without a Path attribute gets.
QString defaultPath(const QString& requestPath)
{
    if (!requestPath.startsWith(u'/'))
        return QStringLiteral("/");
    const qsizetype lastSlash = requestPath.lastIndexOf(u'/');
    // "/a/b/c" gives "/a/b", "/a" gives "/", and a path without a leading slash gives "/".
    return lastSlash == 0 ? QStringLiteral("/") : requestPath.first(lastSlash);
}

std::optional<QDateTime> parseExpires(const QByteArray& text)
{
    QDateTime when =
        QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!when.isValid())
        return std::nullopt;
    // Keeps the date and time fields as read and marks them UTC, matching the literal GMT in the
    // format; any other date format yields nullopt.
    when.setTimeZone(QTimeZone::utc());
    return when;
}

}  // namespace

void CookieJar::store(const QString& host, const QString& requestPath, const QByteArray& setCookie,
                      const QDateTime& now)
{
    if (setCookie.size() > kMaxCookieBytes)
        return;
    const QList<QByteArray> parts = setCookie.split(';');
    const QByteArray& pair = parts.first();
    const qsizetype equals = pair.indexOf('=');
    // A value with no '=', or with '=' in first place, is dropped; a name that trims to nothing is
    // rejected below.
    if (equals <= 0)
        return;

    Cookie cookie{pair.first(equals).trimmed(),
                  pair.sliced(equals + 1).trimmed(),
                  host.toLower(),
                  true,
                  defaultPath(requestPath),
                  std::nullopt};
    if (cookie.name.isEmpty())
        return;

    std::optional<QDateTime> maxAgeExpiry;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype attrEquals = parts[i].indexOf('=');
        const QByteArray name = (attrEquals < 0 ? parts[i] : parts[i].first(attrEquals)).trimmed().toLower();
        const QByteArray value = attrEquals < 0 ? QByteArray() : parts[i].sliced(attrEquals + 1).trimmed();
        // A Secure attribute drops the whole cookie, whatever attributes come before it.
        if (name == "secure") {
            return;
        } else if (name == "domain" && !value.isEmpty()) {
            QString domain = QString::fromLatin1(value).toLower();
            if (domain.startsWith(u'.'))
                domain.remove(0, 1);
            // A Domain that the host does not lie in drops the cookie; when the Domain equals the
            // host, the cookie stays host-only.
            if (!domainMatches(cookie.domain, domain))
                return;
            cookie.hostOnly = domain == cookie.domain;
            cookie.domain = domain;
        } else if (name == "path" && value.startsWith('/')) {
            cookie.path = QString::fromLatin1(value);
        } else if (name == "max-age") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            // A negative Max-Age becomes zero, so the expiry equals now and the expiry check below
            // treats the cookie as expired.
            if (ok)
                maxAgeExpiry = now.addSecs(std::max<qint64>(seconds, 0));
        } else if (name == "expires") {
            // An Expires that cannot be parsed clears any earlier Expires in the same value.
            cookie.expires = parseExpires(value);
        }
    }
    // Max-Age wins over Expires whatever their order in the value.
    if (maxAgeExpiry)
        cookie.expires = maxAgeExpiry;

    const auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& held) {
        return held.name == cookie.name && held.domain == cookie.domain && held.path == cookie.path;
    });
    // A cookie without an expiry never counts as expired.
    const bool expired = cookie.expires && *cookie.expires <= now;
    if (same == cookies_.end()) {
        if (expired)
            return;
        // The front entry makes room. A replaced cookie keeps its place, so the front entry is the
        // earliest-added cookie still held.
        if (cookies_.size() >= static_cast<size_t>(kMaxCookies))
            cookies_.erase(cookies_.begin());
        cookies_.push_back(std::move(cookie));
    } else if (expired) {
        cookies_.erase(same);
    } else {
        *same = std::move(cookie);
    }
}

QByteArray CookieJar::headerFor(const QString& host, const QString& path, const QDateTime& now) const
{
    const QString requestHost = host.toLower();
    QByteArray header;
    for (const Cookie& cookie : cookies_) {
        const bool hostApplies =
            cookie.hostOnly ? requestHost == cookie.domain : domainMatches(requestHost, cookie.domain);
        if (!hostApplies || !pathMatches(path, cookie.path))
            continue;
        // Expired cookies are skipped rather than erased, since this method is const.
        if (cookie.expires && *cookie.expires <= now)
            continue;
        if (!header.isEmpty())
            header += "; ";
        // Cookies go out in storage order, e.g. "a=1; b=2".
        header += cookie.name + '=' + cookie.value;
    }
    return header;
}

}  // namespace tolvane::announcements
