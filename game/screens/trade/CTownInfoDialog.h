// The information dialog of a town: its name, wealth with its trend and effects, inhabitants,
// cannon towers, the player's buildings there or his progress towards the building licence, his
// standing with the town's nation, the kind of town, the goods it produces and up to four of its
// current events. It only reads the simulation.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {
class CDrawable;
class CStatic;
}  // namespace NVelLib
class CStadt;

class CTownInfoDialog : public CBaseControl {
public:
    static constexpr const char* SCREEN = "STADT_INFO_DIALOG_800x600.screen";
    static constexpr int MAX_GOODS = 5;
    static constexpr int EVENT_ICONS = 9;
    static constexpr int MAX_EVENTS = 4;

    CTownInfoDialog() { Reset(); }
    ~CTownInfoDialog() override = default;

    // Nothing for a town that is gone; a screen that does not load throws. Fills what does not
    // change while the dialog is open, then the rest.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    // The goods symbols destroyed and the controls forgotten; the town stays.
    void Reset() override;

    // Set by the opener before Create (a handle of another type is the empty town).
    CStadtHandle town;

    // The production bonus of a wealth level and the effects line it shows.
    static std::int32_t ProductionBonus(std::uint8_t wealth);
    static std::u16string EffectsLine(std::uint8_t wealth);
    // The key of the kind of town ("IDTM_SID_..._%02d" with its nation).
    static std::string TownTypeKey(const CStadt& town);
    std::size_t GoodsShown() const { return m_goods.size(); }

private:
    struct SGood {
        NVelLib::CDrawable* symbol = nullptr;
        int good = 0;
    };
    void FillFixedParts(const CStadt& t);
    void RefreshGoods(const CStadt& t);
    void RefreshEvents(const CStadt& t);
    NVelLib::CDrawable* Part(const char* name) const;

    std::vector<SGood> m_goods;
    std::array<NVelLib::CDrawable*, 4> m_relation{};
    std::array<NVelLib::CDrawable*, 3> m_symbols{};
    std::array<NVelLib::CStatic*, EVENT_ICONS> m_events{};
    // The event icons last written to the log, where they stand.
    std::string m_eventsLogged;
    NVelLib::CDrawable* m_template = nullptr;
    NVelLib::CStatic* m_licence = nullptr;
    bool m_bound = false;
};
