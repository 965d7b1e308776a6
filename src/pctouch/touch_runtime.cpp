/*
 * Runs the PC touch panel at run time. It places navigation and action buttons in columns and rows
 * from the layout numbers, and turns a button's action rows into bus telegrams for a press or
 * release edge. Incoming telegrams are matched against reaction rows, which can open addresses or
 * files, close the browser, or shut down or restart the computer. It also reads the layout numbers
 * from text, counts idle ticks for the screen saver or relinking, formats the cleaning countdown,
 * keeps the access code in the ini file, and picks the exit action. Platform calls go through an
 * injected Platform when one is given.
 */
#include "pctouch/touch_runtime.h"

#include "common/ini_file.h"
#include "data/table.h"
#include "pctouch/touch_rows.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

QList<QPoint> navigationButtonPositions(int count, int panelHeight, const TouchLayout& layout) {
    QList<QPoint> positions;
    // Buttons go down a column starting at y = 151. When the next top would pass panelHeight -
    // 2*NavVOL - nh, a new column starts nw + NavHOL to the right. Example: with panelHeight 600,
    // NavVOL 10 and nh 50, the limit is 530, the tops are 151, 211, ... 511 (7 buttons) and the
    // eighth wraps. The test runs before every button, so on a panel too short for y = 151 even
    // the first button moves one column right.
    int b = 151;
    int c = 0;
    for (int i = 0; i < count; ++i) {
        if (b > panelHeight - 2 * layout.NavVOL - layout.nh) {
            c += layout.nw + layout.NavHOL;
            b = 151;
        }
        positions.append(QPoint(c + kNavLeft, b + 30));
        b += layout.nh + layout.NavVOL;
    }
    return positions;
}

QList<QPoint> actionButtonPositions(int count, int areaWidth, const TouchLayout& layout) {
    QList<QPoint> positions;
    // Buttons fill rows from x = 5 and wrap to the next row when x passes areaWidth - 2*ButHOL -
    // aw. Example: with width 500, ButHOL 10 and aw 100, the limit is 380, so x = 5, 115, 225, 335
    // fit and the fifth starts a new row ah + ButVOL lower. The first point is (10, 135).
    int x = 5;
    int y = 105;
    for (int i = 0; i < count; ++i) {
        if (x > areaWidth - 2 * layout.ButHOL - layout.aw) {
            x = 5;
            y += layout.ah + layout.ButVOL;
        }
        positions.append(QPoint(x + 5, y + 30));
        x += layout.aw + layout.ButHOL;
    }
    return positions;
}

QList<PlacedButton> placeNavigation(const data::Table& navigation, int panelHeight,
                                    const TouchLayout& layout) {
    QList<PlacedButton> placed;
    const int nameColumn = navigation.columnIndex(u"Name"_s);
    const int captionColumn = navigation.columnIndex(u"Caption"_s);
    const int imageColumn = navigation.columnIndex(u"Image"_s);
    for (int i = 0; i < navigation.recordCount(); ++i) {
        const QString name = navigation.valueAt(i, nameColumn).toString();
        // Rows without a Name are skipped before positions are computed, so they leave no gap in
        // the column.
        if (!name.isEmpty())
            placed.append({name,
                           navigation.valueAt(i, captionColumn).toString(),
                           navigation.valueAt(i, imageColumn).toString(),
                           {},
                           true});
    }
    // `at` has exactly as many points as `placed`, so the indexing below stays in range.
    const QList<QPoint> at = navigationButtonPositions(int(placed.size()), panelHeight, layout);
    for (qsizetype i = 0; i < placed.size(); ++i)
        placed[i].at = at[i];
    return placed;
}

