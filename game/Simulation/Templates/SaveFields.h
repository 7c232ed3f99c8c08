// One description per save block. A class lists what it saves once, in
//
//     template <class V> void Fields(V& v);
//
// and the writer and the reader both walk that list: `CFieldWriter` stores each field (on a
// measuring stream it is the measuring pass), `CFieldReader` reads it back. A field names its
// stored width (`U8` ... `S64`, `Handle`, `Text8`, `Text16`); arrays and arrays of arrays are
// stored element by element at that width, `Bytes` stores a byte array in one piece, and `List`
// walks the elements of a list whose count stands before them. Fields that only some save
// versions hold go through `Since(n)`, `Until(n)` or `Versions(since, until)`, each with the
// value the reader gives a field that an older or newer save does not hold. `Marker`,
// `Presence`, `Check`, `AtMost`, `Room` and `RaiseTo` carry the block's marker bytes, presence
// bytes, read limits and the least value a field is read as; `Block` nests an object that keeps
// its own MemoryWrite/MemoryRead (a slot array, a record another block owns). Work only the
// reader does (making a table before it is read) goes under `if constexpr (V::IS_READER)`.
//
// `Slots` walks a table of object pointers (a slot array's or an object manager's), a presence
// byte per slot and the part of each occupied slot; `Records` walks a run of records kept inline,
// each through its own MemoryWrite/MemoryRead.
//
// The writer writes the newest layout: a field that ends at a version (`Until`) is not written.
// `WriteFields`, `ReadFields` and `MeasureFields` are the entry points; `TSavedFields` gives a
// class's virtual MemoryWrite/MemoryRead from its Fields.
#pragma once

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace NSaveFields {

// The version the writer writes: newer than every version a field can name.
constexpr std::uint32_t NEWEST = 0xffffffffu;

template <class T>
concept Range = requires(T& t)
{
    std::begin(t);
    std::end(t);
};

template <class T>
concept HandleType = std::is_base_of_v<CObjectHandle, T>;

// A handle or an array of them.
template <class T>
concept Handles = HandleType<T> ||
    (Range<T>&& HandleType<std::remove_cvref_t<decltype(*std::begin(std::declval<T&>()))>>);

// The named widths, shared by the visitors and their version views. D provides
// `template <class W, class T, class... A> void Value(T& field, A&&... dflt)`.
template <class D>
class TWidths {
public:
    template <class T, class... A>
    void U8(T& f, const A&... a)
    {
        Self().template Value<std::uint8_t>(f, a...);
    }
    template <class T, class... A>
    void U16(T& f, const A&... a)
    {
        Self().template Value<std::uint16_t>(f, a...);
    }
    template <class T, class... A>
    void U32(T& f, const A&... a)
    {
        Self().template Value<std::uint32_t>(f, a...);
    }
    template <class T, class... A>
    void U64(T& f, const A&... a)
    {
        Self().template Value<std::uint64_t>(f, a...);
    }
    template <class T, class... A>
    void S8(T& f, const A&... a)
    {
        Self().template Value<std::int8_t>(f, a...);
    }
    template <class T, class... A>
    void S16(T& f, const A&... a)
    {
        Self().template Value<std::int16_t>(f, a...);
    }
    template <class T, class... A>
    void S32(T& f, const A&... a)
    {
        Self().template Value<std::int32_t>(f, a...);
    }
    template <class T, class... A>
    void S64(T& f, const A&... a)
    {
        Self().template Value<std::int64_t>(f, a...);
    }

private:
    D& Self() { return static_cast<D&>(*this); }
};

// The fields of one version range; made by a visitor's Since, Until and Versions. Each field
// gets the default that the reader stores when the save being read does not hold it (a value
// initialised one when none is given).
template <class V>
class TWhen : public TWidths<TWhen<V>> {
public:
    TWhen(V& v, bool holds) : m_v(v), m_holds(holds) {}

    // True when the stream being written or read holds these fields.
    bool Holds() const { return m_holds; }

    template <class W, class T, class... A>
    void Value(T& f, const A&... dflt)
    {
        static_assert(sizeof...(A) <= 1, "one default per field");
        if (m_holds)
            m_v.template Value<W>(f);
        else if constexpr (V::IS_READER)
            Default(f, dflt...);
    }
    template <Handles H>
    void Handle(H& h)
    {
        if (m_holds)
            m_v.Handle(h);
        else if constexpr (V::IS_READER)
            EmptyHandles(h);
    }
    void Text8(std::string& text)
    {
        if (m_holds)
            m_v.Text8(text);
        else if constexpr (V::IS_READER)
            text.clear();
    }
    void Text16(std::u16string& text)
    {
        if (m_holds)
            m_v.Text16(text);
        else if constexpr (V::IS_READER)
            text.clear();
    }
    // Bytes without meaning: zeros when written, passed over when read.
    void Skip(std::uint32_t n)
    {
        if (m_holds)
            m_v.Skip(n);
    }

private:
    template <class H>
    static void EmptyHandles(H& h)
    {
        if constexpr (HandleType<H>) {
            h = H();
        } else {
            for (auto& e : h)
                EmptyHandles(e);
        }
    }
    template <class T>
    static void Default(T& f)
    {
        f = T{};
    }
    template <class T, class A>
    static void Default(T& f, const A& dflt)
    {
        f = static_cast<T>(dflt);
    }

    V& m_v;
    bool m_holds;
};

// What the writer and the reader share: the version views and the nested objects.
template <class D>
class TVisitor : public TWidths<D> {
public:
    explicit TVisitor(std::uint32_t version) : m_version(version) {}

    std::uint32_t GetVersion() const { return m_version; }

    // Fields held from version `since` on, up to version `until`, and both bounds.
    TWhen<D> Since(std::uint32_t since) { return Versions(since, NEWEST); }
    TWhen<D> Until(std::uint32_t until) { return Versions(0, until); }
    TWhen<D> Versions(std::uint32_t since, std::uint32_t until)
    {
        return TWhen<D>(Self(), since <= m_version && m_version <= until);
    }

    // A nested object saved through its own field list.
    template <class T>
    void Object(T& object)
    {
        object.Fields(Self());
    }

    // The elements of a list whose count stands before them: the writer walks the list, the
    // reader appends `count` elements, each read whole by `field` before it joins the list.
    template <class C, class F>
    void List(C& list, std::uint64_t count, F&& field)
    {
        if constexpr (D::IS_READER) {
            for (std::uint64_t i = 0; i < count; ++i) {
                typename C::value_type element{};
                field(element);
                list.push_back(std::move(element));
            }
        } else {
            for (auto& element : list)
                field(element);
        }
    }

    // A table of object pointers, null for an empty slot: per slot a presence byte, and for an
    // occupied slot what `part(object, slot)` walks. The reader's part makes the object and stores
    // it in `object` before it reads the rest, so a read that fails leaves every object it made in
    // the table. Given a module and a number, the reader refuses a presence byte other than 0 and
    // 1; without them any byte but 0 stands for an occupied slot.
    template <class P, class F, class... Refusal>
    void Slots(std::span<P*> table, F&& part, const Refusal&... refusal)
    {
        static_assert(sizeof...(Refusal) == 0 || sizeof...(Refusal) == 2, "a module and a number");
        for (std::size_t slot = 0; slot < table.size(); ++slot) {
            if (Self().Presence(table[slot] != nullptr, refusal...))
                part(table[slot], std::uint32_t(slot));
        }
    }
    // Records kept inline, each walked through its own block.
    template <class R>
    void Records(std::span<R> records)
    {
        for (R& record : records)
            Self().Block(record);
    }

private:
    D& Self() { return static_cast<D&>(*this); }

    std::uint32_t m_version;
};

}  // namespace NSaveFields

