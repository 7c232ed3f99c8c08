// The small panels that float over ships: over every ship of a sea battle its hull, cannons,
// crew and speed; over the player's convoys and ships in a town's harbour their name or type;
// over two ships boarding each other one panel with both crews and both flags. A panel shows
// while the mouse is over its ship (or always, by the ship-information option or the always-show
// flag), fades in over 250 ms and, after a hide delay of 500 ms, out over 750 ms, and follows
// its ship's screen point each frame; a click on a harbour panel acts as a click on the ship.
#pragma once

#include "Frontend2D/CTimedMove.h"
#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CObject.h"
#include "Src/CPoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISeaBattleDisplay;

namespace NVelLib {
class CDrawable;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib
class CDynamicImg;

// What lies in a town's harbour for the overlay: the player's convoys and ships with their kind
// (kind 1 gets no panel), where each stands on the screen, and what is under the mouse.
class IHarbourShips {
public:
    struct SObject {
        CObjectHandle handle;
        int kind = 0;
    };
    virtual ~IHarbourShips() = default;
    virtual std::vector<SObject> Objects() const = 0;
    virtual bool Project(CObjectHandle object, NVelLib::CPoint& screen) const = 0;
    // The object under the mouse, the empty handle for none.
    virtual CObjectHandle Picked() const = 0;
    virtual float Zoom() const = 0;
};

class CShipInfoOverlay : public NVelLib::CObject {
public:
    static constexpr const char* SEA_SCREEN = "SHIP_INFO_800x600.screen";
    static constexpr const char* TOWN_SCREEN = "SHIP_INFO_TOWN_800x600.screen";
    static constexpr const char* BOARDING_SCREEN = "SHIP_INFO_ENTERKAMPF_800x600.screen";
    static constexpr std::uint32_t HIDE_DELAY = 500;
    static constexpr std::uint32_t FADE_IN = 250;
    static constexpr std::uint32_t FADE_OUT = 750;
    static constexpr int SHIP_TYPES = 18;
    static const std::array<int, SHIP_TYPES> MAST_HEIGHTS;

    struct SBoarding;
    // A ship's entry: the timed move's ship index is the sea battle's slot (-1 in the harbour),
    // its screen copy the panel's root, its index the ship type and its boarding record the
    // combined panel of a boarding fight.
    struct SEntry : CTimedMove {
        CShipInfoOverlay::SBoarding* Record() const;
        CObjectHandle handle;
        std::unique_ptr<CBaseControl> panel;
        NVelLib::CTextBox* health = nullptr;
        NVelLib::CTextBox* cannons = nullptr;
        NVelLib::CTextBox* crew = nullptr;
        NVelLib::CTextBox* speed = nullptr;
        NVelLib::CTextBox* background = nullptr;
        NVelLib::CTextBoxEx* text = nullptr;
        NVelLib::CDrawable* click = nullptr;
        bool alwaysShow = false;
        std::u16string shownText;
        bool Visible() const;
    };
    // The shared record's screen copy is the combined panel's root.
    struct SBoarding : CTimedMove::SBoarding {
        std::unique_ptr<CBaseControl> panel;
        int left = -1, right = -1;  // slots
        NVelLib::CTextBox* valueLeft = nullptr;
        NVelLib::CTextBox* valueRight = nullptr;
        CDynamicImg* flagLeft = nullptr;
        CDynamicImg* flagRight = nullptr;
        SEntry* entries[2] = {nullptr, nullptr};
    };

    CShipInfoOverlay();
    ~CShipInfoOverlay() override;

    // The battle's sea battle comes from the display; view is the drawable the panels stand over.
    void InitSeaBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view);
    void InitHarbourBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view);
    void InitTown(CObjectHandle town, IHarbourShips* harbour, NVelLib::CDrawable* view);
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    void SetInputActive(bool on, NVelLib::CObject* client);
    void SetAlwaysShow(bool on);
    void ShowFor(SEntry& entry, bool show, bool fade);
    // All entries for a slot below 0.
    void UpdateEntries(int slot, bool show, bool fade);
    SEntry* FindEntry(int slot) const;
    SEntry* FindHarbourEntry(CObjectHandle handle) const;
    void Update();
    void UpdateEntry(SEntry& entry);
    void Clear();
    void OnShipHit(int slot);
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;

    void AddShip(int slot);
    void AddHarbourShip(CObjectHandle handle);
    void LinkBoarding(SEntry& left, SEntry& right, bool on);

    const std::vector<std::unique_ptr<SEntry>>& Entries() const { return m_entries; }
    std::uint32_t HideDelay() const { return m_hideDelay; }
    int ShipTypeCount(int type) const { return type >= 0 && type < SHIP_TYPES ? m_typeCounts[std::size_t(type)] : 0; }

    // The ship-information option of the game play options.
    std::function<bool()> shipInfoOption;
    // A click on a harbour panel: the handle and the left button (the town menu's harbour click).
    std::function<void(CObjectHandle, int)> harbourClicked;
    // Whether the town menu has its in-game menu open (clicks then pass).
    std::function<bool()> inGameMenuOpen;

private:
    void InitBattle(CObjectHandle battle, ISeaBattleDisplay* display, NVelLib::CDrawable* view, bool harbour);
    static void ApplyAlpha(CBaseControl& panel, int alpha);
    void RemoveEntry(std::size_t index);
    void Unlink(SEntry& entry);
    void Place(NVelLib::CDrawable* root, NVelLib::CPoint point, int shipType, int w, int h, float scale) const;
    void FillBoarding(SBoarding& record);
    std::string NextName(const char* format, std::uint32_t value);

    std::array<std::int32_t, SHIP_TYPES> m_typeCounts{};
    CObjectHandle m_battle;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    std::unique_ptr<CBaseControl> m_template;
    std::string m_templateFile;
    ISeaBattleDisplay* m_display = nullptr;
    IHarbourShips* m_harbour = nullptr;
    NVelLib::CDrawable* m_view = nullptr;
    bool m_harbourBattle = false;
    std::unique_ptr<CBaseControl> m_boardingTemplate;
    std::vector<std::unique_ptr<SBoarding>> m_boardings;
    std::uint32_t m_hideDelay = HIDE_DELAY;
    bool m_inputActive = false;
    bool m_enabled = false;
    bool m_alwaysShow = false;
    NVelLib::CObject* m_client = nullptr;
    std::uint32_t m_names = 0;
};
