// A small world for the office and offer characters: the voyage world's player in good standing
// with nation 1 and a town of that nation, an empty event queue at a fixed time, the player's
// account at a chosen balance, and helpers that drive a character's talk as the dialog screen
// does (start, page, answer, end) and name what the pages show.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "Simulation/Towns/CStadt.h"
#include "support/DemoTexts.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"

#include <functional>
#include <string>

namespace NOfficeTest {

class COfficeWorld : public NVoyageTest::CVoyageWorld {
protected:
    static constexpr std::uint32_t NOW = 200000;

    void SetUp() override
    {
        CVoyageWorld::SetUp();
        g_Captains.Clear();
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        g_Welt.SetTime(NOW);
        town = AddTown(MapPos(100, 100));
        CHaendler* p = g_Traders.Get(player);
        p->CreateInfo();
        p->GetAccount().Init(1000000, 1);
        // A rank that lets the player keep the convoys a test lays in the town.
        p->SetRank(16);
    }
    void TearDown() override
    {
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_EventSystem.Clear();
        CVoyageWorld::TearDown();
    }
    template <class T>
    T* Make(std::uint32_t type, CStadtHandle where)
    {
        const CNPC::SCreateData data{type, where.GetValue()};
        return static_cast<T*>(GetNPCHandler().CreateAndGet(&data));
    }
    static CNPCDialogData Page(CNPC& npc)
    {
        CNPCDialogData page;
        npc.DialogData(page);
        return page;
    }
    // The text and enabled flag of the page's only button; "none" when it has none.
    static std::pair<std::u16string, bool> Button(const CNPCDialogData& page)
    {
        if (page.GetButtonCount() == 0)
            return {u"none", false};
        std::u16string text;
        const bool enabled = page.GetButton(0, text) != 0;
        return {text, enabled};
    }
    CHaendler& Player() { return *g_Traders.Get(player); }
    std::int32_t Balance() { return Player().GetAccount().GetBalance(); }
    void SetBalance(std::int32_t gold) { Player().GetAccount().Init(gold, 1); }
    std::u16string TraderName() const
    {
        std::u16string name;
        FormatTraderFullName(name, player);
        return name;
    }
    static std::u16string Gold(std::int32_t amount)
    {
        std::u16string text;
        FormatGoldInline(text, amount);
        return text;
    }
    static std::string Error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NOrvane::CException& e) {
            return e.GetText();
        }
        return "";
    }
    NTestSupport::CDemoTexts texts;
    CStadtHandle town;
};

}  // namespace NOfficeTest
