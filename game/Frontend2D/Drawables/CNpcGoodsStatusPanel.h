// The goods a town character asks the player to deliver, inside the character's dialog: one
// column per good, centred in the panel, with the good's large symbol, the amount below it and a
// stop icon on a good the chosen convoy or office cannot deliver. The panel owns no game data; it
// shows what the dialog hands it.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <vector>

namespace NVelLib {
class CDrawable;
class CStatic;
class CTextBoxEx;
}  // namespace NVelLib

class CNpcGoodsStatusPanel : public CBaseControl {
public:
    struct Line {
        NVelLib::CStatic* symbol = nullptr;
        NVelLib::CStatic* stop = nullptr;
        NVelLib::CTextBoxEx* amount = nullptr;
        std::uint32_t good = 0;
    };

    CNpcGoodsStatusPanel() = default;
    ~CNpcGoodsStatusPanel() override;

    // A screen that does not load leaves the panel unbound; a missing or mistyped control throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override {}
    void Reset() override;

    // amount -1: no amount shown.
    void AddGood(std::uint32_t good, std::int32_t amount, bool canDeliver);
    void RemoveAll();
    void Layout();

    const std::vector<Line>& Lines() const { return m_lines; }

private:
    std::vector<Line> m_lines;
    NVelLib::CStatic* m_symbolTemplate = nullptr;
    NVelLib::CStatic* m_stopTemplate = nullptr;
    NVelLib::CTextBoxEx* m_amountTemplate = nullptr;
    NVelLib::CDrawable* m_posider = nullptr;
};
