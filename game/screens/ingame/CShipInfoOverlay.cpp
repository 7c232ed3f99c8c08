/*
 * Shows small information panels over ships, either for a battle's slots or for the player's ships
 * and convoys in a harbour, and one joint box for two ships in a boarding fight. An Init method
 * clears the old state, binds a display or a harbour and makes the entries; after that Update has
 * to run regularly, since it steps the fades, adds and drops entries, decides what shows and
 * refreshes the texts and places. ShowFor is the gate for an entry's own panel and refuses to show
 * it while a boarding record is linked. Entries and records live on the heap behind unique
 * pointers, so the raw pointers between them and in the fade callbacks survive a growing vector,
 * but must be unlinked before either side goes.
 */
#include "screens/ingame/CShipInfoOverlay.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "screens/ingame/ISeaBattleDisplay.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/ingame/TraderPortrait.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include <algorithm>
#include <cstdio>

namespace {

const char16_t* const kHammer = u"<g:scripts/intext_hammer_800x600.screen>";
const char16_t* const kSneak = u"<g:scripts/INTEXT_SCHLEICHSYMBOL_800x600.screen>";

// Replaces the top byte and keeps the lower 24 bits: 0x80112233 with alpha 64 gives 0x40112233.
std::uint32_t WithAlpha(std::uint32_t colour, int alpha)
{
    return (colour & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha & 0xFF) << 24);
}

bool IsPlayers(CHaendlerHandle owner)
{
    // An empty owner is ruled out first, otherwise it would match whenever the player's handle is
    // empty too.
    return !owner.IsEmpty() && owner == GetPlayerHandle();
}

}  // namespace

// Indexed by ship type. Place lifts a panel by this height, divided by the scale, so that it
// stands above the masts.
const std::array<int, CShipInfoOverlay::SHIP_TYPES> CShipInfoOverlay::MAST_HEIGHTS = {
    150, 160, 165, 145, 145, 170, 170, 190, 170, 190, 190, 215, 175, 190, 215, 200, 175, 200};

CShipInfoOverlay::SBoarding* CShipInfoOverlay::SEntry::Record() const
{
    // The overlay links its entries to its own records only.
    return static_cast<CShipInfoOverlay::SBoarding*>(boarding);
}

bool CShipInfoOverlay::SEntry::Visible() const
{
    const NVelLib::CDrawable* root = panel ? panel->GetRoot() : nullptr;
    return root != nullptr && root->IsVisible();
}

CShipInfoOverlay::CShipInfoOverlay() = default;

CShipInfoOverlay::~CShipInfoOverlay()
{
    Clear();
}

std::string CShipInfoOverlay::NextName(const char* format, std::uint32_t value)
{
    // Names carry a number of the overlay's own beside the value, so that two panels never share
    // one.
    char name[64];
    std::snprintf(name, sizeof name, format, value);
    return std::string(name) + std::to_string(++m_names) + "_";
}

void CShipInfoOverlay::Clear()
{
    // The event filter comes off first, while m_client still names the object it was installed on.
    // The counter behind NextName is left alone, so names stay unique across battles and towns.
    SetInputActive(false, m_client);
    for (auto& b : m_boardings)
        if (b->panel)
            b->panel->Destroy();
    m_boardings.clear();
    for (auto& e : m_entries)
        if (e->panel)
            e->panel->Destroy();
    m_entries.clear();
    for (auto* t : {&m_template, &m_boardingTemplate})
        if (*t) {
            (*t)->Destroy();
            t->reset();
        }
    m_templateFile.clear();
    m_display = nullptr;
    m_harbour = nullptr;
    m_view = nullptr;
    m_alwaysShow = false;
}

void CShipInfoOverlay::InitBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view,
                                  bool harbour)
{
    // Clearing comes before anything is bound, because it also drops the template: AddShip and
    // AddHarbourShip load one only when none is held, and they use different screens.
    Clear();
    m_hideDelay = HIDE_DELAY;
    m_battle = battle;
    m_display = display;
    m_view = view;
    m_harbourBattle = harbour;
    const CSeaBattle* sea = display != nullptr ? display->SeaBattle() : nullptr;
    for (int slot = 0; sea != nullptr && slot < 10; ++slot)
        if (const CShipBase* ship = sea->GetShip(std::uint8_t(slot)))
            if (!harbour || ship->GetShipHandle().Resolve() != nullptr)
                AddShip(slot);
    m_enabled = true;
}

