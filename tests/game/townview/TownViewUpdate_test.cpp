/*
 * Checks the town view and its creature list by driving them directly and comparing what they
 * leave behind. Results are read from three places: the strings recorded by the hooks, the drawing
 * calls taken through the fixture's h, and the view's own fields and lists. Both recordings
 * accumulate until a Take or TakeCalls empties them, so the tests drain them just before the step
 * they measure. Time is fed in by hand through m_frameTime, or through a fake creature clock.
 * Several tests also change program-wide state, such as the options, the world time, the player
 * handle and the game screen query, which makes the order of their steps matter.
 */
#include "game/townview/TownViewFixture.h"

namespace {

// A creature whose life ends at its next update, and one that removes another as it updates.
struct PlainCreature : CCreature {
    // Stores what the list hands over, so that a test can read back how AddCreature passed on its
    // arguments. Both coordinates go to SetPosition unchanged and are fixed point with 16 fraction
    // bits: 1 << 16 reads back as pixel 1.
    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t index,
               std::uint8_t templateIndex) override
    {
        SetPosition(x, y);
        m_altitude = altitude;
        m_facing = facing;
        m_listIndex = index;
        m_template = templateIndex;
    }
    const CCreatureTemplate* GetTemplate() const override { return nullptr; }
    std::uint8_t GetTemplateIndex() const override { return m_template; }
    // The result tells the list whether the creature lives on; false, as in ShortLived, makes the
    // list drop it during UpdateAll.
    bool Step() override { return true; }
    std::uint8_t m_template = 0;
};
struct ShortLived : PlainCreature {
    bool Step() override { return false; }
};
struct Remover : PlainCreature {
    // Must be set before victim is, since Step goes through this pointer as soon as there is a
    // victim.
    CCreatureList* list = nullptr;
    CCreature* victim = nullptr;
    int updates = 0;
    bool Step() override
    {
        ++updates;
        // The exchange empties victim before Remove runs, so a later Step cannot remove the same
        // creature again through a pointer that is no longer valid.
        if (victim != nullptr)
            list->Remove(std::exchange(victim, nullptr));
        return true;
    }
};
// The creatures' clock of a test.
std::uint32_t g_testNow = 1000;
// Reads a plain variable, so creature time stands still until a test adds to it. The variable is
// not set back between tests; callers add to it rather than assign a value.
std::uint32_t TestNow()
{
    return g_testNow;
}
struct TestClock {
    // Tied to scope, so the fake clock is taken out again even when a failed ASSERT leaves the
    // test early.
    TestClock() { SetCreatureClock(TestNow); }
    ~TestClock() { SetCreatureClock(nullptr); }
};

// The options' town detail for one test.
struct TownDetail {
    // The member initialiser runs before the constructor body, so the old value is saved before
    // the body overwrites it. Nested objects unwind in reverse: an inner detail 1 gives back the
    // outer 2, and the outer one gives back what stood before both.
    std::uint8_t was = g_GameOptions.block.townDetail;
    explicit TownDetail(std::uint8_t detail) { g_GameOptions.block.townDetail = detail; }
    ~TownDetail() { g_GameOptions.block.townDetail = was; }
};

}  // namespace

TEST_F(TownView, TheViewIsTheProgramsOneTownDrawable)
{
    RecordingHooks hooks;
    CLightningView* view = CLightningView::Create("CLightningView", nullptr, 0);
    EXPECT_EQ(CLightningView::Get(), view);
    EXPECT_EQ(view->ClassName(), "CLightningView");
    EXPECT_EQ(view->GetName(), "CLightningView");
    // Attached before Init, because the template loading counted below is reported through the
    // hooks.
    view->SetHooks(&hooks);
    view->SetSize(1024, 768);
    int w = 0, hh = 0;
    view->Size(w, hh);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(hh, 768);
    // Init loads every object file and the 3D templates once; a second Init does nothing.
    ASSERT_FALSE(view->IsInitialised());
    EXPECT_TRUE(view->Init(town->GetHandle(), true));
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetTown(), town->GetHandle());
    const std::uint32_t loaded = view->StaticCount();
    EXPECT_EQ(loaded, files.size());
    // An empty handle on a view that is already set up still succeeds and leaves the town alone,
    // as the next check shows.
    EXPECT_TRUE(view->Init(CStadtHandle(), true));
    EXPECT_EQ(view->GetTown(), town->GetHandle());
    EXPECT_EQ(hooks.Count("templates"), 1);
    EXPECT_EQ(view->GridAspect(), 21.0f / 34.0f);
    // Init after Reset sets up again.
    view->Reset();
    EXPECT_FALSE(view->IsInitialised());
    EXPECT_EQ(view->StaticCount(), 0u);
    EXPECT_TRUE(view->Init(CStadtHandle(), true));
    EXPECT_EQ(view->StaticCount(), loaded);
    // The hooks have not been drained since the first Init, so 2 means one load before Reset and
    // one after it.
    EXPECT_EQ(hooks.Count("templates"), 2);
    // In the window manager's frame the begin-draw event updates the view.
    view->SetTown(town->GetHandle());
    view->Create();
    view->Show(true);
    // Drops what setting the town and showing the view recorded, so the counts below belong to the
    // one frame.
    hooks.Take();
    view->m_frameTime = 1.5f;
    h.Frame(20);
    EXPECT_EQ(hooks.Count("map second"), 1) << "a second and a half passed";
    EXPECT_EQ(hooks.Count("spawn 2"), 1);
    // Its destroy event resets it, then the frame deletes it.
    view->Destroy();
    // Destroy resets at once but the object lives until the next frame, which is why IsInitialised
    // may still be asked on the pointer here. After that frame the pointer is dead and the static
    // Get is the way to look.
    EXPECT_EQ(hooks.Count("release templates"), 1);
    EXPECT_FALSE(view->IsInitialised());
    h.Frame(20);
    EXPECT_EQ(CLightningView::Get(), nullptr);
}

