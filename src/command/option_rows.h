// The option table's rows, kept in two files by their groups; OptionTable() joins them.
// The accessors' macros and the purposes the rows share.
#pragma once

#include <span>

#include "command/option_table.h"

namespace talvo {

// Where a row's text or flag is kept, as the table's two accessor columns.
#define TALVO_TEXT(field) .text = [](CommandTexts& texts) -> std::optional<std::string>& { return texts.field; }
#define TALVO_FLAG(field) .flag = [](CommandTexts& texts) -> bool& { return texts.field; }

inline constexpr const char* kSystemPaper = "the system's: PAPERSIZE, /etc/papersize, the locale, letter";
inline constexpr std::array<Purpose, 3> kForGcode = {Purpose::Gcode}, kBoard = {Purpose::Board},
                                        kIntonation = {Purpose::Intonation}, kForSolid = {Purpose::Solid};

// The request, tuning, the board and strings: talvo frets's rows up to the markers.
std::span<const OptionRow> RequestAndBoardRows();
// Markers, intonation, G-code, tables and templates, printing; then calibrate's, check's
// and serve's own.
std::span<const OptionRow> LaterRows();

}  // namespace talvo
