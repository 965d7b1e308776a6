#pragma once

#include "bus/telegram.h"
#include "modules/action_program.h"
#include "modules/member_commander.h"
#include "pctouch/touch_runtime.h"
#include "pctouch/touch_sub_screens.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zvr {
class Platform;
}
namespace zvr::bus {
class MonitorLines;
class Sender;
class TelegramInterpreter;
} // namespace zvr::bus
namespace zvr::data {
class Table;
}
namespace zvr::project {
class ProjectData;
class ProjectStore;
} // namespace zvr::project

namespace zvr::pctouch {

// What the climate, clock and colour screens work with; the program fills it once.
struct SubScreenContext {
    SubScreenContext(Platform& platform_, project::ProjectStore& store_,
                     project::ProjectData& data_, bus::Sender& sender_)
        : platform(platform_), store(store_), data(data_), sender(sender_) {}

    Platform& platform;
    project::ProjectStore& store;
    project::ProjectData& data;
    bus::Sender& sender;
    bus::MonitorLines* monitor = nullptr;
    // The receive side (read-back waits); null: nothing is read back.
    bus::TelegramInterpreter* interpreter = nullptr;
    // zvr.ini AppTouchCode.
    std::function<bool()> appTouchCode;
    // The panel's layout settings (NavFontH, TopImage).
    std::function<TouchLayout()> layout;
    // Resets the panel's idle count (`LastPressed`).
    std::function<void()> resetLastPressed;
    // The two on-screen keyboards for a parent (full, numeric), or none.
    std::function<QWidget*(QWidget*)> makeKeyboards;
    // The panel the screens are shown above (null: above nothing).
    std::function<QWidget*()> panel;
};

// The frame the three screens share: a maximised black window with the panel's top picture,
// the member column on the left (a button per member of the screen's kind, by MemberID) and
// the close button "Sluit dit scherm". The column is rebuilt on every show.
class TouchSubScreen : public QWidget {
    Q_OBJECT
public:
    TouchSubScreen(const SubScreenContext& context, SubScreen kind, const QString& name,
                   QWidget* parent = nullptr);
    ~TouchSubScreen() override;

    SubScreen kind() const { return m_kind; }
    // `ClickBut`: the MemberID of the button last chosen (empty: none).
    const QString& clickBut() const { return m_clickBut; }
    // The button of a member in the column (null when it has none).
    QPushButton* memberButton(const QString& memberId) const;
    // A click on a member's button, as the column does it.
    void clickMember(const QString& memberId);

protected:
    const SubScreenContext& context() const { return m_context; }
    modules::MemberCommander& commander() { return m_commander; }
    data::Table& members() const;
    // The member chosen (`ClickBut`), found by its MemberID whatever member is current in the
    // shared members table; none before one is chosen.
    std::optional<modules::ModuleMember> member() const;
    // Makes the chosen member current again in the members table (filtered to the screen's
    // members), for what reads its rows through the action table's master link; false when it
    // is not among them.
    bool pointAtChosenMember();
    // The screen's module table (cdsHVQ, cdsAGD, cdsCQW) reloaded from its file, unfiltered.
    data::Table* reloadModuleTable();
    // The area right of the column and under the top picture.
    QWidget* body() const { return m_body; }
    QPushButton* closeButton() const { return m_close; }
    // Marks the member's button bold and underlined, the others plain.
    void markButton(const QString& memberId);
    void setClickBut(const QString& memberId) { m_clickBut = memberId; }
    bool touchCodeOn() const;
    void resetLastPressed();
    void send(const bus::Sequence& telegrams, bool clearMonitor = true);
    QWidget* makeKeyboards(QWidget* parent, QPoint fullAt, QPoint numericAt);

    // The column was rebuilt with these buttons (none: the screen's message was shown).
    virtual void columnBuilt(const QList<MemberButton>& buttons) = 0;
    virtual void memberChosen(const QString& memberId) = 0;
    // No member of the screen's kind: the message, and whether the screen stays open.
    virtual QString noMemberMessage() const = 0;
    virtual bool staysOpenWithoutMembers() const { return true; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildColumn();
    // The column, the body and the close button over the window's size.
    void placeFrame();

    SubScreenContext m_context; // a copy: the program's references and hooks
    SubScreen m_kind;
    modules::MemberCommander m_commander;
    QString m_clickBut;
    QLabel* m_top = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_body = nullptr;
    QPushButton* m_close = nullptr;
    QHash<QString, QPointer<QPushButton>> m_buttons;
};

} // namespace zvr::pctouch
