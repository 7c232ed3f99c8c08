-- The demo data set's mission types, written in the old script dialect the game reads (upvalues
-- as %name, "for k, v in t do" walks, "/" dividing whole numbers). Each type registers itself
-- with Script_Register(name, group, kind) and keeps its callbacks in the type table it gets
-- back. GLOBALS.START_TIME is the day the game began, set by the scenario's start script.

-- Ends a mission: its filters go, the player hears the outcome, and the runtime destroys it.
function DemoFinish(self, achieved, mask)
    if mask ~= 0 then
        Global_UnInstallEventFilter(mask)
    end
    Mission_Complete(achieved, -1)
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
    self.REWARD = self.AMOUNT * 150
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
    else
        self.STATE = MSTATE_ENDED
    end
end

function DemoDelivery.OnGameMenu(self, menu, submenu, opened, good, amount)
    if menu == MENU_ACTION_SELL_GOODS and good == self.GOOD and self.STATE == MSTATE_RUNNING then
        self.DELIVERED = self.DELIVERED + amount
        if self.DELIVERED >= self.AMOUNT then
            Global_DeleteTimer(self.TIMER)
            DemoFinish(self, 1, MEVENT_GAME_MENU)
        end
    end
end

function DemoDelivery.OnTimer(self, timer)
    DemoFinish(self, 0, MEVENT_GAME_MENU)
end

function DemoDelivery.OnDestroy(self)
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
    self.NEWS_DAY = GLOBALS.START_TIME + 14 * ZEIT_TAG
    Global_CreatePopup()
end

function DemoNews.OnPopupText(self, unused)
    return "ID_DEMO_NEWS_HDR", {"ID_DEMO_NEWS_TEXT"}, {"IDTM_OK"}
end

function DemoNews.OnPopupClose(self, question, button)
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

-- The shared pieces the other types name in USES; never started on its own.
DemoFinishSupport = Script_Register("DemoFinishSupport", "support", MTYPE_GLOBAL)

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
