-- The demo data set's mission types, written in the old script dialect the game reads (upvalues
-- as %name, "for k, v in t do" walks, "/" dividing whole numbers). Each type registers itself
-- with Script_Register(name, group, kind) and keeps its callbacks in the type table it gets
-- back. GLOBALS.START_TIME is the day the game began, set by the scenario's start script.

-- Ends a mission: its filters go, the player hears the outcome, and the runtime destroys it.
function DemoFinish(self, achieved, mask)
    if mask ~= 0 then
        Global_UnInstallEventFilter(mask)
    end
    -- The mission's logbook entry, when it keeps one, is marked carried out or failed.
    local log = self.LOG
    if log == nil then
        log = -1
    end
    Mission_Complete(achieved, log)
    self.STATE = MSTATE_ENDED
end

-- A delivery with a deadline: sell 20 barrels of cloth within 60 days of the start.
DemoDelivery = Script_Register("DemoDelivery", "demo", MTYPE_GLOBAL)
DemoDelivery.M_COUNT = 1

function DemoDelivery.OnInit(self)
    return 1
end

function DemoDelivery.OnCreate(self)
    self.GOOD = KLEIDUNG
    self.AMOUNT = 20
    self.DELIVERED = 0
    self.DEADLINE = GLOBALS.START_TIME + 60 * ZEIT_TAG
    -- Half as much again as the standard price of the goods.
    self.REWARD = Global_RoundValue(self.AMOUNT * Global_GetSWP(self.GOOD) * 3 / 2, 10)
    Global_CreatePopup()
end

function DemoDelivery.OnPopupText(self, unused)
    return "ID_DEMO_DELIVERY_HDR", {"ID_DEMO_DELIVERY_OFFER", "ID_DEMO_DELIVERY_REWARD"}, {"IDTM_JA", "IDTM_NEIN"}
end

function DemoDelivery.OnPopupClose(self, question, button)
    if button == 0 then
        Mission_Accept()
        Global_InstallEventFilter(MEVENT_GAME_MENU)
        self.TIMER = Global_CreateTimer(self.DEADLINE)
        -- The order stands in the logbook, sent from the town where the player's first convoy
        -- lies (the first town of the world while it is at sea).
        local from = Global_GetFirstTown()
        local convoys = Player_GetConvoyList()
        if convoys.size > 0 and Convoy_GetTown(convoys[0]) ~= -1 then
            from = Convoy_GetTown(convoys[0])
        end
        self.LOG = Global_CreateLog("ID_DEMO_DELIVERY_HDR", "ID_DEMO_DELIVERY_OFFER", from)
    else
        self.STATE = MSTATE_ENDED
    end
end

function DemoDelivery.OnGameMenu(self, menu, submenu, opened, good, amount)
    if menu == MENU_ACTION_SELL_GOODS and good == self.GOOD and self.STATE == MSTATE_RUNNING then
        self.DELIVERED = self.DELIVERED + amount
        if self.DELIVERED >= self.AMOUNT then
            Global_DeleteTimer(self.TIMER)
            Player_AlterGold(self.REWARD)
            Global_AddLogGold(self.LOG, self.REWARD)
            DemoFinish(self, 1, MEVENT_GAME_MENU)
        end
    end
end

function DemoDelivery.OnTimer(self, timer)
    Global_DeleteLog(self.LOG)
    self.LOG = nil
    DemoFinish(self, 0, MEVENT_GAME_MENU)
end

function DemoDelivery.OnDestroy(self)
end

-- A trader at the market: for a month a merchant waits in the market of the town where the
-- player's first convoy lies for 10 barrels of wood, from a convoy or the trading office there;
-- a delivery is paid half as much again as the wood's standard price. The mission ends when the
-- merchant leaves, paid or not.
DemoMarketRequest = Script_Register("DemoMarketRequest", "demo", MTYPE_GLOBAL)
DemoMarketRequest.M_COUNT = 1

function DemoMarketRequest.OnInit(self)
    return 1
end

