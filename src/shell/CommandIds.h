/*
 * Gives each command one number that its menu entry, tool button and key share, and by which
 * CommandTextOf finds its texts.
 */
#pragma once

// Command identifiers shared by the menus, the tool bar and the accelerators.
namespace command {

// Unscoped with an int base, so an id passes directly where an int is expected, as in the command
// table.
enum Id : int {
    Write = 32771,
    Read = 32772,
    CommSettingsDialog = 32773,
    Manual = 32779,
    Monitor = 32791,
    AcquireLogs = 32796,
    ViewTraffic = 32800,
    LineWindow = 32801,

    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    RecentFile1 = 57616,
    EditCopy = 57634,
    EditPaste = 57637,
    EditUndo = 57643,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTile = 57651,
    AppAbout = 57664,
    AppExit = 57665,
    NextPane = 57680,
    PreviousPane = 57681,
    ViewToolBar = 59392,
    ViewStatusBar = 59393,
};

// Counted from RecentFile1, four consecutive ids run from 57616 to 57619 and stay clear of
// EditCopy.
constexpr int kRecentFileCount = 4;

}  // namespace command
