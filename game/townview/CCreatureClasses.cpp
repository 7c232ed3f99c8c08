/*
 * Moves and animates the town view's creatures, with one class per kind of behaviour. LoadTemplate
 * fills the pool of a type code, and Spawn picks a template from it and starts the animation. The
 * creature list then calls Step, which moves the creature by the elapsed time, advances the
 * animation and returns false when its life ends. A finished animation run comes back through
 * RunEnded, which may choose the next action. The pools, the roaming values and the citizens
 * manager's group counts are shared between creatures.
 */
#include "townview/CCreatureClasses.h"

#include "townview/CBuergerVerwaltung.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Kept for the whole run: the pools hold engine textures that must not be released after the
// engine has gone.
std::array<CreatureTemplatePool, 40>& Pools()
{
    static auto* pools = new std::array<CreatureTemplatePool, 40>;
    return *pools;
}

std::int64_t MapWidth(const CLightningView* view)
{
    return view != nullptr && view->m_mapWidth > 0 ? view->m_mapWidth : CLightningView::MAP_WIDTH;
}

std::int64_t MapHeight(const CLightningView* view)
{
    return view != nullptr && view->m_mapHeight > 0 ? view->m_mapHeight : CLightningView::MAP_HEIGHT;
}

std::uint32_t Elapsed(const CLightningView* view)
{
    return view != nullptr ? view->GetElapsed() : 0;
}

bool InLandBattle(const CLightningView* view)
{
    return view != nullptr && view->m_landBattle;
}

// The walkers' manager: the one of the town view they walk in.
CBuergerVerwaltung* ViewCitizens()
{
    CLightningView* view = CLightningView::Get();
    return view != nullptr ? &view->Citizens() : nullptr;
}

// A walker spends at most this many legs in one step (a route of points on one spot ends).
constexpr int MAX_LEGS = 64;

}  // namespace

CreatureTemplatePool* CreaturePool(std::uint32_t typeCode)
{
    return typeCode >= 2 && typeCode < 40 && typeCode != 10 ? &Pools()[typeCode] : nullptr;
}

std::vector<SRoamingValues>& RoamingValues()
{
    // Entry i belongs to template i of pool 14, so LoadTemplate and UnloadTemplates of the roaming
    // creature change both together.
    static auto* values = new std::vector<SRoamingValues>;
    return *values;
}

std::uint32_t CreatureRandom()
{
    return static_cast<std::uint32_t>(std::rand());
}

CCreatureTemplate* NewPoolTemplate(CreatureTemplatePool* pool, std::uint8_t& index)
{
    if (pool == nullptr || pool->Count() >= CreatureTemplatePool::MAX_TEMPLATES)
        return nullptr;
    // The count before Add is the index of the new template: with 3 templates in the pool it gets
    // index 3. On failure index keeps its old value.
    index = static_cast<std::uint8_t>(pool->Count());
    pool->Add();
    return pool->Get(index);
}

// ---- the common members ------------------------------------------------------------------------

CPooledCreature::CPooledCreature(std::uint8_t typeCode) : m_classCode(typeCode)
{
}

const CCreatureTemplate* CPooledCreature::GetTemplate() const
{
    const CreatureTemplatePool* pool = Pool();
    return pool != nullptr ? pool->Get(m_templateIndex) : nullptr;
}

bool CPooledCreature::LoadTemplate(const char* fileName)
{
    CCreatureTemplate* t = NewPoolTemplate(Pool(), m_templateIndex);
    return t != nullptr && ReadCreatureFile(*this, fileName, *t);
}

void CPooledCreature::UnloadTemplates()
{
    if (CreatureTemplatePool* pool = Pool())
        pool->Clear();
}

void CPooledCreature::StartAt(std::int32_t x, std::int32_t y, std::uint8_t facing, std::uint16_t listIndex,
                              std::uint8_t action)
{
    // The first frame comes from GetTemplate, so Spawn must have set m_templateIndex before.
    m_frame = m_animation.SetAction(GetTemplate(), action);
    SetPosition(x, y);
    m_listIndex = listIndex;
    m_facing = facing;
    m_animation.m_nextFrameTime = 0;
}

