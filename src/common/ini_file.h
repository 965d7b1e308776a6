#pragma once

#include "common/result.h"
#include "common/text.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zvr {

// An INI settings file (zvr.ini, ProjSett.ini, the text tables).
//
// Section and key names match without regard to case. Booleans are written "1"/"0" and
// read as integers, any non-zero value being true; an integer that does not parse reads
// as its default. Every write goes to the file at once, through a save-file so that a
// crash never leaves half a file; other sections, keys, comments and the file's line ends
// and encoding (UTF-8 or Windows-1252) are kept as they were. The file is read when the
// object is made; reload() reads it again.
//
// Values read back as they were written: reading trims a value's blanks and takes one pair of
// enclosing quotes off it, so a value that reading would change (blanks at an end, enclosing
// quotes, a line that would read as a section header) is written between double quotes. A
// value, key or section that cannot be one line of the file (a line break, a key with '=' or
// blanks at its ends) is refused with an error; the file stays as it was.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;
    void reload();

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Each write saves the file; the result says whether that worked.
    Status writeString(const QString& section, const QString& key, const QString& value);
    Status writeInteger(const QString& section, const QString& key, int value);
    Status writeBool(const QString& section, const QString& key, bool value);
    Status removeKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text; // the whole line as read, or as written for a changed key
        QString key;  // empty for comments, blank lines and section headers
        QString value;
    };
    struct Section {
        QString name;   // empty for lines before the first header
        QString header; // the header line as read
        std::vector<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Line* findLine(const QString& section, const QString& key) const;
    Status save() const;

    QString m_path;
    std::vector<Section> m_sections;
    text::Encoding m_encoding = text::Encoding::Utf8;
    bool m_byteOrderMark = false;
    QString m_lineEnd = QStringLiteral("\n");
};

} // namespace zvr