QList<PlacedButton> placeButtons(const data::Table& buttons, int areaWidth,
                                 const TouchLayout& layout) {
    QList<PlacedButton> placed;
    const int nameColumn = buttons.columnIndex(u"Name"_s);
    const int capColumn = buttons.columnIndex(u"ButCap"_s);
    const int actionCaptColumn = buttons.columnIndex(kActionCapt);
    const int glyphColumn = buttons.columnIndex(u"GlyphOn"_s);
    // Positions are computed for every row, including invisible "EmptyButton" rows, so an empty
    // button still takes up its slot in the grid.
    const QList<QPoint> at = actionButtonPositions(buttons.recordCount(), areaWidth, layout);
    for (int i = 0; i < buttons.recordCount(); ++i) {
        QString caption = buttons.valueAt(i, capColumn).toString();
        // A caption of "EmptyButton" hides the button but is kept as it is. Only an empty ButCap
        // falls back to the member name in ActionCapt.
        const bool visible = caption != kEmptyButton;
        if (caption.isEmpty())
            caption = buttons.valueAt(i, actionCaptColumn).toString();
        placed.append({buttons.valueAt(i, nameColumn).toString(), caption,
                       buttons.valueAt(i, glyphColumn).toString(), at[i], visible});
    }
    return placed;
}

const QList<LayoutNumberField>& layoutNumberFields() {
    // The order of this list decides which key is reported when several are invalid.
    static const QList<LayoutNumberField> fields = {{"nw", &TouchLayout::nw},
                                                    {"nh", &TouchLayout::nh},
                                                    {"NavHOL", &TouchLayout::NavHOL},
                                                    {"NavVOL", &TouchLayout::NavVOL},
                                                    {"NavFontH", &TouchLayout::NavFontH},
                                                    {"aw", &TouchLayout::aw},
                                                    {"ah", &TouchLayout::ah},
                                                    {"ButHOL", &TouchLayout::ButHOL},
                                                    {"ButVOL", &TouchLayout::ButVOL},
                                                    {"ButFontH", &TouchLayout::ButFontH},
                                                    {"NavWidth", &TouchLayout::NavWidth},
                                                    {"ScreenSaveT", &TouchLayout::ScreenSaveT}};
    return fields;
}

ParsedLayout parseLayoutTexts(const TouchLayout& base, const QHash<QString, QString>& numbers) {
    ParsedLayout parsed{base, {}};
    for (const LayoutNumberField& f : layoutNumberFields()) {
        const QString key = QString::fromLatin1(f.key);
        bool whole = false;
        // An absent key reads as an empty string, which fails toInt and so counts as invalid. Zero
        // is accepted and negatives are refused.
        const int value = numbers.value(key).trimmed().toInt(&whole);
        if (!whole || value < 0) {
            // Parsing stops at the first invalid key. Fields parsed before it keep their new
            // values in parsed.layout, and the later fields keep base's.
            parsed.invalidKey = key;
            return parsed;
        }
        parsed.layout.*f.field = value;
    }
    return parsed;
}

bus::Sequence buttonTelegrams(QList<TouchActionRow> rows, ButtonEdge edge) {
    // `rows` is taken by value, so sorting does not touch the caller's list. The sort is stable,
    // so rows with the same register keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TouchActionRow& a, const TouchActionRow& b) {
                         return a.registerNr < b.registerNr;
                     });
    bus::Sequence telegrams;
    for (const TouchActionRow& row : rows) {
        // A row without a function (never filled, cleared, or left by a chooser that was
        // cancelled) sends nothing, whether it is on or not.
        if (!row.onOff || row.function == 0)
            continue;
        // Flank 2 sends on both edges, flank 1 only on press, and flank 0 only on release.
        const bool sends =
            row.flank == 2 || (edge == ButtonEdge::Press ? row.flank == 1 : row.flank == 0);
        if (sends)
            telegrams.append(bus::Telegram::raw(row.address, row.group + row.function));
    }
    return telegrams;
}

