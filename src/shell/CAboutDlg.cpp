#include "shell/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("バージョン情報 VMR24_loader"));
    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/shell/app.xpm")).scaled(32, 32));
    auto* version = new QLabel(QStringLiteral("VMR24_loader Version 1.0.0.1"));
    auto* notice = new QLabel(QString::fromUtf8("Copyright (C) Kestrel. All rights reserved."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // The only connection made here: OK closes the dialog through QDialog::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(notice, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->setHorizontalSpacing(16);
    // The dialog keeps to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
