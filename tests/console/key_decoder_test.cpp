// Terminal byte sequences in, PC key texts out, with the lone Escape's timing.
#include "console/key_decoder.h"

#include "console/pc_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvo {
namespace {
namespace TALVO_TEST_FILE {

// Feeds raw terminal bytes to a KeyDecoder and compares the key texts it queues. The table and the
// simple cases go through Decode, which feeds one read at time 0, ends the input and empties the
// queue. The split and timing cases drive Feed, Expire and TakeKey by hand on one decoder, since
// its pending bytes carry over between calls. Time is a plain number of milliseconds given by the
// caller, so no test has to wait.
std::string Extended(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

// EndOfInput settles what is still pending, with no need for Expire: a lone Escape becomes a key,
// while a sequence cut short gives nothing. Without that call the loneEscape case would still be
// waiting.
std::vector<std::string> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  decoder.EndOfInput();
  std::vector<std::string> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

struct SequenceCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // A std::string and not a char pointer, because the CtrlAt case is a single zero byte, which a C
  // string could not hold.
  std::string bytes;
  std::string key;
};

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Comparing with a list of one also fails when leftover bytes of a sequence come out as further
// keys.
TEST_P(KeySequenceTest, GivesItsKey) { EXPECT_EQ(Decode(GetParam().bytes), std::vector<std::string>{GetParam().key}); }

// Terminals send different bytes for one key: F1 arrives as ESC O P, ESC [ 11 ~ or ESC [ [ A, and
// each must give scan code 59. A second parameter of 5 means Ctrl, so Left goes from 75 to 115. A
// 2 means Shift, which turns F1 into 84 but leaves Up at 72. The AltA literal is split because "a"
// is a hex digit and would otherwise become part of the \x1b escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequenceTest,
    ::testing::Values(
        SequenceCase{"letter", "d", "d"}, SequenceCase{"CtrlA", "\x01", "\x01"}, SequenceCase{"EnterCR", "\r", "\r"},
        SequenceCase{"EnterLF", "\n", "\r"}, SequenceCase{"Backspace8", "\x08", "\x08"},
        SequenceCase{"Backspace127", "\x7F", "\x08"}, SequenceCase{"Tab", "\t", "\t"},
        SequenceCase{"CtrlAt", std::string(1, '\0'), Extended(3)}, SequenceCase{"F1", "\x1bOP", Extended(59)},
        SequenceCase{"F2", "\x1bOQ", Extended(60)}, SequenceCase{"F3", "\x1bOR", Extended(61)},
        SequenceCase{"F4", "\x1bOS", Extended(62)}, SequenceCase{"F1vt", "\x1b[11~", Extended(59)},
        SequenceCase{"F5", "\x1b[15~", Extended(63)}, SequenceCase{"F6", "\x1b[17~", Extended(64)},
        SequenceCase{"F7", "\x1b[18~", Extended(65)}, SequenceCase{"F8", "\x1b[19~", Extended(66)},
        SequenceCase{"F9", "\x1b[20~", Extended(67)}, SequenceCase{"F10", "\x1b[21~", Extended(68)},
        SequenceCase{"F11", "\x1b[23~", Extended(133)}, SequenceCase{"F12", "\x1b[24~", Extended(134)},
        SequenceCase{"LinuxF1", "\x1b[[A", Extended(59)}, SequenceCase{"LinuxF5", "\x1b[[E", Extended(63)},
        SequenceCase{"Up", "\x1b[A", Extended(72)}, SequenceCase{"UpApp", "\x1bOA", Extended(72)},
        SequenceCase{"Down", "\x1b[B", Extended(80)}, SequenceCase{"Right", "\x1b[C", Extended(77)},
        SequenceCase{"Left", "\x1b[D", Extended(75)}, SequenceCase{"Home", "\x1b[H", Extended(71)},
        SequenceCase{"HomeTilde", "\x1b[1~", Extended(71)}, SequenceCase{"HomeRxvt", "\x1b[7~", Extended(71)},
        SequenceCase{"End", "\x1b[F", Extended(79)}, SequenceCase{"EndTilde", "\x1b[4~", Extended(79)},
        SequenceCase{"EndApp", "\x1bOF", Extended(79)}, SequenceCase{"PageUp", "\x1b[5~", Extended(73)},
        SequenceCase{"PageDown", "\x1b[6~", Extended(81)}, SequenceCase{"Insert", "\x1b[2~", Extended(82)},
        SequenceCase{"Delete", "\x1b[3~", Extended(83)}, SequenceCase{"CtrlLeft", "\x1b[1;5D", Extended(115)},
        SequenceCase{"CtrlRight", "\x1b[1;5C", Extended(116)}, SequenceCase{"CtrlLeftRxvt", "\x1bOd", Extended(115)},
        SequenceCase{"CtrlEnd", "\x1b[1;5F", Extended(117)}, SequenceCase{"CtrlPageDown", "\x1b[6;5~", Extended(118)},
        SequenceCase{"CtrlHome", "\x1b[1;5H", Extended(119)}, SequenceCase{"CtrlPageUp", "\x1b[5;5~", Extended(132)},
        SequenceCase{"CtrlPageUpRxvt", "\x1b[5^", Extended(132)}, SequenceCase{"ShiftTab", "\x1b[Z", Extended(15)},
        SequenceCase{"ShiftUp", "\x1b[1;2A", Extended(72)}, SequenceCase{"ShiftF1", "\x1b[1;2P", Extended(84)},
        SequenceCase{"AltQ", "\x1bq", Extended(16)}, SequenceCase{"AltP", "\x1bp", Extended(25)},
        SequenceCase{"AltA",
                     "\x1b"
                     "a",
                     Extended(30)},
        SequenceCase{"AltL", "\x1bl", Extended(38)}, SequenceCase{"AltZ", "\x1bz", Extended(44)},
        SequenceCase{"AltM", "\x1bM", Extended(50)}, SequenceCase{"eAcute", "\xC3\xA9", "\x82"},
        SequenceCase{"half", "\xC2\xBD", "\xAB"}, SequenceCase{"blockShade", "\xE2\x96\x91", "\xB0"},
        SequenceCase{"loneEscape", "\x1b", "\x1b"}),
    [](const ::testing::TestParamInfo<SequenceCase>& test) { return std::string(test.param.name); });

TEST(KeyDecoderTest, InputThatNoKeyStandsForGivesNone) {
  EXPECT_TRUE(Decode("\xE2\x82\xAC").empty());      // euro sign: not in the code page
  EXPECT_TRUE(Decode("\xF0\x9F\x98\x80").empty());  // emoji
  EXPECT_TRUE(Decode("\xFF").empty());              // not UTF-8
  EXPECT_TRUE(Decode("\x1b[99~").empty());          // unknown sequence
  EXPECT_TRUE(Decode("\x1b[1;5").empty());          // sequence cut short by the end of input
}

// Mouse reports left on by another program are no keys, whatever bytes they carry: a
// click at column 36 of the old X10 form ends in "D", which must not choose the diatonic.
TEST(KeyDecoderTest, MouseReportsInEveryFormAreDropped) {
  // The old form has three bytes after the "M", each holding its value plus 32: the blank is
  // button code 0, "D" is 68 - 32 = 36 and "%" is 37 - 32 = 5. Only the "x" after them is typed.
  EXPECT_EQ(Decode("\x1b[M D%x"), std::vector<std::string>{"x"});      // X10, button 1 at (36, 5)
  EXPECT_EQ(Decode("\x1b[M#qMq"), std::vector<std::string>{"q"});      // X10 release, its "M" included
  EXPECT_EQ(Decode("\x1b[<0;36;5Mx"), std::vector<std::string>{"x"});  // SGR
  // Here the "M" ends the report, since parameters came before it. Taking three more bytes, as
  // after a bare ESC [ M, would swallow the "x".
  EXPECT_EQ(Decode("\x1b[32;36;5Mx"), std::vector<std::string>{"x"});  // urxvt
  // The decoder has to remember between reads how many of the three bytes are still to come: one
  // arrives in each read, and the "d" behind the last one is a real key.
  KeyDecoder split;
  split.Feed("\x1b[M ", 0);
  split.Feed("D", 1);
  split.Feed("%d", 2);
  EXPECT_EQ(split.TakeKey(), "d");
  EXPECT_FALSE(split.HasKey());
}

TEST(KeyDecoderTest, KeysTypedAheadComeOutInOrder) {
  const std::vector<std::string> expected = {"2", Extended(75), "\x82", "\r", Extended(59), "x"};
  EXPECT_EQ(Decode("2\x1b[D\xC3\xA9\r\x1bOPx"), expected);
}

TEST(KeyDecoderTest, ASequenceSplitAcrossReadsIsStillOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("1;5", 5);
  // One read ends the Ctrl+Left sequence and begins a two-byte character. The finished key is
  // ready at once, while the \xC3 waits for its \xA9 to make code 0x82.
  decoder.Feed("D\xC3", 10);
  EXPECT_EQ(decoder.TakeKey(), Extended(115));
  decoder.Feed("\xA9", 12);
  EXPECT_EQ(decoder.TakeKey(), "\x82");
}

// The deadline itself counts as expired: with a start at 1000, a check at 1049 gives nothing and
// one at 1050 gives the key. Afterwards nothing is pending, so there is no deadline either.
TEST(KeyDecoderTest, ALoneEscapeIsKnownAfterFiftyMillisecondsOfSilence) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  ASSERT_EQ(decoder.Deadline(), 1050);
  decoder.Expire(1049);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire(1050);
  EXPECT_EQ(decoder.TakeKey(), "\x1b");
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

// The timeout counts from the first byte of what is pending: bytes that continue a
// sequence do not restart it, and a sequence that starts a later read starts it anew.
TEST(KeyDecoderTest, TheTimerRunsFromTheStartOfThePendingSequence) {
  KeyDecoder decoder;
  decoder.Feed("5\x1b", 1000);
  EXPECT_EQ(decoder.TakeKey(), "5");
  decoder.Feed("[", 1040);
  // Still 1000 + 50; a timer restarted by the "[" would say 1090.
  EXPECT_EQ(decoder.Deadline(), 1050);
  decoder.Expire(1050);
  EXPECT_EQ(decoder.TakeKey(), Extended(scan::kAltLeftBracket));
  decoder.Feed("\x1b[1;", 2000);
  EXPECT_EQ(decoder.Deadline(), 2050);
  decoder.Feed("5", 2045);
  decoder.Expire(2049);
  // The last byte comes 49 ms after the Escape, just in time, though the read before it was only 4
  // ms earlier.
  decoder.Feed("D", 2049);
  EXPECT_EQ(decoder.TakeKey(), Extended(scan::kCtrlLeft));
}

TEST(KeyDecoderTest, EscapeFollowedWithinTheTimeoutStartsASequence) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  decoder.Expire(1049);
  // The Escape has waited 49 ms, so these bytes still join it and make F1 instead of three
  // separate keys.
  decoder.Feed("OP", 1049);
  EXPECT_EQ(decoder.TakeKey(), Extended(59));
  EXPECT_FALSE(decoder.HasKey());
}

