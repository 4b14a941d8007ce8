/*
 * Builds one lookup table from command id to menu text, accelerators, status prompt and tool tip,
 * and answers queries from it. Entries come in two ways: some take prompt and tip from a string
 * resource with the same number as the command, the others carry them as literals. The table is
 * built at the first query and stays unchanged afterwards.
 */
#include "shell/CommandTable.h"

#include <QHash>

#include "resources/StringTable.h"
#include "shell/CommandIds.h"

namespace {

// A prompt resource holds the status text and the tool tip separated by a line break.
CommandText FromPrompt(int id, const char* menuText, QList<QKeySequence> keys)
{
    // "prompt\ntip" splits into parts 0 and 1. value() returns an empty string for an absent part,
    // so a resource without a line break simply has no tool tip.
    const QStringList parts = QString::fromUtf8(strings::LoadString(id)).split(u'\n');
    return {id, QString::fromUtf8(menuText), std::move(keys), parts.value(0), parts.value(1)};
}

// For commands whose prompt is written here instead of in the string resources; leaving out the
// last argument means no tool tip.
CommandText Standard(int id, const char* menuText, QList<QKeySequence> keys, const char* prompt,
                     const char* toolTip = "")
{
    return {id, QString::fromUtf8(menuText), std::move(keys), QString::fromUtf8(prompt), QString::fromUtf8(toolTip)};
}

// The shortcut after "\t" is plain display text, independent of the key list beside it, so a
// changed accelerator must be changed in both places. An empty key list means no accelerator; an
// empty menu text, as for the pane commands, leaves just the key.
QHash<int, CommandText> BuildTable()
{
    using namespace command;
    using K = QKeySequence;
    // The order of the entries has no effect on lookups, since they end up in a hash.
    const QList<CommandText> entries{
        FromPrompt(Write, "書き込み\tCtrl+W(&W)", {K(Qt::CTRL | Qt::Key_W)}),
        FromPrompt(Read, "読み込み\tCtrl+R(&R)", {K(Qt::CTRL | Qt::Key_R)}),
        FromPrompt(CommSettingsDialog, "設定", {}),
        FromPrompt(Monitor, "モニター開始\tCtrl+M(&M)", {K(Qt::CTRL | Qt::Key_M)}),
        FromPrompt(AcquireLogs, "ロギング取得\tCtrl+L(&L)", {K(Qt::CTRL | Qt::Key_L)}),
        Standard(LineWindow, "ライン(&I)...", {},
                 "ラインの計器を探し、選んだ計器をまとめて読み込み・書き込み・比較します", "ライン"),
        Standard(Manual, "取扱説明書(&M)", {}, "取扱説明書を表示します"),
        Standard(FileNew, "新規作成\tCtrl+N(&N)", {K(Qt::CTRL | Qt::Key_N)}, "新しい機器の設定を作成します",
                 "新規作成"),
        Standard(FileOpen, "開く...\tCtrl+O(&O)", {K(Qt::CTRL | Qt::Key_O)}, "設定ファイルを開きます", "開く"),
        Standard(FileClose, "閉じる(&C)", {}, "作業中の設定を閉じます"),
        Standard(FileSave, "上書き保存\tCtrl+S(&S)", {K(Qt::CTRL | Qt::Key_S)}, "作業中の設定を上書きして保存します",
                 "上書き保存"),
        Standard(FileSaveAs, "名前を付けて保存(&A)...", {}, "作業中の設定に名前を付けて保存します"),
        Standard(RecentFile1, "最近使ったファイル", {}, "最近使ったファイルを開きます"),
        Standard(EditCopy, "コピー\tCtrl+C(&C)", {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)},
                 "選択範囲をクリップボードにコピーします", "コピー"),
        Standard(EditPaste, "貼り付け\tCtrl+V(&P)", {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)},
                 "クリップボードの内容を貼り付けます", "貼り付け"),
        Standard(EditUndo, "元に戻す\tCtrl+Z(&U)", {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)},
                 "直前の入力を元に戻します", "元に戻す"),
        Standard(WindowArrange, "アイコンの整列(&A)", {}, "アイコンを整列します"),
        Standard(WindowCascade, "重ねて表示(&C)", {}, "ウィンドウを重ねて表示します"),
        Standard(WindowTile, "並べて表示(&T)", {}, "ウィンドウを並べて表示します"),
        Standard(AppAbout, "バージョン情報(&A)...", {}, "バージョン情報を表示します"),
        Standard(AppExit, "アプリケーションの終了(&X)", {}, "アプリケーションを終了します"),
        Standard(NextPane, "", {K(Qt::Key_F6)}, "次のウィンドウ枠に切り替えます"),
        Standard(PreviousPane, "", {K(Qt::SHIFT | Qt::Key_F6)}, "前のウィンドウ枠に切り替えます"),
        Standard(ViewToolBar, "ツール バー(&T)", {}, "ツール バーの表示/非表示を切り替えます"),
        Standard(ViewStatusBar, "ステータス バー(&S)", {}, "ステータス バーの表示/非表示を切り替えます"),
        Standard(ViewTraffic, "通信トラフィック(&R)", {}, "通信回線を流れるフレームと通信の統計を表示します"),
    };
    // insert replaces an existing entry, so if an id were listed twice the later one would win.
    QHash<int, CommandText> table;
    for (const CommandText& entry : entries)
        table.insert(entry.id, entry);
    return table;
}

}  // namespace

// Returns a reference into a table that lives until the program ends, so callers may keep it.
const CommandText& CommandTextOf(int id)
{
    static const QHash<int, CommandText> table = BuildTable();
    // Shared by all unknown ids; its id is 0, which no listed command has.
    static const CommandText none{0, {}, {}, {}, {}};
    const auto it = table.constFind(id);
    return it != table.constEnd() ? *it : none;
}
