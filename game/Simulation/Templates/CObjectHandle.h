// Object handles: one 32-bit value naming a slot of an owner's container (bits 0-15), the kind of
// object (bits 16-20) and the generation of the slot (bits 21-31). The typed classes accept only
// values of their own type; anything else becomes their empty handle.
#pragma once

#include <cstdint>

class CObjectHandle {
public:
    static constexpr std::uint16_t NO_SLOT = 0xffff;
    static constexpr std::uint32_t SERIAL_MASK = 0x7ff;

    constexpr CObjectHandle() = default;
    constexpr explicit CObjectHandle(std::uint32_t value) : m_value(value) {}

    static constexpr CObjectHandle Make(std::uint16_t slot, std::uint8_t type, std::uint32_t serial)
    {
        return CObjectHandle(((serial & SERIAL_MASK) << 21) | (std::uint32_t(type & 0x1f) << 16) | slot);
    }
    static constexpr std::uint32_t EmptyValue(std::uint8_t type) { return (std::uint32_t(type) << 16) | NO_SLOT; }

    constexpr std::uint32_t GetValue() const { return m_value; }
    constexpr std::uint16_t GetSlotIndex() const { return std::uint16_t(m_value & 0xffff); }
    constexpr std::uint8_t GetTypeId() const { return std::uint8_t((m_value >> 16) & 0x1f); }
    constexpr std::uint32_t GetSerial() const { return m_value >> 21; }

    constexpr bool operator==(const CObjectHandle& other) const { return m_value == other.m_value; }

protected:
    std::uint32_t m_value = 0;
};

// The owners of handle types resolve values to their objects through this table: each owner's
// global container registers one function for its type. A type without a registered owner
// resolves nothing.
using HandleResolveFn = void* (*)(std::uint32_t value);
void RegisterHandleResolver(std::uint8_t typeId, HandleResolveFn fn);
// The function registered for a type (null for none): a stand-in put there for a while gives it back.
HandleResolveFn GetHandleResolver(std::uint8_t typeId);
void* ResolveHandleValue(std::uint8_t typeId, std::uint32_t value);

// The handle "<ClassName>::operator->()" / "::Fetch->()" failure texts carry the class name.
enum EHandleAccess : std::uint8_t { HANDLE_ARROW = 1, HANDLE_FETCH = 2, HANDLE_RESOLVE = 4 };

[[noreturn]] void ThrowHandleFailure(const char* className, const char* operation, std::uint32_t value);

template <std::uint8_t TYPE, class T, std::uint8_t ACCESS = HANDLE_ARROW | HANDLE_FETCH | HANDLE_RESOLVE>
class THandle : public CObjectHandle {
public:
    static constexpr std::uint8_t TYPE_ID = TYPE;
    using Object = T;

    constexpr THandle() : CObjectHandle(EmptyValue(TYPE)) {}
    constexpr THandle(const CObjectHandle& other) : CObjectHandle(Convert(other.GetValue())) {}
    // A raw value is kept as given; lookups treat a value of another type as the empty handle.
    constexpr explicit THandle(std::uint32_t value) : CObjectHandle(value) {}

    static constexpr std::uint32_t Convert(std::uint32_t value)
    {
        return ((value >> 16) & 0x1f) == TYPE ? value : EmptyValue(TYPE);
    }
    static constexpr THandle Empty() { return THandle(); }
    constexpr bool IsEmpty() const { return GetSlotIndex() == NO_SLOT; }

    void SetValue(std::uint32_t value) { m_value = Convert(value); }
    // Stores the value; one of another type leaves the empty handle and throws.
    void AssignValue(std::uint32_t value);

    T* Resolve() const requires((ACCESS & HANDLE_RESOLVE) != 0) { return Lookup(); }
    T* operator->() const requires((ACCESS & HANDLE_ARROW) != 0)
    {
        T* object = Lookup();
        if (object == nullptr)
            ThrowHandleFailure(Name(), "operator->()", m_value);
        return object;
    }
    T* Fetch() const requires((ACCESS & HANDLE_FETCH) != 0)
    {
        T* object = Lookup();
        if (object == nullptr)
            ThrowHandleFailure(Name(), "Fetch->()", m_value);
        return object;
    }

    static const char* Name();

private:
    T* Lookup() const { return static_cast<T*>(ResolveHandleValue(TYPE, Convert(m_value))); }
};

void ThrowHandleBadValue();

template <std::uint8_t TYPE, class T, std::uint8_t ACCESS>
void THandle<TYPE, T, ACCESS>::AssignValue(std::uint32_t value)
{
    m_value = Convert(value);
    if (m_value != value)
        ThrowHandleBadValue();
}

const char* HandleClassName(std::uint8_t typeId);

template <std::uint8_t TYPE, class T, std::uint8_t ACCESS>
const char* THandle<TYPE, T, ACCESS>::Name()
{
    return HandleClassName(TYPE);
}

class CStadt;
class CKonvoi;
class CSchiff;
class CNPC;
class CMission;
class CPiratesIsland;
class CCaptain;
class CHaendler;
class CKontor;
class CSeaMarker;
class CStorm;
class CBattle;
class CGebaeude;
class CLetterBase;
class CEventBase;

using CStadtHandle = THandle<1, CStadt>;
using CConvoyHandle = THandle<2, CKonvoi>;
using CSchiffHandle = THandle<3, CSchiff>;
using CNPCHandle = THandle<4, CNPC>;
using CMissionHandle = THandle<5, CMission, HANDLE_ARROW | HANDLE_RESOLVE>;
using CIslandHandle = THandle<7, CPiratesIsland>;
using CCaptainHandle = THandle<8, CCaptain, HANDLE_ARROW | HANDLE_RESOLVE>;
using CHaendlerHandle = THandle<9, CHaendler>;
using CKontorHandle = THandle<10, CKontor, HANDLE_ARROW | HANDLE_RESOLVE>;
using CSeaMarkerHandle = THandle<11, CSeaMarker, HANDLE_ARROW>;
using CStormHandle = THandle<12, CStorm, HANDLE_RESOLVE>;
using CBattleHandle = THandle<13, CBattle, HANDLE_FETCH>;
using CGebaeudeHandle = THandle<14, CGebaeude, HANDLE_RESOLVE>;
using CLetterHandle = THandle<15, CLetterBase>;
using CEventHandle = THandle<16, CEventBase, HANDLE_RESOLVE>;