// The first Escape does not turn the second into an Alt key, and neither is lost. The extra
// parentheses keep the macro from splitting its arguments at the comma inside the braces.
TEST(KeyDecoderTest, TwoEscapesAreTwoKeys) {
  EXPECT_EQ(Decode("\x1b\x1b"), (std::vector<std::string>{"\x1b", "\x1b"}));
}

// Alt exists for letters, as the AltQ case shows, but the digit 5 has no Alt key here, so both
// bytes count as typed. The literal is split because "5" would be read as part of the hex escape.
TEST(KeyDecoderTest, EscapeThenAnotherCharacterIsEscapeAndThatCharacter) {
  EXPECT_EQ(Decode("\x1b"
                   "5"),
            (std::vector<std::string>{"\x1b", "5"}));
}

// ESC O may be Alt+O or the start of ESC O P, so only silence decides. At 0 + 50 it is Alt+O, scan
// code 24.
TEST(KeyDecoderTest, AltWithBracketOrOIsKnownOnceTheSequenceTimesOut) {
  KeyDecoder decoder;
  decoder.Feed("\x1bO", 0);
  decoder.Expire(50);
  EXPECT_EQ(decoder.TakeKey(), Extended(24));
}

}  // namespace TALVO_TEST_FILE
}  // namespace
}  // namespace talvo
