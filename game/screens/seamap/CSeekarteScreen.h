// The sea map's screen: the scrolling chart of the whole sea with its towns, hideouts, convoys
// with routes and selector, storms, crosses, finds and events at sea and the animated scenery.
// Its root is the map drawable "Seekarte"; every marker is a drawable under it kept in one of
// eight layers that scroll together. The screen only reports clicks and scrolling through its
// signals; the in-game screen turns them into selections and orders.
#pragma once

#include "Frontend2D/CKeyedDrawableList.h"
#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CConvoyShipSelection;
class CKonvoi;
class CSeekarte;
class CSeekarteSchiff;
class CMultipleChoice;

class CSeekarteScreen : public CBaseControl {
public:
    static constexpr const char* SCREEN_FILE = "scripts/SEEKARTE_NEU_800x600.screen";
    static constexpr int TOP = 26;
    static constexpr int MIN_X = 5;

    // Sea-object kind codes.
    static constexpr std::uint32_t KIND_STORM = 0x10000000u;
    static constexpr std::uint32_t KIND_PIRATE = 0x20000000u;
    static constexpr std::uint32_t KIND_FLOTSAM = 0x90000000u;
    static constexpr std::uint32_t KIND_CASTAWAY = 0xa0000000u;
    static constexpr std::uint32_t KIND_WHALE = 0xb0000000u;
    static constexpr std::uint32_t KIND_BATTLE = 0xc0000000u;
    static constexpr std::uint32_t KIND_WAVE = 0xd0000000u;
    static constexpr std::uint32_t KIND_BOTTLE = 0xe0000000u;
    static constexpr std::uint32_t KIND_TREASURE = 0xf0000000u;
    static constexpr std::uint32_t KIND_ARTEFACT = 0xf1000000u;

    // Click flags.
    static constexpr std::uint32_t CLICK_LEFT = 1, CLICK_RIGHT = 2, CLICK_CTRL = 8, CLICK_SHIFT = 0x10;

    enum Layer { CROSSES, SEA_OBJECTS, CONVOYS, ROUTES, TOWNS, SELECTORS, STORMS, FRONT, LAYERS };

    struct STownRecord {
        std::u16string name;
        CStadtHandle town;
        NVelLib::CPoint pos;
        int kind = 0;
        int sizeClass = 0;
        int flag = 0;
        int flagIndex = 0;
    };

    // Reads "scripts\game.ini" [Seemap] MapDir, SizeX, SizeY.
    CSeekarteScreen();
    ~CSeekarteScreen() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;
    void Show(bool visible) override;
    bool IsShown() const;

    // Scrolling.
    void ScrollTo(int x, int y);
    void CenterOn(int x, int y);
    void CenterOnConvoy(CObjectHandle convoy);
    void ScrollBy(int dx, int dy);
    // One frame's keyboard and edge scrolling (elapsed milliseconds since the last frame).
    void FrameScroll(std::uint32_t elapsedMs);
    NVelLib::CRect GetMapRect() const { return NVelLib::CRect(0, 0, m_sizeY, m_sizeX); }
    NVelLib::CPoint Scroll() const { return NVelLib::CPoint(m_scrollX, m_scrollY); }
    int ScrollStep() const { return m_step; }
    void SetKeyboardScroll(bool on) { m_keyboardScroll = on; }
    void SetEdgeScroll(bool on) { m_edgeScroll = on; }
    bool KeyboardScroll() const { return m_keyboardScroll; }
    bool EdgeScroll() const { return m_edgeScroll; }
    void SetFollowSelection(bool on) { m_followSelection = on; }
    void SetMousePos(NVelLib::CPoint p) { m_mouse = p; }
    void SendToBack();
    void SetSelection(CConvoyShipSelection* selection) { m_selection = selection; }
    // The edge direction for a window point (0 none, 1-8); the in-game screen answers it.
    std::function<int(NVelLib::CPoint)> edgeDirection;
    // Whether an arrow key (a virtual key) is held, and Caps Lock toggled on.
    std::function<bool(int)> keyHeld;
    std::function<bool()> capsLock;

    // Towns and hideouts.
    void AddTownMarker(const STownRecord& record);
    void UpdateTownMarker(CObjectHandle town, int sizeClass, int value1, int value2, int value3, int value4,
                          int flagIndex);
    void SetTownConvoyCount(CObjectHandle town, int count);
    // The name the town's marker shows (after a rename); nothing without a marker of the town.
    void SetMarkerTooltip(CObjectHandle town, const std::u16string& text);
    void UpdateTownConvoyCounts();
    void AddHideoutMarker(std::uint32_t key, NVelLib::CPoint pos, const sigc::slot<void()>& clicked,
                          const sigc::slot<void()>& rightPressed);
    void RemoveHideoutMarker(std::uint32_t key);

    // Convoys.
    void AddAllConvoyMarkers();
    void AddConvoyMarker(CObjectHandle convoy, bool showRoute);
    void UpdateConvoyMarker(CObjectHandle convoy);
    void RetireConvoyMarker(CObjectHandle convoy, bool fade);
    void SetSelector(CObjectHandle convoy);
    void SetRoute(CObjectHandle convoy);
    void UpdateRoute(CObjectHandle convoy);
    void RemoveRoute(CObjectHandle convoy);
    // The marker's highlight runs for a second (a convoy the player attacks or follows).
    void FlashConvoyMarker(CObjectHandle convoy);
    void OnConvoySelected(CConvoyHandle convoy);
    void OnConvoyDeselected(CConvoyHandle convoy);
    // Removes the fading markers whose fade has ended.
    void PurgeFadedMarkers();
    bool HasConvoyMarker(CObjectHandle convoy) const;
    bool IsFading(CObjectHandle convoy) const;
    CSeekarteSchiff* ConvoyMarker(CObjectHandle convoy) const;

