// Random sequences of the catalogue's operations, with hand edits of the file
// between them, run against the real Catalogue on files in a temporary folder
// and against a plain model of the file kept here. After every step the file,
// read back line by line, must hold exactly what the model holds (so that no
// entry the step did not name has changed or gone), the catalogue must list
// what the model lists, and the step must have answered as the model says.
//
// TOLVANE_MODEL_SEQUENCES (default 500) sequences of TOLVANE_MODEL_STEPS
// (default 40) steps run from the seed TOLVANE_MODEL_SEED (default 1); a
// failure names the seed and the step, and the steps that led there.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/PathNames.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace tolvane::catalogue {
namespace {

using ini::ReplaceOutcome;

enum class Encoding { Utf8, Utf8WithMark, Utf16le };

// One line of the file that the reader below keeps: an entry or a comment.
struct Line {
    bool comment = false;
    QString key;    // an entry's name as written
    QString value;  // as written: blanks at its ends are not read back
    QString text;   // a comment's text

    friend bool operator==(const Line&, const Line&) = default;
};

struct Section {
    QString name;
    QList<Line> lines;

    friend bool operator==(const Section&, const Section&) = default;
};

QString normalized(QString name)
{
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    return name.mid(begin, end - begin);
}

QString folded(const QString& name)
{
    return normalized(name).toCaseFolded();
}

// A value as the file keeps it: a line break would end its line.
QString storedValue(QString value)
{
    return value.replace(u'\r', u' ').replace(u'\n', u' ');
}

bool storableKey(const QString& key)
{
    return !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';');
}

// The file as a user would read it: sections of entries and comments, in
// file order, duplicates and empty names included.
struct Model {
    Encoding encoding = Encoding::Utf8;
    bool exists = false;
    QList<Section> sections;

    friend bool operator==(const Model& a, const Model& b)
    {
        return a.exists == b.exists && (!a.exists || (a.encoding == b.encoding && a.sections == b.sections));
    }

    qsizetype sectionOf(const QString& name) const
    {
        for (qsizetype s = 0; s < sections.size(); ++s)
            if (folded(sections[s].name) == folded(name))
                return s;
        return -1;
    }

    static qsizetype entryOf(const Section& section, const QString& key)
    {
        for (qsizetype l = 0; l < section.lines.size(); ++l)
            if (!section.lines[l].comment && folded(section.lines[l].key) == folded(key))
                return l;
        return -1;
    }

    // Listings stop at the first empty name and hold each name once.
    template <typename Range, typename NameOf>
    static std::vector<qsizetype> listed(const Range& range, NameOf nameOf)
    {
        std::vector<qsizetype> indexes;
        QStringList seen;
        for (qsizetype i = 0; i < range.size(); ++i) {
            const std::optional<QString> name = nameOf(range[i]);
            if (!name)
                continue;
            if (name->isEmpty())
                break;
            if (seen.contains(name->toCaseFolded()))
                continue;
            seen << name->toCaseFolded();
            indexes.push_back(i);
        }
        return indexes;
    }

    std::vector<qsizetype> listedSections() const
    {
        return listed(sections, [](const Section& s) { return std::optional<QString>(s.name); });
    }

    static std::vector<qsizetype> listedEntries(const Section& section)
    {
        return listed(section.lines,
                      [](const Line& l) { return l.comment ? std::nullopt : std::optional<QString>(l.key); });
    }

    QStringList categories() const
    {
        QStringList names;
        for (const qsizetype s : listedSections())
            names << sections[s].name;
        return names;
    }

    QStringList items(const QString& category) const
    {
        QStringList names;
        const qsizetype s = sectionOf(category);
        if (s >= 0)
            for (const qsizetype l : listedEntries(sections[s]))
                names << sections[s].lines[l].key;
        return names;
    }

    QString target(const QString& category, const QString& item) const
    {
        const qsizetype s = sectionOf(category);
        const qsizetype l = s < 0 ? -1 : entryOf(sections[s], item);
        return l < 0 ? QString() : normalized(sections[s].lines[l].value);
    }

    // A write of one entry, as an editor of the catalogue promises it: an
    // existing entry takes the value where it stands; a new one goes to the
    // end of its section; a new section goes to the end of the file.
    void write(const QString& category, const QString& item, const QString& target)
    {
        exists = true;
        const QString value = storedValue(target);
        qsizetype s = sectionOf(category);
        if (s < 0) {
            sections.append({normalized(category), {}});
            s = sections.size() - 1;
        }
        const qsizetype l = entryOf(sections[s], item);
        if (l >= 0)
            sections[s].lines[l].value = value;
        else
            sections[s].lines.append({false, normalized(item), value, {}});
    }
};

