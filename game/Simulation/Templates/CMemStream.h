// The byte stream the whole simulation is saved into and loaded from. Values are stored
// little-endian, without alignment or padding. A write runs twice: first without a buffer (limit
// 0), which only measures, then into a buffer of exactly that size. Every read checks first that
// its bytes lie within the buffer and throws CLoadExeption otherwise.
#pragma once

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the save stream stores the machine's little-endian form");

class CMemStream {
public:
    static constexpr const char* MODULE = "simulation\\templates\\MemStream";
    static constexpr std::int32_t SHORT_STREAM = 111;

    // The measuring pass: nothing is stored, the cursor only advances.
    CMemStream() = default;
    // Writing into (or reading from) a buffer of the given size.
    CMemStream(std::uint8_t* buffer, std::uint32_t size) : m_cursor(buffer), m_limit(size) {}
    // Reading only.
    CMemStream(const std::uint8_t* buffer, std::uint32_t size) : CMemStream(const_cast<std::uint8_t*>(buffer), size) {}

    bool IsMeasuring() const { return m_limit == 0; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetLimit() const { return m_limit; }
    std::uint32_t GetRemaining() const { return m_limit - m_position; }

    // Writing. The measuring pass stores nothing; the real pass must not write more than the
    // measuring pass gave, and a writer that does throws instead of writing past the buffer.
    void Write(const void* bytes, std::uint32_t n)
    {
        if (m_limit != 0 && n != 0) {
            CheckWrite(n);
            std::memcpy(m_cursor, bytes, n);
            m_cursor += n;
        }
        m_position += n;
    }
    void WriteU8(std::uint8_t v) { WriteValue(v); }
    void WriteU16(std::uint16_t v) { WriteValue(v); }
    void WriteU32(std::uint32_t v) { WriteValue(v); }
    void WriteU64(std::uint64_t v) { WriteValue(v); }
    void WriteS8(std::int8_t v) { WriteValue(v); }
    void WriteS16(std::int16_t v) { WriteValue(v); }
    void WriteS32(std::int32_t v) { WriteValue(v); }
    void WriteS64(std::int64_t v) { WriteValue(v); }
    void WriteHandle(const CObjectHandle& h) { WriteValue(h.GetValue()); }

    // A run of values, each written as the width W.
    template <class W, class Range>
    void WriteArray(const Range& values)
    {
        for (const auto& v : values)
            WriteValue(static_cast<W>(v));
    }

    // Reading.
    void CheckRead(std::uint32_t n) const
    {
        if (std::uint64_t(m_position) + n > m_limit)
            throw CLoadExeption(MODULE, SHORT_STREAM);
    }
    void Read(void* buffer, std::uint32_t n)
    {
        CheckRead(n);
        if (buffer != nullptr && n != 0)
            std::memcpy(buffer, m_cursor, n);
        m_cursor += n;
        m_position += n;
    }
    std::uint8_t ReadU8() { return ReadValue<std::uint8_t>(); }
    std::uint16_t ReadU16() { return ReadValue<std::uint16_t>(); }
    std::uint32_t ReadU32() { return ReadValue<std::uint32_t>(); }
    std::uint64_t ReadU64() { return ReadValue<std::uint64_t>(); }
    std::int8_t ReadS8() { return ReadValue<std::int8_t>(); }
    std::int16_t ReadS16() { return ReadValue<std::int16_t>(); }
    std::int32_t ReadS32() { return ReadValue<std::int32_t>(); }
    std::int64_t ReadS64() { return ReadValue<std::int64_t>(); }

    // Reads a u32 into a handle. The expected type is the one the handle held before; a value of
    // another type leaves the empty handle of the expected type.
    void ReadHandle(CObjectHandle& handle)
    {
        const std::uint32_t v = ReadU32();
        const std::uint8_t expected = handle.GetTypeId();
        handle = CObjectHandle(((v >> 16) & 0x1f) == expected ? v : CObjectHandle::EmptyValue(expected));
    }

    // An 8-bit text up to its terminating zero; the cursor moves past the zero.
    std::string ReadText()
    {
        std::string text;
        for (std::uint8_t c = ReadU8(); c != 0; c = ReadU8())
            text.push_back(static_cast<char>(c));
        return text;
    }
    // The text's bytes and a terminating zero.
    void WriteText(const std::string& text) { Write(text.c_str(), static_cast<std::uint32_t>(text.size() + 1)); }

    // Reads one byte and throws CLoadExeption(module, number) when it is not the expected marker.
    void ReadMarker(std::uint8_t expected, const char* module, std::int32_t number)
    {
        if (ReadU8() != expected)
            throw CLoadExeption(module, number);
    }

    // A run of values, each read as the width W.
    template <class W, class Range>
    void ReadArray(Range& values)
    {
        for (auto& v : values)
            v = static_cast<std::remove_reference_t<decltype(v)>>(ReadValue<W>());
    }

    // One value of the width of its type.
    template <class V>
    void WriteValue(V v)
    {
        if (m_limit != 0) {
            CheckWrite(sizeof v);
            // Little-endian, byte by byte, whatever the host's order.
            const auto u = static_cast<std::make_unsigned_t<V>>(v);
            for (std::size_t i = 0; i < sizeof v; ++i)
                m_cursor[i] = static_cast<std::uint8_t>(u >> (8 * i));
            m_cursor += sizeof v;
        }
        m_position += sizeof v;
    }
    template <class V>
    V ReadValue()
    {
        CheckRead(sizeof(V));
        std::make_unsigned_t<V> u = 0;
        for (std::size_t i = 0; i < sizeof(V); ++i)
            u = static_cast<std::make_unsigned_t<V>>(u |
                                                     (static_cast<std::make_unsigned_t<V>>(m_cursor[i]) << (8 * i)));
        const V v = static_cast<V>(u);
        m_cursor += sizeof v;
        m_position += sizeof v;
        return v;
    }

private:
    void CheckWrite(std::uint32_t n) const
    {
        if (std::uint64_t(m_position) + n > m_limit)
            ThrowWritePastEnd();
    }
    [[noreturn]] static void ThrowWritePastEnd();

    std::uint8_t* m_cursor = nullptr;
    std::uint32_t m_limit = 0;
    std::uint32_t m_position = 0;
};

// Marker bytes between blocks.
constexpr std::uint8_t MARKER_GROUP = '{';
constexpr std::uint8_t MARKER_ARRAY_END = 'e';
constexpr std::uint8_t MARKER_EVENT = 'Q';

// The two-pass write: measures with the writer, then runs it again into a buffer of that size.
template <class Writer>
std::vector<std::uint8_t> WriteTwoPass(Writer&& writer)
{
    CMemStream measure;
    writer(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    if (!bytes.empty()) {
        CMemStream real(bytes.data(), std::uint32_t(bytes.size()));
        writer(real);
    }
    return bytes;
}
