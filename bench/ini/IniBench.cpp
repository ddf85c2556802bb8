// Reading large catalogues: the file's bytes, the panel's access pattern
// through TIniFile, one parse, and libinih parsing the same file; and the
// cost of one write (lock, read, edit, flushed replacement) into them.

#include "ini/IniDocument.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ini.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

namespace {

using tolvane::ini::IniDocument;
using tolvane::ini::TIniFile;

constexpr int kKeysPerSection = 8;

QByteArray catalogueBytes(int sections)
{
    QByteArray bytes;
    for (int s = 0; s < sections; ++s) {
        bytes += "[Category " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < kKeysPerSection; ++k) {
            bytes += "Item " + QByteArray::number(k) + "=/usr/share/applications/program-" + QByteArray::number(s) + '-'
                     + QByteArray::number(k) + ".desktop\r\n";
        }
    }
    return bytes;
}

// The generated files, made once. Reads keep a parsed copy only of files
// whose last change has settled, so the files are given time to settle.
QString catalogueFile(int sections)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    if (auto found = files.find(sections); found != files.end())
        return found->second;
    const QString path = dir.filePath(QStringLiteral("config-%1.ini").arg(sections));
    QFile file(path);
    const QByteArray bytes = catalogueBytes(sections);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the benchmark catalogue");
    file.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    return files.emplace(sections, path).first->second;
}

void RawRead(benchmark::State& state)
{
    const QString path = catalogueFile(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void ParseOnce(benchmark::State& state)
{
    QFile file(catalogueFile(int(state.range(0))));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        IniDocument document(bytes);
        benchmark::DoNotOptimize(document.sectionNames());
    }
}

void PanelAccessPattern(benchmark::State& state)
{
    const TIniFile ini(catalogueFile(int(state.range(0))));
    qsizetype total = 0;
    for (auto _ : state) {
        QStringList sections;
        QStringList keys;
        ini.ReadSections(sections);
        for (const QString& section : sections) {
            ini.ReadSection(section, keys);
            for (const QString& key : keys)
                total += ini.ReadString(section, key, QString()).size();
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kKeysPerSection);
}

int countEntry(void* user, const char*, const char*, const char*)
{
    ++*static_cast<long*>(user);
    return 1;
}

void InihParseOnce(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(catalogueFile(int(state.range(0))));
    for (auto _ : state) {
        long entries = 0;
        if (ini_parse(path.constData(), countEntry, &entries) != 0)
            state.SkipWithError("libinih could not parse the file");
        benchmark::DoNotOptimize(entries);
    }
}

// One value rewritten again and again, in a copy of the catalogue so that
// the files the reads use stay settled.
void WriteOneValue(benchmark::State& state)
{
    const QString path = catalogueFile(int(state.range(0))) + QStringLiteral(".written");
    QFile::remove(path);
    if (!QFile::copy(catalogueFile(int(state.range(0))), path))
        throw std::runtime_error("cannot copy the benchmark catalogue");
    TIniFile ini(path);
    int round = 0;
    for (auto _ : state)
        ini.WriteString(QStringLiteral("Category 0"), QStringLiteral("Item 0"), QString::number(++round));
}

BENCHMARK(RawRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanelAccessPattern)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(InihParseOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOneValue)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
