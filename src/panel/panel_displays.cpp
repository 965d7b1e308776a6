/*
 * Edits and stores the panel's displays, each a block of rows in the display table starting at
 * displayFirstRow. readDisplay turns the stored rows of a display into a DisplayPage of strings
 * for the form, falling back to the defaults where nothing was stored. displayRowWrites validates
 * such a page and turns it back into row writes, or into cleared rows when the display is
 * inactive. storeDisplay writes them only when every target row exists, and displayPositions reads
 * the rows back and packs each as one telegram on the display page.
 */
#include "panel/panel_displays.h"

#include "data/column_names.h"
#include "modules/sensor_module.h"
#include "panel/panel_settings.h"
#include "panel/panel_texts.h"

namespace zvr::panel {

namespace {

// Index keyed by (member id, ActionNr); findKey gives 0 for a row the member lacks.
const QString kDisplayIndex = QStringLiteral("cdsGPNDispIndex");
// ActionID put on every stored display row. readDisplay treats a place or set-value row whose
// ActionID is empty as never stored.
const QString kDataW = QStringLiteral("DATAW");

// Only the columns the display code reads go into the row; AName is fetched separately by
// readDisplay for the sensor name.
modules::ActionRow displayRowOf(const data::Table& t, data::RowId id) {
    const auto i = [&](const char* column) {
        return t.rowValue(id, QString::fromLatin1(column)).toInt();
    };
    modules::ActionRow r;
    r.actionNr = i("ActionNr");
    r.onOff = t.rowValue(id, data::column::On_Off).toBool();
    r.actionId = t.rowValue(id, data::column::ActionID).toString();
    r.function = i("Function");
    r.aad = i("Aad");
    r.agr = i("Agr");
    r.dataAd = i("DataAd");
    r.dataGr = i("DataGr");
    r.dataName = t.rowValue(id, data::column::DataName).toString();
    return r;
}

// A raw row: DATAW, on, (first, second), Function given; DataName where given.
modules::RowWrite raw(int actionNr, int first, int second, int function,
                      std::optional<QString> name = std::nullopt) {
    // Every raw row is switched on and gets the DATAW action. DataName joins the write only when a
    // name is passed, so the other rows' writes leave that column out.
    modules::RowWrite w{actionNr,
                        {{data::column::ActionID, kDataW},
                         {data::column::On_Off, true},
                         {data::column::Function, function},
                         {data::column::DataAd, first},
                         {data::column::DataGr, second}}};
    if (name)
        w.fields.append({data::column::DataName, *name});
    return w;
}

// Labels a field in refusal messages: regime 2 with "Ingestelde waarde" gives "Ingestelde waarde
// (regime 2)".
QString regimeName(int regime, const char* what) {
    return QStringLiteral("%1 (regime %2)").arg(QLatin1String(what)).arg(regime);
}

} // namespace

const QList<DisplayLocationPlaces>& displayLocations() {
    // The index 0..3 is the location number kept in DisplayPage::location and given to
    // keysLocationOf. The entries follow the same corner order as DisplayLocation.
    static const QList<DisplayLocationPlaces> all = {
        {QStringLiteral("Linksboven"), 0, 62, 0, 94},
        {QStringLiteral("Rechtsboven"), 0, 80, 0, 112},
        {QStringLiteral("Linksonder"), 128, 46, 128, 78},
        {QStringLiteral("Rechtsonder"), 128, 64, 128, 96}};
    return all;
}

// Maps a stored display position back to its location index through the entries' displayPosition.
// A hand-typed position that matches no entry gives -1.
int locationOfPosition(int position) {
    const QList<DisplayLocationPlaces>& all = displayLocations();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].displayPosition == position)
            return i;
    }
    return -1;
}

DisplayLocation keysLocationOf(int location) {
    static constexpr DisplayLocation corners[] = {
        DisplayLocation::LinksBoven, DisplayLocation::RechtsBoven, DisplayLocation::LinksOnder,
        DisplayLocation::RechtsOnder};
    // The number is clamped first, so -1 (no location) gives the top-left corner and 4 or more
    // gives the bottom-right.
    return corners[qBound(0, location, 3)];
}

