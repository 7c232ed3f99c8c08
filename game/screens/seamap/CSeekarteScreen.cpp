// The sea map's screen: its making from the template screen with the scenery, its scrolling,
// its events and per-frame update with the log lines of what it shows, the town and hideout
// markers, and the chooser among overlapping convoy markers; its convoys with their routes and its
// objects at sea lie in SeekarteConvoyMarkers.cpp and SeekarteSeaObjects.cpp beside it.
#include "screens/seamap/CSeekarteScreen.h"

#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/seamap/SeaMapTables.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/ResolutionLayout.h"
#include "screens/seamap/CMultipleChoice.h"
#include "screens/seamap/CSeekarte.h"
#include "screens/seamap/CSeekarteKreuz.h"
#include "screens/seamap/CSeekarteMiniSelection.h"
#include "screens/seamap/CSeekarteSchiff.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "services/IMainGame.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <algorithm>
#include <cstdio>

using NVelLib::CDrawable;
using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// One kind of scenery and all the places it stands; PlaceScenery makes one copy per position. With
// numbered set, position i also picks template i, so the list may be no longer than the row of
// numbered templates.
struct SScenery {
    const char* name;
    const char* className;
    bool numbered;  // one copy of each of the numbered templates "%s" with %02d
    CSeekarteScreen::Layer layer;
    int order;  // 1 to front, -1 to back, 0 as made
    std::vector<CPoint> positions;
    std::uint32_t replayDelay = 0;
};

std::vector<CPoint> Points(const MapPos* points, int count)
{
    std::vector<CPoint> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}

const std::vector<SScenery>& SceneryTable()
{
    using L = CSeekarteScreen::Layer;
    // Built on the first call and kept for the program's run. The order of rows and of positions
    // matters, since PlaceScenery makes and restacks the copies in exactly this order.
    static const std::vector<SScenery> table = {
        {"SEA_Seekarte_Berg_01", "CStaticEx", false, L::FRONT, 1, {{2335, 898}}},
        {"SEA_Seekarte_Berg_02", "CStaticEx", false, L::FRONT, 1, {{2442, 2079}}},
        {"SEA_Wasserfall", "CStatic", false, L::SEA_OBJECTS, -1, {{2345, 940}}},
        {"SEA_Vulkan", "CStatic", false, L::SEA_OBJECTS, -1, {{3241, 1956}}},
        {"SEA_Indianerdorf", "CStatic", false, L::FRONT, 0, {{538, 228}}},
        {"SEA_Sumpf_00", "CStatic", false, L::FRONT, 0, {{3539, 3239}}},
        {"SEA_Sumpf_01", "CStatic", false, L::FRONT, 0, {{1223, 1918}}},
        {"SEA_Rauch",
         "CStatic",
         false,
         L::FRONT,
         0,
         {{2563, 1591}, {901, 1971}, {-2, 787}, {2762, 3501}, {4273, 3164}}},
        {"SEA_Adler", "CStaticEx", false, L::FRONT, 0, {{487, 222}, {3424, 3199}, {494, 2070}, {2410, 1202}}},
        {"SEA_Palme_%02d", "CStaticEx", true, L::FRONT, 0,
         Points(NSeaMapTables::kFirstPoints, NSeaMapTables::kFirstPointCount)},
        {"SEA_Gischt_%02d", "CStaticEx", true, L::SEA_OBJECTS, -1,
         Points(NSeaMapTables::kSecondPoints, NSeaMapTables::kSecondPointCount), 2000},
    };
    return table;
}

// Map points of the lighthouses. The index carries meaning: PlaceScenery puts the first two in the
// FRONT layer and the other two among the sea objects.
const CPoint kLighthouses[4] = {{3479, 2853}, {1353, 1604}, {2082, 1138}, {2920, 1849}};

}  // namespace

