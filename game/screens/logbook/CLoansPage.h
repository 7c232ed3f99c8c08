// The balance page's second view: one row per running loan (the loan events of the event queue)
// with its amount, who gave it where, and its due date; rows keep the order in which their loans
// were first seen. Rows are keyed by the loan event's handle and refreshed by set difference, so
// a repaid loan's row goes at the next Update.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include <cstdint>

class CScrollObject;
class CEventLoan;

struct CLoanEntryRecord : CScrollListEntry {
    bool seen = false;
};

class CLoansPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "BILANZ_KREDITE_800x600.screen";
    static constexpr const char* ROW_SCREEN = "BILANZ_KREDIT_ZEILE_800x600.screen";

    CLoansPage();
    ~CLoansPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    // The rows keep their order.
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;

    // Loans given count plus, loans taken by the player minus.
    std::int32_t GetTotal() const;

    // The loan of a row's id, or null once it is gone.
    static const CEventLoan* LoanOf(std::int32_t id);

private:
    NVelLib::CDrawable* m_template = nullptr;
    NVelLib::CSlider* m_bar = nullptr;
    CScrollObject* m_area = nullptr;
};
