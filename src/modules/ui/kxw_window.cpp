#include "modules/ui/kxw_window.h"

#include "data/table.h"
#include "platform/platform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>

namespace zvr::modules {

namespace {

const QString kParameterWarning = QStringLiteral("The parameter is not checked!");
const QString kProgrammingRefused =
    QStringLiteral("The parameter for this function is not set.\rThe programming will be "
                   "cancelled.");

} // namespace

TKXW::TKXW(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::KXW), parent) {
    auto* area = pageArea()->layout();
    m_tabs = new QTabBar(pageArea());
    m_tabs->setObjectName(QStringLiteral("tsSelect"));
    for (const char* caption : {"Timers/Rol", "AND", "OR", "LOOP"})
        m_tabs->addTab(QString::fromLatin1(caption));
    area->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::tabBarClicked, this,
            [this](int index) { selectPage(static_cast<RelayPage>(index)); });
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { selectPage(static_cast<RelayPage>(index)); });

    m_warning = new QLabel(kParameterWarning, pageArea());
    m_warning->setObjectName(QStringLiteral("lblParamWarning"));
    area->addWidget(m_warning);

    auto* row = new QHBoxLayout;
    auto* progFunction = new QPushButton(QStringLiteral("Program Functie"), pageArea());
    progFunction->setObjectName(QStringLiteral("btnProgFunction"));
    connect(progFunction, &QPushButton::clicked, this, &TKXW::progFunction);
    row->addWidget(progFunction);
    area->addItem(row);

    auto* pauses = new QGroupBox(QStringLiteral("Interne wachttijd invoegen"), pageArea());
    pauses->setObjectName(QStringLiteral("gbPause"));
    auto* pauseRow = new QHBoxLayout(pauses);
    auto spin = [pauses](const char* name) {
        auto* s = new QSpinBox(pauses);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kPauseMin, kPauseMax);
        s->setValue(1);
        return s;
    };
    m_seconds = spin("sePauseSec");
    m_minutes = spin("sePauseMin");
    auto* secButton = new QPushButton(QStringLiteral("Pauze (s) invoegen"), pauses);
    secButton->setObjectName(QStringLiteral("btnPauseSec"));
    auto* minButton = new QPushButton(QStringLiteral("Pauze (m) invoegen"), pauses);
    minButton->setObjectName(QStringLiteral("btnPauseMin"));
    auto* lineButton = new QPushButton(QStringLiteral("Lijn invoegen"), pauses);
    lineButton->setObjectName(QStringLiteral("btnInsertLine"));
    connect(secButton, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Seconds); });
    connect(minButton, &QPushButton::clicked, this, [this] { insertPause(PauseUnit::Minutes); });
    connect(lineButton, &QPushButton::clicked, this, &TKXW::insertLine);
    for (QWidget* w : {static_cast<QWidget*>(m_seconds), static_cast<QWidget*>(secButton),
                       static_cast<QWidget*>(m_minutes), static_cast<QWidget*>(minButton),
                       static_cast<QWidget*>(lineButton)})
        pauseRow->addWidget(w);
    m_pauseGroup = pauses;
    area->addWidget(pauses);
    m_warning->hide();
    m_pauseGroup->hide();
}

void TKXW::setUpOnce() {
    m_page = RelayPage::None;
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(-1);
}

void TKXW::afterMemberChosen(int column) {
    const QString name = memberGridField(column);
    if (name == QLatin1String("AndText"))
        selectPage(RelayPage::And);
    else if (name == QLatin1String("OrText"))
        selectPage(RelayPage::Or);
    else if (name == QLatin1String("CyclusText"))
        selectPage(RelayPage::Loop);
}

QString TKXW::viewOnShow() const {
    return relayPageView(m_page);
}

bool TKXW::parameterTicked(int parameter) const {
    const auto m = member();
    return m && parameter >= 1 && m->member.params[parameter - 1];
}

void TKXW::selectPage(RelayPage page) {
    m_page = page;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(static_cast<int>(page));
    }
    m_pauseGroup->setVisible(page == RelayPage::Loop);
    m_warning->setVisible(page != RelayPage::None && !parameterTicked(relayPageParameter(page)));
    if (!actions() || !actions()->isOpen())
        return;
    const QString view = relayPageView(page);
    if (view.isEmpty()) {
        actions()->setFiltered(false);
    } else if (const Status s = actions()->applyFilter(view); !s) {
        showWarning(s.errorText());
        return;
    }
    actions()->first();
}

void TKXW::progFunction() {
    const auto row = currentRow();
    if (m_warning->isVisible() && !(row && row->actionNr == kRelayTimerSlot)) {
        context().platform.showMessage(MessageKind::Warning, kProgrammingRefused,
                                       MessageButtons::Yes);
        return;
    }
    ProgModule();
    if (m_page == RelayPage::Loop && actions())
        actions()->first();
}

void TKXW::insertPause(PauseUnit unit) {
    if (!actions())
        return;
    const int count = unit == PauseUnit::Seconds ? m_seconds->value() : m_minutes->value();
    if (const Status s = insertLoopPause(*actions(), unit, count); !s)
        showWarning(s.errorText());
}

void TKXW::insertLine() {
    if (!actions())
        return;
    const auto inserted = insertLoopLine(*actions(), [this] {
        return context().platform.showMessage(MessageKind::Warning, kLastLoopLineQuestion,
                                              MessageButtons::YesNo) == MessageAnswer::Yes;
    });
    if (!inserted)
        showWarning(inserted.errorText());
}

} // namespace zvr::modules
