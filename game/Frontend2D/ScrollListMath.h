// The arithmetic of the game's scrolled lists: entries per page, the scroll offset that brings
// an entry to the top, middle or bottom of the area, the wheel's step and the keys' moves of
// the selection. The list controller applies the results to its scroll bar and area.
#pragma once

#include <cstdint>

namespace NScrollList {

constexpr int kModeTop = 0;
constexpr int kModeMiddle = 1;
constexpr int kModeBottom = 2;

// area height / (entry height + gap); 0 when an entry takes no room.
std::uint32_t EntriesPerPage(std::int32_t areaHeight, std::int32_t entryHeight, std::int32_t gap);

// The offset that shows the entry of the index by the mode, capped at the scroll extent and
// raised to 0.
std::int32_t OffsetForEntry(int index, int mode, std::uint32_t perPage, int count, std::int32_t entryHeight,
                            std::int32_t gap, std::int32_t areaHeight, std::int32_t extent);

// True when an entry whose top is at y (relative to the area) is wholly inside it.
bool FullyVisible(std::int32_t top, std::int32_t height, std::int32_t areaHeight);

// The scroll bar's value after a wheel turn: a negative delta adds the increase step, any other
// subtracts the decrease step; clamped to [minimum, maximum].
std::int32_t WheelValue(std::int32_t value, int delta, std::int32_t increaseStep, std::int32_t decreaseStep,
                        std::int32_t minimum, std::int32_t maximum);

// The index the selection moves to with the down (0x28) or up (0x26) arrow, or -1 when it stays
// (the last entry going down, the first going up, any other key). No wrap.
int ArrowTarget(int selected, int count, int key);

}  // namespace NScrollList
