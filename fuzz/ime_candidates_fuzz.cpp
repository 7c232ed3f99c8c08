// The input-method handler's candidate-list reader on arbitrary bytes from the input method: it
// never reads outside the list, and every candidate it takes has an offset word in the list.
#include "Src/CW32IMHandler.h"
#include "support/FuzzSeeds.h"

#include "Win32Imm.h"
#include "Win32Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HWND Window()
{
    static HWND window = [] {
        setenv("TM2_WINDOW", "headless", 1);
        return NWin32::CreateGameWindow("ime", 800, 600);
    }();
    return window;
}

// The bytes of a list as the stand-in's input method writes it.
std::string ListBytes(const NWin32::SImmCandidates& list)
{
    HIMC context = ImmCreateContext();
    HIMC before = ImmAssociateContext(Window(), context);
    NWin32::ImmOpenCandidates(Window(), list);
    const DWORD size = ImmGetCandidateListW(context, 0, nullptr, 0);
    std::string bytes(size, '\0');
    ImmGetCandidateListW(context, 0, reinterpret_cast<CANDIDATELIST*>(bytes.data()), size);
    ImmAssociateContext(Window(), before);
    ImmDestroyContext(context);
    NWin32::DispatchWindowMessages(Window(), nullptr);  // drops the queued notification
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto folder = NTestSupport::FuzzSeedFolder("ime_candidates_fuzz");
    NWin32::SImmCandidates list;
    for (const char16_t* c : {u"\u65e5", u"\u65e5\u672c", u"\u4e8c", u"\u8377", u"\u6e2f"})
        list.candidates.push_back(c);
    list.selection = 3;
    list.pageSize = 2;
    NTestSupport::WriteFuzzSeed(folder, "five.bin", ListBytes(list));
    NTestSupport::WriteFuzzSeed(folder, "empty.bin", ListBytes(NWin32::SImmCandidates()));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NVelLib::CW32IMHandler handler(Window());
    handler.EnableIMInput(true);
    NWin32::ImmOpenCandidateBytes(Window(), std::string(reinterpret_cast<const char*>(data), size));
    handler.ProcessMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    NWin32::DispatchWindowMessages(Window(), nullptr);
    // Every candidate stands on an offset word of the list.
    if (handler.Candidates().candidates.size() * sizeof(DWORD) > size)
        __builtin_trap();
    return 0;
}