QList<TouchActionRow> actionRowsOf(const data::Table& actions, const QString& button) {
    QList<TouchActionRow> rows;
    const int buttonColumn = actions.columnIndex(u"Button"_s);
    const int registerColumn = actions.columnIndex(u"Register"_s);
    const int onOffColumn = actions.columnIndex(u"On_Off"_s);
    const int flankColumn = actions.columnIndex(u"Flank"_s);
    // Aad and Agr are the calculated target columns, so these rows carry the looked-up member
    // address and group rather than the stored DataAd and DataGr.
    const int aadColumn = actions.columnIndex(u"Aad"_s);
    const int agrColumn = actions.columnIndex(u"Agr"_s);
    const int functionColumn = actions.columnIndex(u"Function"_s);
    for (int i = 0; i < actions.recordCount(); ++i) {
        if (actions.valueAt(i, buttonColumn).toString() != button)
            continue;
        rows.append(
            {actions.valueAt(i, registerColumn).toInt(), actions.valueAt(i, onOffColumn).toBool(),
             actions.valueAt(i, flankColumn).toInt(), actions.valueAt(i, aadColumn).toInt(),
             actions.valueAt(i, agrColumn).toInt(), actions.valueAt(i, functionColumn).toInt()});
    }
    return rows;
}

Result<bus::Sequence> buttonTelegramsOf(data::Table& navigation, data::Table& buttons,
                                        data::Table& actions, const QString& button,
                                        ButtonEdge edge) {
    // Steps the navigation cursor from the first screen and tries to locate the button at each
    // one. It stops on the first screen where the button is found, leaving navigation there; if
    // none has it, the cursor ends past the last row.
    for (bool screen = navigation.first(); screen; screen = navigation.next()) {
        if (buttons.locate(u"Name"_s, button))
            return buttonTelegrams(actionRowsOf(actions, button), edge);
    }
    return makeError(u"Er is geen knop "_s + button);
}

QList<TouchReactionRow> reactionRowsOf(const data::Table& reactions) {
    QList<TouchReactionRow> rows;
    const int idColumn = reactions.columnIndex(u"ActionID"_s);
    const int fctColumn = reactions.columnIndex(u"AFct"_s);
    const int pcColumn = reactions.columnIndex(u"PCFunct"_s);
    for (int i = 0; i < reactions.recordCount(); ++i) {
        TouchReactionRow row{reactions.valueAt(i, idColumn).toString(),
                             reactions.valueAt(i, fctColumn).toString(),
                             reactions.valueAt(i, pcColumn).toString(),
                             {}};
        // StartIt1 to StartIt4 are looked up by name on each row, in that order, so startIts
        // always holds four entries, empty ones included.
        for (int n = 1; n <= 4; ++n)
            row.startIts.append(
                reactions.valueAt(i, reactions.columnIndex(u"StartIt"_s + QString::number(n)))
                    .toString());
        rows.append(row);
    }
    return rows;
}

bool isAddress(const QString& startIt) {
    // Only the first three letters are checked, in all lower or all upper case. "http" and "HTTPS"
    // both count as addresses, but "Http" does not.
    return startIt.startsWith(u"htt"_s) || startIt.startsWith(u"HTT"_s);
}

namespace {

bool fileExists(const ReactionHooks& hooks, const QString& path) {
    return hooks.fileExists ? hooks.fileExists(path) : QFileInfo::exists(path);
}

Platform& computer(Platform* given) {
    // With no injected platform, the global platform() is used.
    return given ? *given : platform();
}

void showError(Platform& on, const Status& status) {
    if (!status.ok())
        on.showMessage(MessageKind::Error, status.errorText(), MessageButtons::Ok);
}

void powerAction(const ReactionHooks& hooks, bool restart) {
    Platform& on = computer(hooks.platform);
    if (hooks.writeBeforePowerAction) {
        // A failed save before the power action is shown and stops the shutdown or restart.
        if (Status written = hooks.writeBeforePowerAction(); !written.ok()) {
            showError(on, written);
            return;
        }
    }
    showError(on, restart ? on.restart() : on.shutDown());
}

} // namespace

