// A sea marker: an object on the sea map that the scripts and the game put at a treasure point or
// a sea position: a pirate position (1), a trigger (2), a treasure chest (3), a bonus ship (4) or
// an artifact (5). It notices the player's convoys that come within its radius, reveals itself,
// raises mission events, gives the player a ship or an artifact, and removes itself when its
// life event comes due. Markers live in the sea markers' slot array (handle type 11).
#pragma once

#include "Simulation/Map/CMapObject.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <sigc++/sigc++.h>

#include <cstdint>

// The treasure counters saved in the world block after the sea markers: the mask of artifact
// positions in use and the current special position.
struct STreasureState {
    // The treasure-table entries of the 21 artifact slots.
    static constexpr std::uint16_t SLOTS = 21;
    static constexpr std::uint16_t SLOT_ENTRIES[SLOTS] = {5,  13, 16, 21, 36,  44,  48,  50,  54,  62, 70,
                                                          73, 89, 95, 96, 106, 107, 113, 117, 118, 119};

    std::uint32_t artifactPosMask = 0;
    std::uint16_t currentSpecialPos = 0;

    template <class V>
    void Fields(V& v)
    {
        v.U32(artifactPosMask);
        v.U16(currentSpecialPos);
    }
};
// One per world, saved in its block; the treasure maps and finds read and set it.
extern STreasureState g_TreasureState;

class CSeaMarker : public CMapObject {
public:
    enum EKind : std::uint8_t {
        KIND_NONE = 0,
        KIND_PIRATE_POS = 1,
        KIND_TRIGGER = 2,
        KIND_CHEST = 3,
        KIND_BONUS_SHIP = 4,
        KIND_ARTIFACT = 5
    };
    static constexpr std::uint16_t NO_POS = 0xffff;
    static constexpr std::uint32_t PIRATE_POS_LIFE = 1280;
    static constexpr std::uint32_t CHEST_EXTENSION = 2560;
    static constexpr std::uint8_t ARTIFACT_SLOTS = STreasureState::SLOTS;
    static constexpr std::uint8_t ARTIFACTS = 20;
    static constexpr std::uint8_t QUESTION_ARTIFACT = 26, QUESTION_BONUS_SHIP = 32;
    static constexpr std::uint8_t BONUS_SHIP_TYPE = 16;

    explicit CSeaMarker(CSeaMarkerHandle handle) : m_handle(handle) {}
    ~CSeaMarker() override = default;

    CSeaMarkerHandle GetHandle() const { return m_handle; }

    // A marker of kind 1-5 at a position; null for another kind or when its set-up fails.
    static CSeaMarker* CreateHideout(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint32_t extra);
    // A marker of kind 2-5 at a treasure point (pos: a treasure table index, else a free one is
    // drawn); throws NOrvane::CException "CSeaMarker::Create - Failed to create seamarker!" for
    // another kind; null when the set-up fails.
    static CSeaMarker* Create(std::uint8_t kind, std::uint8_t pos, std::uint32_t extra);
    // A sea position for an action marker of a kind below 7: the point the sea map keeps for the
    // kind, tried up to five times until no marker lies within 200 units, then taken as it is.
    // Throws NOrvane::CException without an in-game screen (no marker-image query installed)
    // or for kind 7 and above.
    static void Create(std::uint8_t kind, std::int16_t& x, std::int16_t& y);
    // The in-game screen's marker-image query (CGameScreen::GetMarkerImage): sets both to 0 and,
    // for a kind below 7, the sea-map position of its object for the kind. Installed while the
    // in-game screen exists; null otherwise.
    using MarkerImageQuery = void (*)(std::uint8_t kind, std::int16_t& x, std::int16_t& y);
    static void SetMarkerImageQuery(MarkerImageQuery query);

    // Kind, place on the map and the kind's defaults; false for a kind that cannot be set up.
    bool Setup(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint32_t extra);
    // The proximity check, called when a moving player convoy passes near.
    void MarkVisible() override;
    void OnTouch(std::uint32_t /*handle*/, std::int32_t /*amount*/) override {}
    // Releases the treasure point, leaves the map, tells the sea map and the missions, frees
    // the slot (the object is gone afterwards).
    void Destroy();
    // The life event's work: the event running must be the marker's own.
    void OnDelete();
    void ExtendLifeSpan(std::uint32_t time);
    void SetTriggerFilter(CConvoyHandle convoy, std::uint8_t value);
    void RefreshOnMap() const;
    // Kind 1 only, else null.
    std::uint8_t* GetActionData() { return m_kind == KIND_PIRATE_POS ? m_actionData : nullptr; }

    std::uint8_t GetKind() const { return m_kind; }
    std::uint16_t GetPosIndex() const { return m_posIndex; }
    std::uint16_t GetRadius() const { return m_radius; }
    void SetRadius(std::uint16_t r) { m_radius = r; }
    void SetAutoExtend(bool on) { m_autoExtend = on ? 1 : 0; }
    bool IsRevealed() const { return m_revealed != 0; }
    std::uint32_t GetFx() const { return m_fx; }
    void SetFx(std::uint32_t fx) { m_fx = fx; }
    CEventHandle GetLifeEvent() const { return m_lifeEvent; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    // The first player convoy within the radius without an active trade route: 1 near, 2 stopped
    // on the marker's point, 0 none.
    int FindPlayerConvoy(CConvoyHandle& found) const;
    void StartLife(std::uint32_t time);
    void EndLife();
    std::int32_t TriggerValue() const;

    CSeaMarkerHandle m_handle;
    CConvoyHandle m_convoyFilter;
    CEventHandle m_lifeEvent;
    std::uint8_t m_kind = KIND_NONE;
    std::uint16_t m_posIndex = NO_POS;
    std::uint32_t m_checkedUntil = 0;
    std::uint16_t m_radius = 0;
    std::uint8_t m_actionData[16] = {};
    std::uint8_t m_revealed = 0;
    std::uint8_t m_autoExtend = 0;
    std::uint32_t m_fx = 0;
    std::uint8_t m_triggered = 0;
};

// The sea markers of the world (handle type 11).
extern SimuArrayFixed<CSeaMarker, CSeaMarkerHandle> g_SeaMarkers;
// The sea map follows the markers: (marker).
extern sigc::signal<void(CSeaMarkerHandle)> SeaMarkerChangedSignal;
extern sigc::signal<void(CSeaMarkerHandle)> SeaMarkerRemovedSignal;

// A new game's treasure: no artifact slot used, the slots' treasure points reserved, and one slot
// drawn with the world's generator as the special position, which counts as used.
void SetUpTreasurePositions();
// The treasure table index of the current special position.
std::uint8_t GetTreasurePosIndex();
