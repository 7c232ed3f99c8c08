/*
 * Gives the ships shown in a harbour their berths and keeps track of who waits for one. The
 * models, the berth keys and the count of still ships per group must change together: a key names
 * the ship holding a berth, and a negative key means it is free. A moving ship leaves in two
 * steps, RemoveShip marking it and SetSailedOut letting the purge erase it, while a still ship
 * goes at once. Freed berths are then offered to the waiting models.
 */
#include "Simulation/Convoys/CHarbourPicture.h"

#include <algorithm>

// Multiplies in 64 bits before dividing and rounds down: 45 of 60 gives 4500 / 60 = 75, while 1 of
// 200 gives 0. Values above the maximum are capped at 100.
std::uint8_t SHarbourModel::ConditionPercent() const
{
    if (conditionMax <= 0 || condition <= 0)
        return 0;
    return std::uint8_t(std::min<std::int64_t>(std::int64_t(condition) * 100 / conditionMax, 100));
}

CHarbourPicture::CHarbourPicture(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x,
                                 std::uint8_t y)
    : m_setting(setting)
{
    // One place is held back for the berth at x, y, which is always last; a special ship takes
    // that one without entering a key.
    const int pairs = berths != nullptr ? std::clamp(count, 0, MAX_BERTHS - 1) : 0;
    for (int i = 0; i < pairs; ++i) {
        m_berths.push_back(berths[2 * i]);
        m_berths.push_back(berths[2 * i + 1]);
    }
    m_berths.push_back(x);
    m_berths.push_back(y);
    m_keys.assign(std::size_t(BerthCount()), -1);
    m_kinds.assign(std::size_t(BerthCount()), 0);
}

std::int64_t CHarbourPicture::BerthKey(int berth) const
{
    return berth >= 0 && berth < BerthCount() ? m_keys[std::size_t(berth)] : -1;
}

// Freeing a berth leaves its kind standing, so the value describes a ship only while BerthKey is
// not negative.
std::uint8_t CHarbourPicture::BerthKind(int berth) const
{
    return berth >= 0 && berth < BerthCount() ? m_kinds[std::size_t(berth)] : 0;
}

// Prefers the berth freed last, then the lowest free one, and only then displaces a ship. The
// first lower kind is taken, not the lowest: with kinds 1, 0, 3 a ship of kind 2 gets berth 0.
// Kind 0 displaces nobody.
int CHarbourPicture::AllocateBerth(std::uint32_t handle, std::uint8_t kind)
{
    const int count = BerthCount();
    int b = -1;
    if (m_lastFreed >= 0 && m_lastFreed < count && m_keys[std::size_t(m_lastFreed)] < 0)
        b = m_lastFreed;
    for (int i = 0; i < count && b < 0; ++i)
        if (m_keys[std::size_t(i)] < 0)
            b = i;
    // Every berth taken: a ship that moves takes a still ship's berth, the player's ships take
    // those of lower kinds.
    if (b < 0 && kind >= 1 && kind <= 5)
        for (int i = 0; i < count && b < 0; ++i)
            if (m_kinds[std::size_t(i)] < kind)
                b = i;
    if (b < 0)
        return -1;
    // The ship put out of its berth waits for another.
    for (SHarbourModel& m : m_models)
        if (m.berth == b && !m.special && m.handle != handle)
            m.berth = -1;
    m_keys[std::size_t(b)] = handle;
    m_kinds[std::size_t(b)] = kind;
    return b;
}

void CHarbourPicture::FreeBerth(std::uint32_t handle)
{
    // A ship that was put out of its berth has no key left, so nothing happens for it and
    // m_lastFreed stays.
    for (std::size_t b = 0; b < m_keys.size(); ++b)
        if (m_keys[b] == std::int64_t(handle)) {
            m_keys[b] = -1;
            m_lastFreed = static_cast<int>(b);
            return;
        }
}

void CHarbourPicture::PurgeSailedOut()
{
    bool purged = false;
    for (auto it = m_models.begin(); it != m_models.end();) {
        if (it->moving && it->sailedOut) {
            if (!it->special)
                FreeBerth(it->handle);
            it = m_models.erase(it);
            purged = true;
        } else {
            ++it;
        }
    }
    // Waits until the loop is over, so that berths are given out only among the models that
    // remain.
    if (purged)
        GiveFreedBerths();
}