// Fills a printf pattern that takes one unsigned value, so "SEA_Palme_%02d" with 3 gives
// "SEA_Palme_03". The result is cut to 95 characters, and the pattern must hold no other
// conversions.
std::string CSeekarteScreen::Numbered(const char* format, unsigned value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool CSeekarteScreen::IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

// A convoy in a town has no marker of its own; it is counted at the town's marker instead. At sea
// the player's convoys are drawn even when IsVisible gives 0, others only when it does not.
bool CSeekarteScreen::DrawnOnMap(const CKonvoi& k)
{
    return k.Town.IsEmpty() && (k.IsVisible() != 0 || IsPlayers(k));
}

CSeekarteScreen::CSeekarteScreen()
{
    // Without a readable game.ini the members keep the values they were initialised with. With it,
    // the folder falls back to the current m_mapDir and the size to 4864 by 3840 for keys that are
    // absent.
    NVelLib::CIniFile ini;
    if (ini.LoadRes("scripts\\game.ini", nullptr)) {
        // The buffer is zeroed and one byte less than its size is handed over, so the text stays
        // terminated whatever length the entry has.
        char folder[261] = {};
        ini.GetPrivateProfileStringA("Seemap", "MapDir", m_mapDir.c_str(), folder, sizeof folder - 1);
        m_mapDir = folder;
        // A map needs at least one pixel each way.
        m_sizeX = std::max(1, int(ini.GetPrivateProfileIntA("Seemap", "SizeX", 4864)));
        m_sizeY = std::max(1, int(ini.GetPrivateProfileIntA("Seemap", "SizeY", 3840)));
    }
}

CSeekarteScreen::~CSeekarteScreen()
{
    Destroy();
}

// Null before Create and after Destroy, when there is no root, so callers have to test the result.
CSeekarte* CSeekarteScreen::Map() const
{
    return dynamic_cast<CSeekarte*>(GetRoot());
}

// Finds a drawable of the template screen and remembers it by name for later copies. An empty
// class name accepts any class. A null result throws, so a missing template stops Create instead
// of showing up at the first copy.
CDrawable* CSeekarteScreen::Template(const std::string& name, const std::string& className)
{
    CDrawable* d = className.empty() ? FindDrawable(name) : RequireDrawable(name, className);
    if (!d)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
    m_templates[name] = d;
    return d;
}

// Makes a copy with the map as its parent, which is why the root must be set before anything is
// copied. Null when the source, the factory or the root is missing; callers treat that as nothing
// to place.
CDrawable* CSeekarteScreen::CopyTemplate(CDrawable* source, const std::string& name)
{
    if (!source || !NVelLib::g_pDrawableFab || !GetRoot())
        return nullptr;
    return NVelLib::g_pDrawableFab->CreateTypeCopy(source->ClassName().c_str(), name.c_str(), GetRoot(), source);
}

void CSeekarteScreen::Create(NVelLib::CObject* parent)
{
    (void)parent;
    // Clears whatever an earlier Create left, so the screen can be built again, for example at
    // another resolution.
    Destroy();
    m_templateScreen = NResolutionLayout::LoadLayoutScreen(SCREEN_FILE);
    m_templateAlive = m_templateScreen->AliveToken();

    auto* map = static_cast<CSeekarte*>(CSeekarte::CreateDrawableRaw("Seekarte", nullptr));
    m_miniSelection = CSeekarteMiniSelection::CreateDrawableRaw("Mini_Sel_Seekarte", map);
    // The map becomes the root before PlaceScenery runs, because CopyTemplate gives its copies the
    // root as parent and makes none without it.
    SetRoot(map);
    map->SetMapDir(m_mapDir);
    const auto& set = NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex());
    // The map fills the window below a strip of height TOP. Window and map-view heights therefore
    // differ by TOP throughout this class: it is subtracted when going from window to map and
    // added when going back.
    map->SetSize(set.width, set.height - TOP);
    map->Create();
    map->Show(true);
    map->Enable(true);
    map->SetPos(0, TOP);
    if (m_miniSelection) {
        m_miniSelection->Create();
        m_miniSelection->Show(false);
    }
    m_viewW = set.width;
    m_viewH = set.height - TOP;
    m_scrollX = MIN_X;
    m_scrollY = 0;

    // Routes the map's mouse events through EventFilter. Destroy takes the filter off again while
    // the root still exists.
    map->InstallEventFilter(this);
    Template("S0000_Seekarte_Gewitter_Tmpl", "");
    Template("SEA_Seekarte_Pirat_Tmpl", "CColorStatic");
    Template("S0000_Seekarte_Wal_Tmpl", "CColorStatic");
    Template("S0000_Seekarte_Seeschlacht_Tmpl", "CColorStatic");
    Template("S0000_Seekarte_Welle_Tmpl", "CStatic");
    for (const char* button : {"SEA_Schiffbruechiger", "SEA_Treibgut", "SEA_Flasche", "SEA_Schatz", "SEA_Artefact"})
        Template(button, "CButton");
    Template("SEA_SeekarteBoje", "CSeekarteKreuz");
    Template("SEA_Piratenversteck_small", "CButton");
    Template("SEA_Piratenversteck_big", "CIconButton");
    Template("SEA_Selector", "CStaticEx");
    PlaceScenery();

    m_layers[SEA_OBJECTS].hideOutsideView = false;
    m_layers[CONVOYS].depthSort = true;
    m_layers[STORMS].toFrontInView = true;
    m_layers[STORMS].hideOutsideView = false;
    m_layers[FRONT].toFrontInView = true;
    // Stands in for the mouse until the first move event. FrameScroll passes it to edgeDirection,
    // and the middle of the window is away from every edge.
    m_mouse = CPoint(set.width / 2, set.height / 2);
    // Gives the map and all layers their first view without emitting Scrolled, as nobody has
    // scrolled yet.
    ApplyScroll(false, m_scrollX, m_scrollY);
}

void CSeekarteScreen::PlaceScenery()
{
    // Copies one template and hands the copy to a layer. Asking for the same template again, as
    // rows with several positions do, merely stores the same pointer under its name once more.
    auto place = [this](const std::string& templateName, const char* className, Layer layer, int order, CPoint pos,
                        const std::string& copyName) {
        CDrawable* source = Template(templateName, className);
        CDrawable* copy = CopyTemplate(source, copyName);
        if (!copy)
            return;
        copy->Create();
        copy->Show(true);
        // The scenery's extended statics lie over the sea without taking the mouse from it.
        if (auto* ex = dynamic_cast<CStaticEx*>(copy))
            ex->clickable = false;
        if (order > 0)
            copy->ToFront();
        else if (order < 0)
            copy->ToBack();
        // All scenery shares key 0, so a single piece cannot be looked up by key; it stays until
        // Destroy empties the layer.
        m_layers[layer].Add(0, copy, pos, CPoint(0, 0), 0);
    };
    for (const SScenery& s : SceneryTable()) {
        for (std::size_t i = 0; i < s.positions.size(); ++i) {
            // Names by example: a single piece becomes "SEA_Vulkan_cpy", the third smoke
            // "SEA_Rauch_cpy_2", and the fourth palm comes from template "SEA_Palme_03" and is
            // named "SEA_Palme_03_cpy_3".
            const std::string name = s.numbered ? Numbered(s.name, unsigned(i)) : std::string(s.name);
            const std::string copy =
                s.numbered || s.positions.size() == 1 ? name + "_cpy" : name + "_cpy_" + std::to_string(i);
            place(name, s.className, s.layer, s.order, s.positions[i],
                  s.numbered ? name + "_cpy_" + std::to_string(i) : copy);
        }
    }
    // Each lighthouse gets its fire 1 pixel to the right and 19 up; the one at (3479, 2853) has it
    // at (3480, 2834). The fire lies in FRONT for all four, also where the tower itself is a sea
    // object sent to the back.
    for (int i = 0; i < 4; ++i) {
        place("SEA_Leuchtturm", "CStaticEx", i < 2 ? FRONT : SEA_OBJECTS, i < 2 ? 0 : -1, kLighthouses[i],
              "SEA_Leuchtturm_cpy_" + std::to_string(i));
        place("SEA_Feuer", "CStaticEx", FRONT, 0, CPoint(kLighthouses[i].x + 1, kLighthouses[i].y - 19),
              "SEA_Feuer_cpy_" + std::to_string(i));
    }
}

