// The demo data's string table holds every button, header and text key the question popups use
// (the variants each type can show), and each text holds the values the popup puts into it.
#include "app/CQuestionPopups.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Synchronisation/CGameFlow.h"
#include "datagen/VelDataWriters.h"
#include "support/DemoTexts.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DemoPopupTexts, EveryKeyOfEveryPopupHasItsText)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    NVelLib::CW32StringManager& strings = texts.Strings();

    CQuestionPopups popups;
    std::set<std::string> keys;
    // Values that reach the variants of every type: bits, counts and the bounty's sign.
    const std::uint32_t values[] = {0,    1,    2,     3,     0x01,    0x02,    0x04,        0x18,
                                    0x20, 0x40, 0x100, 0x200, 0x10000, 0x20000, 0xFFFFFFFFu, 500};
    for (int type = 0; type < CQuestionStore::TYPE_COUNT; ++type)
        for (std::uint32_t p1 : values)
            for (std::uint32_t p2 : values) {
                try {
                    const SPopup p = popups.Build({static_cast<std::uint8_t>(type), 0, 1, p1, p2});
                    for (const std::string& k : {p.header, p.text})
                        keys.insert(k);
                    for (const std::string& k : p.more)
                        keys.insert(k);
                    for (const SPopup::SButton& b : p.buttons)
                        keys.insert(b.text);
                } catch (const NOrvane::CException&) {
                    // Types that need a battle, town or island: their keys come from the table test.
                }
            }
    for (const char* k :
         {"IDTM_SBD_ABBRECHEN", "IDTM_SBD_AUSWEICHEN", "IDTM_SBD_KAEMPFEN", "IDTM_SBD_ANGRIFF_SEESEITE",
          "IDTM_SBD_ANGRIFF_LANDSEITE", "ID_STADTANGRIFF_ANGREIFEN", "ID_QST_TOWNBATTLE_ANNEX_00",
          "ID_QST_TOWNBATTLE_FENCING_WON_RAID", "ID_QST_ISLANDBATTLE_FENCING_WON_01",
          "ID_QST_SWORDBATTLE_BUCCSTART_HDR", "ID_QST_SWORDBATTLE_BUCCSTART", "ID_QST_SWORDBATTLE_BUCCWON_INFO"})
        keys.insert(k);
    // The welcome's keys by nation and start, the buccaneer duel's by its digit.
    for (int n = 0; n < 4; ++n)
        for (const char* k : {"ID_QST_WELCOME_INTRO_0", "ID_QST_WELCOME_SHIP_0", "ID_QST_SWORDBATTLE_BUCCWON",
                              "ID_QST_SWORDBATTLE_BUCCLOST"})
            keys.insert(k + std::to_string(n));
    for (const std::string& k : keys) {
        if (k.empty() || k == "close")
            continue;
        EXPECT_FALSE(strings.LoadStringRes(k).empty()) << k;
    }
    EXPECT_TRUE(strings.LoadStringRes("ID_QST_NO_SUCH_POPUP").empty());
    EXPECT_NE(strings.LoadStringRes("ID_QST_TOWNBATTLE_RAID").find(u"%1"), std::u16string::npos);
    g_GameFlow.Reset();
}

}  // namespace
