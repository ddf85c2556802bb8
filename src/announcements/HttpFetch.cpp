/*
 * Performs a GET through the runtime-loaded libcurl with one easy handle per call, and handles
 * redirects itself rather than letting libcurl follow them. httpGet sets the fixed options once,
 * then loops once per hop. Each hop builds headers from the cookie jar, resets the shared
 * Exchange, runs the transfer and stores Set-Cookie values, then goes on, stops or fails by
 * status. The callbacks record headers, body and activity times into the Exchange, and the
 * progress callback ends a transfer on cancel or idle time-out.
 */
#include "announcements/HttpFetch.h"

#include "announcements/Libcurl.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace tolvane::announcements {
namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
    void operator()(CURL* easy) const { libcurl()->easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { libcurl()->url_cleanup(url); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { libcurl()->slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

QByteArray urlPart(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    // A missing part and a failed lookup both give an empty array; the text that libcurl allocates
    // is copied, then freed with curl_free.
    if (libcurl()->url_get(url, part, &text, flags) != CURLUE_OK)
        return {};
    QByteArray result(text);
    libcurl()->free(text);
    return result;
}

// What one request/response exchange leaves behind.
struct Exchange {
    const std::atomic<bool>* cancelled = nullptr;
    // Set when the request is about to go out. The idle time-out counts only after that, which
    // leaves the connect phase to the connect time-out.
    bool requestSent = false;
    bool idleTimedOut = false;
    bool bodyTooLarge = false;
    // The time of the last header line, body chunk or change in received bytes; the idle check
    // measures from here.
    Clock::time_point lastActivity;
    curl_off_t lastReceived = 0;
    QByteArray body;
    QByteArray location;
    bool hasLocation = false;
    std::vector<QByteArray> setCookies;
};

size_t onHeader(char* data, size_t size, size_t count, void* userData)
{
    auto* exchange = static_cast<Exchange*>(userData);
    // Each call carries one header line with its line ending, trimmed here; the empty line that
    // ends a block has no colon and is ignored.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    exchange->lastActivity = Clock::now();
    // A new status line starts a new header block (after an interim 1xx answer).
    if (line.startsWith("HTTP/")) {
        exchange->location.clear();
        exchange->hasLocation = false;
        exchange->setCookies.clear();
        // Returning the full count tells libcurl the data was taken; any other value aborts the
        // transfer.
        return size * count;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (name == "location") {
            exchange->location = value;
            // Only the last Location of a header block is kept.
            exchange->hasLocation = true;
        } else if (name == "set-cookie") {
            exchange->setCookies.push_back(value);
        }
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* userData)
{
    auto* exchange = static_cast<Exchange*>(userData);
    // libcurl passes size 1 and at most CURL_MAX_WRITE_SIZE bytes a call.
    const size_t received = size * count;
    const auto bytes = static_cast<qsizetype>(received);
    exchange->lastActivity = Clock::now();
    // Example: with 1,048,000 bytes held, a 1,000-byte chunk goes past the 1,048,576 limit, so it
    // is not appended.
    if (exchange->body.size() + bytes > kMaxBodyBytes) {
        exchange->bodyTooLarge = true;
        // Returning fewer bytes than were given makes libcurl abort with a write error;
        // bodyTooLarge tells httpGet why.
        return 0;
    }
    exchange->body.append(data, bytes);
    return received;
}

int onRequestReady(void* userData, char*, char*, int, int)
{
    auto* exchange = static_cast<Exchange*>(userData);
    exchange->requestSent = true;
    exchange->lastActivity = Clock::now();
    // CURL_PREREQFUNC_OK lets the request go out.
    return CURL_PREREQFUNC_OK;
}

// Called at least once a second while the transfer runs; ends it when the
// server has been silent too long or the caller gave up.
int onProgress(void* userData, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* exchange = static_cast<Exchange*>(userData);
    // A nonzero return makes libcurl abort the transfer.
    if (exchange->cancelled && exchange->cancelled->load())
        return 1;
    const Clock::time_point now = Clock::now();
    // New bytes count as activity; an unchanged total lets the silence grow.
    if (received != exchange->lastReceived) {
        exchange->lastReceived = received;
        exchange->lastActivity = now;
    }
    // Example: last activity at 10.0 s and no bytes since, so a call at 14.0 s ends the transfer
    // with idleTimedOut set.
    if (exchange->requestSent && now - exchange->lastActivity >= std::chrono::milliseconds(kIdleTimeoutMs)) {
        exchange->idleTimedOut = true;
        return 1;
    }
    return 0;
}

HeaderList requestHeaders(const QByteArray& hostHeader, const QByteArray& cookies)
{
    std::vector<QByteArray> lines = {
        // The empty Host entry comes first: it keeps libcurl from putting its
        // own Host line ahead of the others, so ours goes out in list order.
        "Host:",
        "Content-Type: application/x-www-form-urlencoded",
        "Host: " + hostHeader,
        "Accept: text/html, */*",
        "Accept-Encoding: identity",
        "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
    };
    if (!cookies.isEmpty()) {
        lines.push_back("Cookie: " + cookies);
        lines.push_back("Cookie2: $Version=1");
    }
    // A name with nothing after the colon stops libcurl from sending its own.
    for (const char* suppressed : {"Connection:", "Content-Length:", "Authorization:", "Expect:", "Transfer-Encoding:",
                                   "TE:", "Proxy-Connection:", "Referer:"})
        lines.emplace_back(suppressed);

    curl_slist* list = nullptr;
    for (const QByteArray& line : lines) {
        curl_slist* extended = libcurl()->slist_append(list, line.constData());
        // The partial list is freed before throwing, so a failed append leaks nothing.
        if (!extended) {
            libcurl()->slist_free_all(list);
            throw std::bad_alloc();
        }
        list = extended;
    }
    return HeaderList(list);
}

// True when libcurl accepted every option; a libcurl that refuses one of them
// (the http-only restriction above all) must not be used.
bool setFixedOptions(CURL* easy, Exchange& exchange, char* errorBuffer)
{
    // The array initializer runs every setopt before any result is checked.
    const CURLcode results[] = {
        libcurl()->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L),
        libcurl()->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http"),
        libcurl()->easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)),
        libcurl()->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L),
        libcurl()->easy_setopt(easy, CURLOPT_PROXY, ""),
        libcurl()->easy_setopt(easy, CURLOPT_NOPROXY, "*"),
        libcurl()->easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L),
        libcurl()->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs)),
        libcurl()->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes)),
        libcurl()->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L),
        libcurl()->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer),
        libcurl()->easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader),
        libcurl()->easy_setopt(easy, CURLOPT_HEADERDATA, &exchange),
        libcurl()->easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody),
        libcurl()->easy_setopt(easy, CURLOPT_WRITEDATA, &exchange),
        libcurl()->easy_setopt(easy, CURLOPT_PREREQFUNCTION, onRequestReady),
        libcurl()->easy_setopt(easy, CURLOPT_PREREQDATA, &exchange),
        libcurl()->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L),
        libcurl()->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress),
        libcurl()->easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange),
    };
    return std::all_of(std::begin(results), std::end(results), [](CURLcode result) { return result == CURLE_OK; });
}

