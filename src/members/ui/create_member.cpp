/*
 * Builds the modal "Nieuwe Member" window and turns its fields into a NewMemberRequest for
 * members::createMember. Both type lists are filled once from the versions file when the window is
 * made. Activating an entry in either list runs chooseEntry, which looks up the type info, refills
 * the version list and shows the pin group or the second-member group when the type calls for
 * them. createMember does nothing until a type has been chosen; it then passes the request, the
 * store's table files and the platform clock to the creation core. While the window is shown, the
 * members table uses the kIndexVersion index, and done puts back the index that was active before.
 */
#include "members/ui/create_member.h"

#include "common/app_dir.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "members/table_files.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::members {

namespace {

// Name of the members-table index that showEvent makes active while the window is open; done
// replaces it with the remembered one.
const QString kIndexVersion = QStringLiteral("cdsMembersIndexVersion");

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// With the default empty placeholder, the box shows no hint text while nothing is selected.
QComboBox* list(QWidget* parent, const char* name, const QString& hint,
                const QString& placeholder = {}) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setPlaceholderText(placeholder);
    return box;
}

} // namespace

TCreateMember::TCreateMember(QString appDir, Platform& platform, project::ProjectData& data,
                             project::ProjectStore& store, QWidget* parent)
    : QDialog(parent), m_appDir(std::move(appDir)), m_platform(platform), m_data(data),
      m_store(store) {
    setObjectName(QStringLiteral("TCreateMember"));
    setWindowTitle(QStringLiteral("Nieuwe Member"));
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    m_willCreate = new QLabel(this);
    m_willCreate->setObjectName(QStringLiteral("lblCreateText"));
    left->addWidget(m_willCreate);

    auto* lists = new QGridLayout;
    left->addLayout(lists);
    m_newMember = list(this, "cbNewMember", QStringLiteral("Select a new Member"),
                       QStringLiteral("Selecteer een member"));
    m_newDeprecated =
        list(this, "cbNewDeprecatedMember", QStringLiteral("Select a deprecated module"),
             QStringLiteral("Selecteer een oude module"));
    m_version = list(this, "cbMemberVersion", QStringLiteral("Select Member Version"));
    lists->addWidget(new QLabel(QStringLiteral("1. Type"), this), 0, 0);
    lists->addWidget(m_newMember, 0, 1);
    lists->addWidget(m_newDeprecated, 1, 1);
    lists->addWidget(new QLabel(QStringLiteral("2. Versie"), this), 2, 0);
    lists->addWidget(m_version, 2, 1);

    // Both lists once, from Versions.ini.
    const data::VersionsFile versions(m_appDir);
    m_newMember->addItems(versions.currentTypeNames());
    m_newDeprecated->addItems(versions.deprecatedTypeNames());
    // Index -1 leaves both lists unselected, so m_type stays empty until the user activates an
    // entry. textActivated fires only on a user choice, so these calls do not run chooseEntry.
    m_newMember->setCurrentIndex(-1);
    m_newDeprecated->setCurrentIndex(-1);
    connect(m_newMember, &QComboBox::textActivated, this,
            [this](const QString& entry) { chooseEntry(entry, false); });
    connect(m_newDeprecated, &QComboBox::textActivated, this,
            [this](const QString& entry) { chooseEntry(entry, true); });

    auto* fields = new QGridLayout;
    left->addLayout(fields);
    m_name = makeEdit("edMemberName", QStringLiteral("Insert a Member Name"));
    m_name->setMaxLength(100);
    fields->addWidget(new QLabel(QStringLiteral("3. Member Naam (max 100 char)"), this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    auto* clearName = button(this, "btnClearName", QStringLiteral("Wis Member Naam"));
    // Clearing also fires textChanged on other connections to the edit, but only the picture edit
    // has such a connection.
    connect(clearName, &QPushButton::clicked, m_name, &QLineEdit::clear);
    fields->addWidget(clearName, 0, 2);

    m_group = makeEdit("edMemberGroup", QStringLiteral("Groep, waarde tussen 0-16"));
    m_group->setText(QStringLiteral("0"));
    m_address = makeEdit("edMemberAddress", QStringLiteral("Adres, waarde tussen 0-255"));
    m_address->setText(QStringLiteral("0"));
    fields->addWidget(new QLabel(QStringLiteral("4. Groep"), this), 1, 0);
    // The arrow buttons clamp to 0..15 for the group and 0..255 for the address. Typed text is not
    // limited here.
    fields->addWidget(numberWithButtons(m_group, "udMemberGroup", 15), 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("5. Adres"), this), 2, 0);
    fields->addWidget(numberWithButtons(m_address, "udMemberAddress", 255), 2, 1);
    auto* freeAddress = button(this, "btnFindFreeAddress", QStringLiteral("Zoek vrij adres?"));
    connect(freeAddress, &QPushButton::clicked, this, &TCreateMember::findFreeAddress);
    fields->addWidget(freeAddress, 2, 2);

    m_extraInfo = button(this, "btnExtraInfo", QStringLiteral("Extra info ..."));
    fields->addWidget(m_extraInfo, 3, 0);
    m_additionalInfo = makeEdit("edAdditionalInfo");
    m_additionalInfo->setMaxLength(100);
    m_powerInfo = makeEdit("edPowerinfo");
    m_powerInfo->setMaxLength(30);
    // The extra-info fields start hidden, but request() still reads them, so an empty text goes
    // into every request until the user fills them in.
    m_additionalInfo->hide();
    m_powerInfo->hide();
    fields->addWidget(m_additionalInfo, 3, 1);
    fields->addWidget(m_powerInfo, 4, 1);
    connect(m_extraInfo, &QPushButton::clicked, this, [this] {
        m_additionalInfo->show();
        m_powerInfo->show();
    });

    m_picture =
        makeEdit("edPicture", QStringLiteral("Pad van de standaardtekening, max 40 karakters"));
    m_picture->setMaxLength(40);
    fields->addWidget(new QLabel(QStringLiteral("Tekening"), this), 5, 0);
    fields->addWidget(m_picture, 5, 1);
    auto* pictureButtons = new QHBoxLayout;
    auto* search = button(this, "btnSearchPicture", QStringLiteral("Search Picture"));
    auto* remove = button(this, "btnRemovePicture", QStringLiteral("Remove Picture"));
    connect(search, &QPushButton::clicked, this, &TCreateMember::searchPicture);
    connect(remove, &QPushButton::clicked, this, &TCreateMember::removePicture);
    pictureButtons->addWidget(search);
    pictureButtons->addWidget(remove);
    fields->addLayout(pictureButtons, 6, 1);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("imgPicture"));
    m_preview->setFixedSize(96, 96);
    m_preview->setScaledContents(true);
    fields->addWidget(m_preview, 5, 2, 2, 1);
    // Every change to the picture text reloads the preview. This includes chooseEntry writing the
    // type's default picture.
    connect(m_picture, &QLineEdit::textChanged, this, &TCreateMember::showPicture);

    m_memberType = makeEdit("edMembertype");
    m_memberType->setReadOnly(true);
    m_memberTypeText = makeEdit("edMemberTypeText");
    m_memberTypeText->setReadOnly(true);
    fields->addWidget(new QLabel(QStringLiteral("Membertype"), this), 7, 0);
    fields->addWidget(m_memberType, 7, 1);
    fields->addWidget(m_memberTypeText, 8, 1);

    m_pins = new QGroupBox(
        QStringLiteral("Voor een ingangsmodule moet het aantal aansluitingen worden opgegeven"),
        this);
    m_pins->setObjectName(QStringLiteral("gbPins"));
    auto* pinsLayout = new QHBoxLayout(m_pins);
    // No pin button starts checked. request() only sets pins when one of them is checked.
    for (int pins : {2, 4, 6, 8}) {
        auto* radio = new QRadioButton(QString::number(pins), m_pins);
        radio->setObjectName(QStringLiteral("rbPins%1").arg(pins));
        pinsLayout->addWidget(radio);
        m_pinButtons << radio;
    }
    m_pins->hide();
    left->addWidget(m_pins);

    auto* create = button(this, "btnCreate", QStringLiteral("Aanmaken"));
    auto* createClose = button(this, "btnCreateAndClose", QStringLiteral("Aanmaken en sluiten"));
    connect(create, &QPushButton::clicked, this, [this] { createMember(); });
    connect(createClose, &QPushButton::clicked, this, &TCreateMember::createAndClose);
    create->setDefault(true);
    // Only the buttons already created at this point are found here. Those get autoDefault
    // switched off so that Enter presses "Aanmaken".
    for (QPushButton* other : findChildren<QPushButton*>()) {
        if (other != create)
            other->setAutoDefault(false);
    }
    auto* actions = new QHBoxLayout;
    actions->addWidget(create);
    actions->addWidget(createClose);
    left->addLayout(actions);
    m_created = new QLabel(this);
    m_created->setObjectName(QStringLiteral("lblCreated"));
    left->addWidget(m_created);

    // The second member of a pair.
    m_second = new QGroupBox(QStringLiteral("2e module = omgekeerde richting"), this);
    m_second->setObjectName(QStringLiteral("gbSecondMember"));
    auto* second = new QGridLayout(m_second);
    m_secondName = makeEdit("edRolMemberName");
    m_secondName->setMaxLength(100);
    m_secondGroup = makeEdit("edRolMemberGroup");
    m_secondGroup->setText(QStringLiteral("0"));
    m_secondAddress = makeEdit("edRolMemberAddress");
    m_secondAddress->setText(QStringLiteral("0"));
    m_secondVersion = list(this, "cbRolMemberVersion", QString());
    // The second version list is editable, so a version that is not in the list can be typed in.
    m_secondVersion->setEditable(true);
    second->addWidget(new QLabel(QStringLiteral("Naam"), m_second), 0, 0);
    second->addWidget(m_secondName, 0, 1);
    second->addWidget(new QLabel(QStringLiteral("Groep"), m_second), 1, 0);
    second->addWidget(m_secondGroup, 1, 1);
    second->addWidget(new QLabel(QStringLiteral("Adres"), m_second), 2, 0);
    second->addWidget(m_secondAddress, 2, 1);
    second->addWidget(new QLabel(QStringLiteral("Versie"), m_second), 3, 0);
    second->addWidget(m_secondVersion, 3, 1);
    auto* plus = button(m_second, "btnAddressPlus", QStringLiteral("Adress +"));
    connect(plus, &QPushButton::clicked, this, &TCreateMember::addressPlus);
    second->addWidget(plus, 2, 2);
    auto* naming = new QGroupBox(QStringLiteral("Namen automatiseren"), m_second);
    naming->setObjectName(QStringLiteral("gbNames"));
    auto* namingLayout = new QHBoxLayout(naming);
    m_upFirst = new QRadioButton(QStringLiteral("1=op   2=neer"), naming);
    m_upFirst->setObjectName(QStringLiteral("rbUpFirst"));
    m_upFirst->setChecked(true);
    auto* downFirst = new QRadioButton(QStringLiteral("1=neer   2=op"), naming);
    downFirst->setObjectName(QStringLiteral("rbDownFirst"));
    auto* texts = button(naming, "btnMakeTexts", QStringLiteral("Maak teksten"));
    connect(texts, &QPushButton::clicked, this, &TCreateMember::makeTexts);
    namingLayout->addWidget(m_upFirst);
    namingLayout->addWidget(downFirst);
    namingLayout->addWidget(texts);
    second->addWidget(naming, 4, 0, 1, 3);
    m_second->hide();
    layout->addWidget(m_second);

    // The window starts at kWidth wide. chooseEntry widens it to kPairWidth for pair types and
    // shrinks it back on the next choice.
    resize(kWidth, sizeHint().height());
}

