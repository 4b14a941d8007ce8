/*
 * Checks the result type of a transfer in its three forms: the kind with its register and
 * exception code, the 32-bit word made from it, and the Japanese message shown to the user. A
 * table pairs statuses with their word and message, and separate tests cover the kinds themselves.
 * Different kinds can share one word, so code that has to tell a stop from a silent meter must
 * compare the status or its kind, not the word.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "TransferStatusWord.h"
#include "operations/TransferStatusMessage.h"

namespace {

using Kind = TransferStatus::Kind;

// Each kind of result, the word the loader has always shown for it and the message.
struct MessageCase {
    TransferStatus status;
    std::uint32_t word;
    const char* text;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const MessageCase& c) { return CaseName(testing::PrintToString(c.status)); }

void PrintTo(const MessageCase& c, std::ostream* os) { *os << NameOf(c); }

class TransferStatusMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(TransferStatusMessageTest, GivesTheWordAndTheMessageOfTheKind)
{
    EXPECT_EQ(GetParam().status.Word(), GetParam().word) << GetParam().status;
    EXPECT_EQ(TransferStatusMessage(GetParam().status), GetParam().text) << GetParam().status;
}

// An exception has its code above the lower 16 bits and the register in them: code 2 at 0x0111
// gives 0x00020111. An unusable reply has 0xFFFF there instead. Register 0x0999 gets its own
// message for either kind, while other registers are named in hex without leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Rows, TransferStatusMessageTest,
    testing::Values(MessageCase{transfer::kSuccess, 0x00000000, " 正常終了しました"},
                    MessageCase{transfer::kNoReply, 0xFFFFFFFF, "異常終了しました"},
                    MessageCase{transfer::kStopped, 0xFFFFFFFF, "異常終了しました"},  // a stop ends as it always has
                    MessageCase{transfer::NoUsableReply(0x0999), 0xFFFF0999, "リセットモードへ移行できません"},
                    MessageCase{transfer::Exception(2, 0x0999), 0x00020999, "リセットモードへ移行できません"},
                    MessageCase{transfer::NoUsableReply(0x0500), 0xFFFF0500, "無応答 : アドレス = 0x500"},
                    MessageCase{transfer::NoUsableReply(0x0000), 0xFFFF0000, "無応答 : アドレス = 0x0"},
                    MessageCase{transfer::kNoLogData, 0x10000000, "読み込むログ情報がありません"},
                    MessageCase{transfer::kLogInfoUnreadable, 0x20000000, "ログ情報の読み込みができませんでした"},
                    MessageCase{transfer::kMeterLogging, 0x40000000, "ロギング処理中です"},
                    MessageCase{transfer::kLogFileUnwritable, 0x08000000, "ログファイルを作成できません。"},
                    MessageCase{transfer::Exception(2, 0x0111), 0x00020111, "異常応答 (2) : アドレス = 0x111"},
                    MessageCase{transfer::Exception(3, 0x0500), 0x00030500, "異常応答 (3) : アドレス = 0x500"},
                    MessageCase{transfer::Exception(0xFF, 0x0611), 0x00FF0611, "異常応答 (ff) : アドレス = 0x611"},
                    // From 0x8000 on the register is the meter's, not sign-extended into the code.
                    MessageCase{transfer::Exception(2, 0x7FFF), 0x00027FFF, "異常応答 (2) : アドレス = 0x7fff"},
                    MessageCase{transfer::Exception(2, 0x8000), 0x00028000, "異常応答 (2) : アドレス = 0x8000"},
                    MessageCase{transfer::Exception(1, 0xFFFE), 0x0001FFFE, "異常応答 (1) : アドレス = 0xfffe"},
                    MessageCase{transfer::NoUsableReply(0x8000), 0xFFFF8000, "無応答 : アドレス = 0x8000"},
                    MessageCase{transfer::NoUsableReply(0xFFFF), 0xFFFFFFFF, "無応答 : アドレス = 0xffff"}),
    [](const testing::TestParamInfo<MessageCase>& row) { return NameOf(row.param); });

TEST(TransferStatusKinds, TellAStopFromASilentMeterThoughTheirWordsAreOne)
{
    EXPECT_EQ(transfer::kStopped.Word(), transfer::kNoReply.Word());
    EXPECT_NE(transfer::kStopped, transfer::kNoReply);
    EXPECT_EQ(transfer::kStopped.kind(), Kind::Stopped);
    // Register 0xFFFF fills the word's lower half, which gives 0xFFFFFFFF for both; the comparison
    // must still keep them apart.
    EXPECT_NE(transfer::NoUsableReply(0xFFFF), transfer::kNoReply);
}

TEST(TransferStatusKinds, KeepTheRegisterAndTheCode)
{
    const TransferStatus refused = transfer::Exception(4, 0xABCD);
    EXPECT_EQ(refused.kind(), Kind::Exception);
    // A register above 0x7FFF must come back as the same positive number; held as a signed 16-bit
    // value, 0xABCD would turn negative.
    EXPECT_EQ(refused.Register(), 0xABCD);
    EXPECT_EQ(refused.ExceptionCode(), 4);
    EXPECT_EQ(transfer::NoUsableReply(0x8001).Register(), 0x8001);
    // No register belongs to a plain missing reply, and it reads as 0. That alone does not
    // identify the kind, since an unusable reply can name register 0 too.
    EXPECT_EQ(transfer::kNoReply.Register(), 0);
}

TEST(TransferStatusKinds, OnlyAMissingOrUnusableReplyIsRepeated)
{
    EXPECT_TRUE(transfer::IsNoUsableReply(transfer::kNoReply));
    EXPECT_TRUE(transfer::IsNoUsableReply(transfer::NoUsableReply(0x0110)));
    EXPECT_TRUE(transfer::IsNoUsableReply(transfer::NoUsableReply(0x8000)));
    EXPECT_FALSE(transfer::IsNoUsableReply(transfer::kStopped));
    // The highest code and register together come close to the word of a missing reply, yet the
    // meter did answer, so this must not count as one.
    EXPECT_FALSE(transfer::IsNoUsableReply(transfer::Exception(0xFF, 0xFFFF)));
    EXPECT_FALSE(transfer::IsNoUsableReply(transfer::kSuccess));
}

TEST(TransferStatusKinds, AreFalseOnlyOnSuccess)
{
    EXPECT_FALSE(static_cast<bool>(transfer::kSuccess));
    // True means failure. Exception(0, 0) is the telling case: by the layout of the rows above its
    // word would be 0, the same as for success, so the test cannot rest on the word.
    for (const TransferStatus failed : {transfer::kNoReply, transfer::kStopped, transfer::NoUsableReply(0),
                                        transfer::Exception(0, 0), transfer::kMeterLogging})
        EXPECT_TRUE(static_cast<bool>(failed)) << failed;
}

}  // namespace
