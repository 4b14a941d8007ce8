/*
 * Supplies the captions of the settings views, where numbered boxes and tabs share one pattern
 * each instead of having a text per number. Captions that look alike keep ids of their own, as
 * KeyLockGroup and KeyLockLabel do, so a box and the field in it can be reworded apart.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The settings views' boxes, captions and tabs.
std::span<const Entry> SettingsViewTexts()
{
    // TimeSignalTab takes its number in two digits and TimeSignalCaption takes it plain: signal 3
    // gives "TS03" and "タイムシグナル 3". CaptionInFrame joins two finished texts: OutputGroup filled
    // with 2, then OutputModeLabel, gives "DO 2 モード".
    static const Entry texts[]{
        {ProductGroup, "製品仕様"},
        {WiringGroup, "配線方式"},
        {InputSettingsGroup, "入力設定"},
        {CurrentRangeLabel, "電流レンジ"},
        {VoltageRangeLabel, "電圧レンジ"},
        {ScaleLowLabel, "電流スケーリング下限値"},
        {ScaleHighLabel, "電流スケーリング上限値"},
        {DecimalPointLabel, "少数点位置"},
        {KeyLockGroup, "キーロック"},
        {KeyLockLabel, "キーロック"},
        {MovingAverageLabel, "移動平均"},
        {MovingAverageNotKnown, "不明"},
        {LimiterLabel, "軽負荷リミッタ"},
        {AngleGroup, "力率補正角度"},
        {AngleRLabel, "R相 力率補正角度"},
        {AngleSLabel, "S相 力率補正角度"},
        {AngleTLabel, "T相 力率補正角度"},
        {OutputGroup, "DO %1"},
        {OutputModeLabel, "モード"},
        {SetValueLabel, "設定値"},
        {LatchingLabel, "ラッチング"},
        {DelayLabel, "ディレイ時間"},
        {OutputTypeLabel, "出力特性"},
        {PulseKindLabel, "パルス種類"},
        {InputGroup, "DI"},
        {InputModeLabel, "DI %1 モード"},
        {LogGroup, "ログ"},
        {LoggingEndLabel, "ロギング終了"},
        {LogKindLabel, "ログ記録種類"},
        {LogTriggerLabel, "開始／終了トリガ"},
        {LogIntervalLabel, "インターバル時間"},
        {LogCapacityLabel, "ロギング容量警告値"},
        {LogStartLabel, "ログ開始"},
        {LogEndLabel, "ログ終了"},
        {YearUnit, "年"},
        {MonthUnit, "月"},
        {DayUnit, "日"},
        {LogTimeLabel, " 時刻"},
        {TimeSignalTab, "TS%1"},
        {TimeSignalCaption, "タイムシグナル %1"},
        {SubSignalGroup, "サブシグナル情報"},
        {WindowStartGroup, "開始指定"},
        {WindowArrow, "==>"},
        {WindowEndGroup, "終了指定"},
        {WeekdayLabel, "曜日"},
        {WindowTimeLabel, "時刻"},
        {CaptionInFrame, "%1 %2"},
    };
    // Static storage keeps the entries alive for the span's reader.
    return texts;
}

}  // namespace strings
