// A captain for hire (character type 12, in the tavern): the tavern face of a captain record who
// waits for an employer. In a dialog the player picks one of his convoys lying in the town or one
// of his single ships there and hires the captain: on a convoy the captain takes its command, on
// a single ship a new convoy is founded around the ship. The character leaves once the captain
// is hired or gone.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CNPCSelectList.h"

class CCaptain;

class CCaptainNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 12;
    // Dialog states.
    static constexpr std::uint32_t STATE_OFFER = 1;
    static constexpr std::uint32_t STATE_NEW_CONVOY = 2;
    static constexpr std::uint32_t STATE_REPLACED = 3;
    // Hire status: the convoy limit of the rank is reached, exactly 100 convoys, another allowed.
    static constexpr std::uint8_t HIRE_LIMIT = 0;
    static constexpr std::uint8_t HIRE_HUNDRED = 1;
    static constexpr std::uint8_t HIRE_ALLOWED = 2;

    // {type 12, town, captain}.
    struct SCreateData {
        std::uint32_t type;
        std::uint32_t town;
        std::uint32_t captain;
    };

    explicit CCaptainNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}
    ~CCaptainNPC() override;

    // Null for a captain record that is not in use or that already commands a convoy.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // Portrait of a captain: his skill sum / 5 + 32.
    static std::uint8_t PortraitOf(const CCaptain& captain);
    // The convoy limit of a rank for hiring (ranks 0-16).
    static std::uint32_t ConvoyLimit(std::uint32_t rank);

    CCaptainHandle GetCaptain() const override { return m_captain; }
    const CNPCSelectList& GetSelection() const { return m_selection; }
    std::uint8_t GetHireStatus() const { return m_hireStatus; }
    CConvoyHandle GetHiredConvoy() const { return m_convoy; }
    bool GetLeaveFlag() const { return m_leave != 0; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    bool DestroyAfterDialog() const override;
    void ForceToLeave() override { m_leave = 1; }
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    // Throws "Invalid dialog return data!" when the selection is neither a ship in use nor a
    // convoy; nothing changes then.
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void HireFields(V& v)
    {
        v.Handle(m_captain);
        v.U8(m_leave);
    }

private:
    // The captain record while it is in use and still stands for this character.
    CCaptain* OwnCaptain() const;
    void ClearDialogPart();

    CCaptainHandle m_captain;
    std::uint8_t m_leave = 0;
    // The dialog part, rebuilt at every start.
    CNPCSelectList m_selection;
    CConvoyHandle m_convoy;
    std::uint8_t m_hireStatus = HIRE_ALLOWED;
    std::int32_t m_shownCost = 0;
};
