// The production goods of a town on the warehouse overview and the palace page: up to five
// entries, one for each good the town produces (lowest first), each a copy of the production
// screen with the good's picture, the office's daily production and its workshops of the good,
// a warning while they work below their capacity, and a highlight whose click opens the
// enterprise. The entries are centred in the page's width, each in a slot as wide as the marker.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <functional>
#include <memory>
#include <vector>

class ITownMenu;
class CKontor;
class CStadt;

class CWarehouseProductionEntry : public CBaseControl {
public:
    static constexpr const char* SCREEN = "LAGERHAUS_PRODUKTION_800x600.screen";
    static constexpr int MAX_ENTRIES = 5;

    explicit CWarehouseProductionEntry(int good) : m_good(good) {}
    ~CWarehouseProductionEntry() override;
    int Good() const { return m_good; }
    // A copy of the loaded production screen under the page's root; throws for a missing part.
    void Build(NVelLib::CDrawable* pageRoot);
    // Dimmed without texts, or the office's production of the good.
    void Fill(const CKontor* office, const std::function<void(int)>& clicked);

private:
    int m_good;
};

// The entries of one page.
class CWarehouseProductions {
public:
    // Loads the hidden production screen under the page's root; throws when it cannot be made.
    void Create(NVelLib::CDrawable* pageRoot, NVelLib::CDrawable* marker);
    // Entries rebuilt when the number of the town's production goods changed, then filled.
    void Refresh(const CStadt& town, const CKontor* office, const std::function<void(int)>& clicked);
    void Clear();
    std::size_t Count() const { return m_entries.size(); }
    // The first finished enterprise of the good in the town (empty: none).
    static CGebaeudeHandle EnterpriseOf(const CStadt& town, int good);
    // What a click on an entry does: the town menu opens that enterprise's window.
    static std::function<void(int)> EnterpriseOpener(ITownMenu* menu, CStadtHandle town);

private:
    void Layout();
    NVelLib::CDrawable* m_root = nullptr;
    NVelLib::CDrawable* m_marker = nullptr;
    NVelLib::CDrawable* m_template = nullptr;
    std::vector<std::unique_ptr<CWarehouseProductionEntry>> m_entries;
};
