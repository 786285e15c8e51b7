// Turns the bytes a terminal sends into PC key texts: one character, or NUL and a scan code.
// Pure: bytes and the time they arrived go in, key texts come out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace talvo {

class KeyDecoder {
 public:
  // An Escape followed by this much silence is a lone Escape, not the start of a sequence.
  static constexpr std::int64_t kEscapeTimeoutMs = 50;

  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Settles an unfinished sequence once it has waited out the timeout.
  void Expire(std::int64_t nowMs);
  // No more bytes will come: whatever is unfinished is settled now.
  void EndOfInput();

  bool HasKey() const { return !keys_.empty(); }
  std::string TakeKey();
  // When Expire must next be called, if a sequence is unfinished.
  std::optional<std::int64_t> Deadline() const;

 private:
  void Decode();
  // Bytes used from the start of what is pending, or 0 when more are needed.
  std::size_t DecodeOne(std::string_view bytes);
  std::size_t DecodeEscape(std::string_view bytes);
  std::size_t DecodeCsi(std::string_view bytes);
  std::size_t DecodeUtf8(std::string_view bytes);
  void SettleUnfinished();

  std::string pending_;
  std::int64_t pendingSinceMs_ = 0;
  std::deque<std::string> keys_;
};

}  // namespace talvo