// Set up without its loading (the new game's preload), then some or all of its jobs: the full
// load of the town mode loads what is left, the scene's templates (which wait for the scene's
// neighbours) once, and nothing twice.
TEST_F(TownView, APreloadedViewLoadsOnlyWhatItsJobsLeft)
{
    // Covers no job, some jobs and all of them. Each round builds a fresh view, so nothing loaded
    // in one round can help the next.
    for (const int jobs : {0, 6, CLightningView::LOAD_JOBS}) {
        CLightningView view;
        EXPECT_TRUE(view.Init(town->GetHandle(), false));
        EXPECT_TRUE(view.IsInitialised());
        EXPECT_EQ(view.GetTown(), town->GetHandle());
        EXPECT_EQ(view.StaticCount(), 0u) << "loading off loads nothing";
        for (int job = 0; job < jobs; ++job)
            view.RunLoadJob(job);
        // The last job stays undone even when it was run, as it waits for the scene. With 6 jobs
        // run, 0 to 5 report done; with none run, none does.
        for (int job = 0; job < CLightningView::LOAD_JOBS; ++job)
            EXPECT_EQ(view.LoadJobDone(job), job < jobs && job != CLightningView::LOAD_JOBS - 1) << jobs << " " << job;
        if (jobs == CLightningView::LOAD_JOBS) {
            EXPECT_EQ(view.StaticCount(), files.size());
        }
        // Attached after the jobs, so the template count below comes from the full Init alone.
        RecordingHooks hooks;
        view.SetHooks(&hooks);
        EXPECT_TRUE(view.Init(CStadtHandle(), true));
        EXPECT_EQ(view.GetTown(), town->GetHandle()) << "the set-up view keeps its town";
        EXPECT_EQ(view.StaticCount(), files.size()) << jobs;
        EXPECT_EQ(hooks.Count("templates"), 1) << jobs;
        EXPECT_TRUE(view.LoadJobDone(CLightningView::LOAD_JOBS - 1));
        EXPECT_TRUE(view.Init(CStadtHandle(), true));
        EXPECT_EQ(hooks.Count("templates"), 1) << "a loaded view loads no more";
        view.Reset();
        // Reset also clears the record of finished jobs; otherwise a later Init would skip files
        // that are no longer loaded.
        EXPECT_FALSE(view.LoadJobDone(0));
    }
}

TEST_F(TownView, UpdateRingsTheHalfDayStormsAndFadesHighlights)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    view.SetTown(town->GetHandle());
    view.Show(true);
    hooks.Take();
    CSfxManager& sfx = GetSfxManager();
    // Day phase: 127 -> 128 rings once; 128 -> 129 and 0 -> 127 do not.
    const struct {
        // The phase is the tick modulo 256, so 384 is phase 128 again and rings a second time,
        // while 511 to 512 wraps from 255 to 0 in silence. Each row depends on the one before it,
        // since the bell reacts to the step between two updates; the order of the table matters.
        std::uint32_t tick;
        int rings;
    } phases[] = {{127, 0}, {128, 1}, {129, 0}, {256 + 127, 0}, {256 + 128, 1}, {256 + 255, 0}, {512, 0}};
    // No time passes during these updates, which keeps the timers for walkers and map out of the
    // bell check.
    view.m_frameTime = 0;
    for (const auto& p : phases) {
        g_Welt.SetTime(p.tick);
        // Emptied before each update so that the rows counted are this step's own. Counting them,
        // instead of looking for one, also catches a bell requested twice.
        sfx.ClearRequestedRows();
        view.Update();
        const auto& rows = sfx.GetRequestedRows();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), 23), p.rings) << p.tick;
    }
    // The storm starts the rain once and stops it once.
    town->HitByStorm();
    view.Update();
    view.Update();
    // Two updates with the storm still on give one call: the view acts on the change of weather
    // and not on the weather itself.
    EXPECT_EQ(hooks.Count("rain in"), 1);
    for (int i = 0; i < 6; ++i)
        town->StormDayPassed();
    // Without this check a storm outlasting the six days would show up as a missing "rain out",
    // with the wrong cause blamed.
    ASSERT_FALSE(view.m_base.HasStorm());
    view.Update();
    view.Update();
    EXPECT_EQ(hooks.Count("rain out"), 1);
    // A highlight fades over a second, then every highlight is cleared.
    const std::uint16_t slot = view.HighlightObject(view.Nodes().front().column, view.Nodes().front().row);
    // Slot 0 means that no object was found at the cell; using the first node's own cell ensures
    // that there is one.
    ASSERT_NE(slot, 0);
    // Halves and quarters are exact in binary floats, so the three updates add up to exactly one
    // second. The alpha follows 127 times the time left, cut to a whole number: 127 * 0.5 = 63.5
    // gives 63, 127 * 0.25 = 31.75 gives 31.
    view.m_frameTime = 0.5f;
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 63);
    EXPECT_TRUE(view.At(slot)->m_highlighted);
    view.m_frameTime = 0.25f;
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 31);
    EXPECT_TRUE(view.At(slot)->m_highlighted);
    view.m_frameTime = 0.25f;  // exactly one second
    view.Update();
    EXPECT_EQ(view.m_highlightAlpha, 0);
    EXPECT_FALSE(view.At(slot)->m_highlighted);
    // A dirty map is redrawn once; the walkers spawn after more than a second.
    hooks.Take();
    view.m_mapDirty = true;
    view.m_frameTime = 0.6f;
    view.Update();
    view.Update();
    // The first update clears the flag, so the second finds nothing to redraw. The two together
    // add 1.2 seconds, room for a single spawn.
    EXPECT_EQ(hooks.Count("map redraw"), 1);
    EXPECT_EQ(hooks.Count("spawn 2"), 1);
    // Hidden, the view only keeps its clocks.
    view.Show(false);
    hooks.Take();
    view.m_mapDirty = true;
    view.m_frameTime = 5;
    view.Update();
    // Five seconds would be enough for the timers of a visible view. The dirty flag survives, so
    // the redraw is put off until the view is shown again and is not lost.
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(view.m_mapDirty);
}

