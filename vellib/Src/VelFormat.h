// The library's printf: formats with Microsoft's rules from typed arguments, so that a format
// text from data can never read an argument that was not passed or read one as another type.
//
// In the narrow formatter "%s" and "%c" take narrow text, "%S" and "%C" UTF-16 text; in the
// UTF-16 formatter the other way round. "%ld" is 32-bit (a long of the original), "%I64d" and
// "%lld" 64-bit. A missing argument formats as nothing; an argument of the wrong kind is
// converted (a number for "%s" formats as nothing, text for "%d" as 0). "%n" writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace NVelLib {

class CFormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Narrow, Wide, Pointer };

    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    CFormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_int = static_cast<std::int64_t>(v);
        } else {
            m_kind = Kind::Unsigned;
            m_int = static_cast<std::int64_t>(static_cast<std::uint64_t>(v));
        }
    }
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    CFormatArg(T v) : CFormatArg(static_cast<std::underlying_type_t<T>>(v))
    {
    }
    CFormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    CFormatArg(float v) : m_kind(Kind::Double), m_double(v) {}
    CFormatArg(long double v) : m_kind(Kind::Double), m_double(static_cast<double>(v)) {}
    CFormatArg(const char* s) : m_kind(Kind::Narrow), m_narrow(s) {}
    CFormatArg(char* s) : m_kind(Kind::Narrow), m_narrow(s) {}
    CFormatArg(const unsigned char* s) : m_kind(Kind::Narrow), m_narrow(reinterpret_cast<const char*>(s)) {}
    CFormatArg(const std::string& s) : m_kind(Kind::Narrow), m_narrow(s.c_str()) {}
    CFormatArg(const char16_t* s) : m_kind(Kind::Wide), m_wide(s) {}
    CFormatArg(char16_t* s) : m_kind(Kind::Wide), m_wide(s) {}
    CFormatArg(const std::u16string& s) : m_kind(Kind::Wide), m_wide(s.c_str()) {}
    CFormatArg(std::nullptr_t) : m_kind(Kind::Pointer) {}
    template <class T>
    CFormatArg(T* p) : m_kind(Kind::Pointer), m_pointer(const_cast<void*>(static_cast<const void*>(p)))
    {
    }

    Kind GetKind() const { return m_kind; }
    std::int64_t AsInt() const;
    double AsDouble() const;
    // Null for arguments that are not text (and for a null text).
    const char* AsNarrow() const { return m_kind == Kind::Narrow ? m_narrow : nullptr; }
    const char16_t* AsWide() const { return m_kind == Kind::Wide ? m_wide : nullptr; }
    bool IsText() const { return m_kind == Kind::Narrow || m_kind == Kind::Wide; }
    const void* AsPointer() const;

private:
    Kind m_kind = Kind::Signed;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    const char* m_narrow = nullptr;
    const char16_t* m_wide = nullptr;
    void* m_pointer = nullptr;
};

// Formats into out (which is cleared first). Returns false when the result would be longer
// than limit characters; out then holds its first limit characters.
bool VelFormat(std::string& out, const char* format, const CFormatArg* args, std::size_t count, std::size_t limit);
bool VelFormat(std::u16string& out, const char16_t* format, const CFormatArg* args, std::size_t count,
               std::size_t limit);

}  // namespace NVelLib
