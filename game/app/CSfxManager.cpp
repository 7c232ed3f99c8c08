#include "app/CSfxManager.h"

void CSfxManager::Play(int row)
{
    m_requested.push_back(row);
}

CSfxManager& GetSfxManager()
{
    static CSfxManager manager;
    return manager;
}
