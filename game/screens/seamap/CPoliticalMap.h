// The political map: the map picture of the Caribbean, one button for every town drawn on the
// sea map, the land around each town coloured by the nation that holds it, and a tool tip per
// town with its name, nation and population (in the default tool-tip group). A town is clicked to choose it (the opener decides
// what follows); the player's own town has a blue button, a town whose nation knows nothing of
// the player a button without a click. The buttons show the state of the moment the window was
// made. The route map of the automatic trade can build on it: its town buttons, scales and tips
// are virtual or open to a derived map.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDynamicImg;
class CIconButton;
class CStadt;

class CPoliticalMap : public CBaseControl {
public:
    static constexpr const char* SCREEN = "POLITISCHE_KARTE_800x600.screen";
    static constexpr const char* MAP_IMAGE = "images/interface/autohandelkarte.aim";
    static constexpr const char* REGION_FILE = "images/interface/TM2_Politische_Karte.raw";
    static constexpr std::uint32_t REGIONS = 60;
    static constexpr std::uint32_t NATION_COLOURS[4] = {0xffffffffu, 0xff6400b4u, 0xffff3200u, 0xffebd200u};

    CPoliticalMap();
    ~CPoliticalMap() override;

    // Throws the screen's error and the lookup error for the first missing or mistyped control.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;

    // Paints and shows the nation colours, or hides them.
    void ShowPoliticalColors(bool show);
    // The colour layer from the region file over the region table (entry i the town of town
    // index i, or null). A file not of the layer's size paints nothing.
    void PaintPoliticalColors(const std::array<const CStadt*, REGIONS>& regions);
    // The colour of one pixel of the region file: transparent outside the towns drawn on the map
    // and the four nations.
    static std::uint32_t RegionColour(std::uint8_t region, const std::array<const CStadt*, REGIONS>& regions);
    // The layer's pixels from the region file's bytes; empty when the file is not w x h bytes.
    static std::vector<std::uint32_t> RegionPixels(const std::vector<std::uint8_t>& bytes, int w, int h,
                                                   const std::array<const CStadt*, REGIONS>& regions);

    virtual void SetTownTooltip(const CStadt& town, NVelLib::CDrawable* button);
    virtual void OnTownClicked(std::uint32_t handleValue);
    // The tool tip's text of a town.
    static std::u16string TownTooltip(const CStadt& town);

    const std::map<std::uint32_t, CIconButton*>& TownButtons() const { return m_townButtons; }
    CDynamicImg* Coast() const { return m_coast; }
    const std::vector<std::uint32_t>& CoastPixels() const { return m_coastPixels; }
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }

    sigc::signal<void(int)> townChosen;

protected:
    void CreateTownButtons();

    CIconButton* m_normalTemplate = nullptr;
    CIconButton* m_noReputationTemplate = nullptr;
    CIconButton* m_thirdTemplate = nullptr;
    CIconButton* m_playerTownTemplate = nullptr;
    std::map<std::uint32_t, CIconButton*> m_townButtons;
    float m_scaleY = 1.0f;
    float m_scaleX = 1.0f;
    NVelLib::CDrawable* m_glow = nullptr;
    NVelLib::CPoint m_glowOffset;
    CDynamicImg* m_mapImage = nullptr;
    CDynamicImg* m_coast = nullptr;
    CIconButton* m_quitButton = nullptr;
    std::vector<std::uint32_t> m_coastPixels;
};
