// The graphics options (page 9): the detail of the ships, the water and the towns, each chosen
// with two arrows and named by a text. The water offers only the levels the graphics device
// allows. A change is written into the options at once; the views read it when they are built.
#pragma once

#include "Frontend2D/Drawables/CPager.h"
#include "screens/menu/CMenuControl.h"

#include <array>
#include <cstdint>

class CGraphicsOptionsPage : public CMenuControl {
public:
    static constexpr const char* SCREEN = "OPTIONEN_GRAFIKEINSTELLUNGEN_800x600.screen";
    enum : int { SHIP = 0, WATER = 1, TOWN = 2, DETAILS = 3 };
    static const char* const LEVEL_TEXTS[3];

    // The device's limit of the water detail (-1: no device, so no water level at all).
    explicit CGraphicsOptionsPage(int deviceLimit);
    CGraphicsOptionsPage();
    ~CGraphicsOptionsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // Water 1 (0 where the device allows only that), ships and towns 2.
    void SetDefaults();

    CPager& Pager(int detail) { return m_pagers[static_cast<std::size_t>(detail)]; }
    // The options' byte of the detail.
    static std::uint8_t& OptionByte(int detail);

private:
    void OnChanged(int detail, int index);

    int m_deviceLimit = -1;
    std::array<CPager, DETAILS> m_pagers;
};
