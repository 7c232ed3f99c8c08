#include "Simulation/Convoys/CHarbourPicture.h"

#include <algorithm>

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
    m_berths.push_back(x);
    m_berths.push_back(y);
    if (berths != nullptr)
        for (int i = 0; i < count; ++i) {
            m_berths.push_back(berths[2 * i]);
            m_berths.push_back(berths[2 * i + 1]);
        }
}

int CHarbourPicture::FreeBerth() const
{
    for (int b = 0; b < BerthCount(); ++b)
        if (std::none_of(m_models.begin(), m_models.end(), [b](const SHarbourModel& m) { return m.berth == b; }))
            return b;
    return -1;
}

void CHarbourPicture::PurgeSailedOut()
{
    if (std::erase_if(m_models, [](const SHarbourModel& m) { return m.sailedOut; }) != 0)
        GiveFreedBerths();
}

void CHarbourPicture::GiveFreedBerths()
{
    // Ships waiting without a berth take the freed ones in the order they came.
    for (SHarbourModel& m : m_models) {
        if (m.berth >= 0)
            continue;
        m.berth = FreeBerth();
        if (m.berth < 0)
            return;
    }
}

SHarbourModel& CHarbourPicture::AddOrUpdateShip(std::uint8_t shipType, std::uint32_t handle, std::uint8_t flag,
                                                bool isConvoy, bool inBattle, bool flagBit)
{
    SHarbourModel* model = FindShip(handle);
    if (model == nullptr) {
        SHarbourModel m;
        m.handle = handle;
        m.berth = FreeBerth();
        m_models.push_back(m);
        model = &m_models.back();
    }
    // A convoy that comes back while its model still sails out lies at its berth again.
    model->sailingOut = false;
    model->isConvoy = isConvoy;
    model->shipType = shipType;
    model->flag = flag;
    model->inBattle = inBattle;
    model->flagBit = flagBit;
    return *model;
}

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
    if (!now) {
        model->sailingOut = true;
        return;
    }
    m_models.erase(m_models.begin() + (model - m_models.data()));
    GiveFreedBerths();
}

void CHarbourPicture::SetSailedOut(std::uint32_t handle)
{
    for (SHarbourModel& m : m_models)
        if (m.handle == handle && m.sailingOut)
            m.sailedOut = true;
    PurgeSailedOut();
}
