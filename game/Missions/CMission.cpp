#include "Missions/CMission.h"

#include "OrvaneException.h"

#include <vector>

namespace {
std::vector<CMission*> g_called;
}  // namespace

CMission& CMission::CalledMission()
{
    if (g_called.empty())
        throw NOrvane::CException(0, "CMission::CalledMission - No mission on call stack!");
    return *g_called.back();
}

void CMission::PushCalled(CMission* mission)
{
    g_called.push_back(mission);
}

void CMission::PopCalled()
{
    if (!g_called.empty())
        g_called.pop_back();
}

void CMission::OnScriptTimer(const std::string& /*typeName*/) {}

void CMission::CreateOnEnterTown(CStadtHandle /*town*/, CHaendlerHandle /*trader*/) {}
