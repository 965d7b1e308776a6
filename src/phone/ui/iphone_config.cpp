/*
 * Extends the PC touch configurator for the phone's buttons. A row is added to the base's vertical
 * layout, holding press and release buttons, a symbol combo box and a preview label. The symbol
 * index is loaded from the button's Dim column before the base begins editing. storeFields saves
 * it through savePhoneButton together with the caption, action id and member name. takeMember sets
 * it from a taken member. The press and release buttons write Flank 1 or 0 into the action table's
 * current row.
 */
#include "phone/ui/iphone_config.h"

#include "phone/phone_button.h"
#include "phone/phone_export.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvr::phone {

using namespace Qt::StringLiterals;
using pctouch::makeButton;
using pctouch::reportFailure;

TIPhoneConfig::TIPhoneConfig(pctouch::TouchTables tables, Platform& platform,
                             pctouch::TouchWindowHooks hooks, QWidget* parent)
    : TPCTouchConfig(tables, platform, std::move(hooks), parent, {QString(pctouch::kAad), false}) {
    setObjectName(u"TIPhoneConfig"_s);
    setWindowTitle(u"Zelvaron iPhone: Action Configurator"_s);

    auto* row = new QHBoxLayout;
    auto* press = makeButton(this, u"btnPress"_s, u"Indrukken"_s,
                             u"De geselecteerde actie wordt uitgevoerd bij het indrukken."_s);
    auto* release = makeButton(this, u"btnRelease"_s, u"Loslaten"_s,
                               u"De geselecteerde actie wordt uitgevoerd bij het loslaten."_s);
    connect(press, &QPushButton::clicked, this, [this] { setFlank(1); });
    connect(release, &QPushButton::clicked, this, [this] { setFlank(0); });
    auto* label = new QLabel(u"Bijhorend symbool"_s, this);
    label->setObjectName(u"lblSymbol"_s);
    m_symbol = new QComboBox(this);
    m_symbol->setObjectName(u"cbSymbol"_s);
    // The combo box index is the symbol number stored in Dim.
    m_symbol->addItems(symbolNames());
    m_preview = new QLabel(this);
    m_preview->setObjectName(u"imgSymbol"_s);
    m_preview->setMinimumWidth(120);
    connect(m_symbol, &QComboBox::currentIndexChanged, this, &TIPhoneConfig::showSymbol);
    for (QWidget* widget : {static_cast<QWidget*>(press), static_cast<QWidget*>(release),
                            static_cast<QWidget*>(label), static_cast<QWidget*>(m_symbol),
                            static_cast<QWidget*>(m_preview)})
        row->addWidget(widget);
    row->addStretch();
    // The row is added at position 2 only when the base's layout is a QVBoxLayout; otherwise it is
    // not placed.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertLayout(2, row);
    // The signal is connected only after addItems, so the first index change is never seen and the
    // preview is filled here for index 0.
    showSymbol(0);
}

void TIPhoneConfig::editCurrentButton() {
    // Dim is clamped to 0–4; for example, 7 selects 4 and -1 selects 0. It is set before the base
    // starts editing, so the combo box shows the stored symbol.
    m_symbol->setCurrentIndex(qBound(0, m_tables.buttons->value(u"Dim"_s).toInt(), 4));
    TPCTouchConfig::editCurrentButton();
}

Result<pctouch::ButtonSave> TIPhoneConfig::storeFields() {
    return savePhoneButton(*m_tables.buttons, {m_caption->text(), m_actionId->text(),
                                               m_memberName->text(), m_symbol->currentIndex()});
}

void TIPhoneConfig::takeMember(int registerNr) {
    const auto taken = takePhoneButtonMember(m_tables, registerNr, m_caption->text());
    // An error is reported; an empty result means nothing was taken and the fields stay as they
    // are.
    if (!taken) {
        reportFailure(m_platform, taken.error());
        return;
    }
    if (!taken->has_value())
        return;
    const PhoneButtonMember& member = **taken;
    m_actionId->setText(member.member.actionId);
    m_memberName->setText(member.member.name);
    m_caption->setText(member.caption);
    m_symbol->setCurrentIndex(member.shownSymbol);
}

void TIPhoneConfig::setFlank(int flank) {
    data::Table& actions = *m_tables.actions;
    // Without a current action row the press or release button does nothing.
    if (!actions.hasCurrentRow())
        return;
    reportFailure(m_platform, pctouch::storeButton(actions, {{u"Flank"_s, flank}}));
}

void TIPhoneConfig::showSymbol(int dim) {
    // QStringList::value gives an empty string for an index out of range, such as -1 when the
    // combo box has no selection.
    m_preview->setText(symbolNames().value(dim));
}

} // namespace zvr::phone
