/*
 * Fills and walks a list of handles for the dialog pages, and keeps a bounded amount beside it.
 * The Fill methods clear the list, then append through one shared convoy filter, so convoys come
 * before the office or the ships. Next and Previous move only the cursor, and GetCurrent turns it
 * into a handle for the page. The amount's setters clamp at once, so its value stays between its
 * bounds.
 */
#include "npc/CNPCSelectList.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

namespace {
constexpr std::uint32_t CONVOY_IN_TOWN = 2;
constexpr std::uint32_t SHIP_UNDER_REPAIR = 3;
}  // namespace

void CNPCSelectList::Clear()
{
    m_list.RemoveAll();
    m_cursor = 0;
}

void CNPCSelectList::Append(std::uint32_t handle)
{
    m_list.Add(CObjectHandle(handle));
    m_cursor = 0;
}

std::uint32_t CNPCSelectList::GetCurrent() const
{
    std::int32_t i = 0;
    // The list is walked from its head, counting up to the cursor; an empty list falls through to
    // 0.
    for (const CObjectHandle h : m_list)
        if (i++ == m_cursor)
            return h.GetValue();
    return 0;
}

void CNPCSelectList::Next()
{
    const std::int32_t n = GetCount();
    if (n >= 2)
        m_cursor = (m_cursor + 1) % n;
}

void CNPCSelectList::Previous()
{
    const std::int32_t n = GetCount();
    // Adding n before the remainder keeps the sum from going below 0: with three entries, cursor 0
    // gives (0 + 3 - 1) % 3 = 2.
    if (n >= 2)
        m_cursor = (m_cursor + n - 1) % n;
}

void CNPCSelectList::FillPage(CNPCDialogData& page) const
{
    page.SetValue(std::int32_t(GetCurrent()));
    const bool several = GetCount() > 1;
    page.SetArrows(several, several);
}

void CNPCSelectList::ForEachConvoy(CHaendlerHandle trader, CStadtHandle townHandle,
                                   const std::function<void(const CKonvoi&)>& visit)
{
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return;
    for (const CObjectHandle h : town->GetPlaceLists().Convoys) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
        if (convoy != nullptr && convoy->GetOwnerTrader() == trader && !convoy->HasActiveAutoTrade() &&
            convoy->State == CONVOY_IN_TOWN)
            visit(*convoy);
    }
}

void CNPCSelectList::AppendConvoys(CHaendlerHandle trader, CStadtHandle town)
{
    ForEachConvoy(trader, town, [this](const CKonvoi& convoy) { Append(convoy.GetHandle().GetValue()); });
}

void CNPCSelectList::FillConvoys(CHaendlerHandle trader, CStadtHandle town)
{
    Clear();
    AppendConvoys(trader, town);
}

void CNPCSelectList::FillConvoysAndOffice(CHaendlerHandle trader, CStadtHandle town)
{
    Clear();
    if (g_Towns.Get(town) == nullptr)
        return;
    AppendConvoys(trader, town);
    if (const CKontor* office = FindKontor(trader, town))
        Append(office->GetHandle().GetValue());
}

void CNPCSelectList::FillConvoysAndShips(CHaendlerHandle trader, CStadtHandle townHandle)
{
    Clear();
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return;
    AppendConvoys(trader, townHandle);
    for (const CObjectHandle h : town->GetPlaceLists().HarbourShips) {
        const CSchiff* ship = g_Ships.Get(CSchiffHandle(h.GetValue()));
        if (ship != nullptr && ship->IsInUse() && ship->GetOwner() == trader && ship->GetState() != SHIP_UNDER_REPAIR)
            Append(h.GetValue());
    }
}

void CNPCAmount::SetValue(std::int32_t value)
{
    m_value = value;
    if (m_value > m_max)
        m_value = m_max;
    else if (m_value < m_min)
        m_value = m_min;
}

void CNPCAmount::SetMax(std::int32_t max)
{
    if (max < 0)
        max = 0;
    // The minimum wins over a lower maximum: with a minimum of 10, SetMax(4) gives 10.
    m_max = max < m_min ? m_min : max;
    if (m_value > m_max)
        m_value = m_max;
}

void CNPCAmount::SetMin(std::int32_t min)
{
    if (min < 0)
        min = 0;
    // Here the maximum wins, so the order matters when both bounds rise: going from 0-5 to 10-20,
    // SetMin(10) first would stop at 5, while SetMax(20) first lets both through.
    m_min = min > m_max ? m_max : min;
    if (m_value < m_min)
        m_value = m_min;
}

void CNPCAmount::FillPage(CNPCDialogData& page) const
{
    page.SetValue(m_value);
    page.SetArrows(m_value < m_max, m_min < m_value);
}