void CShipInfoOverlay::InitSeaBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view)
{
    InitBattle(battle, display, view, false);
}

void CShipInfoOverlay::InitHarbourBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view)
{
    InitBattle(battle, display, view, true);
}

void CShipInfoOverlay::InitTown(CObjectHandle town, IHarbourShips* harbour, NVelLib::CDrawable* view)
{
    Clear();
    m_hideDelay = HIDE_DELAY;
    // When the town or the harbour is missing nothing gets bound, and Update then returns at once
    // because view, display and harbour are all null after Clear.
    if (CStadtHandle(town).Resolve() != nullptr && harbour != nullptr) {
        m_harbour = harbour;
        m_view = view;
        for (const IHarbourShips::SObject& o : harbour->Objects())
            AddHarbourShip(o.handle);
    }
    m_enabled = true;
}

void CShipInfoOverlay::SetEnabled(bool on)
{
    m_enabled = on;
    // Hiding passes ShowFor even with the overlay disabled, and Update goes on stepping the fades,
    // so the visible panels fade out instead of vanishing.
    if (!on)
        for (auto& e : m_entries)
            ShowFor(*e, false, true);
}

void CShipInfoOverlay::SetInputActive(bool on, NVelLib::CObject* client)
{
    // Asking for the present state does nothing, so the filter is not installed twice. Switching
    // on without a client leaves the input off, and switching off uses the remembered client, not
    // the argument.
    if (on == m_inputActive)
        return;
    if (on && client != nullptr) {
        client->InstallEventFilter(this);
        m_client = client;
        m_inputActive = true;
    } else if (!on) {
        if (m_client != nullptr)
            m_client->RemoveEventFilter(this);
        m_client = nullptr;
        m_inputActive = false;
    }
}

void CShipInfoOverlay::SetAlwaysShow(bool on)
{
    m_alwaysShow = on;
    for (auto& e : m_entries)
        e->alwaysShow = on;
}

CShipInfoOverlay::SEntry* CShipInfoOverlay::FindEntry(int slot) const
{
    for (const auto& e : m_entries)
        if (e->shipIndex == slot && slot >= 0)
            return e.get();
    return nullptr;
}

CShipInfoOverlay::SEntry* CShipInfoOverlay::FindHarbourEntry(CObjectHandle handle) const
{
    for (const auto& e : m_entries)
        if (e->shipIndex < 0 && e->handle == handle)
            return e.get();
    return nullptr;
}

// Does nothing for an empty slot or one that already has an entry. The new panel starts hidden;
// Update decides when it appears.
void CShipInfoOverlay::AddShip(int slot)
{
    const CSeaBattle* sea = m_display != nullptr ? m_display->SeaBattle() : nullptr;
    const CShipBase* ship = sea != nullptr && slot >= 0 ? sea->GetShip(std::uint8_t(slot)) : nullptr;
    if (ship == nullptr || FindEntry(slot) != nullptr)
        return;
    auto entry = std::make_unique<SEntry>();
    entry->shipIndex = slot;
    entry->handle = ship->GetShipHandle();
    // Clamped to the last type, so the index stays within the tables kept by ship type.
    if (const CSchiff* s = ship->GetShipHandle().Resolve())
        entry->index = std::min<std::uint8_t>(s->GetShipType(), SHIP_TYPES - 1);
    if (!m_template) {
        m_template = std::make_unique<CBaseControl>();
        m_template->SetupFromFile(nullptr, SEA_SCREEN);
        m_template->Show(false);
    }
    entry->panel = std::make_unique<CBaseControl>();
    entry->panel->CreateFromScreen(NextName("SIO_0x%08x__", std::uint32_t(slot)), SEA_SCREEN, nullptr);
    entry->panel->Show(false);
    entry->alwaysShow = m_alwaysShow;
    // Puts the panel right after the view in the drawing order, so that it is drawn over the view.
    if (m_view != nullptr && entry->panel->GetRoot() != nullptr)
        entry->panel->GetRoot()->InsertAfter(m_view);
    entry->health = entry->panel->CreateControl<NVelLib::CTextBox>("SIO_Health", "CTextBox");
    entry->cannons = entry->panel->CreateControl<NVelLib::CTextBox>("SIO_Kanonen", "CTextBox");
    entry->crew = entry->panel->CreateControl<NVelLib::CTextBox>("SIO_Crew", "CTextBox");
    entry->speed = entry->panel->CreateControl<NVelLib::CTextBox>("SIO_Knoten_txt", "CTextBox");
    m_entries.push_back(std::move(entry));
}

