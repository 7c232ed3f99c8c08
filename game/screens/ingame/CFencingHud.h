// One of the two panels of a duel: the fighter's health and condition as bars, a title with the
// fighter's name, the crew and cannons of the fighter's ship, and a flashing alarm symbol while
// the fighter is exhausted. The town menu makes two of them from "FECHTKAMPFINTERFACE", one per
// side, and refreshes them every frame; the values come from the duel.
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CProgressBarEx;
class CStaticEx;
namespace NVelLib {
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CFencingHud : public CBaseControl {
public:
    static constexpr const char* SCREEN = "FECHTKAMPFINTERFACE_800x600.screen";
    static constexpr std::uint32_t RED = 0xffff1932u, BLUE = 0xff3219ffu, ALARM = 0xffff0000u;

    CFencingHud() = default;
    ~CFencingHud() override;

    void Create(NVelLib::CObject* parent) override;
    void CreateFromTemplate(const std::string& instanceName, NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    // The side (0 the player, 1 the opponent) and the duel; the ship is not used, the ships come
    // from the duel.
    void SetFighter(std::int32_t side, CSchiffHandle ship, CBattleHandle battle);

    std::int32_t GetSide() const { return m_side; }
    CProgressBarEx* HealthBar() const { return m_health; }
    CProgressBarEx* ConditionBar() const { return m_condition; }
    NVelLib::CTextBoxEx* NameBox() const { return m_name; }
    bool IsFlashing() const { return m_flash.Direction() != CTimedValue::DIR_IDLE; }

private:
    void LookUpControls();

    CProgressBarEx* m_health = nullptr;
    CProgressBarEx* m_condition = nullptr;
    NVelLib::CTextBoxEx* m_name = nullptr;
    NVelLib::CTextBox* m_cannons = nullptr;
    NVelLib::CTextBox* m_crew = nullptr;
    NVelLib::CStatic* m_crewSymbol = nullptr;
    NVelLib::CStatic* m_cannonSymbol = nullptr;
    CStaticEx* m_alarm = nullptr;
    std::int32_t m_side = 0;
    CBattleHandle m_battle;
    CTimedValue m_flash;
};