DisplayPage defaultDisplayPage() {
    DisplayPage page;
    // Regime 1 defaults to "Nacht" at 16 and regime 2 to "Dag" at 20; readDisplay keeps these for
    // a regime never stored.
    page.regimes[0].description = QStringLiteral("Nacht");
    page.regimes[0].setValue = QStringLiteral("16");
    page.regimes[1].description = QStringLiteral("Dag");
    page.regimes[1].setValue = QStringLiteral("20");
    return page;
}

void chooseLocation(DisplayPage& page, int location) {
    // An index outside the table leaves the page unchanged.
    if (location < 0 || location >= displayLocations().size())
        return;
    const DisplayLocationPlaces& l = displayLocations()[location];
    page.location = location;
    page.displayBank = QString::number(l.displayBank);
    page.displayPosition = QString::number(l.displayPosition);
    page.measuredBank = QString::number(l.measuredBank);
    page.measuredPosition = QString::number(l.measuredPosition);
    // Reapplies a chosen text screen, so both screen fields again hold 16 + text screen next to
    // the new place.
    if (page.textScreen >= 0)
        chooseTextScreen(page, page.textScreen);
}

void chooseTextScreen(DisplayPage& page, int textScreen) {
    // Text screen 2 sets both screen fields to "18"; a value outside 0..kShownTextScreens - 1
    // changes nothing.
    if (textScreen < 0 || textScreen >= kShownTextScreens)
        return;
    page.textScreen = textScreen;
    page.displayScreen = page.measuredScreen = QString::number(16 + textScreen);
}

QStringList sensorDefaultPlace(const DisplayPage& page) {
    bool ok = false;
    // A measured position that is not a number is returned as typed, without the sensor offset.
    const int position = page.measuredPosition.toInt(&ok);
    return {page.measuredBank,
            ok ? QString::number(position + kSensorPositionOffset) : page.measuredPosition,
            page.measuredScreen};
}

QList<modules::ActionRow> displayRows(const data::Table& displays, const QString& memberId,
                                      int first, int last) {
    QList<modules::ActionRow> rows;
    // A closed table gives no rows. Rows the member lacks are skipped, so the list can be shorter
    // than the range; it stays in ActionNr order.
    if (!displays.isOpen())
        return rows;
    for (int n = first; n <= last; ++n) {
        if (const data::RowId id = displays.findKey(kDisplayIndex, {memberId, n}); id != 0)
            rows << displayRowOf(displays, id);
    }
    return rows;
}

