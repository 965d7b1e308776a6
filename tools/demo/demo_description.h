#pragma once

#include "common/result.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>

// The readable description of a demo installation (tools/demo/demo_house.txt): the members
// an installer would create and the action rows he would fill in. The file's own header
// explains the lines; this is what they are read into.
namespace zvr::demo {

// The second member of a pair: the other relay of a roll-shutter pair, the second half of a
// six-button module.
struct PairMember {
    QString name;
    int group = 0;
    int address = 0;
};

// member NAME VERSION GROUP ADDRESS [pair NAME2 GROUP2 ADDRESS2] [Column=value ...]
struct MemberLine {
    int line = 0;
    QString name;
    QString version;
    int group = 0;
    int address = 0;
    std::optional<PairMember> pair;
    // Columns of the members table and their values as written, in order.
    QList<std::pair<QString, QString>> settings;
};

// Where an action row sits in its member's action table.
struct ActionPlace {
    enum class Kind { Slot, SwitchRegister, Timer };
    Kind kind = Kind::Slot;
    int slot = 0; // Slot: ActionNr
    // SwitchRegister: the switch (contact) and register; edge name, empty for the default.
    int switchNr = 0;
    int registerNr = 0;
    QString edge;
    // Timer: timer number, line 1 or 2, time of day (line 1 only; invalid when not given),
    // day-of-week text (empty: every day), the installer's description.
    int timer = 0;
    int timerLine = 1;
    QTime at;
    QString dayOfWeek;
    QString info;
};

// What the row does.
struct ActionWhat {
    enum class Kind {
        Target,       // FUNCTION TARGET, or `target TARGET` with no function
        RelayTimer,   // relay timer N
        PauseSeconds, // pause N s
        PauseMinutes, // pause N min
    };
    Kind kind = Kind::Target;
    int functionCode = 0; // 0 to 15; Target only
    QString target;       // member name; Target only
    int value = 0;        // RelayTimer, Pause*
};

// action MEMBER WHERE: WHAT
struct ActionLine {
    int line = 0;
    QString member;
    ActionPlace place;
    ActionWhat what;
};

// touch screen CAPTION
struct TouchScreenLine {
    int line = 0;
    QString caption;
};

// touch button SCREEN CAPTION: FUNCTION TARGET
struct TouchButtonLine {
    int line = 0;
    QString screen;
    QString caption;
    int functionCode = 0;
    QString target;
};

// touch reaction MEMBER FUNCTION: start TEXT
struct TouchReactionLine {
    int line = 0;
    QString member;
    int functionCode = 0;
    QString startIt;
};

// legacy KIND Column=value ...: one line of the older installation's conversion tables (KIND:
// module, logic, input, clock-display, panel-clock, rc5, panel-button).
struct LegacyLine {
    int line = 0;
    QString table; // the conversion table's component name
    QList<std::pair<QString, QString>> fields;
};

struct Description {
    QTime createdAt;
    int stepMs = 0;
    QList<MemberLine> members;
    QList<ActionLine> actions;
    QList<TouchScreenLine> touchScreens;
    QList<TouchButtonLine> touchButtons;
    QList<TouchReactionLine> touchReactions;
    QList<LegacyLine> legacyLines;
};

// Reads a description; an error names the line ("line 12: ...").
Result<Description> parseDescription(const QString& text);
Result<Description> readDescription(const QString& path);

} // namespace zvr::demo