QLineEdit* TCreateMember::makeEdit(const char* name, const QString& hint) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    return edit;
}

// Puts the edit in a row with an up and a down arrow button. Each click parses the trimmed text,
// steps it by one and clamps the result to 0..max. Text that is not a number becomes 0. Example
// with max 15: "15" and up stays 15, "abc" and up gives 0, "0" and down stays 0.
QWidget* TCreateMember::numberWithButtons(QLineEdit* edit, const char* name, int max) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    for (const int step : {1, -1}) {
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromLatin1(name) +
                         (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Using the edit as the context object ends the connection when the edit is destroyed.
        connect(b, &QToolButton::clicked, edit, [edit, step, max] {
            bool ok = false;
            const int value = edit->text().trimmed().toInt(&ok);
            edit->setText(QString::number(std::clamp(ok ? value + step : 0, 0, max)));
        });
        row->addWidget(b);
    }
    return box;
}

void TCreateMember::chooseEntry(const QString& entry, bool deprecated) {
    // Hides the optional groups and restores the narrow width first, so a previous pair or input
    // type leaves nothing showing.
    m_second->hide();
    m_pins->hide();
    resize(kWidth, height());
    m_entry = entry;
    m_deprecated = deprecated;
    (deprecated ? m_newMember : m_newDeprecated)->setCurrentIndex(-1);

    const data::VersionsFile versions(m_appDir);
    m_type = memberTypeForEntry(
        entry, deprecated, [&](const QString& code) { return versions.memberVersionName(code); });
    // With no type found, m_type stays empty and createMember refuses. The version list, picture
    // and type texts from the previous choice are left as they were.
    if (!m_type)
        return;
    m_version->clear();
    QStringList choices = versions.versionsOf(entry);
    // Fallback for entries that have no versions of their own. A "Roll" type takes the versions of
    // the "KXW" code; any other type takes the versions under its own code's version name.
    if (choices.isEmpty()) {
        // The roll-shutter pair is made of relays: their versions.
        const QString code =
            m_type->code == QLatin1String("Roll") ? QStringLiteral("KXW") : m_type->code;
        choices = versions.versionsOf(versions.memberVersionName(code));
    }
    m_version->addItems(choices);
    const QString current =
        deprecated ? versions.deprecatedVersion(entry) : versions.currentVersion(entry);
    const int at = m_version->findText(current);
    // Selects the configured current version. If that version is not among the choices but is not
    // empty, it is appended and selected so that it is still offered.
    if (at >= 0) {
        m_version->setCurrentIndex(at);
    } else if (!current.isEmpty()) {
        m_version->addItem(current);
        m_version->setCurrentIndex(m_version->count() - 1);
    }
    m_memberType->setText(QString::number(m_type->memberType));
    m_picture->setText(m_type->picture);
    // The last pin button is the one for 8 pins. Types with hideEight hide it.
    m_pinButtons.last()->setVisible(!m_type->hideEight);
    if (m_type->inputCount)
        m_pins->show();
    if (m_type->secondMember) {
        m_second->show();
        // Only pair types copy the chosen version into the second member and widen the window to
        // make room for that group.
        if (m_type->pair) {
            m_secondVersion->clear();
            m_secondVersion->addItem(m_version->currentText());
            resize(kPairWidth, height());
        }
    }
    m_memberTypeText->setText(versions.memberTypeDutch(m_type->memberType));
    m_willCreate->setText(QStringLiteral("Een ") + m_memberTypeText->text() +
                          QStringLiteral(" zal aangemaakt worden."));
}

