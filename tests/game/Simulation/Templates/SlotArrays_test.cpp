// The slot arrays and the object manager: slots, serials, chains, growth, their stream blocks
// and the checks a damaged block meets on loading.
#include "Simulation/Templates/SimuArrayDyn.h"
#include "Simulation/Templates/SimuArrayFixed.h"
#include "Simulation/Templates/SimuArrayPointer.h"
#include "Simulation/Templates/THandler.h"
#include "Simulation/Templates/TSlotRecord.h"

#include "OrvaneException.h"

#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct CThing;
using CThingHandle = THandle<6, CThing>;

struct CThing {
    explicit CThing(CThingHandle h = CThingHandle()) : handle(h) {}
    virtual ~CThing() = default;
    CThingHandle GetHandle() const { return handle; }
    void SetHandle(CThingHandle h) { handle = h; }
    std::uint8_t GetKind() const { return 1; }
    std::uint32_t GetTypeId() const { return typeId; }
    void MemoryWrite(CMemStream& s) const { s.WriteU32(value); }
    void MemoryRead(CMemStream& s, std::uint32_t) { value = s.ReadU32(); }

    CThingHandle handle;
    std::uint32_t value = 0;
    std::uint32_t typeId = 7;
};

struct SRecord {
    bool IsInUse() const { return inUse != 0; }
    CThingHandle GetHandle() const { return handle; }
    void SetInUse(CThingHandle h)
    {
        inUse = 1;
        handle = h;
    }
    void ClearInUse() { inUse = 0; }
    void MemoryWrite(CMemStream& s) const
    {
        s.WriteU8(inUse);
        if (inUse != 0)
            s.WriteU32(handle.GetValue());
    }
    void MemoryRead(CMemStream& s, std::uint32_t)
    {
        inUse = s.ReadU8();
        if (inUse != 0)
            s.ReadHandle(handle);
    }
    std::uint8_t inUse = 0;
    CThingHandle handle;
};

using CFixed = SimuArrayFixed<CThing, CThingHandle>;
using CDyn = SimuArrayDyn<SRecord, CThingHandle>;
using CPointer = SimuArrayPointer<CThing, CThingHandle>;
using CManager = THandler<CThing, CThingHandle>;

template <class A>
std::vector<std::uint8_t> Save(A& array)
{
    return WriteTwoPass([&](CMemStream& s) { array.MemoryWrite(s); });
}

template <class A>
int LoadFailure(A& array, const std::vector<std::uint8_t>& bytes, std::string* module = nullptr)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    try {
        array.MemoryRead(in, 1089);
    } catch (const CLoadExeption& e) {
        if (module != nullptr)
            *module = e.GetFile();
        return e.GetLine();
    }
    return 0;
}

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

TEST(SlotArray, FirstAllocGrowsTo32AndNewestIsVisitedFirst)
{
    CFixed array;
    const CThingHandle a = array.Alloc();
    const CThingHandle b = array.Alloc();
    EXPECT_EQ(array.GetCount(), 32);
    EXPECT_EQ(a.GetSlotIndex(), 0);
    EXPECT_EQ(a.GetSerial(), 1u);
    EXPECT_EQ(b.GetSlotIndex(), 1);
    ASSERT_NE(array.GetFirst(), nullptr);
    EXPECT_EQ(array.GetFirst()->GetHandle(), b);
    EXPECT_EQ(array.GetNext(b)->GetHandle(), a);
    EXPECT_EQ(array.GetNext(a), nullptr);
}

// The search takes the objects in the walk's order (newest first, a freed slot skipped) and
// gives the first that answers, or none.
TEST(SlotArray, FindFirstAnswersTheFirstMatchOfTheWalk)
{
    CFixed array;
    std::vector<CThingHandle> handles;
    for (const std::uint32_t value : {5u, 7u, 5u, 9u}) {
        handles.push_back(array.Alloc());
        array.Get(handles.back())->value = value;
    }
    const auto first = [&](std::uint32_t value) {
        return array.FindFirst([value](const CThing& t) { return t.value == value; });
    };
    std::vector<CThingHandle> walk;
    for (const CThing* t = array.GetFirst(); t != nullptr; t = array.GetNext(t->GetHandle()))
        walk.push_back(t->GetHandle());
    ASSERT_EQ(walk, (std::vector<CThingHandle>{handles[3], handles[2], handles[1], handles[0]}));
    ASSERT_NE(first(5), nullptr);
    EXPECT_EQ(first(5)->GetHandle(), handles[2]) << "two match: the walk meets the newer first";
    EXPECT_EQ(first(4), nullptr);
    array.Free(handles[2]);
    ASSERT_NE(first(5), nullptr);
    EXPECT_EQ(first(5)->GetHandle(), handles[0]);
    EXPECT_EQ(first(9)->GetHandle(), handles[3]);
    CFixed empty;
    EXPECT_EQ(empty.FindFirst([](const CThing&) { return true; }), nullptr);
}

