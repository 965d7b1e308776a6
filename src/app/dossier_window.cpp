/*
 * Builds the dossier window and moves its contact fields between the form and the project's
 * settings file. The constructor makes one edit per entry of project::dossierFields(), places it
 * in the client or installer group and appends it to m_fields in that same order, so index i in
 * m_fields and in the lists read and written by readDossier and writeDossier names the same field.
 * Fields are loaded on each show that is not spontaneous and saved in done(), which both the save
 * button's accept and the menu's close reach. The on-screen keyboards and the "Uw gegevens hier?"
 * panel start hidden and are shown on request.
 */
#include "app/dossier_window.h"

#include "app/app_settings.h"
#include "app/on_screen_keyboard.h"
#include "app/ui_support.h"
#include "common/log.h"
#include "platform/platform.h"
#include "project/project_settings.h"
#include "project/project_store.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::app {

namespace {

// "naam" -> "Naam": the edits are "ed" + that ("edNaam", "edInaam").
QString capitalised(const QString& key) {
    // Only the first character is upper-cased; an empty key gives an empty string, leaving the
    // name as just "ed" or "lbl".
    return key.left(1).toUpper() + key.mid(1);
}

} // namespace

TDosGeg::TDosGeg(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("TDosGeg"));
    setWindowTitle(QStringLiteral("Dossier Gegevens"));
    auto* layout = new QVBoxLayout(this);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("Bestand"));
    file->setObjectName(QStringLiteral("mBestand"));
    QAction* exit = file->addAction(QStringLiteral("Afsluiten"));
    exit->setObjectName(QStringLiteral("mAfsluiten"));
    connect(exit, &QAction::triggered, this, &QDialog::close);
    QMenu* options = menus->addMenu(QStringLiteral("Opties"));
    options->setObjectName(QStringLiteral("mOpties"));
    QAction* yourDetails = options->addAction(QStringLiteral("Uw gegevens hier?"));
    yourDetails->setObjectName(QStringLiteral("mYourDetails"));
    layout->setMenuBar(menus);

    auto* groups = new QHBoxLayout;
    const QList<project::DossierField>& fields = project::dossierFields();
    QGroupBox* client = new QGroupBox(QStringLiteral("KlantGegevens"), this);
    client->setObjectName(QStringLiteral("gbClient"));
    QGroupBox* installer = new QGroupBox(QStringLiteral("Installateur"), this);
    installer->setObjectName(QStringLiteral("gbInstaller"));
    auto* clientForm = new QFormLayout(client);
    auto* installerForm = new QFormLayout(installer);
    for (const project::DossierField& f : fields) {
        // Any section other than "Client" places the field in the installer group.
        const bool isClient = f.section == QLatin1String("Client");
        QGroupBox* group = isClient ? client : installer;
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("ed") + capitalised(f.key));
        QLabel* label = makeLabel(group, QStringLiteral("lbl") + capitalised(f.key), f.label);
        label->setBuddy(edit);
        (isClient ? clientForm : installerForm)->addRow(label, edit);
        // The order must follow dossierFields(), since field() and loadData() map by index.
        m_fields << edit;
    }
    groups->addWidget(client);
    groups->addWidget(installer);
    layout->addLayout(groups);

    // "Uw gegevens hier?": how an installer gets his details into the program.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlYourDetails"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(makeLabel(panel, QStringLiteral("lblYourDetails1"),
                                     QStringLiteral("Ben je installateur en wil je je gegevens "
                                                    "hier automatisch laten invullen?")));
    panelLayout->addWidget(makeLabel(panel, QStringLiteral("lblYourDetails2"),
                                     QStringLiteral("Bezorg ons dan je gegevens zodat we ze "
                                                    "kunnen opnemen in de software")));
    auto* closePanel = new QPushButton(QStringLiteral("Sluiten"), panel);
    closePanel->setObjectName(QStringLiteral("btnCloseYourDetails"));
    connect(closePanel, &QPushButton::clicked, panel, &QWidget::hide);
    panelLayout->addWidget(closePanel, 0, Qt::AlignRight);
    panel->hide();
    m_yourDetails = panel;
    // The menu action shows the panel; its Sluiten button hides it again, and the panel stays in
    // the layout either way.
    connect(yourDetails, &QAction::triggered, panel, [panel] {
        panel->show();
        panel->raise();
    });
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    auto* logBook = new QPushButton(QStringLiteral("Open het log bestand"), this);
    logBook->setObjectName(QStringLiteral("btnOpenLog"));
    connect(logBook, &QPushButton::clicked, this, &TDosGeg::openLogBook);
    QToolButton* keyboards =
        makePicture(this, QStringLiteral("btnKeyboards"), QString(),
                    QIcon(tilePixmap(QStringLiteral("\u2328"), QColor(0x55, 0x55, 0x55), 32)));
    connect(keyboards, &QToolButton::clicked, this, &TDosGeg::toggleKeyboards);
    auto* save = new QPushButton(QStringLiteral("Opslaan en afsluiten"), this);
    save->setObjectName(QStringLiteral("btnSaveClose"));
    save->setDefault(true);
    // Saving happens in done(), which accept reaches, so this button needs no separate save slot.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(logBook);
    buttons->addWidget(keyboards);
    buttons->addStretch(1);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    auto* keyboardRow = new QHBoxLayout;
    auto* full = new OnScreenKeyboard(OnScreenKeyboard::Layout::Full, this);
    full->setObjectName(QStringLiteral("kbFull"));
    auto* numeric = new OnScreenKeyboard(OnScreenKeyboard::Layout::Numeric, this);
    numeric->setObjectName(QStringLiteral("kbNumeric"));
    keyboardRow->addWidget(full, 3);
    keyboardRow->addWidget(numeric, 1);
    layout->addLayout(keyboardRow);
    // The first keyboard's visibility stands for both in toggleKeyboards().
    m_keyboards = {full, numeric};
    for (QWidget* keyboard : m_keyboards)
        keyboard->hide();
}