    // Sea objects.
    void AddSeaObject(std::uint32_t kind, std::uint32_t key, int x, int y, int hx, int hy);
    void MoveSeaObject(std::uint32_t key, int x, int y, int hx, int hy);
    void RemoveSeaObject(std::uint32_t key);
    NVelLib::CDrawable* FindSeaObject(std::uint32_t key);
    // Starts the animation of the object (a static picture) once more.
    void StartSeaObjectAnimation(std::uint32_t key);
    NVelLib::CRect GetTemplateRect(std::uint32_t kind) const;

    // Way-point crosses: a numbered buoy per point of a route being laid out. With
    // removeOnSignal the cross goes by itself when its animation has run out.
    struct SCross {
        std::uint32_t key = 0;
        int x = 0, y = 0;
        std::u16string text;
        bool removeOnSignal = false;
    };
    void SetCross(const SCross& cross);
    void RemoveAllCrosses();

    // Storms.
    void AddStorm(CObjectHandle storm);
    void UpdateStorm(CObjectHandle storm);
    void RemoveStorm(CObjectHandle storm);

    // The convoy marker pressed: the click, or the choice among overlapping markers.
    void ShowMultipleChoice(CConvoyHandle convoy, std::uint32_t flags);
    void CloseMultipleChoice();
    // The small list of convoys under the mouse.
    void ClearMiniSelection();
    void ShowMiniSelection(bool show);
    CMultipleChoice* MultipleChoice() const { return m_choice; }

    CKeyedDrawableList& LayerList(Layer layer) { return m_layers[layer]; }
    CSeekarte* Map() const;
    int SizeX() const { return m_sizeX; }
    int SizeY() const { return m_sizeY; }
    int ViewWidth() const { return m_viewW; }
    int ViewHeight() const { return m_viewH; }
    const std::string& MapDir() const { return m_mapDir; }

    sigc::signal<void(std::uint32_t, std::uint32_t)> AnimationFinished;
    sigc::signal<void(std::uint16_t, std::uint16_t)> Scrolled;
    sigc::signal<void(int, CConvoyHandle)> MiniSelection;
    sigc::signal<void(CStadtHandle, std::uint32_t)> TownClicked;
    sigc::signal<void(NVelLib::CPoint, int)> MapClicked;
    sigc::signal<void(CConvoyHandle, std::uint32_t)> ConvoyClicked;
    sigc::signal<void(CStadtHandle)> TownConvoysPressed;
    // A left release on a town marker's name after a press there: the town's information.
    sigc::signal<void(CStadtHandle)> TownInfoClicked;

private:
    struct SConvoyRecord {
        CSeekarteSchiff* marker = nullptr;
        CConvoyHandle convoy;
        std::uint32_t flags = 0;
        std::uint32_t fadeStart = 0;
    };
    static constexpr std::uint32_t FADING = 2;

    // The name of a numbered copy: the format with the value.
    static std::string Numbered(const char* format, unsigned value);
    // Whether the convoy is the player's; whether the map draws it (at sea, and seen or the
    // player's).
    static bool IsPlayers(const CKonvoi& k);
    static bool DrawnOnMap(const CKonvoi& k);
    NVelLib::CDrawable* Template(const std::string& name, const std::string& className);
    NVelLib::CDrawable* CopyTemplate(NVelLib::CDrawable* source, const std::string& name);
    void PlaceScenery();
    void ApplyScroll(bool emitAsked, int askedX, int askedY);
    void RemoveConvoyMarker(std::map<std::uint32_t, SConvoyRecord>& from, std::uint32_t key);
    std::uint32_t ModifierFlags() const;
    void LogView(bool changed);
    void LogTownIcons();
    NVelLib::CPoint MapPoint(NVelLib::CPoint window) const;

    NVelLib::CDrawable* m_templateScreen = nullptr;
    std::weak_ptr<void> m_templateAlive;
    int m_scrollX = MIN_X, m_scrollY = 0;
    int m_viewW = 1024, m_viewH = 742;
    int m_sizeX = 4864, m_sizeY = 3840;
    std::string m_mapDir = "Images\\karte\\images\\";
    int m_step = 10;
    std::uint32_t m_scrollTime = 0;
    std::array<CKeyedDrawableList, LAYERS> m_layers;
    std::map<std::string, NVelLib::CDrawable*> m_templates;
    std::map<std::uint32_t, SConvoyRecord> m_convoys;
    std::map<std::uint32_t, SConvoyRecord> m_fading;
    NVelLib::CPoint m_mouse;
    NVelLib::CDrawable* m_miniSelection = nullptr;
    std::uint32_t m_keyCounter = 170;
    std::uint32_t m_stormCounter = 0;
    bool m_keyboardScroll = false;
    bool m_edgeScroll = true;
    bool m_followSelection = true;
    CConvoyShipSelection* m_selection = nullptr;
    CMultipleChoice* m_choice = nullptr;
    bool m_choiceStoppedClock = false;
    std::uint32_t m_lastCount = 0;
    int m_shownTowns = -1, m_shownConvoys = -1, m_shownFinds = -1;
    bool m_counted = false;
    NVelLib::CPoint m_loggedScroll{-1, -1};
    std::map<std::uint32_t, std::string> m_loggedIcons;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
