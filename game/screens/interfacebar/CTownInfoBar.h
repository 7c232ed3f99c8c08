// The small panel under the top menu bar while the player is in a town: the town's name on a
// button that asks for the town information, the inhabitants, a button that asks for the town's
// consumption, a button that switches the town view's building transparency, the player's
// reputation with the town's nation as up to four nation pictures and the progress towards the
// town's building licence as an animation. The top menu bar creates it once and re-targets it
// from town to town.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDynamicImg;

namespace NVelLib {
class CButton;
class CStatic;
}  // namespace NVelLib

class CTownInfoBar : public CBaseControl {
public:
    static constexpr const char* SCREEN = "STADT_INFO_800x600.screen";
    static constexpr const char* TOOLTIP_GROUP = "TTGRP_OPTIONAL";
    static constexpr int NATIONS = 4;
    // The nation byte of the player's own towns, whose picture is the player's flag.
    static constexpr int PLAYER_NATION = 5;
    // The picture of a nation byte (taken modulo 6): the nations' flags and the pirates'; null for
    // the player's own flag, a file of his run folder.
    static const char* NationPicture(std::uint8_t nation);

    CTownInfoBar();
    ~CTownInfoBar() override;

    // Loads the screen, binds its controls (the nation frames and pictures by their class, a
    // missing or mistyped one throws the lookup error), connects the buttons, holds the licence
    // animation on its first frame and updates.
    void Create(NVelLib::CObject* parent) override;
    // Name, inhabitants, reputation, licence progress and nation pictures of the town; nothing
    // while hidden or without a town.
    void Update() override;

    // Stores the town; a town that resolves enables the transparency button unless it is the
    // player's own.
    void SetTown(CStadtHandle town);
    // The consumption, transparency and town buttons together.
    void EnableButtons(bool enable);
    // Frees the pictures when they show the player's flag, so that the next update loads it again.
    void ReleaseFlagImages();

    // The consumption button's click, and the town button's.
    sigc::signal<void()> consumptionRequested;
    sigc::signal<void()> townInfoRequested;

    CStadtHandle Town() const { return m_town; }
    int NationCache() const { return m_nationCache; }
    // The licence animation's frame and tool-tip percentage for the player's trade counter T
    // against the counter R the licence needs, both held to the last frame and to 100 % when T
    // passes R; nought for an R of nought.
    static int LicenceFrame(std::int32_t counter, std::int32_t required, int frameCount);
    static std::int32_t LicencePercent(std::int32_t counter, std::int32_t required);

private:
    void UpdateNationImages(std::uint8_t nation, bool playerTown);

    CStadtHandle m_town;
    NVelLib::CDrawable* m_inhabitants = nullptr;
    NVelLib::CDrawable* m_consumptionButton = nullptr;
    NVelLib::CDrawable* m_transparencyButton = nullptr;
    NVelLib::CDrawable* m_townButton = nullptr;
    NVelLib::CStatic* m_licence = nullptr;
    std::array<NVelLib::CStatic*, NATIONS> m_nationFrames{};
    std::array<CDynamicImg*, NATIONS> m_nationImages{};
    int m_nationCache = -1;
    // The tool tips given last.
    std::u16string m_reputationTip, m_licenceTip;
    bool m_tipsGiven = false;
    std::vector<sigc::connection> m_connections;
};