TEST_F(TownView, AmbientCreaturesComeBackFromOutsideTheVisibleArea)
{
    RecordingHooks hooks;
    // Has to stand before SetTown, which brings the ambient creatures according to this option.
    TownDetail detail(2);
    // A fixed seed makes the random places and facings the same in each run.
    std::srand(7);
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    view.SetTown(town->GetHandle());
    int ambient = 0;
    for (CCreature* c : view.AmbientCreatures()) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(dynamic_cast<CRoamingCreature*>(c), nullptr);
        // Creatures are reachable through the ambient array and through the list index; both must
        // lead to the same object.
        EXPECT_EQ(view.CreatureAt(c->GetListIndex()), c);
        // A full turn is 256 steps, so multiples of 32 are the eight main directions.
        EXPECT_EQ(c->m_facing % 32, 0);
        ++ambient;
    }
    EXPECT_EQ(ambient, 20);
    // Equal to the ambient count, so the list holds nothing else: the "populate 2" call is merely
    // recorded by the hooks here.
    EXPECT_EQ(view.CreatureCount(), 20);
    EXPECT_EQ(hooks.Count("birds"), 1);
    EXPECT_EQ(hooks.Count("populate 2"), 1);
    // A remark of an ambient creature ends with it.
    CCreature* talker = view.AmbientCreatures()[3];
    view.SetRemark(talker, "fine weather");
    // The land battle removes every creature: the ambient ones are replaced at once, outside.
    view.EnterLandBattle();
    // The talker was deleted with the others, so its old pointer is not touched again; the view
    // itself is asked whether it let go of the remark.
    EXPECT_EQ(view.RemarkCreature(), nullptr);
    EXPECT_TRUE(view.RemarkText().empty());
    EXPECT_EQ(view.CreatureCount(), 20);
    for (CCreature* c : view.AmbientCreatures()) {
        ASSERT_NE(c, nullptr);
        const float x = static_cast<float>(c->PixelX()), y = static_cast<float>(c->PixelY());
        // The visible area is widened by 20 pixels on each side, edges included, so a new creature
        // must stand more than 20 pixels out and cannot pop up in sight.
        const bool inside = x >= view.m_visLeft - 20 && x <= view.m_visRight + 20 && y >= view.m_visTop - 20 &&
                            y <= view.m_visBottom + 20;
        EXPECT_FALSE(inside) << x << "," << y;
        EXPECT_EQ(view.CreatureAt(c->GetListIndex()), c);
    }
    EXPECT_EQ(hooks.Count("reset counts"), 1);
    EXPECT_EQ(GetSfxManager().GetMode(), 1);
    view.Activate();
    EXPECT_EQ(GetSfxManager().GetMode(), 0);
    // The second call comes from Activate, which also takes the sound back from mode 1 to mode 0.
    EXPECT_EQ(hooks.Count("birds"), 2);
    // At town detail 1 no ambient creatures come.
    TownDetail low(1);
    view.SetTown(town->GetHandle());
    // Setting the same town again clears the 20 creatures of the higher detail before deciding how
    // many to bring.
    EXPECT_EQ(view.CreatureCount(), 0);
}

TEST_F(TownView, CreaturesMayRemoveOthersWhileTheListWalksThem)
{
    TestClock clock;
    CLightningView view;
    Load(view);
    // One ends its life, one removes a third while it updates; the third is never updated.
    auto* ending = new ShortLived;
    auto* remover = new Remover;
    auto* victim = new Remover;
    // An accepted creature is returned as it was passed and from then on belongs to the list;
    // nothing here deletes it. The index argument is 0, so the list picks the number.
    ASSERT_EQ(view.AddCreature(10, 10, 0, 3, 0, 0, 0, ending), ending);
    ASSERT_EQ(view.AddCreature(10, 10, 0, 4, 0, 0, 0, remover), remover);
    ASSERT_EQ(view.AddCreature(10, 10, 0, 4, 0, 0, 0, victim), victim);
    EXPECT_EQ(ending->GetListIndex(), 1);
    EXPECT_EQ(remover->GetListIndex(), 2);
    // The numbers follow the order of adding, so the victim comes after its remover in the walk
    // and is gone before its turn.
    EXPECT_EQ(victim->GetListIndex(), 3);
    remover->list = &view;
    remover->victim = victim;
    g_testNow += 100;
    view.UpdateAll();
    // Three creatures less the ended one and the removed one leave one. Those two pointers are
    // dead now, so just the remover is looked at; its count of 1 shows that the walk neither
    // skipped nor repeated it.
    EXPECT_EQ(view.CreatureCount(), 1);
    EXPECT_EQ(view.CreatureAt(2), remover);
    EXPECT_EQ(remover->updates, 1);
    // A used index refuses the creature (it is deleted), index 0 takes a free one.
    EXPECT_EQ(view.AddCreature(1, 1, 0, 3, 0, 0, 2, nullptr), nullptr);
    // Index 1 is free because the first creature ended, so it is given out again. The values
    // differ from one another so that swapped arguments would show: altitude 5, template 1, facing
    // 64.
    CCreature* next = view.AddCreature(1 << 16, 2 << 16, 5, 14, 1, 64, 0, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetListIndex(), 1);
    EXPECT_EQ(next->PixelX(), 1);
    EXPECT_EQ(next->PixelY(), 2);
    EXPECT_EQ(next->m_altitude, 5);
    EXPECT_EQ(next->m_facing, 64);
    EXPECT_EQ(next->GetTemplateIndex(), 1);
    view.RemoveAll();
    EXPECT_EQ(view.CreatureCount(), 0);
}

