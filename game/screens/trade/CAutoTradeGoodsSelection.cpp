/*
 * Ties three goods palettes, a button bar and the check buttons to the stop being edited. A drop
 * comes in through the event filter, the palette under the mouse reports it, the stop's lists are
 * changed, the palettes are filled again from them, and the signals go out last. The arrows join
 * that path at the change of the lists. The stop pointer is borrowed, as are the goods the
 * palettes point to, so SetStop must be called with another stop or null before the stop is
 * deleted. Signal handlers may destroy the selection, hence the alive tokens.
 */
#include "screens/trade/CAutoTradeGoodsSelection.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "services/CSfxManager.h"

#include "Src/CDragObject.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kUpIcon = 26, kDownIcon = 27;
constexpr NVelLib::CPoint kUpOffset(7, 5), kDownOffset(8, 6);

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradeGoods: " + text + "\n").c_str());
}
}  // namespace

CAutoTradeGoodsSelection::CAutoTradeGoodsSelection() = default;

CAutoTradeGoodsSelection::~CAutoTradeGoodsSelection() = default;

void CAutoTradeGoodsSelection::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    for (int n = 1; n <= 3; ++n) {
        auto palette = std::make_unique<CAutoTradeGoodsWindow>();
        palette->CreateFromScreen("Pal" + std::to_string(n) + "_", CAutoTradeGoodsWindow::SCREEN, GetRoot());
        NVelLib::CPoint at;
        CreateControl("AHW_WarenFenster_" + std::to_string(n), "CDrawable")->Pos(at);
        palette->SetPos(at);
        palette->SetBlockByClick(false);
        palette->SetDraggable(true);
        palette->SetOrdered(n == 3);
        palette->HideExcludedMarks(n == 3);
        m_palettes[std::size_t(n - 1)] = std::move(palette);
    }
    m_palettes[2]->OrderChanged.connect([this] { OnManualOrder(); });
    // Needs the finished loop above: AddPartner accepts only palettes that are already draggable.
    // It also refuses the palette itself, so each one ends up with the other two.
    for (auto& p : m_palettes) {
        for (auto& q : m_palettes)
            p->AddPartner(q.get());
        p->GoodMoved.connect([this](CAutoTradeGoodsWindow* to, CAutoTradeGoodsWindow* from, int good, int at) {
            OnGoodMoved(to, from, good, at);
        });
    }
    m_bar = std::make_unique<CBaseControl>();
    m_bar->SetupFromFile(GetRoot(), BUTTONS);
    CreateControl<CIconButton>("AHW_BtnManuell", "CIconButton")->sig_clicked.connect([this] { ToggleManualPalette(); });
    const struct {
        const char* name;
        EMove move;
        int icon;
        const NVelLib::CPoint* offset;
    } arrows[] = {{"AHW_Hoch_1", UP_1, kUpIcon, &kUpOffset},
                  {"AHW_Runter_1", DOWN_1, kDownIcon, &kDownOffset},
                  {"AHW_Hoch_2", UP_2, kUpIcon, &kUpOffset},
                  {"AHW_Runter_2", DOWN_2, kDownIcon, &kDownOffset}};
    for (const auto& a : arrows) {
        auto* button = CreateControl<CIconButton>(a.name, "CIconButton");
        button->SetIcon(0, a.icon, a.offset, true, true);
        // Copied by value for the lambda, which outlives the local table of arrows.
        const EMove move = a.move;
        button->sig_clicked.connect([this, move] { Move(move); });
    }
    m_house = CreateControl<CIconButton>("AHW_CheckBtn_Haus", "CIconButton");
    m_hammer = CreateControl<CIconButton>("AHW_CheckBtn_Hammer", "CIconButton");
    m_house->sig_toggled.connect([this](bool on) { OnActionToggled(CAutoTradeEditStop::ACTION_HOUSE, on); });
    m_hammer->sig_toggled.connect([this](bool on) { OnActionToggled(CAutoTradeEditStop::ACTION_REPAIR, on); });
    for (CIconButton* b : {m_house, m_hammer})
        b->sig_clicked.connect([] { GetSfxManager().Play(SOUND_CHECK); });
    int w = 0;
    // The full height must be read before ShowManualPalette(false) below shrinks the root; showing
    // the third palette later starts from this value.
    GetRoot()->Size(w, m_fullHeight);
    m_filter.Install(this);
    ShowManualPalette(false);
}

void CAutoTradeGoodsSelection::Destroy()
{
    // The filter goes first, so no drop is handed to palettes that are half torn down.
    m_filter.Remove();
    for (auto& p : m_palettes)
        if (p) {
            // The member is already null while the palette is destroyed, so code that walks
            // m_palettes meanwhile skips it.
            std::unique_ptr<CAutoTradeGoodsWindow> gone = std::move(p);
            gone->Destroy();
        }
    if (m_bar) {
        std::unique_ptr<CBaseControl> gone = std::move(m_bar);
        gone->Destroy();
    }
    m_house = m_hammer = nullptr;
    m_stop = nullptr;
    CBaseControl::Destroy();
}

