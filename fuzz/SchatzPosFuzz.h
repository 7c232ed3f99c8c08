// The position tables' ini files ("./Data/verstecke.ini", "./Data/Piratenverstecke.ini") as the
// new-game steps load them: the input stands for both files; every table of the given types is
// loaded afresh, and what it took writes into a savegame block that reads back the same.
#pragma once

#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace NSchatzPosFuzz {

inline NTestSupport::CFuzzArchive& Input(const std::string& target)
{
    return NTestSupport::CFuzzArchive::Get(target,
                                           std::vector<std::string>{"Data/verstecke.ini", "Data/Piratenverstecke.ini"});
}

inline void Run(const std::string& target, std::initializer_list<std::uint32_t> types, const std::uint8_t* data,
                std::size_t size)
{
    Input(target).Put(data, size);
    CSchatzPosTable::ResetAll();
    for (const std::uint32_t type : types) {
        CSchatzPosTable::Load(type);
        CSchatzPosTable& table = CSchatzPosTable::Of(type);
        if (table.Count() == CSchatzPosTable::NONE)
            __builtin_trap();  // the count must stay below the "no entry" index
        const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { table.Write(s); });
        CSchatzPosTable back;
        CMemStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        back.Read(in);
        if (back.Count() != table.Count() || WriteTwoPass([&](CMemStream& s) { back.Write(s); }) != bytes)
            __builtin_trap();
    }
    CSchatzPosTable::ResetAll();
}

}  // namespace NSchatzPosFuzz
