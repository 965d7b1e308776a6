/*
 * Supplies display texts for function codes and input edges, and module version data, from INI
 * files in the program folder. TextTables starts from built-in defaults, and load replaces each
 * entry from Functions.ini and Flanks.ini by its index key, so a list never changes length.
 * VersionsFile keeps only the path and opens Versions.ini again for each query, so edits to that
 * file show up on the next call.
 */
#include "data/text_tables.h"

#include "common/app_dir.h"
#include "common/function_names.h"
#include "common/ini_file.h"

namespace zvr::data {

namespace {

// The default edge names, one per edge number starting at 0; the current generation has eleven.
const QStringList kFlankDefaults = {QStringLiteral("Loslaten"),
                                    QStringLiteral("Indrukken"),
                                    QStringLiteral("Indrukken en loslaten"),
                                    QStringLiteral("Kort drukken"),
                                    QStringLiteral("Lang drukken"),
                                    QStringLiteral("Pulsen"),
                                    QStringLiteral("Reactie pulsen"),
                                    QStringLiteral("Reactie bij Set"),
                                    QStringLiteral("Reactie bij Reset"),
                                    QStringLiteral("Uitgang"),
                                    QStringLiteral("Invers volgen")};

// The default edge names of the older generation, six entries.
const QStringList kOldFlankDefaults = {QStringLiteral("Loslaten"),
                                       QStringLiteral("Indrukken"),
                                       QStringLiteral("Indrukken en loslaten"),
                                       QStringLiteral("Kort drukken"),
                                       QStringLiteral("Lang drukken"),
                                       QStringLiteral("Uitgang")};

// Sixteen names for codes 0 to 15, taken from the shared default name functions.
QStringList functionDefaults(bool old) {
    QStringList names;
    for (int code = 0; code < 16; ++code)
        names << (old ? defaultOldFunctionName(code) : defaultFunctionName(code));
    return names;
}

// Keys are the indexes as text ("0", "1", and so on); the result has as many entries as the
// defaults, so extra keys in the file are ignored.
QStringList readList(const IniFile& ini, const QString& section, const QStringList& defaults) {
    QStringList out;
    for (int i = 0; i < defaults.size(); ++i)
        out << ini.readString(section, QString::number(i), defaults[i]);
    return out;
}

// Returns an empty string for a negative or too large index rather than asserting.
QString at(const QStringList& list, int index) {
    return (index >= 0 && index < list.size()) ? list[index] : QString();
}

} // namespace

TextTables::TextTables()
    : m_functions(functionDefaults(false)), m_oldFunctions(functionDefaults(true)),
      m_flanks(kFlankDefaults), m_oldFlanks(kOldFlankDefaults) {}

TextTables TextTables::load(const QString& appDir) {
    TextTables t;
    const IniFile functions(joinPath(appDir, QStringLiteral("Functions.ini")));
    // The constructor's defaults serve as the fallbacks for each key.
    t.m_functions = readList(functions, QStringLiteral("FunctionText"), t.m_functions);
    t.m_oldFunctions = readList(functions, QStringLiteral("FunctionTextOld"), t.m_oldFunctions);
    const IniFile flanks(joinPath(appDir, QStringLiteral("Flanks.ini")));
    t.m_flanks = readList(flanks, QStringLiteral("FlankTextNL"), t.m_flanks);
    t.m_oldFlanks = readList(flanks, QStringLiteral("FlankTextInOld"), t.m_oldFlanks);
    return t;
}

QString TextTables::functionName(int code) const {
    return at(m_functions, code);
}
QString TextTables::flankName(int flank) const {
    return at(m_flanks, flank);
}

VersionsFile::VersionsFile(const QString& appDir)
    : m_path(joinPath(appDir, QStringLiteral("Versions.ini"))) {}

QString VersionsFile::memberVersionName(const QString& typeCode) const {
    // The type code itself is returned when no entry exists.
    return IniFile(m_path).readString(QStringLiteral("MemberVersions"), typeCode, typeCode);
}

QStringList VersionsFile::currentTypeNames() const {
    return IniFile(m_path).keys(QStringLiteral("Current"));
}

QString VersionsFile::currentVersion(const QString& typeName) const {
    return IniFile(m_path).readString(QStringLiteral("Current"), typeName);
}

QStringList VersionsFile::deprecatedTypeNames() const {
    return IniFile(m_path).keys(QStringLiteral("CurrentDeprecated"));
}

QString VersionsFile::deprecatedVersion(const QString& typeName) const {
    return IniFile(m_path).readString(QStringLiteral("CurrentDeprecated"), typeName);
}

QStringList VersionsFile::versionsOf(const QString& typeName) const {
    return IniFile(m_path).keys(typeName);
}

QString VersionsFile::memberTypeDutch(int memberType) const {
    return IniFile(m_path).readString(QStringLiteral("MemberTypeDutch"),
                                      QString::number(memberType));
}

int VersionsFile::convertOld(const QString& version) const {
    // Only the first three characters form the key, so versions that differ after that share an
    // entry; a shorter version is used whole.
    return IniFile(m_path).readInteger(QStringLiteral("ConvertOld"), version.left(3), 0);
}

const QStringList& moduleTypeCodes() {
    // Built once on first use and shared afterwards.
    static const QStringList codes = {
        QStringLiteral("KXW"),    QStringLiteral("GLO2P"), QStringLiteral("BTQ"),
        QStringLiteral("BT6W6R"), QStringLiteral("PXR"),   QStringLiteral("AVQ"),
        QStringLiteral("NYF"),    QStringLiteral("HVQ"),   QStringLiteral("HVW"),
        QStringLiteral("XPNL"),   QStringLiteral("PHQ"),   QStringLiteral("AGD"),
        QStringLiteral("AYR"),    QStringLiteral("YBX"),   QStringLiteral("GWM"),
        QStringLiteral("GWR"),    QStringLiteral("GWK24"), QStringLiteral("GWX"),
        QStringLiteral("VDT"),    QStringLiteral("CQW"),   QStringLiteral("VirtX"),
        QStringLiteral("fdr_"),   QStringLiteral("mpnt"),  QStringLiteral("pq_"),
        QStringLiteral("kb_"),    QStringLiteral("hc_"),   QStringLiteral("cw_"),
        QStringLiteral("ph_"),    QStringLiteral("av_"),   QStringLiteral("sn_"),
        QStringLiteral("Q_1"),    QStringLiteral("Q_2"),   QStringLiteral("hv_"),
        QStringLiteral("cs_"),    QStringLiteral("gp_")};
    return codes;
}

} // namespace zvr::data
