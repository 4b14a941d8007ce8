/*
 * Holds the wording of each failure cause in English and Japanese and finds it by the cause's key.
 * CauseText asks CauseTemplate for one template, then fills in the braces and settles the
 * bracketed parts itself; nothing here reads a Cause's fields. The table is constant and its order
 * is checked while compiling, so a lookup is plain indexing. Brackets are markup and are not
 * printed: for HeldByProcess with device COM3, pid 812 and no process name, the English row gives
 * "COM3: used by process 812".
 */
#include "resources/causes/CauseTexts.h"

#include <array>
#include <cstddef>

namespace {

using Key = Cause::Key;

// English: the words vmr24ctl has always printed. Japanese: what happened,
// then what the technician can do about it.
constexpr std::array<CauseTemplates, static_cast<std::size_t>(Key::Count) - 1> kTexts{{
    {Key::PortNotFound, "[{device}: ]{system}",
     "ポート[ {device} ]が見つかりません。通信設定でポートを確認してください。"},
    {Key::PortOpenFailed, "[{device}: ]{system}",
     "ポート[ {device} ]を開けません ({system})。通信設定でポートを確認してください。"},
    {Key::AccessDenied, "[{device}: ]{system}",
     "ポート[ {device} ]を使う権限がありません ({system})。ポートの使用権限を管理者に確認してください。"},
    {Key::AccessOutsideGroup, "[{device}: ]{system} — the user must be in the {group} group",
     "ポート[ {device} ]を使う権限がありません。ユーザーを {group} グループに加え、ログインし直してください。"},
    {Key::PortBusy, "[{device}: ]{system} — another program is using it",
     "ポート[ {device} ]は別のプログラムが使用中です。そのプログラムを終了してください。"},
    {Key::HeldByProcess, "[{device}: ]used by process {pid}[ ({process})]",
     "ポート[ {device} ]は別のプログラム (プロセス {pid}[ {process}]) "
     "が使用中です。そのプログラムを終了してください。"},
    {Key::HeldByProgram, "[{device}: ]used by another program[ (see {path})]",
     "ポート[ {device} ]は別のプログラムが使用中です。そのプログラムを終了してください。"
     "[使っているプログラムがないときは、ロックファイル {path} を削除してください。]"},
    {Key::LockFileNotRegular, "[{device}: ]lock file {path} is not a regular file",
     "ポート[ {device} ]のロックファイル {path} が通常のファイルではありません。"
     "置いたユーザーを確かめてから、取り除いてください。"},
    {Key::HeldByConnection, "[{device}: ]the line is in use by another connection",
     "ポート[ {device} ]はこのプログラムの別の通信 (モニタリングなど) が使用中です。"
     "その通信が終わってから、やり直してください。"},
    {Key::NotSerialDevice, "[{device}: ]not a serial device ({system})",
     "デバイス[ {device} ]はシリアルポートではありません ({system})。通信設定でポートを確認してください。"},
    {Key::SpeedRefused, "[{device}: ]no such speed: {speed}",
     "ポート[ {device} ]は通信速度 {speed} bps に対応していません。通信設定で通信速度を確認してください。"},
    {Key::FramingRefused, "[{device}: ]the framing was refused ({system})",
     "ポート[ {device} ]が通信速度・データ長・パリティ・ストップビットの設定を受け付けません ({system})。"
     "通信設定を確認してください。"},
    {Key::GatewayAddressWrong, "[{device}: ]not a gateway address tcp:HOST:PORT",
     "ゲートウェイの指定[ {device} ]が正しくありません。通信設定で tcp:ホスト名:ポート番号 の形で入力してください。"},
    {Key::HostNotFound, "[{device}: ]host not found ({system})",
     "ゲートウェイ[ {device} ]のホストが見つかりません ({system})。ホスト名とネットワークの設定を確認してください。"},
    {Key::HostNotFoundInTime, "[{device}: ]host not found in time ({system})",
     "ゲートウェイ[ {device} ]のホスト名を時間内に調べられません ({system})。"
     "ネットワークと DNS の設定を確認してください。"},
    {Key::GatewayRefused, "[{device}: ]{system}",
     "ゲートウェイ[ {device} ]に接続を拒否されました ({system})。ゲートウェイのポート番号と設定を確認してください。"},
    {Key::GatewayUnreachable, "[{device}: ]{system}",
     "ゲートウェイ[ {device} ]に接続できません ({system})。ゲートウェイの電源とネットワークの接続を確認してください。"},
    {Key::PortLost, "port lost ([{device}: ]{system}): check the adapter and its cable",
     "ポート[ {device} ]が使えなくなりました ({system})。変換器とケーブルを確認してください。"},
    {Key::PortLostMidWrite,
     "port lost ([{device}: ]{system}): meter {meter} may be partly written; write it again once the port is back",
     "ポート[ {device} ]が使えなくなりました ({system})。電力計 {meter} には設定の一部だけが書き込まれている"
     "可能性があります。ポートが戻ったら、もう一度書き込んでください。"},
    {Key::MeterSilent, "meter {meter} did not answer",
     "電力計 {meter} が応答しません。配線・通信アドレス・通信速度を確認してください。"},
    {Key::MeterSilentAtRegister, "meter {meter} did not answer register {register}",
     "電力計 {meter} がレジスタ {register} に応答しません。配線・通信アドレス・通信速度を確認してください。"},
    {Key::MeterLate,
     "meter {meter} answers late (up to {late} ms after a request, {allowed} ms allowed): no reply in time",
     "電力計 {meter} の応答が遅れています (要求から最大 {late} ms、許容 {allowed} ms)。時間内に応答がありません。"
     "ゲートウェイや変換器の設定と回線の混み具合を確認してください。"},
    {Key::MeterLateAtRegister,
     "meter {meter} answers late (up to {late} ms after a request, {allowed} ms allowed): "
     "no reply to register {register} in time",
     "電力計 {meter} の応答が遅れています (要求から最大 {late} ms、許容 {allowed} ms)。"
     "レジスタ {register} の応答が時間内にありません。ゲートウェイや変換器の設定と回線の混み具合を確認してください。"},
    {Key::AdapterEchoes,
     "meter {meter} did not answer register {register}: the adapter hands back what it sends, though echo is set "
     "off (use echo auto)",
     "電力計 {meter} がレジスタ {register} に応答しません。変換器が送信したデータを折り返していますが、"
     "エコーが「なし」に設定されています。通信設定でエコーを「自動」にしてください。"},
    {Key::FunctionRefused, "meter {meter} refused register {register}: exception {code} (function not supported)",
     "電力計 {meter} がレジスタ {register} の要求を受け付けません (例外 {code}: 未対応の機能)。"
     "電力計の型式とファームウェアがこの機能に対応しているか確認してください。"},
    {Key::NoSuchRegister, "meter {meter} refused register {register}: exception {code} (no such register)",
     "電力計 {meter} にレジスタ {register} がありません (例外 {code})。"
     "電力計の型式とファームウェアがこの機能に対応しているか確認してください。"},
    {Key::ValueRefused, "meter {meter} refused register {register}: exception {code} (value not allowed)",
     "電力計 {meter} がレジスタ {register} の値を受け付けません (例外 {code})。"
     "設定値が電力計の仕様の範囲内か確認してください。"},
    {Key::MeterFailure, "meter {meter} refused register {register}: exception {code} (meter failure)",
     "電力計 {meter} がレジスタ {register} の処理をできませんでした (例外 {code}: 電力計異常)。"
     "電力計の状態を確認してから、やり直してください。"},
    {Key::MeterRefused, "meter {meter} refused register {register}: exception {code}",
     "電力計 {meter} がレジスタ {register} の要求を受け付けません (例外 {code})。"
     "電力計の型式と設定値を確認してください。"},
    {Key::LogFileUnwritable, "{path}: could not be written",
     "ログファイル {path} に書き込めません。ディスクの空きと書き込み権限を確認してください。"},
    {Key::LogFolderUnwritable, "{path}: no log file could be made there",
     "ロギング保存場所 {path} "
     "にログファイルを作成できません。通信設定のロギング保存場所と書き込み権限を確認してください。"},
    {Key::Stopped, "stopped on request before the end",
     "停止の指示により、最後まで行わずに終了しました。必要ならやり直してください。"},
}};

// A row per key, in the keys' order, so that a key is found by its number
// and a key added without its row does not build.
constexpr bool InKeyOrder()
{
    // None is 0 and has no row, so row i must hold key i + 1: row 0 is PortNotFound (1), row 1 is
    // PortOpenFailed (2). If rows are missing, the array's last elements are zero-filled; their
    // key is then None, which matches no i + 1, and the check fails.
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].key) != i + 1)
            return false;
    // With Count - 1 rows all matching, no key can be missing or appear twice.
    return true;
}
// Two swapped rows stop the build here instead of giving a cause the other's text. The check
// covers keys only: a misspelt field name in a template still compiles and then shows up in its
// braces in the finished message.
static_assert(InKeyOrder(), "one row per cause key, in the order of the keys");

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run. Element i belongs
// to key i + 1; code that indexes it by key has to subtract one, as CauseTemplate does.
std::span<const CauseTemplates> CauseTexts() { return kTexts; }

// Gives back the raw template, with braces and brackets still in it; CauseText turns it into the
// finished message. The pointer is to a string literal, so the caller neither copies nor frees it,
// and it is never null for a key in the table.
const char* CauseTemplate(Cause::Key key, Language language)
{
    // Both ends must be kept out before indexing. None would give 0 - 1, which wraps round to the
    // largest size_t, and Count would give the index just past the last row. The empty string
    // makes CauseText return an empty text, since its loop never starts.
    if (key == Key::None || key >= Key::Count)
        return "";
    // The table leaves out None, hence the minus one: PortBusy is key 5 and sits in row 4.
    const CauseTemplates& row = kTexts[static_cast<std::size_t>(key) - 1];
    // Any language value other than Japanese gets the English text.
    return language == Language::Japanese ? row.japanese : row.english;
}
