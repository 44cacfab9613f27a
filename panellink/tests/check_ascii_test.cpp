/*
 * Checks how replies on the ASCII link are judged against the requests they answer. Replies and
 * requests are text bodies that AsciiFrame closes with check characters and CR, and Check passes
 * such a pair to CheckCmp with the fake runtime's services, returning the result code and the
 * unpacked words. The refusal cases mostly differ from an accepted reply in one respect, so a
 * failure points to one rule. The last tests call the field readers StationCmp, LengthCmp and
 * hex4_to_word directly on raw text.
 */
#include <gtest/gtest.h>

#include <string>

#include "panellink/link_frames.h"
#include "panellink/tests/fake_runtime.h"

namespace {

using quelvo_test::AsciiFrame;
using quelvo_test::Bytes;

struct Outcome {
  int32_t result;
  std::vector<uint16_t> words;  // the unpacked data, sized to the byte count
};

// A negative replyLength stands for the whole reply. A smaller value shortens what CheckCmp is
// told about while the remaining bytes stay in the vector, so reading too far would find a valid
// frame end.
Outcome Check(std::vector<uint8_t> reply, std::vector<uint8_t> request, int32_t replyLength = -1,
              int32_t wordCapacity = 16) {
  const QUELVO_SERVICES services = quelvo_test::Services();
  // The 0xEEEE filler marks words that CheckCmp has not written.
  std::vector<uint16_t> words(static_cast<size_t>(wordCapacity), 0xEEEE);
  if (replyLength < 0) replyLength = static_cast<int32_t>(reply.size());
  Outcome out;
  out.result = quelvo::CheckCmp(reply.data(), replyLength, request.data(), static_cast<int32_t>(request.size()),
                                words.data(), wordCapacity, &services);
  // words[0] is a byte count, so 4 means two data words and three entries to copy. If the count is
  // still the filler, words stays empty; taking 0xEEEE as a count would copy 30584 entries from a
  // much smaller vector.
  if (out.result == QUELVO_DATA_GOOD && words[0] != 0xEEEE)
    out.words.assign(words.begin(), words.begin() + 1 + words[0] / 2);
  return out;
}

// Headers of the three shifts up to the first address: "::", station, "#", header and command.
const std::string kHead0 = "::01#ARDR0";    // character 6 a letter: s = 0, letters at 6
// Each extra character moves the fields behind it by one: the first address starts at 10, 11 or 12
// with the three heads, and the data eight characters later, at 18, 19 or 20.
const std::string kHead1 = "::01#A1RDR0";   // character 6 a digit: s = 1, letters at 7
const std::string kHead2 = "::01#A1RDRE0";  // and character 10 "E": s = 2

TEST(CheckCmp, ReadReplyIsUnpackedAtEveryHeaderShift) {
  for (const std::string& head : {kHead0, kHead1, kHead2}) {
    SCOPED_TRACE(head);
    // Addresses 0100 to 0101 cover two words, so the reply must carry eight hex digits, and the
    // stored byte count is 4.
    const auto request = AsciiFrame(head + "01000101");
    const Outcome out = Check(AsciiFrame(head + "01000101" + "1234ABCD"), request);
    EXPECT_EQ(out.result, QUELVO_DATA_GOOD);
    EXPECT_EQ(out.words, (std::vector<uint16_t>{4, 0x1234, 0xABCD}));
  }
}

// The count is last - first + 1 in 16 bits: 0000 - FFFF + 1 gives 2, and 0100 - 0101 + 1 gives 0.
// A count of zero is a good reply that still stores its byte count of 0.
TEST(CheckCmp, WordCountIsTakenModulo65536) {
  // First address FFFF, last 0000: two words. First 0101, last 0100: none.
  const Outcome two = Check(AsciiFrame(kHead0 + "FFFF0000" + "1234ABCD"), AsciiFrame(kHead0 + "FFFF0000"));
  EXPECT_EQ(two.result, QUELVO_DATA_GOOD);
  EXPECT_EQ(two.words, (std::vector<uint16_t>{4, 0x1234, 0xABCD}));
  const Outcome none = Check(AsciiFrame(kHead0 + "01010100"), AsciiFrame(kHead0 + "01010100"));
  EXPECT_EQ(none.result, QUELVO_DATA_GOOD);
  EXPECT_EQ(none.words, std::vector<uint16_t>{0});
}

// What has to be echoed depends on the command. The data in a WDR request is not expected back,
// and for SRR the "-" decides whether the two characters at 14 are compared at all.
TEST(CheckCmp, CommandsWithoutData) {
  struct Case { const char* what; std::string reply; std::string request; int32_t result; };
  const Case cases[] = {
      {"WDR echoes its addresses", "::01#AWDR001000101", "::01#AWDR0010001011234ABCD", QUELVO_DATA_GOOD},
      {"WDR with another last address", "::01#AWDR001000102", "::01#AWDR0010001011234ABCD", QUELVO_BAD_FRAME},
      {"SRR with - echoes two characters", "::01#ASRR00100-1", "::01#ASRR00100-1", QUELVO_DATA_GOOD},
      {"SRR with - and another parameter", "::01#ASRR00100-2", "::01#ASRR00100-1", QUELVO_BAD_FRAME},
      {"SRR without - needs no echo", "::01#ASRR00100XY", "::01#ASRR001001Z", QUELVO_DATA_GOOD},
      {"SRB echoes three characters", "::01#ASRB00100ABC", "::01#ASRB00100ABC", QUELVO_DATA_GOOD},
      {"SRB with another parameter", "::01#ASRB00100ABD", "::01#ASRB00100ABC", QUELVO_BAD_FRAME},
      {"unknown command", "::01#AXYZ001000101", "::01#AXYZ001000101", QUELVO_BAD_FRAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(AsciiFrame(c.reply), AsciiFrame(c.request)).result, c.result);
  }
}

TEST(CheckCmp, MalformedOrUnansweringRepliesAreRefused) {
  const std::string request = kHead0 + "01000101";
  const std::string data = "1234ABCD";
  // The last three bytes are two check characters and CR, so size - 2 is the second check
  // character. 'X' is no hex digit and can't match whatever the sum is.
  auto withCheck = [](std::vector<uint8_t> f, char c) { f[f.size() - 2] = static_cast<uint8_t>(c); return f; };
  const auto good = AsciiFrame(request + data);
  struct Case { const char* what; std::vector<uint8_t> reply; };
  // Apart from the last three cases, the frames carry check characters that fit their altered
  // text, so the named fault has to be found by itself and not through a failed check.
  const Case cases[] = {
      {"no leading ::", AsciiFrame(";:01#ARDR0" "01000101" + data)},
      {"no #", AsciiFrame("::01$ARDR0" "01000101" + data)},
      {"another first address", AsciiFrame(kHead0 + "01010101" + data)},
      {"another last address", AsciiFrame(kHead0 + "01000102" + data)},
      {"a G among the data", AsciiFrame(kHead0 + "01000101" + "1234ABCG")},
      {"lower-case hex data", AsciiFrame(kHead0 + "01000101" + "1234abcd")},
      {"one word missing", AsciiFrame(kHead0 + "01000101" + "1234")},
      {"one word too many", AsciiFrame(kHead0 + "01000101" + data + "5678")},
      {"wrong check character", withCheck(good, 'X')},
      {"no CR", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"shorter than its header", Bytes("::01#A\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.reply, AsciiFrame(request)).result, QUELVO_BAD_FRAME);
  }
}

TEST(CheckCmp, ReplyIsReadOnlyWithinItsLength) {
  // The caller's length ends before the CR; what lies behind it is not part of the reply.
  const auto reply = AsciiFrame(kHead0 + "01000101" + "1234ABCD");
  const auto request = AsciiFrame(kHead0 + "01000101");
  EXPECT_EQ(Check(reply, request, static_cast<int32_t>(reply.size()) - 1).result, QUELVO_BAD_FRAME);
  // Thirteen characters end inside the first address, which takes up 10 to 13 with this head.
  EXPECT_EQ(Check(reply, request, 13).result, QUELVO_BAD_FRAME);
  EXPECT_EQ(Check(reply, request, 0).result, QUELVO_BAD_FRAME);
}

TEST(CheckCmp, WordsThatDoNotFitAreRefused) {
  const auto reply = AsciiFrame(kHead0 + "01000101" + "1234ABCD");
  const auto request = AsciiFrame(kHead0 + "01000101");
  // Two data words need three entries because the byte count takes the first one. Capacity 2 is
  // therefore one short, and 3 is an exact fit.
  EXPECT_EQ(Check(reply, request, -1, 2).result, QUELVO_BAD_FRAME);
  EXPECT_EQ(Check(reply, request, -1, 3).result, QUELVO_DATA_GOOD);
}

TEST(CheckCmp, CrMustLieWithinTheHeaderKindsLimit) {
  // 70 words put the CR at 301 with the long header (limit 512), at 300 with the short one (256).
  const std::string data(4 * 70, '7');
  // 0100 to 0145 is 0x45 + 1 = 70 words, or 280 digits. With this head the data runs from 19 to
  // 298, the check characters follow at 299 and 300, and CR comes at 301. The word capacity of 71
  // leaves room for the byte count, so it can't be what refuses the short-header reply.
  const auto longReply = AsciiFrame(kHead1 + "01000145" + data);
  EXPECT_EQ(Check(longReply, AsciiFrame(kHead1 + "01000145"), -1, 71).result, QUELVO_DATA_GOOD);
  const auto shortReply = AsciiFrame(kHead0 + "01000145" + data);
  EXPECT_EQ(Check(shortReply, AsciiFrame(kHead0 + "01000145"), -1, 71).result, QUELVO_BAD_FRAME);
}

TEST(AsciiFrameFields, StationAndLengthByte) {
  const auto frame = Bytes("::12#ARDR0FF");
  // The station is given as a number and compared with the two hex digits at 2 and 3, so "12"
  // matches 0x12 and not decimal 12.
  EXPECT_EQ(quelvo::StationCmp(0x12, frame.data(), 12), 1);
  EXPECT_EQ(quelvo::StationCmp(0x13, frame.data(), 12), 0);
  EXPECT_EQ(quelvo::StationCmp(0x12, frame.data(), 3), 0);  // station not in the buffer
  // Length byte: 16 x (character 9 - "0") + (character 8 - "0"), modulo 256.
  EXPECT_EQ(quelvo::LengthCmp(Bytes("::01#ARD23").data(), 10), 16 * 3 + 2);
  // Letters are not decoded as hex here: 'F' - '0' is 22 and 'A' - '0' is 17, so the sum is 369,
  // which leaves 113.
  EXPECT_EQ(quelvo::LengthCmp(Bytes("::01#ARDAF").data(), 10), (16 * ('F' - '0') + ('A' - '0')) % 256);
  // With nine characters the one at 9 is outside the frame, and the result is 0, the same as for a
  // length byte of zero.
  EXPECT_EQ(quelvo::LengthCmp(Bytes("::01#ARD23").data(), 9), 0);
}

// A character that is no upper-case digit counts as 0 but keeps its place, so "G1a1" gives 0x0101.
// No error is reported, which means a caller that must refuse such text has to test the characters
// itself.
TEST(AsciiFrameFields, HexFieldsCountOnlyUpperCaseDigits) {
  struct Case { const char* text; uint16_t value; };
  const Case cases[] = {{"0000", 0}, {"FFFF", 0xFFFF}, {"1A2B", 0x1A2B}, {"G1a1", 0x0101}, {"-009", 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(quelvo::hex4_to_word(reinterpret_cast<const uint8_t*>(c.text)), c.value) << c.text;
  }
}

}  // namespace