TEST(SlotArray, StaleHandleFailsAfterSlotReuse)
{
    CFixed array;
    const CThingHandle first = array.Alloc();
    array.Free(first);
    const CThingHandle second = array.Alloc();
    EXPECT_EQ(second.GetSlotIndex(), 0);
    EXPECT_EQ(second.GetSerial(), 2u);
    EXPECT_EQ(array.Get(first), nullptr);
    ASSERT_NE(array.Get(second), nullptr);
    array.Free(first);  // stale: the newer object stays
    EXPECT_NE(array.Get(second), nullptr);
}

TEST(SlotArray, SerialWrapsFrom2047ToZero)
{
    CFixed array;
    CThingHandle h = array.Alloc();
    for (int i = 0; i < 2046; ++i) {
        array.Free(h);
        h = array.Alloc();
    }
    EXPECT_EQ(h.GetSerial(), 2047u);
    array.Free(h);
    h = array.Alloc();
    EXPECT_EQ(h.GetSerial(), 0u);
    EXPECT_NE(array.Get(h), nullptr);
}

TEST(SlotArray, FullArrayFailsTheAllocationCleanly)
{
    CDyn array;
    array.SetGrowStep(4096);  // fewer regrowths; the cap is the same
    for (int i = 0; i < 65534; ++i)
        ASSERT_FALSE(array.Alloc().IsEmpty()) << i;
    EXPECT_EQ(array.GetCount(), 65534);
    EXPECT_TRUE(array.Alloc().IsEmpty());
    EXPECT_EQ(array.GetCount(), 65534);
    // A freed slot can be taken again.
    const CThingHandle h = CThingHandle(CObjectHandle::Make(100, 6, 1).GetValue());
    array.Free(h);
    EXPECT_EQ(array.Alloc().GetSlotIndex(), 100);
}

TEST(SlotArray, EmptyArrayRoundTripsAsHeaderAndEndMarker)
{
    CFixed array;
    const auto bytes = Save(array);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xff, 0xff, 32, 0, 'e'}));
    CFixed back;
    EXPECT_EQ(LoadFailure(back, bytes), 0);
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(back.GetFirstUsed(), 0xffff);
}

TEST(SlotArray, SaveLoadSaveIsByteIdentical)
{
    CFixed fixed;
    CDyn dyn;
    for (int i = 0; i < 40; ++i) {
        fixed.Get(fixed.Alloc())->value = std::uint32_t(i * 3);
        dyn.Alloc();
    }
    fixed.Free(CThingHandle(CObjectHandle::Make(5, 6, 1).GetValue()));
    dyn.Free(CThingHandle(CObjectHandle::Make(7, 6, 1).GetValue()));
    const auto fixedBytes = Save(fixed);
    const auto dynBytes = Save(dyn);
    CFixed fixedBack;
    CDyn dynBack;
    ASSERT_EQ(LoadFailure(fixedBack, fixedBytes), 0);
    ASSERT_EQ(LoadFailure(dynBack, dynBytes), 0);
    EXPECT_EQ(Save(fixedBack), fixedBytes);
    EXPECT_EQ(Save(dynBack), dynBytes);
    EXPECT_EQ(fixedBack.Get(CThingHandle(CObjectHandle::Make(9, 6, 1).GetValue()))->value, 27u);
    EXPECT_EQ(dynBack.Get(CThingHandle(CObjectHandle::Make(7, 6, 1).GetValue())), nullptr);
}

TEST(SlotArray, DamagedBlocksAreRefused)
{
    CFixed array;
    array.Alloc();
    array.Alloc();
    array.Alloc();  // slots 2 -> 1 -> 0 on the used chain
    const auto good = Save(array);
    // Layout: 8 header bytes, 32 slot words, then per slot a flag (+4 payload bytes), then 'e'.
    struct {
        const char* label;
        void (*damage)(std::vector<std::uint8_t>&);
        int number;
    } cases[] = {
        {"slot flag 2", [](std::vector<std::uint8_t>& b) { b[8 + 32 * 4] = 2; }, 114},
        {"end marker", [](std::vector<std::uint8_t>& b) { b.back() = 'x'; }, 121},
        {"used chain loops", [](std::vector<std::uint8_t>& b) { PutU16(b, 8 + 0 * 4, 2); }, 125},
        {"used chain leaves an occupied slot out", [](std::vector<std::uint8_t>& b) { PutU16(b, 8 + 1 * 4, 0xffff); },
         125},
        {"first used out of range", [](std::vector<std::uint8_t>& b) { PutU16(b, 4, 40); }, 125},
        {"free chain runs into the used chain", [](std::vector<std::uint8_t>& b) { PutU16(b, 8 + 31 * 4, 0); }, 125},
        {"count above 65534", [](std::vector<std::uint8_t>& b) { PutU16(b, 0, 0xffff); }, 125},
        {"truncated", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }, 111},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        CFixed back;
        std::string module;
        const int number = LoadFailure(back, bytes, &module);
        EXPECT_EQ(number, c.number) << c.label;
        EXPECT_TRUE(module == "SimuArrayFixed" || module == CMemStream::MODULE) << c.label;
    }
}