DisplayPage readDisplay(const data::Table& displays, const QString& memberId, int display) {
    DisplayPage page = defaultDisplayPage();
    const int b = displayFirstRow(display);
    // Reads fifteen rows, b..b + 14. Row 0 holds the display place and row 5 the measured place.
    // Each regime, with base 0 or 7, has its description from base + 1, its set value at base + 6
    // and its sensor at base + 7.
    const QList<modules::ActionRow> rows = displayRows(displays, memberId, b, b + 14);
    const auto row = [&](int offset) -> const modules::ActionRow* {
        for (const modules::ActionRow& r : rows) {
            if (r.actionNr == b + offset)
                return &r;
        }
        return nullptr;
    };
    const auto place = [](const modules::ActionRow& r, QString& bank, QString& position,
                          QString& screen) {
        // DataGr was written as bank + screen (for example 128 + 18 = 146); splitBankByte yields
        // the bank and the screen byte shown on the page.
        const auto [bk, byte] = splitBankByte(r.dataGr);
        bank = QString::number(bk);
        position = QString::number(r.dataAd);
        screen = QString::number(byte);
    };
    // Places are shown only where the display was stored.
    if (const modules::ActionRow* r = row(0); r && !r->actionId.isEmpty()) {
        page.active = r->onOff;
        place(*r, page.displayBank, page.displayPosition, page.displayScreen);
        page.location = locationOfPosition(r->dataAd);
        const int screenByte = splitBankByte(r->dataGr).second;
        // Only screen bytes 16..16 + kShownTextScreens - 1 map back to a text screen index; any
        // other byte leaves it unchosen (-1).
        page.textScreen =
            screenByte >= 16 && screenByte < 16 + kShownTextScreens ? screenByte - 16 : -1;
        // The keys' graphic screen is kept in the Function column and clamped to 0..15.
        page.keysScreen = qBound(0, r->function, 15);
    }
    if (const modules::ActionRow* r = row(5); r && !r->actionId.isEmpty())
        place(*r, page.measuredBank, page.measuredPosition, page.measuredScreen);
    for (int regime = 0; regime < 2; ++regime) {
        const int base = 7 * regime; // B+1 or B+8 for the description
        DisplayRegime& g = page.regimes[regime];
        const modules::ActionRow* text = row(base + 1);
        const modules::ActionRow* set = row(base + 6);
        const modules::ActionRow* sensor = row(base + 7);
        // A regime never stored keeps the page's defaults.
        if (!set || set->actionId.isEmpty())
            continue;
        if (text)
            g.description = text->dataName;
        // The set value is stored doubled (displayRowWrites writes 2 x value), so a stored 40
        // reads back as 20.
        g.setValue = QString::number(set->dataAd / 2);
        g.heating = set->dataGr == kHeating;
        if (sensor) {
            // The sensor's name is in AName, which displayRowOf does not read, so the row is
            // looked up again by its ActionNr.
            const data::RowId id = displays.findKey(kDisplayIndex, {memberId, sensor->actionNr});
            g.sensorAddress = QString::number(sensor->aad);
            g.sensorGroup = QString::number(sensor->agr);
            g.sensorName = displays.rowValue(id, QStringLiteral("AName")).toString();
        }
    }
    return page;
}

// Uses \r line breaks; kEraseDisplayQuestion appends a confirmation to the same text.
const QString kEraseDisplayWarning = QStringLiteral(
    "De volledige display wordt gewist.\rDit doen we omdat het vinkje \"Display actief\" "
    "uitgeschakeld is.\rRegimeteksten, ingestelde en gemeten waarden worden gewist.\r\rDe "
    "knoppen kunnen we uit voorzorgsmaatregel NIET automatisch wissen!\rDeze moet u zelf "
    "verwijderen en leeg doorsturen naar de module.");
const QString kEraseDisplayQuestion =
    kEraseDisplayWarning + QStringLiteral("\r\rDe display nu wissen?");

Status checkDisplay(int display) {
    if (display >= 1 && display <= kDisplays)
        return {};
    return makeError(QStringLiteral("Display %1 bestaat niet (1 tot 8).").arg(display));
}

// Clears kDisplayRowsUsed rows from the display's first row: empty ActionID, off, and Function and
// both data fields set to 0.
QList<modules::RowWrite> erasedDisplayRows(int display) {
    QList<modules::RowWrite> rows;
    const int b = displayFirstRow(display);
    for (int i = 0; i < kDisplayRowsUsed; ++i)
        rows.append({b + i,
                     {{data::column::ActionID, QString()},
                      {data::column::On_Off, false},
                      {data::column::Function, 0},
                      {data::column::DataAd, 0},
                      {data::column::DataGr, 0}}});
    return rows;
}

