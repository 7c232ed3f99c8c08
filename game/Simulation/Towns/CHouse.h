// One building record of a town or a pirate island: its handle, its plantation ring, its owner
// office, when its construction ends, its kind (in-use bit, owner class, type), its state (stage,
// shown complete, complete) and its anchor cell on the house map. The records of one town live
// inline in the town's house list.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <cstdint>
#include <functional>

class ITownLayout;

class CHouse;
class CHouseMap;
using CHouseArray = SimuArrayDyn<CHouse, CGebaeudeHandle>;

class CHouse {
public:
    static constexpr const char* MODULE = "House";
    static constexpr std::uint8_t STATE_SHOWN_COMPLETE = 0x40;
    static constexpr std::uint8_t STATE_COMPLETE = 0x80;
    static constexpr std::uint8_t STATE_FINISHED = STATE_COMPLETE;
    enum EOwnerClass : std::uint8_t { OWNER_TOWN = 0, OWNER_TRADER = 1, OWNER_PLAYER = 2 };

    // The slot array's in-use mark (kind bit 0).
    bool IsInUse() const { return (m_kind & 1) != 0; }
    void SetInUse(CGebaeudeHandle handle);
    void ClearInUse() { m_kind = std::uint8_t(m_kind & ~1); }

    // Takes a slot of the list and fills it (owner class from the office, construction from the
    // type's BAUTAGE, a plantation as a ring of one with one part). Null when no slot is left.
    static CHouse* Create(CHouseArray& list, CKontorHandle owner, std::uint8_t type, std::uint8_t x, std::uint8_t y,
                          std::uint8_t stage);
    // Leaves the plantation ring (the main loses a part) and frees the slot; in the shown town its
    // ground is cleared first.
    void Remove(CHouseArray& list);
    // Completes the building when its time has come; true when it did.
    bool CheckCompletion(bool visible);
    // Hands the building (and its whole ring) to another office of the same town.
    bool ChangeOwner(CHouseArray& list, CKontorHandle office, bool moveWorkers);
    // Makes this new record a field of the plantation main; in the shown town both show again.
    bool AttachToGroup(CHouseArray& list, CGebaeudeHandle main);
    CGebaeudeHandle GetGroupMain(const CHouseArray& list) const;
    CGebaeudeHandle ChooseRemovablePart(const CHouseArray& list) const;
    // Moves a house one level toward target (0-5) when its countdown has run out.
    void StepHouseLevel(std::uint8_t target, bool visible);
    void GetProgress(std::uint32_t& done, std::uint32_t& total);
    std::uint32_t GetDaysLeft() const;
    bool IsAdjacentTo(const CHouse& other) const;
    bool IsAdjacentToCell(std::uint8_t x, std::uint8_t y) const;
    bool CanExtend(std::uint8_t type) const;
    bool IsField() const;
    void SetTowerSite(std::uint8_t x, std::uint8_t y, std::uint8_t site);
    void SetTowerSiteIfUnset(std::uint8_t x, std::uint8_t y);

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v);

    CGebaeudeHandle GetHandle() const { return m_handle; }
    CGebaeudeHandle GetNextInGroup() const { return m_nextInGroup; }
    void SetNextInGroup(CGebaeudeHandle h) { m_nextInGroup = h; }
    CKontorHandle GetOwner() const { return m_owner; }
    std::uint32_t GetCompletionTime() const { return m_completionTime; }
    void SetCompletionTime(std::uint32_t t) { m_completionTime = t; }
    std::uint8_t GetType() const { return std::uint8_t(m_kind >> 3); }
    std::uint8_t GetOwnerClass() const { return std::uint8_t((m_kind >> 1) & 3); }
    std::uint8_t GetKind() const { return m_kind; }
    std::uint8_t GetState() const { return m_state; }
    std::uint8_t GetStage() const { return std::uint8_t(m_state & 0x3f); }
    void SetStage(std::uint8_t stage) { m_state = std::uint8_t((m_state & 0xc0) | (stage & 0x3f)); }
    bool IsComplete() const { return (m_state & STATE_COMPLETE) != 0; }
    void SetComplete() { m_state = std::uint8_t(m_state | STATE_COMPLETE); }
    std::uint8_t GetX() const { return m_x; }
    std::uint8_t GetY() const { return m_y; }
    // The variant bits of the kind byte ((kind >> 1) & 3), the owner class.
    std::uint8_t GetVariantBits() const { return GetOwnerClass(); }

    // The names the scheduled events use.
    bool IsFinished() const { return IsComplete(); }
    CKontorHandle GetOwnerOffice() const { return m_owner; }
    void SetKind(std::uint8_t kind) { m_kind = kind; }
    void SetState(std::uint8_t state) { m_state = state; }
    void SetOwnerOffice(CKontorHandle office) { m_owner = office; }
    // A harbour tower waiting for its goods: its completion moves to a day after a full
    // construction time from now; the mark stays until the record is read again.
    void MarkWaiting();
    bool IsWaiting() const { return m_waiting != 0; }
    // The town's plot test the construction event asks: whether the town's house map has a
    // plot nearest to this building's cell, of the plot kind of the mode (2 a plot, 3 a marked
    // plot, with the marked search's own failure mark).
    bool TestPlot(CHouseMap& map, std::uint8_t mode) const;
    // An office building's production level (frames below 100) shown at the record's cell: handed
    // to the town view's receiver when one is installed and the record is not a field.
    void ShowProductionFrame(std::uint8_t frame) const;
    // Places the record's objects in the town's layout (the fields' tiles, or the building by its
    // view code, variant and owner class with its construction progress); a town square places
    // nothing here, its tiles come with the map.
    void Show(ITownLayout& view);
    // Clears the layout's highlights and highlights the building, or every member of a
    // plantation's ring (at most four: a main record by its cell, a field by its 36 cells).
    void Highlight(const CHouseArray& list, ITownLayout& view) const;
    // A market or a tavern shows its bustle (large frame 2) at its cell; other records nothing.
    void ShowBusy(ITownLayout& view) const;
    using ProductionFrameReceiver = std::function<void(const CHouse&, std::uint8_t)>;
    static void SetProductionFrameReceiver(ProductionFrameReceiver receiver);

private:
    // The view's layout while the owner office's town is the one shown, else null.
    ITownLayout* ShownLayout() const;
    // Owner class of an office: 0 when it does not resolve, 2 for the player's, else 1.
    static std::uint8_t OwnerClassOf(CKontorHandle office);
    void SetOwner(CKontorHandle office, std::uint8_t ownerClass);

    CGebaeudeHandle m_handle;
    CGebaeudeHandle m_nextInGroup;
    CKontorHandle m_owner;
    std::uint32_t m_completionTime = 0;
    std::uint8_t m_kind = 0;
    std::uint8_t m_state = 0;
    std::uint8_t m_x = 0;
    std::uint8_t m_y = 0;
    std::uint8_t m_waiting = 0;  // not saved
};

// The house of a handle through the owner of handle type 14, when one is installed (building
// handles belong to their town's house list; CStadt::GetHouseByHandle asks the town first).
CHouse* ResolveHouse(CGebaeudeHandle house);

// The wood (good 2) and brick (good 3) barrels a building of a kind byte (type x 8 + owner class
// x 2 + in use) needs: HOLZ and ZIEGEL of its type.
struct SBuildingMaterials {
    std::int32_t wood = 0;
    std::int32_t bricks = 0;
};
SBuildingMaterials GetBuildingMaterials(std::uint8_t kind);
void SetBuildingMaterials(std::uint8_t kind, SBuildingMaterials materials);
