/*
 * Saves the downloaded feed by writing it to a uniquely named temporary file in the target
 * directory and renaming that file over dresk.ini, then reads titles and links back through the
 * INI engine. TemporaryFile owns both the descriptor and the temporary name: writeAndClose must
 * come before renameTo, and its destructor removes the file whenever an exception leaves before
 * the rename.
 */
#include "announcements/SavedCopy.h"

#include "ini/IniFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tolvane::announcements {
namespace {

// Wraps the current errno and the given context in std::system_error, the exception writeSavedCopy
// is declared to throw.
[[noreturn]] void throwErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Removes the temporary file unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& directory) : name_(directory + "/.dresk.ini.XXXXXX")
    {
        // mkostemp fills in the six X characters of name_ in place and creates the file
        // exclusively; O_CLOEXEC keeps the descriptor out of programs the process starts.
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0)
            throwErrno("cannot create a temporary file in " + directory.toStdString());
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void writeAndClose(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        // write may store fewer bytes than asked, so the loop advances by what was written and
        // retries a call interrupted by a signal.
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno("cannot write " + name_.toStdString());
            }
            data += written;
            left -= written;
        }
        // The descriptor is cleared before close so the destructor never closes it a second time,
        // even when close reports an error.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throwErrno("cannot write " + name_.toStdString());
    }

    void renameTo(const QByteArray& target)
    {
        if (::rename(name_.constData(), target.constData()) != 0)
            throwErrno("cannot replace " + target.toStdString());
        renamed_ = true;
    }

private:
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

QString writeSavedCopy(const QString& directory, const QByteArray& bytes)
{
    QString path = QDir(directory).filePath(QString::fromLatin1(kSavedCopyName));
    TemporaryFile file(QFile::encodeName(directory));
    file.writeAndClose(bytes);
    file.renameTo(QFile::encodeName(path));
    return path;
}

Announcements readAnnouncements(const QString& savedCopyPath)
{
    const ini::TIniFile ini(savedCopyPath);
    const QString section = QStringLiteral("gg");
    Announcements found;
    ini.ReadSection(section, found.titles);
    for (const QString& title : found.titles)
        found.links.append(ini.ReadString(section, title, QString()));
    return found;
}

}  // namespace tolvane::announcements
