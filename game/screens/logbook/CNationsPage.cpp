/*
 * Ranks the four nations by population and writes each into the screen row of its rank. A record
 * belongs to a nation and keeps its symbol, while m_rows belongs to the screen and is indexed by
 * rank, so sorting moves the records and never the controls. Update refreshes the populations,
 * sorts, then places the symbols and fills the texts. Reset gives up the symbols, records and
 * control pointers, and Destroy goes through it.
 */
#include "screens/logbook/CNationsPage.h"

#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <algorithm>

namespace {

// Name pattern and drawable type of each column; the pattern's number is the screen row, counted
// from 1. The order must match the enum below, whose values index both this table and m_rows.
constexpr const char* ROW_CONTROLS[CNationsPage::COLUMNS][2] = {
    {"CHN_Nat_%i", "CDrawable"},          {"CHN_Pop_%i", "CTextBox"},          {"CHN_Towns_%i", "CTextBox"},
    {"CHN_Strength_%i", "CTextBox"},      {"CHN_Mili_%i", "CTextBox"},         {"CHN_War_%i", "CTextBoxEx"},
    {"CHN_Verh_Nat_%i", "CTextBox"},      {"CHN_Verh_Ansehen_%i", "CTextBox"}, {"CHN_Verh_Flags_%i", "CTextBoxEx"},
    {"CHN_Verh_Special_%i", "CTextBoxEx"}};
enum { ANCHOR, POPULATION, TOWNS, STRENGTH, MILITARY, WAR, NAME, REPUTATION, FLAGS, MARQUE };

// The in-text symbol of a nation's flag.
std::u16string NationSymbol(unsigned nation)
{
    // Nations 0 to 3 use the in-text symbols 3 to 6.
    return u"<gs:TEXTFLUSS_BASELINE>" + InTextSymbol(nation + 3);
}

}  // namespace

CNationsPage::CNationsPage() = default;

CNationsPage::~CNationsPage() = default;

std::u16string CNationsPage::WarText(std::uint8_t nation)
{
    std::u16string text;
    const CNation* n = g_Welt.GetNation(nation);
    int wars = 0;
    // An unknown nation gives an empty text, and the nation itself is skipped. With three wars the
    // text is symbol, space, symbol, line break, symbol.
    for (std::uint8_t j = 0; j < 4 && n != nullptr; ++j) {
        if (j == nation || !n->IsAtWar(j))
            continue;
        // A gap between two symbols of one line, so that neither two flags nor two names touch.
        if (wars == 1)
            text += u" ";
        text += NationSymbol(j);
        if (++wars == 2)
            text += u"<n>";
    }
    return text;
}

std::u16string CNationsPage::ReputationSymbols(std::uint8_t nation, std::int32_t level)
{
    std::u16string text = u"<l>";
    // The bound is inclusive: level 0 gives one symbol and level 3 gives four.
    for (std::int32_t i = 0; i <= level; ++i)
        text += NationSymbol(nation);
    return text;
}

void CNationsPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    for (std::uint8_t nation = 0; nation < 4; ++nation) {
        auto record = std::make_unique<NationRowRecord>();
        record->nation = nation;
        m_records.push_back(std::move(record));
        // The first index is used here as a screen row; Update later fills that row with whichever
        // nation has the matching rank.
        for (int c = 0; c < COLUMNS; ++c)
            m_rows[nation][c] = CreateControl(FormatText(ROW_CONTROLS[c][0], nation + 1), ROW_CONTROLS[c][1]);
    }
    for (int i = 0; i < 4; ++i) {
        m_templates[i] = CreateControl(FormatText("CHN_Nation_Tmpl_%d", i + 1), "CStatic");
        // The templates only serve as patterns for the symbols, so they stay hidden and Update
        // shows the copies.
        m_templates[i]->Show(false);
    }
}