// Each table of a block read whose memory cannot be had is refused with its own number; the
// array is left empty and reads the block afterwards.
TEST(SlotArray, TablesThatCannotBeHadAreRefused)
{
    CFixed fixed;
    CDyn dyn;
    for (int i = 0; i < 3; ++i) {
        fixed.Get(fixed.Alloc())->value = std::uint32_t(i + 5);
        dyn.Alloc();
    }
    const auto fixedBytes = Save(fixed);
    const auto dynBytes = Save(dyn);
    // The allocations of a read, in order: the slot words, the object pointers or records, then
    // each object.
    const struct {
        const char* label;
        bool isDyn;
        std::size_t nth;
        SLoadRefusal refusal;
    } cases[] = {
        {"fixed slot words", false, 1, {CFixed::MODULE, 80}}, {"fixed pointer table", false, 2, {CFixed::MODULE, 89}},
        {"fixed object", false, 3, {CFixed::MODULE, 105}},    {"dyn slot words", true, 1, {CDyn::MODULE, 75}},
        {"dyn records", true, 2, {CDyn::MODULE, 83}},
    };
    for (const auto& c : cases) {
        CFixed fixedBack;
        CDyn dynBack;
        const auto& bytes = c.isDyn ? dynBytes : fixedBytes;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        {
            const auto fail = CFailAllocations::Nth(c.nth);
            EXPECT_EQ(LoadRefusal([&] {
                          if (c.isDyn)
                              dynBack.MemoryRead(in, 1089);
                          else
                              fixedBack.MemoryRead(in, 1089);
                      }),
                      c.refusal)
                << c.label;
            EXPECT_EQ(fail.Fired(), 1u) << c.label;
        }
        EXPECT_EQ(c.isDyn ? dynBack.GetCount() : fixedBack.GetCount(), 0) << c.label;
        if (c.isDyn) {
            ASSERT_EQ(LoadFailure(dynBack, bytes), 0) << c.label;
            EXPECT_EQ(Save(dynBack), bytes) << c.label;
        } else {
            ASSERT_EQ(LoadFailure(fixedBack, bytes), 0) << c.label;
            EXPECT_EQ(Save(fixedBack), bytes) << c.label;
        }
    }
}

TEST(SlotArray, DynRecordNotInUseFailsTheLookup)
{
    CDyn array;
    const CThingHandle h = array.Alloc();
    ASSERT_NE(array.Get(h), nullptr);
    array.Get(h)->ClearInUse();
    EXPECT_EQ(array.Get(h), nullptr);
    // On the used chain without its mark: refused on load.
    std::string module;
    CDyn back;
    EXPECT_EQ(LoadFailure(back, Save(array), &module), CDyn::CHAINS);
    EXPECT_EQ(module, "SimuArrayDyn");
}

TEST(SlotArray, PointerArrayCreatesObjectsByKind)
{
    static CPointer::Factory factories[3] = {nullptr, []() -> CThing* { return new CThing(); },
                                             []() -> CThing* { return nullptr; }};
    CPointer array(factories, 2);
    CThing* thing = new CThing();
    thing->value = 77;
    const CThingHandle h = array.Add(thing);
    const auto bytes = Save(array);
    CPointer back(factories, 2);
    ASSERT_EQ(LoadFailure(back, bytes), 0);
    ASSERT_NE(back.Get(h), nullptr);
    EXPECT_EQ(back.Get(h)->value, 77u);
    EXPECT_EQ(Save(back), bytes);

    CPointer noFactory(factories, 1);
    EXPECT_EQ(LoadFailure(noFactory, bytes), 53);
    auto nullKind = bytes;
    nullKind[8 + 32 * 4 + 1] = 2;  // the kind byte of slot 0
    CPointer nullResult(factories, 3);
    EXPECT_EQ(LoadFailure(nullResult, nullKind), 68);
}

namespace {

// A thing whose construction fails while the flag is set.
struct CFragile : CThing {
    explicit CFragile(CThingHandle h = CThingHandle()) : CThing(h)
    {
        if (failing)
            throw std::runtime_error("no thing");
    }
    static inline bool failing = false;
};

// A kind of thing that only a factory can make.
struct CAbstractThing : CThing {
    using CThing::CThing;
    virtual void Act() = 0;
};

struct CConcreteThing : CAbstractThing {
    using CAbstractThing::CAbstractThing;
    void Act() override {}
};

}  // namespace