Result<QList<modules::RowWrite>> displayRowWrites(int display, const DisplayPage& page) {
    if (const Status s = checkDisplay(display); !s)
        return s.error();
    // An inactive display skips every check below and is erased whole.
    if (!page.active)
        return erasedDisplayRows(display);
    const QString nothing = QStringLiteral("; er is niets bewaard of verzonden");
    // Either a chosen location or a typed display position is enough.
    if (page.location < 0 && page.displayPosition.isEmpty())
        return makeError(QStringLiteral("Kies de locatie op het scherm") + nothing);
    if (page.textScreen < 0 && page.displayScreen.isEmpty())
        return makeError(QStringLiteral("Kies het tekstscherm van de display") + nothing);
    const DisplayRegime& r1 = page.regimes[0];
    const DisplayRegime& r2 = page.regimes[1];
    // Parses each text into a number. A failure is returned as a refusal that carries
    // byteSettings' error text.
    const auto bytes =
        modules::byteSettings({{QStringLiteral("Bank (display)"), page.displayBank},
                               {QStringLiteral("Positie (display)"), page.displayPosition},
                               {QStringLiteral("Scherm (display)"), page.displayScreen},
                               {QStringLiteral("Bank (gemeten waarde)"), page.measuredBank},
                               {QStringLiteral("Positie (gemeten waarde)"), page.measuredPosition},
                               {QStringLiteral("Scherm (gemeten waarde)"), page.measuredScreen},
                               {regimeName(1, "Ingestelde waarde"), r1.setValue},
                               {regimeName(1, "Groep sensor"), r1.sensorGroup},
                               {regimeName(1, "Adres sensor"), r1.sensorAddress},
                               {regimeName(2, "Ingestelde waarde"), r2.setValue},
                               {regimeName(2, "Groep sensor"), r2.sensorGroup},
                               {regimeName(2, "Adres sensor"), r2.sensorAddress}});
    if (!bytes)
        return makeError(bytes.errorText());
    const QList<int>& v = *bytes;
    // v holds the parsed fields in the listed order. Entries 0..2 are the display bank, position
    // and screen, and 3..5 the same for the measured value. Entries 6..8 and 9..11 are each
    // regime's set value, sensor group and sensor address.
    const int places[][2] = {{v[0], v[2]}, {v[3], v[5]}};
    const char* placeNames[] = {"display", "gemeten waarde"};
    for (int i = 0; i < 2; ++i) {
        if (places[i][0] != 0 && places[i][0] != 128)
            return makeError(QStringLiteral("Bank (%1): %2 is geen bank (0 of 128)")
                                 .arg(QLatin1String(placeNames[i]))
                                 .arg(places[i][0]) +
                             nothing);
        // Bank + screen must fit one byte, and for the display the keys screen counts too. For
        // example, bank 128, screen 120 and keys screen 10 make 258 and are refused.
        if (places[i][0] + places[i][1] + (i == 0 ? page.keysScreen : 0) > 255)
            return makeError(QStringLiteral("Scherm (%1): %2 past niet in een byte")
                                 .arg(QLatin1String(placeNames[i]))
                                 .arg(places[i][1]) +
                             nothing);
    }
    // Checked after the place checks, so a bad place is reported before a missing keys screen.
    if (page.keysScreen < 0 || page.keysScreen > 15)
        return makeError(QStringLiteral("Kies het grafisch scherm van de drukknoppen") + nothing);
    for (int regime = 0; regime < 2; ++regime) {
        const DisplayRegime& g = page.regimes[regime];
        const int set = v[6 + 3 * regime];
        const int group = v[7 + 3 * regime];
        if (g.description.size() > kDescriptionLength)
            return makeError(QStringLiteral("Omschrijving (regime %1): '%2' is langer dan 8 tekens")
                                 .arg(regime + 1)
                                 .arg(g.description) +
                             nothing);
        // The bounds come from kMinSetValue and kMaxSetValue, which the message gives as 1 and 40.
        if (set < kMinSetValue || set > kMaxSetValue)
            return makeError(QStringLiteral("Ingestelde waarde (regime %1): %2 ligt niet tussen 1 "
                                            "en 40")
                                 .arg(regime + 1)
                                 .arg(set) +
                             nothing);
        if (group > 15)
            return makeError(
                QStringLiteral("Groep sensor (regime %1): %2 is geen groep van 0 tot 15")
                    .arg(regime + 1)
                    .arg(group) +
                nothing);
    }

    const int b = displayFirstRow(display);
    QList<modules::RowWrite> rows;
    // Row b: the display position in DataAd, bank + screen in DataGr, and the keys screen as
    // Function.
    rows << raw(b, v[1], v[0] + v[2], page.keysScreen);
    for (int regime = 0; regime < 2; ++regime) {
        const DisplayRegime& g = page.regimes[regime];
        const int base = b + 7 * regime;
        // The description goes as byte pairs in rows from base + 1 on; only the first pair's row
        // carries the full text as DataName.
        const QList<bus::Telegram> pairs = textPairs(g.description, kDescriptionLength);
        for (int i = 0; i < pairs.size(); ++i)
            rows << raw(base + 1 + i, pairs[i].byte0, pairs[i].byte1, 0,
                        i == 0 ? std::optional<QString>(g.description) : std::nullopt);
        // Each regime writes the measured place at base + 5, so rows b + 5 and b + 12. Only regime
        // 1's row also keeps the location index as DataName.
        rows << raw(base + 5, v[4], v[3] + v[5], 0,
                    regime == 0 ? std::optional<QString>(QString::number(page.location))
                                : std::nullopt);
        // The set value is doubled, so 20 is stored as 40; DataGr marks heating or cooling.
        rows << raw(base + 6, 2 * v[6 + 3 * regime], g.heating ? kHeating : kCooling, 0);
        // The sensor's address goes in DataAd and its group in DataGr, with the sensor function
        // code and the sensor's name.
        rows << raw(base + 7, v[8 + 3 * regime], v[7 + 3 * regime], kSensorFunction, g.sensorName);
    }
    return rows;
}

