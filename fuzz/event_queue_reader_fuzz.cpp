// The event queue reader on arbitrary bytes, in the current record layout and in the one of
// saves up to version 1062 (chosen by the first byte). A refused input must leave an empty
// queue; an accepted one must run its due events and save again. The seeds hold a record of
// every event class, alone and all together.
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "services/CQuestionStore.h"
#include "support/EventSamples.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NSimFixtures::RegisterClasses();
    const auto folder = NTestSupport::FuzzSeedFolder("event_queue_reader_fuzz");
    auto put = [&](const char* name) {
        auto bytes = WriteTwoPass([](CMemStream& s) { g_EventSystem.MemoryWrite(s); });
        bytes.insert(bytes.begin(), 0);  // the current layout
        NTestSupport::WriteFuzzSeed(folder, name, std::string(bytes.begin(), bytes.end()));
    };
    NSimFixtures::Reset();
    put("empty_queue");
    NSimFixtures::BuildSmallWorld();
    put("three_events");
    CEventHandle h;
    for (std::uint32_t i = 0; i < 40; ++i)
        (new NSimFixtures::CTickEvent(i))->Start(h, 20 + i % 5);
    CEventBase* removed = nullptr;
    g_EventSystem.RemoveElement(h, removed);
    delete removed;
    put("grown_pool");
    for (std::uint8_t id = 0; id < 35; ++id) {
        NEventSamples::Reset();
        NEventSamples::MakeSample(id).release()->Start(h, 100);
        put(("class_" + std::to_string(id)).c_str());
    }
    NEventSamples::Reset();
    for (std::uint8_t id = 0; id < 35; ++id)
        NEventSamples::MakeSample(id).release()->Start(h, 100 + id % 7);
    put("every_class");
    NSimFixtures::Reset();
    // Saves up to 1062: per slot start, link, serial, class id, payload, 'Q'; here the classes
    // that only old savegames hold.
    std::string old = {char(1), 3, 0, 3, 0, 0, 0, 32, 0};
    const std::string slots[3] = {std::string("\x20\0\0\0\x01\0\x01\0\x04\xff\xff\x08\0Q", 14),
                                  std::string("\x20\0\0\0\x02\0\x01\0\x0b\x01Q", 11),
                                  std::string("\x20\0\0\0\x03\0\x01\0\x12\xff\xff\x04\0Q", 14)};
    for (const std::string& slot : slots)
        old += slot;
    old += "QQ";
    NTestSupport::WriteFuzzSeed(folder, "old_layout_legacy_classes", old);
    // One singleton in two slots (a damaged save): refused, and each object freed once.
    std::string twice = {char(0), 2, 0, 2, 0, 0, 0, 32, 0};
    for (const char link : {char(1), char(2)})
        twice += std::string("\x1b\x64\0\0\0\x01\x02\x03\x04Q", 10) + link + std::string("\0\x01\0", 3);
    twice += "QQ";
    NTestSupport::WriteFuzzSeed(folder, "singleton_twice", twice);
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NSimFixtures::RegisterClasses();
    if (size == 0)
        return 0;
    const std::uint32_t version = (data[0] & 1) != 0 ? 1062 : NSimFixtures::VERSION;
    CMemStream in(data + 1, std::uint32_t(size - 1));
    bool loaded = false;
    try {
        g_EventSystem.MemoryRead(in, version);
        loaded = true;
    } catch (const CLoadExeption&) {
    } catch (const NOrvane::CException&) {
    }
    if (!loaded && g_EventSystem.GetCount() != 0)
        std::abort();  // a refused block leaves an empty queue
    if (loaded) {
        const auto first = WriteTwoPass([](CMemStream& s) { g_EventSystem.MemoryWrite(s); });
        CMemStream again(first.data(), std::uint32_t(first.size()));
        g_EventSystem.MemoryRead(again, NSimFixtures::VERSION);
        if (WriteTwoPass([](CMemStream& s) { g_EventSystem.MemoryWrite(s); }) != first)
            std::abort();
        for (std::uint32_t now = 0; now < 64; ++now)
            g_EventSystem.RunDue(now * 4096);
    }
    NSimFixtures::Reset();
    GetQuestionStore().Clear();
    GetMessageSystem().Reset();
    return 0;
}
