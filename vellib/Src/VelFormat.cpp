#include "Src/VelFormat.h"

#include <cstdio>
#include <cstring>

namespace NVelLib {

std::int64_t CFormatArg::AsInt() const
{
    switch (m_kind) {
    case Kind::Signed:
    case Kind::Unsigned:
        return m_int;
    case Kind::Double:
        if (!(m_double == m_double) || m_double >= 9.2e18 || m_double <= -9.2e18)
            return 0;
        return static_cast<std::int64_t>(m_double);
    case Kind::Pointer:
        return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(m_pointer));
    default:
        return 0;
    }
}

double CFormatArg::AsDouble() const
{
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<double>(m_int);
    case Kind::Unsigned:
        return static_cast<double>(static_cast<std::uint64_t>(m_int));
    case Kind::Double:
        return m_double;
    default:
        return 0.0;
    }
}

const void* CFormatArg::AsPointer() const
{
    switch (m_kind) {
    case Kind::Pointer:
        return m_pointer;
    case Kind::Narrow:
        return m_narrow;
    case Kind::Wide:
        return m_wide;
    default:
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m_int));
    }
}

namespace {

// Output of either width with a length limit.
template <class Ch>
struct Sink {
    std::basic_string<Ch>& out;
    std::size_t limit;
    bool overflow = false;

    void Put(Ch c)
    {
        if (out.size() < limit)
            out.push_back(c);
        else
            overflow = true;
    }
    void Fill(Ch c, std::size_t n)
    {
        for (std::size_t i = 0; i < n && !overflow; ++i)
            Put(c);
    }
};

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    long width = -1;
    long precision = -1;
    enum class Length { None, hh, h, l, ll, L, I32, I64, Size } length = Length::None;
};

template <class Ch>
bool IsDigit(Ch c)
{
    return c >= Ch('0') && c <= Ch('9');
}

// Narrow text for a text conversion in the formatter's own or the other width.
template <class Ch>
std::basic_string<Ch> TextOf(const CFormatArg* arg)
{
    std::basic_string<Ch> text;
    const bool nullPointer = arg && arg->GetKind() == CFormatArg::Kind::Pointer && !arg->AsPointer();
    if (!arg || (!arg->IsText() && !nullPointer))
        return text;
    if (const char* n = arg->AsNarrow()) {
        for (const char* p = n; *p; ++p)
            text.push_back(static_cast<Ch>(static_cast<unsigned char>(*p)));
        return text;
    }
    if (const char16_t* w = arg->AsWide()) {
        for (const char16_t* p = w; *p; ++p)
            text.push_back(static_cast<Ch>(sizeof(Ch) == 1 ? (*p & 0xFF) : *p));
        return text;
    }
    static const char kNull[] = "(null)";
    for (const char* p = kNull; *p; ++p)
        text.push_back(static_cast<Ch>(*p));
    return text;
}

template <class Ch>
void PutPadded(Sink<Ch>& sink, const std::basic_string<Ch>& body, const Spec& spec, bool zeroPadAllowed)
{
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t pad = width > body.size() ? width - body.size() : 0;
    if (pad > sink.limit) {
        sink.overflow = true;
        return;
    }
    if (!spec.left)
        sink.Fill(Ch(spec.zero && zeroPadAllowed ? '0' : ' '), pad);
    for (Ch c : body)
        sink.Put(c);
    if (spec.left)
        sink.Fill(Ch(' '), pad);
}