// ---- route walkers and birds -------------------------------------------------------------------

int CRouteWalker::GroupOf(std::uint8_t typeCode)
{
    // Two neighbouring codes share one count. Birds and type 15 get -1, and Spawn and Uncount then
    // leave the counts alone.
    switch (typeCode) {
    case 2:
    case 3:
        return CBuergerVerwaltung::GROUP_2_3;
    case 4:
    case 5:
        return CBuergerVerwaltung::GROUP_4_5;
    case 6:
    case 7:
        return CBuergerVerwaltung::GROUP_6_7;
    case 8:
    case 9:
        return CBuergerVerwaltung::GROUP_8_9;
    case 11:
        return CBuergerVerwaltung::GROUP_11;
    default:
        return -1;
    }
}

CRouteWalker::CRouteWalker(std::uint8_t typeCode) : CPooledCreature(typeCode)
{
    SetPickable(typeCode != 15);
}

void CRouteWalker::OnRemove()
{
    if (CBuergerVerwaltung* citizens = ViewCitizens())
        citizens->ReleaseRoute(*this);
}

void CRouteWalker::Uncount()
{
    // Undoes the increment at the end of Spawn. It must run once per walker, so Step calls it only
    // right before returning false.
    if (const int group = GroupOf(ClassCode()); group >= 0)
        if (CBuergerVerwaltung* citizens = ViewCitizens())
            --citizens->m_counts[group];
}