// Reads every field whether or not it is visible. The second-member and extra-info texts are
// always included. pins comes from the last checked pin button. memberType becomes 0 when its text
// is not a number.
NewMemberRequest TCreateMember::request() const {
    NewMemberRequest r;
    r.entry = m_entry;
    if (m_type)
        r.type = *m_type;
    r.name = m_name->text();
    r.group = m_group->text();
    r.address = m_address->text();
    r.version = m_version->currentText();
    r.additionalInfo = m_additionalInfo->text();
    r.powerInfo = m_powerInfo->text();
    r.picture = m_picture->text();
    r.memberType = m_memberType->text().toInt();
    for (QRadioButton* radio : m_pinButtons) {
        if (radio->isChecked())
            r.pins = radio->text().toInt();
    }
    r.secondName = m_secondName->text();
    r.secondGroup = m_secondGroup->text();
    r.secondAddress = m_secondAddress->text();
    r.secondVersion = m_secondVersion->currentText();
    return r;
}

bool TCreateMember::createMember() {
    if (!m_type) {
        warn(QStringLiteral("Kies eerst een module type."));
        return false;
    }
    StoreTableFiles files(m_store);
    // The current time comes from the platform, not from the system clock, and is passed along
    // with the request.
    const auto created = members::createMember(m_data, files, request(), m_platform.now());
    if (!created) {
        warn(created.errorText());
        return false;
    }
    // Every id beyond the first counts as a companion. Example: three ids give "Aangemaakt: <name>
    // en 2 bijhorende members"; one id gives the name alone.
    const qsizetype more = created->memberIds.size() - 1;
    m_created->setText(
        QStringLiteral("Aangemaakt: ") + created->names.first() +
        (more > 0 ? QStringLiteral(" en %1 bijhorende members").arg(more) : QString()));
    return true;
}