TEST_F(TownView, TargetCrossShowsThreeTimes)
{
    CLightningView view;
    Load(view);
    NVantorra::TextureParam p;
    // Half of 32 is the 16 subtracted from the expected position below, which puts the middle of
    // the cross on the battle centre.
    p.width = p.height = 32;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> cross;
    ASSERT_TRUE(cross.Load(NVelLib::g_pEngineResMgr, "Cross", &p));
    view.SetSymbolTextures(nullptr, nullptr, cross.Get());
    view.CentreOn(2176, 1186);
    // Time left after the frame -> shown.
    const struct {
        // The samples fit steps of 0.3 seconds, shown when the number of whole steps left is even:
        // 1.45 / 0.3 gives 4, shown; 1.15 / 0.3 gives 3, hidden. Each sample keeps 0.05 away from
        // a change, so float rounding cannot flip it.
        float left;
        bool shown;
    } cases[] = {{1.45f, true}, {1.25f, true},  {1.15f, false}, {0.95f, false}, {0.85f, true},
                 {0.65f, true}, {0.55f, false}, {0.35f, false}, {0.25f, true},  {0.05f, true}};
    for (const auto& c : cases) {
        // Starts the 1.5 seconds afresh for each case, so a case does not depend on the time used
        // up by earlier ones.
        view.SetBattleCentre(2176, 1186);
        view.m_frameTime = 1.5f - c.left;
        h.TakeCalls();
        view.DrawTargetCross();
        const auto calls = h.TakeCalls();
        ASSERT_GE(calls.size(), 3u);
        // A hidden cross is still blitted, but with alpha 0; the call list therefore has the same
        // shape in both phases and the colour alone tells them apart.
        EXPECT_EQ(calls[0], c.shown ? "SetConstantColor FFFFFFFF" : "SetConstantColor 00FFFFFF") << c.left;
        const int x = static_cast<int>(2176 - 16 - view.m_visLeft), y = static_cast<int>(1186 - 16 - view.m_visTop);
        // The texture part of the recorded call is cut off, leaving the position and the sizes to
        // compare.
        EXPECT_EQ(calls[2].substr(0, calls[2].find(" tex=")),
                  "BlitScaled " + std::to_string(x) + " " + std::to_string(y) + " 32 32 0 0 32 32");
    }
    // Past its time the cross is gone.
    view.m_frameTime = 5;
    view.DrawTargetCross();
    // The time left stops at 0 and does not go negative, although the frame lasted 5 seconds
    // against 1.5 available.
    EXPECT_EQ(view.TargetCrossTime(), 0.0f);
    h.TakeCalls();
    view.DrawTargetCross();
    EXPECT_TRUE(h.TakeCalls().empty());
}

TEST(TownViewLabels, KeysAndShortcutsByTypeCode)
{
    // Rows sit on both sides of each range edge: 29, 32 and 87 have neither key nor shortcut,
    // while 71 and 86 are the ends of sixteen numbered keys, code minus 71. For code 31 the seat
    // picks the key, and seat 3 loses the key but keeps shortcut 4. For code 60 the owner decides:
    // shortcut 5 with owner 2, none with owner 1.
    const struct {
        int code, seat;
        std::uint32_t owner;
        const char* key;
        int hotKey;
    } cases[] = {
        {29, 0, 0, nullptr, -1},
        {30, 0, 0, "IDTM_GEBAEUDE_KIRCHE", 12},
        {31, 0, 0, "IDTM_GEBAEUDE_STADTVERWALTUNG", 4},
        {31, 1, 0, "IDTM_GEBAEUDE_GOUVERNEUR", 4},
        {31, 2, 0, "IDTM_GEBAEUDE_VIZE", 4},
        {31, 3, 0, nullptr, 4},
        {32, 0, 0, nullptr, -1},
        {40, 0, 0, "IDTM_GEBAEUDE_TURM", -1},
        {60, 0, 2, "IDTM_GEBAEUDE_LAGERHAUS", 5},
        {60, 0, 1, "IDTM_GEBAEUDE_LAGERHAUS", -1},
        {62, 0, 0, "IDTM_GEBAEUDE_BRUNNEN", -1},
        {63, 0, 0, "IDTM_GEBAEUDE_WOHNGEBAEUDE", -1},
        {70, 0, 0, "IDTM_GEBAEUDE_WOHNGEBAEUDE", -1},
        {71, 0, 0, "IDTM_GEBAEUDE_BETRIEB_00", -1},
        {86, 0, 0, "IDTM_GEBAEUDE_BETRIEB_15", -1},
        {87, 0, 0, nullptr, -1},
    };
    for (const auto& c : cases) {
        const char* key = CLightningView::HouseLabelKey(c.code, c.seat);
        // Both sides become strings because comparing char pointers would compare addresses. A
        // null key is turned into "-" first, since a std::string must not be built from null.
        EXPECT_EQ(key ? std::string(key) : std::string("-"), c.key ? std::string(c.key) : std::string("-"))
            << c.code << "/" << c.seat;
        EXPECT_EQ(CLightningView::HouseLabelHotKey(c.code, c.owner), c.hotKey) << c.code;
    }
}