void CShipInfoOverlay::AddHarbourShip(CObjectHandle handle)
{
    if (FindHarbourEntry(handle) != nullptr || m_harbour == nullptr)
        return;
    std::uint8_t type = 0;
    const std::vector<IHarbourShips::SObject> objects = m_harbour->Objects();
    const bool listed = std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.handle == handle; });
    // The type id tells what the handle names, 3 for a ship and 2 for a convoy. Listed objects get
    // an entry only when they belong to the player; any other owner or type id is turned away
    // here, and Update simply asks again on its next pass. A convoy is measured by its lead ship's
    // type.
    if (listed) {
        if (handle.GetTypeId() == 3) {
            const CSchiff* ship = CSchiffHandle(handle).Resolve();
            if (ship == nullptr || !IsPlayers(ship->GetOwner()))
                return;
            type = ship->GetShipType();
        } else if (handle.GetTypeId() == 2) {
            const CKonvoi* convoy = CConvoyHandle(handle).Resolve();
            if (convoy == nullptr || !IsPlayers(convoy->GetOwnerTrader()))
                return;
            type = convoy->LeadShipType;
        } else {
            return;
        }
    }
    auto entry = std::make_unique<SEntry>();
    entry->handle = handle;
    entry->index = std::min<std::uint8_t>(type, SHIP_TYPES - 1);
    if (!m_template) {
        m_template = std::make_unique<CBaseControl>();
        m_template->SetupFromFile(nullptr, TOWN_SCREEN);
        m_template->Show(false);
    }
    entry->panel = std::make_unique<CBaseControl>();
    const std::string name = NextName("SIO_0x%08x__", handle.GetValue());
    entry->panel->CreateFromScreen(name, TOWN_SCREEN, nullptr);
    entry->panel->Show(false);
    entry->alwaysShow = m_alwaysShow;
    if (NVelLib::CDrawable* root = entry->panel->GetRoot()) {
        int w = 0, h = 0;
        root->Size(w, h);
        // This child covers the panel, so a press over the panel may arrive with it as the source;
        // EventFilter accepts that because its parent is the panel's root.
        auto* click = new NVelLib::CDrawable("clickdrawable_" + name, root, NVelLib::CDrawable::ID_NONE);
        click->SetPos(0, 0);
        click->SetSize(w, h);
        click->Create();
        entry->click = click;
        if (m_view != nullptr)
            root->InsertAfter(m_view);
    }
    entry->text = entry->panel->CreateControl<NVelLib::CTextBoxEx>("SIO2_Txt", "CTextBoxEx");
    entry->background = entry->panel->CreateControl<NVelLib::CTextBox>("SIO2_bg", "CTextBox");
    m_entries.push_back(std::move(entry));
}

// Works from either side of the fight and does nothing for an entry without a record.
void CShipInfoOverlay::Unlink(SEntry& entry)
{
    SBoarding* record = entry.Record();
    if (record == nullptr)
        return;
    // Both entries lose the record before it goes, so that neither keeps a dangling link.
    for (SEntry* e : record->entries)
        if (e != nullptr)
            e->boarding = nullptr;
    if (record->panel)
        record->panel->Destroy();
    // m_boardings owns the record, so this erase frees it and the pointer must not be used
    // afterwards. The panel therefore has to be destroyed before.
    m_boardings.erase(
        std::remove_if(m_boardings.begin(), m_boardings.end(), [record](const auto& b) { return b.get() == record; }),
        m_boardings.end());
}

