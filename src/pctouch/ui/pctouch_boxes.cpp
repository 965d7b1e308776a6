/*
 * Builds the panel's two silver settings boxes. Both start from makeBox, which adds a bold title
 * and an X button that only hides the box. Their save buttons check the input and pass the result
 * through the public `saved` callback; nothing happens when that callback is unset.
 * TouchGeneralBox keeps the layout given to load as the base for parseLayoutTexts, so load is
 * expected before a save. TouchNavigationBox is one widget for both new and changed entries; open
 * sets the mode, the title and the fields.
 */
#include "pctouch/ui/pctouch_boxes.h"

#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

QLineEdit* numberEdit(QWidget* parent, const QString& key) {
    auto* edit = new QLineEdit(parent);
    // The object name is "ed" plus the setting key, for example "edNavWidth". The edit accepts any
    // text; parseLayoutTexts checks it on save.
    edit->setObjectName(u"ed"_s + key);
    return edit;
}

// A silver box named `name` with its title and a close button on top; returns the column
// the box's rows go into and the title through `title`.
QVBoxLayout* makeBox(QWidget* box, const QString& name, const QString& text, QLabel*& title) {
    box->setObjectName(name);
    // A plain QWidget paints a style-sheet background only with this attribute. The "#name"
    // selector keeps the silver background to the box itself, not its children.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(u"#"_s + name + u" { background: silver; }"_s);
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    title = new QLabel(text, box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);
    row->addStretch();
    auto* close = makeButton(box, name + u"Close"_s, u"X"_s);
    // The X only hides the box, and it leaves the fields as they are. The next load or open fills
    // them again.
    QObject::connect(close, &QPushButton::clicked, box, &QWidget::hide);
    row->addWidget(close);
    layout->addLayout(row);
    return layout;
}

} // namespace

TouchGeneralBox::TouchGeneralBox(Platform& platform, std::function<QString()> picturesFolder,
                                 QWidget* parent)
    : QWidget(parent), m_platform(platform), m_picturesFolder(std::move(picturesFolder)) {
    QLabel* title = nullptr;
    QVBoxLayout* layout = makeBox(this, u"pnlGeneral"_s, u"Algemene knop instellingen"_s, title);

    const QStringList rowTexts = {u"Breedte van de knoppen"_s, u"Hoogte van de knoppen"_s,
                                  u"Spatie tussen de knoppen  horizont."_s,
                                  u"Spatie tussen de knoppen verticaal"_s,
                                  u"Grootte van de karakters"_s};
    const QList<LayoutNumberField>& fields = layoutNumberFields();
    // Pairs five consecutive entries of layoutNumberFields, starting at `first`, with rowTexts by
    // position. That order must therefore be width, height, horizontal gap, vertical gap, font
    // height. Navigation uses entries 0 to 4 and action buttons use 5 to 9.
    auto group = [&](const QString& title, int first) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        for (int i = 0; i < rowTexts.size(); ++i) {
            const QString key = QString::fromLatin1(fields[first + i].key);
            m_numbers.insert(key, numberEdit(box, key));
            form->addRow(rowTexts[i], m_numbers[key]);
        }
        layout->addWidget(box);
    };
    group(u"Navigatie knoppen"_s, 0);
    group(u"Actie knoppen"_s, 5);

    auto* rest = new QFormLayout;
    // These keys are typed here by hand. They must equal the keys in layoutNumberFields, because
    // load and save look the edits up by those keys.
    m_numbers.insert(u"NavWidth"_s, numberEdit(this, u"NavWidth"_s));
    rest->addRow(u"Breedte Navigatie paneel"_s, m_numbers[u"NavWidth"_s]);
    m_sound = new QCheckBox(u"Geluid bij indrukken"_s, this);
    m_sound->setObjectName(u"cbButSound"_s);
    rest->addRow(m_sound);
    m_saver = new QCheckBox(u"ScreenSaver actief"_s, this);
    m_saver->setObjectName(u"cbScreenSaver"_s);
    m_numbers.insert(u"ScreenSaveT"_s, numberEdit(this, u"ScreenSaveT"_s));
    rest->addRow(m_saver, m_numbers[u"ScreenSaveT"_s]);
    // The seconds field follows the check box. load still sets the enabled state itself, since
    // setChecked with an unchanged value emits no toggled signal.
    connect(m_saver, &QCheckBox::toggled, m_numbers[u"ScreenSaveT"_s], &QWidget::setEnabled);
    auto* picture = new QHBoxLayout;
    m_topImage = new QLineEdit(this);
    m_topImage->setObjectName(u"edTopImage"_s);
    picture->addWidget(m_topImage);
    auto* choose = makeButton(this, u"btnTopImage"_s, u"..."_s);
    connect(choose, &QPushButton::clicked, this, &TouchGeneralBox::choosePicture);
    picture->addWidget(choose);
    rest->addRow(u"Afbeelding voor het touchscreen"_s, picture);
    layout->addLayout(rest);

    auto* save = makeButton(this, u"btnGeneralSave"_s, u"Gegevens opslaan"_s);
    connect(save, &QPushButton::clicked, this, &TouchGeneralBox::save);
    layout->addWidget(save);
}

