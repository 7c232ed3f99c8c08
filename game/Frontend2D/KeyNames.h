// The display text of a keyboard key: the text of one of 30 special keys, else the upper-cased
// character the key gives on the keyboard ("IDTM_VK_UNKOWN_KEY" with that character). Used by
// the hot-key table, the tool tips and the key options.
#pragma once

#include <string>

std::u16string GetKeyName(int virtualKey);
