/*
 * Turns a convoy handle into the path of its owner's picture, deciding by the nation byte first
 * and, for nation 4, by the convoy's type and then by its pirate island.
 */
#include "screens/ingame/TraderPortrait.h"

#include "services/CUserFiles.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"

#include <cstdint>
#include <cstdio>

std::string GetTraderPortraitPath(CObjectHandle handle)
{
    const CKonvoi* k = CConvoyHandle(handle).Resolve();
    if (!k)
        return std::string();
    const std::uint8_t flag = k->Nation;
    char path[64];
    if (flag < 4) {
        std::snprintf(path, sizeof path, "images\\interface\\nation%02d.aim", flag);
        return path;
    }
    if (flag == 5)
        return GetUserFiles().FilePath(4) + "0.bmp";
    if (flag != 4)
        return std::string();
    if (k->Type == 7 || k->Type == 8)
        return "images\\interface\\piraten\\spielerpirat.aim";
    // Only looked at: the question changes no owner.
    CIslandHandle island = k->GetOwnerIsland();
    // A convoy whose owner island does not resolve takes the island found from its position;
    // NameIndex 3 then gives pirat03.aim.
    if (!g_Islands.Get(island))
        island = FindIslandForConvoy(k->GetPosition());
    const CPiratesIsland* i = g_Islands.Get(island);
    if (!i)
        return std::string();
    std::snprintf(path, sizeof path, "images\\interface\\piraten\\pirat%02d.aim", i->NameIndex);
    return path;
}
