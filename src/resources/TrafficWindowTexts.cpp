/*
 * Supplies the Japanese texts of one window as a single fixed table. The function takes no input
 * and keeps no other state; its address stands in kGroups, and that is how a search over the
 * groups reaches these rows.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The traffic window, its frame table and its statistics.
std::span<const Entry> TrafficWindowTexts()
{
    // Each row carries its own id, so its position says nothing about which text it is. Trailing
    // spaces, as in TrafficPaused, and the %1 to %3 marks are part of the text and are handed out
    // unchanged.
    static const Entry texts[]{
        {TrafficCaption, "通信トラフィック"},
        {TrafficPause, "一時停止"},
        {TrafficResume, "再開"},
        {TrafficClear, "クリア"},
        {TrafficSave, "保存..."},
        {TrafficResetStatistics, "統計をリセット"},
        {TrafficCount, "%1 件 (最大 %2 件、古いものから消えます)"},
        {TrafficPaused, "一時停止中  "},
        {TrafficTextFilesFilter, "テキスト ファイル (*.txt)"},
        {TrafficSent, "送信"},
        {TrafficReceived, "受信"},
        {TrafficTimeColumn, "時刻"},
        {TrafficDirectionColumn, "方向"},
        {TrafficAddressColumn, "アドレス"},
        {TrafficBytesColumn, "データ"},
        {TrafficMeaningColumn, "内容"},
        {TrafficRoundTripColumn, "往復 ms"},
        {TrafficWholeLine, "ライン全体"},
        {TrafficBroadcast, "0 (一斉)"},
        {TrafficRoundTrips, "往復 %1/%2/%3 ms"},
        {TrafficListSeparator, "、"},
        {TrafficStatisticsOfLine, "通信統計 (ライン全体): "},
        {TrafficStatisticsOfAddress, "アドレス "},
        {TrafficAddressSeparator, ": "},
        {TrafficRequestsColumn, "要求"},
        {TrafficRepliesColumn, "応答"},
        {TrafficTimeoutsColumn, "タイムアウト"},
        {TrafficDamagedColumn, "破損"},
        {TrafficExceptionsColumn, "例外"},
        {TrafficRetriesColumn, "再試行"},
        {TrafficLateColumn, "遅延応答破棄"},
        {TrafficLeastRoundTripColumn, "往復 最小 ms"},
        {TrafficMeanRoundTripColumn, "往復 平均 ms"},
        {TrafficMostRoundTripColumn, "往復 最大 ms"},
    };
    // The span only points at the rows, so they must be static to outlive the call.
    return texts;
}

}  // namespace strings
