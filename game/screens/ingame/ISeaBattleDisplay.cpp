/*
 * Keeps a single pointer to the current battle display, without owning it.
 */
#include "screens/ingame/ISeaBattleDisplay.h"

namespace {

ISeaBattleDisplay* g_seaBattleDisplay = nullptr;

}  // namespace

ISeaBattleDisplay* GetSeaBattleDisplay()
{
    return g_seaBattleDisplay;
}

void SetSeaBattleDisplay(ISeaBattleDisplay* display)
{
    g_seaBattleDisplay = display;
}