function DemoMarketRequest.OnCreate(self)
    local convoys = Player_GetConvoyList()
    if convoys.size == 0 then
        self.STATE = MSTATE_ENDED
        return
    end
    self.GOOD = HOLZ
    self.AMOUNT = 10
    self.PAID = 0
    self.REWARD = Global_RoundValue(self.AMOUNT * Global_GetSWP(self.GOOD) * 3 / 2, 10)
    self.NPC = Global_CreateMarketNPC(Convoy_GetTown(convoys[0]), GLOBALS.START_TIME + 30 * ZEIT_TAG)
    NPC_SetTransferDir(self.NPC, TRANSFER_TO_MARKET)
    NPC_AddGoods(self.NPC, self.GOOD, self.AMOUNT)
    self.STATE = MSTATE_RUNNING
end

function DemoMarketRequest.OnNPCDlgStart(self, npc)
    return 1
end

function DemoMarketRequest.OnNPCTransferComplete(self, npc, barrels)
    if self.PAID == 0 then
        self.PAID = 1
        Player_AlterGold(self.REWARD)
    end
    return 1
end

function DemoMarketRequest.OnNPCDlgEnd(self, npc)
end

function DemoMarketRequest.OnNPCTransferEnd(self, npc)
end

-- Paid, the mission is achieved; a merchant who leaves unpaid only ends it (the player never
-- took the order on).
function DemoMarketRequest.OnNPCDestroy(self, npc)
    if self.PAID == 1 then
        DemoFinish(self, 1, 0)
    else
        self.STATE = MSTATE_ENDED
    end
end

function DemoMarketRequest.OnDestroy(self)
end

-- A timer with a popup: two weeks in, a letter of news; it ends when it is read.
DemoNews = Script_Register("DemoNews", "demo", MTYPE_GLOBAL)

function DemoNews.OnInit(self)
    return 1
end

function DemoNews.OnCreate(self)
    self.TIMER = Global_CreateTimer(GLOBALS.START_TIME + 14 * ZEIT_TAG)
end

function DemoNews.OnTimer(self, timer)
    self.NEWS_DAY = Global_GetWorldTime()
    Global_AddMessage("ID_DEMO_NEWS_HDR")
    -- The news names the towns that run short of the goods their people need most.
    local supply = Global_GetSupplyDegree()
    self.SHORT = 0
    for good = 0, 15 do
        if supply[good] < 1 then
            self.SHORT = self.SHORT + 1
        end
    end
    Global_CreatePopup()
end

function DemoNews.OnPopupText(self, unused)
    return "ID_DEMO_NEWS_HDR", {"ID_DEMO_NEWS_TEXT"}, {"IDTM_OK"}
end

-- Once the news is read, a wreck's chest is seen drifting at sea.
function DemoNews.OnPopupClose(self, question, button)
    Global_CreateMission("DemoSunkenChest", NO_TOWN)
    self.STATE = MSTATE_ENDED
end

function DemoNews.OnDestroy(self)
end

-- A reaction to convoys entering a town: the first town a convoy reaches is watched; once the
-- player takes the order, a tenth of the first hundred arrivals there count (every arrival
-- counts, ten are wanted).
DemoHarbourWatch = Script_Register("DemoHarbourWatch", "demo", MTYPE_GLOBAL)
DemoHarbourWatch.USES = {"DemoFinishSupport"}

function DemoHarbourWatch.OnInit(self)
    return 1
end

function DemoHarbourWatch.OnCreate(self)
    self.ARRIVALS = 0
    self.NEEDED = 100 / 10
    self.REWARD = 7 / 2 * 1000
    Global_InstallEventFilter(MEVENT_CONVOY_ENTER_TOWN)
end

function DemoHarbourWatch.OnConvoyEnterTown(self, convoy, town)
    if self.WATCH == nil then
        self.WATCH = town
        Global_CreatePopup()
        return
    end
    if self.STATE == MSTATE_RUNNING and town == self.WATCH then
        self.ARRIVALS = self.ARRIVALS + 1
        if self.ARRIVALS >= self.NEEDED then
            Global_AddMessage("ID_DEMO_WATCH_HDR")
            DemoFinish(self, 1, MEVENT_CONVOY_ENTER_TOWN)
        end
    end
