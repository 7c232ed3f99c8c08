// The pages of the town menu's logbook and chronicle windows: each window asks for the page of a
// slot (in the window's page order) and passes its tab switches on. A slot whose page is not made
// yet gets none, and the window shows its page of a page to come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CBaseControl;
class ITownMenu;

namespace NLogbookPages {

// Logbook page slots: 0 messages and missions, 1 company, 2 balance, 3 problems, 4 successes,
// 5 trade routes, 6 map pieces.
std::unique_ptr<CBaseControl> MakeLogbookPage(std::size_t slot);
// Chronicle page slots: 0 events, 1 nations, 2 pirates, 3 towns, 4 statistics.
std::unique_ptr<CBaseControl> MakeChroniclePage(std::size_t slot);

// The problems page's town signal to the slot (nothing for another page).
void ConnectProblemTown(CBaseControl* problemsPage, const std::function<void(std::uint32_t)>& slot);
// The successes page's town menu, which opens its artefact display (nothing for another page).
void ConnectSuccesses(CBaseControl* successesPage, ITownMenu* menu);
// The tab the logbook opens on (0x111 or 0x222) from the player's newest entry.
std::int32_t LogbookStartTab();
// The messages page's mode for a logbook tab; nothing for other tabs or another page.
void OnLogbookTab(CBaseControl* messagesPage, std::int32_t key);
// The statistics page's kind for a chronicle tab (0xcc, 0xdd, 0xee; -1 any other).
void OnChronicleTab(CBaseControl* statisticsPage, std::int32_t key);

}  // namespace NLogbookPages
