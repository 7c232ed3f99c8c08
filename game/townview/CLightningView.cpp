#include "townview/CLightningView.h"

CLightningView* CLightningView::Get()
{
    return nullptr;
}

void RefreshTownViewHouse(CHouse& /*house*/)
{
}

std::uint32_t GetGameScreenViewMode()
{
    return 0;
}
