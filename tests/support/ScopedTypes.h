// A kind of object that a test makes with its own factories for the test's life: the kind the
// game or an earlier test registered under the same type id stands aside and comes back at the
// end, so that tests sharing one process never meet each other's kinds.
#pragma once

#include <utility>
#include <vector>

namespace NTestSupport {

template <class Handler>
class TScopedTypes {
public:
    using TypeId = typename Handler::Type;

    explicit TScopedTypes(Handler& handler) : m_handler(handler) {}
    ~TScopedTypes() { Restore(); }
    TScopedTypes(const TScopedTypes&) = delete;
    TScopedTypes& operator=(const TScopedTypes&) = delete;

    void Set(TypeId typeId, typename Handler::CreateNewFn createNew,
             typename Handler::CreateFromStreamFn createFromStream)
    {
        m_previous.emplace_back(typeId, m_handler.ReplaceType(typeId, {createNew, createFromStream}));
    }

    // The kinds that stood before come back now, the last set first.
    void Restore()
    {
        for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it)
            m_handler.ReplaceType(it->first, it->second);
        m_previous.clear();
    }

private:
    Handler& m_handler;
    std::vector<std::pair<TypeId, typename Handler::SFactories>> m_previous;
};

}  // namespace NTestSupport
