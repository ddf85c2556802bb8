/*
 * Parses desktop entry files and derives from them what launching and the application list need.
 * parseDesktopEntry reads the key/value lines of the [Desktop Entry] group into a DesktopEntry.
 * launchArguments then splits its Exec value with splitExec, which expands field codes through
 * expandInWord or expandAsArguments depending on where a code stands. The other functions each
 * answer one question about a parsed entry: whether the current desktops show it, whether its
 * TryExec program exists, and which D-Bus name and object path its file name gives.
 */
#include "shell/launching/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace tolvane::shell {

namespace {

// Compared with the text between the brackets of a group header, so only an exact match opens the
// main group.
const QString kMainGroup = QStringLiteral("Desktop Entry");

// Resolves the escapes every string value may hold. Other backslash pairs
// stay as they are, for the Exec quoting rules to read.
QString unescapeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash as the last character has nothing to pair with and is copied as it stands.
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            const char16_t next = raw[i + 1].unicode();
            // Example: "a\sb" gives "a b". "\;" is not in this table, so both characters are kept.
            const char16_t* resolved = next == u's'    ? u" "
                                       : next == u'n'  ? u"\n"
                                       : next == u't'  ? u"\t"
                                       : next == u'r'  ? u"\r"
                                       : next == u'\\' ? u"\\"
                                                       : nullptr;
            if (resolved) {
                value += QChar(*resolved);
                ++i;
                continue;
            }
        }
        value += raw[i];
    }
    return value;
}

bool isFileCode(QChar code)
{
    // %f and %u stand for one file or URL, %F and %U for lists of them.
    return QStringView(u"fFuU").contains(code);
}

bool isDeprecatedCode(QChar code)
{
    // Deprecated codes expand to nothing wherever they appear.
    return QStringView(u"dDnNvm").contains(code);
}

// A field code inside a longer word or a quoted argument stands for one
// piece of text; codes that stand for lists (files, %i) give nothing there.
std::optional<QString> expandInWord(QChar code, const DesktopEntry& entry)
{
    switch (code.unicode()) {
    case u'%':
        return QStringLiteral("%");
    case u'c':
        return entry.name;
    case u'k':
        return entry.location;
    case u'i':
        // %i gives text only as a whole argument (see expandAsArguments); inside a word it gives
        // nothing.
        return QString();
    default:
        if (isFileCode(code) || isDeprecatedCode(code))
            return QString();
        // An unknown code makes splitExec reject the whole Exec value.
        return std::nullopt;
    }
}

