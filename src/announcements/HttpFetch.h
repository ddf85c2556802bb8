#pragma once

#include "announcements/CookieJar.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace tolvane::announcements {

inline constexpr int kMaxRedirects = 14;
inline constexpr qsizetype kMaxBodyBytes = qsizetype{1024} * 1024;
inline constexpr int kConnectTimeoutMs = 4000;
inline constexpr int kIdleTimeoutMs = 4000;

struct FetchResult {
    bool ok = false;
    QByteArray body;
    QString error;  // why the fetch failed; empty on success
};

// Whether a response asks the client to repeat the request elsewhere: any
// 3xx but 304, and any status but 201 that carries a Location header.
bool isRedirect(long status, bool hasLocation);

// One blocking GET of an http:// address with the panel's fixed request headers,
// following redirects by its own rules: at most kMaxRedirects are followed, and
// the next one ends the fetch successfully with an empty body; a redirect to
// any scheme but http fails. Success is a final status of 200-299. Cookies the
// server sets go into `jar` and are sent back from it. The fetch fails after
// kConnectTimeoutMs without a connection, after kIdleTimeoutMs without a byte
// from the server, on a body over kMaxBodyBytes, and soon after `cancelled`
// becomes true. Name resolution is not bounded by the time-outs.
FetchResult httpGet(const QString& url, CookieJar& jar, const std::atomic<bool>* cancelled = nullptr);

}  // namespace tolvane::announcements
