// The land battle as the town view shows it: the game screen switches into the land-battle view
// of the battle's town, every unit gets a soldier creature that follows it, and the player's
// clicks, drag rectangles and right clicks in the view select the attackers' soldiers and send
// them to a place.
#pragma once

#include "Simulation/Battles/CLandBattle.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <memory>
#include <vector>

class CGameScreen;
class CCodedTownObject;
class CLightningView;
class CSoldierCreature;

class CLandBattleView : public ILandBattleView {
public:
    explicit CLandBattleView(CGameScreen& screen);
    ~CLandBattleView() override;
    CLandBattleView(const CLandBattleView&) = delete;
    CLandBattleView& operator=(const CLandBattleView&) = delete;

    void Show(CLandBattle& battle) override;
    void AddUnits(CLandBattle& battle) override;
    void CombatSounds(CLandBattle& battle) override;
    void Leave(CLandBattle& battle) override;
    void ShowTown(CStadtHandle town) override;

    // A battlefield position as a point of the town map (pixels) and back.
    static void FieldToMap(SLandPos p, float& x, float& y);
    static SLandPos MapToField(float x, float y);
    // The soldier type code of a unit: 36 and 37 the attackers' swordsmen and musketeers, 38 and
    // 39 the town's.
    static std::uint8_t SoldierCode(int side, std::int32_t kind);

    // The view's clicks and drag rectangles in the land battle (the view itself selects the
    // soldiers clicked or framed): they are written to the log.
    void OnClick(NVelLib::CPoint point, std::uint8_t flags);
    void OnRect(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right, std::uint8_t flags);
    // The view's orders (mouse actions 2 right press and 5 right double click; the double click
    // or Shift runs): on an enemy soldier the selected units attack his unit, on an own soldier
    // they follow it and it alone is selected, on the ground they go there in formation (to a
    // gate's stand point for a gate's cell).
    void OnOrder(CSoldierCreature* soldier, int column, int row, int action);
    // Once a frame for each closed gate of the view: the battle's strength of the gate there.
    void OnGate(CCodedTownObject& gate, int column, int row);
    // The soldier of a unit, null when it has none.
    CSoldierCreature* SoldierOf(int side, int slot) const;
    CBattleHandle Battle() const { return m_battle; }
    // The sound rows the battle plays, by their names in the sound table (-1 for none).
    static int SoundRow(const char* name);
    // The attacker slots of the selected soldiers.
    std::vector<int> SelectedSlots() const;
    int SoldierCount() const { return static_cast<int>(m_links.size()); }
    // The box on the display (pixels) around the attackers' living soldiers; false when none
    // stands in the view.
    bool AttackersOnScreen(int& left, int& top, int& right, int& bottom) const;
    // Where on the display (pixels) the town's living soldier nearest the point stands; false
    // when none stands in the view.
    bool DefenderOnScreen(int nearX, int nearY, int& x, int& y) const;
    // Where on the display (pixels) the stand point of the gate nearest the point lies; false
    // without a field.
    bool GateOnScreen(int nearX, int nearY, int& x, int& y) const;

    struct SLink {
        CBattleHandle battle;
        int side = 0, slot = 0;
        std::uint16_t startMen = 0;
        bool deathVoiced = false;
    };

private:
    static void FollowUnit(CSoldierCreature& soldier);
    void RemoveSoldiers();
    void Connect(CLightningView& view);

    CGameScreen& m_screen;
    CBattleHandle m_battle;
    std::vector<std::unique_ptr<SLink>> m_links;
    std::vector<sigc::connection> m_connections;
    bool m_gateAlarm = false;
};