// Takes the screen down in an order that keeps pointers valid: templates, event filter, choice
// list, layer entries, and the map last. Every step copes with parts that do not exist, so it may
// run before the first Create and more than once.
void CSeekarteScreen::Destroy()
{
    // The slots of the drawables made so far reach this map no more.
    m_life = std::make_shared<int>(0);
    // The token tells whether the template screen still lives. It is asked before the pointer is
    // used, because the screen may already have been destroyed elsewhere.
    if (!m_templateAlive.expired() && m_templateScreen)
        m_templateScreen->Destroy();
    m_templateScreen = nullptr;
    m_templateAlive.reset();
    m_templates.clear();
    m_miniSelection = nullptr;
    m_selection = nullptr;
    if (CDrawable* map = GetRoot())
        map->RemoveEventFilter(this);
    // The list has no parent, so it would not go with the map. Closing it here also lets the clock
    // run again if the list had stopped it.
    CloseMultipleChoice();
    // The layers' drawables are the map's children: forgotten first, then the map goes with them.
    for (auto& layer : m_layers) {
        std::vector<CDrawable*> keep;
        while (layer.Count() > 0)
            layer.Remove(layer.Entries().front()->key);
        layer.Reset();
    }
    m_convoys.clear();
    m_fading.clear();
    // Makes the first Update after a new Create count the convoys in the towns at once instead of
    // waiting out the second.
    m_counted = false;
    CBaseControl::Destroy();
}

bool CSeekarteScreen::IsShown() const
{
    const CDrawable* map = GetRoot();
    return map && map->IsVisible();
}

void CSeekarteScreen::Show(bool visible)
{
    if (CDrawable* map = GetRoot())
        map->Show(visible);
}

void CSeekarteScreen::SendToBack()
{
    if (CDrawable* map = GetRoot())
        map->ToBack();
}

// Brings the map and every layer to the current scroll position. The parameters x and y are only
// what the signal reports; the view itself comes from m_scrollX and m_scrollY, so these must be
// set first.
void CSeekarteScreen::ApplyScroll(bool emit, int x, int y)
{
    if (CSeekarte* map = Map())
        map->SetSizeParams(m_scrollX, m_scrollY);
    // The rectangle takes top, left, bottom, right. Scrolled to (100, 50) with a view of 1024 by
    // 700 it is (50, 100, 750, 1124), in map coordinates.
    const CRect view(m_scrollY, m_scrollX, m_scrollY + m_viewH, m_scrollX + m_viewW);
    for (Layer l : {SEA_OBJECTS, TOWNS, CONVOYS, ROUTES, CROSSES, SELECTORS, FRONT, STORMS})
        m_layers[l].SetView(view);
    if (emit) {
        // The local copy shares the slots with the member and keeps them alive during the
        // emission, even if a slot tears this screen down. The other signals here are emitted the
        // same way.
        auto signal = Scrolled;
        signal.emit(std::uint16_t(x), std::uint16_t(y));
    }
}

void CSeekarteScreen::ScrollTo(int x, int y)
{
    // Only the lower limits are applied here. The limits at the right and bottom depend on the
    // view's size and are worked out by the callers, as CenterOn does.
    m_scrollX = std::max(MIN_X, x);
    m_scrollY = std::max(0, y);
    // What is reported is where the map stands, never a point outside it.
    ApplyScroll(true, m_scrollX, m_scrollY);
}

// Puts the point in the middle of the view and shifts the view back where it would pass the map's
// edge. With a map 4864 wide and a view of 1024, x = 4800 gives 4288, which passes the right edge
// and becomes 3839. On a map smaller than the view this turns negative, and ScrollTo lifts it to
// the lower limit.
void CSeekarteScreen::CenterOn(int x, int y)
{
    int sx = x - m_viewW / 2;
    if (sx < MIN_X)
        sx = MIN_X;
    else if (sx + m_viewW >= m_sizeX)
        sx = m_sizeX - m_viewW - 1;
    int sy = y - m_viewH / 2;
    if (sy < 0)
        sy = 0;
    else if (sy + m_viewH >= m_sizeY)
        sy = m_sizeY - m_viewH - 1;
    ScrollTo(sx, sy);
    NOrvane::Log().Write(4, ("SeaMap: centred on " + std::to_string(x) + " " + std::to_string(y) + "\n").c_str());
}

// A handle that no longer resolves leaves the view where it is.
void CSeekarteScreen::CenterOnConvoy(CObjectHandle convoy)
{
    if (const CKonvoi* k = CConvoyHandle(convoy).Resolve()) {
        const MapPos p = k->GetPosition();
        CenterOn(p.x, p.y);
    }
}

