// The player's attack on a town from the land side (battle type 2): how many men go ashore, the
// fight on the land battlefield shown in the town view, its outcome, and the town-battle questions
// after it (a sword duel, raid or annexation, the goods transfer) before the survivors go back to
// the convoy. It blocks the world tick in every state until it finishes.
#pragma once

#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CLandBattleControl.h"

#include <sigc++/sigc++.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CKonvoi;
class CLandBattle;
class CStadt;

// What the land battle asks of the screens: the town view and the land-battle display. The
// in-game screen installs it; without one the battle runs unseen.
class ILandBattleView {
public:
    virtual ~ILandBattleView() = default;
    // The screen's town becomes the battle's town, the view switches to the land battle and
    // centres on the battlefield; the convoy's ship lies in the harbour.
    virtual void Show(CLandBattle& battle) = 0;
    // One creature per unit, once the field is set up.
    virtual void AddUnits(CLandBattle& battle) = 0;
    // Every 20th fight step: the deaths, swords, muskets and gate blows of the units.
    virtual void CombatSounds(CLandBattle& battle) = 0;
    // Leaves the land-battle view: the unit creatures go; the town view shows the town again.
    virtual void Leave(CLandBattle& battle) = 0;
    // The town view switches to the town when it shows it (after an annexation).
    virtual void ShowTown(CStadtHandle town) = 0;
};
void SetLandBattleView(ILandBattleView* view);
ILandBattleView* GetLandBattleView();

// The sword duel a land battle may end with: starts the duel battle for the battle (owner, the
// strength factor and the kind 1 + town defeated) and answers its handle, or the empty handle.
using LandDuelStarter = std::function<CBattleHandle(CBattleHandle owner, double factor, std::int32_t kind)>;
void SetLandDuelStarter(LandDuelStarter starter);
// Starts the duel through the installed starter (the land, harbour and island battles end with
// one); the empty handle without a starter.
CBattleHandle StartBattleDuel(CBattleHandle owner, double factor, std::int32_t kind);

// The running fight as a save holds it: what changes of the field, the units and the control
// while the fight runs (the ground itself is built again from the town).
struct SLandFightState {
    struct SUnit {
        std::int32_t kind = -1;
        std::uint16_t men = 0;
        std::uint64_t position[2] = {0, 0};
        std::uint8_t heading = 0;
        std::uint64_t waypoint[2] = {0, 0};
        std::uint8_t running = 0;
        std::int32_t stamina = 0;
        std::int32_t order = 0;
        std::int16_t orderCell[2] = {0, 0};
        // The target unit as side and slot, the target gate as its index; -1 none.
        std::int8_t targetSide = -1, targetSlot = -1, targetGate = -1;
        std::uint8_t thinking = 0;
        std::uint8_t needsPath = 0;
        std::int32_t retryCount = 0;
        std::int32_t action = -1;
        std::vector<SGridPos> path;
    };
    std::uint32_t passCounter = 0;
    std::uint8_t maskFlag = 1;
    std::uint16_t gateStrength[2] = {0, 0};
    std::int32_t winner = -1;
    std::uint8_t locked = 0;
    std::int32_t nextThinker[2] = {0, 0};
    std::vector<SGridPos> occupied;
    SUnit units[2][CLandArmy::UNITS];
};

class CLandBattle : public CBattle {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\LandBattle";
    static constexpr std::int32_t BAD_STATE = 1;
    static constexpr std::int32_t BAD_FIGHT = 2;
    static constexpr std::uint32_t STEP_PERIOD = 50;
    static constexpr std::int32_t FINISHED = 15;
    enum EResult : std::uint8_t { DEFEATED = 0x1, DUEL = 0x2, ANNEX = 0x4, LOST = 0x80 };
    enum EQuestion : std::uint8_t {
        Q_LOST = 3,
        Q_SURRENDERS = 4,
        Q_DEFEATED = 5,
        Q_RAID = 6,
        Q_ANNEXED = 7,
        Q_DUEL_STARTS = 8,
        Q_TROOPS = 9,
        Q_DUEL_WON = 11,
        Q_DUEL_LOST = 12,
        Q_TRANSFER = 27,
    };

    static bool CanStart(CConvoyHandle convoy);

    std::uint8_t GetType() const override { return LAND; }
    bool IsFinished() const override { return m_state >= FINISHED; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override { return m_attacker; }
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoy : CConvoyHandle(); }
    CStadtHandle GetTown() const override { return m_town; }
    bool IsStarting() const override { return m_state < 14; }
    bool AllowsSave() const override { return false; }

    void Init(CConvoyHandle convoy);
    void Retreat();
    // For the land-battle display: the units and men of each kind of one army.
    bool CountUnitsForHud(int side, std::uint32_t& units0, std::uint32_t& units1, std::uint32_t& men0,
                          std::uint32_t& men1) const;

