// The logbook's balance: view 0 shows the player's bookings of the last days and the forecast per
// booking category with their totals; view 1 the running loans (CLoansPage) and their net sum.
// The loans button switches between the views; it is enabled in view 0 only while a loan runs.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Bookings.h"

#include <cstdint>
#include <memory>

class CLoansPage;
namespace NVelLib {
class CButton;
class CTextBoxEx;
}  // namespace NVelLib

class CBalancePage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "BILANZ_PAGE_800x600.screen";
    static constexpr const char* INFO_SCREEN = "BILANZ_INFO_PAGE_800x600.screen";
    static constexpr int COLUMNS = 14;
    // The booking each of the first 13 rows shows, beside its name.
    static constexpr NBooking::EBooking COLUMN_BOOKING[NBooking::COUNT] = {NBooking::ShipsAndBuildings,
                                                                           NBooking::ShipCosts,
                                                                           NBooking::CrewWages,
                                                                           NBooking::CaptainWages,
                                                                           NBooking::BuildingUpkeep,
                                                                           NBooking::WorkerWages,
                                                                           NBooking::Rents,
                                                                           NBooking::GoodsBought,
                                                                           NBooking::GoodsSold,
                                                                           NBooking::Missions,
                                                                           NBooking::PirateIslands,
                                                                           NBooking::CardGame,
                                                                           NBooking::Other};

    // The text key of a booking's name on the page.
    static std::string BookingNameKey(NBooking::EBooking booking);

    CBalancePage();
    ~CBalancePage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    void OnShow() override;
    void OnHide() override;

    void SetView(int view);
    int GetView() const { return m_view; }
    void OnLoansButton();
    CLoansPage* Loans() const { return m_loans.get(); }

private:
    void UpdateBalance();
    void UpdateLoans();
    void SetCell(int row, int column, const std::u16string& text);

    int m_view = -1;
    std::unique_ptr<CBaseControl> m_info;
    std::unique_ptr<CLoansPage> m_loans;
    NVelLib::CTextBoxEx* m_cells[COLUMNS][2] = {};
    NVelLib::CButton* m_loansButton = nullptr;
};
