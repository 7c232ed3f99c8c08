/*
 * Turns a printf format and an array of typed arguments into a string, with one template serving
 * both character widths. FormatImpl walks the format, fills a Conversion for each percent sign and
 * takes arguments strictly in order. Text goes through TextOf and PutPadded, numbers through
 * FormatNumber, and the output lands in a Sink that enforces the limit. Once the sink's overflow
 * flag is set the walk stops and the caller gets false. No state survives a call.
 */
#include "Src/VelFormat.h"

#include <cstdio>
#include <cstring>

namespace NVelLib {

// An unsigned value above the signed range comes back negative with its bits intact; FormatNumber
// casts it back for the unsigned conversions. Text yields 0, not its address.
std::int64_t CFormatArg::AsInt() const
{
    switch (m_kind) {
    case Kind::Signed:
    case Kind::Unsigned:
        return m_int;
    case Kind::Double:
        // The self-comparison catches NaN. The bounds sit just inside the 64-bit range (about
        // 9.22e18), because casting a double outside it is undefined.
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
        // The field holds the bits of an unsigned value; without this cast 2^64-1 would turn into
        // -1.0.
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
        // Integers give their bits as an address. A Double leaves m_int at 0 and so gives null.
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m_int));
    }
}

namespace {

// Output of either width with a length limit.
template <class Ch>
struct Sink {
    // The caller's own string, so whatever was written before an overflow stays in it.
    std::basic_string<Ch>& out;
    std::size_t limit;
    bool overflow = false;