void TCreateMember::createAndClose() {
    // The window is accepted only on success, so a failed create keeps it open with the entered
    // values.
    if (createMember())
        accept();
}

// Parses the trimmed group text; the group is not range-checked here. When the members table is
// not open, no search runs and the "Geen vrij adres" message is shown. A found address is written
// into the address field before the message.
void TCreateMember::findFreeAddress() {
    bool ok = false;
    const int group = m_group->text().trimmed().toInt(&ok);
    if (!ok) {
        warn(QStringLiteral("'%1' is geen geldig getal voor de groep.").arg(m_group->text()));
        return;
    }
    data::Table* members = m_data.project().cdsMembers();
    const std::optional<int> free =
        members->isOpen() ? members::findFreeAddress(*members, group) : std::nullopt;
    if (free) {
        m_address->setText(QString::number(*free));
        m_platform.showMessage(MessageKind::Information, freeAddressMessage(group, *free),
                               MessageButtons::Ok);
    } else {
        m_platform.showMessage(
            MessageKind::Information,
            QStringLiteral("Geen vrij adres gevonden in groep \"%1\".").arg(group),
            MessageButtons::Ok);
    }
    // The members table filter is switched off after the search, whatever the outcome.
    members->setFiltered(false);
}

// Adds 2 to both the first and second address, skipping any field whose text is not a number.
// Example: 10 and 11 become 12 and 13. No upper bound is applied.
void TCreateMember::addressPlus() {
    for (QLineEdit* edit : {m_address, m_secondAddress}) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        if (ok)
            edit->setText(QString::number(value + 2));
    }
}