void CSeekarteScreen::ScrollBy(int dx, int dy)
{
    // Each unit of movement scrolls three pixels, so dx = -5 goes 15 to the left. The inner
    // maximum keeps the upper limit from falling below the lower one when the map is narrower than
    // the view.
    m_scrollX = std::min(std::max(MIN_X, m_scrollX + 3 * dx), std::max(MIN_X, m_sizeX - m_viewW));
    m_scrollY = std::min(std::max(0, m_scrollY + 3 * dy), std::max(0, m_sizeY - m_viewH));
    ApplyScroll(true, m_scrollX, m_scrollY);
}

// Scrolls by m_step for each call while a key or the window's edge asks for it, faster the longer
// it lasts. Only when nothing moves may the view follow the selected convoy, so scrolling by hand
// takes precedence.
void CSeekarteScreen::FrameScroll(std::uint32_t elapsedMs)
{
    if (!IsShown())
        return;
    bool left = false, right = false, up = false, down = false;
    if (m_keyboardScroll && keyHeld) {
        // Windows virtual key codes of the arrow keys: left, up, right, down.
        left = keyHeld(0x25);
        up = keyHeld(0x26);
        right = keyHeld(0x27);
        down = keyHeld(0x28);
    }
    if (m_edgeScroll && edgeDirection) {
        // Directions 1 to 4 are left, up, right and down; 5 to 8 are the corners up-left,
        // up-right, down-left and down-right, each of which sets two flags. Edge and keys add up,
        // so left by key and up by edge scroll diagonally.
        const int d = edgeDirection(m_mouse);
        left = left || d == 1 || d == 5 || d == 7;
        up = up || d == 2 || d == 5 || d == 6;
        right = right || d == 3 || d == 6 || d == 8;
        down = down || d == 4 || d == 7 || d == 8;
    }
    // Movement is judged by comparing positions, not by the flags. Pushing against a border, or
    // left and right together in open water, therefore counts as standing still and resets the
    // speed.
    const int x0 = m_scrollX, y0 = m_scrollY;
    if (left)
        m_scrollX = std::max(MIN_X, m_scrollX - m_step);
    if (right) {
        m_scrollX += m_step;
        if (m_scrollX + m_viewW >= m_sizeX)
            m_scrollX = std::max(MIN_X, m_sizeX - m_viewW - 1);
    }
    if (up)
        m_scrollY = std::max(0, m_scrollY - m_step);
    if (down) {
        m_scrollY += m_step;
        if (m_scrollY + m_viewH >= m_sizeY)
            m_scrollY = std::max(0, m_sizeY - m_viewH - 1);
    }
    if (m_scrollX != x0 || m_scrollY != y0) {
        // True at the start of a scroll only, so a long scroll writes one line rather than one per
        // frame.
        if (m_step == 10 && m_scrollTime == 0)
            NOrvane::Log().Write(
                4,
                ("SeaMap: scrolled to " + std::to_string(m_scrollX) + " " + std::to_string(m_scrollY) + "\n").c_str());
        m_scrollTime += elapsedMs;
        // After more than 200 ms of movement the step grows by 3 and the time starts anew: 10, 13,
        // 16 and so on. The last increase happens at 28, so the top speed is 31 pixels a call.
        if (m_scrollTime > 200 && m_step < 30) {
            m_step += 3;
            m_scrollTime = 0;
        }
        ApplyScroll(true, m_scrollX, m_scrollY);
        return;
    }
    m_scrollTime = 0;
    m_step = 10;
    // Follows the first convoy of the selection while the option is on and capsLock reports true.
    // This repeats in every frame without scrolling, so the view stays with a sailing convoy.
    if (m_followSelection && capsLock && capsLock() && m_selection) {
        const CConvoyHandle first = m_selection->GetFirstConvoyHandle();
        if (first.Resolve())
            CenterOnConvoy(first);
    }
}

// Turns a window point into a map point. Scrolled to (100, 50), the window point (300, TOP + 20)
// is (400, 70) on the map.
NVelLib::CPoint CSeekarteScreen::MapPoint(CPoint window) const
{
    return CPoint(m_scrollX + window.x, m_scrollY + window.y - TOP);
}

std::uint32_t CSeekarteScreen::ModifierFlags() const
{
    // Reads Ctrl (0x11) and Shift (0x10) as they are at this moment; a negative value means the
    // key is down. The slots that report clicks call this when the click arrives, not when they
    // are connected.
    std::uint32_t flags = 0;
    if (GetAsyncKeyState(0x11) < 0)
        flags |= CLICK_CTRL;
    if (GetAsyncKeyState(0x10) < 0)
        flags |= CLICK_SHIFT;
    return flags;
}

// Watches the map's mouse events without claiming any: it returns false on every path. Clicks are
// reported as map points, and moves are only remembered.
bool CSeekarteScreen::EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event)
{
    (void)source;
    if (!IsShown() || !event)
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (!mouse)
        return false;
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    // MapPoint needs window coordinates, which the window manager supplies; the event's own
    // position is used only when there is no manager.
    const CPoint at = wm ? wm->GetMousePos() : mouse->Pos();
    switch (event->Type()) {
    case NVelLib::CEvent::EV_MOUSEDOWN:
        // Button bit 4 is reported on the press, with 2 as the second value; button bit 1 is
        // reported on the release, with 1.
        if ((mouse->Buttons() & 4u) != 0) {
            auto signal = MapClicked;
            signal.emit(MapPoint(at), 2);
        }
        break;
    case NVelLib::CEvent::EV_MOUSEMOVE:
        m_mouse = at;
        break;
    case NVelLib::CEvent::EV_MOUSEUP:
        if ((mouse->Buttons() & 1u) != 0) {
            auto signal = MapClicked;
            signal.emit(MapPoint(at), 1);
        }
        break;
    default:
        break;
    }
    return false;
}