TEST(SlotArray, AFailedConstructionGivesItsSlotBack)
{
    SimuArrayFixed<CFragile, CThingHandle> array;
    const CThingHandle a = array.Alloc();
    CFragile::failing = true;
    EXPECT_THROW(array.Alloc(), std::runtime_error);
    CFragile::failing = false;
    EXPECT_EQ(array.GetFirst()->GetHandle(), a);
    EXPECT_EQ(array.GetNext(a), nullptr);
    EXPECT_EQ(array.Alloc().GetSlotIndex(), 1);
}

TEST(SlotArray, AFullObjectArrayRefusesTheNextObject)
{
    CFixed fixed;
    CPointer pointer;
    fixed.SetGrowStep(4096);
    pointer.SetGrowStep(4096);
    for (int i = 0; i < 65534; ++i) {
        ASSERT_FALSE(fixed.Alloc().IsEmpty()) << i;
        ASSERT_FALSE(pointer.Add(new CThing()).IsEmpty()) << i;
    }
    EXPECT_TRUE(fixed.Alloc().IsEmpty());
    CThing* refused = new CThing();
    EXPECT_TRUE(pointer.Add(refused).IsEmpty());
    delete refused;
    EXPECT_EQ(fixed.GetCount(), 65534);
    EXPECT_EQ(pointer.GetCount(), 65534);
}

// An array of a kind that only factories make cannot read an occupied slot by itself.
TEST(SlotArray, AnArrayWithoutFactoriesRefusesObjectsOfAnAbstractKind)
{
    static SimuArrayPointer<CAbstractThing, CThingHandle>::Factory factories[] = {
        []() -> CAbstractThing* { return new CConcreteThing(); }};
    SimuArrayPointer<CAbstractThing, CThingHandle> pointer(factories, 1);
    SimuArrayFixed<CAbstractThing, CThingHandle> plain;
    const auto empty = Save(pointer);
    pointer.Add(new CConcreteThing());
    const auto one = Save(pointer);
    std::string module;
    EXPECT_EQ(LoadFailure(plain, empty, &module), 0);
    EXPECT_EQ(LoadFailure(plain, one, &module), 105);
    EXPECT_EQ(module, "SimuArrayFixed");
    EXPECT_EQ(plain.GetFirst(), nullptr);
}

namespace {

// The manager's objects write their own handle, so the reader can give it back.
struct CNote : CThing {
    using CThing::CThing;
    void MemoryWrite(CMemStream& s) const
    {
        s.WriteHandle(handle);
        s.WriteU32(value);
    }
};

CNote* MakeNote(CThingHandle h, const void* data)
{
    std::uint32_t type = 0;
    std::memcpy(&type, data, 4);
    if (type == 9)
        return nullptr;
    CNote* t = new CNote(h);
    t->typeId = type;
    return t;
}

CNote* ReadNote(CMemStream& s, std::uint32_t)
{
    CNote* t = new CNote();
    s.ReadHandle(t->handle);
    t->value = s.ReadU32();
    return t;
}

struct CNoteManager : THandler<CNote, CThingHandle> {
    CNoteManager()
    {
        RegisterType(7, MakeNote, ReadNote);
        RegisterType(9, MakeNote, ReadNote);
    }
};

const std::uint32_t SEVEN = 7, NINE = 9;

}  // namespace

TEST(ObjectManager, RegistryRejectsDuplicatesAndUnknownTypes)
{
    CNoteManager manager;
    try {
        manager.RegisterType(7, MakeNote, ReadNote);
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::RegisterType : Trying to register duplicate typeid");
    }
    const std::uint32_t unknown = 3;
    try {
        manager.CreateElement(&unknown);
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::CreateElement - Unknown object type. Creation failed.");
    }
}

namespace {

CNote* MakeMarkedNote(CThingHandle h, const void* data)
{
    CNote* t = MakeNote(h, data);
    t->value = 0xabcd;
    return t;
}

}  // namespace

// A test's own kind stands in for a type while its scope lasts, and what stood before (the
// registered kind, or none) stands again afterwards, so that tests in one process keep apart.
TEST(ObjectManager, AScopedKindStandsInForItsTypeAndGivesItBack)
{
    CNoteManager manager;
    const std::uint32_t three = 3;
    {
        NTestSupport::TScopedTypes<CNoteManager> kinds(manager);
        kinds.Set(7, MakeMarkedNote, ReadNote);
        kinds.Set(3, MakeMarkedNote, ReadNote);
        kinds.Set(9, nullptr, nullptr);
        EXPECT_EQ(manager.CreateAndGet(&SEVEN)->value, 0xabcdu) << "the scoped kind replaces the registered one";
        EXPECT_EQ(manager.CreateAndGet(&three)->value, 0xabcdu) << "a type without a kind gets the scoped one";
        EXPECT_FALSE(manager.IsRegistered(9)) << "null factories take the type away";
        kinds.Set(7, MakeNote, ReadNote);  // set twice in one scope: the first kind comes back
    }
    EXPECT_EQ(manager.CreateAndGet(&SEVEN)->value, 0u);
    EXPECT_FALSE(manager.IsRegistered(3));
    EXPECT_TRUE(manager.IsRegistered(9));
    try {
        manager.CreateElement(&three);
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::CreateElement - Unknown object type. Creation failed.");
    }
}

