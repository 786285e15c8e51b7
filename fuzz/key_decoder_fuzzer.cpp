// The key decoder on any bytes: every key text is one character from 1 to 255, or NUL
// and one code. And on a well-formed stream, made of known keys from the input, split
// into reads anywhere: every key comes out once, in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/pc_keys.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

using talvo::ExtendedKey;
namespace scan = talvo::scan;

struct KnownKey {
  std::string bytes;
  std::string key;
};

const std::vector<KnownKey>& KnownKeys() {
  static const std::vector<KnownKey> keys = [] {
    std::vector<KnownKey> all = {{"\r", "\r"},
                                 {"\n", "\r"},
                                 {"\x7f", "\x08"},
                                 {"\x08", "\x08"},
                                 {"\t", "\t"},
                                 {"\x1bOP", ExtendedKey(scan::kF1)},
                                 {"\x1b[15~", ExtendedKey(scan::kF1 + 4)},
                                 {"\x1b[24~", ExtendedKey(scan::kF12)},
                                 {"\x1b[A", ExtendedKey(scan::kUp)},
                                 {"\x1b[D", ExtendedKey(scan::kLeft)},
                                 {"\x1b[1;5C", ExtendedKey(scan::kCtrlRight)},
                                 {"\x1b[1;5F", ExtendedKey(scan::kCtrlEnd)},
                                 {"\x1b[3~", ExtendedKey(scan::kDelete)},
                                 {"\x1b[2~", ExtendedKey(scan::kInsert)},
                                 {"\x1b[H", ExtendedKey(scan::kHome)},
                                 {"\x1b[Z", ExtendedKey(scan::kShiftTab)},
                                 {"\x1bq", ExtendedKey(scan::kAltQ)},
                                 {"\x1bm", ExtendedKey(scan::kAltZ + 6)},
                                 {"\xC3\xA9", "\x82"},
                                 {"\xC2\xBD", "\xAB"},
                                 {"\xE2\x96\x88", "\xDB"},
                                 {std::string(1, '\0'), ExtendedKey(scan::kCtrlAt)}};
    for (char c = ' '; c < 0x7f; ++c) all.push_back({std::string(1, c), std::string(1, c)});
    return all;
  }();
  return keys;
}

void CheckKeyText(const std::string& key) {
  if (key.size() == 1) return Require(key[0] != '\0');
  Require(key.size() == 2 && key[0] == '\0');
}

void ArbitraryBytes(const std::uint8_t* data, std::size_t size) {
  talvo::KeyDecoder decoder;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {  // a pause in typing
      now += 60;
      decoder.Expire(now);
    } else {
      decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), 1), now);
    }
    while (decoder.HasKey()) CheckKeyText(decoder.TakeKey());
  }
  decoder.EndOfInput();
  while (decoder.HasKey()) CheckKeyText(decoder.TakeKey());
  Require(!decoder.Deadline());
}

// Each input byte picks a key; a lone Escape is always followed by a pause, as only
// time tells it from the start of a sequence. Odd bytes also end the current read.
void WellFormedStream(const std::uint8_t* data, std::size_t size) {
  talvo::KeyDecoder decoder;
  std::vector<std::string> expected;
  std::vector<std::string> decoded;
  std::string read;
  std::int64_t now = 0;
  const auto drain = [&] {
    while (decoder.HasKey()) decoded.push_back(decoder.TakeKey());
  };
  const auto flush = [&] {
    decoder.Feed(read, now);
    read.clear();
    drain();
  };
  for (std::size_t i = 0; i < size; ++i) {
    const bool loneEscape = data[i] % 64 == 63;
    const KnownKey& known = loneEscape ? KnownKey{"\x1b", "\x1b"} : KnownKeys()[data[i] % KnownKeys().size()];
    expected.push_back(known.key);
    if (!loneEscape) {
      read += known.bytes;
      if (data[i] & 1) flush();
      continue;
    }
    flush();
    decoder.Feed(known.bytes, now);
    now += talvo::KeyDecoder::kEscapeTimeoutMs;
    decoder.Expire(now);
    drain();
  }
  flush();
  decoder.EndOfInput();
  drain();
  Require(decoded == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ArbitraryBytes(data, size);
  WellFormedStream(data, size);
  return 0;
}
