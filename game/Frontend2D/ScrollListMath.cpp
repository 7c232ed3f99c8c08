/*
 * Stateless integer arithmetic for a scrolled list. Heights, gaps and offsets share one unit, and
 * an entry's pitch is its height plus the gap. EntriesPerPage yields the page size that
 * OffsetForEntry takes as perPage, and sums that could overflow 32 bits are made in 64 bits and
 * clamped before narrowing.
 */
#include "Frontend2D/ScrollListMath.h"

#include <algorithm>

namespace NScrollList {

std::uint32_t EntriesPerPage(std::int32_t areaHeight, std::int32_t entryHeight, std::int32_t gap)
{
    const std::int32_t pitch = entryHeight + gap;
    // Guards the division: a pitch of 0 would divide by zero, and a negative one would turn into a
    // huge unsigned count.
    if (pitch <= 0 || areaHeight <= 0)
        return 0;
    return static_cast<std::uint32_t>(areaHeight / pitch);
}

std::int32_t OffsetForEntry(int index, int mode, std::uint32_t perPage, int count, std::int32_t entryHeight,
                            std::int32_t gap, std::int32_t areaHeight, std::int32_t extent)
{
    // i counts the entries that end at the area's lower edge. Index 10, pitch 20, area 100,
    // perPage 5, top mode: 11 + 5 - 1 = 15, and 15 * 20 - 100 = 200, which is the entry's own top.
    std::int64_t i = static_cast<std::int64_t>(index) + 1;
    if (mode == kModeTop)
        i = std::min<std::int64_t>(i + perPage - 1, count);
    else if (mode == kModeMiddle)
        i = std::min<std::int64_t>(i + perPage / 2 - 1, count);
    std::int64_t offset = i * (static_cast<std::int64_t>(entryHeight) + gap) - areaHeight;
    offset = std::min<std::int64_t>(offset, extent);
    return static_cast<std::int32_t>(std::max<std::int64_t>(offset, 0));
}

bool FullyVisible(std::int32_t top, std::int32_t height, std::int32_t areaHeight)
{
    return top >= 0 && static_cast<std::int64_t>(top) + height <= areaHeight;
}

std::int32_t WheelValue(std::int32_t value, int delta, std::int32_t increaseStep, std::int32_t decreaseStep,
                        std::int32_t minimum, std::int32_t maximum)
{
    const std::int64_t moved =
        delta < 0 ? static_cast<std::int64_t>(value) + increaseStep : static_cast<std::int64_t>(value) - decreaseStep;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it and the
    // result is the minimum.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, minimum, std::max(minimum, maximum)));
}

int ArrowTarget(int selected, int count, int key)
{
    if (selected < 0 || selected >= count)
        return -1;
    if (key == 0x28)
        return selected + 1 < count ? selected + 1 : -1;
    if (key == 0x26)
        return selected > 0 ? selected - 1 : -1;
    return -1;
}

}  // namespace NScrollList