// Switching off works only when both entries share the same record, and switching on only when
// neither has one, so an entry is never in two fights. The order of the arguments decides which
// ship stands on which side of the box.
void CShipInfoOverlay::LinkBoarding(SEntry& left, SEntry& right, bool on)
{
    if (!on) {
        if (left.Record() != nullptr && left.Record() == right.Record())
            Unlink(left);
        return;
    }
    if (left.Record() != nullptr || right.Record() != nullptr)
        return;
    if (!m_boardingTemplate) {
        m_boardingTemplate = std::make_unique<CBaseControl>();
        m_boardingTemplate->SetupFromFile(nullptr, BOARDING_SCREEN);
        m_boardingTemplate->Show(false);
    }
    auto record = std::make_unique<SBoarding>();
    record->panel = std::make_unique<CBaseControl>();
    record->panel->CreateFromScreen(NextName("SIO_Enter_0x%08x__", std::uint32_t(m_boardings.size())), BOARDING_SCREEN,
                                    nullptr);
    record->panel->Show(true);
    if (right.panel && right.panel->GetRoot() != nullptr && record->panel->GetRoot() != nullptr)
        record->panel->GetRoot()->InsertAfter(right.panel->GetRoot());
    record->left = left.shipIndex;
    record->right = right.shipIndex;
    record->entries[0] = &left;
    record->entries[1] = &right;
    record->screen = record->panel->GetRoot();
    // From here on both entries point to the record, and ShowFor refuses to show their own panels
    // until Unlink. That is why the fades are reset and both panels hidden together with the
    // linking.
    left.boarding = right.boarding = record.get();
    left.fade.Reset();
    right.fade.Reset();
    left.panel->Show(false);
    right.panel->Show(false);
    record->valueLeft = record->panel->CreateControl<NVelLib::CTextBox>("SIE_Value_left", "CTextBox");
    record->valueRight = record->panel->CreateControl<NVelLib::CTextBox>("SIE_Value_right", "CTextBox");
    record->flagLeft = record->panel->CreateControl<CDynamicImg>("SIE_Flag_left", "CDynamicImg");
    record->flagRight = record->panel->CreateControl<CDynamicImg>("SIE_Flag_right", "CDynamicImg");
    // Each side under the picture of its convoy's owner: a nation's flag, a pirate or the player's.
    for (const auto& [flag, ship] :
         {std::pair{record->flagLeft, left.handle}, std::pair{record->flagRight, right.handle}})
        if (const CSchiff* s = CSchiffHandle(ship).Resolve())
            if (const std::string path = GetTraderPortraitPath(s->GetConvoy()); !path.empty())
                flag->LoadImage(path);
    m_boardings.push_back(std::move(record));
}

void CShipInfoOverlay::FillBoarding(SBoarding& record)
{
    record.panel->Show(true);
    // Gives 0 when there is no display, the slot is negative or the display does not know the
    // ship, so the box still gets a number.
    const auto crewOf = [this](int slot) {
        ISeaBattleDisplay::SShip view;
        return m_display != nullptr && slot >= 0 && m_display->Ship(std::uint8_t(slot), view) ? view.crew : 0;
    };
    record.valueLeft->Text(FormatNumber(crewOf(record.left), true));
    record.valueLeft->LayoutDirty(true);
    record.valueRight->Text(FormatNumber(crewOf(record.right), true));
    record.valueRight->LayoutDirty(true);
}