void CRouteWalker::Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing,
                         std::uint16_t listIndex, std::uint8_t templateIndex)
{
    const CLightningView* view = CLightningView::Get();
    // Stays 0 without a pool; the tests for 0 below keep % from dividing by zero.
    const std::uint32_t count = Pool() != nullptr ? Pool()->Count() : 0;
    switch (ClassCode()) {
    case 2:
    case 3: {
        // The town's nation chooses the model; a nation the pool has no model for takes the first.
        const std::uint32_t nation = view != nullptr ? view->m_base.m_nation : 0;
        m_templateIndex = static_cast<std::uint8_t>(nation < 4 && nation < count ? nation : 0);
        break;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 11: {
        const int detail = view != nullptr ? std::clamp(view->m_townDetail, 0, 2) : 2;
        // Detail 0 gives index 0, detail 1 gives 0 or 1, detail 2 gives 0 to 3. The clamp keeps
        // the shift from going negative. With two templates, a draw of 3 at detail 2 becomes 1.
        m_templateIndex = static_cast<std::uint8_t>((CreatureRandom() & 3) >> (2 - detail));
        // A pool with fewer variants than the detail asks for repeats its own.
        if (count != 0 && m_templateIndex >= count)
            m_templateIndex = static_cast<std::uint8_t>(m_templateIndex % count);
        break;
    }
    case 12:
    case 13:
        m_templateIndex = 0;
        break;
    default:
        // Altitude and index both 0 ask for a random template; otherwise the given index is used.
        // The altitude has no other use here.
        m_templateIndex = altitude == 0 && templateIndex == 0 && count != 0
                              ? static_cast<std::uint8_t>(CreatureRandom() % count)
                              : templateIndex;
        break;
    }
    m_altitude = 0;
    StartAt(x, y, facing, listIndex, 2);
    if (const int group = GroupOf(ClassCode()); group >= 0)
        if (CBuergerVerwaltung* citizens = ViewCitizens())
            ++citizens->m_counts[group];
}

bool CRouteWalker::Step()
{
    const CLightningView* view = CLightningView::Get();
    std::int32_t x = static_cast<std::int32_t>(m_fx), y = static_cast<std::int32_t>(m_fy);
    std::uint32_t dt = Elapsed(view);
    if (m_animation.m_currentAction == 2 && dt > 0) {
        // One pass per leg. With 30 ms left on the leg and dt 50, m_travelLeft becomes -20: the
        // creature is put on the target and the next leg starts with the 20 ms left over.
        for (int legs = 0; dt > 0; ++legs) {
            // A target of -1 means there is none. It is cleared on arrival, so the life ends here
            // if NextRouteStep and ReRoute put in no new one.
            if (m_targetX == -1 || legs == MAX_LEGS) {
                Uncount();
                return false;
            }
            m_travelLeft -= static_cast<std::int32_t>(dt);
            if (m_travelLeft > 0) {
                x += static_cast<std::int32_t>(static_cast<float>(dt) * m_vx);
                y += static_cast<std::int32_t>(static_cast<float>(dt) * m_vy);
                break;
            }
            const std::uint32_t overshoot = static_cast<std::uint32_t>(-static_cast<std::int64_t>(m_travelLeft));
            // Taking the target exactly drops the rounding of the moves, so errors do not add up
            // from leg to leg.
            x = m_targetX;
            y = m_targetY;
            m_travelLeft = 0;
            m_targetX = m_targetY = -1;
            // The next leg starts from the point reached.
            SetPosition(x, y);
            CBuergerVerwaltung* citizens = ViewCitizens();
            // A bird at the end of its route goes to ReRoute, while a walker's life ends there.
            // Birds belong to no group, so they can return without Uncount.
            if (IsBird()) {
                if (m_route == nullptr)
                    return false;
                if (citizens != nullptr && !citizens->NextRouteStep(*this, false))
                    citizens->ReRoute(*this);
            } else if (citizens == nullptr || !citizens->NextRouteStep(*this, true)) {
                Uncount();
                return false;
            }
            dt = overshoot;
        }
    }
    // Advanced after the move, so a change of action affects the movement from the next step on.
    const std::uint8_t frame = m_animation.Advance(GetTemplate(), *this, &m_countdown);
    if (frame != m_frame) {
        m_frame = frame;
        const std::int64_t px = x >> 16, py = y >> 16;
        if (px < -10 || py < -10 || px > MapWidth(view) + 10 || py > MapHeight(view) + 10) {
            Uncount();
            return false;
        }
    }
    SetPosition(x, y);
    return true;
}

void CRouteWalker::RunEnded(const CCreatureTemplate* /*t*/)
{
    const CLightningView* view = CLightningView::Get();
    const std::uint8_t current = m_animation.m_currentAction;
    switch (ClassCode()) {
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        m_animation.SetNextAction(2);
        break;
    case 5:
        // During a land battle the walker goes straight back to action 2, the one in which Step
        // moves it. Otherwise the cycle is 2, 5, 0x43 and back to 2: a run of 2 has a chance of 1
        // in 24 to lead to a stop, a run of 0x43 a chance of 1 in 5 to end it.
        if (InLandBattle(view))
            m_animation.SetNextAction(2);
        else if (current == 2) {
            if (OneIn(24))
                m_animation.SetNextAction(5);
        } else if (current == 5)
            m_animation.SetNextAction(0x43);
        else if (OneIn(5))
            m_animation.SetNextAction(2);
        break;
    case 2:
    case 3:
    case 13:
        // The same cycle with 0x85 in place of 5. Type 13 shares it but takes no notice of a land
        // battle.
        if (ClassCode() != 13 && InLandBattle(view))
            m_animation.SetNextAction(2);
        else if (current == 2) {
            if (OneIn(24))
                m_animation.SetNextAction(0x85);
        } else if (current == 0x85)
            m_animation.SetNextAction(0x43);
        else if (OneIn(5))
            m_animation.SetNextAction(2);
        break;
    case 12:
        if (current != 2)
            m_animation.SetNextAction(2);
        else if (OneIn(24))
            m_animation.SetNextAction(0x43);
        break;
    default:
        break;
    }
}

// ---- the roaming creature ----------------------------------------------------------------------

CRoamingCreature::CRoamingCreature() : CPooledCreature(14)
{
}

bool CRoamingCreature::LoadTemplate(const char* fileName)
{
    CCreatureTemplate* t = NewPoolTemplate(Pool(), m_templateIndex);
    if (t == nullptr)
        return false;
    // Must come before the read: ReadClassBlock stores its values only if the entry for
    // m_templateIndex exists. The third template has index 2 and needs three entries.
    RoamingValues().resize(Pool()->Count());
    return ReadCreatureFile(*this, fileName, *t);
}

void CRoamingCreature::UnloadTemplates()
{
    CPooledCreature::UnloadTemplates();
    RoamingValues().clear();
}

bool CRoamingCreature::ReadClassBlock(CLetCursor& cursor, CCreatureTemplate& /*creatureTemplate*/)
{
    std::uint32_t n = 0;
    if (!cursor.U32(n) || n > cursor.Left() / 4)
        return false;
    std::uint32_t v[5] = {};
    // All n words are read so that the cursor ends behind the block, but only the first five
    // count; a shorter block leaves the rest 0.
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t w = 0;
        cursor.U32(w);
        if (i < 5)
            v[i] = w;
    }
    if (m_templateIndex < RoamingValues().size())
        RoamingValues()[m_templateIndex] = {static_cast<std::int16_t>(v[0]), static_cast<std::int32_t>(v[1]),
                                            static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]),
                                            static_cast<std::int32_t>(v[4])};
    return cursor.Ok();
}

