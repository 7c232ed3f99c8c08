// What the harbour battle and the island battle share: the player's battle ships fight a town's
// or a pirate island's defence buildings in a sea battle at the coast, shown in the town view;
// the show, wait, fight and marker steps, the evaluation's counts and the save layout.
#pragma once

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleBuildingEntry.h"
#include "Simulation/Battles/CBattleShipEntry.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstdint>
#include <memory>

class CKonvoi;

// What a battle at a coast asks of the screens: the in-game screen enters the town-battle view
// (its markers over the ships, the view on the steered ship), places the markers while the fight
// runs and leaves the view again. Without one the battle runs unseen.
class ITownBattleView {
public:
    virtual ~ITownBattleView() = default;
    // The town view shows the battle at the town (the empty handle for a pirate island).
    virtual void Show(CBattle& battle, CStadtHandle town) = 0;
    virtual void PlaceMarkers(CBattle& battle) = 0;
    virtual void Leave(CBattle& battle) = 0;
    // The screen's town becomes the town and the view switches to it.
    virtual void ShowTown(CStadtHandle town) = 0;
};
void SetTownBattleView(ITownBattleView* view);
ITownBattleView* GetTownBattleView();

class CDefenceBattle : public CBattle {
public:
    static constexpr int ENTRIES = 10;
    static constexpr std::int32_t BAD_COUNT = 1;
    static constexpr std::int32_t BAD_STATE = 2;
    static constexpr std::uint32_t VERSION_VIEW = 1076;

    CDefenceBattle();
    ~CDefenceBattle() override;

    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoy : CConvoyHandle(); }
    CSeaBattle* GetSeaBattle() const override { return m_seaBattle.get(); }
    bool IsStarting() const override { return m_state < 4; }
    bool AllowsSave() const override { return false; }

    std::int32_t GetState() const { return m_state; }
    std::uint8_t GetShipCount() const { return m_shipCount; }
    std::uint8_t GetDefenceCount() const { return m_defenceCount; }
    std::uint8_t GetDuelFlag() const { return m_duelFlag; }
    bool IsShown() const { return m_viewFlag != 0; }
    const CBattleShipEntry& GetShipEntry(int i) const { return m_ships[i]; }
    const CBattleBuildingEntry& GetDefenceEntry(int i) const { return m_defences[i]; }
    // A defence entry's combatant still stands in the sea battle.
    bool DefenceStands(const CBattleBuildingEntry& entry) const;

protected:
    // The convoy's battle ships and the defences go into a coast sea battle of the orientation.
    void SetUpFight(CKonvoi& convoy, std::uint8_t orientation);
    bool AddDefence(CGebaeudeHandle building, std::uint32_t owner, std::uint8_t kind, std::uint8_t column,
                    std::uint8_t row);
    void Show(CStadtHandle town);
    void WaitForStart();
    void Fight();
    void LeaveView();
    // Counts standing defences and afloat ships and lowers the convoy's morale by the losses;
    // with all set the sunk ships' losses count as well.
    void CountOutcome(bool sunkCount, std::uint32_t& standing, std::uint32_t& afloat);
    void AskOnce(std::uint8_t question, std::uint32_t p1, std::uint32_t p2);
    // The duel step: starts the duel of the kind once; true when it vanished without a word.
    bool DuelStep(std::int32_t kind);
    void BookBooty(std::int32_t booty) const;

    // The save layout: the sea battle, the fields, then the used entries.
    template <class V, class H>
    void DefenceFields(V& v, H& place, std::uint32_t version, const char* module, std::int32_t countLine)
    {
        (void)version;
        v.Handle(m_convoy);
        v.Handle(m_attacker);
        v.Handle(place);
        v.S32(m_state);
        v.U8(m_shipCount);
        v.U8(m_defenceCount);
        v.Check(m_shipCount <= ENTRIES && m_defenceCount <= ENTRIES, module, countLine);
        v.U8(m_duelFlag);
        v.Since(VERSION_VIEW).U8(m_viewFlag, std::uint8_t(0));
        v.Since(VERSION_VIEW).S32(m_question, std::int32_t(-1));
    }
    // The sea battle comes first in the block; a reader makes it anew from what it reads.
    template <class V>
    void SeaBattleFields(V& v)
    {
        v.Block(*m_seaBattle);
    }
    // The used entries (their counts read before); a reader empties the others.
    template <class V>
    void EntryFields(V& v)
    {
        if constexpr (V::IS_READER) {
            for (CBattleShipEntry& e : m_ships)
                e = CBattleShipEntry();
            for (CBattleBuildingEntry& e : m_defences)
                e = CBattleBuildingEntry();
        }
        for (int i = 0; i < m_shipCount; ++i)
            v.Object(m_ships[i]);
        for (int i = 0; i < m_defenceCount; ++i)
            v.Object(m_defences[i]);
    }

    std::unique_ptr<CSeaBattle> m_seaBattle;
    CBattleShipEntry m_ships[ENTRIES];
    CBattleBuildingEntry m_defences[ENTRIES];
    CConvoyHandle m_convoy;
    CHaendlerHandle m_attacker;
    std::int32_t m_question = -1;
    std::int32_t m_state = 0;
    std::uint8_t m_shipCount = 0;
    std::uint8_t m_defenceCount = 0;
    std::uint8_t m_duelFlag = 0;
    std::uint8_t m_viewFlag = 0;
    std::uint8_t m_duelNotified = 0;
};
