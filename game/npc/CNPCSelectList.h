// What the dialog pages let the player pick or set: a selection list of handles (convoys, ships,
// trading offices) walked with two arrows, and a bounded amount with an increment and a
// decrement arrow. Both put their value and the state of the arrows into a page.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>

class CKonvoi;

class CNPCDialogData;

class CNPCSelectList {
public:
    CNPCSelectList() : m_list(0) { Clear(); }

    // Empties the list; the cursor stands on the (empty) head.
    void Clear();
    // Adds the handle at the end; the cursor goes back to the first entry.
    void Append(std::uint32_t handle);
    // The handle at the cursor; 0 when the list is empty.
    std::uint32_t GetCurrent() const;
    std::int32_t GetCount() const { return m_list.GetCount(); }
    // With two entries or more the cursor moves on, from the last entry to the first (Previous:
    // back, from the first to the last); otherwise nothing changes.
    void Next();
    void Previous();
    // The page's value is the current handle, both arrows enabled with more than one entry.
    void FillPage(CNPCDialogData& page) const;
    // The trader's convoys lying in the town (state 2) without an active automatic trade route,
    // in the order of the town's list.
    void FillConvoys(CHaendlerHandle trader, CStadtHandle town);
    // Those convoys, then the trader's trading office in the town.
    void FillConvoysAndOffice(CHaendlerHandle trader, CStadtHandle town);
    // Those convoys, then the trader's single ships in the town that are not under repair.
    void FillConvoysAndShips(CHaendlerHandle trader, CStadtHandle town);
    // Visits those convoys (lying in the town, without an active automatic trade route) in the
    // order of the town's list.
    static void ForEachConvoy(CHaendlerHandle trader, CStadtHandle town,
                              const std::function<void(const CKonvoi&)>& visit);

private:
    void AppendConvoys(CHaendlerHandle trader, CStadtHandle town);

    CHandleList m_list;
    // Position of the cursor in the list, 0 for the first entry.
    std::int32_t m_cursor = 0;
};

class CNPCAmount {
public:
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetMax() const { return m_max; }
    std::int32_t GetMin() const { return m_min; }
    std::int32_t GetStep() const { return m_step; }
    // The value, then kept between the bounds (the maximum asked first).
    void SetValue(std::int32_t value);
    // A step past the 32-bit range stops at the bound it passes.
    void StepUp() { SetValue(Clamp32(std::int64_t(m_value) + m_step)); }
    void StepDown() { SetValue(Clamp32(std::int64_t(m_value) - m_step)); }
    // A negative bound counts as 0; the maximum is never below the minimum nor the minimum above
    // the maximum; the value follows a bound that passes it.
    void SetMax(std::int32_t max);
    void SetMin(std::int32_t min);
    // 0 or less gives 1.
    void SetStep(std::int32_t step) { m_step = step <= 0 ? 1 : step; }
    // The page's value, its increment arrow below the maximum, its decrement arrow above the
    // minimum.
    void FillPage(CNPCDialogData& page) const;

private:
    static std::int32_t Clamp32(std::int64_t v)
    {
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : std::int32_t(v);
    }

    std::int32_t m_value = 0;
    std::int32_t m_max = 2147483647;
    std::int32_t m_min = 0;
    std::int32_t m_step = 1;
};