// A palette's place in the array doubles as the number of the stop's list, so both must keep the
// same order: automatic, not traded, own orders. Without a stop even a known palette gives -1.
int CAutoTradeGoodsSelection::ListNumber(const CAutoTradeGoodsWindow* palette) const
{
    if (m_stop == nullptr || palette == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_palettes.size(); ++i)
        if (palette == m_palettes[i].get())
            return int(i);
    return -1;
}

CAutoTradeGoodList* CAutoTradeGoodsSelection::ListOf(const CAutoTradeGoodsWindow* palette) const
{
    return m_stop == nullptr ? nullptr : m_stop->List(ListNumber(palette));
}

void CAutoTradeGoodsSelection::ShowLists()
{
    for (auto& p : m_palettes)
        if (p) {
            // Without a stop there is no list; the reset then also drops the palette's pointers to
            // the former stop's goods.
            if (const CAutoTradeGoodList* list = ListOf(p.get()))
                p->SetList(*list);
            else
                p->Reset();
        }
}

// Fills the palettes only. The check buttons keep their state until RefreshActions is called.
void CAutoTradeGoodsSelection::SetStop(CAutoTradeEditStop* stop)
{
    m_stop = stop;
    ShowLists();
}

void CAutoTradeGoodsSelection::RefreshActions()
{
    if (m_stop == nullptr || m_house == nullptr)
        return;
    // While this is set OnActionToggled returns at once, so showing the stop's mark is not
    // reported as a change made by the player.
    m_quiet = true;
    m_house->Checked(m_stop->action == CAutoTradeEditStop::ACTION_HOUSE);
    m_hammer->Checked(m_stop->action == CAutoTradeEditStop::ACTION_REPAIR);
    m_quiet = false;
}

// Sends ManualGoodsChanged first when the own orders are touched, then GoodsChanged in either
// case. Each signal is copied to a local, so the emission does not depend on the member if a
// handler destroys the selection; in that case the second signal is dropped.
void CAutoTradeGoodsSelection::Emit(bool manual)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (manual) {
        auto changed = ManualGoodsChanged;
        changed.emit();
        if (alive.expired())
            return;
    }
    auto goods = GoodsChanged;
    goods.emit(0);
}

void CAutoTradeGoodsSelection::Move(EMove move)
{
    if (m_stop == nullptr)
        return;
    using Stop = CAutoTradeEditStop;
    switch (move) {
    case UP_1:
        m_stop->MoveAllGoods(Stop::LIST_IDLE, Stop::LIST_AUTOMATIC);
        break;
    case DOWN_1:
        m_stop->MoveAllGoods(Stop::LIST_AUTOMATIC, Stop::LIST_IDLE);
        break;
    case UP_2:
        m_stop->MoveAllGoods(Stop::LIST_MANUAL, Stop::LIST_IDLE);
        break;
    case DOWN_2:
        m_stop->MoveAllGoods(Stop::LIST_IDLE, Stop::LIST_MANUAL);
        break;
    }
    const CAutoTradeGoodList& automatic = m_stop->automatic;
    const CAutoTradeGoodList& idle = m_stop->idle;
    const CAutoTradeGoodList& manual = m_stop->manual;
    Log("stop " + std::to_string(m_stop->id) + " move " + std::to_string(int(move)) + ": " +
        std::to_string(automatic.size()) + " automatic, " + std::to_string(idle.size()) + " not traded, " +
        std::to_string(manual.size()) + " own orders");
    // Before the signals, so that handlers find palettes and lists in agreement.
    ShowLists();
    // Only the lower pair of arrows touches the own orders; the upper pair sends GoodsChanged
    // alone.
    Emit(move == UP_2 || move == DOWN_2);
}

void CAutoTradeGoodsSelection::OnGoodMoved(CAutoTradeGoodsWindow* destination, CAutoTradeGoodsWindow* source, int good,
                                           int position)
{
    const int from = ListNumber(source);
    const int to = ListNumber(destination);
    const CAutoTradeGoodList* list = ListOf(source);
    const bool found = list != nullptr &&
                       std::any_of(list->begin(), list->end(), [good](const auto& g) { return g && g->good == good; });
    // Nothing can be moved when the source list lacks the good or a palette has no list;
    // GoodsChanged is sent all the same.
    if (!found || ListOf(destination) == nullptr) {
        Emit(false);
        return;
    }
    // A list that does not take the good at all (an excluded good is traded automatically nowhere
    // on the route) refuses the drop without a word; a place beyond the list moves nothing.
    if (!m_stop->Takes(good, to))
        return;
    // The palette sends the slot it was dropped behind plus 1, so 0 means the front and 3 means
    // behind the third good. When the move is not possible the lists stay as they are, but the
    // palettes are still refilled and the signals sent.
    if (position >= 0 && m_stop->CanMoveGood(good, from, to, std::size_t(position)))
        m_stop->MoveGood(good, from, to, std::size_t(position));
    const bool manual = from == CAutoTradeEditStop::LIST_MANUAL || to == CAutoTradeEditStop::LIST_MANUAL;
    Log("stop " + std::to_string(m_stop->id) + " good " + std::to_string(good) +
        " moved: " + std::to_string(m_stop->automatic.size()) + " automatic, " + std::to_string(m_stop->idle.size()) +
        " not traded, " + std::to_string(m_stop->manual.size()) + " own orders");
    ShowLists();
    Emit(manual);
}

