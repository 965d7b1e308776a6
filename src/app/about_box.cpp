/*
 * Builds the about dialog from the program's constants: a product-name label enlarged by four
 * points and set bold, then version and date labels, then a row where a stretch pushes the OK
 * button to the right. Each widget gets an object name such as lblVersion or btnOK, and OK is the
 * default button wired to accept(), so pressing Enter or clicking it closes the dialog with an
 * accepted result.
 */
#include "app/about_box.h"

#include "app/app_settings.h"
#include "app/ui_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvr::app {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    QLabel* product = makeLabel(this, QStringLiteral("lblProductName"), kProductName);
    QFont font = product->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    product->setFont(font);
    layout->addWidget(product);
    layout->addWidget(makeLabel(this, QStringLiteral("lblVersion"), kProgramVersion));
    layout->addWidget(makeLabel(this, QStringLiteral("lblDate"), kProgramDate));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // As the default button, OK also accepts the dialog when Enter is pressed.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    layout->addLayout(row);
}

} // namespace zvr::app
