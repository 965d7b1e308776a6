/*
 * A window that changes a member's description, version and group/address. prefill fills it from
 * the member's row, putting the current group and address in both the old and the new fields. The
 * hidden version field decides, when the window is shown, whether the address fields may be
 * edited. Save parses the four numbers, plans the change against the members table, applies it,
 * sends the plan's telegrams and has the members saved. A hidden box of standard addresses can
 * fill the old group and address in one click.
 */
#include "members/ui/change_member_window.h"

#include "bus/sender.h"
#include "data/project_tables.h"
#include "data/text_tables.h"
#include "data/ui/keyboard.h"
#include "members/member_change.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvr::members {

namespace {

// Creates a line edit with the given object name. The fields are created without a label of their
// own.
QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TChangeMember::TChangeMember(MemberDialogContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TChangeMember"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("Wijzig Member"));

    m_name = field(this, "edName");
    m_version = new QComboBox(this);
    m_version->setObjectName(QStringLiteral("edVersion"));
    m_version->setEditable(true);
    m_v = field(this, "edv");
    // This field keeps the version prefill was given. The combo box may be edited, but showEvent
    // reads the audio-zone test from this field.
    m_v->hide();
    m_oldGroup = field(this, "edOldGroup");
    m_oldAddress = field(this, "edOldAddress");
    m_newGroup = field(this, "edNewGroup");
    m_newAddress = field(this, "edNewAddress");

    auto* left = new QVBoxLayout;
    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Omschrijving"), m_name);
    names->addRow(QStringLiteral("Versie"), m_version);
    left->addLayout(names);
    auto* places = new QGridLayout;
    places->addWidget(new QLabel(QStringLiteral("Groep"), this), 0, 1);
    places->addWidget(new QLabel(QStringLiteral("Adres"), this), 0, 2);
    places->addWidget(new QLabel(QStringLiteral("Oude Member"), this), 1, 0);
    places->addWidget(m_oldGroup, 1, 1);
    places->addWidget(m_oldAddress, 1, 2);
    places->addWidget(new QLabel(QStringLiteral("Nieuwe Member"), this), 2, 0);
    places->addWidget(m_newGroup, 2, 1);
    places->addWidget(m_newAddress, 2, 2);
    left->addLayout(places);

    auto* save = new QPushButton(QStringLiteral("Wijzigingen opslaan en afsluiten"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TChangeMember::saveAndClose);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, &TChangeMember::showHelp);
    auto* factory = new QPushButton(QStringLiteral("Standaardadressen..."), this);
    factory->setObjectName(QStringLiteral("btnStandardAddresses"));
    factory->setFlat(true);
    connect(factory, &QPushButton::clicked, this, &TChangeMember::showFactoryAddresses);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(factory);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(save);
    left->addLayout(buttons);

    m_zelvaron = new QGroupBox(QStringLiteral("Zelvaron Modules"), this);
    m_zelvaron->setObjectName(QStringLiteral("gbZelvaronModules"));
    m_old = new QGroupBox(QStringLiteral("Old Modules"), this);
    m_old->setObjectName(QStringLiteral("gbOldModules"));
    auto* zelvaronLayout = new QGridLayout(m_zelvaron);
    auto* oldLayout = new QVBoxLayout(m_old);
    const QList<FactoryAddress>& addresses = factoryAddresses();
    int zelvaronCount = 0;
    for (int i = 0; i < addresses.size(); ++i) {
        auto* button = new QPushButton(addresses[i].caption);
        // Object names count from 1, so table entry 0 is btnFactory1. Each button's click passes
        // its index, captured by value.
        button->setObjectName(QStringLiteral("btnFactory%1").arg(i + 1));
        button->setToolTip(QStringLiteral("Groep 0, adres %1").arg(addresses[i].address));
        connect(button, &QPushButton::clicked, this, [this, i] { useFactoryAddress(i); });
        if (addresses[i].oldModule) {
            oldLayout->addWidget(button);
        } else {
            // Zelvaron buttons fill a two-column grid row by row. Old-module buttons are stacked
            // in a single column.
            zelvaronLayout->addWidget(button, zelvaronCount / 2, zelvaronCount % 2);
            ++zelvaronCount;
        }
    }
    auto* right = new QVBoxLayout;
    right->addWidget(m_zelvaron);
    right->addWidget(m_old);
    right->addStretch();
    // Both boxes stay hidden until "Standaardadressen..." is clicked.
    m_zelvaron->hide();
    m_old->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

void TChangeMember::prefill(const QString& memberId, const QString& name, const QString& version,
                            int group, int address) {
    m_memberId = memberId;
    m_name->setText(name);
    m_v->setText(version);
    fillVersions(version);
    // Old and new start equal, so a save changes the address only after the new fields are edited.
    for (QLineEdit* edit : {m_oldGroup, m_newGroup})
        edit->setText(QString::number(group));
    for (QLineEdit* edit : {m_oldAddress, m_newAddress})
        edit->setText(QString::number(address));
}

void TChangeMember::fillVersions(const QString& version) {
    m_version->clear();
    // With no choice from the versions file in the application folder, the box has no list and
    // just shows the prefilled version as text. Otherwise it lists the versions with the chosen
    // one as current.
    const auto choice = versionChoice(data::VersionsFile(m_context.appDir), version);
    if (!choice) {
        m_version->setEditText(version);
        return;
    }
    m_version->addItems(choice->versions);
    m_version->setEditText(choice->current);
}

void TChangeMember::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The address fields are re-enabled or disabled on every show, so they follow the version set
    // by the latest prefill.
    const bool zone = isAudioZone(m_v->text());
    for (QLineEdit* edit : {m_oldGroup, m_oldAddress, m_newGroup, m_newAddress})
        edit->setEnabled(!zone);
    m_name->setFocus();
}

void TChangeMember::showFactoryAddresses() {
    // The window grows to kWideWidth so the two boxes fit beside the fields.
    resize(kWideWidth, height());
    m_zelvaron->show();
    m_old->show();
}

void TChangeMember::useFactoryAddress(int button) {
    const QList<FactoryAddress>& addresses = factoryAddresses();
    // An index outside the standard address list is ignored.
    if (button < 0 || button >= addresses.size())
        return;
    // Standard addresses always sit in group 0, so only the old fields change. The new fields keep
    // what was typed.
    m_oldGroup->setText(QStringLiteral("0"));
    m_oldAddress->setText(QString::number(addresses[button].address));
}

void TChangeMember::saveAndClose() {
    // The monitor is cleared before any check, so it is cleared even when the save stops early.
    if (m_context.clearMonitor)
        m_context.clearMonitor();
    data::Table& members = *m_context.tables.cdsMembers();
    MemberChangeRequest r;
    r.memberId = m_memberId;
    r.name = m_name->text();
    r.version = m_version->currentText();
    // A field that is no number stops the change before anything is stored or sent.
    int* targets[] = {&r.oldGroup, &r.oldAddress, &r.newGroup, &r.newAddress};
    const QLineEdit* fields[] = {m_oldGroup, m_oldAddress, m_newGroup, m_newAddress};
    // The fields are parsed in the order old group, old address, new group, new address. Only the
    // first bad one is reported.
    for (int i = 0; i < 4; ++i) {
        const auto value = parseAddressField(fields[i]->text());
        if (!value) {
            m_context.platform.showMessage(MessageKind::Error, value.errorText(),
                                           MessageButtons::Ok);
            return;
        }
        *targets[i] = *value;
    }
    // A failing plan shows a warning and leaves the window open with the user's input.
    const auto plan = planMemberChange(members, r);
    if (!plan) {
        m_context.platform.showMessage(MessageKind::Warning, plan.errorText(), MessageButtons::Ok);
        return;
    }
    // A protected change is not applied and no telegram is sent. The window closes after the
    // warning, and the members are saved only when the answer is not Yes.
    if (plan->kind == MemberChangeKind::Protected) {
        const MessageAnswer answer = m_context.platform.showMessage(
            MessageKind::Warning, kModulePartMoveWarning, MessageButtons::Yes);
        close();
        if (answer != MessageAnswer::Yes && m_context.saveMembers)
            m_context.saveMembers();
        return;
    }
    // When applying the plan fails, the window stays open and nothing is sent or saved.
    if (const Status s = applyMemberChange(members, r, *plan); !s) {
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
        return;
    }
    // Telegrams go out only after the members table has been changed, and only when the plan has
    // some and a sender is set.
    if (!plan->telegrams.isEmpty() && m_context.sender)
        m_context.sender->send(plan->telegrams);
    // The window closes before the members are saved.
    close();
    if (m_context.saveMembers)
        m_context.saveMembers();
}

void TChangeMember::showHelp() {
    const QString dir = m_context.manualDir ? m_context.manualDir() : QString();
    // The page is appended to the manual folder without a separator, so that folder must end with
    // one. With no manualDir, the path is relative.
    const QString page = dir + QStringLiteral("hoofdstuk3/3.1.2_wijzigen_adressen.htm");
    if (const Status s = m_context.platform.openDocument(page); !s)
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
}

} // namespace zvr::members
