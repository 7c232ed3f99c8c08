/*
 * Shows or hides an entry's screen copy; a null entry or screen is skipped.
 */
#include "Frontend2D/CTimedMove.h"

#include "Src/CDrawable.h"

void CTimedMove::ShowEntryScreen(CTimedMove* entry, bool show)
{
    if (entry && entry->screen)
        entry->screen->Show(show);
}