// The work of one frame while the map is shown: markers first, then the counts at the towns, then
// the layers' refresh, so that the refresh already sees this frame's positions and removals.
void CSeekarteScreen::Update()
{
    if (!IsShown())
        return;
    PurgeFadedMarkers();
    // The keys are copied because the calls in the loop may add or drop records, which must not
    // disturb an iteration over m_convoys.
    std::vector<std::uint32_t> keys;
    keys.reserve(m_convoys.size());
    for (const auto& [key, record] : m_convoys)
        keys.push_back(key);
    for (std::uint32_t key : keys) {
        const CConvoyHandle convoy(key);
        const CKonvoi* k = convoy.Resolve();
        if (k && DrawnOnMap(*k)) {
            UpdateConvoyMarker(convoy);
            // Routes are brought up to date only for selected convoys of the player; the others
            // get their marker and nothing more.
            if (m_selection && m_selection->HasConvoy(convoy) && IsPlayers(*k))
                UpdateRoute(convoy);
        } else {
            // The second argument tells the two reasons apart: true when the convoy still exists
            // but is in a town or out of sight, false when its handle no longer resolves.
            RetireConvoyMarker(convoy, k != nullptr);
        }
    }
    const std::uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps round to 0. Counting
    // and the detailed log lines share this beat of about a second.
    const bool second = !m_counted || now - m_lastCount > 1000;
    if (second) {
        m_counted = true;
        m_lastCount = now;
        UpdateTownConvoyCounts();
    }
    // The markers of convoys that are gone go at the frame's end.
    PurgeFadedMarkers();
    for (Layer l : {SEA_OBJECTS, TOWNS, CONVOYS, ROUTES, CROSSES, SELECTORS, FRONT, STORMS})
        m_layers[l].Refresh();
    // What the map shows, said in the log when it changes.
    int towns = 0, convoys = 0;
    const CRect view = m_layers[TOWNS].View();
    // Tests the entry's own map point, not its drawn area; the right and bottom edges lie outside.
    // A marker reaching into the view from beyond it is not counted.
    auto inView = [&view](const CKeyedDrawableList::SEntry& e) {
        return e.position.x >= view.left && e.position.x < view.right && e.position.y >= view.top &&
               e.position.y < view.bottom;
    };
    // The cast leaves out the hideouts, whose buttons lie in the same layer. The finds below are
    // told from the scenery among the sea objects in the same way.
    for (const auto& e : m_layers[TOWNS].Entries())
        towns += inView(*e) && dynamic_cast<CSeekarteStadt*>(e->drawable) ? 1 : 0;
    for (const auto& e : m_layers[CONVOYS].Entries())
        convoys += inView(*e) ? 1 : 0;
    int finds = 0;
    for (const auto& e : m_layers[SEA_OBJECTS].Entries())
        finds += inView(*e) && dynamic_cast<NVelLib::CButton*>(e->drawable) ? 1 : 0;
    const bool changed = towns != m_shownTowns || convoys != m_shownConvoys || finds != m_shownFinds;
    if (changed) {
        m_shownTowns = towns;
        m_shownConvoys = convoys;
        m_shownFinds = finds;
        NOrvane::Log().Write(
            4, ("SeaMap: " + std::to_string(towns) + " towns and " + std::to_string(convoys) + " convoys in view\n")
                   .c_str());
    }
    if (second) {
        LogView(changed);
        LogTownIcons();
    }
}

void CSeekarteScreen::LogTownIcons()
{
    // A town's status icons in view once they show something else or stand elsewhere.
    for (const auto& e : m_layers[TOWNS].Entries()) {
        auto* marker = dynamic_cast<CSeekarteStadt*>(e->drawable);
        if (!marker || !marker->IsVisible() || marker->LogoRect().Width() <= 0)
            continue;
        const CPoint at = m_layers[TOWNS].ScreenPos(*e);
        auto rect = [at](const CRect& r) {
            return std::to_string(at.x + r.left) + " " + std::to_string(at.y + TOP + r.top) + " " +
                   std::to_string(r.Width()) + " " + std::to_string(r.Height());
        };
        const std::string icons = "good " + std::to_string(int(marker->MissingGood())) + " at " +
                                  rect(marker->GoodRect()) + " settlers " + std::to_string(marker->Settlers()) +
                                  " at " + rect(marker->SettlersRect()) + " event " + std::to_string(marker->Event()) +
                                  " at " + rect(marker->EventRect()) + " gold name " +
                                  ((marker->State() & CSeekarteStadt::HIGHLIGHT) != 0 ? "yes" : "no");
        // A town seen for the first time gets an empty entry here, which differs from the text
        // just built, so its icons are logged once.
        std::string& logged = m_loggedIcons[e->key];
        if (logged == icons)
            continue;
        logged = icons;
        NOrvane::Log().Write(4, ("SeaMap: icons of town " + std::to_string(e->key) + ": " + icons + "\n").c_str());
    }
}

