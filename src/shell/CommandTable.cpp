/*
 * Builds one table of what the user interface shows for a command and answers lookups in it by
 * command id. The first lookup builds the table, loading menu texts, status texts and tool tips
 * from the string resources; later ones only search it. The entries are listed in order first and
 * then copied into a hash keyed by id.
 */
#include "shell/CommandTable.h"

#include <QHash>

#include "resources/StringTable.h"
#include "shell/CommandIds.h"
#include "shell/MessageBoxes.h"

namespace {

using messagebox::Text;

// A command's prompt resource has the command's id and holds the status text
// and the tool tip separated by a line break.
CommandText FromPrompt(int id, QString menuText, QList<QKeySequence> keys)
{
    // A prompt of "Save the file\nSave" becomes the status text "Save the file" and the tool tip
    // "Save". value() gives an empty string for a part that is not there, so a prompt without a
    // line break simply has no tool tip.
    const QStringList parts = Text(id).split(u'\n');
    return {id, std::move(menuText), std::move(keys), parts.value(0), parts.value(1)};
}

QHash<int, CommandText> BuildTable()
{
    using namespace command;
    using K = QKeySequence;
    const QList<CommandText> entries{
        FromPrompt(Write, Text(strings::WriteMenuText), {K(Qt::CTRL | Qt::Key_W)}),
        FromPrompt(Read, Text(strings::ReadMenuText), {K(Qt::CTRL | Qt::Key_R)}),
        FromPrompt(CommSettingsDialog, Text(strings::CommSettingsMenuText), {}),
        FromPrompt(Monitor, Text(strings::MonitorMenuText), {K(Qt::CTRL | Qt::Key_M)}),
        FromPrompt(AcquireLogs, Text(strings::AcquireLogsMenuText), {K(Qt::CTRL | Qt::Key_L)}),
        FromPrompt(LineWindow, Text(strings::LineWindowMenuText), {}),
        FromPrompt(Manual, Text(strings::ManualMenuText), {}),
        FromPrompt(FileNew, Text(strings::FileNewMenuText), {K(Qt::CTRL | Qt::Key_N)}),
        FromPrompt(FileOpen, Text(strings::FileOpenMenuText), {K(Qt::CTRL | Qt::Key_O)}),
        FromPrompt(FileClose, Text(strings::FileCloseMenuText), {}),
        FromPrompt(FileSave, Text(strings::FileSaveMenuText), {K(Qt::CTRL | Qt::Key_S)}),
        FromPrompt(FileSaveAs, Text(strings::FileSaveAsMenuText), {}),
        FromPrompt(RecentFile1, Text(strings::RecentFileMenuText), {}),
        FromPrompt(EditCopy, Text(strings::EditCopyMenuText), {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)}),
        FromPrompt(EditPaste, Text(strings::EditPasteMenuText),
                   {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)}),
        FromPrompt(EditUndo, Text(strings::EditUndoMenuText),
                   {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)}),
        FromPrompt(WindowArrange, Text(strings::WindowArrangeMenuText), {}),
        FromPrompt(WindowCascade, Text(strings::WindowCascadeMenuText), {}),
        FromPrompt(WindowTile, Text(strings::WindowTileMenuText), {}),
        FromPrompt(AppAbout, Text(strings::AppAboutMenuText), {}),
        FromPrompt(AppExit, Text(strings::AppExitMenuText), {}),
        // Reached by their keys alone: no menu item.
        FromPrompt(NextPane, {}, {K(Qt::Key_F6)}),
        FromPrompt(PreviousPane, {}, {K(Qt::SHIFT | Qt::Key_F6)}),
        FromPrompt(ViewToolBar, Text(strings::ViewToolBarMenuText), {}),
        FromPrompt(ViewStatusBar, Text(strings::ViewStatusBarMenuText), {}),
        FromPrompt(ViewTraffic, Text(strings::ViewTrafficMenuText), {}),
    };
    QHash<int, CommandText> table;
    // The id is the key, so if two entries shared one, the later would replace the earlier without
    // notice.
    for (const CommandText& entry : entries)
        table.insert(entry.id, entry);
    return table;
}

}  // namespace

const CommandText& CommandTextOf(int id)
{
    // Built on the first call, so the string resources must be usable by then. Nothing changes the
    // table afterwards, which is why a returned reference into it stays valid.
    static const QHash<int, CommandText> table = BuildTable();
    // Static as well, because callers receive a reference to it.
    static const CommandText none{0, {}, {}, {}, {}};
    const auto it = table.constFind(id);
    return it != table.constEnd() ? *it : none;
}