SRoamingValues CRoamingCreature::Values() const
{
    return m_templateIndex < RoamingValues().size() ? RoamingValues()[m_templateIndex] : SRoamingValues{};
}

void CRoamingCreature::Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing,
                             std::uint16_t listIndex, std::uint8_t templateIndex)
{
    const std::uint32_t count = Pool() != nullptr ? Pool()->Count() : 0;
    if (altitude == 0 && templateIndex == 0) {
        m_templateIndex = count != 0 ? static_cast<std::uint8_t>(CreatureRandom() % count) : 0;
        const SRoamingValues v = Values();
        // A base of 100 and a range of 50 give 100 to 149; a range of 0 or less keeps the base and
        // avoids a division by zero.
        m_altitude = static_cast<std::int16_t>(v.altitudeBase);
        if (v.altitudeRange > 0)
            m_altitude =
                static_cast<std::int16_t>(m_altitude + std::int32_t(CreatureRandom() % std::uint32_t(v.altitudeRange)));
    } else {
        m_templateIndex = templateIndex;
        m_altitude = altitude;
    }
    StartAt(x, y, facing, listIndex, 0);
}

bool CRoamingCreature::Step()
{
    const CLightningView* view = CLightningView::Get();
    const CCreatureTemplate* t = GetTemplate();
    // Without a template the speed is 0 and the creature stays put. The factor 4096 / 625 is 65536
    // / 10000 shortened: speed 100 over 1000 ms gives 655360, which is 10 pixels.
    const std::uint64_t speed = t != nullptr ? t->speed : 0;
    // 16.16 units: tenths of a pixel per second times milliseconds, in 64 bits.
    const std::int64_t d = static_cast<std::int64_t>((speed * Elapsed(view) * 4096) / 625);
    const double k = view != nullptr ? view->GridAspect() : CLightningView::GRID_ASPECT;
    std::int64_t x = m_x, y = m_y;
    // 0.707106 is about 1 / sqrt(2), so a diagonal move is as long as a straight one before the
    // aspect is applied.
    const std::int64_t diagonal = static_cast<std::int64_t>(static_cast<double>(d) * 0.707106);
    const std::int64_t dk = static_cast<std::int64_t>(static_cast<double>(d) * k);
    const std::int64_t diagonalK = static_cast<std::int64_t>(static_cast<double>(diagonal) * k);
    // A full turn is 256, so the eight directions lie 32 apart: 0 lowers y, 64 raises x, 128
    // raises y. Any other value does not move the creature.
    switch (m_facing) {
    case 0:
        y -= dk;
        break;
    case 128:
        y += dk;
        break;
    case 64:
        x += d;
        break;
    case 192:
        x -= d;
        break;
    case 32:
        x += diagonal;
        y -= diagonalK;
        break;
    case 96:
        x += diagonal;
        y += diagonalK;
        break;
    case 160:
        x -= diagonal;
        y += diagonalK;
        break;
    case 224:
        x -= diagonal;
        y -= diagonalK;
        break;
    default:
        break;
    }
    const std::uint8_t oldCountdown = m_countdown, oldFacing = m_facing;
    const std::uint8_t frame = m_animation.Advance(t, *this, &m_countdown);
    const SRoamingValues v = Values();
    // A byte lowered past 0 becomes 255, which this test finds as changed and above
    // countdownStart. With start 20 and range 5 the new countdown lies between 16 and 20.
    if (m_countdown != oldCountdown && std::int64_t(m_countdown) > v.countdownStart) {
        m_countdown = static_cast<std::uint8_t>(
            v.countdownStart -
            (v.countdownRange > 0 ? std::int32_t(CreatureRandom() % std::uint32_t(v.countdownRange)) : 0));
        if (m_animation.m_currentAction == 0xA1) {
            m_animation.SetNextAction(0xE1);
        } else if (m_animation.m_currentAction == 0) {
            // One draw decides both. An odd value starts 0x81 if the threshold is below the frame
            // count, else it turns the creature by -32; an even value turns it by +32. The facing
            // wraps in its byte, so 224 + 32 is 0.
            const std::uint32_t r = CreatureRandom();
            const std::uint32_t frames = t != nullptr ? t->FrameCount(DirectionIndex(t->directions, m_facing)) : 0;
            if (v.specialThreshold >= 0 && std::uint32_t(v.specialThreshold) < frames && (r & 1) != 0)
                m_animation.SetNextAction(0x81);
            else
                m_facing = static_cast<std::uint8_t>((r & 1) != 0 ? m_facing - 32 : m_facing + 32);
        }
    }
    // Kept in 32 bits as the position is.
    const std::int32_t nx = static_cast<std::int32_t>(x), ny = static_cast<std::int32_t>(y);
    // Moves within one pixel are stored too, or a slow creature would never get anywhere; only the
    // edge test is skipped.
    if ((nx >> 16) == (m_x >> 16) && (ny >> 16) == (m_y >> 16) && frame == m_frame && m_facing == oldFacing) {
        SetPosition(nx, ny);
        return true;
    }
    SetPosition(nx, ny);
    m_frame = frame;
    // Altitude widens only the right and lower limits: at altitude 40 the creature may go 10
    // pixels further right and 40 further down than at altitude 0.
    const std::int64_t px = nx >> 16, py = ny >> 16;
    return !(px < -20 || py < -20 || px - m_altitude / 4 > MapWidth(view) + 20 ||
             py - m_altitude > MapHeight(view) + 20);
}

