// Typing one number on a line: the "? " prompt, the line shown as it is edited, and
// "Redo from start" until the line is a number.
#pragma once

namespace talvo {

class Console;

// Asks until the line typed is a number, answering others with "Redo from start".
float InputNumber(Console& console);

}  // namespace talvo