TEST_F(TownView, GroundMarksSymbolsAndSoundSources)
{
    CLightningView view;
    Load(view);
    view.CentreOn(2176, 1186);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    // Alpha 0 over a known colour: painting may change the top byte alone, so the lower three
    // bytes show whether the colour was left as it was.
    std::fill(street->Lock(), street->Lock() + 256 * 256, 0x00102030u);
    street->Unlock();
    view.SetStreetLayer(street.Get());
    auto alphaAt = [&](int column, int row, int dx, int dy) {
        int x = 0, y = 0;
        CLightningView::TileToScreen(column, row, x, y);
        // The map of 4352 by 2373 pixels is squeezed onto 256 by 256 texels, so a texel is 17
        // pixels wide. The brush starts 10 texels left of and 17 above the cell; dx and dy count
        // from that corner.
        const int tx = x * 256 / 4352 - 10 + dx, ty = y * 256 / 2373 - 17 + dy;
        return static_cast<int>(street->Pixels()[ty * 256 + tx] >> 24);
    };
    // The brush's middle row: 190 * 127 >> 7 = 188, then capped at 190; its rim is 0.
    view.PaintGroundMark(60, 100, 127);
    // Mark strength is weight times intensity over 128. The weight 190 gives 24130 >> 7 = 188, and
    // the weight 60 gives 7620 >> 7 = 59.
    EXPECT_EQ(alphaAt(60, 100, 8, 9), 188);
    EXPECT_EQ(alphaAt(60, 100, 2, 9), 59);  // weight 60
    EXPECT_EQ(alphaAt(60, 100, 0, 9), 0);  // weight 0
    EXPECT_EQ(alphaAt(60, 100, 8, 0), 0);  // row 0
    EXPECT_EQ(street->Pixels()[0] & 0xffffffu, 0x102030u) << "colours stay";
    view.PaintGroundMark(60, 100, 127);
    // A second mark adds to the first: 188 + 188 would be far past the cap, so the texel stops at
    // 190.
    EXPECT_EQ(alphaAt(60, 100, 8, 9), 190);
    // Intensity 0 takes the cell's own: ((c * 53 - r * 57) & 95) + 32.
    view.PaintGroundMark(20, 40, 0);
    // The mask also works on the negative difference: 1060 - 2280 = -1220, and -1220 & 95 is 28,
    // so the intensity is 60 and the texel 60 * 190 >> 7 = 89. The result lies between 32 and 127
    // for any cell.
    const int own = ((20 * 53 - 40 * 57) & 95) + 32;
    EXPECT_EQ(alphaAt(20, 40, 8, 9), (own * 190) >> 7);
    // A mark at the map's corner keeps to the layer.
    view.PaintGroundMark(0, 0, 127);
    // These are the first and the last cell of the grid. The brush reaches past the layer there,
    // for example to texel -10 at column 0, so those parts have to be clipped.
    view.PaintGroundMark(127, 225, 127);
    // Symbols: frame (column + row) mod 20 at cycle 0, source by frames a row.
    h.TakeCalls();
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> warning, mission;
    p.width = 185;
    p.height = 168;
    ASSERT_TRUE(warning.Load(NVelLib::g_pEngineResMgr, "Warning", &p));
    ASSERT_TRUE(mission.Load(NVelLib::g_pEngineResMgr, "Mission", &p));
    view.SetSymbolTextures(warning.Get(), mission.Get(), nullptr);
    h.TakeCalls();
    view.DrawWarningSymbol(60, 107, 50);
    view.DrawMissionSymbol(60, 107, 1);
    std::vector<std::string> drawn;
    // Keeps blits and constant colours in their order, without texture details, so the check also
    // covers which colour is active for which blit.
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("BlitScaled", 0) == 0 || c.rfind("SetConstantColor", 0) == 0)
            drawn.push_back(c.substr(0, c.find(" tex=")));
    int x = 0, y = 0;
    CLightningView::TileToScreen(60, 107, x, y);
    const int sx = x - static_cast<int>(view.m_visLeft), sy = y - static_cast<int>(view.m_visTop);
    // f = 167 mod 20 = 7.
    EXPECT_EQ(drawn,
              (std::vector<std::string>{
                  "SetConstantColor FFFF7F00",
                  "BlitScaled " + std::to_string(sx - 18) + " " + std::to_string(sy - 180) + " 37 42 74 42 37 42",
                  "SetConstantColor FFFFFFFF", "SetConstantColor FFFFFFFF",
                  "BlitScaled " + std::to_string(sx - 28) + " " + std::to_string(sy - 180) + " 56 49 168 49 56 49",
                  "SetConstantColor FFFFFFFF"}));
    // Sound sources within the radius (on its edge too) of the view centre.
    ASSERT_TRUE(view.PlaceObject(60, 100, 30, 0, 0));
    CLightningView::TileToScreen(60, 100, x, y);
    CSfxManager& sfx = GetSfxManager();
    const struct {
        int dx;
        std::size_t heard;
    } radii[] = {{99, 1}, {100, 1}, {101, 0}};
    for (const auto& r : radii) {
        // The centre is moved dx pixels to the left of the building, so the distance is exactly dx
        // and the source must report that same offset. At 100 it is still heard, at 101 no longer.
        view.m_centreX = static_cast<float>(x - r.dx);
        view.m_centreY = static_cast<float>(y);
        // Collecting adds to the manager's list, so each case begins with an empty one.
        sfx.Clear();
        view.CollectSoundSources(100);
        EXPECT_EQ(sfx.Sources().size(), r.heard) << r.dx;
        if (r.heard == 1) {
            EXPECT_EQ(sfx.Sources()[0].kind, 30);
            EXPECT_EQ(sfx.Sources()[0].dx, r.dx);
        }
    }
}

TEST_F(TownView, TheShownTownShowsWhatIsBuiltAtOnceAndItsWork)
{
    ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_TAVERN, false), 0u);
    CHaendler& local = *g_Traders.Get(g_Traders.Alloc());
    local.SetKind(CHaendler::KIND_LOCAL_TRADER);
    ASSERT_NE(g_Kontors.Get(CreateKontor(local.GetHandle(), town->GetHandle())), nullptr);
    ASSERT_NE(town->CreateBuilding(local.GetHandle(), 2, false), 0u);
    const CHouse* shop = town->GetHouseList().FindBuilding(2, 255);
    ASSERT_NE(shop, nullptr);
    CLightningView view;
    Load(view);
    // Loading alone does not make a view the shown one; SetTown does, and ReleaseTown takes it
    // back.
    EXPECT_EQ(GetShownLayout(), nullptr);
    view.SetTown(town->GetHandle());
    EXPECT_EQ(GetShownTown(), town->GetHandle());
    EXPECT_EQ(GetShownLayout(town->GetHandle()), &view);
    // Counts exact matches of cell, size and frame, so an animation entered twice fails as well as
    // a missing one.
    auto shows = [&](int column, int row, bool large, int frame) {
        return std::count_if(view.TileAnims().begin(), view.TileAnims().end(), [&](const CLightningView::STileAnim& a) {
            return a.column == column && a.row == row && a.large == large && a.frame == frame;
        });
    };
    const CHouseMap& map = town->GetHouseMap();
    EXPECT_EQ(shows(map.palaceSite.x, map.palaceSite.y, true, 0), 1);
    EXPECT_EQ(shows(map.tavernSite.x, map.tavernSite.y, true, 1), 1);
    // What the town builds while it is shown stands in the view at once.
    const std::size_t before = view.Nodes().size();
    ASSERT_NE(town->GetHouseList().AddBuilding(CKontorHandle(), NBuildings::TYPE_TREE, 28, 30, 1, true), nullptr);
    // The new object is appended at the end, which lets the next check read it with back().
    ASSERT_EQ(view.Nodes().size(), before + 1);
    EXPECT_EQ(view.Nodes().back().typeCode, 5);
    // An office building's production level below 100 is shown at its cell, once per cell.
    const std::size_t anims = view.TileAnims().size();
    shop->ShowProductionFrame(40);
    shop->ShowProductionFrame(99);
    shop->ShowProductionFrame(100);
    // Level 40 adds an entry for the cell, 99 changes the frame of that same entry, and 100 adds
    // nothing and leaves the 99 in place.
    EXPECT_EQ(view.TileAnims().size(), anims + 1);
    EXPECT_EQ(shows(shop->GetX(), shop->GetY(), false, 99), 1);
    // The frame draws the work: the palace's banner, the pub's mugs, each where it stands.
    auto drawnAt = [&](const SMapPos& site, const std::string& colour) {
        float x = 0, y = 0;
        CLightningView::TileToWorld(site.x, site.y, x, y);
        // The cell is brought to the middle of the view first, since objects out of sight would
        // not be drawn. The calls made so far are dropped, so just those of Draw are counted.
        view.CentreOn(x, y);
        view.Show(true);
        view.MouseLeft();
        h.TakeCalls();
        view.Draw(nullptr);
        const auto calls = h.TakeCalls();
        return std::count(calls.begin(), calls.end(), "SetColor " + colour);
    };
    EXPECT_EQ(drawnAt({map.palaceSite.x, map.palaceSite.y}, "FFE0B020"), 1) << "the banner";
    EXPECT_EQ(drawnAt(map.tavernSite, "FFF0C040"), 2) << "the mugs";
    // Once the view lets the town go, its buildings show nothing in it.
    view.ReleaseTown();
    EXPECT_EQ(GetShownLayout(), nullptr);
    shop->ShowProductionFrame(10);
    // Level 10 would have been entered had the town still been shown, so the missing entry is due
    // to the release.
    EXPECT_EQ(shows(shop->GetX(), shop->GetY(), false, 10), 0);
}