void TouchGeneralBox::load(const TouchLayout& layout) {
    // Layout fields that the box does not edit come from this base when the layout is saved.
    m_base = layout;
    for (const LayoutNumberField& f : layoutNumberFields())
        m_numbers[QString::fromLatin1(f.key)]->setText(QString::number(layout.*f.field));
    m_sound->setChecked(layout.ButSound);
    m_saver->setChecked(layout.ScreenSaver);
    m_numbers[u"ScreenSaveT"_s]->setEnabled(layout.ScreenSaver);
    m_topImage->setText(layout.TopImage);
}

void TouchGeneralBox::save() {
    QHash<QString, QString> texts;
    // Hash order does not matter here: parseLayoutTexts reports the first bad field in the box's
    // own order.
    for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
        texts.insert(it.key(), it.value()->text());
    ParsedLayout parsed = parseLayoutTexts(m_base, texts);
    if (!parsed.ok()) {
        // Nothing is stored; the field that stopped the save is the one to correct.
        qCWarning(lcPCTouch).noquote()
            << "layout field" << parsed.invalidKey
            << "is not a whole number:" << texts.value(parsed.invalidKey);
        QLineEdit* wrong = m_numbers.value(parsed.invalidKey);
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    // The check boxes and the picture are not parsed. They are copied in only after every number
    // is valid.
    parsed.layout.ButSound = m_sound->isChecked();
    parsed.layout.ScreenSaver = m_saver->isChecked();
    parsed.layout.TopImage = m_topImage->text();
    if (saved)
        saved(parsed.layout);
}

void TouchGeneralBox::choosePicture() {
    const QString file = m_platform.chooseOpenFile(
        u"Afbeelding voor het touchscreen"_s, m_picturesFolder ? m_picturesFolder() : QString());
    if (file.isEmpty())
        return;
    m_topImage->setText(file);
    // The trace line of the chosen picture.
    qCInfo(lcPCTouch).noquote() << file;
}

TouchNavigationBox::TouchNavigationBox(Platform& platform, std::function<QString()> picturesFolder,
                                       QWidget* parent)
    : QWidget(parent), m_platform(platform), m_picturesFolder(std::move(picturesFolder)) {
    // makeBox assigns the title label to m_title through the reference. The text stays empty
    // because open sets it each time.
    QVBoxLayout* layout = makeBox(this, u"pnlNavBox"_s, {}, m_title);
    m_title->setObjectName(u"lblNavBoxTitle"_s);
    auto* form = new QFormLayout;
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(u"edNavCaption"_s);
    form->addRow(u"Omschrijving"_s, m_caption);
    auto* picture = new QHBoxLayout;
    m_image = new QLineEdit(this);
    m_image->setObjectName(u"edNavImage"_s);
    picture->addWidget(m_image);
    auto* choose = makeButton(this, u"btnNavImage"_s, u"..."_s);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString file = m_platform.chooseOpenFile(
            u"Tekening"_s, m_picturesFolder ? m_picturesFolder() : QString());
        if (!file.isEmpty())
            m_image->setText(QFileInfo(file).fileName());
    });
    picture->addWidget(choose);
    form->addRow(u"Tekening"_s, picture);
    layout->addLayout(form);
    auto* save = makeButton(this, u"btnNavSave"_s, u"Gegevens opslaan"_s);
    connect(save, &QPushButton::clicked, this, &TouchNavigationBox::save);
    layout->addWidget(save);
}

void TouchNavigationBox::openNew() {
    open(false, {}, {});
}

void TouchNavigationBox::openChange(const QString& caption, const QString& image) {
    open(true, caption, image);
}

void TouchNavigationBox::open(bool change, const QString& caption, const QString& image) {
    // The receiver of `saved` reads this through isChange to tell a new entry from a changed one.
    m_change = change;
    m_title->setText(change ? u"Navigatie knop aanpassen"_s : u"Nieuwe navigatie knop"_s);
    m_caption->setText(caption);
    m_image->setText(image);
    show();
    raise();
    m_caption->setFocus();
}

void TouchNavigationBox::save() {
    // A caption of only spaces is refused, but an accepted caption is handed on untrimmed.
    if (m_caption->text().trimmed().isEmpty()) {
        m_platform.showMessage(MessageKind::Warning, kCaptionRequired, MessageButtons::Ok);
        return;
    }
    // The box stays open after saving; hiding it is left to whoever handles `saved`.
    if (saved)
        saved(m_caption->text(), m_image->text());
}

} // namespace zvr::pctouch
