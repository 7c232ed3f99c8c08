/*
 * Keeps eight card slots in one array, 0 to 4 for the hand and 5 to 7 for opponent, player and
 * trump, and drives their drawables. Create binds the drawables by name and must run before cards
 * can be shown. SetSlotCard puts a card's picture and pointer into a slot, while SetMode only
 * switches visibility and leaves the pointers alone. A press on a hand card goes through OnPressed
 * to the cardChosen signal.
 */
#include "screens/logbook/CCardTable.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "screens/logbook/CCardGame.h"

#include "Src/CDrawable.h"

#include <cstdio>

namespace {

std::string SlotName(const char* format, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

}  // namespace

CCardTable::CCardTable() = default;

CCardTable::~CCardTable() = default;

void CCardTable::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // The press handlers hold this token and test it before they use the captured this, so a press
    // that arrives after the table is gone does nothing.
    const std::weak_ptr<void> alive = AliveToken();
    for (int i = 0; i < HAND; ++i) {
        SSlot& s = m_slots[std::size_t(i)];
        s.card = CreateControl<CStaticEx>(SlotName("KT_Hand_%02i", i), "CStaticEx");
        s.background = CreateControl(SlotName("KT_Hand_%02i_bg", i), "CStatic");
        s.card->pressed.connect([this, alive, i] {
            if (!alive.expired())
                OnPressed(i);
        });
    }
    const char* names[] = {"KT_Left", "KT_Right", "KT_Single"};
    for (int i = 0; i < 3; ++i)
        m_slots[std::size_t(OPPONENT_SLOT + i)].card = CreateControl<CStaticEx>(names[i], "CStaticEx");
    for (int i = 0; i < 3; ++i)
        m_slots[std::size_t(OPPONENT_SLOT + i)].background = CreateControl(std::string(names[i]) + "_bg", "CStatic");
    // The trump slot keeps what its screen gives it.
    for (int i = 0; i < TRUMP_SLOT; ++i) {
        // Slots 0 to 6 start hidden and empty; the loop stops before slot 7.
        m_slots[std::size_t(i)].card->Show(false);
        m_slots[std::size_t(i)].value = nullptr;
    }
}

void CCardTable::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CCardTable::Reset()
{
    for (SSlot& s : m_slots)
        s.value = nullptr;
    m_mode = MODE_NONE;
    CBaseControl::Reset();
}

std::string CCardTable::PictureName(const CCard& card)
{
    static constexpr int kSuitStep[4] = {1, 3, 0, 2};
    // Value 3 with suit 1 gives 4 * 3 + 3 = 15, so "Tm2_Karte15". The mask keeps the suit inside
    // the four steps.
    const int number = 4 * card.value + kSuitStep[card.suit & 3];
    return SlotName("Tm2_Karte%02i", number);
}

void CCardTable::SetSlotCard(const CCard* card, int slot)
{
    if (slot < 0 || slot >= SLOTS || m_slots[std::size_t(slot)].card == nullptr)
        return;
    SSlot& s = m_slots[std::size_t(slot)];
    if (card != nullptr) {
        s.card->Animation("scripts\\" + PictureName(*card) + ".anim");
        s.card->Show(true);
    } else {
        s.card->Show(false);
    }
    // The slot stores the caller's pointer, so the card must live as long as the slot refers to
    // it.
    s.value = card;
}

const CCard* CCardTable::GetSlotCard(int slot) const
{
    if (slot < 0 || slot >= SLOTS)
        return nullptr;
    const SSlot& s = m_slots[std::size_t(slot)];
    // SetMode can hide a drawable and leave its value set, so the value alone does not tell
    // whether a card lies here.
    return s.card != nullptr && s.card->IsVisible() ? s.value : nullptr;
}

NVelLib::CDrawable* CCardTable::CardDrawable(int slot) const
{
    return slot >= 0 && slot < SLOTS ? m_slots[std::size_t(slot)].card : nullptr;
}

void CCardTable::RemoveFromHand(const CCard* card)
{
    for (int i = 0; i < HAND; ++i)
        if (m_slots[std::size_t(i)].value == card)
            SetSlotCard(nullptr, i);
}

void CCardTable::SetAlpha(std::uint8_t alpha)
{
    // The alpha goes into the top byte: 128 gives 0x80ffffff.
    for (SSlot& s : m_slots)
        if (s.card != nullptr)
            s.card->SetColour(std::uint32_t(alpha) << 24 | 0xffffffu);
}

void CCardTable::SetMode(std::int32_t mode)
{
    // MODE_NONE is refused here, so only Reset brings the table back to it.
    if (mode == MODE_NONE || mode == m_mode || mode < MODE_NONE || mode > MODE_END)
        return;
    m_mode = mode;
    auto show = [this](int slot, bool card, bool background) {
        SSlot& s = m_slots[std::size_t(slot)];
        if (s.card != nullptr)
            s.card->Show(card);
        if (s.background != nullptr)
            s.background->Show(background);
    };
    const bool end = mode == MODE_END;
    show(OPPONENT_SLOT, end, mode >= MODE_PLAY);
    show(PLAYER_SLOT, end, mode >= MODE_PLAY);
    // Each mode change hides the trump card, so a card meant to be seen has to be set after
    // SetMode.
    show(TRUMP_SLOT, false, mode == MODE_TRUMP);
    for (int i = 0; i < HAND; ++i)
        show(i, !end, !end);
}

void CCardTable::OnPressed(int slot)
{
    // The emission runs on a local copy, so a listener that destroys the table does not take away
    // the signal object in use.
    auto signal = cardChosen;
    signal.emit(m_slots[std::size_t(slot)].value);
}