void TCreateMember::makeTexts() {
    // rollShutterNames derives both names from the current name and the chosen up/down order. The
    // first result overwrites the name field.
    const auto [first, second] = rollShutterNames(m_name->text(), m_upFirst->isChecked());
    m_name->setText(first);
    m_secondName->setText(second);
}

void TCreateMember::searchPicture() {
    const QString path = m_platform.chooseOpenFile(
        QStringLiteral("Search Picture"), joinPath(m_store.ProjDir(), QStringLiteral("Pics")),
        QStringLiteral("Alle bestanden (*.*)"));
    if (!path.isEmpty())
        m_picture->setText(QFileInfo(path).fileName());
}

void TCreateMember::removePicture() {
    m_picture->clear();
}

// Shows the named file from the project's Pics folder if the name is set and the file exists.
// Otherwise it shows NoImage.bmp from the application folder, and otherwise an empty pixmap. The
// "shownFile" property records which file was loaded; it is empty when loading failed or no file
// existed.
void TCreateMember::showPicture() {
    const QString own =
        joinPath(joinPath(m_store.ProjDir(), QStringLiteral("Pics")), m_picture->text());
    const QString placeholder = joinPath(m_appDir, QStringLiteral("Pics/Members/NoImage.bmp"));
    QPixmap pixmap;
    if (!m_picture->text().isEmpty() && QFileInfo(own).isFile())
        pixmap.load(own);
    else if (QFileInfo(placeholder).isFile())
        pixmap.load(placeholder);
    m_preview->setPixmap(pixmap);
    m_preview->setProperty("shownFile", pixmap.isNull() ? QString()
                                        : !m_picture->text().isEmpty() && QFileInfo(own).isFile()
                                            ? own
                                            : placeholder);
}

void TCreateMember::warn(const QString& message) {
    m_platform.showMessage(MessageKind::Warning, message, MessageButtons::Ok);
}

void TCreateMember::showEvent(QShowEvent* event) {
    data::Table* members = m_data.project().cdsMembers();
    // Remembers the active index before switching, so that done can put it back.
    m_rememberedIndex = members->activeIndex();
    members->setActiveIndex(kIndexVersion);
    QDialog::showEvent(event);
}

// QDialog routes accept, reject and closing through done, so the index and the filter are reset
// whichever way the window ends. An empty remembered index is not restored.
void TCreateMember::done(int result) {
    data::Table* members = m_data.project().cdsMembers();
    if (!m_rememberedIndex.isEmpty())
        members->setActiveIndex(m_rememberedIndex);
    members->setFiltered(false);
    QDialog::done(result);
}

} // namespace zvr::members
