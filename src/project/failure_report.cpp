/*
 * Builds the "mailto:" link for a failed table binding. Each piece of text is percent-encoded on
 * its own and joined with an already-encoded CR LF. The errors and the project folder come first,
 * then the client and installer fields of the project settings.
 */
#include "project/failure_report.h"

#include <QUrl>

namespace zvr::project {

namespace {

// QUrl::toPercentEncoding encodes the text as UTF-8 and escapes every byte except letters, digits
// and "-._~", so spaces become %20. The result is plain ASCII, which fromLatin1 takes over
// unchanged.
QString percent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString failureMailLink(const QString& address, const QStringList& errors, const QString& projDir,
                        const ProjectSettings& settings) {
    // The break is appended as it stands and never passed through percent(); encoding it would
    // turn each '%' into %25 and show the break as text.
    const QString br = QStringLiteral("%0D%0A");
    QString body;
    // Each line puts its break first, so the body opens with %0D%0A before the first heading line.
    const auto line = [&](const QString& text) { body += br + percent(text); };
    line(QStringLiteral(" ErrorList - NAMEDATASETS!"));
    line(QStringLiteral(" Deze lijst met foutmeldingen kan je doorsturen."));
    line(QStringLiteral(" Vervolledig deze contactgegevens als dat niet automatisch gebeurd is."));
    line(QStringLiteral(" Naam:"));
    line(QStringLiteral(" Adres:"));
    line(QStringLiteral(" Tel:"));
    line(QStringLiteral(" Gelieve je projectmap te zippen en als bijlage toe te voegen."));
    line(QStringLiteral(
        " ------------------------------------------------------------------------"));
    for (const QString& error : errors)
        line(error);
    // The empty line only adds a break, so the project folder appended next starts on a line of
    // its own.
    line(QString());
    body += percent(projDir);

    const ProjectSettings::Client& c = settings.client;
    const ProjectSettings::Installer& i = settings.installer;
    // A break, an encoded single space and another break leave a blank-looking line before the
    // client heading.
    body += br + percent(QStringLiteral(" ")) + br + percent(QStringLiteral(" Klantgegevens"));
    line(QStringLiteral(" Naam: ") + c.naam);
    line(QStringLiteral(" Straat: ") + c.straat);
    // Appended without a break, so the number stays on the same line as the street; the town below
    // joins the postcode line the same way.
    body += percent(QStringLiteral(" Nr: ") + c.nr);
    line(QStringLiteral(" Postnr: ") + c.pc);
    body += percent(QStringLiteral(" Gemeente: ") + c.gemeente);
    line(QStringLiteral(" Land: ") + c.land);
    line(QStringLiteral(" Tel: ") + c.tel);
    line(QStringLiteral(" Fax: ") + c.fax);
    line(QStringLiteral(" Mobiel: ") + c.gsm);
    line(QStringLiteral(" E-mail: ") + c.email);
    line(QStringLiteral(" Installateurgegevens"));
    line(QStringLiteral(" Naam: ") + i.inaam);
    line(QStringLiteral(" Straat: ") + i.istraat);
    body += percent(QStringLiteral(" Nr: ") + i.inr);
    line(QStringLiteral(" Postnr: ") + i.ipc);
    body += percent(QStringLiteral("Gemeente: ") + i.igemeente);
    line(QStringLiteral(" Tel: ") + i.itel);
    line(QStringLiteral(" Fax: ") + i.ifax);
    line(QStringLiteral(" E-mail: ") + i.iemail);

    // The address is encoded like the rest, then its '@' (encoded as %40) is put back. The subject
    // and the body follow as query items.
    return QStringLiteral("mailto:") +
           percent(address).replace(QStringLiteral("%40"), QStringLiteral("@")) +
           QStringLiteral("?Subject=") + percent(QStringLiteral("DataSet Exception 1.0.0.20")) +
           QStringLiteral("&body=") + body;
}

} // namespace zvr::project