class CFieldWriter : public NSaveFields::TVisitor<CFieldWriter> {
public:
    static constexpr bool IS_READER = false;

    explicit CFieldWriter(CMemStream& stream) : TVisitor(NSaveFields::NEWEST), m_stream(stream) {}

    CMemStream& GetStream() { return m_stream; }

    template <class W, class T>
    void Value(T& f)
    {
        if constexpr (NSaveFields::Range<T>) {
            for (auto& e : f)
                Value<W>(e);
        } else {
            m_stream.WriteValue(static_cast<W>(f));
        }
    }
    template <NSaveFields::Handles H>
    void Handle(H& h)
    {
        if constexpr (NSaveFields::HandleType<H>) {
            m_stream.WriteHandle(h);
        } else {
            for (auto& e : h)
                Handle(e);
        }
    }
    // Zero-terminated 8-bit and UTF-16 texts.
    void Text8(std::string& text) { m_stream.WriteText(text); }
    void Text16(std::u16string& text)
    {
        for (char16_t c : text)
            m_stream.WriteU16(std::uint16_t(c));
        m_stream.WriteU16(0);
    }
    // A UTF-16 text that the reader refuses once it reaches `limit` characters with its terminator.
    void Text16(std::u16string& text, std::size_t /*limit*/, const char* /*module*/, std::int32_t /*number*/)
    {
        Text16(text);
    }
    void Skip(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            m_stream.WriteU8(0);
    }
    // A run of bytes stored as they stand, in one piece.
    template <std::size_t N>
    void Bytes(std::uint8_t (&bytes)[N])
    {
        m_stream.Write(bytes, std::uint32_t(N));
    }
    // A nested object that keeps its own MemoryWrite (or Write).
    template <class T>
    void Block(T& object)
    {
        if constexpr (requires { object.MemoryWrite(m_stream); })
            object.MemoryWrite(m_stream);
        else
            object.Write(m_stream);
    }
    // A value only the writer makes (worked out from other fields); the reader drops it.
    template <class W>
    void Unread(W value)
    {
        m_stream.WriteValue(value);
    }
    void Marker(std::uint8_t marker, const char* /*module*/, std::int32_t /*number*/) { m_stream.WriteU8(marker); }
    // A presence byte: 1 when the part that follows is saved, else 0. The part follows only when
    // the answer is true.
    bool Presence(bool present)
    {
        m_stream.WriteU8(present ? 1 : 0);
        return present;
    }
    // A presence byte the reader takes only as 0 or 1.
    bool Presence(bool present, const char* /*module*/, std::int32_t /*number*/) { return Presence(present); }
    // Read limits; the writer has nothing to check.
    void Check(bool /*holds*/, const char* /*module*/, std::int32_t /*number*/) {}
    template <class T, class M>
    void AtMost(const T& /*f*/, const M& /*most*/, const char* /*module*/, std::int32_t /*number*/)
    {
    }
    void Room(std::uint64_t /*bytes*/, const char* /*module*/, std::int32_t /*number*/) {}
    template <class T, class M>
    void RaiseTo(T& /*f*/, const M& /*least*/)
    {
    }

private:
    CMemStream& m_stream;
};