// The player's office draws its warning symbols in each frame of its town: over each of its
// workshops whose kind works below full, red without raw material and towards yellow with the
// working level; a kind at full work shows none, and no other trader's office shows any.
TEST_F(TownView, ThePlayersWorkshopsBelowFullWorkShowTheWarningSymbolInTheFrame)
{
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor* office = g_Kontors.Get(CreateKontor(player.GetHandle(), town->GetHandle()));
    ASSERT_NE(office, nullptr);
    ASSERT_NE(town->CreateBuilding(player.GetHandle(), 3, false), 0u);
    town->GetHouseList().FinishAll();
    office->Recount();
    CGewerbe* bricks = office->GetEnterprises().GetFirst();
    ASSERT_NE(bricks, nullptr);
    ASSERT_EQ(bricks->GetKind(), 3);
    // Without shortage and with each job filled, the workshop is at full work, the state in which
    // no symbol is drawn.
    bricks->SetShortage(0);
    bricks->Hire(bricks->GetJobs());
    const std::int32_t jobs = bricks->GetJobs();
    // With fewer than two jobs, "one short" would mean no worker at all and the two cases below
    // full work would not be what their labels say.
    ASSERT_GE(jobs, 2);
    const CHouse* shop = town->GetHouseList().FindBuilding(3, 255);
    ASSERT_NE(shop, nullptr);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    NVantorra::TextureParam p;
    p.width = 185;
    p.height = 168;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> warning, mission;
    ASSERT_TRUE(warning.Load(NVelLib::g_pEngineResMgr, "Warning", &p));
    ASSERT_TRUE(mission.Load(NVelLib::g_pEngineResMgr, "Mission", &p));
    view.SetSymbolTextures(warning.Get(), mission.Get(), nullptr);
    float wx = 0, wy = 0;
    CLightningView::TileToWorld(shop->GetX(), shop->GetY(), wx, wy);
    // The colours of the warning symbols one frame draws (37 x 42 frames of its texture).
    auto warnings = [&] {
        // Remembers the last constant colour and notes it at each blit of 37 by 42, the warning's
        // frame size; the mission symbol is 56 by 49 and does not match. An empty result means
        // that no warning was drawn.
        view.CentreOn(wx, wy);
        view.Show(true);
        view.MouseLeft();
        h.TakeCalls();
        view.Draw(nullptr);
        std::vector<std::string> colours;
        std::string colour;
        for (const std::string& c : h.TakeCalls()) {
            if (c.rfind("SetConstantColor ", 0) == 0)
                colour = c.substr(17);
            else if (c.rfind("BlitScaled", 0) == 0 && c.find(" 37 42 ") != std::string::npos)
                colours.push_back(colour);
        }
        return colours;
    };
    const auto tint = [](std::int32_t level) {
        char text[16];
        // The level goes into the green byte over full red. With ten jobs and nine workers the
        // level is 90, green is 90 * 255 / 100 = 229, and the text is FFFFE500. Both divisions cut
        // off, so the level must be worked out as a whole percentage first.
        std::snprintf(text, sizeof text, "FFFF%02X00", unsigned(level * 255 / 100));
        return std::string(text);
    };
    const struct {
        // "no raw material" keeps the full staff, so the shortage by itself brings the level to 0
        // and the symbol to pure red. "full again" shows that the symbol goes away once the cause
        // is gone.
        const char* label;
        std::int32_t workers;
        std::uint8_t shortage;
        std::vector<std::string> shown;
    } cases[] = {
        {"full", jobs, 0, {}},
        {"one short", jobs - 1, 0, {tint((jobs - 1) * 100 / jobs)}},
        {"one worker", 1, 0, {tint(100 / jobs)}},
        {"no raw material", jobs, 1, {"FFFF0000"}},
        {"full again", jobs, 0, {}},
    };
    for (const auto& c : cases) {
        // Everyone is dismissed before hiring, so the number of workers is exactly the case's and
        // does not build on the case before.
        bricks->Dismiss(bricks->GetWorkers());
        bricks->Hire(c.workers);
        bricks->SetShortage(c.shortage);
        EXPECT_EQ(warnings(), c.shown) << c.label;
    }
    // Another trader's office, even below full, shows nothing.
    bricks->SetShortage(1);
    // The shortage would give a red symbol in the player's office. With the player handle emptied,
    // the office counts as another trader's and the symbol must vanish.
    SetPlayerHandle(CHaendlerHandle());
    EXPECT_TRUE(warnings().empty());
}