void CRoamingCreature::RunEnded(const CCreatureTemplate* /*t*/)
{
    // Step sets 0xE1 when the countdown runs out in 0xA1; action 0 lets it turn again.
    if (m_animation.m_currentAction == 0xE1)
        m_animation.SetNextAction(0);
}

// ---- soldier models ----------------------------------------------------------------------------

CSoldierModel::CSoldierModel(std::uint8_t typeCode) : CPooledCreature(typeCode)
{
}

std::uint8_t CSoldierModel::ActionOf(std::uint8_t typeCode)
{
    // Codes 16 to 35 form four blocks of five, so 23 gives (23 - 16) % 5 = 2 and action 15. The
    // order must match the slots in ModelClass, where 0x91 and 0x43 appear by their low five bits,
    // 17 and 3.
    static const std::uint8_t actions[5] = {2, 6, 15, 0x91, 0x43};
    return typeCode >= 16 && typeCode <= 35 ? actions[(typeCode - 16) % 5] : 0;
}

void CSoldierModel::Spawn(std::int32_t x, std::int32_t y, std::int16_t /*altitude*/, std::uint8_t facing,
                          std::uint16_t listIndex, std::uint8_t /*templateIndex*/)
{
    m_altitude = 0;
    m_templateIndex = 0;
    StartAt(x, y, facing, listIndex, ActionOf(ClassCode()));
}

// ---- soldiers ----------------------------------------------------------------------------------