bool runReactions(const QList<TouchReactionRow>& rows, const bus::Interpretation& telegram,
                  const ReactionHooks& hooks) {
    Platform& on = computer(hooks.platform);
    for (const TouchReactionRow& row : rows) {
        // A row reacts only when both the member id and the function name equal the interpreted
        // telegram's.
        if (row.actionId != telegram.memberId || row.functionName != telegram.functionName)
            continue;
        // A shutdown or restart ends the whole run at once and returns true. Later rows and this
        // row's StartIt entries are not processed.
        if (row.pcFunction == kShutDownReaction || row.pcFunction == kRestartReaction) {
            powerAction(hooks, row.pcFunction == kRestartReaction);
            return true;
        }
        // Closing the browser does not end the row; its StartIt entries are still opened
        // afterwards.
        if (row.pcFunction == kCloseBrowserReaction)
            showError(on, on.closeBrowserWindow());
        for (const QString& startIt : row.startIts) {
            if (startIt.isEmpty())
                continue;
            // Addresses are opened as URLs, and existing files as documents shown normally. A
            // missing file gives a warning instead of an error.
            if (isAddress(startIt))
                showError(on, on.openUrl(QUrl(startIt)));
            else if (fileExists(hooks, startIt))
                showError(on, on.openDocument(startIt, ShowMode::Normal));
            else
                on.showMessage(MessageKind::Warning, kFileNotFound, MessageButtons::Ok);
        }
    }
    // False is returned even when other reactions ran; true means only that a power action was
    // started.
    return false;
}

void startButtonFile(const QString& startIt, const std::function<bool(const QString&)>& exists,
                     Platform* given) {
    // An empty entry does nothing. A file that does not exist is ignored without any message,
    // unlike in runReactions.
    if (startIt.isEmpty())
        return;
    Platform& on = computer(given);
    if (isAddress(startIt)) {
        showError(on, on.openUrl(QUrl(startIt)));
        return;
    }
    const bool there = exists ? exists(startIt) : QFileInfo::exists(startIt);
    if (there)
        showError(on, on.openDocument(startIt, ShowMode::Hidden));
}

void TouchIncoming::Incoming(const bus::Interpretation& telegram) {
    if (m_stopIncoming)
        return;
    // The reaction rows are rebuilt from the table for every telegram, so edits to the table take
    // effect for the next telegram.
    if (runReactions(reactionRowsOf(m_reactions), telegram, m_hooks))
        return;
    // After a power action this returns early, skipping the restyle and leaving m_comingIn as it
    // was.
    if (m_restyle)
        m_restyle();
    m_comingIn = false;
}

PressCounter::Effect PressCounter::tick(bool settingsOpen, bool panelVisible) {
    // Ticks while the settings are open do not count toward idleness.
    if (!settingsOpen)
        ++m_lastPressed;
    if (m_layout.ScreenSaver) {
        // The test is for equality, so the saver is requested on exactly one tick. The counter is
        // not reset here and keeps growing afterwards.
        if (m_lastPressed == m_layout.ScreenSaveT && panelVisible)
            return Effect::ShowSaver;
        return Effect::None;
    }
    // Relinking only happens with the screen saver off; the counter is then reset, so Relink
    // repeats every kRelinkSeconds ticks.
    if (m_lastPressed >= kRelinkSeconds) {
        m_lastPressed = 0;
        return Effect::Relink;
    }
    return Effect::None;
}

QString cleaningCountdown(int elapsed) {
    if (elapsed <= 0)
        return u"01:00"_s;
    // No leading zero is added, so 5 remaining gives "0:5". Past the end, the value is clamped to
    // "0:0".
    return u"0:"_s + QString::number(qMax(0, kCleaningSeconds - elapsed));
}

QString readAccessCode(const QString& zvrIniPath) {
    const QString code = IniFile(zvrIniPath).readString(u"Path"_s, u"AppTouchAccessCode"_s);
    // An absent or empty code falls back to kDefaultAccessCode.
    return code.isEmpty() ? kDefaultAccessCode : code;
}

Status writeAccessCode(const QString& zvrIniPath, const QString& code) {
    // Empty codes are refused because reading one back would give the default code instead.
    if (code.isEmpty())
        return makeError(QStringLiteral("De toegangscode mag niet leeg zijn."));
    return IniFile(zvrIniPath).writeString(u"Path"_s, u"AppTouchAccessCode"_s, code);
}

ExitAction exitAction(bool appTouch, bool appTouchCode) {
    // Without appTouch the panel is only closed. With it, the program either asks for the code
    // first or ends at once.
    if (!appTouch)
        return ExitAction::ClosePanel;
    return appTouchCode ? ExitAction::AskCode : ExitAction::EndProgram;
}

} // namespace zvr::pctouch
