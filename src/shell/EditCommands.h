#pragma once

// Copy, Paste and Undo act on the edit field that has the keyboard focus.
namespace edit_commands {

bool CanCopy();
bool CanPaste();
bool CanUndo();
void Copy();
void Paste();
void Undo();

}  // namespace edit_commands