// The model as the lines of a file, for a failure's message.
void PrintTo(const Model& model, std::ostream* out)
{
    if (!model.exists) {
        *out << "(no file)";
        return;
    }
    *out << "encoding " << int(model.encoding) << ":";
    for (const Section& section : model.sections) {
        *out << "\n[" << section.name.toStdString() << "]";
        for (const Line& line : section.lines)
            *out << "\n" << (line.comment ? line.text : line.key + u'=' + line.value).toStdString();
    }
}

// Moves every element whose name folds to `name` to place `to` of the
// listing `listedIndexes`, the others keeping their order: before the
// element listed at that place, or after the last one listed.
template <typename T, typename NameOf>
bool moveListed(QList<T>& list, const std::vector<qsizetype>& listedIndexes, const QString& name, int to, NameOf nameOf)
{
    std::vector<qsizetype> others;
    qsizetype from = -1;
    for (const qsizetype i : listedIndexes) {
        if (folded(*nameOf(list[i])) == folded(name))
            from = qsizetype(others.size());
        else
            others.push_back(i);
    }
    if (from < 0)
        return false;
    const qsizetype place = std::clamp(qsizetype(to), qsizetype(0), qsizetype(others.size()));
    if (place == from)
        return false;
    const bool before = place < qsizetype(others.size());
    const qsizetype anchor = before ? others[place] : others[place - 1];
    QList<T> moved;
    QList<T> rest;
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i == anchor && before)
            insertAt = rest.size();
        const bool isEntry = nameOf(list[i]).has_value();
        if (isEntry && folded(*nameOf(list[i])) == folded(name))
            moved << list[i];
        else
            rest << list[i];
        if (i == anchor && !before)
            insertAt = rest.size();
    }
    for (qsizetype m = 0; m < moved.size(); ++m)
        rest.insert(insertAt + m, moved[m]);
    list = rest;
    return true;
}

// The file's bytes read back as the model's lines: a line is a header, a
// comment or an entry once its blanks at both ends are gone; blank lines
// and other text are skipped.
Model readBack(const QString& path)
{
    Model model;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return model;
    model.exists = true;
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        model.encoding = Encoding::Utf16le;
        text = QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    } else {
        model.encoding = bytes.startsWith("\xEF\xBB\xBF") ? Encoding::Utf8WithMark : Encoding::Utf8;
        text = QString::fromUtf8(bytes.mid(model.encoding == Encoding::Utf8 ? 0 : 3));
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& raw : text.split(u'\n')) {
        const QString line = normalized(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.contains(u']')) {
            model.sections.append({normalized(line.mid(1, line.indexOf(u']') - 1)), {}});
        } else if (line.startsWith(u';')) {
            if (!model.sections.isEmpty())
                model.sections.back().lines.append({true, {}, {}, line});
        } else if (const qsizetype equals = line.indexOf(u'='); equals >= 0 && !model.sections.isEmpty()) {
            model.sections.back().lines.append(
                {false, normalized(line.left(equals)), normalized(line.mid(equals + 1)), {}});
        }
    }
    return model;
}

// The reader cannot see blanks at a value's ends; the model is compared without them.
Model withValuesAsRead(Model model)
{
    for (Section& section : model.sections)
        for (Line& line : section.lines)
            line.value = normalized(line.value);
    return model;
}

