// The dialog that shows one of the twenty artefacts: its picture, its name as the heading and its
// description as the body. Browsing the player's own artefacts (the successes page) it has arrows
// to the next and the previous one he owns; for an artefact just found at sea it is a single
// picture without arrows that sizes itself to its text. The town menu adds its close button.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"

#include <array>
#include <cstdint>

class CArtifactDisplay : public CGenericDialog {
public:
    static constexpr const char* SCREEN = "ARTEFAKT_DISPLAY_800x600.screen";
    static constexpr int COUNT = 20;

    CArtifactDisplay() { SetStyle(0); }

    // The dialog of style 0 with the artefact screen as its content; a missing or mistyped
    // screen, heading or picture throws.
    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void Reset() override;
    void OnRightButton() override;
    void OnLeftButton() override;

    // Heading, body and picture of artefact n (all pictures hidden for 20 and above).
    void ShowArtefact(std::uint8_t n);
    // Non-zero: browsing with arrows and a fixed height; zero: the single find.
    void SetKind(std::uint8_t browse);
    // The next owned artefact above, or the previous one below, the index in the set (bits 0-19;
    // the higher bits are never shown); -1 for none.
    static std::int32_t NextOwned(std::uint32_t set, std::int32_t from);
    static std::int32_t PrevOwned(std::uint32_t set, std::int32_t from);
    void OnNext();
    void OnPrev();
    std::int32_t Current() const { return m_current; }
    bool Browsing() const { return m_browse; }

private:
    static std::uint32_t PlayersSet();
    NVelLib::CDrawable* m_content = nullptr;
    NVelLib::CDrawable* m_head = nullptr;
    std::array<NVelLib::CDrawable*, COUNT> m_pictures{};
    std::int32_t m_current = 0;
    bool m_browse = false;
};
