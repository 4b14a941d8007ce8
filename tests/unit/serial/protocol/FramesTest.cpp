/*
 * Checks the bytes of read and write requests, the verdicts on replies to them, and how early a
 * reply's length can be told. Requests are compared with fixed bytes. Replies are built by hand,
 * given a CRC where it should be right, and passed to the judging functions, whose result is one
 * word. That word is 0 for a good reply; otherwise its low half names the register and its high
 * half the exception code or 0xFFFF, save for a read reply too short to judge, which gives
 * 0xFFFFFFFF.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CaseName.h"
#include "TransferStatusWord.h"
#include "serial/protocol/Frames.h"

using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
Bytes ToVector(const std::array<std::uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

TEST(Frames, ReadRequestOfStatusRegister)
{
    EXPECT_EQ(ToVector(frame::ReadRequest(1, 0x0110, 1)), (Bytes{0x01, 0x03, 0x01, 0x10, 0x00, 0x01, 0x84, 0x33}));
}

TEST(Frames, WriteRequestEnteringSettingMode)
{
    // The value travels as four bytes, so a write request is ten long: address, function, two for
    // the register, four for the value, two for the CRC.
    EXPECT_EQ(ToVector(frame::WriteRequest(1, 0x0999, 1)),
              (Bytes{0x01, 0x06, 0x09, 0x99, 0x00, 0x00, 0x00, 0x01, 0x3A, 0x82}));
}

// A reply with its CRC appended.
Bytes WithCrc(Bytes body)
{
    // PutCrc writes its two bytes right behind the length it is given, so the room is made first
    // and the length passed is the old one.
    body.resize(body.size() + 2);
    frame::PutCrc(body.data(), body.size() - 2);
    return body;
}

struct ReadCase {
    const char* what;
    Bytes reply;
    std::uint32_t expected;  // the word of the result
};

// GoogleTest finds this by argument type and prints a failing case by its name instead of its raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class JudgeRead : public testing::TestWithParam<ReadCase> {};

TEST_P(JudgeRead, GivesStatusAndTouchesDestinationOnlyOnSuccess)
{
    const ReadCase& c = GetParam();
    // An arbitrary mark: if it is still there after a refused reply, nothing was written.
    std::int32_t dest = 12345;
    EXPECT_EQ(frame::JudgeReadReply(1, 0x0500, 1, c.reply.data(), c.reply.size(), &dest), c.expected) << c.what;
    if (c.expected != 0) {
        EXPECT_EQ(dest, 12345);
    }
}

// Exception 2 for register 0x0500 gives 0x00020500. Four bytes are judged like none at all, while
// five, the length of an exception, are enough for a verdict that names the register.
INSTANTIATE_TEST_SUITE_P(
    Forms, JudgeRead,
    testing::Values(ReadCase{"nothing", {}, 0xFFFFFFFF}, ReadCase{"four bytes", {0x01, 0x03, 0x04, 0x00}, 0xFFFFFFFF},
                    ReadCase{"exception 2", WithCrc({0x01, 0x83, 0x02}), 0x00020500},
                    ReadCase{"exception with bad crc", {0x01, 0x83, 0x02, 0x00, 0x00}, 0xFFFF0500},
                    ReadCase{"seven bytes", WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}), 0xFFFF0500},
                    ReadCase{"wrong slave", WithCrc({0x02, 0x03, 0x04, 0, 0, 0, 1}), 0xFFFF0500},
                    ReadCase{"wrong function", WithCrc({0x01, 0x04, 0x04, 0, 0, 0, 1}), 0xFFFF0500},
                    ReadCase{"wrong byte count", WithCrc({0x01, 0x03, 0x05, 0, 0, 0, 1}), 0xFFFF0500},
                    ReadCase{"bad crc", {0x01, 0x03, 0x04, 0, 0, 0, 1, 0x00, 0x00}, 0xFFFF0500},
                    ReadCase{"good", WithCrc({0x01, 0x03, 0x04, 0, 0, 0, 1}), 0}),
    NamedBy<&ReadCase::what>());

TEST(Frames, NegativeValuesArriveSigned)
{
    // 0xFFFFFFF1 is 2^32 - 15, so read as a signed 32-bit number it is -15.
    const Bytes reply = WithCrc({0x01, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xF1});
    std::int32_t dest = 0;
    ASSERT_EQ(frame::JudgeReadReply(1, 0x0118, 1, reply.data(), reply.size(), &dest), 0u);
    EXPECT_EQ(dest, -15);
}

struct WriteCase {
    const char* what;
    Bytes reply;
    std::uint32_t expected;  // the word of the result
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

// The echo of another request with everything else right.
Bytes EchoOf(std::uint8_t slave, std::uint16_t reg, std::int32_t value)
{
    return ToVector(frame::WriteRequest(slave, reg, value));
}

class JudgeWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(JudgeWrite, AcceptsOnlyTheExactEchoOrAnException)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(frame::JudgeWriteReply(frame::WriteRequest(1, 0x0701, 3), c.reply.data(), c.reply.size()), c.expected)
        << c.what;
}

// Unlike a read, an empty reply to a write already names the register: 0xFFFF0701. Each wrong echo
// differs from the request in one field and has a right CRC, so the CRC alone cannot be what
// refuses it.
INSTANTIATE_TEST_SUITE_P(
    Forms, JudgeWrite,
    testing::Values(WriteCase{"echo", EchoOf(1, 0x0701, 3), 0}, WriteCase{"nothing", {}, 0xFFFF0701},
                    WriteCase{"exception 3", WithCrc({0x01, 0x86, 0x03}), 0x00030701},
                    WriteCase{"two bytes", {0x01, 0x06}, 0xFFFF0701},
                    WriteCase{"echo of another register", EchoOf(1, 0x0999, 3), 0xFFFF0701},
                    WriteCase{"echo of another value", EchoOf(1, 0x0701, 4), 0xFFFF0701},
                    WriteCase{"echo from another meter", EchoOf(2, 0x0701, 3), 0xFFFF0701},
                    WriteCase{"read function", WithCrc({0x01, 0x03, 0x07, 0x01, 0, 0, 0, 3}), 0xFFFF0701},
                    WriteCase{"bad crc",
                              [] {
                                  Bytes b = EchoOf(1, 0x0701, 3);
                                  // One flipped bit in the last CRC byte leaves the echoed fields
                                  // right.
                                  b.back() ^= 1;
                                  return b;
                              }(),
                              0xFFFF0701}),
    NamedBy<&WriteCase::what>());

// The third argument is how many bytes have come so far. A read reply shows its length only with
// its third byte, the byte count: 3 + 8 + 2 = 13. Exceptions and write echoes have fixed lengths,
// known from the function byte. A function that does not belong to the request gives no length at
// all.
TEST(Frames, ExpectedReplyLength)
{
    const Bytes read{0x01, 0x03, 0x08};
    EXPECT_EQ(frame::ExpectedReplyLength(3, read.data(), 1), frame::kLengthNotYetKnown);
    EXPECT_EQ(frame::ExpectedReplyLength(3, read.data(), 2), frame::kLengthNotYetKnown);
    EXPECT_EQ(frame::ExpectedReplyLength(3, read.data(), 3), 13u);
    const Bytes exception{0x01, 0x83};
    EXPECT_EQ(frame::ExpectedReplyLength(3, exception.data(), 2), 5u);
    const Bytes write{0x01, 0x06};
    EXPECT_EQ(frame::ExpectedReplyLength(6, write.data(), 2), 10u);
    const Bytes noise{0x55, 0xAA};
    EXPECT_EQ(frame::ExpectedReplyLength(3, noise.data(), 2), frame::kLengthUnknowable);
}