void CSeekarteScreen::LogView(bool changed)
{
    // Once a second: where the towns in view take the mouse when the view has changed, and where
    // the selected convoys of the player stand.
    const bool moved = m_loggedScroll.x != m_scrollX || m_loggedScroll.y != m_scrollY;
    if (changed || moved) {
        m_loggedScroll = CPoint(m_scrollX, m_scrollY);
        auto rect = [](const CRect& r, CPoint at) {
            return std::to_string(at.x + r.left) + " " + std::to_string(at.y + TOP + r.top) + " " +
                   std::to_string(r.Width()) + " " + std::to_string(r.Height());
        };
        for (const auto& e : m_layers[TOWNS].Entries()) {
            auto* marker = dynamic_cast<CSeekarteStadt*>(e->drawable);
            if (!marker && e->drawable != nullptr) {
                // A hideout's marker: where it takes the mouse, in view or not.
                const CPoint at = m_layers[TOWNS].ScreenPos(*e);
                int w = 0, h = 0;
                e->drawable->Size(w, h);
                NOrvane::Log().Write(4, ("SeaMap: hideout " + std::to_string(e->key) + " at " + std::to_string(at.x) +
                                         " " + std::to_string(at.y + TOP) + " " + std::to_string(w) + " " +
                                         std::to_string(h) + "\n")
                                            .c_str());
                continue;
            }
            if (!marker || !marker->IsVisible() || marker->LogoRect().Width() <= 0)
                continue;
            const CPoint at = m_layers[TOWNS].ScreenPos(*e);
            NOrvane::Log().Write(4, ("SeaMap: town " + std::to_string(e->key) + " logo " +
                                     rect(marker->LogoRect(), at) + " anchor " + rect(marker->AnchorRect(), at) + "\n")
                                        .c_str());
        }
        // The finds that take a click.
        for (const auto& e : m_layers[SEA_OBJECTS].Entries()) {
            auto* find = dynamic_cast<NVelLib::CButton*>(e->drawable);
            if (!find || !find->IsVisible())
                continue;
            int w = 0, h = 0;
            find->Size(w, h);
            // The button has only a size, so a rectangle from the origin is built (top, left,
            // bottom, right) and the helper moves it to its place in the window.
            NOrvane::Log().Write(4, ("SeaMap: find " + std::to_string(e->key) + " at " +
                                     rect(CRect(0, 0, h, w), m_layers[SEA_OBJECTS].ScreenPos(*e)) + "\n")
                                        .c_str());
        }
    }
    if (!m_selection)
        return;
    // Written each time, whether the view has changed or not. Each position appears on the map and
    // in the window: scrolled to (100, 50), a convoy at (400, 70) stands at window (300, 20 +
    // TOP).
    for (const CConvoyHandle& c : m_selection->Convoys()) {
        const CKonvoi* k = c.Resolve();
        if (k && IsPlayers(*k))
            NOrvane::Log().Write(4,
                                 ("SeaMap: convoy " + std::to_string(c.GetValue()) + " at " +
                                  std::to_string(k->GetPosition().x) + " " + std::to_string(k->GetPosition().y) +
                                  " window " + std::to_string(k->GetPosition().x - m_scrollX) + " " +
                                  std::to_string(k->GetPosition().y - m_scrollY + TOP) +
                                  (k->Town.IsEmpty() ? std::string(" at sea")
                                                     : " in town " + std::to_string(CStadtHandle(k->Town).GetValue())) +
                                  "\n")
                                     .c_str());
    }
}

// Towns and hideouts ---------------------------------------------------------------------------

void CSeekarteScreen::AddTownMarker(const STownRecord& record)
{
    CDrawable* root = GetRoot();
    // A town that already has a marker keeps it as it is; changes go through UpdateTownMarker.
    if (!root || m_layers[TOWNS].Find(record.town.GetValue()))
        return;
    auto* marker = static_cast<CSeekarteStadt*>(
        CSeekarteStadt::CreateDrawableRaw(Numbered("Seekarte_Stadt_%08u", record.town.GetValue()), root));
    marker->SetLogo(record.sizeClass);
    marker->SetLayoutValue(record.kind);
    marker->SetName(record.name);
    marker->SetPos(0, 0);
    marker->SetSize(250, 170);
    marker->Create();
    marker->Show(false);
    marker->Enable(true);
    marker->SetCount(0);
    marker->SetMissingGood(255);
    marker->SetSettlers(-1);
    marker->SetEvent(-1);
    marker->SetMissionMarker(false);
    marker->SetHighlight(record.flag != 0);
    marker->SetFlag(std::uint8_t(record.flagIndex == 5 ? 4 : record.flagIndex));
    marker->ToBack();
    // The marker answers the tool-tip question with its icons' texts.
    marker->SetTTip(u"blaa");
    marker->SetTown(record.town);
    // The offset (125, 85) is half the size of 250 by 170 set above, so the two have to change
    // together.
    m_layers[TOWNS].Add(record.town.GetValue(), marker, record.pos, CPoint(125, 85), 0);
    // The slots capture their own copy of the handle, because the record is only borrowed for this
    // call and a click comes much later.
    const CStadtHandle town = record.town;
    marker->LogoClicked.connect([this, town] {
        auto signal = TownClicked;
        signal.emit(town, CLICK_LEFT | ModifierFlags());
    });
    marker->LogoRightClicked.connect([this, town] {
        auto signal = TownClicked;
        signal.emit(town, CLICK_RIGHT | ModifierFlags());
    });
    marker->AnchorPressed.connect([this, town] {
        auto signal = TownConvoysPressed;
        signal.emit(town);
    });
    marker->NameClicked.connect([this, town] {
        auto signal = TownInfoClicked;
        signal.emit(town);
    });
    // The new marker has just been sent to the very back, beneath the sea objects. Sending these
    // back once more puts them under the towns again.
    for (const auto& e : m_layers[SEA_OBJECTS].Entries())
        if (e->drawable)
            e->drawable->ToBack();
}

