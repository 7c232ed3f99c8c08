#include "Src/CWorldManager.h"

namespace NVelLib {

CWorldManager::CWorldManager() = default;

CWorldManager::~CWorldManager() = default;

bool CWorldManager::Init()
{
    return true;
}

void CWorldManager::DeInit() {}

}  // namespace NVelLib