CSoldierCreature::CSoldierCreature(std::uint8_t typeCode) : m_typeCode(typeCode)
{
    SetPickable(typeCode != 36);
}

std::uint8_t CSoldierCreature::ModelClass(std::uint8_t typeCode, std::uint8_t action)
{
    // The first model class of each soldier class; the models follow in the order of the
    // actions 2, 6, 15, 17, 3.
    static const std::uint8_t first[4] = {26, 16, 31, 21};
    // 0 stands for no model, and CreaturePool turns it into null.
    if (typeCode < 36 || typeCode > 39)
        return 0;
    int slot = -1;
    switch (action) {
    case 2:
        slot = 0;
        break;
    case 6:
        slot = 1;
        break;
    case 15:
        slot = 2;
        break;
    case 17:
        slot = 3;
        break;
    case 3:
        slot = 4;
        break;
    default:
        return 0;
    }
    // Type 37 in action 17 gives 16 + 3 = 19, and ActionOf(19) is 0x91, the same action.
    return static_cast<std::uint8_t>(first[typeCode - 36] + slot);
}

const CCreatureTemplate* CSoldierCreature::GetTemplate() const
{
    const CreatureTemplatePool* pool = CreaturePool(ModelClass(m_typeCode, m_soldierAction));
    return pool != nullptr ? pool->Get(0) : nullptr;
}

bool CSoldierCreature::LoadTemplate(const char* fileName)
{
    CCreatureTemplate* t = NewPoolTemplate(Pool(), m_templateIndex);
    return t != nullptr && ReadCreatureFile(*this, fileName, *t);
}

void CSoldierCreature::UnloadTemplates()
{
    if (CreatureTemplatePool* pool = Pool())
        pool->Clear();
}

void CSoldierCreature::Spawn(std::int32_t x, std::int32_t y, std::int16_t /*altitude*/, std::uint8_t facing,
                             std::uint16_t listIndex, std::uint8_t /*templateIndex*/)
{
    m_altitude = 0;
    m_templateIndex = 0;
    // Sets m_soldierAction first, as GetTemplate needs it for the next line. It returns early if
    // action 3 is already set, so SetAction is still needed to restart the animation.
    SetSoldierAction(0x43);
    m_frame = m_animation.SetAction(GetTemplate(), 0x43);
    m_listIndex = listIndex;
    m_animation.m_nextFrameTime = 0;
    CCreature::SetPosition(x, y);
    m_facing = facing;
}

bool CSoldierCreature::Step()
{
    m_frame = m_animation.Advance(GetTemplate(), *this, &m_countdown);
    return true;
}

std::uint8_t CSoldierCreature::SetSoldierAction(std::uint8_t action)
{
    // ModelClass has no model for action 1, so it is shown as 2.
    if (action == 1)
        action = 2;
    const std::uint8_t number = action & 31;
    // Only the low five bits are compared, so asking for 0x43 during action 3 does not restart the
    // animation.
    if (number == m_soldierAction)
        return number;
    // Must be set before NextAction, because GetTemplate picks the template by this number.
    m_soldierAction = number;
    m_animation.SetNextAction(action);
    m_frame = m_animation.NextAction(GetTemplate());
    return m_frame;
}

// ---- the factory -------------------------------------------------------------------------------

CCreature* CreateCreature(std::uint32_t typeCode)
{
    // Null means a code without a class or no memory, so the caller must test the result.
    if (typeCode == 14)
        return new (std::nothrow) CRoamingCreature;
    if ((typeCode >= 2 && typeCode <= 9) || (typeCode >= 11 && typeCode <= 13) || typeCode == 15)
        return new (std::nothrow) CRouteWalker(static_cast<std::uint8_t>(typeCode));
    if (typeCode >= 16 && typeCode <= 35)
        return new (std::nothrow) CSoldierModel(static_cast<std::uint8_t>(typeCode));
    if (typeCode >= 36 && typeCode <= 39)
        return new (std::nothrow) CSoldierCreature(static_cast<std::uint8_t>(typeCode));
    return nullptr;
}
