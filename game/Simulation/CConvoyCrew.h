// The crew side of a convoy: its sailors and the three deals by which sailors, cutlasses and
// cannons are handed out over its ships, battle ships first, so that each ship knows what it
// carries. It works on the convoy's own fields and ships.
#pragma once

#include <cstdint>

class CKonvoi;

class CConvoyCrew {
public:
    explicit CConvoyCrew(CKonvoi& convoy) : m_convoy(convoy) {}

    // Crew = min(Crew + n, MaxCrew), then the sailors are dealt out.
    void AddCrew(std::int32_t n);
    // Crew - n when n < Crew, else 0, then the sailors are dealt out.
    void RemoveCrew(std::int32_t n);
    // Crew = the sailors aboard the ships.
    void RecountCrew();

    void DealOutSailors();
    void DealOutCutlasses(std::int32_t cutlasses);
    void DealOutCannons(std::int32_t cannons);

private:
    CKonvoi& m_convoy;
};