// Finds the key's index in dossierFields() and returns the edit at that index; an unknown key
// gives nullptr.
QLineEdit* TDosGeg::field(const QString& key) const {
    const QList<project::DossierField>& fields = project::dossierFields();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key)
            return m_fields[i];
    }
    return nullptr;
}

void TDosGeg::showEvent(QShowEvent* event) {
    // Restored from the task bar, the window keeps what is being typed.
    if (!event->spontaneous())
        loadData();
    QDialog::showEvent(event);
}

void TDosGeg::loadData() {
    // values.value(i) gives an empty string past the end of the list, so a short or missing file
    // clears the remaining edits instead of failing.
    const QStringList values = project::readDossier(m_context.project.projSettPath());
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(values.value(i));
    // Fresh data resets the memory of the last failed save, so the next failure keeps the window
    // open again.
    m_unsavedValues.clear();
}

// The message is shown on every failure. The first failure returns false and the window stays
// open; closing again with unchanged text returns true and it closes. Editing any field in between
// makes the next failure keep it open again.
bool TDosGeg::SaveData() {
    QStringList values;
    for (QLineEdit* edit : m_fields)
        values << edit->text();
    const Status written = project::writeDossier(m_context.project.projSettPath(), values);
    if (written) {
        m_unsavedValues.clear();
        return true;
    }
    qCWarning(lcApp).noquote() << "dossier data not saved:" << written.errorText();
    m_context.platform.showMessage(MessageKind::Warning, kNotSavedMessage, MessageButtons::Ok);
    // Closing again with the same data, after the message, closes: the installer was told
    // and the window must not hold the program.
    const bool toldBefore = m_unsavedValues == values;
    // Remembered even when the window now closes.
    m_unsavedValues = values;
    return toldBefore;
}

void TDosGeg::done(int result) {
    // Accept, reject and close all pass through here, so every way of closing tries to save.
    if (!SaveData())
        return; // stays open with what was typed
    QDialog::done(result);
}

void TDosGeg::openLogBook() {
    const QString path = project::resolveFileIgnoringCase(m_context.project.ProjDir(),
                                                          QStringLiteral("logboek.doc"));
    // A project without a log book starts one.
    if (!QFileInfo::exists(path)) {
        // An empty file is created; a failed create is only logged, and the open below is
        // attempted anyway.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qCWarning(lcApp) << "cannot create" << path << ":" << file.errorString();
    }
    // Opened maximised; on failure the cause goes to the log and the user sees a general message.
    if (const Status s = m_context.platform.openDocument(path, ShowMode::Maximised); !s) {
        qCWarning(lcApp).noquote() << "cannot open" << path << ":" << s.errorText();
        m_context.platform.showMessage(MessageKind::Warning, kDocumentMissingMessage,
                                       MessageButtons::Ok);
    }
}

void TDosGeg::toggleKeyboards() {
    // Both keyboards follow the first one's state, so they end up matching even if they differed;
    // shown keyboards are raised above overlapping widgets.
    const bool show = m_keyboards.first()->isHidden();
    for (QWidget* keyboard : m_keyboards) {
        keyboard->setVisible(show);
        if (show)
            keyboard->raise();
    }
}

} // namespace zvr::app