// Runs for each value of a fade and sets the opacity of every text box below the panel's root.
void CShipInfoOverlay::ApplyAlpha(CBaseControl& panel, int alpha)
{
    NVelLib::CDrawable* root = panel.GetRoot();
    if (root == nullptr)
        return;
    // A fade-in starts on a hidden panel; the first alpha above 0 makes it visible. A fade-out
    // leaves the final hiding to the fade's end signal.
    if (alpha > 0 && !root->IsVisible())
        root->Show(true);
    // The background stops at 100 of 255, so it stays translucent when the text is opaque: alpha
    // 255 gives 100, and alpha 128 gives 50.
    const int back = alpha * 100 / 255;
    // The tree is walked with a list of its own instead of recursion; children of every depth are
    // reached.
    std::vector<NVelLib::CDrawable*> todo{root};
    while (!todo.empty()) {
        NVelLib::CDrawable* d = todo.back();
        todo.pop_back();
        for (NVelLib::CObject* child : d->Children())
            if (child->IsDrawableObject())
                todo.push_back(static_cast<NVelLib::CDrawable*>(child));
        const std::string& cls = d->ClassName();
        const std::string& name = d->GetName();
        // The cast alone would also accept derived classes, so the class name is compared as well.
        if (auto* box = dynamic_cast<NVelLib::CTextBox*>(d); box && cls == "CTextBox") {
            box->Colour(0, WithAlpha(box->Colour(0), alpha));
            box->Colour(1, WithAlpha(box->Colour(1), alpha));
            if (name.find("SIO_bg") != std::string::npos || name.find("SIO2_bg") != std::string::npos)
                box->BackColour(WithAlpha(box->BackColour(), back));
        } else if (auto* ex = dynamic_cast<NVelLib::CTextBoxEx*>(d); ex && cls == "CTextBoxEx") {
            ex->Colour(0, WithAlpha(ex->Colour(0), alpha));
            ex->Colour(1, WithAlpha(ex->Colour(1), alpha));
            if (name.find("SIO2_bg") != std::string::npos)
                ex->BackColour(WithAlpha(ex->BackColour(), back));
        }
    }
}

// Update calls this on every pass with the state it wants, so it must be harmless to repeat. A
// request that comes during an opposite fade is ignored, and takes effect on a later pass once
// that fade is over.
void CShipInfoOverlay::ShowFor(SEntry& entry, bool show, bool fade)
{
    if (show && (!m_enabled || entry.Record() != nullptr))
        return;
    entry.alwaysShow = m_alwaysShow;
    if (!entry.panel || entry.panel->GetRoot() == nullptr)
        return;
    CBaseControl* panel = entry.panel.get();
    if (entry.Visible() != show) {
        if (!fade) {
            entry.fade.Reset();
            panel->Show(show);
        } else if (entry.fade.Direction() == CTimedValue::DIR_IDLE) {
            // A fade begins only from idle, otherwise each pass would start it over. Fading in
            // begins at once, while fading out first waits for the hide delay.
            if (show)
                entry.fade.Start(0, 255, FADE_IN, false, 0);
            else
                entry.fade.Start(255, 0, FADE_OUT, false, m_hideDelay);
            // The callbacks hold raw pointers to the panel and the entry. This holds because the
            // fade is a member of the entry, which also owns the panel, and the entry's address
            // does not change when m_entries moves.
            entry.fade.signalValue.connect([panel](int a) { ApplyAlpha(*panel, a); });
            entry.screen = panel->GetRoot();
            entry.fade.signalEnd.connect([e = &entry, show] { CTimedMove::ShowEntryScreen(e, show); });
        }
    } else if (show && fade && entry.fade.IsWaiting()) {
        // The panel is wanted again while its fade-out still waits, so the delay is set anew. Once
        // the fade-out is running it is left to finish, and the panel fades in again afterwards.
        entry.fade.SetStartDelay(m_hideDelay);
    }
}

// A negative slot addresses all entries.
void CShipInfoOverlay::UpdateEntries(int slot, bool show, bool fade)
{
    for (auto& e : m_entries)
        if (slot < 0 || e->shipIndex == slot)
            ShowFor(*e, show, fade);
}

