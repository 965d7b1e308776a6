/*
 * Holds the three fixed member-list definitions and prints one of them. Each definition pairs a
 * command-line name, a members filter and the columns to show. printMemberList sets that filter on
 * the members table, turns the rows then visible into a TableReport with tableReport, and writes
 * it with writePdf. The definitions are built once on first use and handed out by reference, so
 * lookups by enum and by name search the same list in the order Inputs, Logic, Complete.
 */
#include "reports/member_lists.h"

#include "data/module_catalogue.h"

#include "common/app_dir.h"
#include "data/filter.h"
#include "data/table.h"

namespace zvr::reports {

namespace {

// Builds one filter clause on Version. The asterisk is appended before quoting, so it ends up
// inside the quoted value: for "BTQ" the quoted value is "BTQ*".
QString versionBeginsWith(const QString& prefix) {
    return QStringLiteral("Version = ") + data::quoteFilterValue(prefix + QLatin1Char('*'));
}

// Widths are relative shares, not characters. In the inputs list the shares total 2+2+12+5+2+10 =
// 33, so Name, at 12, gets about 36% of the page width. The four shared columns are declared once
// so all three lists begin with Group, Address, Name and Version.
QList<MemberListDefinition> makeDefinitions() {
    const ReportColumn group{QStringLiteral("Group"), QStringLiteral("Gr"), 2};
    const ReportColumn address{QStringLiteral("Address"), QStringLiteral("Ad"), 2};
    const ReportColumn name{QStringLiteral("Name"), QStringLiteral("Omschrijving"), 12};
    const ReportColumn version{QStringLiteral("Version"), QStringLiteral("Versie"), 5};
    return {
        {MemberList::Inputs,
         QStringLiteral("inputs"),
         QStringLiteral("Print lijst ingangen"),
         QStringLiteral("PrintMembersIN.rav"),
         QStringLiteral("MembersIN.PDF"),
         QStringLiteral("Lijst ingangen"),
         versionBeginsWith(QStringLiteral("BTQ")) + QStringLiteral(" or ") +
             versionBeginsWith(QStringLiteral("kb_")),
         {group,
          address,
          name,
          version,
          {QStringLiteral("Pins"), QStringLiteral("Pins"), 2},
          {QStringLiteral("AdditionalInfo"), QStringLiteral("Info"), 10}}},
        // Written as the members window always wrote it: no blank before "or".
        {MemberList::Logic,
         QStringLiteral("logic"),
         QStringLiteral("Print lijst logische functies"),
         QStringLiteral("PrintMembersLogic.rav"),
         QStringLiteral("MembersLogic.PDF"),
         QStringLiteral("Lijst logische functies"),
         QStringLiteral("Version=") + data::quoteFilterValue(data::memberPattern(WindowId::KXW)) +
             QStringLiteral("or Version=") +
             data::quoteFilterValue(data::memberPattern(WindowId::OldLogic)),
         {group,
          address,
          name,
          version,
          {QStringLiteral("AndText"), QStringLiteral("And"), 6},
          {QStringLiteral("OrText"), QStringLiteral("Or"), 6},
          {QStringLiteral("CyclusText"), QStringLiteral("Cyclus"), 6}}},
        {MemberList::Complete,
         QStringLiteral("complete"),
         QStringLiteral("Print lijst compleet"),
         QStringLiteral("PrintMembers.rav"),
         QStringLiteral("MembersOS.PDF"),
         QStringLiteral("Lijst compleet"),
         std::nullopt,
         {group,
          address,
          name,
          version,
          {QStringLiteral("AdditionalInfo"), QStringLiteral("Info"), 9},
          {QStringLiteral("PowerInfo"), QStringLiteral("Vermogen"), 5},
          {QStringLiteral("On_Off"), QStringLiteral("Aan"), 2}}},
    };
}

} // namespace

// The function-local static is built on the first call and lives until the program ends, so the
// references returned here and by memberListDefinition stay valid.
const QList<MemberListDefinition>& memberListDefinitions() {
    static const QList<MemberListDefinition> definitions = makeDefinitions();
    return definitions;
}

const MemberListDefinition& memberListDefinition(MemberList list) {
    for (const MemberListDefinition& d : memberListDefinitions()) {
        if (d.list == list)
            return d;
    }
    // Only reached for a value outside the enum; it falls back to the last definition, the
    // complete list. Each of the three enum values has an entry, so the loop finds them all.
    return memberListDefinitions().constLast();
}

std::optional<MemberList> memberListByName(const QString& name) {
    for (const MemberListDefinition& d : memberListDefinitions()) {
        // Names are compared without regard to case, so "Inputs" and "INPUTS" both select the
        // inputs list; an unknown or empty name gives nullopt.
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d.list;
    }
    return std::nullopt;
}

QString memberListPath(const QString& projectDir, MemberList list) {
    // Joins the project folder with the list's fixed file name, for example MembersLogic.PDF for
    // the logic list.
    return joinPath(projectDir, memberListDefinition(list).outputFile);
}

Status printMemberList(data::Table& members, MemberList list, const QString& projectName,
                       const QDate& date, const QString& outputPath) {
    const MemberListDefinition& definition = memberListDefinition(list);
    // A filter that cannot be applied ends the print before any file is opened, and its Status is
    // returned as it is. The complete list has no filter, so the table's current one is used.
    if (definition.filter) {
        if (const Status applied = members.applyFilter(*definition.filter); !applied)
            return applied;
    }
    // tableReport reads only the rows the filter leaves visible, so the filter has to be applied
    // first. It fills only headers, widths and rows, which is why the title, project name and date
    // are set here.
    TableReport report = tableReport(members, definition.columns);
    report.title = definition.title;
    report.projectName = projectName;
    report.date = date;
    return writePdf(report, outputPath);
}

} // namespace zvr::reports