    // A result of exactly limit characters is no overflow; only the next one sets the flag, and it
    // is dropped.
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

// The -1 in width and precision means not given. For precision this differs from 0: "%.0s" prints
// nothing, "%s" the whole text.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    long width = -1;
    long precision = -1;
    // Matters to integer conversions only: hh and h narrow the value, ll, I64 and Size keep 64
    // bits, and the rest mean 32 bits.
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
    // A literal nullptr arrives as kind Pointer and counts as a null text here, while a pointer
    // that is not null gives an empty text.
    const bool nullPointer = arg && arg->GetKind() == CFormatArg::Kind::Pointer && !arg->AsPointer();
    if (!arg || (!arg->IsText() && !nullPointer))
        return text;
    // The argument's own kind decides how it is read, not the letter in the format, so a
    // mismatched "%s" or "%S" still reads the right width.
    if (const char* n = arg->AsNarrow()) {
        // Going through unsigned char keeps a byte such as 0xE4 at 0x00E4 in UTF-16; a signed char
        // would be extended to 0xFFE4.
        for (const char* p = n; *p; ++p)
            text.push_back(static_cast<Ch>(static_cast<unsigned char>(*p)));
        return text;
    }
    // A narrow result keeps the low byte of each unit, without a code page: U+20AC becomes 0xAC.
    if (const char16_t* w = arg->AsWide()) {
        for (const char16_t* p = w; *p; ++p)
            text.push_back(static_cast<Ch>(sizeof(Ch) == 1 ? (*p & 0xFF) : *p));
        return text;
    }
    // Reached for null texts only. Precision still cuts it later, so "%.3s" gives "(nu".
    static const char kNull[] = "(null)";
    for (const char* p = kNull; *p; ++p)
        text.push_back(static_cast<Ch>(*p));
    return text;
}

template <class Ch>
void PutPadded(Sink<Ch>& sink, const std::basic_string<Ch>& body, const Conversion& conv, bool zeroPadAllowed)
{
    const std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    const std::size_t pad = width > body.size() ? width - body.size() : 0;
    // Padding that cannot fit is refused at once, so a huge width does not first fill the output.
    if (pad > sink.limit) {
        sink.overflow = true;
        return;
    }
    // Zeros go on the left only: "%05s" with "ab" gives "000ab", while "%-05s" pads with spaces
    // behind the text.
    if (!conv.left)
        sink.Fill(Ch(conv.zero && zeroPadAllowed ? '0' : ' '), pad);
    for (Ch c : body)
        sink.Put(c);
    if (conv.left)
        sink.Fill(Ch(' '), pad);
}

// Numbers go through the C library with one checked conversion at a time.
std::string FormatNumber(char conversion, const Conversion& conv, const CFormatArg* arg, std::size_t limit,
                         bool& overflow)
{
    // The format for snprintf is rebuilt from the parsed fields, so it holds one conversion whose
    // type matches the value passed by run.
    std::string f = "%";
    if (conv.left)
        f += '-';
    if (conv.plus)
        f += '+';
    if (conv.space)
        f += ' ';
    if (conv.alt)
        f += '#';
    if (conv.zero)
        f += '0';
    long precision = conv.precision;
    // Checked before snprintf runs, so that width and precision cannot demand a buffer far beyond
    // the limit.
    if (static_cast<std::size_t>(precision < 0 ? 0 : precision) > limit ||
        static_cast<std::size_t>(conv.width < 0 ? 0 : conv.width) > limit) {
        overflow = true;
        return std::string();
    }
    if (conv.width >= 0)
        f += std::to_string(conv.width);
    // A negative precision from "*" is left out, which C treats as none given.
    if (precision >= 0) {
        f += '.';
        f += std::to_string(precision);
    }

    char buffer[512];
    std::string result;
    // snprintf answers the length it needs without the terminator. Short results come from the
    // stack buffer; "%.600f" of 1.0 needs 602 characters and takes the second pass.
    auto run = [&](auto value) {
        const int n = std::snprintf(buffer, sizeof buffer, f.c_str(), value);
        if (n < 0)
            return;
        if (static_cast<std::size_t>(n) < sizeof buffer) {
            result.assign(buffer, static_cast<std::size_t>(n));
            return;
        }
        // One extra character leaves room for the terminator, which the last resize removes.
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
        // The value is always passed as 64-bit; the length modifier acts through the casts below.
        // For example 300 with "%hhd" becomes 44, and -1 with "%u" becomes 4294967295.
        f += "ll";
        f += conversion;
        std::int64_t sv = raw;
        std::uint64_t uv = static_cast<std::uint64_t>(raw);
        switch (conv.length) {
        case Conversion::Length::hh:
            sv = static_cast<std::int8_t>(raw);
            uv = static_cast<std::uint8_t>(raw);
            break;
        case Conversion::Length::h:
            sv = static_cast<std::int16_t>(raw);
            uv = static_cast<std::uint16_t>(raw);
            break;
        case Conversion::Length::ll:
        case Conversion::Length::I64:
        case Conversion::Length::Size:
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
        // Upper-case digits at the full pointer width without a prefix; flags, width and precision
        // are ignored.
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                      static_cast<unsigned long long>(v));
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

// Each branch of the main loop must advance p itself, as the loop header does not.
template <class Ch>
bool FormatImpl(std::basic_string<Ch>& out, const Ch* format, const CFormatArg* args, std::size_t count,
                std::size_t limit)
{
    // Cleared before any argument is read, so out must not hold the format or an argument's text.
    out.clear();
    Sink<Ch> sink{out, limit};
    if (!format)
        return true;
    std::size_t next = 0;
    // Past the last argument this gives null and leaves next alone, so a format with too many
    // conversions never reads beyond the array.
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
        Conversion conv;
        // Flags may repeat and come in any order. Leading zeros end here, so "%05d" gives the zero
        // flag and width 5.
        for (;; ++p) {
            if (*p == Ch('-'))
                conv.left = true;
            else if (*p == Ch('+'))
                conv.plus = true;
            else if (*p == Ch(' '))
                conv.space = true;
            else if (*p == Ch('#'))
                conv.alt = true;
            else if (*p == Ch('0'))
                conv.zero = true;
            else
                break;
        }
        if (*p == Ch('*')) {
            conv.width = takeInt();
            // As in C, a negative "*" width means left-aligned. The smallest 32-bit value has no
            // positive counterpart in a 32-bit long and becomes 0.
            if (conv.width < 0) {
                conv.left = true;
                conv.width = conv.width == -2147483647L - 1 ? 0 : -conv.width;
            }
            ++p;
        } else if (IsDigit(*p)) {
            conv.width = 0;
            while (IsDigit(*p)) {
                conv.width = conv.width * 10 + (*p - Ch('0'));
                // The cap keeps the multiplication by ten from overflowing on a long run of
                // digits.
                if (conv.width > 1000000)
                    conv.width = 1000000;
                ++p;
            }
        }
        if (*p == Ch('.')) {
            ++p;
            conv.precision = 0;
            if (*p == Ch('*')) {
                conv.precision = takeInt();
                ++p;
            } else {
                while (IsDigit(*p)) {
                    conv.precision = conv.precision * 10 + (*p - Ch('0'));
                    if (conv.precision > 1000000)
                        conv.precision = 1000000;
                    ++p;
                }
            }
        }
        // Length modifiers.
        if (*p == Ch('h')) {
            ++p;
            conv.length = Conversion::Length::h;
            if (*p == Ch('h')) {
                ++p;
                conv.length = Conversion::Length::hh;
            }
        } else if (*p == Ch('l')) {
            ++p;
            conv.length = Conversion::Length::l;
            if (*p == Ch('l')) {
                ++p;
                conv.length = Conversion::Length::ll;
            }
        } else if (*p == Ch('L')) {
            ++p;
            conv.length = Conversion::Length::L;
        } else if (*p == Ch('I')) {
            // p[2] is read only after p[1] has matched, so the look-ahead cannot pass the
            // terminator.
            if (p[1] == Ch('6') && p[2] == Ch('4')) {
                p += 3;
                conv.length = Conversion::Length::I64;
            } else if (p[1] == Ch('3') && p[2] == Ch('2')) {
                p += 3;
                conv.length = Conversion::Length::I32;
            } else {
                ++p;
                conv.length = Conversion::Length::Size;
            }
        } else if (*p == Ch('z') || *p == Ch('j') || *p == Ch('t')) {
            ++p;
            conv.length = Conversion::Length::Size;
        } else if (*p == Ch('w')) {
            ++p;
            conv.length = Conversion::Length::l;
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
            // Cut before padding: "%5.2s" with "abc" gives three spaces and "ab".
            if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision))
                text.resize(static_cast<std::size_t>(conv.precision));
            PutPadded(sink, text, conv, true);
            break;
        }
        case Ch('c'):
        case Ch('C'): {
            const CFormatArg* a = take();
            const std::int64_t v = a ? a->AsInt() : 0;
            // A narrow result keeps the low byte; a UTF-16 "%c" takes a whole unit, "%C" a byte.
            const bool wholeUnit = sizeof(Ch) == 2 && c == Ch('c');
            const std::basic_string<Ch> text(1, static_cast<Ch>(wholeUnit ? (v & 0xFFFF) : (v & 0xFF)));
            PutPadded(sink, text, conv, true);
            break;
        }
        case Ch('n'):
            // The argument is still used up, so the conversions after it keep their own.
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
            // Width and padding are already in the returned text, so it bypasses PutPadded.
            const std::string number = FormatNumber(static_cast<char>(c), conv, a, limit, overflow);
            if (overflow) {
                sink.overflow = true;
                break;
            }
            for (char ch : number)
                sink.Put(static_cast<Ch>(static_cast<unsigned char>(ch)));
            break;
        }
        // p already stands behind the letter, so the copy includes it. No argument is taken except
        // for a "*".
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

bool VelFormat(std::u16string& out, const char16_t* format, const CFormatArg* args, std::size_t count,
               std::size_t limit)
{
    return FormatImpl(out, format, args, count, limit);
}

}  // namespace NVelLib