// A field code that is a whole unquoted argument may give any number of
// arguments: none for files (none are passed) and deprecated codes, two for
// %i when the entry has an icon.
std::optional<QStringList> expandAsArguments(QChar code, const DesktopEntry& entry)
{
    if (code == u'i')
        return entry.icon.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--icon"), entry.icon};
    if (isFileCode(code) || isDeprecatedCode(code))
        return QStringList{};
    // What remains (%%, %c, %k) gives exactly one argument, which is empty when the name or
    // location is empty.
    const std::optional<QString> text = expandInWord(code, entry);
    if (!text)
        return std::nullopt;
    return QStringList{*text};
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Splits an Exec value into arguments, expanding field codes. Outside quotes
// a backslash takes the next character literally; inside double quotes it
// escapes '"', '`', '$' and '\' and is kept before any other character.
// Returns an empty list for a malformed value.
QStringList splitExec(const QString& exec, const DesktopEntry& entry)
{
    QStringList arguments;
    QString word;
    // Tracks whether a word has begun, so an empty quoted "" still yields one empty argument.
    bool inWord = false;
    const qsizetype size = exec.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = exec[i];
        // A separator ends the current word; runs of separators produce no empty arguments.
        if (isSeparator(c)) {
            if (inWord)
                arguments << std::exchange(word, QString());
            inWord = false;
            ++i;
        } else if (c == u'"') {
            inWord = true;
            ++i;
            bool closed = false;
            while (i < size && !closed) {
                const QChar q = exec[i];
                if (q == u'"') {
                    closed = true;
                    ++i;
                } else if (q == u'\\' || q == u'%') {
                    if (i + 1 >= size)
                        return {};
                    const QChar next = exec[i + 1];
                    if (q == u'%') {
                        const std::optional<QString> text = expandInWord(next, entry);
                        if (!text)
                            return {};
                        word += *text;
                    } else {
                        // Example: \$ gives "$", while \a keeps both characters and gives "\a".
                        if (!QStringView(u"\"`$\\").contains(next))
                            word += q;
                        word += next;
                    }
                    i += 2;
                } else {
                    word += q;
                    ++i;
                }
            }
            if (!closed)
                return {};
        } else if (c == u'\\') {
            if (i + 1 >= size)
                return {};
            word += exec[i + 1];
            inWord = true;
            i += 2;
        } else if (c == u'%') {
            if (i + 1 >= size)
                return {};
            const QChar code = exec[i + 1];
            // A code counts as a whole argument only when no word has begun and end of text or a
            // separator follows it. So "%f" alone gives nothing, "x%f" gives "x", and %i"x" is
            // in-word.
            const bool wholeArgument = !inWord && (i + 2 >= size || isSeparator(exec[i + 2]));
            if (wholeArgument) {
                const std::optional<QStringList> expanded = expandAsArguments(code, entry);
                if (!expanded)
                    return {};
                arguments << *expanded;
            } else {
                const std::optional<QString> text = expandInWord(code, entry);
                if (!text)
                    return {};
                word += *text;
                inWord = true;
            }
            i += 2;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    // Flushes the last word, which no separator has ended.
    if (inWord)
        arguments << word;
    return arguments;
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QString& text, const QString& location)
{
    DesktopEntry entry;
    // Set before parsing so the %k field code can expand to the file's location.
    entry.location = location;
    bool found = false;
    bool inMainGroup = false;
    // Lines are split at '\n' only; trimming also strips a '\r' left from CRLF endings.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header, including a malformed one, turns inMainGroup off, so keys of
            // later groups are ignored. found keeps a main group seen earlier.
            inMainGroup = line.endsWith(u']') && line.sliced(1, line.size() - 2) == kMainGroup;
            found = found || inMainGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines outside the main group and lines without '='.
        if (!inMainGroup || equals < 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        // The value is trimmed before unescaping, so a trailing "\s" still yields a space.
        const QString value = unescapeValue(line.sliced(equals + 1).trimmed());
        if (key == u"Type")
            entry.type = value;
        else if (key == u"Name")
            entry.name = value;
        else if (key.startsWith(u"Name[") && key.endsWith(u']'))
            entry.localizedNames.insert(key.sliced(5, key.size() - 6).toString(), value);
        else if (key == u"NoDisplay")
            entry.noDisplay = value == u"true";
        else if (key == u"Hidden")
            entry.hidden = value == u"true";
        else if (key == u"Exec")
            entry.exec = value;
        else if (key == u"TryExec")
            entry.tryExec = value;
        else if (key == u"Icon")
            entry.icon = value;
        else if (key == u"Path")
            entry.path = value;
        else if (key == u"Terminal")
            entry.terminal = value == u"true";
        else if (key == u"StartupNotify")
            entry.startupNotify = value == u"true";
        else if (key == u"StartupWMClass")
            entry.startupWmClass = value;
        else if (key == u"OnlyShowIn")
            entry.onlyShowIn = value.split(u';', Qt::SkipEmptyParts);
        else if (key == u"NotShowIn")
            entry.notShowIn = value.split(u';', Qt::SkipEmptyParts);
        else if (key == u"DBusActivatable")
            entry.dbusActivatable = value == u"true";
    }
    if (!found)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const QString& filePath)
{
    QFile file(filePath);
    // An unopenable file gives nullopt; the content is decoded as UTF-8.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseDesktopEntry(QString::fromUtf8(file.readAll()), filePath);
}

bool shownIn(const DesktopEntry& entry, const QStringList& currentDesktops)
{
    // True when any of the current desktops appears in the given list.
    const auto named = [&](const QStringList& desktops) {
        return std::any_of(currentDesktops.begin(), currentDesktops.end(),
                           [&](const QString& desktop) { return desktops.contains(desktop); });
    };
    // An empty OnlyShowIn puts no limit; a non-empty one hides the entry when no current desktop
    // is named, including when there are none.
    if (!entry.onlyShowIn.isEmpty() && !named(entry.onlyShowIn))
        return false;
    return !named(entry.notShowIn);
}

QStringList currentDesktops()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

bool tryExecInstalled(const DesktopEntry& entry)
{
    if (entry.tryExec.isEmpty())
        return true;
    // A name with '/' is checked as a path, a relative one against the process's working
    // directory; otherwise it is searched in $PATH.
    if (entry.tryExec.contains(u'/'))
        return QFileInfo(entry.tryExec).isExecutable();
    return !QStandardPaths::findExecutable(entry.tryExec).isEmpty();
}

std::optional<QString> desktopEntryId(const QString& fileName)
{
    static const QLatin1StringView extension(".desktop");
    // The match is case-sensitive, so "App.DESKTOP" is not an entry name.
    if (!fileName.endsWith(extension))
        return std::nullopt;
    return fileName.chopped(extension.size());
}

std::optional<DBusApplication> dbusApplication(const DesktopEntry& entry)
{
    if (!entry.dbusActivatable)
        return std::nullopt;
    // The id comes from the file name alone, not from the path below its applications directory.
    const std::optional<QString> id = desktopEntryId(QFileInfo(entry.location).fileName());
    if (!id)
        return std::nullopt;
    const QString& name = *id;
    // A well-known bus name: two or more elements of [A-Za-z0-9_-], none
    // starting with a digit, at most 255 characters; matched to the name's
    // very end, where "$" would also let a final line break through.
    static const QRegularExpression wellFormed(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+")));
    if (name.size() > 255 || !wellFormed.match(name).hasMatch())
        return std::nullopt;
    // Example: "org.example.my-app" gives "/org/example/my_app", since object path elements admit
    // only [A-Za-z0-9_].
    QString path = u'/' + name;
    path.replace(u'.', u'/').replace(u'-', u'_');
    return DBusApplication{name, path};
}

QStringList launchArguments(const DesktopEntry& entry)
{
    // Types such as Link or Directory give no arguments.
    if (entry.type != u"Application")
        return {};
    QStringList arguments = splitExec(entry.exec, entry);
    // An empty first argument, as from Exec="", names no program and is rejected.
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    if (entry.terminal)
        arguments = QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + arguments;
    return arguments;
}

}  // namespace tolvane::shell
