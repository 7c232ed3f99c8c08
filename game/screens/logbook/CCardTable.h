// The table of the tavern card game: the player's five hand cards, the two cards of the current
// trick and the card that names the player's trump. It knows no rules: the card game screen puts
// cards into its slots, switches its layout for each phase, fades it at the end, and listens to
// its one signal, fired when the player presses a hand card.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>

struct CCard;
class CStaticEx;

class CCardTable : public CBaseControl {
public:
    static constexpr const char* SCREEN = "KARTEN_TISCH_800x600.screen";
    static constexpr int SLOTS = 8;
    static constexpr int HAND = 5;
    static constexpr int OPPONENT_SLOT = 5;
    static constexpr int PLAYER_SLOT = 6;
    static constexpr int TRUMP_SLOT = 7;
    enum EMode : std::int32_t { MODE_NONE = 0, MODE_TRUMP = 1, MODE_BIDDING = 2, MODE_PLAY = 3, MODE_END = 4 };

    CCardTable();
    ~CCardTable() override;

    // Throws the screen's error, and the lookup error for the first missing or mistyped slot.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;

    // Nothing for a slot of 8 or more; a card is shown with its picture, none hides the slot.
    void SetSlotCard(const CCard* card, int slot);
    // The slot's card while its drawable is shown, else none.
    const CCard* GetSlotCard(int slot) const;
    // Empties every hand slot that holds the card.
    void RemoveFromHand(const CCard* card);
    // All eight cards drawn white with the alpha (255 opaque).
    void SetAlpha(std::uint8_t alpha);
    // Nothing for 0 or the mode in force.
    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return m_mode; }
    // The slot's card drawable, null for a slot of 8 or more or before Create.
    NVelLib::CDrawable* CardDrawable(int slot) const;

    // The picture of a card: "Tm2_Karte00" to "Tm2_Karte31".
    static std::string PictureName(const CCard& card);

    // Fired when the player presses a hand card, with the slot's card (or none).
    sigc::signal<void(const CCard*)> cardChosen;

private:
    struct SSlot {
        CStaticEx* card = nullptr;
        NVelLib::CDrawable* background = nullptr;
        const CCard* value = nullptr;
    };
    void OnPressed(int slot);

    std::array<SSlot, SLOTS> m_slots{};
    std::int32_t m_mode = MODE_NONE;
};
