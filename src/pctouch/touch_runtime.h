#pragma once

// The PC touch panel at run time, without windows: where its buttons go, which telegrams a
// press and a release send, what the PC does on a Set or Reset from the bus, the one-second
// count towards the screen saver, and the access code of its exit and settings boxes.

#include "bus/interpreter.h"
#include "bus/telegram.h"
#include "common/result.h"
#include "pctouch/touch_layout.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

namespace zvr {
class Platform;
}
namespace zvr::data {
class Table;
}

namespace zvr::pctouch {

// --- Layout --------------------------------------------------------------------------------

// The left edge of the navigation column's own pictures and buttons.
inline constexpr int kNavLeft = 5;

// The top-left corners of `count` navigation buttons in a column panel `panelHeight` high:
// columns fill from the top (row counter from 151, column offset from 0); a button whose
// row counter exceeds panelHeight - 2 * NavVOL - nh starts a new column nw + NavHOL to the
// right. Placed at (offset + 5, counter + 30).
QList<QPoint> navigationButtonPositions(int count, int panelHeight, const TouchLayout& layout);

// The top-left corners of `count` action buttons in an area `areaWidth` wide: rows fill
// from the left (x from 5, y from 105); a button whose x exceeds areaWidth - 2 * ButHOL -
// aw starts a new row ah + ButVOL lower. Placed at (x + 5, y + 30).
QList<QPoint> actionButtonPositions(int count, int areaWidth, const TouchLayout& layout);

// The top picture of the button area: 700 x 120 at (8, 5).
inline constexpr QRect kTopPicture{8, 5, 700, 120};

// A button of the panel as it is placed.
struct PlacedButton {
    QString name;
    QString caption;
    QString picture; // the file name below the picture folder (Image, GlyphOn)
    QPoint at;
    bool visible = true;
};

// The navigation buttons of the navigation table's rows in view order (rows without a Name
// are left out) in a column panel `panelHeight` high.
QList<PlacedButton> placeNavigation(const data::Table& navigation, int panelHeight,
                                    const TouchLayout& layout);
// The buttons of the button table's rows in view order in an area `areaWidth` wide: the
// caption is ButCap or, when empty, the member's name; "EmptyButton" keeps its place unseen.
QList<PlacedButton> placeButtons(const data::Table& buttons, int areaWidth,
                                 const TouchLayout& layout);

// --- General settings box -------------------------------------------------------------------

// The box's whole-number fields by their setting key, in the box's order: the navigation
// buttons' width, height, gaps and font height, then the action buttons', the navigation
// panel's width and the screen saver's seconds.
struct LayoutNumberField {
    const char* key;
    int TouchLayout::*field;
};
const QList<LayoutNumberField>& layoutNumberFields();

// The box's texts over `base`: every field must be a whole number from 0; the first that is
// not (in the box's order) is named by its key, and the layout is then not to be stored.
struct ParsedLayout {
    TouchLayout layout;
    QString invalidKey;
    bool ok() const { return invalidKey.isEmpty(); }
};
ParsedLayout parseLayoutTexts(const TouchLayout& base, const QHash<QString, QString>& numbers);

// --- Telegrams of a button -------------------------------------------------------------------

enum class ButtonEdge { Press, Release };

// One action row as it goes out.
struct TouchActionRow {
    int registerNr = 0;
    bool onOff = false;
    int flank = 0;
    int address = 0;  // Aad
    int group = 0;    // Agr
    int function = 0; // Function: the function code times 16
};

// The telegrams of a button's action rows for a press (Flank 1 or 2) or a release (Flank 0
// or 2): rows with On_Off true and a Function other than 0 only, in Register order, each
// (Aad, Agr + Function).
bus::Sequence buttonTelegrams(QList<TouchActionRow> rows, ButtonEdge edge);

// The action rows of the button named `button` in the action table (all its rows, whatever
// the table's filter), with the calculated Aad and Agr.
QList<TouchActionRow> actionRowsOf(const data::Table& actions, const QString& button);

// The telegrams of the button named `button` on whichever screen holds it: the navigation
// table's current row moves to that screen. An error names a button the tables lack.
Result<bus::Sequence> buttonTelegramsOf(data::Table& navigation, data::Table& buttons,
                                        data::Table& actions, const QString& button,
                                        ButtonEdge edge);

// --- Reactions ---------------------------------------------------------------------------

inline const QString kShutDownReaction = QStringLiteral("Afsluiten");
inline const QString kRestartReaction = QStringLiteral("Herstarten");
inline const QString kCloseBrowserReaction = QStringLiteral("Explorer afsluiten");
inline const QString kFileNotFound = QStringLiteral("Gevraagde bestand is niet gevonden!");

// One reaction row.
struct TouchReactionRow {
    QString actionId;
    QString functionName; // AFct
    QString pcFunction;   // PCFunct
    QStringList startIts; // StartIt1 to StartIt4
};

// The reaction rows in table order (all rows, whatever the filter).
QList<TouchReactionRow> reactionRowsOf(const data::Table& reactions);

// True for an address to open in the browser: "htt" or "HTT" at the start.
bool isAddress(const QString& startIt);

// What runs the reactions: the hook before a power action writes the project and the panel
// tables (an error stops the power action and is shown).
struct ReactionHooks {
    std::function<Status()> writeBeforePowerAction;
    std::function<bool(const QString& path)> fileExists;
    // The computer the reactions act on; null: the program's platform().
    Platform* platform = nullptr;
};

// `Incoming`: runs the rows whose ActionID is the telegram's sender and whose AFct is its
// function name, in order, through the platform. "Afsluiten" and "Herstarten" write first,
// act and stop; "Explorer afsluiten" closes the browser; then each non-empty start entry
// opens as an address or as an existing file, else "Gevraagde bestand is niet gevonden!".
// A failing power action shows the system's error text. Returns whether a power action ran.
bool runReactions(const QList<TouchReactionRow>& rows, const bus::Interpretation& telegram,
                  const ReactionHooks& hooks);

// `SendStartIt` of a button: nothing for an empty entry or a missing file; an address opens
// normally, a file hidden.
// `on` null: the program's platform().
void startButtonFile(const QString& startIt, const std::function<bool(const QString&)>& exists,
                     Platform* on = nullptr);

// The panel's side of the interpreter: `Incoming` runs the reactions of the reaction table
// and then restyles the buttons, both skipped while `StopIncoming`.
class TouchIncoming : public bus::IncomingTelegramHandler {
public:
    TouchIncoming(const data::Table& reactions, ReactionHooks hooks)
        : m_reactions(reactions), m_hooks(std::move(hooks)) {}

