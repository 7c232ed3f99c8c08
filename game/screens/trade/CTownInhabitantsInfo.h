// The inhabitants' window of a town: for each of the goods 0-18 the town's stock in barrels and
// what its inhabitants and enterprises need of it in ten days, with the mark of the goods the
// town produces. It only reads the simulation.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/WarehouseParts.h"

#include <array>

namespace NVelLib {
class CStatic;
class CTextBoxEx;
}  // namespace NVelLib
class CIconButton;

class CTownInhabitantsInfo : public CBaseControl {
public:
    static constexpr const char* SCREEN = "STADTINFO_EINWOHNER_INFO_800x600.screen";

    CTownInhabitantsInfo() = default;
    ~CTownInhabitantsInfo() override = default;

    // The screen (which throws when it cannot be loaded) and its controls; no values yet.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    // The title with the town's name, then the rows.
    void SetTown(CStadtHandle town);
    CStadtHandle Town() const { return m_town; }

    // Ten days of the town's need in barrels: its consumption and its enterprises' raw materials.
    static float TenDayNeed(const class CStadt& town, std::uint8_t good);

private:
    struct SRow {
        NVelLib::CTextBoxEx* stock = nullptr;
        NVelLib::CTextBoxEx* demand = nullptr;
        CIconButton* good = nullptr;
        NVelLib::CStatic* icon = nullptr;
    };
    std::array<SRow, NWarehousePages::GOOD_ROWS> m_rows{};
    CStadtHandle m_town;
};
