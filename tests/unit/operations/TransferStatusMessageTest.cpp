/*
 * Checks the Japanese message that TransferStatusMessage gives for a status; where several rows
 * would fit, the first one wins.
 */
#include <gtest/gtest.h>

#include "operations/TransferStatusMessage.h"

struct MessageCase {
    TransferStatus status;
    const char* text;
};

class TransferStatusMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(TransferStatusMessageTest, GivesTheFirstMatchingRow)
{
    EXPECT_EQ(TransferStatusMessage(GetParam().status), GetParam().text) << std::hex << GetParam().status;
}

// Register 0x0999 has a text of its own whether the high half is 0xFFFF or an exception number.
// Numbers are shown in lower-case hex without leading zeros: 0x00FF0611 gives "(ff)" and "0x611".
// The space that opens the success text is part of the expected string.
INSTANTIATE_TEST_SUITE_P(
    Rows, TransferStatusMessageTest,
    testing::Values(
        MessageCase{0x00000000, " 正常終了しました"}, MessageCase{0xFFFFFFFF, "異常終了しました"},
        MessageCase{0xFFFF0999, "リセットモードへ移行できません"},  // before the no-reply row
        MessageCase{0x00020999, "リセットモードへ移行できません"}, MessageCase{0xFFFF0500, "無応答 : アドレス = 0x500"},
        MessageCase{0xFFFF0000, "無応答 : アドレス = 0x0"}, MessageCase{0x10000000, "読み込むログ情報がありません"},
        MessageCase{0x20000000, "ログ情報の読み込みができませんでした"}, MessageCase{0x40000000, "ロギング処理中です"},
        MessageCase{0x08000000, "ログファイルを作成できません。"},
        MessageCase{0x00020111, "異常応答 (2) : アドレス = 0x111"},
        MessageCase{0x00030500, "異常応答 (3) : アドレス = 0x500"},
        MessageCase{0x00FF0611, "異常応答 (ff) : アドレス = 0x611"}));
