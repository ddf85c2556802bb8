#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tolvane::catalogue {

// A refused write. The message is "Unable to write to <full file name>".
class EIniFileException : public std::runtime_error {
public:
    explicit EIniFileException(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A handle on one INI file. It holds only the file name: every call reads
// the file, or rewrites it, at the moment it is made. Nothing is cached.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    void ReadSections(QStringList& names) const;
    void ReadSection(const QString& section, QStringList& keys) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

private:
    QString fileName_;
};

}  // namespace tolvane::catalogue