    // The save block: handles, the men and arms, the steps, the state and the outcome.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_attacker);
        v.Handle(m_convoy);
        v.Handle(m_town);
        v.U32(m_swordsmen);
        v.U32(m_musketeers);
        v.U32(m_cutlasses);
        v.U32(m_muskets);
        v.U32(m_crew);
        v.U32(m_stepsFought);
        v.U32(m_extraSteps);
        v.S32(m_state);
        v.U8(m_result);
        v.U8(m_annexNation);
        v.U8(m_duelFlag);
        v.Check(m_state >= 0 && m_state <= FINISHED, MODULE, BAD_STATE);
        // A battle saved in the fight carries the fight on, so that it goes on as it went.
        if (v.Presence(m_fightSaved != 0)) {
            if constexpr (V::IS_READER)
                m_fightSaved = 1;
            FightFields(v, m_fight);
        }
    }

    std::int32_t GetState() const { return m_state; }
    std::uint8_t GetResult() const { return m_result; }
    std::uint32_t GetStepLimit() const { return m_stepLimit; }
    std::uint32_t GetStepsFought() const { return m_stepsFought; }
    std::uint32_t GetExtraSteps() const { return m_extraSteps; }
    std::uint32_t GetSwordsmen() const { return m_swordsmen; }
    std::uint32_t GetMusketeers() const { return m_musketeers; }
    std::uint32_t GetTownSwordsmen() const { return m_townSwordsmen; }
    std::uint32_t GetTownMusketeers() const { return m_townMusketeers; }
    std::uint8_t GetDuelFlag() const { return m_duelFlag; }
    bool IsShown() const { return m_viewFlag != 0; }
    CLandBattleControl* GetControl() const { return m_control.get(); }
    CLandBattlefield* GetField() const { return m_field.get(); }
    CLandArmy* GetArmy(int side) const { return side == 0 ? m_armies[0].get() : m_armies[1].get(); }

    sigc::signal<void()> sigViewClosed;
    sigc::signal<void()> sigTimeOut;
    // After every combat pass (men, stamina and gates changed), and once when the fight ends.
    sigc::signal<void()> sigChanged;
    sigc::signal<void()> sigFightEnded;

    // The fight pass counter shared by all land battles (0-19).
    static std::uint32_t s_passCounter;

private:
    std::uint32_t StepLimit(const CKonvoi& convoy, const CStadt& town) const;
    void Show();
    void AskOnce(std::uint8_t type, std::uint32_t p1, std::uint32_t p2);
    // Builds the field and both armies; with the men still aboard the convoy they go ashore.
    bool SetUpField(bool landing);
    void Fight(bool voiced);
    void Withdrawal(bool voiced);
    void EndFight();
    void CombatRound(bool voiced);
    // A battle read back in the fight: the field is built again and the steps fought run again.
    void Resume();
    void Evaluate();
    void Duel();
    void Decide();
    void Raid();
    void Annex();
    void End();
    void LeaveView();
    void LoseMorale();
    static void PlaySound(const char* row);
    void CaptureFight();
    void RestoreFight();
    template <class V>
    static void Cells(V& v, std::vector<SGridPos>& cells)
    {
        std::uint16_t n = static_cast<std::uint16_t>(std::min<std::size_t>(cells.size(), 0xffff));
        v.U16(n);
        if constexpr (V::IS_READER) {
            v.Room(std::uint64_t(n) * 4, MODULE, BAD_FIGHT);
            cells.assign(n, SGridPos{});
        }
        for (std::size_t i = 0; i < n; ++i) {
            v.S16(cells[i].x);
            v.S16(cells[i].y);
        }
    }
    template <class V>
    static void FightFields(V& v, SLandFightState& f)
    {
        v.U32(f.passCounter);
        v.AtMost(f.passCounter, 19u, MODULE, BAD_FIGHT);
        v.U8(f.maskFlag);
        v.U16(f.gateStrength);
        v.S32(f.winner);
        v.U8(f.locked);
        v.S32(f.nextThinker);
        Cells(v, f.occupied);
        for (auto& side : f.units)
            for (SLandFightState::SUnit& u : side) {
                v.S32(u.kind);
                v.Check(u.kind >= -1 && u.kind <= 1, MODULE, BAD_FIGHT);
                v.U16(u.men);
                v.U64(u.position);
                v.U8(u.heading);
                v.U64(u.waypoint);
                v.U8(u.running);
                v.S32(u.stamina);
                v.S32(u.order);
                v.Check(u.order >= 0 && u.order <= 4, MODULE, BAD_FIGHT);
                v.S16(u.orderCell);
                v.S8(u.targetSide);
                v.S8(u.targetSlot);
                v.S8(u.targetGate);
                v.Check(u.targetSide >= -1 && u.targetSide <= 1 && u.targetSlot >= -1 &&
                            u.targetSlot < CLandArmy::UNITS && u.targetGate >= -1 && u.targetGate <= 1,
                        MODULE, BAD_FIGHT);
                v.U8(u.thinking);
                v.U8(u.needsPath);
                v.S32(u.retryCount);
                v.S32(u.action);
                v.Check(u.action >= -1 && u.action <= 2, MODULE, BAD_FIGHT);
                Cells(v, u.path);
            }
    }

    CHaendlerHandle m_attacker;
    CConvoyHandle m_convoy;
    CStadtHandle m_town;
    std::unique_ptr<CLandBattlefield> m_field;
    std::unique_ptr<CLandArmy> m_armies[2];
    std::unique_ptr<CLandBattleControl> m_control;
    std::int32_t m_question = -1;
    std::uint32_t m_townSwordsmen = 0, m_townMusketeers = 0;
    std::uint32_t m_swordsmen = 0, m_musketeers = 0;
    std::uint32_t m_cutlasses = 0, m_muskets = 0;
    std::uint32_t m_crew = 0;
    std::uint32_t m_stepsFought = 0;
    std::uint32_t m_extraSteps = 0;
    std::int32_t m_state = 0;
    std::uint8_t m_result = 0;
    std::uint8_t m_annexNation = 255;
    std::uint8_t m_duelFlag = 0;
    std::uint8_t m_viewFlag = 0;
    std::uint8_t m_annexed = 0;
    std::uint8_t m_duelNotified = 0;
    std::uint32_t m_stepLimit = 100;
    std::uint8_t m_fightSaved = 0;
    SLandFightState m_fight;
};

// Starts a land battle for the convoy; the empty handle when it cannot start.
CBattleHandle NewLandBattle(CConvoyHandle convoy);
