/*
 * Supplies the command texts as pairs of id and UTF-8 text for the table that StringTable.cpp
 * merges and LoadString searches. The order of the entries is free, because the merged map sorts
 * by id: the prompts stand after the menu texts here although their ids are lower. A text is tied
 * to its command only through its id, so an entry can be moved but must keep its id.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The main frame's menus, its commands' menu texts and prompts, its tool bar.
std::span<const Entry> CommandTexts()
{
    // In a menu text the tab parts the label from the shortcut, and the mnemonic stands last,
    // after the shortcut: "開く...\tCtrl+O(&O)" has the label 開く..., the shortcut Ctrl+O and the
    // mnemonic O. In a prompt the line break does the parting: FileOpenPrompt gives 設定ファイルを開きます to
    // the status bar and 開く to the tool tip, while FileClosePrompt has no break and so no tool
    // tip.
    static const Entry texts[]{
        {FileMenu, "ファイル(&F)"},
        {EditMenu, "編集(&E)"},
        {CommMenu, "通信(&C)"},
        {ViewMenu, "表示(&V)"},
        {WindowMenu, "ウィンドウ(&W)"},
        {HelpMenu, "ヘルプ(&H)"},
        {ToolBarTitle, "ツール バー"},
        {WriteMenuText, "書き込み\tCtrl+W(&W)"},
        {ReadMenuText, "読み込み\tCtrl+R(&R)"},
        {CommSettingsMenuText, "設定"},
        {MonitorMenuText, "モニター開始\tCtrl+M(&M)"},
        {AcquireLogsMenuText, "ロギング取得\tCtrl+L(&L)"},
        {LineWindowMenuText, "ライン(&I)..."},
        {ManualMenuText, "取扱説明書(&M)"},
        {FileNewMenuText, "新規作成\tCtrl+N(&N)"},
        {FileOpenMenuText, "開く...\tCtrl+O(&O)"},
        {FileCloseMenuText, "閉じる(&C)"},
        {FileSaveMenuText, "上書き保存\tCtrl+S(&S)"},
        {FileSaveAsMenuText, "名前を付けて保存(&A)..."},
        {RecentFileMenuText, "最近使ったファイル"},
        {EditCopyMenuText, "コピー\tCtrl+C(&C)"},
        {EditPasteMenuText, "貼り付け\tCtrl+V(&P)"},
        {EditUndoMenuText, "元に戻す\tCtrl+Z(&U)"},
        {WindowArrangeMenuText, "アイコンの整列(&A)"},
        {WindowCascadeMenuText, "重ねて表示(&C)"},
        {WindowTileMenuText, "並べて表示(&T)"},
        {AppAboutMenuText, "バージョン情報(&A)..."},
        {AppExitMenuText, "アプリケーションの終了(&X)"},
        {ViewToolBarMenuText, "ツール バー(&T)"},
        {ViewStatusBarMenuText, "ステータス バー(&S)"},
        {ViewTrafficMenuText, "通信トラフィック(&R)"},
        {WritePrompt, "書き込み\n書き込み"},
        {ReadPrompt, "読み込み\n読み込み"},
        {CommSettingsPrompt, "通信条件設定\n通信条件設定"},
        {MonitorPrompt, "モニタ機能\nモニタ機能"},
        {AcquireLogsPrompt, "ロギング取得\nロギング取得"},
        {IdlePrompt, "レディ"},
        {ManualPrompt, "取扱説明書を表示します"},
        {ViewTrafficPrompt, "通信回線を流れるフレームと通信の統計を表示します"},
        {LineWindowPrompt, "ラインの計器を探し、選んだ計器をまとめて読み込み・書き込み・比較します\nライン"},
        {FileNewPrompt, "新しい機器の設定を作成します\n新規作成"},
        {FileOpenPrompt, "設定ファイルを開きます\n開く"},
        {FileClosePrompt, "作業中の設定を閉じます"},
        {FileSavePrompt, "作業中の設定を上書きして保存します\n上書き保存"},
        {FileSaveAsPrompt, "作業中の設定に名前を付けて保存します"},
        {RecentFilePrompt, "最近使ったファイルを開きます"},
        {EditCopyPrompt, "選択範囲をクリップボードにコピーします\nコピー"},
        {EditPastePrompt, "クリップボードの内容を貼り付けます\n貼り付け"},
        {EditUndoPrompt, "直前の入力を元に戻します\n元に戻す"},
        {WindowArrangePrompt, "アイコンを整列します"},
        {WindowCascadePrompt, "ウィンドウを重ねて表示します"},
        {WindowTilePrompt, "ウィンドウを並べて表示します"},
        {AppAboutPrompt, "バージョン情報を表示します"},
        {AppExitPrompt, "アプリケーションを終了します"},
        {NextPanePrompt, "次のウィンドウ枠に切り替えます"},
        {PreviousPanePrompt, "前のウィンドウ枠に切り替えます"},
        {ViewToolBarPrompt, "ツール バーの表示/非表示を切り替えます"},
        {ViewStatusBarPrompt, "ステータス バーの表示/非表示を切り替えます"},
    };
    // The span only refers to the array, so the array has to be static; a local one would be gone
    // when the caller reads it.
    return texts;
}

}  // namespace strings
