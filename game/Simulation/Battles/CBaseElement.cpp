/*
 * Keeps the factories by type id, so that a battle kind can be created from its number alone.
 */
#include "Simulation/Battles/CBaseElement.h"

#include "OrvaneException.h"

namespace {

CBaseElement::Factory* Table()
{
    // Built on first use, so a Register call during static initialisation already finds it zeroed.
    static CBaseElement::Factory table[CBaseElement::TYPE_COUNT] = {};
    return table;
}

}  // namespace

void CBaseElement::Register(std::uint32_t type, Factory factory)
{
    if (type >= TYPE_COUNT)
        throw NOrvane::CException(0, "CBaseElement::Register: type out of range\n");
    if (Table()[type] != nullptr)
        throw NOrvane::CException(0, "CBaseElement::Register: type allready registered\n");
    Table()[type] = factory;
}

const CBaseElement::Factory* CBaseElement::Factories()
{
    return Table();
}
