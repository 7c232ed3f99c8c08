// The sea map's convoys: a marker per convoy drawn on the map, kept up to date, faded out and
// purged, the selector round the selected convoy, the routes with their way-point crosses, and
// the flash of a marker.
#include "screens/seamap/CSeekarteScreen.h"

#include "screens/ingame/CConvoyShipSelection.h"

#include "screens/seamap/CLineStrip.h"
#include "screens/seamap/CSeekarteKreuz.h"
#include "screens/seamap/CSeekarteRoute.h"
#include "screens/seamap/CSeekarteSchiff.h"

#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/TownLocator.h"

#include "Src/CDrawableFactory.h"

#include <algorithm>

using NVelLib::CDrawable;
using NVelLib::CPoint;
using NVelLib::CRect;

// Convoys ---------------------------------------------------------------------------------------

bool CSeekarteScreen::HasConvoyMarker(CObjectHandle convoy) const
{
    return m_convoys.count(CConvoyHandle(convoy).GetValue()) != 0 ||
           m_fading.count(CConvoyHandle(convoy).GetValue()) != 0;
}

bool CSeekarteScreen::IsFading(CObjectHandle convoy) const
{
    return m_fading.count(CConvoyHandle(convoy).GetValue()) != 0;
}

// Looks among the live markers first, then among those on their way out, and gives null when the
// convoy has neither.
CSeekarteSchiff* CSeekarteScreen::ConvoyMarker(CObjectHandle convoy) const
{
    const std::uint32_t key = CConvoyHandle(convoy).GetValue();
    if (auto it = m_convoys.find(key); it != m_convoys.end())
        return it->second.marker;
    if (auto it = m_fading.find(key); it != m_fading.end())
        return it->second.marker;
    return nullptr;
}

void CSeekarteScreen::AddAllConvoyMarkers()
{
    // A route is asked for at once only when the convoy is both selected and the player's own.
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (DrawnOnMap(*k))
            AddConvoyMarker(k->GetHandle(), m_selection && m_selection->HasConvoy(k->GetHandle()) && IsPlayers(*k));
}

void CSeekarteScreen::AddConvoyMarker(CObjectHandle handle, bool showRoute)
{
    const CConvoyHandle convoy(handle);
    CKonvoi* k = convoy.Resolve();
    CDrawable* root = GetRoot();
    if (!k || !root || m_convoys.count(convoy.GetValue()))
        return;
    // The layer is keyed by the convoy's handle value, so a marker still fading out under this key
    // has to go before the new one can take its place.
    if (m_fading.count(convoy.GetValue()))
        RemoveConvoyMarker(m_fading, convoy.GetValue());
    auto* marker = static_cast<CSeekarteSchiff*>(
        CSeekarteSchiff::CreateDrawableRaw(Numbered("Seekarte_Schiff_%08u", convoy.GetValue()), root));
    marker->Create();
    marker->Show(false);
    // Too high a type is cut to the last known one here, while UpdateConvoyMarker skips such a
    // type and so leaves this choice standing.
    marker->SetShipType(std::min<int>(k->LeadShipType, CSeekarteSchiff::SHIP_TYPES - 1));
    // The record must exist before SetRoute runs below, because SetRoute refuses a convoy that is
    // not in m_convoys.
    SConvoyRecord& record = m_convoys[convoy.GetValue()];
    record.marker = marker;
    record.convoy = convoy;
    if (m_selection && m_selection->HasConvoy(convoy))
        SetSelector(convoy);
    m_layers[CONVOYS].Add(convoy.GetValue(), marker, CPoint(k->GetPosition().x, k->GetPosition().y), CPoint(0, 0), 0);
    // The handlers keep the handle rather than the CKonvoi pointer, since the convoy may be gone
    // by the time of the click.
    marker->ShipClicked.connect([this, convoy] { ShowMultipleChoice(convoy, CLICK_LEFT); });
    marker->ShipRightClicked.connect([this, convoy] { ShowMultipleChoice(convoy, CLICK_RIGHT); });
    if (showRoute)
        SetRoute(convoy);
    // Comes last because it gives the marker its heading, flag and ship point, and moves a
    // selector made above from (0, 0) to the convoy.
    UpdateConvoyMarker(convoy);
}

