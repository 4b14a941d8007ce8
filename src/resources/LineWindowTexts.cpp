/*
 * Supplies the texts of the line window, many of them patterns whose %1, %2 and %3 are filled in
 * after LoadString has returned them. StringTable.h states what each number stands for, so a
 * reworded text may move a placeholder but must not renumber it. Some entries are pieces to be
 * joined with others, and their spaces at the start or end are part of the text.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The line window, its table and the results of its jobs.
std::span<const Entry> LineWindowTexts()
{
    // With 12 meters of which 5 have ended, LineWriting reads "書き込み中  12 台中 5 台終了": the total
    // comes first, then the count. LineCompareEnded splits its meters three ways, so 10 meters may
    // give 7 same, 2 differing and 1 unread. LineAnswerLate starts with a space because it follows
    // another answer: after LineAnswerStatus it gives "状態語 (遅れて応答)".
    static const Entry texts[]{
        {LineCaption, "ライン"},
        {LineFound, "%1 台見つかりました"},
        {LineDetailsPlaceholder, "比較の相違や失敗の原因は、行を選ぶとここに表示されます"},
        {LineReading, "読み込み中"},
        {LineScan, "スキャン"},
        {LineStop, "停止"},
        {LineAddressRange, "～"},
        {LineProbeTime, "応答待ち"},
        {LineOpen, "開く"},
        {LineOpenTip, "選択した計器ごとにドキュメントを開いて読み込みます"},
        {LineWrite, "ファイルを書き込む..."},
        {LineWriteTip, "設定ファイルを選択した計器すべてに同時に書き込みます"},
        {LineCompare, "ファイルと比較..."},
        {LineCompareTip, "選択した計器を一台ずつ読み込み、設定ファイルと比較します"},
        {LineMonitorTip, "選択した計器の計測値を読み続けて表に表示します"},
        {LineSaveCsv, "CSV に保存..."},
        {LineProbing, "アドレス %1 を調べています  %2"},
        {LineScanStopped, "スキャンを停止しました  "},
        {LineScanEnded, "スキャン終了  "},
        {LineWriteTitle, "ファイルを書き込む"},
        {LineSettingsFileFilter, "設定ファイル (*.lod)"},
        {LineWriteQuestion, "選択した %1 台の計器に設定ファイルを書き込みますか？\n%2"},
        {LineWriting, "書き込み中  %1 台中 %2 台終了"},
        {LineWriteEndsAt, "  終了予定 %1"},
        {LineWriteEnded, "書き込み終了  %1 台中 %2 台成功"},
        {LineCompareTitle, "ファイルと比較"},
        {LineComparing, "比較中  %1 台中 %2 台終了"},
        {LineCompareEnded, "比較終了  一致 %1 台、相違 %2 台、読めず %3 台"},
        {LineMonitoring, "モニタ中  %1 台"},
        {LineMonitoringEnded, "モニタ終了"},
        {LineSaveCsvTitle, "CSV に保存"},
        {LineSucceeded, "成功"},
        {LineUnread, "読めませんでした"},
        {LineSame, "一致"},
        {LineDiffering, "%1 件の相違"},
        {LineDifference, "%1  ファイル: %2  計器: %3"},
        {LineAnswerStatus, "状態語"},
        {LineAnswerLogging, "状態語 (ロギング中)"},
        {LineAnswerException, "異常応答 (%1)"},
        {LineAnswerUnusable, "使えない応答"},
        {LineAnswerLate, " (遅れて応答)"},
        {LineAddressColumn, "アドレス"},
        {LineStateColumn, "状態"},
        {LineAnswerColumn, "応答"},
        {LineDocumentColumn, "ドキュメント"},
        {LineProgressColumn, "進行"},
        {LineResultColumn, "結果"},
        {LineEnergyColumn, "積算電力"},
        {LinePowerColumn, "有効電力[kW]"},
        {LineCurrentRColumn, "Ｒ相電流[A]"},
        {LineCurrentSColumn, "Ｓ相電流[A]"},
        {LineCurrentTColumn, "Ｔ相電流[A]"},
        {LineVoltageRColumn, "Ｒ相電圧[V]"},
        {LineVoltageSColumn, "Ｓ相電圧[V]"},
        {LineVoltageTColumn, "Ｔ相電圧[V]"},
        {LinePowerFactorColumn, "力率"},
        {LineFrequencyColumn, "周波数[Hz]"},
        {LineLastReadColumn, "最終読み取り"},
        {LineFailuresColumn, "失敗回数"},
    };
    // The array lives until the program ends, so the span stays valid after the return.
    return texts;
}

}  // namespace strings
