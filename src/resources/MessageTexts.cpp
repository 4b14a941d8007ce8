/*
 * Supplies the application's messages, a mix of whole sentences, patterns with %1 and fragments
 * that are joined around a value. The fragments rely on their exact ends, such as a closing 0x or
 * an opening space, so trimming them would change the joined message. Some entries are names and
 * not sentences: ManualFileName names a PDF file and FixedFontFace a font, and one changed
 * character would name another.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The application's name, its messages and their captions.
std::span<const Entry> MessageTexts()
{
    // DocumentType is seven fields parted by line breaks. The first is empty, so the leading break
    // must stay, or each later field moves up by one; the fifth is the extension .lod.
    // ErrorReplyOpen and ErrorReplyAddress enclose a code: with code 2 and address 1F they give
    // "異常応答 (2) : アドレス = 0x1F". Literals that follow each other without a comma are one text, and
    // only a written \n breaks its line.
    static const Entry texts[]{
        {AppTitle, "VMR24_Loader"},
        {DocumentType,
         "\nVMR24_\nvmr24_loader\nglt30_loader File(.lod)\n.lod\nvmr24loader.Document\nvmr24_loader.Document"},
        {ManualFileName, "VMR24_Loader 取扱説明書.pdf"},
        {PortCannotOpen, "ポートが開けません"},
        {NoReplyAtAddress, "無応答 : アドレス = 0x"},
        {ErrorReplyOpen, "異常応答 ("},
        {ErrorReplyAddress, ") : アドレス = 0x"},
        {CompletedNormally, " 正常終了しました"},
        {InputValueError, "入力値が異常のパラメタがあります"},
        {InputRangeErrorCaption, "入力範囲エラー"},
        {WriteTitle, "書き込み処理"},
        {WriteQuestion, "電力計へデータを書き込みますか？"},
        {ReadTitle, "読み込み処理"},
        {ReadQuestion, "電力計からデータを読み込みますか？"},
        {MonitorTitle, "モニタ処理"},
        {MonitorStartQuestion, "モニタ処理を開始しますか？"},
        {ChooseFolderTitle, "格納先を選択してください"},
        {FixedFontFace, "ＭＳ ゴシック"},
        {SaveFileFailed, "ファイルがオープンできなかったため、保存できません"},
        {SavingToFile, "ファイルに保存しています"},
        {MonitorEndQuestion, "モニタ処理を終了しますか？"},
        {ReadingError, "ERROR"},
        {MonitorStart, "モニタ開始"},
        {MonitorEnd, "モニタ終了"},
        {AcquireLogsQuestion, "ロギング取得を開始しますか？"},
        {AcquireLogsTitle, "ロギング取得処理"},
        {NoLogData, "読み込むログ情報がありません"},
        {CannotEnterSettingMode, "リセットモードへ移行できません"},
        {LogInfoUnreadable, "ログ情報の読み込みができませんでした"},
        {EndedAbnormally, "異常終了しました"},
        {MeterLogging, "ロギング処理中です"},
        {OpenFileFailed, "ファイルを開けませんでした。"},
        {ManualNotFound, "取扱説明書が見つかりません。"},
        {LogFileCannotBeCreated, "ログファイルを作成できません。"},
        {ExitDuringOperation, "通信中です。中断して終了しますか？"},
        {ManualViewerMissing, "取扱説明書を開くプログラムが見つかりません。PDF ビューアーをインストールしてください。"},
        {MonitorFileUnwritable, "ファイルに書き込めなかったため、保存できません"},
        {SlowUsbAdapter,
         "USB アダプタの応答待ち時間 (latency_timer) が %1 ms です。通信が遅くなります。"
         "1 ms に設定してください (取扱説明書参照)"},
        {PortLost, "ポートとの接続が切れました"},
        {MonitorReopening, "ポートを開き直しています (%1 秒後)"},
        {MonitorResumed, "再開しました"},
        {GatewayTextInvalid,
         "ゲートウェイの指定が正しくありません。\n"
         "tcp:ホスト名:ポート番号 の形で入力してください"
         "（IPv6 アドレスは [ ] で囲む、ポート番号は 1～65535）。"},
    };
    return texts;
}

}  // namespace strings