TEST(ObjectManager, NullFromTheFactoryLeavesNoSlotLinked)
{
    CNoteManager manager;
    const CThingHandle a = manager.CreateElement(&SEVEN);
    try {
        manager.CreateElement(&NINE);
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "THandler::CreateElement - Create function returned null pointer");
    }
    EXPECT_EQ(manager.GetLiveCount(), 1);
    EXPECT_EQ(manager.GetFirst()->GetHandle(), a);
    EXPECT_EQ(manager.GetNext(manager.GetFirst()), nullptr);
    EXPECT_EQ(manager.CreateElement(&SEVEN).GetSlotIndex(), 1);
}

namespace {

CNote* ReadNoNote(CMemStream&, std::uint32_t)
{
    return nullptr;
}

}  // namespace

TEST(ObjectManager, NullFromTheReaderFailsTheLoad)
{
    CNoteManager manager;
    manager.CreateElement(&SEVEN);
    manager.CreateElement(&SEVEN);
    const auto good = Save(manager);
    CNoteManager back;
    NTestSupport::TScopedTypes<CNoteManager> kinds(back);
    kinds.Set(7, MakeNote, ReadNoNote);
    std::string module;
    EXPECT_EQ(LoadFailure(back, good, &module), CNoteManager::BAD_OBJECT);
    EXPECT_EQ(module, CNoteManager::MODULE);
    EXPECT_EQ(back.GetLiveCount(), 0);
}

TEST(ObjectManager, EmptiedManagerStartsAtSlotZeroWithTheSerialGoingOn)
{
    CNoteManager manager;
    const CThingHandle a = manager.CreateElement(&SEVEN);
    const CThingHandle b = manager.CreateElement(&SEVEN);
    EXPECT_EQ(a.GetSerial(), 0u);
    EXPECT_EQ(b.GetSerial(), 1u);
    EXPECT_EQ(manager.GetCount(), 10);
    manager.Delete(a);
    manager.Delete(a);  // stale: nothing
    EXPECT_EQ(manager.Get(b), manager.GetFirst());
    manager.Delete(b);
    EXPECT_EQ(manager.GetCount(), 0);
    const CThingHandle c = manager.CreateElement(&SEVEN);
    EXPECT_EQ(c.GetSlotIndex(), 0);
    EXPECT_EQ(c.GetSerial(), 2u);
    EXPECT_EQ(manager.Get(a), nullptr);
}

TEST(ObjectManager, BlockRoundTripsAndDamageIsRefused)
{
    CNoteManager manager;
    for (int i = 0; i < 4; ++i)
        manager.CreateElement(&SEVEN);
    manager.Delete(CThingHandle(CObjectHandle::Make(1, 6, 1).GetValue()));
    const auto good = Save(manager);
    CNoteManager back;
    ASSERT_EQ(LoadFailure(back, good), 0);
    EXPECT_EQ(Save(back), good);
    EXPECT_EQ(back.GetLiveCount(), 3);

    // Layout: 4 header words, u16 free count 1, free slot, 10 links.
    struct {
        const char* label;
        std::size_t at;
        std::uint16_t value;
    } cases[] = {
        {"live count wrong", 2, 5},
        {"used head out of range", 4, 12},
        {"free slot out of range", 10, 30},
        {"free slot holds an object", 10, 2},
        {"link out of range", 12 + 2 * 3, 11},
        {"used chain loops", 12 + 2 * 0, 3},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        PutU16(bytes, c.at, c.value);
        CNoteManager damaged;
        EXPECT_EQ(LoadFailure(damaged, bytes), CNoteManager::BAD_CHAINS) << c.label;
    }
}

