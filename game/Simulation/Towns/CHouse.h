// A house of a town: a building record reached by its handle (type 14). So far the house is the
// two bytes the scheduled events read (kind and state), its owner office and its waiting mark;
// the buildings, their plots and their block join it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CHouse {
public:
    static constexpr std::uint8_t STATE_FINISHED = 0x80;

    virtual ~CHouse() = default;

    std::uint8_t GetKind() const { return m_kind; }
    std::uint8_t GetState() const { return m_state; }
    bool IsFinished() const { return (m_state & STATE_FINISHED) != 0; }
    CKontorHandle GetOwnerOffice() const { return m_office; }
    // Marks the building as waiting for its materials.
    void MarkWaiting() { m_waiting = 1; }
    bool IsWaiting() const { return m_waiting != 0; }
    // The town's building plot test (mode 2); it passes until the plots exist.
    bool TestPlot(std::uint8_t mode) const;

    void SetKind(std::uint8_t kind) { m_kind = kind; }
    void SetState(std::uint8_t state) { m_state = state; }
    void SetOwnerOffice(CKontorHandle office) { m_office = office; }

private:
    std::uint8_t m_kind = 0;
    std::uint8_t m_state = 0;
    std::uint8_t m_waiting = 0;
    CKontorHandle m_office;
};

// The house of a handle, found through the owner of handle type 14 (null without one).
CHouse* ResolveHouse(CGebaeudeHandle house);

// The wood (good 2) and brick (good 3) barrels a construction of a building kind needs, as the
// building data give them (0 until they are loaded).
struct SBuildingMaterials {
    std::int32_t wood = 0;
    std::int32_t bricks = 0;
};
SBuildingMaterials GetBuildingMaterials(std::uint8_t kind);
void SetBuildingMaterials(std::uint8_t kind, SBuildingMaterials materials);
