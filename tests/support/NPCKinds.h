// Stands a test's own character kinds in for the registered ones while the object lives, and
// puts the registered kinds back when it goes.
#pragma once

#include "npc/CNPC.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class CScopedNPCKinds {
public:
    CScopedNPCKinds() = default;
    CScopedNPCKinds(std::initializer_list<std::uint32_t> types, CNPCHandler::CreateNewFn createNew,
                    CNPCHandler::CreateFromStreamFn createFromStream)
    {
        for (const std::uint32_t type : types)
            Replace(type, createNew, createFromStream);
    }
    ~CScopedNPCKinds() { Restore(); }
    CScopedNPCKinds(const CScopedNPCKinds&) = delete;
    CScopedNPCKinds& operator=(const CScopedNPCKinds&) = delete;

    void Replace(std::uint32_t type, CNPCHandler::CreateNewFn createNew,
                 CNPCHandler::CreateFromStreamFn createFromStream)
    {
        m_saved.emplace_back(type, GetNPCHandler().ReplaceType(type, createNew, createFromStream));
    }
    void Restore()
    {
        while (!m_saved.empty()) {
            const auto& [type, pair] = m_saved.back();
            GetNPCHandler().ReplaceType(type, pair.createNew, pair.createFromStream);
            m_saved.pop_back();
        }
    }

private:
    std::vector<std::pair<std::uint32_t, CNPCHandler::SFactoryPair>> m_saved;
};