// A block whose input ends inside a record leaves an empty array: its chains are not checked
// yet, and one slot linking to itself must never be walked (the world's clear walks them).
TEST(SlotArray, BlockEndingInsideARecordLeavesNoUncheckedChain)
{
    // One slot, first used 0, its slot word linking to itself (serial 1), flag 1, then the
    // record cut short.
    const std::vector<std::uint8_t> fixedBlock = {1, 0, 0xff, 0xff, 0, 0, 32, 0, 0, 0, 1, 0, 1, 7, 7};
    CFixed fixed;
    fixed.Alloc();
    EXPECT_EQ(LoadFailure(fixed, fixedBlock), 111);
    EXPECT_EQ(fixed.GetCount(), 0u);
    EXPECT_EQ(fixed.GetFirst(), nullptr);

    // The pointer array's record starts with its kind and handle.
    static CPointer::Factory factories[2] = {nullptr, []() -> CThing* { return new CThing(); }};
    const std::vector<std::uint8_t> pointerBlock = {1, 0, 0xff, 0xff, 0, 0, 32,   0,    0, 0,
                                                    1, 0, 1,    1,    0, 0, 0x26, 0x00, 9};
    CPointer pointer(factories, 2);
    EXPECT_EQ(LoadFailure(pointer, pointerBlock), 111);
    EXPECT_EQ(pointer.GetCount(), 0u);
    EXPECT_EQ(pointer.GetFirst(), nullptr);

    const std::vector<std::uint8_t> dynBlock = {1, 0, 0xff, 0xff, 0, 0, 32, 0, 0, 0, 1, 0, 1, 7};
    CDyn dyn;
    EXPECT_EQ(LoadFailure(dyn, dynBlock), 111);
    EXPECT_EQ(dyn.GetCount(), 0u);
    EXPECT_EQ(dyn.GetFirst(), nullptr);
}

// The array's walks go on from each record's own handle: a record naming another slot would send
// them round in a loop, so it is refused; one naming no slot of the array ends a walk.
TEST(SlotArray, DynRecordNamingAnotherSlotIsRefused)
{
    CDyn array;
    const CThingHandle a = array.Alloc();
    const CThingHandle b = array.Alloc();
    const auto good = Save(array);
    CDyn back;
    ASSERT_EQ(LoadFailure(back, good), 0);
    for (const auto& [label, named, number] : {std::tuple{"own slot", a.GetValue(), 0},
                                               std::tuple{"the other record's slot", b.GetValue(), CDyn::WRONG_SLOT},
                                               std::tuple{"no slot of the array", CThingHandle().GetValue(), 0}}) {
        array.Get(a)->handle = CThingHandle(named);
        EXPECT_EQ(LoadFailure(back, Save(array)), number) << label;
    }
}

