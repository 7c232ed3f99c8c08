// The game's global allocation operators put a tracking header before every block and chain all
// live blocks in one list, newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

namespace NTrackedMemory {

// The header directly before the memory handed out: 32 bytes, so the memory keeps malloc's
// alignment. The program never records where a block was allocated; its file and function are
// always "[unknown]" and its line 0, so they are not stored.
struct SHeader {
    SHeader* newer;
    SHeader* older;
    std::uint32_t size;
    std::uint32_t line;
    std::uint32_t mark1;
    std::uint32_t mark2;

    const char* File() const { return "[unknown]"; }
    const char* Function() const { return "[unknown]"; }
};
static_assert(sizeof(SHeader) == 32, "the tracking header is 32 bytes");

constexpr std::uint32_t MARK1 = 0xcafebabe;
constexpr std::uint32_t MARK2 = 0xfaceface;

// What the allocation operators throw when memory runs out.
class CBadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// The newest live block, null when none.
SHeader* Newest();

// Test hook: asked with the size of every allocation before memory is taken; true makes that
// allocation fail as if memory had run out (operator new throws CBadAllocation, the nothrow forms
// return null). Null switches it off. Tests only; the program never sets it.
void SetFailureForTest(std::function<bool(std::size_t)> fail);

}  // namespace NTrackedMemory

void* TrackedMalloc(std::size_t size);
void TrackedFree(void* pointer);