void CAutoTradeGoodsSelection::OnManualOrder()
{
    if (m_stop == nullptr || !m_palettes[2])
        return;
    // The third palette has already rearranged its own entries; here the stop's list follows it,
    // so the palette needs no refill.
    m_stop->OrderManualGoods(m_palettes[2]->GetList());
    Emit(true);
}

void CAutoTradeGoodsSelection::OnActionToggled(int action, bool on)
{
    if (m_quiet)
        return;
    // Any action other than the house is treated as the hammer.
    CIconButton* own = action == CAutoTradeEditStop::ACTION_HOUSE ? m_house : m_hammer;
    CIconButton* other = action == CAutoTradeEditStop::ACTION_HOUSE ? m_hammer : m_house;
    if (own != nullptr)
        own->Checked(on);
    // The two marks exclude each other. With the hammer checked, switching the house on clears the
    // hammer quietly and reports 2; switching the house off again reports 0.
    if (on && other != nullptr && other->Checked()) {
        // The other mark goes without a word of its own.
        m_quiet = true;
        other->Checked(false);
        m_quiet = false;
    }
    // Emitted last and from a copy, since nothing here may touch the members once a handler has
    // destroyed the selection.
    auto signal = TownActionChanged;
    signal.emit(on ? action : 0);
}

void CAutoTradeGoodsSelection::ShowManualPalette(bool on)
{
    NVelLib::CDrawable* root = GetRoot();
    // Leaves before m_manualShown changes, so the flag keeps matching what is on screen.
    if (root == nullptr || !m_palettes[2] || m_palettes[2]->GetRoot() == nullptr)
        return;
    m_manualShown = on;
    int h = m_fullHeight;
    NVelLib::CPoint bar;
    if (NVelLib::CDrawable* anchor = FindNamedChild(on ? "AHW_BtnLeiste_unten" : "AHW_BtnLeiste_oben"))
        anchor->Pos(bar);
    // Hidden, the window ends where the third palette would begin.
    if (!on) {
        NVelLib::CPoint p3;
        m_palettes[2]->GetRoot()->Pos(p3);
        h = p3.y;
    }
    if (m_bar)
        m_bar->SetPos(bar);
    // Rounds up to 100 plus a multiple of 50, and never below 100: 130 gives 150, 150 stays 150,
    // 151 gives 200.
    const int height = h <= 100 ? 100 : 100 + 50 * ((h - 100 + 49) / 50);
    int w = 0, oldHeight = 0;
    root->Size(w, oldHeight);
    root->SetSize(w, height);
    if (NVelLib::CDrawable* bg = FindNamedChild("AHW_BgPergament"))
        bg->SetSize(w, height);
    for (const char* part : {"AHW_Hoch_2", "AHW_Runter_2", "AHW_U3", "AHW_BG_U3"})
        if (NVelLib::CDrawable* d = FindNamedChild(part))
            d->Show(on);
    m_palettes[2]->Show(on);
    if (NVelLib::CDrawable* manual = FindNamedChild("AHW_BtnManuell"))
        manual->Show(!on);
    Log(std::string("own orders ") + (on ? "shown" : "hidden"));
}

bool CAutoTradeGoodsSelection::EventFilter(NVelLib::CObject* /*source*/, NVelLib::CEvent* event)
{
    if (event->Type() != NVelLib::CEvent::EV_DROP)
        return false;
    auto* drop = dynamic_cast<NVelLib::CDragEvent*>(event);
    const NVelLib::CDragObject* drag = drop != nullptr ? drop->ObjectInfo() : nullptr;
    // HandleDrop emits signals, and a handler may destroy the selection and m_palettes with it, so
    // the token is checked after each palette.
    const std::weak_ptr<void> alive = AliveToken();
    for (std::size_t i = 0; i < m_palettes.size(); ++i) {
        if (m_palettes[i])
            m_palettes[i]->HandleDrop(drag);
        if (alive.expired())
            return false;
    }
    // Needs a loop of its own: EndDrag disarms the partners as well, and a palette that is neither
    // dragging nor armed ignores HandleDrop. Ending the drag within the loop above would lose
    // drops on later palettes.
    for (auto& p : m_palettes)
        if (p)
            p->EndDrag();
    return false;
}
