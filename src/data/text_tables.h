#pragma once

#include <QString>
#include <QStringList>

namespace zvr::data {

// The words the tables are shown with, from the program folder: the sixteen function
// names (Functions.ini) and the input edge names (Flanks.ini), current and older
// generation. A missing file or key gives the built-in default.
class TextTables {
public:
    TextTables(); // every default
    static TextTables load(const QString& appDir);

    const QStringList& functionNames() const { return m_functions; }
    const QStringList& oldFunctionNames() const { return m_oldFunctions; }
    const QStringList& flankNames() const { return m_flanks; }
    const QStringList& oldFlankNames() const { return m_oldFlanks; }

    // Empty outside the list.
    QString functionName(int code) const;
    QString flankName(int flank) const;

private:
    QStringList m_functions;
    QStringList m_oldFunctions;
    QStringList m_flanks;
    QStringList m_oldFlanks;
};

// Versions.ini: module type names, current versions and member type texts. Read when it is
// needed, each time.
class VersionsFile {
public:
    explicit VersionsFile(const QString& appDir);

    // Section MemberVersions: the name under which a module type is listed; default the code.
    QString memberVersionName(const QString& typeCode) const;
    // Section Current / CurrentDeprecated: type names in list order, and their versions.
    QStringList currentTypeNames() const;
    QString currentVersion(const QString& typeName) const;
    QStringList deprecatedTypeNames() const;
    QString deprecatedVersion(const QString& typeName) const;
    // The section named after a type: the versions that may be chosen.
    QStringList versionsOf(const QString& typeName) const;
    // Section MemberTypeDutch, key the type number; empty when absent.
    QString memberTypeDutch(int memberType) const;
    // Section ConvertOld, key the first three characters of a Version; 0 when absent.
    int convertOld(const QString& version) const;

private:
    QString m_path;
};

// The module type codes in the order the main window reads their versions.
const QStringList& moduleTypeCodes();

} // namespace zvr::data
