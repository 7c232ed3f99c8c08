// A slot array of polymorphic objects (the battles): on loading, each object is created by its
// kind byte through a table of factories, then reads its own handle and block.
#pragma once

#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

template <class T, class H>
class SimuArrayPointer : public SimuArrayFixed<T, H> {
    using Base = SimuArrayFixed<T, H>;

public:
    static constexpr const char* MODULE = "SimuArrayPointer";
    static constexpr typename Base::SNumbers NUMBERS = {MODULE, 153, 162, 68, 178, 182, 189, 193};
    // Creates an empty object of a kind, or null.
    using Factory = T* (*)();

    explicit SimuArrayPointer(const Factory* factories = nullptr, std::uint8_t factoryCount = 0)
        : m_factories(factories), m_factoryCount(factoryCount)
    {
    }
    ~SimuArrayPointer() { Base::Clear(); }

    void SetFactories(const Factory* factories, std::uint8_t count)
    {
        m_factories = factories;
        m_factoryCount = count;
    }

    // Takes a slot for an object made by the caller, which is given its handle (SetHandle).
    H Add(T* object)
    {
        std::uint16_t b = 0;
        if (!Base::TakeSlot(b))
            return H();
        const H handle = Base::HandleOf(b);
        delete Base::m_objects[b];
        object->SetHandle(handle);
        Base::m_objects[b] = object;
        Base::Changed();
        return handle;
    }

    void MemoryWrite(CMemStream& stream) override { Base::WriteArray(stream, *this); }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        Base::ReadArray(stream, version, *this, NUMBERS);
    }

    // As a Fixed array's block, but an occupied slot holds 1, the object's kind byte, its handle
    // and its block. The reader makes the object by its kind through the factories.
    template <class V>
    void Fields(V& v)
    {
        Base::ArrayFields(v, NUMBERS, [&](T*& object, std::uint32_t /*slot*/) {
            std::uint8_t kind = 0;
            H handle;
            if constexpr (!V::IS_READER) {
                kind = object->GetKind();
                handle = object->GetHandle();
            }
            v.U8(kind);
            if constexpr (V::IS_READER) {
                v.Check(m_factories != nullptr && kind < m_factoryCount && m_factories[kind] != nullptr, MODULE, 53);
                object = m_factories[kind]();
                v.Check(object != nullptr, MODULE, NUMBERS.object);
            }
            v.Handle(handle);
            if constexpr (V::IS_READER)
                object->SetHandle(handle);
            v.Block(*object);
        });
    }

private:
    const Factory* m_factories;
    std::uint8_t m_factoryCount;
};
