// A tavern character of a mission (character type 11, in the tavern): placed in a town for a
// limited time; the mission writes every page it shows (OnText, OnVoice) and hears the player's
// answers (OnNPCDlgButton). When its time runs out or the mission sends it away it leaves the
// town, telling its mission (OnNPCDestroy).
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CNPCSelectList.h"

#include <string>

class CMission;

class CTavernNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 11;
    // Saves from this version on hold the mission's script name.
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1020;

    // {type 11 (or 10 for the market), mission, town, leave time}.
    struct SCreateData {
        std::uint32_t type;
        std::uint32_t mission;
        std::uint32_t town;
        std::uint32_t leaveTime;
    };

    explicit CTavernNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // Null unless the town and the mission exist.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    CMissionHandle GetMission() const { return m_mission; }
    CEventHandle GetLeaveEvent() const { return m_leaveEvent; }
    const std::string& GetScriptName() const { return m_scriptName; }
    std::int32_t GetPageKind() const { return m_pageKind; }
    const CNPCSelectList& GetSelection() const { return m_selection; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    // Throws "CTavernNPC::DialogData - unsupported dialog type" for a mission page of a kind
    // other than 1, 2 and 13.
    void DialogData(CNPCDialogData& page) override;
    // True unless the mission is still offering itself.
    bool HasOffer() const override;
    bool DestroyAfterDialog() const override;
    void OnNPCEvent() override;
    void ForceToLeave() override;
    // Tells the mission, then leaves; throws "CTavernNPC::Destroy - Mission finished before npc
    // destruction" when the mission is gone.
    void Destroy() override;
    // Destroy; a character whose mission ended first leaves untold, so that it does not stay in
    // the town for good.
    void Leave() override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    // Throws "CTavernNPC::PrepareDialog - Bad mission handle!" without the mission.
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;
    // Moves the leave time (the caller checked it lies ahead): never earlier than one tick
    // after the current one.
    void SetTimer(std::uint32_t time);

    template <class V>
    void TavernFields(V& v)
    {
        v.Handle(m_mission);
        v.Handle(m_leaveEvent);
        v.Since(VERSION_SCRIPT_NAME).Text8(m_scriptName);
        v.Until(VERSION_SCRIPT_NAME - 1).Skip(1);
        if constexpr (V::IS_READER)
            if (v.GetVersion() < VERSION_SCRIPT_NAME)
                m_scriptName = "???";
    }

protected:
    CTavernNPC(CNPCHandle handle, std::uint32_t type) : CNPC(handle, type) {}
    // The shared part of the tavern and market characters' creation.
    static bool Place(CTavernNPC& npc, const SCreateData& data, std::uint32_t place, std::uint8_t portraitBase);
    CMission* Mission() const;
    void ResetConversation();
    // The event goes to the mission when it still exists; its answer, else 0.
    std::int32_t Tell(const class CMissionEvent& event) const;

    CMissionHandle m_mission;
    CEventHandle m_leaveEvent;
    std::string m_scriptName = "???";
    CNPCSelectList m_selection;
    std::int32_t m_pageKind = 0;
};
