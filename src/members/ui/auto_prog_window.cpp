/*
 * The function chooser window. It builds its buttons from the function button table: regular ones
 * go into a two-column palette, and "extra" ones go into a box that stays hidden until More is
 * clicked. An offer set shows only some of the buttons that offers control. A button press applies
 * the function to the table handed over in the chooser context, then opens the lookup or the data
 * chooser, or reports that there is no member. linkChoosers ties the window to the lookup and the
 * data chooser.
 */
#include "members/ui/auto_prog_window.h"

#include "data/ui/keyboard.h"
#include "members/data_values.h"
#include "members/ui/data_box_window.h"
#include "members/ui/lookup_window.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::members {

TAutoProg::TAutoProg(ChooserContext context, TLookup* lookup, TDataBox* dataBox, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_lookup(lookup),
      m_dataBox(dataBox) {
    setObjectName(QStringLiteral("TAutoProg"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("AutoProg"));

    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QAction* quit =
        menu->addMenu(QStringLiteral("Bestand"))->addAction(QStringLiteral("Afsluiten"));
    quit->setObjectName(QStringLiteral("Afsluiten1"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // Help runs the context's showHelp and does nothing when none is set.
    QMenu* helpMenu = menu->addMenu(QStringLiteral("&Help"));
    QAction* help = helpMenu->addAction(QStringLiteral("H&elp"));
    help->setObjectName(QStringLiteral("Help1"));
    help->setShortcut(Qt::Key_F1);
    connect(help, &QAction::triggered, this, [this] {
        if (m_context.showHelp)
            m_context.showHelp();
    });
    QAction* all = helpMenu->addAction(QStringLiteral("Laat alle functies zien"));
    all->setObjectName(QStringLiteral("LaatAlleFunctiesZien1"));
    all->setShortcut(Qt::Key_F12);
    connect(all, &QAction::triggered, this, &TAutoProg::showAllFunctions);
    // Adding the actions to the window itself lets F1 and F12 fire while the window has focus.
    addActions({help, all});
    layout->setMenuBar(menu);

    m_autoFilter = new QCheckBox(QStringLiteral("AutoFilter"), this);
    // linkChoosers finds this box by its object name, so renaming it breaks the AutoFilter sync.
    m_autoFilter->setObjectName(QStringLiteral("cbAutoFilter"));
    m_autoFilter->setToolTip(QStringLiteral("De software geeft de bruikbare adressen weer"));
    // AutoFilter starts on, so a lookup gets the pressed function's category filter unless the
    // user turns it off.
    m_autoFilter->setChecked(true);
    layout->addWidget(m_autoFilter);

    auto* palette = new QGridLayout;
    m_more = new QGroupBox(QStringLiteral("Extra functions"), this);
    m_more->setObjectName(QStringLiteral("gbMore"));
    auto* moreLayout = new QVBoxLayout(m_more);
    int at = 0;
    // Each button's click passes its own FunctionButton, captured by value. A repeated key in the
    // table would replace the earlier button in m_buttons.
    for (const FunctionButtonDef& def : functionButtons()) {
        QAbstractButton* button = nullptr;
        if (def.extra) {
            button = new QPushButton(def.caption, m_more);
            moreLayout->addWidget(button);
        } else {
            auto* tool = new QToolButton(this);
            tool->setText(def.caption);
            tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
            tool->setMinimumWidth(110);
            button = tool;
            // Buttons fill the palette row by row in two columns. The fifth palette button, at 4,
            // lands in row 2, column 0.
            palette->addWidget(tool, at / 2, at % 2);
            ++at;
        }
        button->setObjectName(def.objectName);
        button->setToolTip(def.hint);
        const FunctionButton which = def.button;
        connect(button, &QAbstractButton::clicked, this, [this, which] { press(which); });
        m_buttons.insert(def.button, button);
    }
    layout->addLayout(palette);

    m_moreLabel = new QLabel(QStringLiteral("<a href=\"more\">More...</a>"), this);
    m_moreLabel->setObjectName(QStringLiteral("lblMore"));
    connect(m_moreLabel, &QLabel::linkActivated, this, &TAutoProg::showMore);
    layout->addWidget(m_moreLabel);
    layout->addWidget(m_more);
    // The extra box stays hidden until the "More..." link is clicked.
    m_more->hide();

    auto* helpPicture = new QToolButton(this);
    helpPicture->setObjectName(QStringLiteral("imgHelp"));
    helpPicture->setText(QStringLiteral("?"));
    helpPicture->setToolTip(QStringLiteral("Help bestanden"));
    // The question-mark button triggers the same Help action as F1.
    connect(helpPicture, &QToolButton::clicked, help, &QAction::trigger);
    layout->addWidget(helpPicture, 0, Qt::AlignRight);
    layout->addStretch(1);
}

TAutoProg::~TAutoProg() = default;

void TAutoProg::offer(OfferSet set) {
    const QList<FunctionButton> shown = offeredButtons(set);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        // Only buttons that offers control change visibility. Every other button keeps its current
        // state.
        if (isHiddenByOffers(it.key()))
            it.value()->setVisible(shown.contains(it.key()));
    }
}

void TAutoProg::showAllFunctions() {
    // This also shows buttons an earlier offer hid. It does not open the extra box.
    for (FunctionButton button : allFunctionButtons())
        buttonOf(button)->setVisible(true);
}

void TAutoProg::showMore() {
    // The link hides itself, so the extra box cannot be folded away again.
    m_more->show();
    m_moreLabel->hide();
}

bool TAutoProg::isAutoFilter() const {
    return m_autoFilter->isChecked();
}

void TAutoProg::setAutoFilter(bool on) {
    m_autoFilter->setChecked(on);
}

void TAutoProg::press(FunctionButton button) {
    const auto outcome = applyFunctionButton(button, m_context.handOver);
    // A failed function is reported as a warning, and the window stays open.
    if (!outcome) {
        m_context.platform.showMessage(MessageKind::Warning, outcome.errorText(),
                                       MessageButtons::Ok);
        return;
    }
    switch (outcome->followUp) {
    case FunctionFollowUp::Lookup:
        if (m_lookup) {
            // The category filter is applied only when AutoFilter is checked and the outcome
            // carries one. The lookup's mode is set either way.
            if (isAutoFilter() && outcome->filter)
                m_lookup->applyCategory(*outcome->filter);
            m_lookup->showMode(outcome->lookupMode);
        }
        break;
    case FunctionFollowUp::DataChooser:
        // "Data" always opens the data chooser in the free-timer mode.
        if (m_dataBox)
            m_dataBox->showMode(kDataModeFreeTimer, {});
        break;
    case FunctionFollowUp::NoMember:
        m_context.platform.showMessage(MessageKind::Information, outcome->message,
                                       MessageButtons::Ok);
        // After the no-member message the chooser closes.
        close();
        break;
    }
}

void linkChoosers(TLookup& lookup, TDataBox& dataBox, TAutoProg& autoProg) {
    // AutoFilter is kept equal in both directions. Qt's toggled fires only on a change, so setting
    // the box to the value the other window sent does not echo back for ever.
    QObject::connect(&lookup, &TLookup::autoFilterToggled, &autoProg, &TAutoProg::setAutoFilter);
    QObject::connect(autoProg.findChild<QCheckBox*>(QStringLiteral("cbAutoFilter")),
                     &QCheckBox::toggled, &lookup, &TLookup::setAutoFilter);
    QObject::connect(&lookup, &TLookup::lookupClosed, &autoProg, &QWidget::close);
    QObject::connect(&dataBox, &TDataBox::dataBoxClosed, &autoProg, &QWidget::close);
    TDataBox* box = &dataBox;
    // The lookup opens the data chooser through this callback with the request's mode, module kind
    // and picked member. The data chooser must outlive the lookup's use of it.
    lookup.setDataChooserOpener(
        [box](const DataChooserRequest& request, const PickedMember& picked) {
            box->showMode(request.mode, request.moduleKind, picked);
        });
}

} // namespace zvr::members