// The refresh a placement starts runs while the screen shows the town view of its town.
TEST_F(TownView, TheBuildingSiteRefreshRunsWhileTheTownViewShowsItsTown)
{
    // Gives the school a building time, so the placement leaves a site under construction. The
    // table is shared by the whole program, hence the 0 put back at the end.
    NBuildings::Table().days[NBuildings::TYPE_SCHOOL] = 2;
    ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_SCHOOL, false), 0u);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    view.Show(true);
    CEventTownView event(town->GetHandle());
    EXPECT_EQ(GetGameScreenViewMode(), 0u);
    // Work returns the delay until its next run, and 0 ends the refresh. With no query installed
    // the screen mode is 0, so there is nothing to refresh.
    EXPECT_EQ(event.Work(), 0u) << "no game screen";
    // Of the modes tried, 2 alone keeps the refresh going, and only while the view is visible and
    // has the event's town.
    for (const auto& [mode, period] : {std::pair{1u, 0u}, {2u, CEventTownView::PERIOD}, {3u, 0u}}) {
        SetGameScreenViewModeQuery([mode = mode] { return mode; });
        EXPECT_EQ(GetGameScreenViewMode(), mode);
        EXPECT_EQ(event.Work(), period) << mode;
    }
    // Mode 2 stays in force for the next two checks, so each of them can fail the condition for
    // one reason only: first the hidden view, then the released town.
    SetGameScreenViewModeQuery([] { return 2u; });
    view.Show(false);
    EXPECT_EQ(event.Work(), 0u) << "the view hidden";
    view.Show(true);
    view.ReleaseTown();
    EXPECT_EQ(event.Work(), 0u) << "the player left the town";
    // An empty query brings the mode back to 0 for whatever test runs next.
    SetGameScreenViewModeQuery({});
    NBuildings::Table().days[NBuildings::TYPE_SCHOOL] = 0;
}

TEST_F(TownView, StreetsArePaintedAsSoftLinesIntoTheStreetLayer)
{
    CLightningView view;
    Load(view);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    std::fill(street->Lock(), street->Lock() + 256 * 256, 0x00102030u);
    street->Unlock();
    auto alpha = [&](int u, int v) { return static_cast<int>(street->Pixels()[v * 256 + u] >> 24); };
    auto texel = [](int column, int row, int& u, int& v) {
        int x = 0, y = 0;
        CLightningView::TileToScreen(column, row, x, y);
        // Calculated in floats and then cut to whole texels. Two cells of one row come out with
        // the same v, which the check of v0 against v1 relies on.
        u = static_cast<int>(static_cast<float>(x) * 256 / 4352);
        v = static_cast<int>(static_cast<float>(y) * 256 / 2373);
    };
    auto painted = [&] {
        int n = 0;
        for (int i = 0; i < 256 * 256; ++i)
            n += (street->Pixels()[i] >> 24) != 0 ? 1 : 0;
        return n;
    };
    // Without a street layer, or with a cell off the grid, nothing is painted.
    view.PaintStreet(20, 40, 60, 40);
    view.SetStreetLayer(street.Get());
    // Columns run from 0 to 127 and rows from 0 to 225. Each call has exactly one coordinate just
    // outside, so each of the four limits is tried on its own, and a single bad end must stop the
    // whole street.
    for (const auto& [c0, r0, c1, r1] :
         {std::array{-1, 40, 60, 40}, {20, 40, 128, 40}, {20, 226, 60, 40}, {20, 40, 60, -1}})
        view.PaintStreet(c0, r0, c1, r1);
    EXPECT_EQ(painted(), 0);
    // A street along a row: every texel on its line is painted fully, those 3 texels off it not.
    view.PaintStreet(20, 40, 60, 40);
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    texel(20, 40, u0, v0);
    texel(60, 40, u1, v1);
    ASSERT_EQ(v0, v1);
    // Both end texels are left out, as the line may cover them just in part. The limit is 200 and
    // not 255 because a soft line need not run exactly through the middle of a texel.
    for (int u = u0 + 1; u < u1; ++u) {
        EXPECT_GE(alpha(u, v0), 200) << u;
        EXPECT_EQ(alpha(u, v0 + 3), 0) << u;
        EXPECT_EQ(alpha(u, v0 - 3), 0) << u;
    }
    EXPECT_EQ(alpha(u1 + 4, v0), 0);
    EXPECT_EQ(street->Pixels()[v0 * 256 + u0] & 0xffffffu, 0x102030u) << "colours stay";
    // Painted again it saturates.
    view.PaintStreet(20, 40, 60, 40);
    // Alpha is added up and held at 255; a wrap past 255 would leave a thin spot where streets
    // cross. The ground marks stop at 190 instead.
    EXPECT_EQ(alpha((u0 + u1) / 2, v0), 255);
    // A street from corner to corner keeps to the layer; the last column and row stay unpainted.
    view.PaintStreet(0, 0, 127, 225);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(alpha(255, i), 0) << i;
        EXPECT_EQ(alpha(i, 255), 0) << i;
    }
    // Shows that the diagonal was really painted, so the empty last column and row above do not
    // merely come from a street that was refused.
    EXPECT_GT(alpha(1, 1), 0);
}

TEST_F(TownView, GatesAndBuildingsWearTheGroundTreesAndTowersGoTo3D)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    NVantorra::TextureParam p;
    p.width = p.height = 256;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> street;
    ASSERT_TRUE(street.Load(NVelLib::g_pEngineResMgr, "Street", &p));
    view.SetStreetLayer(street.Get());
    auto marked = [&] {
        int n = 0;
        for (int i = 0; i < 256 * 256; ++i)
            n += (street->Pixels()[i] >> 24) != 0 ? 1 : 0;
        return n;
    };
    // The fourth argument is the gate's state. With 1 no texel changes; with 2, on another cell,
    // the ground gets its mark.
    ASSERT_TRUE(view.PlaceObject(30, 60, 45, 1, 0));
    EXPECT_EQ(marked(), 0) << "a closed gate leaves the ground";
    ASSERT_TRUE(view.PlaceObject(40, 60, 45, 2, 0));
    const int gate = marked();
    EXPECT_GT(gate, 0);
    ASSERT_TRUE(view.PlaceObject(50, 60, 63, 0, 0));
    // The cells lie ten columns apart, so a new mark would cover fresh texels and raise the total;
    // an equal count means that nothing was painted.
    EXPECT_EQ(marked(), gate) << "code 63 has no mark";
    // While a surface-objects file is read no marks are painted.
    view.SetSequential(true, 1000);
    ASSERT_TRUE(view.PlaceObject(60, 60, 45, 5, 0));
    // Switched off again before the tree is placed, so the hook call below belongs to normal
    // placing. The hook gets column, row and the fourth argument.
    view.SetSequential(false, 0);
    EXPECT_EQ(marked(), gate);
    ASSERT_TRUE(view.PlaceObject(70, 90, 5, 2, 0));
    EXPECT_EQ(hooks.Count("tree 70,90 2"), 1);
}