class CFieldReader : public NSaveFields::TVisitor<CFieldReader> {
public:
    static constexpr bool IS_READER = true;

    CFieldReader(CMemStream& stream, std::uint32_t version) : TVisitor(version), m_stream(stream) {}

    CMemStream& GetStream() { return m_stream; }

    template <class W, class T>
    void Value(T& f)
    {
        if constexpr (NSaveFields::Range<T>) {
            for (auto& e : f)
                Value<W>(e);
        } else {
            f = static_cast<T>(m_stream.ReadValue<W>());
        }
    }
    // A typed handle expects its own type: a value of another type becomes its empty handle.
    template <NSaveFields::Handles H>
    void Handle(H& h)
    {
        if constexpr (NSaveFields::HandleType<H>) {
            if constexpr (!std::is_same_v<H, CObjectHandle>)
                h = H();
            m_stream.ReadHandle(h);
        } else {
            for (auto& e : h)
                Handle(e);
        }
    }
    // Every read checks the bytes left, so a text without its terminator ends in CLoadExeption.
    void Text8(std::string& text) { text = m_stream.ReadText(); }
    void Text16(std::u16string& text)
    {
        text.clear();
        for (std::uint16_t c = m_stream.ReadU16(); c != 0; c = m_stream.ReadU16())
            text.push_back(char16_t(c));
    }
    // Throws CLoadExeption(module, number) as soon as the text and its terminator pass `limit`.
    void Text16(std::u16string& text, std::size_t limit, const char* module, std::int32_t number)
    {
        text.clear();
        for (std::uint16_t c = m_stream.ReadU16(); c != 0; c = m_stream.ReadU16()) {
            Check(text.size() + 1 < limit, module, number);
            text.push_back(char16_t(c));
        }
    }
    void Skip(std::uint32_t n) { m_stream.Read(nullptr, n); }
    // The run is refused whole when the stream is shorter.
    template <std::size_t N>
    void Bytes(std::uint8_t (&bytes)[N])
    {
        m_stream.Read(bytes, std::uint32_t(N));
    }
    // A nested object that keeps its own MemoryRead (or Read, with or without the version).
    template <class T>
    void Block(T& object)
    {
        if constexpr (requires { object.MemoryRead(m_stream, GetVersion()); })
            object.MemoryRead(m_stream, GetVersion());
        else if constexpr (requires { object.Read(m_stream, GetVersion()); })
            object.Read(m_stream, GetVersion());
        else
            object.Read(m_stream);
    }
    template <class W>
    void Unread(W /*value*/)
    {
        m_stream.ReadValue<W>();
    }
    void Marker(std::uint8_t marker, const char* module, std::int32_t number)
    {
        m_stream.ReadMarker(marker, module, number);
    }
    bool Presence(bool /*present*/) { return m_stream.ReadU8() != 0; }
    // Throws CLoadExeption(module, number) for a presence byte other than 0 and 1.
    bool Presence(bool /*present*/, const char* module, std::int32_t number)
    {
        const std::uint8_t flag = m_stream.ReadU8();
        Check(flag <= 1, module, number);
        return flag != 0;
    }
    // Throws CLoadExeption(module, number) when what was read breaks the limit.
    void Check(bool holds, const char* module, std::int32_t number)
    {
        if (!holds)
            throw CLoadExeption(module, number);
    }
    template <class T, class M>
    void AtMost(const T& f, const M& most, const char* module, std::int32_t number)
    {
        Check(f <= most, module, number);
    }
    // Refuses a count whose bytes the rest of the stream cannot hold, before anything is allocated.
    void Room(std::uint64_t bytes, const char* module, std::int32_t number)
    {
        Check(bytes <= m_stream.GetRemaining(), module, number);
    }
    // A value read below the least is taken as the least.
    template <class T, class M>
    void RaiseTo(T& f, const M& least)
    {
        if (f < least)
            f = static_cast<T>(least);
    }

private:
    CMemStream& m_stream;
};

// The entry points. The writer walks the same (non-const) Fields as the reader and changes
// nothing.
template <class T>
void WriteFields(CMemStream& stream, const T& object)
{
    CFieldWriter writer(stream);
    const_cast<T&>(object).Fields(writer);
}

template <class T>
void ReadFields(CMemStream& stream, std::uint32_t version, T& object)
{
    CFieldReader reader(stream, version);
    object.Fields(reader);
}

template <class T>
std::uint32_t MeasureFields(const T& object)
{
    CMemStream measure;
    WriteFields(measure, object);
    return measure.GetPosition();
}

// MemoryWrite and MemoryRead of a class T deriving from Base, from T's Fields.
template <class T, class Base>
class TSavedFields : public Base {
public:
    using Base::Base;

    void MemoryWrite(CMemStream& stream) const override { WriteFields(stream, static_cast<const T&>(*this)); }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        ReadFields(stream, version, static_cast<T&>(*this));
    }
};