Status storeDisplay(data::Table& displays, const QString& memberId, int display,
                    const DisplayPage& page) {
    // Validation runs first, so a refused page never touches the table.
    const Result<QList<modules::RowWrite>> rows = displayRowWrites(display, page);
    if (!rows)
        return rows.error();
    if (!displays.isOpen())
        return makeError(QStringLiteral("%1 is niet open").arg(displays.componentName()));
    // Every row is there before the first is written: a display is never left half stored.
    QStringList missing;
    // Every target row must exist before any is written; the refusal lists all missing ActionNrs
    // at once.
    for (const modules::RowWrite& w : *rows) {
        if (displays.findKey(kDisplayIndex, {memberId, w.actionNr}) == 0)
            missing << QString::number(w.actionNr);
    }
    if (!missing.isEmpty())
        return makeError(QStringLiteral("Display %1 van het touchscreen mist de rijen %2: maak "
                                        "eerst zijn gegevens aan; er is niets bewaard of "
                                        "verzonden.")
                             .arg(display)
                             .arg(missing.join(QStringLiteral(", "))));
    // A pending edit is posted first; if that post fails, nothing is stored.
    if (displays.isEditing()) {
        if (const Status posted = displays.post(); !posted)
            return posted;
    }
    // The cursor position from before storing is restored afterwards, but only when the bookmark
    // is nonzero.
    const data::Bookmark before = displays.bookmark();
    const Status stored = modules::storeRowWrites(displays, memberId, *rows);
    if (before != 0)
        displays.gotoBookmark(before);
    return stored;
}

PositionValue displayRowPosition(const modules::ActionRow& row) {
    // The memory position is the ActionNr on the display page in bank 0. For example, Aad 200, Agr
    // 250 and Function 10 send (200, 4), because 260 is masked to a byte.
    return {{0, kDisplayPage, row.actionNr},
            bus::Telegram::raw(row.aad & 0xFF, (row.agr + row.function) & 0xFF)};
}

Result<QList<PositionValue>> displayPositions(const data::Table& displays, const QString& memberId,
                                              int display) {
    if (const Status s = checkDisplay(display); !s)
        return s.error();
    const int b = displayFirstRow(display);
    const QList<modules::ActionRow> rows =
        displayRows(displays, memberId, b, b + kDisplayRowsUsed - 1);
    // Every one of the kDisplayRowsUsed rows must exist, otherwise nothing is packed; each row
    // then gives one position, in ActionNr order.
    if (rows.size() != kDisplayRowsUsed)
        return makeError(QStringLiteral("Display %1 van het touchscreen heeft geen gegevens: maak "
                                        "eerst zijn gegevens aan.")
                             .arg(display));
    QList<PositionValue> out;
    for (const modules::ActionRow& r : rows)
        out << displayRowPosition(r);
    return out;
}

} // namespace zvr::panel
