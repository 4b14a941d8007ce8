/*
 * Builds the whole version box in its constructor, with its texts from the string table and the
 * version number from VMR24_VERSION.
 */
#include "shell/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(messagebox::Text(strings::AboutTitle));
    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/shell/app.xpm")).scaled(32, 32));
    auto* version = new QLabel(messagebox::Text(strings::AboutVersion));
    version->setObjectName(QStringLiteral("version"));
    auto* build = new QLabel(messagebox::Text(strings::AboutBuild).arg(QStringLiteral(VMR24_VERSION)));
    build->setObjectName(QStringLiteral("build"));
    auto* notice = new QLabel(messagebox::Text(strings::AboutCopyright));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // Replaces Qt's own label, so the button's text comes from the string table like the others.
    buttons->button(QDialogButtonBox::Ok)->setText(messagebox::Text(strings::OkButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon and the button each span the three rows of text between them and stay at the top.
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(build, 1, 1);
    layout->addWidget(notice, 2, 1);
    layout->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop);
    layout->setHorizontalSpacing(16);
    // Keeps the box at the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
