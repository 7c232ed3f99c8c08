/*
 * Fills the page's three pagers from the stored options and writes each change straight back.
 * Create binds a text and two arrow buttons to the pager of each detail; a page change then runs
 * through OnChanged, which names the level, stores its byte and has the game states apply it. The
 * detail number is the shared index of kControls, m_pagers and OptionByte.
 */
#include "screens/menu/CGraphicsOptionsPage.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "screens/menu/CMenuSignFace.h"
#include "services/CGameOptions.h"
#include "services/IGameStates.h"

#include "Drawables/CTextBox.h"

#include <algorithm>
#include <memory>

namespace {

struct SDetailControls {
    const char* text;
    const char* decrease;
    const char* increase;
};

// The rows stand in the order SHIP, WATER, TOWN, since Create and OnChanged index them by the
// detail number.
constexpr SDetailControls kControls[CGraphicsOptionsPage::DETAILS] = {
    {"OGE_TbValue_Ship", "OGE_BtnDec_Ship", "OGE_BtnInc_Ship"},
    {"OGE_TbValue_Water", "OGE_BtnDec_Water", "OGE_BtnInc_Water"},
    {"OGE_TbValue_Town", "OGE_BtnDec_Town", "OGE_BtnInc_Town"},
};

}  // namespace

const char* const CGraphicsOptionsPage::LEVEL_TEXTS[3] = {"IDTM_LEVEL_NIEDRIG", "IDTM_LEVEL_NORMAL", "IDTM_LEVEL_HOCH"};

CGraphicsOptionsPage::CGraphicsOptionsPage(int deviceLimit) : m_deviceLimit(deviceLimit)
{
}

CGraphicsOptionsPage::CGraphicsOptionsPage() : CGraphicsOptionsPage(GetDeviceDetailCap())
{
}

CGraphicsOptionsPage::~CGraphicsOptionsPage() = default;

std::uint8_t& CGraphicsOptionsPage::OptionByte(int detail)
{
    CGameOptions::SBlock& b = g_GameOptions.block;
    // Any number other than SHIP and WATER falls through to the town's byte.
    return detail == SHIP ? b.shipDetail : detail == WATER ? b.waterDetail : b.townDetail;
}

void CGraphicsOptionsPage::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    CMenuSignFace::Panel(GetRoot());
    const std::weak_ptr<void> alive = AliveToken();
    for (int d = 0; d < DETAILS; ++d) {
        const SDetailControls& c = kControls[d];
        RequireDrawable(c.text, "CTextBox");
        auto* decrease = static_cast<CIconButton*>(RequireDrawable(c.decrease, "CIconButton"));
        auto* increase = static_cast<CIconButton*>(RequireDrawable(c.increase, "CIconButton"));
        const NVelLib::CPoint offset(5, 6);
        decrease->SetIcon(0, 87, &offset, false, false);
        increase->SetIcon(0, 86, &offset, false, false);
        for (CIconButton* b : {decrease, increase}) {
            b->SetClickSound(90);
            CMenuSignFace::Attach(b, 0);
        }
        decrease->Text(u"<");
        increase->Text(u">");
        CPager& pager = m_pagers[static_cast<std::size_t>(d)];
        // Connected before SetPage below, so a change signalled while the stored level is set
        // already reaches OnChanged. The token stops a signal that comes after the page is gone.
        pager.signalPageChanged.connect([this, alive, d](int index) {
            if (!alive.expired())
                OnChanged(d, index);
        });
        pager.BindButtons(increase, decrease);
        pager.SetOptions(true, false);
        // A device limit of 1 gives two water levels, 0 and 1, so a stored 2 becomes min(2, 1) =
        // 1. A limit of -1 gives no level, and the pager is switched off.
        const int count = d == WATER ? m_deviceLimit + 1 : 3;
        pager.pageCount = static_cast<std::uint32_t>(count < 0 ? 0 : count);
        // A stored level above what the device allows shows (and keeps) the highest it allows.
        if (pager.pageCount == 0)
            pager.Enable(false);
        else
            pager.SetPage(std::min<int>(OptionByte(d), static_cast<int>(pager.pageCount) - 1));
    }
}

void CGraphicsOptionsPage::Destroy()
{
    Reset();
    CMenuControl::Destroy();
}

void CGraphicsOptionsPage::OnChanged(int detail, int index)
{
    // The bounds are those of LEVEL_TEXTS, which has three entries.
    if (index < 0 || index > 2)
        return;
    CMenuSignFace::Label(FindDrawable(kControls[detail].text), LoadText(LEVEL_TEXTS[index]), false);
    OptionByte(detail) = static_cast<std::uint8_t>(index);
    TheGameStates().ApplyGraphicsOptions();
}

void CGraphicsOptionsPage::SetDefaults()
{
    Pager(WATER).SetPage(m_deviceLimit == 0 ? 0 : 1);
    Pager(SHIP).SetPage(2);
    Pager(TOWN).SetPage(2);
}
