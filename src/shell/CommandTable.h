#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

// What the menus, tool bar and accelerators show for one command.
struct CommandText {
    int id;
    QString menuText;          // with its "\t" shortcut column and "&" mnemonic
    QList<QKeySequence> keys;  // accelerators; the first is shown in the menu
    QString statusPrompt;      // message-pane text while the command is highlighted
    QString toolTip;
};

// The description of a command id; an unknown id gives an empty entry.
const CommandText& CommandTextOf(int id);
