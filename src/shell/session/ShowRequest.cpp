/*
 * Turns a ShowRequest into one line for the single-instance socket and back. Encoding writes the
 * verb, then each id that passes isLaunchId; decoding takes only a line whose one newline is its
 * last byte, that starts with the verb, and whose space-separated fields each name a known field
 * once. A request whose ids are launch ids or empty comes back unchanged from
 * decodeShowRequest(encodeShowRequest(r)).
 */
#include "shell/session/ShowRequest.h"

#include <algorithm>

namespace tolvane::shell {

namespace {

constexpr QByteArrayView kVerb = "come-forward";
constexpr QByteArrayView kStartupIdField = "startup-id=";
constexpr QByteArrayView kActivationTokenField = "activation-token=";

bool isLaunchIdBytes(QByteArrayView id)
{
    // Bytes above space and below DEL: "a b" fails at its space, and so does an empty id.
    return !id.isEmpty() && id.size() <= kMaxLaunchIdBytes
           && std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Takes a field's value into `into` when `field` starts with `name`; false
// for a field of that name that is repeated or holds no launch id.
bool takeField(QByteArrayView field, QByteArrayView name, QString& into, bool& matched)
{
    // A field of another name is no error here, and matched stays as it was.
    if (!field.startsWith(name))
        return true;
    matched = true;
    const QByteArrayView value = field.sliced(name.size());
    // A filled target means the field came twice; "startup-id=" with no value fails the launch-id
    // test.
    if (!into.isEmpty() || !isLaunchIdBytes(value))
        return false;
    into = QString::fromLatin1(value);
    return true;
}

}  // namespace

bool isLaunchId(const QString& id)
{
    // The ASCII test comes first because toLatin1 turns characters beyond Latin-1 into '?', which
    // the byte test alone would accept.
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() < 0x80; })
           && isLaunchIdBytes(id.toLatin1());
}

QByteArray encodeShowRequest(const ShowRequest& request)
{
    QByteArray line = kVerb.toByteArray();
    if (isLaunchId(request.startupId))
        line += ' ' + kStartupIdField.toByteArray() + request.startupId.toLatin1();
    if (isLaunchId(request.activationToken))
        line += ' ' + kActivationTokenField.toByteArray() + request.activationToken.toLatin1();
    return line + '\n';
}

std::optional<ShowRequest> decodeShowRequest(QByteArrayView line)
{
    // Both a missing newline and bytes after it are refused: in "come-forward\nx" the newline is
    // at 12 while the size is 14.
    if (line.isEmpty() || line.size() > kMaxShowRequestBytes || line.indexOf('\n') != line.size() - 1)
        return std::nullopt;
    QByteArrayView rest = line.chopped(1);
    if (!rest.startsWith(kVerb))
        return std::nullopt;
    rest = rest.sliced(kVerb.size());
    ShowRequest request;
    while (!rest.isEmpty()) {
        if (!rest.startsWith(' '))
            return std::nullopt;
        rest = rest.sliced(1);
        // rest keeps the space that ends this field, so the next round checks it; "come-forward "
        // yields an empty field, which matches no name and is refused.
        const qsizetype end = rest.indexOf(' ');
        const QByteArrayView field = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end);
        bool matched = false;
        // Neither name is a prefix of the other, so a field matches at most one; matched still
        // false means an unknown field.
        if (!takeField(field, kStartupIdField, request.startupId, matched)
            || !takeField(field, kActivationTokenField, request.activationToken, matched) || !matched)
            return std::nullopt;
    }
    return request;
}

}  // namespace tolvane::shell