void CHarbourPicture::GiveFreedBerths()
{
    // Ships waiting without a berth take the free ones in the order they came; of a group lying
    // still only one takes a berth.
    for (SHarbourModel& m : m_models) {
        if (m.berth >= 0 || m.sailedOut || m.special)
            continue;
        if (!m.moving && std::any_of(m_models.begin(), m_models.end(), [&](const SHarbourModel& o) {
                return !o.moving && o.group == m.group && o.berth >= 0;
            }))
            continue;
        // Stopping when nothing is free keeps AllocateBerth from displacing a ship, so waiting
        // ships do not push others out here.
        if (std::none_of(m_keys.begin(), m_keys.end(), [](std::int64_t k) { return k < 0; }))
            return;
        m.berth = AllocateBerth(m.handle, std::uint8_t((m.moving ? 1 : 0) + (m.type5 ? 2 : 0)));
    }
}

SHarbourModel& CHarbourPicture::AddOrUpdateShip(std::uint8_t shipType, std::uint32_t handle, std::uint8_t flag,
                                                bool isConvoy, bool inBattle, bool flagBit, bool moving, bool sailIn,
                                                bool special)
{
    SHarbourModel* model = FindShip(handle);
    if (model != nullptr) {
        // A convoy that comes back while its model still sails out lies at its berth again, or
        // sails in anew.
        model->sailingOut = false;
        // The group, moving, special and type5 stay as they were on creation; m_waiting is counted
        // by that group, so a changed shipType must not alter it.
        model->sailIn = sailIn;
    } else {
        SHarbourModel m;
        m.handle = handle;
        m.group = std::uint8_t(shipType % GROUPS);
        m.moving = moving;
        m.special = special;
        m.type5 = flag == 5;
        // Counts the still ships of the group. The first asks for a berth, and later ones are
        // added without one until it is handed on or they are served in GiveFreedBerths.
        int& waiting = m_waiting[m.group];
        if (moving || waiting == 0) {
            m.berth =
                special ? BerthCount() - 1 : AllocateBerth(handle, std::uint8_t((moving ? 1 : 0) + (m.type5 ? 2 : 0)));
            m.sailIn = sailIn;
        }
        if (!moving)
            ++waiting;
        m_models.push_back(m);
        model = &m_models.back();
    }
    model->isConvoy = isConvoy;
    model->shipType = shipType;
    model->flag = flag;
    model->inBattle = inBattle;
    model->flagBit = flagBit;
    return *model;
}

// The purge can erase models and shift the others, so a pointer from an earlier call must not be
// used after this one.
SHarbourModel* CHarbourPicture::FindShip(std::uint32_t handle)
{
    PurgeSailedOut();
    auto it =
        std::find_if(m_models.begin(), m_models.end(), [&](const SHarbourModel& m) { return m.handle == handle; });
    return it != m_models.end() ? &*it : nullptr;
}

void CHarbourPicture::RemoveShip(std::uint32_t handle, bool now)
{
    SHarbourModel* model = FindShip(handle);
    if (model == nullptr)
        return;
    // A ship lying still does not sail: it goes at once.
    if (!now && model->moving) {
        model->sailIn = false;
        model->sailingOut = true;
        return;
    }
    // Copied because erasing destroys the model, while its berth, group and handle are still
    // needed below.
    const SHarbourModel gone = *model;
    m_models.erase(m_models.begin() + (model - m_models.data()));
    bool handedOn = false;
    if (!gone.moving) {
        int& waiting = m_waiting[gone.group];
        waiting = std::max(0, waiting - 1);
        // The next ship of the group lying still takes over the berth, and its key with it.
        if (waiting > 0 && gone.berth >= 0)
            for (SHarbourModel& m : m_models)
                if (!m.moving && m.group == gone.group && m.berth < 0) {
                    m.berth = gone.berth;
                    // The key must follow the new holder, or a later FreeBerth with that ship's
                    // handle would find nothing and the berth would stay taken.
                    if (!gone.special && m_keys[std::size_t(gone.berth)] == std::int64_t(gone.handle))
                        m_keys[std::size_t(gone.berth)] = m.handle;
                    handedOn = true;
                    break;
                }
    }
    if (!handedOn && !gone.special)
        FreeBerth(gone.handle);
    GiveFreedBerths();
}

void CHarbourPicture::SetSailedOut(std::uint32_t handle)
{
    // Requires sailingOut, so a late report for a ship that AddOrUpdateShip has called back does
    // not remove it.
    for (SHarbourModel& m : m_models)
        if (m.handle == handle && m.sailingOut)
            m.sailedOut = true;
    PurgeSailedOut();
}

void CHarbourPicture::TakeSailIn(std::uint32_t handle)
{
    for (SHarbourModel& m : m_models)
        if (m.handle == handle)
            m.sailIn = false;
}

void CHarbourPicture::Clear()
{
    // Keys are found through the models' handles, so they must be freed before the models are
    // cleared.
    for (const SHarbourModel& m : m_models)
        if (!m.special)
            FreeBerth(m.handle);
    m_models.clear();
    m_waiting.fill(0);
}
