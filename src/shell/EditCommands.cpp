/*
 * Queries and runs Copy, Paste and Undo on whichever line edit has the focus, looked up afresh at
 * each call, so no state is kept here.
 */
#include "shell/EditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace edit_commands {

namespace {

// Null both when nothing has the focus and when the focused widget is not a line edit; callers
// test for it.
QLineEdit* FocusedEdit() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

}  // namespace

bool CanCopy()
{
    const QLineEdit* edit = FocusedEdit();
    return edit && edit->hasSelectedText();
}

// Asks the clipboard alone; Paste itself does nothing without a focused edit.
bool CanPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool CanUndo()
{
    const QLineEdit* edit = FocusedEdit();
    return edit && edit->isUndoAvailable();
}

void Copy()
{
    if (QLineEdit* edit = FocusedEdit())
        edit->copy();
}

void Paste()
{
    if (QLineEdit* edit = FocusedEdit())
        edit->paste();
}

void Undo()
{
    if (QLineEdit* edit = FocusedEdit(); edit && edit->isUndoAvailable())
        edit->undo();
}

}  // namespace edit_commands
