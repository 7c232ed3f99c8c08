/*
 * Keeps a town's list of trade convoys, refusing a second entry for the same convoy. Adding and
 * removing ignore convoys of other types and towns without such a list, but throw on a double add
 * or a removal without an entry, so the calls must come in pairs.
 */
#include "Simulation/Convoys/CConvoyEnlisted.h"

#include "OrvaneException.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"

namespace {

bool Trades(const CKonvoi& convoy)
{
    return convoy.Type == CONVOY_AI_TRADER || convoy.Type == CONVOY_TRANSPORT;
}

}  // namespace

bool CConvoyEnlisted::IsEnlisted(const CKonvoi& convoy, CStadtHandle town)
{
    // Looks at the list alone, so the convoy's type plays no part in the answer.
    const STownLists lists = TownListsOf(town);
    return lists.tradeConvoys != nullptr && lists.tradeConvoys->Contains(convoy.GetHandle());
}

void CConvoyEnlisted::AddToTradeConvoys(const CKonvoi& convoy, CStadtHandle town)
{
    const STownLists lists = TownListsOf(town);
    if (!Trades(convoy) || lists.tradeConvoys == nullptr)
        return;
    if (lists.tradeConvoys->Contains(convoy.GetHandle()))
        throw NOrvane::CException(0, "CConvoyEnlisted::AddToTradeConvoys - Convoy already in list");
    lists.tradeConvoys->Add(convoy.GetHandle());
}

void CConvoyEnlisted::RemoveFromTradeConvoys(const CKonvoi& convoy, CStadtHandle town)
{
    const STownLists lists = TownListsOf(town);
    if (!Trades(convoy) || lists.tradeConvoys == nullptr)
        return;
    // Remove searches and deletes in one step; its result tells whether there was an entry.
    if (!lists.tradeConvoys->Remove(convoy.GetHandle()))
        throw NOrvane::CException(0, "CConvoyEnlisted::RemoveFromTradeConvoys - Convoy is not in list");
}