// Sets a town's marker from raw values, whose order differs from that of the calls: value2 is the
// event and value3 the settlers. A value1 of -1 becomes 255, the same value a new marker starts
// with. Unknown keys and hideouts are passed over.
void CSeekarteScreen::UpdateTownMarker(CObjectHandle town, int sizeClass, int value1, int value2, int value3,
                                       int value4, int flagIndex)
{
    CKeyedDrawableList::SEntry* e = m_layers[TOWNS].Find(CStadtHandle(town).GetValue());
    auto* marker = e ? dynamic_cast<CSeekarteStadt*>(e->drawable) : nullptr;
    if (!marker)
        return;
    marker->SetLogo(sizeClass);
    marker->SetMissingGood(std::uint8_t(value1));
    marker->SetSettlers(value3);
    marker->SetEvent(value2);
    marker->SetMissionMarker(value4 != 0);
    marker->SetFlag(std::uint8_t(flagIndex == 5 ? 4 : flagIndex));
}

void CSeekarteScreen::SetMarkerTooltip(CObjectHandle town, const std::u16string& text)
{
    CKeyedDrawableList::SEntry* e = m_layers[TOWNS].Find(CStadtHandle(town).GetValue());
    auto* marker = e ? dynamic_cast<CSeekarteStadt*>(e->drawable) : nullptr;
    if (!marker)
        return;
    // The text becomes the marker's name, the same property AddTownMarker fills from the record.
    marker->SetName(text);
    std::string narrow;
    // The log line takes ASCII only; any other character turns into a question mark, so "Curaçao"
    // is logged as "Cura?ao".
    for (const char16_t c : text)
        narrow.push_back(c < 0x80 ? char(c) : '?');
    NOrvane::Log().Write(4, ("SeaMap: marker of town " + std::to_string(e->key) + " named " + narrow + "\n").c_str());
}

void CSeekarteScreen::SetTownConvoyCount(CObjectHandle town, int count)
{
    CKeyedDrawableList::SEntry* e = m_layers[TOWNS].Find(CStadtHandle(town).GetValue());
    auto* marker = e ? dynamic_cast<CSeekarteStadt*>(e->drawable) : nullptr;
    if (!marker)
        return;
    const std::u16string shown = marker->CountText();
    // The count is held to a byte before the narrowing, so 300 is shown as 255 and not as 44.
    const std::uint8_t n = std::uint8_t(std::clamp(count, 0, 255));
    // Text is laid out again only when the number changes.
    const std::string digits = std::to_string(n);
    // An empty text stands for 0. With nothing shown and n = 0 the marker is left alone; with "3"
    // shown, n = 3 changes nothing and n = 0 sets the count anew.
    if (shown.empty() ? n != 0 : shown != std::u16string(digits.begin(), digits.end()))
        marker->SetCount(n);
}

// Counts the player's convoys by town in one pass over all convoys and then hands each town its
// number.
void CSeekarteScreen::UpdateTownConvoyCounts()
{
    std::map<std::uint32_t, int> counts;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (!k->Town.IsEmpty() && IsPlayers(*k))
            ++counts[CStadtHandle(k->Town).GetValue()];
    // Looking up a town without convoys yields 0, and that clears the number of a town whose last
    // convoy has left.
    for (const auto& e : m_layers[TOWNS].Entries())
        if (dynamic_cast<CSeekarteStadt*>(e->drawable))
            SetTownConvoyCount(CStadtHandle(e->key), counts[e->key]);
}

void CSeekarteScreen::AddHideoutMarker(std::uint32_t key, CPoint pos, const sigc::slot<void()>& clicked,
                                       const sigc::slot<void()>& rightPressed)
{
    // Hideouts share the layer with the towns, so their keys must not match any town's handle
    // value; a key already present adds nothing.
    if (m_layers[TOWNS].Find(key))
        return;
    // Searched without inserting: if the template was never loaded, CopyTemplate receives null and
    // no marker is made.
    auto it = m_templates.find("SEA_Piratenversteck_big");
    CDrawable* copy = CopyTemplate(it == m_templates.end() ? nullptr : it->second, std::to_string(key));
    if (!copy)
        return;
    copy->Create();
    copy->Show(true);
    copy->ToBack();
    if (auto* button = dynamic_cast<NVelLib::CButton*>(copy)) {
        button->sig_clicked.connect(clicked);
        button->sig_rpressed.connect(rightPressed);
    }
    m_layers[TOWNS].Add(key, copy, pos, CPoint(21, 31), 0);
}

void CSeekarteScreen::RemoveHideoutMarker(std::uint32_t key)
{
    // The layer only forgets the drawable and returns it; destroying it is left to this method. An
    // unknown key gives null and changes nothing.
    if (CDrawable* d = m_layers[TOWNS].Remove(key))
        d->Destroy();
}

// The choice among overlapping convoys ---------------------------------------------------------