void CShipInfoOverlay::RemoveEntry(std::size_t index)
{
    SEntry& e = *m_entries[index];
    // The record goes first, since the other ship's entry shares it and the record points back to
    // this entry.
    Unlink(e);
    if (e.panel)
        e.panel->Destroy();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

// One pass: collect the ships there are, find the one under the mouse, then for each entry step
// the fade, drop it if its ship is gone, settle its boarding link or visibility, and refresh it if
// something of it shows.
void CShipInfoOverlay::Update()
{
    if (m_view == nullptr && m_display == nullptr && m_harbour == nullptr)
        return;
    const CSeaBattle* sea = m_display != nullptr ? m_display->SeaBattle() : nullptr;
    std::vector<int> slots;
    if (sea != nullptr) {
        for (int slot = 0; slot < 10 && sea->GetShip(std::uint8_t(slot)) != nullptr; ++slot)
            slots.push_back(slot);
    } else if (m_harbour != nullptr) {
        // Objects of kind 1 get no entry, and an existing entry whose object turns to kind 1 is
        // removed below.
        for (const IHarbourShips::SObject& o : m_harbour->Objects())
            if (o.kind != 1 && FindHarbourEntry(o.handle) == nullptr)
                AddHarbourShip(o.handle);
    }
    // What lies under the mouse; without a way to ask, nothing shows.
    int hoveredSlot = -1;
    CObjectHandle hovered;
    if (m_display != nullptr) {
        if (!m_display->IsBusy())
            hoveredSlot = m_display->PickSlot(NVelLib::CPoint());
    } else if (m_harbour != nullptr) {
        hovered = m_harbour->Picked();
    } else {
        for (auto& e : m_entries) {
            e->panel->Show(false);
            e->alwaysShow = false;
        }
        for (auto& b : m_boardings)
            b->panel->Show(false);
        return;
    }
    const bool option = shipInfoOption && shipInfoOption();
    const std::vector<IHarbourShips::SObject> objects =
        m_harbour != nullptr ? m_harbour->Objects() : std::vector<IHarbourShips::SObject>();
    bool counted = false;
    // The index advances only for entries that stay, because RemoveEntry moves the next entry into
    // the same place.
    for (std::size_t i = 0; i < m_entries.size();) {
        SEntry& e = *m_entries[i];
        if (e.shipIndex < 0) {
            const auto it =
                std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.handle == e.handle; });
            if (it == objects.end() || it->kind == 1) {
                RemoveEntry(i);
                continue;
            }
        }
        // The fade's end shows or hides the panel as it stands now.
        e.screen = e.panel ? e.panel->GetRoot() : nullptr;
        // Stepped before the check of m_enabled, so that fades begun by SetEnabled still run to
        // their end.
        e.fade.Step();
        if (!m_enabled) {
            ++i;
            continue;
        }
        if (e.shipIndex >= 0) {
            ISeaBattleDisplay::SShip view;
            const bool inSlot = std::find(slots.begin(), slots.end(), e.shipIndex) != slots.end() &&
                                m_display->Ship(std::uint8_t(e.shipIndex), view);
            if (!inSlot) {
                RemoveEntry(i);
                continue;
            }
            // State 10 is a ship in a boarding fight. In any other state a leftover record is
            // dissolved before ShowFor, which would refuse to show the panel while the record is
            // linked.
            if (view.state != 10) {
                if (e.Record() != nullptr)
                    Unlink(e);
                ShowFor(e, e.shipIndex == hoveredSlot || e.alwaysShow || option, true);
            } else if (e.Record() == nullptr) {
                // The value 255 means that no other ship is named. The link is made only when the
                // other slot has an entry of its own and is not this same ship.
                SEntry* other = view.boards != 255 ? FindEntry(view.boards) : nullptr;
                const CShipBase* ship = sea->GetShip(std::uint8_t(e.shipIndex));
                const CSchiff* record = ship != nullptr ? ship->GetShipHandle().Resolve() : nullptr;
                const bool players = record != nullptr && IsPlayers(record->GetOwner());
                if (other != nullptr && other != &e) {
                    // The player's ship goes to the right side: if the player's slot 2 fights slot
                    // 6, the call is made with entry 6 as left and entry 2 as right. When the
                    // second entry's turn comes it already has the record, so nothing is linked
                    // twice.
                    if (players)
                        LinkBoarding(*other, e, true);
                    else
                        LinkBoarding(e, *other, true);
                }
            }
        } else {
            ShowFor(e, option || e.handle == hovered, true);
        }
        // A ship in a boarding fight has its own panel hidden, so the joint box's visibility
        // counts here too; otherwise its place and crew numbers would stand still.
        if (e.Visible() || (e.Record() != nullptr && e.Record()->panel && e.Record()->panel->GetRoot() != nullptr &&
                            e.Record()->panel->GetRoot()->IsVisible())) {
            // The harbour's ships are counted by type at most once a pass, and only when a visible
            // harbour entry is about to need the numbers.
            if (e.shipIndex < 0 && !counted) {
                counted = true;
                m_typeCounts.fill(0);
                for (const IHarbourShips::SObject& o : objects)
                    if (const CSchiff* s = CSchiffHandle(o.handle).Resolve(); s && o.handle.GetTypeId() == 3)
                        if (s->GetShipType() < SHIP_TYPES)
                            ++m_typeCounts[s->GetShipType()];
            }
            UpdateEntry(e);
        }
        ++i;
    }
}