// A walk kept from call to call is collected again after every change of the array: after each
// step it is what a fresh collection gives, and read-only use leaves it as it is.
TEST(SlotArray, AKeptWalkFollowsEveryChangeOfTheArray)
{
    static CPointer::Factory factories[2] = {nullptr, []() -> CThing* { return new CThing(); }};
    CPointer array(factories, 2);
    SHandleWalk<CThingHandle> walk;
    std::vector<CThingHandle> held;
    std::vector<std::uint8_t> saved;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first", [&] { held.push_back(array.Alloc()); }},
        {"second", [&] { held.push_back(array.Alloc()); }},
        {"added", [&] { held.push_back(array.Add(new CThing())); }},
        {"middle freed", [&] { array.Free(held[1]); }},
        {"slot taken again", [&] { held[1] = array.Alloc(); }},
        {"grown past 32",
         [&] {
             for (int i = 0; i < 40; ++i)
                 held.push_back(array.Alloc());
         }},
        {"saved", [&] { saved = Save(array); }},
        {"head freed", [&] { array.Free(held.back()); }},
        {"cleared", [&] { array.Clear(); }},
        {"loaded", [&] { ASSERT_EQ(LoadFailure(array, saved), 0); }},
        {"refused load",
         [&] {
             ASSERT_NE(LoadFailure(array, {1, 2, 3}), 0);
         }},
        {"after refusal", [&] { held.assign(1, array.Alloc()); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        std::vector<CThingHandle> fresh;
        array.CollectHandles(fresh);
        EXPECT_EQ(array.RefreshWalk(walk), fresh) << name;
        const std::uint32_t version = array.GetVersion();
        (void)array.Get(held[0]), (void)array.GetFirst(), (void)array.CollectHandles(fresh);
        EXPECT_EQ(array.GetVersion(), version) << name << ": reading changed nothing";
    }
    EXPECT_EQ(array.RefreshWalk(walk).size(), 1u);
}

// A stepped walk visits the objects the walk began with that still exist: not one a step ended,
// not one a step added, not a new object in the slot of an ended one.
TEST(SlotArray, AStepCanEndAndAddObjectsDuringTheWalk)
{
    CFixed array;
    std::vector<CThingHandle> h;
    for (int i = 0; i < 4; ++i)
        h.push_back(array.Alloc());  // walked newest first: h[3], h[2], h[1], h[0]
    SHandleWalk<CThingHandle> walk;
    std::vector<CThingHandle> seen;
    array.StepWalk(walk, [&](CThing& thing, CThingHandle handle) {
        seen.push_back(handle);
        EXPECT_EQ(thing.GetHandle(), handle);
    });
    EXPECT_EQ(seen, (std::vector<CThingHandle>{h[3], h[2], h[1], h[0]}));

    seen.clear();
    CThingHandle added;
    array.StepWalk(walk, [&](CThing&, CThingHandle handle) {
        seen.push_back(handle);
        if (handle == h[3]) {
            array.Free(h[1]);
            added = array.Alloc();  // takes the slot h[1] left, with a new serial
            array.Free(h[3]);
        }
    });
    EXPECT_EQ(added.GetSlotIndex(), h[1].GetSlotIndex());
    EXPECT_EQ(seen, (std::vector<CThingHandle>{h[3], h[2], h[0]}));
    seen.clear();
    array.StepWalk(walk, [&](CThing&, CThingHandle handle) { seen.push_back(handle); });
    EXPECT_EQ(seen, (std::vector<CThingHandle>{added, h[2], h[0]}));
}

// The walk asks ahead for the record PREFETCH_AHEAD places on while the array is as the walk
// found it: in walk order, for the walks of as many objects and of one more and one fewer, and
// no more once a step changed the array (the record it would name may be gone).
TEST(SlotArray, AStepWalkAsksAheadOnlyOfRecordsTheWalkStillHolds)
{
    constexpr std::size_t AHEAD = CFixed::PREFETCH_AHEAD;
    for (const std::size_t count : {AHEAD - 1, AHEAD, AHEAD + 1, AHEAD + 4}) {
        CFixed array;
        for (std::size_t i = 0; i < count; ++i)
            array.Alloc();
        SHandleWalk<CThingHandle> walk;
        std::vector<CThingHandle> order;
        array.CollectHandles(order);
        std::vector<CThingHandle> stepped, asked;
        array.StepWalk(
            walk, [&](CThing&, CThingHandle handle) { stepped.push_back(handle); },
            [&](const CThing& ahead) {
                EXPECT_EQ(array.Get(ahead.GetHandle()), &ahead);
                asked.push_back(ahead.GetHandle());
            });
        EXPECT_EQ(stepped, order) << count << " objects";
        const std::vector<CThingHandle> expected(order.begin() + std::ptrdiff_t(std::min(AHEAD, count)), order.end());
        EXPECT_EQ(asked, expected) << count << " objects";

        if (count <= AHEAD)
            continue;
        // The first step ends the object the walk would ask for next: nothing is asked after it.
        asked.clear();
        stepped.clear();
        array.StepWalk(
            walk,
            [&](CThing&, CThingHandle handle) {
                stepped.push_back(handle);
                if (stepped.size() == 1)
                    array.Free(order[AHEAD + 1 < count ? AHEAD + 1 : 1]);
            },
            [&](const CThing& ahead) {
                EXPECT_EQ(array.Get(ahead.GetHandle()), &ahead);
                asked.push_back(ahead.GetHandle());
            });
        EXPECT_EQ(asked, std::vector<CThingHandle>{order[AHEAD]}) << count << " objects";
        EXPECT_EQ(stepped.size(), count - 1) << count << " objects";
    }
}

namespace {

// A record whose block is the shared in-use mark alone.
struct SMarked : TSlotRecord<CThingHandle> {
    template <class V>
    void Fields(V& v)
    {
        MarkFields(v);
    }
    void MemoryWrite(CMemStream& s) const { WriteFields(s, *this); }
    void MemoryRead(CMemStream& s, std::uint32_t version) { ReadFields(s, version, *this); }
};

// The bytes of a block as its layout lists them.
struct SBlockBytes {
    std::vector<std::uint8_t> bytes;
    SBlockBytes& U8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    SBlockBytes& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
    SBlockBytes& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
    // The header of an array grown once to 32 slots whose first `used` slots were taken in
    // order: the newest first on the used chain, each slot at serial 1, the rest free.
    SBlockBytes& Header(std::uint16_t used)
    {
        U16(32).U16(used).U16(used != 0 ? std::uint16_t(used - 1) : 0xffff).U16(32);
        for (std::uint32_t s = 0; s < 32; ++s)
            U32(s < used ? 1u << 16 | (s == 0 ? 0xffffu : s - 1) : s + 1);
        return *this;
    }
};

}  // namespace

// Every kind's block, byte for byte: a layout slip in any field would leave older savegames
// unreadable even where a round trip of the new layout still agrees with itself.
TEST(SlotArray, EachKindWritesItsBlockInItsLayout)
{
    CFixed fixed;
    fixed.Get(fixed.Alloc())->value = 0x11;
    fixed.Get(fixed.Alloc())->value = 0x22;
    SBlockBytes fixedBytes;
    fixedBytes.Header(2).U8(1).U32(0x11).U8(1).U32(0x22);
    for (int s = 2; s < 32; ++s)
        fixedBytes.U8(0);
    fixedBytes.U8('e');
    EXPECT_EQ(Save(fixed), fixedBytes.bytes);

    static CPointer::Factory factories[2] = {nullptr, []() -> CThing* { return new CThing(); }};
    CPointer pointer(factories, 2);
    CThing* thing = new CThing();
    thing->value = 0x33;
    const CThingHandle h = pointer.Add(thing);
    SBlockBytes pointerBytes;
    pointerBytes.Header(1).U8(1).U8(1).U32(h.GetValue()).U32(0x33);
    for (int s = 1; s < 32; ++s)
        pointerBytes.U8(0);
    pointerBytes.U8('e');
    EXPECT_EQ(Save(pointer), pointerBytes.bytes);

    CDyn dyn;
    const CThingHandle a = dyn.Alloc();
    const CThingHandle b = dyn.Alloc();
    SBlockBytes dynBytes;
    dynBytes.Header(2).U8(1).U32(a.GetValue()).U8(1).U32(b.GetValue());
    for (int s = 2; s < 32; ++s)
        dynBytes.U8(0);
    dynBytes.U8('e');
    EXPECT_EQ(Save(dyn), dynBytes.bytes);
    SimuArrayDyn<SMarked, CThingHandle> marked;
    marked.Alloc();
    marked.Alloc();
    EXPECT_EQ(Save(marked), dynBytes.bytes);

    // Each kind reads its own layout back to the same bytes, the pointer array seen as a plain
    // one too.
    CFixed fixedBack;
    CPointer pointerBack(factories, 2);
    CDyn dynBack;
    SimuArrayFixed<CThing, CThingHandle>& asFixed = pointerBack;
    ASSERT_EQ(LoadFailure(fixedBack, fixedBytes.bytes), 0);
    ASSERT_EQ(LoadFailure(asFixed, pointerBytes.bytes), 0);
    ASSERT_EQ(LoadFailure(dynBack, dynBytes.bytes), 0);
    EXPECT_EQ(Save(fixedBack), fixedBytes.bytes);
    EXPECT_EQ(Save(asFixed), pointerBytes.bytes);
    EXPECT_EQ(Save(dynBack), dynBytes.bytes);
    ASSERT_NE(pointerBack.Get(h), nullptr);
    EXPECT_EQ(pointerBack.Get(h)->value, 0x33u);
}

// The presence byte of a slot: the arrays take only 0 and 1, the object manager any byte but 0
// as an object.
TEST(SlotArray, SlotFlagsAreTakenAtTheirEdge)
{
    CFixed fixed;
    fixed.Alloc();
    const auto fixedGood = Save(fixed);
    CNoteManager manager;
    manager.CreateElement(&SEVEN);
    const auto managerGood = Save(manager);
    // The manager: 5 header words, no free slot, 10 links, then slot 0's flag.
    const std::size_t managerFlag = 10 + 10 * 2;
    ASSERT_EQ(managerGood[managerFlag], 1);
    const struct {
        std::uint8_t flag;
        int fixedNumber;
        std::uint16_t managerLive;
    } cases[] = {{0, 125, 0}, {1, 0, 1}, {2, 114, 1}, {0xff, 114, 1}};
    for (const auto& c : cases) {
        auto bytes = fixedGood;
        bytes[8 + 32 * 4] = c.flag;
        if (c.flag == 0)
            bytes.erase(bytes.begin() + 8 + 32 * 4 + 1, bytes.begin() + 8 + 32 * 4 + 5);
        CFixed back;
        EXPECT_EQ(LoadFailure(back, bytes), c.fixedNumber) << int(c.flag);

        auto managerBytes = managerGood;
        managerBytes[managerFlag] = c.flag;
        if (c.flag == 0)  // without the type id, handle and value of the note
            managerBytes.erase(managerBytes.begin() + managerFlag + 1, managerBytes.begin() + managerFlag + 13);
        CNoteManager managerBack;
        if (c.flag == 0) {
            // An empty slot 0 that the used chain and the live count still name.
            EXPECT_EQ(LoadFailure(managerBack, managerBytes), CNoteManager::BAD_CHAINS);
        } else {
            ASSERT_EQ(LoadFailure(managerBack, managerBytes), 0) << int(c.flag);
            EXPECT_EQ(managerBack.GetLiveCount(), c.managerLive);
            EXPECT_EQ(Save(managerBack), managerGood) << int(c.flag);
        }
    }
}

// A manager whose block is refused is left empty: the links it read are not walked, and the
// objects read before the fault are gone.
TEST(ObjectManager, ARefusedBlockLeavesTheManagerEmpty)
{
    CNoteManager manager;
    for (int i = 0; i < 3; ++i)
        manager.CreateElement(&SEVEN);
    auto bytes = Save(manager);
    // The used chain 2 -> 1 -> 0 made to loop at its end, after every object has been read.
    PutU16(bytes, 10 + 2 * 0, 2);
    CNoteManager back;
    back.CreateElement(&SEVEN);
    EXPECT_EQ(LoadFailure(back, bytes), CNoteManager::BAD_CHAINS);
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(back.GetLiveCount(), 0);
    EXPECT_EQ(back.GetFirst(), nullptr);
    // It reads a good block afterwards.
    const auto good = Save(manager);
    ASSERT_EQ(LoadFailure(back, good), 0);
    EXPECT_EQ(Save(back), good);
}