void CSeekarteScreen::ShowMultipleChoice(CConvoyHandle convoy, std::uint32_t flags)
{
    // Decides whether a press on a convoy is clear or needs a list. It gathers the markers under
    // the mouse, keeps those that overlap and qualify, and either opens the list or reports the
    // pressed convoy directly.
    flags |= ModifierFlags();
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    const CPoint mouse = wm ? wm->GetMousePos() : m_mouse;
    struct SHit {
        CConvoyHandle convoy;
        CRect rect;
        bool inside;
    };
    std::vector<SHit> hits;
    for (const auto& e : m_layers[CONVOYS].Entries()) {
        auto* marker = dynamic_cast<CSeekarteSchiff*>(e->drawable);
        if (!marker || !marker->IsVisible())
            continue;
        const CPoint at = m_layers[CONVOYS].ScreenPos(*e);
        int w = 0, h = 0;
        marker->Size(w, h);
        // Layer positions are relative to the map and the mouse to the window, hence TOP. The
        // whole rectangle makes a marker a hit; inside records the finer test, so transparent
        // corners still count as overlap.
        const CRect rect(at.y + TOP, at.x, at.y + TOP + h, at.x + w);
        const CPoint local(mouse.x - rect.left, mouse.y - rect.top);
        const bool inside = rect.Contains(mouse) && marker->HitsAt(local);
        if (rect.Contains(mouse))
            hits.push_back({CConvoyHandle(e->key), rect, inside});
    }
    auto emitClick = [this](CConvoyHandle c, std::uint32_t f) {
        auto signal = ConvoyClicked;
        signal.emit(c, f);
    };
    if (hits.size() < 2) {
        emitClick(convoy, flags);
        return;
    }
    // A left press may choose among all convoys that still exist, a right press only among those
    // that are not the player's.
    auto qualifies = [flags](CConvoyHandle c) {
        const CKonvoi* k = c.Resolve();
        if (!k)
            return false;
        return (flags & CLICK_LEFT) != 0 || ((flags & CLICK_RIGHT) != 0 && !IsPlayers(*k));
    };
    std::vector<CConvoyHandle> candidates;
    // The marker really struck is the reference for the overlap. If the mouse is only over
    // transparent parts, the last hit serves as the rectangle, without being placed first among
    // the candidates.
    std::size_t ref = hits.size() - 1;
    bool found = false;
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (hits[i].inside) {
            ref = i;
            found = true;
            break;
        }
    // Taken as a copy, since the erase below moves or removes the element it comes from.
    const CRect reference = hits[ref].rect;
    if (found && qualifies(hits[ref].convoy)) {
        candidates.push_back(hits[ref].convoy);
        hits.erase(hits.begin() + std::ptrdiff_t(ref));
    }
    for (const SHit& h : hits) {
        const CPoint corners[4] = {{h.rect.left, h.rect.top},
                                   {h.rect.right, h.rect.top},
                                   {h.rect.left, h.rect.bottom},
                                   {h.rect.right, h.rect.bottom}};
        // A marker overlaps when one of its corners lies in the reference. With a reference from
        // (0, 0) to (100, 100), one from (60, 40) to (160, 140) counts through its corner (60,
        // 40).
        const bool overlaps =
            std::any_of(std::begin(corners), std::end(corners), [&](const CPoint& p) { return reference.Contains(p); });
        if (overlaps && qualifies(h.convoy) &&
            std::find(candidates.begin(), candidates.end(), h.convoy) == candidates.end())
            candidates.push_back(h.convoy);
    }
    const CKonvoi* pressed = convoy.Resolve();
    // The player's own convoy never qualifies on a right press. A single foreign candidate beside
    // it is therefore already a choice, while otherwise two are needed.
    const bool ownRight = (flags & CLICK_RIGHT) != 0 && pressed && IsPlayers(*pressed);
    // A list with nothing to choose is not opened.
    if (candidates.size() >= 2 || (ownRight && !candidates.empty())) {
        // An older list must go before the clock is read. Closing it restores the clock it had
        // stopped; otherwise the new list would find the game halted and never start it again.
        CloseMultipleChoice();
        auto* list =
            static_cast<CMultipleChoice*>(CMultipleChoice::CreateDrawableRaw("SEA_MultipleChoiceList", nullptr));
        list->Create();
        m_choice = list;
        m_choiceStoppedClock = TheMainGame().IsRunning();
        if (m_choiceStoppedClock)
            TheMainGame().StopGame();
        const bool left = (flags & CLICK_LEFT) != 0;
        list->chosen.connect([this, left](std::uint32_t c) {
            auto signal = ConvoyClicked;
            signal.emit(CConvoyHandle(c), left ? CLICK_LEFT : CLICK_RIGHT);
        });
        list->closed.connect([this] { CloseMultipleChoice(); });
        list->SetPos(mouse.x + 15, mouse.y + 10);
        list->Show(true);
        list->ToFront();
        list->Clear();
        for (const CConvoyHandle& c : candidates)
            list->AddConvoy(c);
        list->SetFocus();
        // Sends the mouse to the list wherever it is; CloseMultipleChoice releases it again.
        list->SetCapture();
        return;
    }
    // Several markers lay under the mouse but too few qualified, so the press goes to the convoy
    // it was made on.
    emitClick(convoy, flags);
}

void CSeekarteScreen::ClearMiniSelection()
{
    if (auto* mini = dynamic_cast<CSeekarteMiniSelection*>(m_miniSelection))
        mini->Clear();
}

void CSeekarteScreen::ShowMiniSelection(bool show)
{
    if (m_miniSelection)
        m_miniSelection->Show(show);
}

void CSeekarteScreen::CloseMultipleChoice()
{
    CMultipleChoice* list = m_choice;
    if (!list)
        return;
    // Forgotten before it is taken down, so a further call during the release or the destruction
    // finds no list and returns at once.
    m_choice = nullptr;
    list->ReleaseCapture();
    list->Destroy();
    // The clock runs again only when the list stopped it.
    if (m_choiceStoppedClock)
        TheMainGame().RunGame();
    m_choiceStoppedClock = false;
}
