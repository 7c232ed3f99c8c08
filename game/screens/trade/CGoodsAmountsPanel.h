// A strip of up to five goods for a question's popup, each a large goods symbol with its amount
// under it, centred across the panel. The panel reads nothing from the simulation: it shows what
// the popup hands it.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NVelLib {
class CDrawable;
class CTextBoxEx;
}  // namespace NVelLib
class CStaticEx;

class CGoodsAmountsPanel : public CBaseControl {
public:
    static constexpr const char* SCREEN = "WAREN_MENGEN_800x600.screen";
    static constexpr std::size_t MAX_GOODS = 5;

    struct SEntry {
        CStaticEx* icon = nullptr;
        NVelLib::CTextBoxEx* amount = nullptr;
        std::uint8_t good = 0;
    };

    CGoodsAmountsPanel();
    ~CGoodsAmountsPanel() override;

    // Loads the screen (a file that cannot be loaded throws); a missing or mistyped template or
    // anchor throws the lookup error with its name.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override {}
    // Forgets the templates and the anchor and clears the entries.
    void Reset() override;

    // One more good (0-19) with its amount, all laid out again; a sixth is ignored.
    void AddGood(std::uint8_t good, std::int32_t amount);
    void Clear();

    const std::vector<std::unique_ptr<SEntry>>& Entries() const { return m_entries; }

private:
    void Layout();

    std::vector<std::unique_ptr<SEntry>> m_entries;
    NVelLib::CDrawable* m_anchor = nullptr;
    CStaticEx* m_iconTemplate = nullptr;
    NVelLib::CTextBoxEx* m_amountTemplate = nullptr;
};
