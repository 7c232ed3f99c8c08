#include "screens/menu/CSavegameInfo.h"

#include "Frontend2D/Drawables/TextFormat.h"
#include "Synchronisation/CGameInfo.h"

#include <cstdio>

namespace {

std::string Indexed(const char* format, int value)
{
    char key[64];
    std::snprintf(key, sizeof key, format, value);
    return key;
}

}  // namespace

std::array<std::u16string, CSavegameInfo::VALUES> CSavegameInfo::ValueTexts(const CGameInfo& h)
{
    std::array<std::u16string, VALUES> v;
    v[0] = h.gameKind == 0 ? LoadText("IDTM_GAMETYPE_FREEGAME")
                           : FillText("IDTM_GAMETYPE_SZENARIO", {NumberGroupedText(h.gameKind - 1)});
    const auto hours = static_cast<std::int32_t>(h.playSeconds / 3600);
    const auto minutes = static_cast<std::int32_t>((h.playSeconds % 3600) / 60);
    v[1] = FillText("IDTM_SPIELZEIT_FORMAT", {NumberGroupedText(hours), NumberGroupedText(minutes)});
    v[2] = FillText("IDTM_FORMAT_NAME", {h.firstName, h.lastName});
    FormatRank(v[3], h.rank);
    FormatDate(v[4], h.day, h.month, h.year);
    v[5] = LoadText(Indexed("IDTM_LEVEL_%d", h.level));
    v[6] = LoadText(Indexed("IDTM_PLAYER_EIGENSCHAFT_%d", h.property));
    FormatGold(v[7], static_cast<std::int32_t>(h.gold));
    return v;
}
