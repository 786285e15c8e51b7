// The line being typed as a pure value: a key goes in, the edited line and whether the
// key is refused with the bell come out. Nothing here touches the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvo {

inline constexpr std::size_t kLongestLine = 255;

struct LineBuffer {
  std::string text;
  std::size_t cursor = 0;   // 0 to text.size()
  bool insertMode = false;  // off: a typed character replaces the one under the cursor
  friend bool operator==(const LineBuffer&, const LineBuffer&) = default;
};

struct LineEdit {
  LineBuffer line;
  bool bell = false;  // the key has no use here, or the line is full
};

// Any key text but Enter, which ends the line and is the reader's to act on.
LineEdit ApplyKey(LineBuffer line, std::string_view key);

}  // namespace talvo