    void setRestyle(std::function<void()> restyle) { m_restyle = std::move(restyle); }
    void setStopIncoming(bool stop) { m_stopIncoming = stop; }
    bool stopIncoming() const { return m_stopIncoming; }
    // `ComingIn`: set by the interpreter, cleared by the restyling.
    bool comingIn() const { return m_comingIn; }
    void clearComingIn() { m_comingIn = false; }

    void Incoming(const bus::Interpretation& telegram) override;
    void setComingIn() override { m_comingIn = true; }

private:
    const data::Table& m_reactions;
    ReactionHooks m_hooks;
    std::function<void()> m_restyle;
    bool m_stopIncoming = false;
    bool m_comingIn = false;
};

// --- The one-second count ----------------------------------------------------------------

inline constexpr int kRelinkSeconds = 7200;

// `LastPressed` and what a tick of the press timer makes happen.
class PressCounter {
public:
    enum class Effect { None, ShowSaver, Relink };

    void setLayout(const TouchLayout& layout) { m_layout = layout; }
    int lastPressed() const { return m_lastPressed; }
    void pressed() { m_lastPressed = 0; }
    // One second: counts unless the settings panel is open; ShowSaver when the count
    // reaches ScreenSaveT with the saver on and `panelVisible`; Relink (count back to 0)
    // at 7200 with the saver off.
    Effect tick(bool settingsOpen, bool panelVisible);

private:
    TouchLayout m_layout;
    int m_lastPressed = 0;
};

// --- Cleaning the screen ------------------------------------------------------------------

inline constexpr int kCleaningSeconds = 60;
// The cleaning panel's countdown after `elapsed` whole seconds: "01:00" at the start, then
// "0:" + the seconds left, unpadded.
QString cleaningCountdown(int elapsed);

// --- Access code ---------------------------------------------------------------------------

inline const QString kDefaultAccessCode = QStringLiteral("4826");
// zvr.ini [Path] AppTouchAccessCode, beside AppTouchCode; "4826" when absent or empty.
QString readAccessCode(const QString& zvrIniPath);
Status writeAccessCode(const QString& zvrIniPath, const QString& code);

// --- Exit picture --------------------------------------------------------------------------

enum class ExitAction { ClosePanel, EndProgram, AskCode };
ExitAction exitAction(bool appTouch, bool appTouchCode);

} // namespace zvr::pctouch