// Centres the panel on the point and lifts it by the mast height. For the point (400, 300), a
// panel of 100 by 40 and a mast of 150, scale 1 gives (350, 130) and scale 2 gives (350, 205). A
// scale of 0 counts as undivided height.
void CShipInfoOverlay::Place(NVelLib::CDrawable* root, NVelLib::CPoint point, int shipType, int w, int h,
                             float scale) const
{
    const float mast = float(MAST_HEIGHTS[std::size_t(std::clamp(shipType, 0, SHIP_TYPES - 1))]);
    const int x = point.x - w / 2;
    int y = static_cast<int>(float(point.y - h / 2) - (scale != 0 ? mast / scale : mast));
    const int top = GetDisplayRect().top;
    // A panel that sticks out above the display by less than 100 is held just below the edge.
    // Further out it is left alone and goes off the display along with its ship.
    if (y < top && top - y < 100)
        y = top + 2;
    root->SetPos(x, y);
}

void CShipInfoOverlay::UpdateEntry(SEntry& entry)
{
    if (!m_enabled || !entry.panel || entry.panel->GetRoot() == nullptr)
        return;
    NVelLib::CDrawable* root = entry.panel->GetRoot();
    const float scale = m_harbour != nullptr ? m_harbour->Zoom() : m_display != nullptr ? m_display->Scale() : 1.0f;
    int w = 0, h = 0;
    root->Size(w, h);
    NVelLib::CPoint at;
    if (entry.shipIndex < 0) {
        if (m_harbour == nullptr || !m_harbour->Project(entry.handle, at))
            return;
    } else {
        // The display needs no null check here: entries with a slot are made only while a display
        // is bound, and Clear drops both together.
        if (CSchiffHandle(entry.handle).Resolve() == nullptr || !m_display->Project(std::uint8_t(entry.shipIndex), at))
            return;
    }
    if (entry.Record() == nullptr) {
        Place(root, at, entry.index, w, h, scale);
    } else if (entry.Record()->entries[1] == &entry || entry.Record()->entries[0] == &entry) {
        SBoarding& record = *entry.Record();
        NVelLib::CPoint a, b;
        if (!m_display->Project(std::uint8_t(record.left), a) || !m_display->Project(std::uint8_t(record.right), b))
            return;
        // The joint box stands over the midpoint of the two ships: (100, 200) and (300, 260) give
        // (200, 230).
        const NVelLib::CPoint mid(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
        if (NVelLib::CDrawable* combined = record.panel->GetRoot())
            Place(combined, mid, entry.index, w, h, scale);
        FillBoarding(record);
    }
    if (entry.shipIndex >= 0) {
        ISeaBattleDisplay::SShip view;
        if (!m_display->Ship(std::uint8_t(entry.shipIndex), view))
            return;
        // The product is taken in 64 bits so that a large health value cannot overflow, and a
        // maximum of 0 is not divided by.
        std::int32_t percent =
            view.maxHealth != 0 ? static_cast<std::int32_t>(std::int64_t(view.health) * 100 / view.maxHealth) : 0;
        // Whole division turns 3 of 1000 into 0, so a ship with any health left is shown with 1
        // percent.
        if (percent == 0 && view.health > 0)
            percent = 1;
        entry.health->Text(FormatPercent(percent));
        entry.cannons->Text(FormatNumber(view.cannons, true));
        entry.crew->Text(FormatNumber(view.crew, true));
        entry.speed->Text(FormatNumber(static_cast<std::int32_t>(view.knots), true));
        return;
    }
    std::u16string text;
    if (entry.handle.GetTypeId() == 2) {
        const CKonvoi* convoy = CConvoyHandle(entry.handle).Resolve();
        if (convoy == nullptr)
            return;
        // A convoy under repair or on a landing gets a symbol in front of its name.
        if (convoy->State == SHIPSTATE_TOWNREP)
            text += kHammer;
        else if (convoy->State == SHIPSTATE_LANDUNG)
            text += kSneak;
        text += FormatConvoyName(CConvoyHandle(entry.handle));
    } else {
        const CSchiff* ship = CSchiffHandle(entry.handle).Resolve();
        if (ship == nullptr)
            return;
        std::u16string type;
        if (ship->GetState() == SHIPSTATE_TOWNREP)
            type += kHammer;
        type += FormatShipType(ship->GetShipType());
        const int count = ShipTypeCount(ship->GetShipType());
        // The number is added only when the harbour holds more than one ship of the type; it rests
        // on the counts that Update fills just before this call.
        text = count > 1 ? FillText("IDTM_SCHIFFSINFO_STADT", {type, FormatNumber(count, true)}) : type;
    }
    // The layout below is costly to repeat on each pass, so it runs only when the text differs
    // from the one last shown.
    if (text == entry.shownText || entry.text == nullptr)
        return;
    entry.shownText = text;
    int tw = 0, th = 0;
    entry.text->Size(tw, th);
    // The text is first laid out in a width of 250 to measure it. If GetWidth then gives 120, the
    // text box, the background and the panel all become 130 wide, and the text is laid out again
    // for that width.
    entry.text->SetSize(250, th);
    entry.text->Text(text);
    entry.text->FuncCreateSubDrawables();
    const int width = entry.text->GetWidth() + 10;
    entry.text->SetSize(width, th);
    if (entry.background != nullptr) {
        int bw = 0, bh = 0;
        entry.background->Size(bw, bh);
        entry.background->SetSize(width, bh);
    }
    root->SetSize(width, h);
    entry.text->Text(text);
    entry.text->FuncCreateSubDrawables();
}

bool CShipInfoOverlay::EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event)
{
    // Only a mouse press is of interest, and only while the input and the overlay are on and the
    // in-game menu is closed; everything else passes through.
    if (!m_inputActive || !m_enabled || (inGameMenuOpen && inGameMenuOpen()) || event == nullptr ||
        event->Type() != NVelLib::CEvent::EV_MOUSEDOWN)
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    // A press with button bit 2 set is left to others.
    if (mouse == nullptr || (mouse->Buttons() & 2u) != 0)
        return false;
    auto* clicked = dynamic_cast<NVelLib::CDrawable*>(source);
    if (clicked == nullptr)
        return false;
    for (auto& e : m_entries) {
        NVelLib::CDrawable* root = e->panel ? e->panel->GetRoot() : nullptr;
        if (root == nullptr || !root->IsVisible())
            continue;
        const NVelLib::CObject* parent = clicked->GetParent();
        const NVelLib::CObject* grand = parent != nullptr ? parent->GetParent() : nullptr;
        // The press may land on the panel itself or on a drawable up to two levels below it.
        if (clicked == root || parent == root || grand == root) {
            // The handle is copied and the loop left right after the call, because the callback
            // may rebuild the overlay and take this entry with it.
            const CObjectHandle handle = e->handle;
            if (harbourClicked)
                harbourClicked(handle, 1);
            return true;
        }
    }
    return false;
}

// Fades in the panel of the ship that was hit. Unless the mouse or an option keeps it, Update then
// asks to hide it, which takes effect once the fade-in is over and the hide delay has passed.
void CShipInfoOverlay::OnShipHit(int slot)
{
    if (m_enabled)
        UpdateEntries(slot, true, true);
}
