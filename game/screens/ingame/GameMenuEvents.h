// The town menu's events for the missions: every opening and closing of a menu, view or window
// goes to the world's event source as "OnGameMenu" (menu, sub-id, opened, value 1, value 2).
// The same five values are also announced through a signal the interface can follow.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>

namespace NGameMenuEvents {

// Menu ids of the events the in-game screen raises itself.
constexpr std::uint32_t MENU_CONVOY_VIEW = 14;
constexpr std::uint32_t MENU_SHIP_VIEW = 16;
constexpr std::uint32_t MENU_SEA_MAP = 22;

// Raises the event on the world's event source, then emits Raised.
void Raise(std::uint32_t menu, std::uint32_t sub, std::uint32_t opened, std::int32_t value1, std::int32_t value2);

sigc::signal<void(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t)>& Raised();

}  // namespace NGameMenuEvents
