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

    void MemoryRead(CMemStream& stream, std::uint32_t version)
    {
        Base::ReadArray(stream, version, {MODULE, 153, 162, 68, 178, 182, 189, 193});
    }

protected:
    void WriteSlot(CMemStream& stream, T* object) override
    {
        if (object == nullptr) {
            stream.WriteU8(0);
            return;
        }
        stream.WriteU8(1);
        stream.WriteU8(object->GetKind());
        stream.WriteHandle(object->GetHandle());
        object->MemoryWrite(stream);
    }

    void ReadObject(CMemStream& stream, std::uint32_t version, std::uint16_t slot,
                    const typename Base::SNumbers& n) override
    {
        const std::uint8_t kind = stream.ReadU8();
        if (m_factories == nullptr || kind >= m_factoryCount || m_factories[kind] == nullptr)
            throw CLoadExeption(MODULE, 53);
        T* object = m_factories[kind]();
        if (object == nullptr)
            throw CLoadExeption(MODULE, n.object);
        Base::m_objects[slot] = object;
        H handle;
        stream.ReadHandle(handle);
        object->SetHandle(handle);
        object->MemoryRead(stream, version);
    }

private:
    const Factory* m_factories;
    std::uint8_t m_factoryCount;
};
