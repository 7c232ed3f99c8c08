// The save and load list of the menus: the savegames of the save folder, newest first, with
// the header of the selected one beside it. The list only reads: it lists the folder, reads
// each selected savegame's info, and deletes a file only on the player's confirmed request.
//
// Savegame names are 8-bit texts in the code page of "scripts\game.ini" [Loca] CodePage (1250
// when the setting is missing), at most MAX_NAME_BYTES bytes; the file is the name plus ".tm2".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SavegameTimestamp {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct SavegameFileInfo {
    std::string name;  // without the extension, as the file system holds it
    SavegameTimestamp time;  // last write, local time
};

namespace NSavegameList {

constexpr unsigned DEFAULT_CODE_PAGE = 1250;
constexpr std::size_t MAX_NAME_BYTES = 127;

// Every month counts as 31 days: ((day * 24 + hour) * 60 + minute) * 60 + second +
// (year * 12 + month) * 2678400.
std::uint64_t TimeKey(const SavegameTimestamp& time);
// Newest first; equal times by name (byte-wise, then shorter first).
bool CompareSavegameFiles(const SavegameFileInfo& a, const SavegameFileInfo& b);

// The code page of "scripts\game.ini" [Loca] CodePage, DEFAULT_CODE_PAGE without the file or key.
unsigned ReadCodePage();

// The shown name of a savegame name; bytes the code page cannot convert are widened one by one.
std::u16string NameText(const std::string& name, unsigned codePage);
// The savegame name of a typed name: false (and nothing stored) when the name does not convert
// exactly into the code page or would pass MAX_NAME_BYTES bytes, so two typed names never map to
// one file.
bool NameBytes(const std::u16string& text, unsigned codePage, std::string& name);

}  // namespace NSavegameList

// The regular files "*.tm2" of the save folder (extension matched without regard to case;
// folders and links skipped), sorted by CompareSavegameFiles. Reads nothing but the folder.
void ListSavegames(std::vector<SavegameFileInfo>& files);
// Whether name + ".tm2" is in the save folder, names matched without regard to case.
bool SavegameExists(const char* name);
// Deletes exactly the file that SavegameExists finds; true on success.
bool DeleteSavegame(const char* name);
// The last write of name + ".tm2" in the save folder, local time; false when it is not there.
bool SavegameTime(const std::string& name, SavegameTimestamp& time);