FetchResult failure(const QString& why)
{
    return FetchResult{false, {}, why};
}

}  // namespace

bool isRedirect(long status, bool hasLocation)
{
    // Examples: 302 is a redirect; 304 is one only with a Location; 200 with a Location is one;
    // 201 with a Location is not.
    if (status >= 300 && status <= 399 && status != 304)
        return true;
    return hasLocation && status != 201;
}

FetchResult httpGet(const QString& url, CookieJar& jar, const std::atomic<bool>* cancelled)
{
    if (libcurl() == nullptr)
        return failure(QStringLiteral("libcurl could not be loaded"));
    Easy easy(libcurl()->easy_init());
    Url current(libcurl()->url());
    if (!easy || !current)
        return failure(QStringLiteral("libcurl could not be initialised"));
    // A malformed address fails here, before any network use.
    if (libcurl()->url_set(current.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return failure(QStringLiteral("not a valid address: ") + url);

    Exchange exchange;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    if (!setFixedOptions(easy.get(), exchange, errorBuffer))
        return failure(QStringLiteral("libcurl does not support the required options"));

    for (int redirects = 0;; ++redirects) {
        // Checked on every hop, since a Location may name another scheme.
        if (urlPart(current.get(), CURLUPART_SCHEME).toLower() != "http")
            return failure(QStringLiteral("not an http address: ")
                           + QString::fromUtf8(urlPart(current.get(), CURLUPART_URL)));

        const QByteArray host = urlPart(current.get(), CURLUPART_HOST);
        // CURLU_DEFAULT_PORT gives the scheme's port, 80, when the address names none.
        const QByteArray port = urlPart(current.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
        const QByteArray path = urlPart(current.get(), CURLUPART_PATH);
        const QString hostName = QString::fromUtf8(host);
        // The Host header leaves out port 80: port 8080 gives "host:8080", port 80 just "host".
        // Cookies are chosen by the path without its query.
        const HeaderList headers =
            requestHeaders(port == "80" ? host : host + ':' + port, jar.headerFor(hostName, QString::fromUtf8(path)));

        // Assigning rather than building a new Exchange keeps the address that the callbacks were
        // given.
        exchange = Exchange{};
        exchange.cancelled = cancelled;
        // Cleared so that a message from an earlier hop is not reported for this one.
        errorBuffer[0] = '\0';
        // Set again on each hop, because a redirect may have changed current.
        libcurl()->easy_setopt(easy.get(), CURLOPT_CURLU, current.get());
        libcurl()->easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
        const CURLcode code = libcurl()->easy_perform(easy.get());
        if (code != CURLE_OK) {
            // The idle and size checks come first, because both end as plain aborts whose libcurl
            // text would not say why.
            if (exchange.idleTimedOut)
                return failure(QStringLiteral("no data from the server for %1 ms").arg(kIdleTimeoutMs));
            // CURLE_FILESIZE_EXCEEDED is libcurl refusing an announced length over the limit.
            if (exchange.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
                return failure(QStringLiteral("body larger than %1 bytes").arg(kMaxBodyBytes));
            const char* reason = errorBuffer[0] ? errorBuffer : libcurl()->easy_strerror(code);
            return failure(QString::fromUtf8(reason));
        }

        // Stored before the redirect decision, so cookies set by a redirect response are sent to
        // the next hop.
        for (const QByteArray& setCookie : exchange.setCookies)
            jar.store(hostName, QString::fromUtf8(path), setCookie);

        long status = 0;
        libcurl()->easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (isRedirect(status, exchange.hasLocation)) {
            // redirects counts hops already followed, so with kMaxRedirects at 14 the fifteenth
            // redirect response ends the fetch as a success with an empty body.
            if (redirects == kMaxRedirects)
                return FetchResult{true, {}, {}};
            if (exchange.location.isEmpty())
                return failure(QStringLiteral("redirect (status %1) without a Location").arg(status));
            // url_set updates the existing handle, so a relative Location resolves against the
            // current address.
            if (libcurl()->url_set(current.get(), CURLUPART_URL, exchange.location.constData(), 0) != CURLUE_OK)
                return failure(QStringLiteral("redirect to an invalid address: ")
                               + QString::fromUtf8(exchange.location));
            continue;
        }
        if (status >= 200 && status <= 299)
            return FetchResult{true, exchange.body, {}};
        // Any other final status fails, e.g. 404, or 304 without a Location.
        return failure(QStringLiteral("HTTP status %1").arg(status));
    }
}

}  // namespace tolvane::announcements
