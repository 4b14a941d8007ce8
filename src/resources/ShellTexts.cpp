/*
 * Supplies the shell's texts, several of which are built to nest: one pattern is filled first and
 * its result becomes a placeholder's value in the next. A change to an inner pattern therefore
 * shows in the outer one too. Texts that follow another one bring their own separator, a line
 * break in ResultOfDocument and two spaces in ProgressEndsAt.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The shell's buttons, file dialogs, dialogs, document windows and status bar.
std::span<const Entry> ShellTexts()
{
    // LineHeldByOperation with document A and the title 書き込み処理 gives "A の書き込み処理", which LineHeldBy
    // turns into "回線使用中: A の書き込み処理". An input error nests in the same way: the group "DO 1" and
    // the caption 設定値 form the field, the limits 0 and 100 form "0～100", and InputErrorField joins
    // them to "DO 1 設定値: 0～100".
    static const Entry texts[]{
        {OkButton, "OK"},
        {CancelButton, "キャンセル"},
        {YesButton, "はい"},
        {NoButton, "いいえ"},
        {SaveChangesQuestion, "%1 への変更を保存しますか？"},
        {SaveButton, "保存"},
        {DiscardButton, "保存しない"},
        {OpenFileTitle, "開く"},
        {SaveAsTitle, "名前を付けて保存"},
        {AllFilesFilter, "すべてのファイル (*)"},
        {CsvFilesFilter, "CSV ファイル (*.csv)"},
        {FileNotSaved, "ファイルを保存できませんでした。\n%1: %2"},
        {TrendWindowTitle, "トレンドグラフ < %1 >"},
        {ResultOfDocument, "\n%1 (通信アドレス %2)"},
        {LineHeldBy, "回線使用中: %1"},
        {LineHeldByOperation, "%1 の%2"},
        {LineHeldByLineWindow, "ライン ウィンドウの%1"},
        {ProgressPercent, "%1 %"},
        {ProgressEndsAt, "  終了予定 %1"},
        {InputErrorField, "%1: %2"},
        {InputErrorFieldInGroup, "%1 %2"},
        {InputRangeSpan, "%1～%2"},
        {InputRangeChoice, "%1 または %2"},
        {AboutTitle, "バージョン情報 VMR24_loader"},
        {AboutVersion, "VMR24_loader Version 1.0.0.1"},
        {AboutCopyright, "Copyright (C) Kestrel. All rights reserved."},
        {AboutBuild, "ビルド %1"},
        {MachineSetTitle, "機器設定"},
        {DeviceNameLabel, "機器名"},
        {CommAddressLabel, "通信アドレス"},
        {FieldColon, "："},
        {CommSettingsTitle, "通信設定"},
        {PortGroup, "Port"},
        {SpeedGroup, "Speed"},
        {ByteSizeGroup, "Byte Size"},
        {StopBitGroup, "Stop Bit"},
        {ParityGroup, "Parity"},
        {EchoGroup, "エコー"},
        {PortPlus12, "+ 12"},
        {DeviceLabel, "デバイス"},
        {DeviceOverridden, "環境変数 %1 で指定されたデバイスを使用中"},
        {MonitoringGroup, "モニタリング"},
        {IntervalLabel, "Interval Time (1sec - 3600sec)"},
        {Seconds, "秒"},
        {SaveMonitorResults, "モニタ結果をファイルに保存する"},
        {MonitorFolderGroup, "保存場所"},
        {BrowseButton, "参照"},
        {LogFolderGroup, "ロギング保存場所"},
    };
    return texts;
}

}  // namespace strings