// Brings the marker in line with the convoy's present state. A convoy that no longer resolves has
// its marker retired without a fade. A fading marker is still in the layer, so it goes on being
// updated while its convoy exists.
void CSeekarteScreen::UpdateConvoyMarker(CObjectHandle handle)
{
    const CConvoyHandle convoy(handle);
    const CKonvoi* k = convoy.Resolve();
    if (!k) {
        RetireConvoyMarker(convoy, false);
        return;
    }
    CKeyedDrawableList::SEntry* e = m_layers[CONVOYS].Find(convoy.GetValue());
    auto* marker = e ? dynamic_cast<CSeekarteSchiff*>(e->drawable) : nullptr;
    if (!marker)
        return;
    if (k->LeadShipType < CSeekarteSchiff::SHIP_TYPES)
        marker->SetShipType(k->LeadShipType);
    // Keeps the heading within 0 to 15, so 17 becomes 1.
    marker->SetHeading(k->GetHeading() & 15);
    CPoint hot;
    marker->GetShipPoint(hot);
    const MapPos p = k->GetPosition();
    m_layers[CONVOYS].Move(convoy.GetValue(), CPoint(p.x, p.y), hot);
    marker->SetNumber(k->ShipCount);
    const bool players = IsPlayers(*k);
    // The first match wins: the player's own flag, then the pirate flag whatever the nation, then
    // nations 0 to 3. Any other nation number shows no flag.
    marker->SetFlag(players                           ? CSeekarteSchiff::FLAG_PLAYER
                    : (k->Flags & CONVOY_FLAG_PIRATE) ? CSeekarteSchiff::FLAG_PIRATE
                                                      : (k->Nation < 4 ? int(k->Nation) : CSeekarteSchiff::FLAG_NONE));
    marker->onAutoRoute = k->FindAutoTradeRoute() != nullptr && k->FindAutoTradeRoute()->IsActive();
    // Another trader's convoy: the treasure and mission convoys and those shown as transports get
    // the bright mark, the warships, buccaneers and pirates the dark one.
    const bool pirate = (k->Flags & CONVOY_FLAG_PIRATE) != 0;
    marker->special = !players && ((!pirate && (k->Type == CONVOY_TREASURE || k->Type == CONVOY_MISSION)) ||
                                   k->GetDisplayKind() == 5);
    // Reads back the flag chosen above, so SetFlag has to come before this line.
    marker->hostile = !players && ((!pirate && (k->Type == CONVOY_BUCCANEER || k->Type == CONVOY_MILITARY)) ||
                                   marker->FlagKind() == CSeekarteSchiff::FLAG_PIRATE);
    if (m_selection && m_selection->HasConvoy(convoy))
        if (CKeyedDrawableList::SEntry* s = m_layers[SELECTORS].Find(convoy.GetValue())) {
            int w = 0, h = 0;
            if (s->drawable)
                s->drawable->Size(w, h);
            // Half the selector's size as the hot point centres it on the convoy: a 40 by 30
            // picture is held at (20, 15).
            m_layers[SELECTORS].Move(convoy.GetValue(), CPoint(p.x, p.y), CPoint(w / 2, h / 2));
        }
}

// Moves the record from m_convoys to m_fading and drops the selector and route at once. The marker
// itself stays in the layer until PurgeFadedMarkers or a new AddConvoyMarker removes it. Without a
// fade the FADING flag stays unset, so the next purge takes it.
void CSeekarteScreen::RetireConvoyMarker(CObjectHandle handle, bool fade)
{
    const CConvoyHandle convoy(handle);
    auto it = m_convoys.find(convoy.GetValue());
    if (it == m_convoys.end())
        return;
    SConvoyRecord record = it->second;
    m_convoys.erase(it);
    if (fade && record.marker) {
        record.flags |= FADING;
        record.marker->FadeOut();
        const std::uint32_t key = convoy.GetValue();
        // Clears the flag and leaves the destroying to the purge, so the marker is not removed in
        // the middle of its own signal. The record is looked up by key because it may have left
        // the map by then.
        record.marker->FadedOut.connect([this, key] {
            if (auto f = m_fading.find(key); f != m_fading.end())
                f->second.flags &= ~FADING;
        });
    }
    m_fading[convoy.GetValue()] = record;
    if (CDrawable* selector = m_layers[SELECTORS].Remove(convoy.GetValue()))
        selector->Destroy();
    if (m_selection && m_selection->HasConvoy(convoy)) {
        const CKonvoi* k = convoy.Resolve();
        // The player's own convoy stays selected although its marker goes; one that is gone or
        // belongs to another trader is dropped from the selection.
        if (!k || !IsPlayers(*k))
            m_selection->ClearConvoys(true);
    }
    RemoveRoute(convoy);
}