// Numbers go through the C library with one checked conversion at a time.
std::string FormatNumber(char conversion, const Spec& spec, const CFormatArg* arg, std::size_t limit, bool& overflow)
{
    std::string f = "%";
    if (spec.left)
        f += '-';
    if (spec.plus)
        f += '+';
    if (spec.space)
        f += ' ';
    if (spec.alt)
        f += '#';
    if (spec.zero)
        f += '0';
    long precision = spec.precision;
    if (static_cast<std::size_t>(precision < 0 ? 0 : precision) > limit || static_cast<std::size_t>(spec.width < 0 ? 0 : spec.width) > limit) {
        overflow = true;
        return std::string();
    }
    if (spec.width >= 0)
        f += std::to_string(spec.width);
    if (precision >= 0) {
        f += '.';
        f += std::to_string(precision);
    }

    char buffer[512];
    std::string result;
    auto run = [&](auto value) {
        const int n = std::snprintf(buffer, sizeof buffer, f.c_str(), value);
        if (n < 0)
            return;
        if (static_cast<std::size_t>(n) < sizeof buffer) {
            result.assign(buffer, static_cast<std::size_t>(n));
            return;
        }
        result.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(result.data(), result.size(), f.c_str(), value);
        result.resize(static_cast<std::size_t>(n));
    };

    const std::int64_t raw = arg ? arg->AsInt() : 0;
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
        const bool isSigned = conversion == 'd' || conversion == 'i';
        f += "ll";
        f += conversion;
        std::int64_t sv = raw;
        std::uint64_t uv = static_cast<std::uint64_t>(raw);
        switch (spec.length) {
        case Spec::Length::hh:
            sv = static_cast<std::int8_t>(raw);
            uv = static_cast<std::uint8_t>(raw);
            break;
        case Spec::Length::h:
            sv = static_cast<std::int16_t>(raw);
            uv = static_cast<std::uint16_t>(raw);
            break;
        case Spec::Length::ll:
        case Spec::Length::I64:
        case Spec::Length::Size:
            break;
        default:  // int and long are 32-bit
            sv = static_cast<std::int32_t>(raw);
            uv = static_cast<std::uint32_t>(raw);
            break;
        }
        if (isSigned)
            run(static_cast<long long>(sv));
        else
            run(static_cast<unsigned long long>(uv));
        break;
    }
    case 'p': {
        const auto v = reinterpret_cast<std::uintptr_t>(arg ? arg->AsPointer() : nullptr);
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(sizeof(void*) * 2), static_cast<unsigned long long>(v));
        result = buffer;
        break;
    }
    default: {  // e E f F g G a A
        f += conversion;
        run(arg ? arg->AsDouble() : 0.0);
        break;
    }
    }
    return result;
}