end

function DemoHarbourWatch.OnPopupText(self, unused)
    return "ID_DEMO_WATCH_HDR", {"ID_DEMO_WATCH_OFFER"}, {"IDTM_JA", "IDTM_NEIN"}
end

function DemoHarbourWatch.OnPopupClose(self, question, button)
    if button == 0 then
        Mission_Accept()
    else
        Global_UnInstallEventFilter(MEVENT_CONVOY_ENTER_TOWN)
        self.STATE = MSTATE_ENDED
    end
end

function DemoHarbourWatch.OnDestroy(self)
end

-- A captain looking for work: when a trader first comes to a town whose tavern has room, a
-- captain for hire takes a seat there. One such captain a town at most; the mission keeps the
-- town it placed him in.
DemoTavernCaptain = Script_Register("DemoTavernCaptain", "demo", MTYPE_TAVERN)
DemoTavernCaptain.M_COUNT = 60

function DemoTavernCaptain.OnInit(self)
    return 1
end

function DemoTavernCaptain.OnCreate(self)
    for id, mission in MISSION_TABLE do
        if mission ~= self and mission.SCRIPT == "DemoTavernCaptain" and mission.TOWN == self.TOWN then
            self.STATE = MSTATE_ENDED
            return
        end
    end
    self.CAPTAIN = Global_CreateCaptainNPC(self.TOWN, {}, 0, 4)
    self.STATE = MSTATE_RUNNING
end

function DemoTavernCaptain.OnDestroy(self)
end

-- A chest at sea: it drifts at a free hiding place for some weeks; a convoy of the player that
-- reaches it brings in a reward by the player's rank. The sea marker tells the mission when it is
-- reached and when it goes.
DemoSunkenChest = Script_Register("DemoSunkenChest", "demo", MTYPE_GLOBAL)
DemoSunkenChest.M_COUNT = 1

function DemoSunkenChest.OnInit(self)
    return 1
end

function DemoSunkenChest.OnCreate(self)
    self.END = Global_CalcEndDate(30 + Global_RandomNumber(15))
    self.MARKER = Global_CreateSeaMarker(SMFX_CHEST, {}, self.END)
    SeaMarker_SetVisibilityRadius(self.MARKER, 80)
    self.POS = SeaMarker_GetPos(self.MARKER)
    self.REWARD = Global_RoundValue(Global_CalcStandardReward(Player_GetRank()) / 5, 100)
    Global_CreatePopup()
end

function DemoSunkenChest.OnPopupText(self, unused)
    return "ID_DEMO_CHEST_HDR", {"ID_DEMO_CHEST_OFFER"}, {"IDTM_JA", "IDTM_NEIN"}
end

function DemoSunkenChest.OnPopupClose(self, question, button)
    if button == 0 then
        Mission_Accept()
    else
        -- The marker's going ends the mission.
        Global_DeleteSeaMarker(self.MARKER)
    end
end

function DemoSunkenChest.OnSeaMarkerTrigger(self, marker, convoy)
    if self.STATE == MSTATE_RUNNING and self.FOUND == nil then
        self.FOUND = convoy
        Player_AlterGold(self.REWARD)
        -- The chest held a few barrels of spices besides the gold, as far as the hold takes them.
        if Convoy_GetRemainingCapacity(convoy) > 0 then
            Convoy_AlterGoodsAmount(convoy, GEWUERZE, 1)
        end
        Global_AddSpecialMessage("ID_DEMO_CHEST_HDR")
        Global_DeleteSeaMarker(marker)
    end
end

function DemoSunkenChest.OnSeaMarkerDelete(self, marker)
    if self.STATE == MSTATE_RUNNING then
        if self.FOUND == nil then
            DemoFinish(self, 0, 0)
        else
            DemoFinish(self, 1, 0)
        end
    else
        self.STATE = MSTATE_ENDED
    end