// What a hand edit saves: the model's lines, CR LF after each, in its encoding.
QByteArray render(const Model& model)
{
    QString text;
    for (const Section& section : model.sections) {
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Line& line : section.lines)
            text += (line.comment ? line.text : line.key + u'=' + line.value) + QStringLiteral("\r\n");
    }
    switch (model.encoding) {
    case Encoding::Utf16le: {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case Encoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Names that meet every rule of the file: letter case, blanks at the ends,
// line breaks, wide letters, empty names and names the file cannot hold.
const QStringList kCategoryNames = {"Tools", "tools", "TOOLS", "网站", "Ö", "ö", " Mix ", "a]b", ""};
const QStringList kItemNames = {"a",      "A",           "b", "B",   "Ä",  "ä",     "甲", "x y",
                                " pad\t", "line\nbreak", "",  "a=b", "[x", ";note", "＝"};

class Sequence {
public:
    Sequence(const QString& path, unsigned seed) : path_(path), catalogue_(path), random_(seed) {}

    // Runs one step; a fault is reported through gtest with the steps so far.
    void step()
    {
        const int kind = pick(100);
        if (kind < 14)
            addItem();
        else if (kind < 24)
            dropPaths();
        else if (kind < 40)
            replaceItem();
        else if (kind < 50)
            removeItem();
        else if (kind < 55)
            removeCategory();
        else if (kind < 67)
            moveItem();
        else if (kind < 75)
            moveCategory();
        else
            editByHand();
        checkFile();
    }

    const QStringList& log() const { return log_; }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    template <typename T>
    const T& pickFrom(const QList<T>& list)
    {
        return list[pick(int(list.size()))];
    }

    // Mostly a name the file holds, in another spelling now and then.
    QString category()
    {
        const QStringList listed = model_.categories();
        if (listed.isEmpty() || pick(4) == 0)
            return pickFrom(kCategoryNames);
        const QString name = pickFrom(listed);
        return pick(5) == 0 ? name.toUpper() : name;
    }

    QString item(const QString& inCategory)
    {
        const QStringList listed = model_.items(inCategory);
        if (listed.isEmpty() || pick(4) == 0)
            return pickFrom(kItemNames);
        const QString name = pickFrom(listed);
        return pick(5) == 0 ? name.toLower() : name;
    }

    QString target()
    {
        static const QStringList kinds = {"/usr/bin/t", "https://example.org/t", "/home/me/a b/t", " /pad ", "/x\r\n"};
        return pickFrom(kinds) + QString::number(pick(1000));
    }

    static bool refusedCategory(const QString& name) { return normalized(name).contains(u']'); }

    // Runs a write that the file refuses for its names when `refused`.
    template <typename Write>
    void expectWrite(bool refused, Write write)
    {
        if (refused) {
            EXPECT_THROW(write(), ini::EIniNameException);
        } else {
            EXPECT_NO_THROW(write());
        }
    }

    void addItem()
    {
        const QString c = category();
        const QString i = item(c);
        const QString t = target();
        log_ << QStringLiteral("add %1 / %2 = %3").arg(c, i, t);
        const bool refused = refusedCategory(c) || !storableKey(normalized(i));
        expectWrite(refused, [&] { catalogue_.addItem(c, i, t); });
        if (!refused)
            model_.write(c, i, t);
    }

    void dropPaths()
    {
        static const QStringList folders = {"/a/", "/b/", "/srv/x y/", "/"};
        const QString c = category();
        QStringList paths;
        for (int n = pick(4); n >= 0; --n)
            paths << pickFrom(folders) + (pick(6) == 0 ? QString() : pickFrom(kItemNames));
        log_ << QStringLiteral("drop %1 / %2").arg(c, paths.join(u'|'));
        const bool refused = refusedCategory(c);
        expectWrite(refused, [&] { catalogue_.addDroppedPaths(c, paths); });
        if (refused)
            return;
        for (const QString& path : paths)
            model_.write(c, storableItemName(itemNameForPath(path)), path);
    }

    void replaceItem()
    {
        const QString c = category();
        const QString i = item(c);
        const QString name = pick(3) == 0 ? i.toUpper() : item(c);
        const QString t = pick(4) == 0 ? model_.target(c, i) : target();
        log_ << QStringLiteral("replace %1 / %2 by %3 = %4").arg(c, i, name, t);
        if (refusedCategory(c) || !storableKey(normalized(name))) {
            EXPECT_THROW(catalogue_.replaceItem(c, i, name, t), ini::EIniNameException);
            return;
        }
        ReplaceOutcome expected = ReplaceOutcome::NothingToReplace;
        const qsizetype s = model_.sectionOf(c);
        const qsizetype l = s < 0 ? -1 : Model::entryOf(model_.sections[s], i);
        if (l >= 0) {
            Line& line = model_.sections[s].lines[l];
            const QString value = storedValue(t);
            if (folded(name) != folded(i) && Model::entryOf(model_.sections[s], name) >= 0) {
                expected = ReplaceOutcome::NameTaken;
            } else if (line.key != normalized(name) || line.value != value) {
                expected = ReplaceOutcome::Replaced;
                line.key = normalized(name);
                line.value = value;
            }
        }
        ReplaceOutcome outcome = ReplaceOutcome::NothingToReplace;
        EXPECT_NO_THROW(outcome = catalogue_.replaceItem(c, i, name, t));
        EXPECT_EQ(outcome, expected);
    }

    void removeItem()
    {
        const QString c = category();
        const QString i = item(c);
        log_ << QStringLiteral("remove item %1 / %2").arg(c, i);
        catalogue_.removeItem(c, i);
        const qsizetype s = model_.sectionOf(c);
        if (s >= 0)
            model_.sections[s].lines.removeIf([&](const Line& l) { return !l.comment && folded(l.key) == folded(i); });
    }

    void removeCategory()
    {
        const QString c = category();
        log_ << QStringLiteral("remove category %1").arg(c);
        EXPECT_NO_THROW(catalogue_.removeCategory(c));
        model_.sections.removeIf([&](const Section& s) { return folded(s.name) == folded(c); });
    }

    void moveItem()
    {
        const QString c = category();
        const QString i = item(c);
        const int to = pick(6) - 1;
        log_ << QStringLiteral("move item %1 / %2 to %3").arg(c, i).arg(to);
        bool expected = false;
        if (const qsizetype s = model_.sectionOf(c); s >= 0) {
            Section& section = model_.sections[s];
            expected = moveListed(section.lines, Model::listedEntries(section), i, to, [](const Line& l) {
                return l.comment ? std::nullopt : std::optional<QString>(l.key);
            });
        }
        bool moved = false;
        EXPECT_NO_THROW(moved = catalogue_.moveItem(c, i, to));
        EXPECT_EQ(moved, expected);
    }

    void moveCategory()
    {
        const QString c = category();
        const int to = pick(5) - 1;
        log_ << QStringLiteral("move category %1 to %2").arg(c).arg(to);
        const bool expected = moveListed(model_.sections, model_.listedSections(), c, to,
                                         [](const Section& s) { return std::optional<QString>(s.name); });
        bool moved = false;
        EXPECT_NO_THROW(moved = catalogue_.moveCategory(c, to));
        EXPECT_EQ(moved, expected);
    }

    // What a user does in a text editor: a key held twice, an empty name, a
    // section of a name that is already there, a comment, another encoding.
    void editByHand()
    {
        if (!model_.exists || model_.sections.isEmpty()) {
            model_.exists = true;
            model_.sections.append({normalized(pickFrom(kCategoryNames.first(kCategoryNames.size() - 2))), {}});
        }
        Section& section = model_.sections[pick(int(model_.sections.size()))];
        const qsizetype at = pick(int(section.lines.size()) + 1);
        QString what;
        switch (pick(5)) {
        case 0: {
            const QStringList names = model_.items(section.name);
            const QString key = names.isEmpty() ? QStringLiteral("a") : pickFrom(names).toUpper();
            section.lines.insert(at, {false, normalized(key), storedValue(target()), {}});
            what = QStringLiteral("a second entry of %1 in %2").arg(key, section.name);
            break;
        }
        case 1:
            section.lines.insert(at, {false, QString(), storedValue(target()), {}});
            what = QStringLiteral("an entry without a name in %1").arg(section.name);
            break;
        case 2: {
            const QString name = pick(2) == 0 ? section.name.toUpper() : section.name;
            model_.sections.append({name, {{false, QStringLiteral("dup"), storedValue(target()), {}}}});
            what = QStringLiteral("a second section %1").arg(name);
            break;
        }
        case 3:
            section.lines.insert(at, {true, {}, {}, QStringLiteral("; note %1").arg(pick(100))});
            what = QStringLiteral("a comment in %1").arg(section.name);
            break;
        default:
            model_.encoding = Encoding(pick(3));
            what = QStringLiteral("saved as encoding %1").arg(int(model_.encoding));
            break;
        }
        log_ << QStringLiteral("by hand: ") + what;
        QSaveFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(render(model_));
        ASSERT_TRUE(file.commit());
    }

    void checkFile()
    {
        ASSERT_EQ(readBack(path_), withValuesAsRead(model_));
        const QStringList categories = catalogue_.categories();
        ASSERT_EQ(categories, model_.categories());
        for (const QString& c : categories) {
            const QStringList items = catalogue_.items(c);
            ASSERT_EQ(items, model_.items(c)) << c.toStdString();
            for (const QString& i : items)
                ASSERT_EQ(catalogue_.target(c, i), model_.target(c, i));
        }
    }

    QString path_;
    Catalogue catalogue_;
    Model model_;
    std::mt19937 random_;
    QStringList log_;
};

TEST(CatalogueModel, EveryStepChangesWhatItNamesAndNothingElse)
{
    const int sequences = environmentNumber("TOLVANE_MODEL_SEQUENCES", 500);
    const int steps = environmentNumber("TOLVANE_MODEL_STEPS", 40);
    const int firstSeed = environmentNumber("TOLVANE_MODEL_SEED", 1);
    int stepsRun = 0;
    for (int seed = firstSeed; seed < firstSeed + sequences; ++seed) {
        // The engine flushes every write: files in memory keep the run quick.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QTemporaryDir directory(base + QStringLiteral("/tolvane-model-XXXXXX"));
        ASSERT_TRUE(directory.isValid());
        Sequence sequence(directory.filePath(QStringLiteral("config.ini")), unsigned(seed));
        for (int n = 0; n < steps; ++n) {
            sequence.step();
            ++stepsRun;
            if (::testing::Test::HasFailure()) {
                FAIL() << "seed " << seed << ", step " << n << ":\n" << sequence.log().join(u'\n').toStdString();
            }
        }
    }
    std::printf("%d sequences, %d steps\n", sequences, stepsRun);
}

}  // namespace
}  // namespace tolvane::catalogue