// Works for either map, because live and fading markers share the one layer. An unknown key does
// nothing.
void CSeekarteScreen::RemoveConvoyMarker(std::map<std::uint32_t, SConvoyRecord>& from, std::uint32_t key)
{
    auto it = from.find(key);
    if (it == from.end())
        return;
    from.erase(it);
    if (CDrawable* d = m_layers[CONVOYS].Remove(key))
        d->Destroy();
    RemoveRoute(CConvoyHandle(key));
}

void CSeekarteScreen::PurgeFadedMarkers()
{
    // Keys are collected first, since RemoveConvoyMarker erases from m_fading and would invalidate
    // the iterator of a loop over it.
    std::vector<std::uint32_t> done;
    for (const auto& [key, record] : m_fading)
        if ((record.flags & FADING) == 0 || !record.marker || !record.marker->IsVisible())
            done.push_back(key);
    for (std::uint32_t key : done)
        RemoveConvoyMarker(m_fading, key);
}

void CSeekarteScreen::SetSelector(CObjectHandle handle)
{
    const CConvoyHandle convoy(handle);
    // Clears out every earlier selector first, so at most one is shown. This happens even if the
    // template turns out to be missing and no new one is made.
    while (m_layers[SELECTORS].Count() > 0)
        if (CDrawable* d = m_layers[SELECTORS].Remove(m_layers[SELECTORS].Entries().front()->key))
            d->Destroy();
    auto it = m_templates.find("SEA_Selector");
    CDrawable* copy = CopyTemplate(it == m_templates.end() ? nullptr : it->second, "SEA_Selector_instance");
    if (!copy)
        return;
    copy->Create();
    copy->Show(true);
    copy->ToBack();
    int w = 0, h = 0;
    copy->Size(w, h);
    // The position is a placeholder; AddConvoyMarker and OnConvoySelected both call
    // UpdateConvoyMarker afterwards to move the selector to the convoy.
    m_layers[SELECTORS].Add(convoy.GetValue(), copy, CPoint(0, 0), CPoint(w / 2, h / 2), 0);
}

void CSeekarteScreen::OnConvoySelected(CConvoyHandle convoy)
{
    if (!m_layers[CONVOYS].Find(convoy.GetValue()))
        return;
    const CKonvoi* k = convoy.Resolve();
    // Another trader's convoy gets the selector but no route.
    if (k && IsPlayers(*k))
        SetRoute(convoy);
    SetSelector(convoy);
    UpdateConvoyMarker(convoy);
}

void CSeekarteScreen::OnConvoyDeselected(CConvoyHandle convoy)
{
    if (CDrawable* d = m_layers[SELECTORS].Remove(convoy.GetValue()))
        d->Destroy();
    RemoveRoute(convoy);
}

void CSeekarteScreen::SetRoute(CObjectHandle handle)
{
    const CConvoyHandle convoy(handle);
    CDrawable* root = GetRoot();
    // A convoy has one route at most, and a fading marker gets none because its record has left
    // m_convoys.
    if (!root || !convoy.Resolve() || !m_convoys.count(convoy.GetValue()) || m_layers[ROUTES].Find(convoy.GetValue()))
        return;
    CDrawable* route = CSeekarteRoute::CreateDrawableRaw(Numbered("Seekarte_Route_%08u", convoy.GetValue()), root);
    route->Create();
    // Stays hidden until UpdateRoute has found a way to draw.
    route->Show(false);
    route->ToBack();
    m_layers[ROUTES].Add(convoy.GetValue(), route, CPoint(0, 0), CPoint(0, 0), 0);
    UpdateRoute(convoy);
}