TEST_F(TownView, TheHoveredHouseIsDrawnOnceMoreAddedInDarkGrey)
{
    CLightningView view;
    Load(view);
    ASSERT_TRUE(view.PlaceObject(60, 100, 30, 0, 0));
    ASSERT_TRUE(view.PlaceObject(70, 100, 63, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(60, 100, x, y);
    view.CentreOn(x, y);
    auto sprites = [&] {
        std::vector<std::string> out;
        // Keeps sprites and blend changes, and adds " lit" to sprites drawn with blend 1; a lit
        // sprite then equals its plain string plus that word.
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("DrawSpriteDepth", 0) == 0 || c.rfind("SetBlendMode", 0) == 0)
                out.push_back(c.substr(0, c.find(" tex=")) + (c.find(" blend=1") != std::string::npos ? " lit" : ""));
        return out;
    };
    h.TakeCalls();
    view.DrawTownObjects();
    const std::vector<std::string> plain = sprites();
    // Fixes the order of the baseline too: the first five entries are the church, the last three
    // the house. The expected list below is cut at that point.
    ASSERT_EQ(plain.size(), 5u + 3u) << "the church's five slices, the house's three";
    view.m_hover = view.NodeAt(60, 100);
    view.DrawTownObjects();
    const std::vector<std::string> hovered = sprites();
    // The lit copy comes directly after the church's own slices and before the house behind it in
    // the list. Blend mode 0 has to be set again in between, or the house would be drawn in the
    // added mode as well.
    std::vector<std::string> expected(plain.begin(), plain.begin() + 5);
    expected.push_back("SetBlendMode 1");
    for (int i = 0; i < 5; ++i)
        expected.push_back(plain[std::size_t(i)] + " lit");
    expected.push_back("SetBlendMode 0");
    expected.insert(expected.end(), plain.begin() + 5, plain.end());
    EXPECT_EQ(hovered, expected);
    // In the land battle no house is lit.
    view.m_landBattle = true;
    view.DrawTownObjects();
    EXPECT_EQ(sprites(), plain);
}

TEST_F(TownView, CannonTowersSmokeShowTheirHealthAndBurstInTheHarbourBattle)
{
    RecordingHooks hooks;
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    archive.Write("let/tower.let", Let(300, 39, {}, 1, 1, 90));
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(view.LoadObjectFile("let/tower.let"));
    // The extra object file has to be read before the static objects are frozen, and both come
    // before the towers of its code 39 are placed.
    view.FreezeStatic();
    ASSERT_TRUE(view.PlaceObject(60, 100, 39, 0, 0));
    ASSERT_TRUE(view.PlaceObject(62, 100, 39, 0, 0));
    EXPECT_EQ(hooks.Count("tower 60,100"), 1);
    float x = 0, y = 0;
    CLightningView::TileToWorld(61, 100, x, y);
    view.CentreOn(x, y);
    view.CollectTowers();
    // Outside the harbour battle nothing happens.
    view.SetObjectState(60, 100, 50);
    hooks.Take();
    view.DrawTowerDamage(0.05f);
    // The tower already has health 50 here, so the silence comes from the missing battle and not
    // from a lack of damage.
    EXPECT_TRUE(hooks.calls.empty());
    view.m_harbourBattle = true;
    view.SetObjectState(62, 100, 100);
    h.TakeCalls();
    view.DrawTowerDamage(0.05f);
    // A damaged tower smokes ((101 - 50) << 24), a whole one does not; both show a bar.
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"smoke 70 33646464 00646464"}));
    std::vector<std::string> fills;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("FillRect", 0) == 0)
            fills.push_back(c.substr(9, c.find(" colour=") - 9));
    // Bars by their height: the tower at column 62 stands 3 pixels higher (its column's bit 1), so
    // the one at 60, overlapping it, moves 3 down.
    int tx = 0, ty = 0;
    CLightningView::TileToScreen(60, 100, tx, ty);
    // The bar is 96 wide, so it begins 48 left of the tower's point. A column is 34 pixels wide,
    // which puts the bar two columns on at 68 to the right.
    const int bx = tx - static_cast<int>(view.m_visLeft) - 48, by = ty - 95 - static_cast<int>(view.m_visTop);
    auto rect = [](int a, int b, int w, int hh) {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(w) + " " + std::to_string(hh);
    };
    // Each tower gives three fills: a frame one pixel larger all round, the empty bar, and the
    // health part, 96 * 50 / 100 = 48 for the damaged tower. The bars overlap by 28 pixels across
    // and, unmoved, by one pixel row, so the lower one gives way.
    EXPECT_EQ(fills, (std::vector<std::string>{rect(bx + 68 - 1, by - 3 - 1, 98, 4), rect(bx + 68, by - 3, 96, 2),
                                               rect(bx + 68, by - 3, 96, 2), rect(bx - 1, by + 3 - 1, 98, 4),
                                               rect(bx, by + 3, 96, 2), rect(bx, by + 3, 48, 2)}));
    // The smoke waits 0.1 s before the next puff.
    view.DrawTowerDamage(0.05f);
    EXPECT_EQ(hooks.Count("smoke 70 33646464 00646464"), 0);
    // The wait adds up over frames: 0.05 is too short, 0.05 + 0.06 = 0.11 passes the 0.1 seconds
    // and one puff follows.
    view.DrawTowerDamage(0.06f);
    EXPECT_EQ(hooks.Count("smoke 70 33646464 00646464"), 1);
    // At health 0 the tower bursts and leaves the town.
    view.SetObjectState(60, 100, 0);
    hooks.Take();
    view.DrawTowerDamage(0.05f);
    EXPECT_EQ(hooks.Count("burst"), 1);
    // The hook hears of the removal and the node is gone from the grid, while the neighbour two
    // columns on must stay.
    EXPECT_EQ(hooks.Count("tower gone 60,100"), 1);
    EXPECT_EQ(view.NodeAt(60, 100), nullptr);
    EXPECT_NE(view.NodeAt(62, 100), nullptr);
}