void CNationsPage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CNationsPage::Reset()
{
    // The symbol is looked up by name and compared before it is destroyed, so that a pointer to a
    // drawable that no longer exists under this name is not followed.
    for (const auto& r : m_records)
        if (r->symbol != nullptr && FindDrawable(FormatText("CHN_NationsCapIcn_%02d", r->nation)) == r->symbol)
            r->symbol->Destroy();
    m_records.clear();
    for (auto& row : m_rows)
        std::fill(std::begin(row), std::end(row), nullptr);
    std::fill(std::begin(m_templates), std::end(m_templates), nullptr);
    CBaseControl::Reset();
}

void CNationsPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    for (const auto& r : m_records) {
        const CNation* n = g_Welt.GetNation(r->nation);
        // Clamped before the cast: a total of -1 would otherwise become 4294967295 and put the
        // nation first.
        r->population = n != nullptr ? std::uint32_t(std::max(0, n->GetTotalPopulation())) : 0;
    }
    std::sort(m_records.begin(), m_records.end(),
              [](const auto& a, const auto& b) { return a->population > b->population; });
    const CHaendler* player = GetPlayerHandle().Resolve();
    std::string order;
    for (std::size_t k = 0; k < m_records.size() && k < 4; ++k) {
        NationRowRecord& r = *m_records[k];
        // k is the row and N the nation. If nation 2 is the most populous, its values go to row 0,
        // but its symbol is still copied from template 2 and named CHN_NationsCapIcn_02.
        const std::uint8_t N = r.nation;
        NVelLib::CDrawable** row = m_rows[k];
        const std::string symbolName = FormatText("CHN_NationsCapIcn_%02d", N);
        if (r.symbol == nullptr || FindDrawable(symbolName) != r.symbol) {
            r.symbol =
                NVelLib::g_pDrawableFab != nullptr
                    ? NVelLib::g_pDrawableFab->CreateTypeCopy("CStatic", symbolName.c_str(), GetRoot(), m_templates[N])
                    : nullptr;
            if (r.symbol != nullptr)
                r.symbol->Show(true);
        }
        // Done on every Update, not just after creation, since the nation's rank and so its row
        // may have changed.
        if (r.symbol != nullptr) {
            NVelLib::CPoint at;
            row[ANCHOR]->Pos(at);
            r.symbol->SetPos(at);
        }
        const CNation* n = g_Welt.GetNation(N);
        if (n == nullptr)
            continue;
        NInterfaceParts::SetText(row[POPULATION], FormatNumber(std::int32_t(r.population), true));
        NInterfaceParts::SetText(row[TOWNS], FormatNumber(n->CountTowns(), true));
        // The text ids start at 1, so a rating of 0 reads IDTM_NATION_STRONGNESS_1.
        NInterfaceParts::SetText(row[STRENGTH],
                                 LoadText(FormatText("IDTM_NATION_STRONGNESS_%d", int(n->RateStrength()) + 1)));
        NInterfaceParts::SetText(row[MILITARY],
                                 FormatNumber(n->CountList1() + std::int32_t(n->GetPendingMilitary()), true));
        NInterfaceParts::SetText(row[WAR], WarText(N));
        std::u16string name;
        FormatNationName(name, N);
        NInterfaceParts::SetText(row[NAME], name);
        // The remainder of a negative number is negative in C++, so 4 is added and the remainder
        // taken again: the level is within 0 to 3 for any input, for example 5 gives 1. Without a
        // player it is 0.
        const std::int32_t level = player != nullptr ? ((player->GetRepLevel(N) % 4) + 4) % 4 : 0;
        NInterfaceParts::SetText(row[REPUTATION], FormatReputation(level));
        NInterfaceParts::SetText(row[FLAGS], ReputationSymbols(N, level));
        bool marque = false;
        // One letter of marque against N is enough, whichever nation j it is held from.
        for (unsigned j = 0; j < 4 && player != nullptr; ++j)
            marque = marque || player->HasLoM(j, N);
        NInterfaceParts::SetText(row[MARQUE], marque ? LoadText("IDTM_SCHLACHT_DLG_KAPERBRIEF") : std::u16string());
        order += FormatText(" %d:%u", int(N), unsigned(r.population));
    }
    NOrvane::Log().Write(4, FormatText("Chronicle: nations%s\n", order.c_str()));
}
