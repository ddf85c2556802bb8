// Arbitrary response bodies through the announcement feed's text handling:
// decode, split into lines, write the saved copy and read the announcements
// back through the INI engine.

#include "FuzzFiles.h"

#include "announcements/FeedText.h"
#include "announcements/SavedCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tolvane::announcements;

    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = feedLines(body);
    for (const QString& line : lines)
        check(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)));

    // The saved copy holds exactly these lines: reading it as a feed again
    // gives them back.
    const QByteArray saved = savedCopyBytes(lines);
    check(feedLines(saved) == lines);

    const QString path = writeSavedCopy(tolvane::fuzz::scratchDirectory(), saved);
    check(tolvane::fuzz::readScratchFile(path) == saved);
    const Announcements found = readAnnouncements(path);
    check(found.titles.size() == found.links.size());
    for (const QString& title : found.titles)
        check(!title.isEmpty());
    return 0;
}