void CSeekarteScreen::UpdateRoute(CObjectHandle handle)
{
    const CConvoyHandle convoy(handle);
    const CKonvoi* k = convoy.Resolve();
    CKeyedDrawableList::SEntry* e = m_layers[ROUTES].Find(convoy.GetValue());
    auto* route = e ? dynamic_cast<CSeekarteRoute*>(e->drawable) : nullptr;
    if (!k || !route)
        return;
    const auto* way = k->GetWay();
    // Fewer than two points make no line. The route is hidden rather than removed, so a later way
    // can bring it back.
    if (!way || way->Length() < 2) {
        route->Show(false);
        e->visible = false;
        return;
    }
    CParallelLineStrip strip;
    strip.SetPoints(*way);
    strip.RoundCorners();
    const CRect bounds = strip.GetBounds();
    // A level or upright way has no extent in one direction; the minimum turns 300 by 0 into 300
    // by 2.
    route->SetSize(std::max(2, bounds.Width()), std::max(2, bounds.Height()));
    const std::size_t n = std::size_t(std::max(0, strip.Count()));
    // The three buffers keep their memory between calls and are shared by all routes of a thread,
    // so their contents last only until the next update.
    static thread_local std::vector<CPoint> lines[3];
    for (auto& l : lines)
        l.resize(n);
    strip.CopyLines(lines[0].data(), lines[1].data(), lines[2].data(), strip.Count());
    route->SetLines(lines[0].data(), lines[1].data(), lines[2].data(), strip.Count());
    NTownLocator::STown destination;
    // The buoy marks a way that ends at a place where no town is found.
    route->SetEndBuoy(!NTownLocator::FindAt(k->GetWayEnd(), destination));
    e->visible = true;
    m_layers[ROUTES].Move(convoy.GetValue(), strip.GetPos(), CPoint(0, 0));
    route->Show(true);
}

void CSeekarteScreen::FlashConvoyMarker(CObjectHandle convoy)
{
    if (CSeekarteSchiff* marker = ConvoyMarker(convoy))
        marker->SetBlink(1000);
}

void CSeekarteScreen::SetCross(const SCross& cross)
{
    auto it = m_templates.find("SEA_SeekarteBoje");
    const std::string name = "Waypoint_Kreuz_" + std::to_string(cross.key);
    // An existing cross is kept as it is, so changing its text or place means removing it first.
    if (m_layers[CROSSES].Find(cross.key))
        return;
    auto* copy = dynamic_cast<CSeekarteKreuz*>(CopyTemplate(it == m_templates.end() ? nullptr : it->second, name));
    if (!copy)
        return;
    copy->Create();
    copy->SetText(cross.text);
    copy->ToFront();
    copy->Show(true);
    if (cross.removeOnSignal) {
        const std::uint32_t key = cross.key;
        // The signal can come after the screen is gone. The weak pointer tells this before
        // anything is reached through this.
        const std::weak_ptr<int> map = m_life;
        copy->finished.connect([this, map, key] {
            if (map.expired())
                return;
            // Destroyed at the window manager's next frame: the cross is the one signalling.
            if (CDrawable* d = m_layers[CROSSES].Remove(key))
                d->Destroy();
        });
    }
    // The point (10, 22) of the cross picture is its hot point, held on the way point.
    m_layers[CROSSES].Add(cross.key, copy, CPoint(cross.x, cross.y), CPoint(10, 22), cross.key);
}

void CSeekarteScreen::RemoveAllCrosses()
{
    // Takes the front entry again and again, because each removal shortens the list and an
    // iterator would not survive it.
    while (m_layers[CROSSES].Count() > 0)
        if (CDrawable* d = m_layers[CROSSES].Remove(m_layers[CROSSES].Entries().front()->key))
            d->Destroy();
}

// May be called for a convoy without a route: Remove then gives null and nothing happens.
void CSeekarteScreen::RemoveRoute(CObjectHandle convoy)
{
    if (CDrawable* d = m_layers[ROUTES].Remove(CConvoyHandle(convoy).GetValue()))
        d->Destroy();
}