end

function DemoSunkenChest.OnDestroy(self)
end

-- A word to a new captain: the first time the clock stands still (a question waits or a window is
-- open), a message says what the pause does; the mission ends with it.
DemoPauseAdvice = Script_Register("DemoPauseAdvice", "demo", MTYPE_GLOBAL)

function DemoPauseAdvice.OnInit(self)
    return 1
end

function DemoPauseAdvice.OnCreate(self)
    self.STATE = MSTATE_RUNNING
    Global_InstallEventFilter(MEVENT_PAUSEGAME)
end

function DemoPauseAdvice.OnPauseGame(self, paused)
    if paused == 1 and self.STATE == MSTATE_RUNNING then
        Global_AddMessage("ID_DEMO_PAUSE_HDR")
        Global_UnInstallEventFilter(MEVENT_PAUSEGAME)
        self.STATE = MSTATE_ENDED
    end
end

function DemoPauseAdvice.OnDestroy(self)
end

-- A governor's errand: the governor of a town asks the player to carry a letter for him and
-- pays for it ten days later. No town entry offers it (M_COUNT 0); a mission or a test that
-- creates it for a town has that town's governor offer it, and while it is offered he has
-- something for the player (the palace's marker). Taken, the offer is gone.
DemoGovernorErrand = Script_Register("DemoGovernorErrand", "demo", MTYPE_GOVERNOR)
DemoGovernorErrand.M_COUNT = 0

function DemoGovernorErrand.OnInit(self)
    return 1
end

function DemoGovernorErrand.OnCreate(self)
    local governor = Town_GetGovernor(self.TOWN)
    if governor == -1 then
        self.STATE = MSTATE_ENDED
        return
    end
    self.OWNER = governor
    self.REWARD = 500
    NPC_SetFlag(self.OWNER, NPC_FLAG_GOV_IMPORTANT)
end

function DemoGovernorErrand.OnNPCDlgStart(self, npc)
    return 1
end

function DemoGovernorErrand.OnText(self, npc, trader)
    if self.STATE == MSTATE_OFFERING then
        return 1, {"ID_DEMO_ERRAND_OFFER"}, {"ID_NPC_ACCEPT", "ID_NPC_DECLINE"}
    end
    return 1, {"ID_DEMO_ERRAND_TAKEN"}, {"ID_NPC_NEXT"}
end

function DemoGovernorErrand.OnNPCDlgButton(self, npc, button, selection)
    if button == 0 and self.STATE == MSTATE_OFFERING then
        Mission_Accept()
        NPC_ClearFlag(self.OWNER, NPC_FLAG_GOV_IMPORTANT)
        self.TIMER = Global_CreateTimer(Global_GetWorldTime() + 10 * ZEIT_TAG)
    end
end

function DemoGovernorErrand.OnNPCDlgEnd(self, npc)
end

function DemoGovernorErrand.OnNPCFeedback(self, npc)
end

function DemoGovernorErrand.OnTimer(self, timer)
    Player_AlterGold(self.REWARD)
    DemoFinish(self, 1, 0)
end

function DemoGovernorErrand.OnDestroy(self)
end

-- The shared pieces the other types name in USES; never started on its own.
DemoFinishSupport = Script_Register("DemoFinishSupport", "support", MTYPE_GLOBAL)

-- The player's first ship comes without sailors: the demo game gives each of the player's
-- convoys a quarter of its crew places (rounded up), the hands to sail her; more are hired in
-- the towns, and every sailor is paid by the day.
function DemoManShips()
    local convoys = Player_GetConvoyList()
    for index = 0, convoys.size - 1 do
        local places = Convoy_GetMaxSailors(convoys[index])
        Convoy_AddSailors(convoys[index], Global_RoundValue(places, 4) / 4)
    end
end

-- Starts the named missions with no town, in the list's order.
function DemoStart(names)
    local start = function(index, name)
        Global_CreateMission(name, %NO_TOWN)
    end
    for index, name in names do
        start(index, name)
    end
end
NO_TOWN = 131071
