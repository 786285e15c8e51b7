// The editing keys as the keyboard sends them, for the line editor's tests.
#pragma once

#include <string>

#include "console/pc_keys.h"

namespace talvo::testing {

inline const std::string kLeft = ExtendedKey(scan::kLeft), kRight = ExtendedKey(scan::kRight),
                         kHome = ExtendedKey(scan::kHome), kEnd = ExtendedKey(scan::kEnd),
                         kDelete = ExtendedKey(scan::kDelete), kInsert = ExtendedKey(scan::kInsert),
                         kCtrlLeft = ExtendedKey(scan::kCtrlLeft), kCtrlRight = ExtendedKey(scan::kCtrlRight),
                         kCtrlEnd = ExtendedKey(scan::kCtrlEnd);

}  // namespace talvo::testing
