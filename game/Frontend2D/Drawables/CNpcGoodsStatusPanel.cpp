/*
 * Builds one column of controls for each good handed in, by copying hidden template controls of a
 * loaded screen, and keeps the columns centred as their number grows. Create must have loaded the
 * screen first; AddGood then makes the copies under the root, appends a line to m_lines and has
 * Layout place all columns again. The templates supply the look of the copies and the heights at
 * which they stand. The lines hold plain pointers, so RemoveAll destroys their controls only while
 * the root exists and otherwise just forgets them.
 */
#include "Frontend2D/Drawables/CNpcGoodsStatusPanel.h"

#include "Frontend2D/TextFormat.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/CRect.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kScreen = "NPC_WAREN_STATUS_800x600.screen";

// Only the low byte of the good goes into the name: good 3 gives "Good_03_Symbol", and so does
// 259.
std::string GoodName(const char* format, std::uint32_t good)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<unsigned>(good & 0xff));
    return name;
}

int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return std::abs(w);
}

void Kill(NVelLib::CDrawable* d)
{
    if (d != nullptr)
        d->Destroy();
}

}  // namespace

CNpcGoodsStatusPanel::~CNpcGoodsStatusPanel()
{
    m_lines.clear();
}

void CNpcGoodsStatusPanel::Create(NVelLib::CObject* parent)
{
    try {
        // Only the loading of the screen is guarded. A CException here leaves the template
        // pointers as they were, null on a new panel, and AddGood then does nothing; a throw from
        // the control lookups below goes to the caller.
        SetupFromFile(parent, kScreen);
    } catch (const NOrvane::CException&) {
        return;
    }
    m_symbolTemplate = CreateControl<NVelLib::CStatic>("NWS_GoodIcn", "CStatic");
    m_symbolTemplate->Show(false);
    m_stopTemplate = CreateControl<NVelLib::CStatic>("NWS_IcnStop", "CStatic");
    m_stopTemplate->Show(false);
    m_amountTemplate = CreateControl<NVelLib::CTextBoxEx>("NWS_TxtFass", "CTextBoxEx");
    m_amountTemplate->Show(false);
    // Set last, so a non-null m_posider tells Layout that the three templates it reads are there
    // too.
    m_posider = CreateControl("NWS_Posider", "CDrawable");
    m_posider->Show(false);
}

void CNpcGoodsStatusPanel::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CNpcGoodsStatusPanel::Reset()
{
    // Asks GetRoot whether the lines' controls may still be destroyed, so it runs before the base
    // class resets itself.
    RemoveAll();
    m_symbolTemplate = nullptr;
    m_stopTemplate = nullptr;
    m_amountTemplate = nullptr;
    m_posider = nullptr;
    CBaseControl::Reset();
}

void CNpcGoodsStatusPanel::RemoveAll()
{
    // Lines whose root has gone with its parent went with it.
    const bool alive = GetRoot() != nullptr;
    for (Line& line : m_lines)
        if (alive) {
            Kill(line.symbol);
            Kill(line.stop);
            Kill(line.amount);
        }
    m_lines.clear();
}

void CNpcGoodsStatusPanel::AddGood(std::uint32_t good, std::int32_t amount, bool canDeliver)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || m_symbolTemplate == nullptr || NVelLib::g_pDrawableFab == nullptr)
        return;
    Line line;
    line.good = good;
    line.symbol = dynamic_cast<NVelLib::CStatic*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CStatic", GoodName("Good_%02d_Symbol", good).c_str(), root, m_symbolTemplate));
    if (line.symbol != nullptr) {
        line.symbol->Create();
        line.symbol->Show(true);
        line.symbol->Animation(GoodName("scripts\\Tm2_Waren_Gross_%02d.anim", good));
        line.symbol->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FormatGoodName(static_cast<std::uint8_t>(good & 0xff)));
    }
    line.amount = dynamic_cast<NVelLib::CTextBoxEx*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CTextBoxEx", GoodName("Good_%02d_Fass", good).c_str(), root, m_amountTemplate));
    if (line.amount != nullptr)
        line.amount->Create();
    if (!canDeliver) {
        line.stop = dynamic_cast<NVelLib::CStatic*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
            "CStatic", GoodName("Good_%02d_SmallIcn", good).c_str(), root, m_stopTemplate));
        if (line.stop != nullptr) {
            line.stop->Create();
            line.stop->Show(true);
        }
    }
    // With -1 the text box gets no text and no Show call, though Layout still places it.
    if (amount != -1 && line.amount != nullptr) {
        line.amount->Text(FormatBarrels(amount, false));
        line.amount->FuncCreateSubDrawables();
        line.amount->Show(true);
    }
    m_lines.push_back(line);
    Layout();
    NOrvane::Log().Write(4, ("NpcGoodsStatus: good " + std::to_string(good) + " asked " + std::to_string(amount) +
                             (canDeliver ? ", the target holds it\n" : ", the target lacks it\n"))
                                .c_str());
}

void CNpcGoodsStatusPanel::Layout()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || m_posider == nullptr)
        return;
    const int w = Width(m_posider);
    const int n = static_cast<int>(m_lines.size());
    // Centres the row: with a root 400 wide, a marker 60 wide and three goods, the first column
    // starts at (400 - 180) / 2 = 110, the others at 170 and 230. A symbol 40 wide then stands 10
    // inside its column.
    const int first = (Width(root) - w * n) / 2;
    NVelLib::CPoint symbolAt, stopAt, amountAt;
    m_symbolTemplate->Pos(symbolAt);
    m_stopTemplate->Pos(stopAt);
    m_amountTemplate->Pos(amountAt);
    for (int k = 0; k < n; ++k) {
        const Line& line = m_lines[static_cast<std::size_t>(k)];
        const int left = first + k * w;
        if (line.symbol != nullptr) {
            line.symbol->SetPos(left + (w - Width(line.symbol)) / 2, symbolAt.y);
            if (line.stop != nullptr) {
                NVelLib::CPoint at;
                line.symbol->Pos(at);
                // The stop icon keeps the offset the two templates have in the screen, measured
                // from the placed symbol; without a symbol it is not moved.
                line.stop->SetPos(at.x + stopAt.x - symbolAt.x, at.y + stopAt.y - symbolAt.y);
            }
        }
        if (line.amount != nullptr)
            line.amount->SetPos(left + (w - Width(line.amount)) / 2, amountAt.y);
    }
}
