// The chronicle's nations: the four nations in four rows, the most populous first, each with its
// symbol, population, towns, strength, military count, the nations it is at war with, and the
// player's standing with it (reputation as text and as a row of its symbols, and a letter of
// marque against it). Each nation's symbol is made once and follows its row.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct NationRowRecord {
    std::uint8_t nation = 0;
    NVelLib::CDrawable* symbol = nullptr;  // the capital symbol, made on first use
    std::uint32_t population = 0;
};

class CNationsPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "NATION_PAGE_800x600.screen";
    static constexpr int COLUMNS = 10;

    CNationsPage();
    ~CNationsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    // The war text of a nation: the symbols of the nations it is at war with, a line break after
    // the second.
    static std::u16string WarText(std::uint8_t nation);
    // The reputation symbols: level (0-3) + 1 of the nation's symbol.
    static std::u16string ReputationSymbols(std::uint8_t nation, std::int32_t level);
    const std::vector<std::unique_ptr<NationRowRecord>>& Rows() const { return m_records; }

private:
    std::vector<std::unique_ptr<NationRowRecord>> m_records;
    NVelLib::CDrawable* m_rows[4][COLUMNS] = {};
    NVelLib::CDrawable* m_templates[4] = {};
};