template <class Ch>
bool FormatImpl(std::basic_string<Ch>& out, const Ch* format, const CFormatArg* args, std::size_t count, std::size_t limit)
{
    out.clear();
    Sink<Ch> sink{out, limit};
    if (!format)
        return true;
    std::size_t next = 0;
    auto take = [&]() -> const CFormatArg* { return next < count ? &args[next++] : nullptr; };
    auto takeInt = [&]() -> long {
        const CFormatArg* a = take();
        const std::int64_t v = a ? a->AsInt() : 0;
        return static_cast<long>(static_cast<std::int32_t>(v));
    };

    for (const Ch* p = format; *p && !sink.overflow;) {
        if (*p != Ch('%')) {
            sink.Put(*p++);
            continue;
        }
        const Ch* start = p++;
        if (*p == Ch('%')) {
            sink.Put(Ch('%'));
            ++p;
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == Ch('-'))
                spec.left = true;
            else if (*p == Ch('+'))
                spec.plus = true;
            else if (*p == Ch(' '))
                spec.space = true;
            else if (*p == Ch('#'))
                spec.alt = true;
            else if (*p == Ch('0'))
                spec.zero = true;
            else
                break;
        }
        if (*p == Ch('*')) {
            spec.width = takeInt();
            if (spec.width < 0) {
                spec.left = true;
                spec.width = spec.width == -2147483647L - 1 ? 0 : -spec.width;
            }
            ++p;
        } else if (IsDigit(*p)) {
            spec.width = 0;
            while (IsDigit(*p)) {
                spec.width = spec.width * 10 + (*p - Ch('0'));
                if (spec.width > 1000000)
                    spec.width = 1000000;
                ++p;
            }
        }
        if (*p == Ch('.')) {
            ++p;
            spec.precision = 0;
            if (*p == Ch('*')) {
                spec.precision = takeInt();
                ++p;
            } else {
                while (IsDigit(*p)) {
                    spec.precision = spec.precision * 10 + (*p - Ch('0'));
                    if (spec.precision > 1000000)
                        spec.precision = 1000000;
                    ++p;
                }
            }
        }
        // Length modifiers.
        if (*p == Ch('h')) {
            ++p;
            spec.length = Spec::Length::h;
            if (*p == Ch('h')) {
                ++p;
                spec.length = Spec::Length::hh;
            }
        } else if (*p == Ch('l')) {
            ++p;
            spec.length = Spec::Length::l;
            if (*p == Ch('l')) {
                ++p;
                spec.length = Spec::Length::ll;
            }
        } else if (*p == Ch('L')) {
            ++p;
            spec.length = Spec::Length::L;
        } else if (*p == Ch('I')) {
            if (p[1] == Ch('6') && p[2] == Ch('4')) {
                p += 3;
                spec.length = Spec::Length::I64;
            } else if (p[1] == Ch('3') && p[2] == Ch('2')) {
                p += 3;
                spec.length = Spec::Length::I32;
            } else {
                ++p;
                spec.length = Spec::Length::Size;
            }
        } else if (*p == Ch('z') || *p == Ch('j') || *p == Ch('t')) {
            ++p;
            spec.length = Spec::Length::Size;
        } else if (*p == Ch('w')) {
            ++p;
            spec.length = Spec::Length::l;
        }

        const Ch c = *p;
        if (!c) {
            // A cut-off conversion is written as it stands.
            for (const Ch* q = start; *q; ++q)
                sink.Put(*q);
            break;
        }
        ++p;
        switch (c) {
        case Ch('s'):
        case Ch('S'): {
            const CFormatArg* a = take();
            std::basic_string<Ch> text = TextOf<Ch>(a);
            if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
                text.resize(static_cast<std::size_t>(spec.precision));
            PutPadded(sink, text, spec, true);
            break;
        }
        case Ch('c'):
        case Ch('C'): {
            const CFormatArg* a = take();
            const std::int64_t v = a ? a->AsInt() : 0;
            // A narrow result keeps the low byte; a UTF-16 "%c" takes a whole unit, "%C" a byte.
            const bool wholeUnit = sizeof(Ch) == 2 && c == Ch('c');
            const std::basic_string<Ch> text(1, static_cast<Ch>(wholeUnit ? (v & 0xFFFF) : (v & 0xFF)));
            PutPadded(sink, text, spec, true);
            break;
        }
        case Ch('n'):
            take();  // never writes through an argument
            break;
        case Ch('d'):
        case Ch('i'):
        case Ch('u'):
        case Ch('o'):
        case Ch('x'):
        case Ch('X'):
        case Ch('p'):
        case Ch('e'):
        case Ch('E'):
        case Ch('f'):
        case Ch('F'):
        case Ch('g'):
        case Ch('G'):
        case Ch('a'):
        case Ch('A'): {
            const CFormatArg* a = take();
            bool overflow = false;
            const std::string number = FormatNumber(static_cast<char>(c), spec, a, limit, overflow);
            if (overflow) {
                sink.overflow = true;
                break;
            }
            for (char ch : number)
                sink.Put(static_cast<Ch>(static_cast<unsigned char>(ch)));
            break;
        }
        default:
            // An unknown conversion is written as it stands.
            for (const Ch* q = start; q != p; ++q)
                sink.Put(*q);
            break;
        }
    }
    return !sink.overflow;
}

}  // namespace

bool VelFormat(std::string& out, const char* format, const CFormatArg* args, std::size_t count, std::size_t limit)
{
    return FormatImpl(out, format, args, count, limit);
}

bool VelFormat(std::u16string& out, const char16_t* format, const CFormatArg* args, std::size_t count, std::size_t limit)
{
    return FormatImpl(out, format, args, count, limit);
}

}  // namespace NVelLib
