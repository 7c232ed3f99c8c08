/*
 * Cuts a marked-up text into runs by alternating two searches: FindNextTag finds a tag and
 * CloseTag the end that matches it. The two share m_current, which names the tag found last and so
 * tells TagLength how far to step over it. ParseText emits the text before, inside and between
 * paragraphs, while a basefont element changes the font that Emit stamps on later runs.
 */
#include "Src/CTextparser.h"

#include "Src/VelLibConstants.h"

namespace NVelLib {

namespace {

// These number the entries of m_tags. Opening tags are even and the matching end tag is one
// higher; FindNextTag relies on the parity.
constexpr int kParagraph = 0;
constexpr int kParagraphEnd = 1;
constexpr int kBaseFont = 2;
constexpr int kBaseFontEnd = 3;

// A decimal integer as the C library reads one: leading white space, a sign, digits up to the
// first other character; nothing readable gives 0.
std::int32_t ToInt(const std::u16string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    std::int64_t v = 0;
    // Growth stops once v reaches 0x80000000, so the 64-bit value cannot overflow however many
    // digits follow. "99999999999" ends as 2147483647, with a minus sign as -2147483648.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        if (v < 0x80000000LL)
            v = v * 10 + (s[i] - u'0');
    if (v > 0x7FFFFFFFLL)
        v = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return static_cast<std::int32_t>(negative ? -v : v);
}

// The characters between the first double quote at or after from and the next one; empty
// when there is no such pair.
std::u16string QuotedValue(const std::u16string& text, std::size_t from)
{
    const std::size_t open = text.find(u'"', from);
    if (open == std::u16string::npos)
        return {};
    const std::size_t close = text.find(u'"', open + 1);
    if (close == std::u16string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

}  // namespace

CTextparser::CTextparser() : CObject(std::string(), nullptr)
{
    // "<basefont" has no closing bracket because attributes follow it; stepping over its length
    // lands CloseTag right where they begin.
    m_tags = {
        {kParagraph, u"<p>"}, {kParagraphEnd, u"</p>"}, {kBaseFont, u"<basefont"}, {kBaseFontEnd, u"</basefont>"}};
    m_attributes = {{0, u"size="}, {1, u"color="}, {2, u"face="}};
}

CTextparser::~CTextparser() = default;

const std::string& CTextparser::ClassName() const
{
    return ClassNames::CTextparser;
}

std::size_t CTextparser::TagLength() const
{
    const auto it = m_tags.find(m_current);
    return it == m_tags.end() ? 0 : it->second.size();
}

int CTextparser::FindNextTag(const std::u16string& text, std::size_t from)
{
    // Tags are tried in number order, so the position returned is that of the lowest-numbered tag
    // present, which need not be the nearest one.
    for (const auto& [number, tag] : m_tags) {
        const std::size_t at = text.find(tag, from);
        if (at == std::u16string::npos)
            continue;
        if (number % 2 == 0)
            m_current = number;
        return static_cast<int>(at);
    }
    return -1;
}

int CTextparser::CloseTag(const std::u16string& text, std::size_t from)
{
    if (m_current == kParagraph) {
        // Switched before the search so that TagLength measures the end tag when ParseText steps
        // over it.
        m_current = kParagraphEnd;
        const std::size_t at = text.find(m_tags[kParagraphEnd], from);
        return at == std::u16string::npos ? -1 : static_cast<int>(at);
    }
    if (m_current != kBaseFont)
        return -1;
    for (const auto& [number, name] : m_attributes) {
        const std::size_t at = text.find(name, from);
        if (at == std::u16string::npos)
            continue;
        const std::u16string value = QuotedValue(text, at);
        if (number == 0) {
            // "12x20" gives width 12 and height 20.
            const std::size_t x = value.find(u'x');
            if (x != std::u16string::npos) {
                m_width = ToInt(value.substr(0, x));
                m_height = ToInt(value.substr(x + 1));
            } else {
                m_width = ToInt(value);
                m_height = ToInt(value.substr(0, value.empty() ? 0 : value.size() - 1));
            }
        } else if (number == 2 && !value.empty()) {
            m_face.clear();
            for (char16_t c : value)
                m_face.push_back(static_cast<char>(c & 0xFF));
        }
        // The colour is read and not used.
    }
    m_current = kBaseFontEnd;
    const std::size_t at = text.find(m_tags[kBaseFontEnd], from);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

void CTextparser::Emit(const std::u16string& text, int start, int end)
{
    CTextRun run;
    run.start = start;
    run.end = end;
    // A negative end means up to the end of the text; the run then keeps -1 as its end.
    run.text = end < 0 ? text.substr(static_cast<std::size_t>(start))
                       : text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    if (!m_face.empty()) {
        run.face = m_face;
        run.width = m_width;
        run.height = m_height;
        run.colour = m_colour;
    }
    m_runs.push_back(std::move(run));
}

bool CTextparser::ParseText(std::u16string text)
{
    m_runs.clear();
    if (text.empty())
        return false;
    const int length = static_cast<int>(text.size());
    int pos = 0;
    int last = -1;
    int content = -1;
    for (;;) {
        const int d = FindNextTag(text, static_cast<std::size_t>(pos));
        // Before the first tag, content is still -1 and the text from 0 to d becomes a run; with
        // no tag at all, that is the whole text. Later rounds emit what lies between the previous
        // end tag and the next tag.
        if (d != 0 && content == -1)
            Emit(text, 0, d);
        else if (last >= 0 && last < d)
            Emit(text, last, d);
        if (d == -1) {
            if (last >= 0)
                Emit(text, last, -1);
            break;
        }
        // For "<p>Hi</p>": d is 0, content 3, e 5 and last 9, which equals the length, so the
        // single run "Hi" covers 3 to 5 and the loop ends.
        content = d + static_cast<int>(TagLength());
        const int e = CloseTag(text, static_cast<std::size_t>(content));
        // Without the matching end tag the cutting stops; the runs made so far stay and the result
        // is still true.
        if (e == -1)
            break;
        last = e + static_cast<int>(TagLength());
        if (m_current == kParagraphEnd)
            Emit(text, content, e);
        pos = last;
        if (pos >= length)
            break;
    }
    return true;
}

}  // namespace NVelLib
