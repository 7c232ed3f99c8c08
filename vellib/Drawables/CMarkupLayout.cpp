/*
 * Turns text with tags in angle brackets into positioned runs, appended to the caller's vector.
 * LayOutWords and LayOutChars cut the text into units; Pieces splits a unit into plain text, which
 * AddTextRun measures, and tags, which ApplyTag turns into style changes, pictures, tabs or line
 * ends. New runs wait in m_pending with a size but no final place until PlaceUnit or
 * PlaceUnitChars finds room at the pen and SetPendingRuns moves them to m_runs. Finish then shifts
 * the placed runs line by line for the alignment and returns the lowest edge.
 */
#include "Drawables/CMarkupLayout.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CResManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {

// A line height or a gap named in the text is a screen distance: kept to what a 16-bit
// coordinate holds, so that a page of huge values moves the pen without overflowing it.
int ClampToScreen(std::int32_t n)
{
    return std::clamp(n, -32768, 32767);
}

// A newline counts as an ordinary blank: it separates words but does not end a line. Line ends
// come from the tags or from a lack of room.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Where CharSegmentEnd may end a segment: after a blank, or after the ideographic comma (U+3001)
// or full stop (U+3002), which have no blank behind them.
bool IsBreak(char16_t c)
{
    return IsBlank(c) || c == u'\x3001' || c == u'\x3002';
}

// ASCII digits only, so a number in full-width digits can still be split between two lines.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Folds ASCII letters only. Both strings must end together: "T" matches "t" but not "TS", so the
// order of the tests in ApplyTag does not matter for commands that share a first letter.
bool SameNoCase(const std::u16string& a, const char16_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return i == a.size() && !b[i];
}

// A signed number with its base from the prefix (0x hexadecimal, a leading 0 octal); false when
// no digit is read. Colours above 0x7fffffff keep their 32 bits.
bool ParseNumber(const std::u16string& text, std::int32_t& out)
{
    // Reading stops at the first character beyond ASCII, and strtoll ignores what follows the
    // digits: "20px" gives 20, "0x10" gives 16 and "010" gives 8.
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7f)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 0);
    if (end == begin)
        return false;
    // Going through unsigned keeps the low 32 bits: "0xff102030" becomes a negative int32_t, and
    // the colour tags cast it back to 0xff102030.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(v)));
    return true;
}

// The template drawable of a picture, made from its file through the factory; null when it
// cannot be made.
std::unique_ptr<CDrawable> MakeTemplate(const std::u16string& name)
{
    if (!g_pDrawableFab || name.empty())
        return nullptr;
    std::string narrow;
    std_WStringToString(name, narrow);
    try {
        return std::unique_ptr<CDrawable>(g_pDrawableFab->CreateType(nullptr, narrow.c_str(), nullptr, ""));
    } catch (const NOrvane::CException&) {
        return nullptr;  // the factory's load failure and the file's own exceptions
    }
}

}  // namespace

// m_firstRun records how many runs the vector already held, so that Finish moves only the ones
// this layout adds.
CMarkupLayout::CMarkupLayout(const SMarkupBox& box, std::vector<CMarkupRun>& runs)
    : m_box(box), m_runs(runs), m_firstRun(runs.size())
{
    // m_style is the pattern that AddTextRun and AddPicture copy for a new run. Tags edit it, so a
    // change reaches the runs made after the tag and not those already pending.
    m_style.font = box.font;
    m_style.align = box.horAlign;
    m_style.textColour = box.textColour;
    m_style.shadowColour = box.shadowColour;
    m_style.shadowType = box.shadowType;
    m_style.shadowSize = static_cast<std::int16_t>(box.shadowSize);
    m_style.flow = CMarkupRun::FLOW_NORMAL;
    m_penX = box.offset.x;
    m_penY = box.offset.y;
    // Needs m_style.font, so it has to come after the style is filled in.
    m_lineHeight = NaturalLineHeight();
    m_baseline = box.font ? box.font->GetBaselineHeight() : 0;
    m_nameBase = box.name + "_TEXBOXEX_SUB";
    m_lowest = box.offset.y;
    m_rightmost = box.offset.x;
    m_startY = box.offset.y;
}

int CMarkupLayout::CharHeight() const
{
    return m_style.font ? m_style.font->CharHeight() : 0;
}

// The character height plus an eighth of it: 16 gives 16 + 2 = 18. Without a font the result is 0,
// a line height for which PlaceUnit and PlaceUnitChars have a way out.
int CMarkupLayout::NaturalLineHeight() const
{
    const int h = CharHeight();
    return h + (h >> 3);
}

std::string CMarkupLayout::NextName()
{
    return m_nameBase + std::to_string(m_counter++);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool CMarkupLayout::Overlaps(const SObstacle& o, int top, int left, int bottom, int right) const
{
    return o.left < right && left < o.right && o.top < bottom && top < o.bottom;
}

// Takes the text literally, tags included, and measures it in the current font. Without a font the
// width is 0.
int CMarkupLayout::MeasurePlain(const std::u16string& s) const
{
    if (!m_style.font || s.empty())
        return 0;
    if (s.size() == 1) {
        // Single characters are what the character layout measures most: kept per font.
        const auto key = std::make_pair(m_style.font.Get(), s[0]);
        const auto it = m_charWidths.find(key);
        if (it != m_charWidths.end())
            return it->second;
        CRect rc;
        m_style.font->GetStrSize(g_pRenderer2D, s.c_str(), rc);
        return m_charWidths[key] = std::abs(rc.right - rc.left);
    }
    CRect rc;
    m_style.font->GetStrSize(g_pRenderer2D, s.c_str(), rc);
    return std::abs(rc.right - rc.left);
}

// Gives the run its size; its place comes later from SetPendingRuns, which reads no more than the
// width and height from the edges set here.
void CMarkupLayout::AddTextRun(const std::u16string& piece)
{
    CMarkupRun run = m_style;
    run.text = piece;
    CRect rc;
    if (run.font)
        run.font->GetStrSize(g_pRenderer2D, piece.c_str(), rc);
    int width = rc.right - rc.left;
    int height = std::abs(rc.bottom - rc.top);
    const int s = run.shadowSize;
    if (s > 0) {
        // An outline shows on both sides of the glyphs and a one-sided shadow on one. With a
        // shadow size of 2, an outline adds 4 to the width and height, SHADOW_BR or SHADOW_TL adds
        // 2, and the other types add nothing.
        const int extra = run.shadowType == CTextBox::SHADOW_OUTLINE                                         ? 2 * s
                          : (run.shadowType == CTextBox::SHADOW_BR || run.shadowType == CTextBox::SHADOW_TL) ? s
                                                                                                             : 0;
        width += extra;
        height += extra;
    }
    run.right = run.left + width;
    run.bottom = run.top + height;
    m_pending.push_back(std::move(run));
}

// The drawable made here serves to learn the picture's size and is destroyed on return; the run
// keeps the file name in its text. A picture that cannot be made leaves no run and the layout goes
// on without it.
void CMarkupLayout::AddPicture(const std::u16string& name)
{
    CMarkupRun run = m_style;
    run.flags |= CMarkupRun::RF_PICTURE;
    run.name = NextName();
    run.text = name;
    std::unique_ptr<CDrawable> t = MakeTemplate(name);
    if (!t)
        return;
    int tw = 0, th = 0;
    t->Size(tw, th);
    // Ending the line here moves the pen before the unit is placed, so text already pending in the
    // same unit goes to the new line with the picture.
    if (tw > m_box.width - m_box.offset.x - m_penX)
        EndLine();
    run.left = m_penX;
    run.right = run.left + tw;
    run.top = 0;
    run.bottom = th;
    // A picture with text beside it becomes an obstacle, which StepPastObstacles leads later units
    // around and FreeIntervals cuts out of the line. Its top and bottom stay as set here, since
    // SetPendingRuns gives such a picture a new left and right only.
    if (run.flow == CMarkupRun::FLOW_BESIDE)
        m_obstacles.push_back(SObstacle{run.left, 0, run.right, th});
    if (run.flow == CMarkupRun::FLOW_BEHIND) {
        // background holds the bottom at index 0 and the top at index 1, the order in which the
        // tag names them. SetPendingRuns leaves both as they are.
        run.top = run.background[1];
        run.bottom = run.background[0];
        run.flags |= CMarkupRun::RF_BEHIND;
    }
    m_pending.push_back(std::move(run));
}

// Takes the tag without its brackets and splits it at the first colon into command and argument. A
// command that matches no branch is ignored, and its text does not appear in the output.
void CMarkupLayout::ApplyTag(const std::u16string& tag)
{
    const std::size_t colon = tag.find(u':');
    const std::u16string cmd = tag.substr(0, colon);
    const std::u16string arg = colon == std::u16string::npos ? std::u16string() : tag.substr(colon + 1);
    std::int32_t n = 0;
    if (SameNoCase(cmd, u"L")) {
        m_style.align = CTextBox::HA_LEFT;
    } else if (SameNoCase(cmd, u"R")) {
        m_style.align = CTextBox::HA_RIGHT;
    } else if (SameNoCase(cmd, u"C")) {
        m_style.align = CTextBox::HA_CENTER;
    } else if (SameNoCase(cmd, u"B")) {
        m_style.align = CTextBox::HA_JUSTIFIED;
    } else if (SameNoCase(cmd, u"N")) {
        // The pending runs belong to the line that is ending, so they are placed before EndLine
        // moves the pen. In the other order they would land on the next line.
        if (m_chars)
            PlaceUnitChars();
        else
            PlaceUnit(kTagGap);
        EndLine();
        if (colon != std::u16string::npos) {
            if (!ParseNumber(arg, n))
                n = 0;
            // The number replaces the character height in the step, not the whole line height.
            // With a character height of 16 and a line height of 18, "<n:20>" moves the pen down
            // 18 + 20 - 16 = 22. An argument that is no number counts as 0, which gives a step of
            // 2.
            m_penY += ClampToScreen(n) - CharHeight();
        }
    } else if (cmd == u"-") {
        // A break with a hyphen: the "-" joins the pending runs first, so it stands at the end of
        // the line that is left.
        AddTextRun(u"-");
        if (m_chars)
            PlaceUnitChars();
        else
            PlaceUnit(kTagGap);
        EndLine();
    } else if (SameNoCase(cmd, u"AL")) {
        // A "<" in the text starts a tag, so this command is the way to show the character itself.
        AddTextRun(u"<");
    } else if (SameNoCase(cmd, u"AR")) {
        AddTextRun(u">");
    } else if (SameNoCase(cmd, u"F")) {
        std::u16string name = arg;
        std_trimleft(name);
        if (name.empty() || !g_pResMgr)
            return;
        std::string narrow;
        std_WStringToString(name, narrow);
        try {
            if (auto* f = static_cast<CFont*>(g_pResMgr->CreateRes(RT_FONT, narrow.c_str(), nullptr))) {
                m_style.font = CFontPtr::Adopt(f);
                // The line height follows the new font at once, even in the middle of a line,
                // unless a Z tag has fixed it.
                if (!m_lineFixed)
                    m_lineHeight = NaturalLineHeight();
            }
        } catch (const NOrvane::CException&) {
            // Not a font the resource manager knows: the current one stays.
        }
    } else if (SameNoCase(cmd, u"O")) {
        // Without a readable number the tag goes back to the box's own colour, so "<o>" ends a
        // coloured stretch. WC and WS return to the box's values in the same way.
        m_style.textColour = ParseNumber(arg, n) ? static_cast<std::uint32_t>(n) : m_box.textColour;
    } else if (SameNoCase(cmd, u"WC")) {
        m_style.shadowColour = ParseNumber(arg, n) ? static_cast<std::uint32_t>(n) : m_box.shadowColour;
    } else if (SameNoCase(cmd, u"WS")) {
        m_style.shadowSize = static_cast<std::int16_t>(ParseNumber(arg, n) ? n : m_box.shadowSize);
    } else if (SameNoCase(cmd, u"WT")) {
        // The shadow names are compared with their case, unlike the commands. An unknown name
        // leaves the type as it was.
        if (arg.empty())
            m_style.shadowType = CTextBox::SHADOW_NONE;
        else if (arg == u"SHADOW_NONE")
            m_style.shadowType = CTextBox::SHADOW_NONE;
        else if (arg == u"SHADOW_OUTLINE")
            m_style.shadowType = CTextBox::SHADOW_OUTLINE;
        else if (arg == u"SHADOW_BR")
            m_style.shadowType = CTextBox::SHADOW_BR;
        else if (arg == u"SHADOW_TL")
            m_style.shadowType = CTextBox::SHADOW_TL;
    } else if (SameNoCase(cmd, u"Z")) {
        // A bare "<z>" hands the line height back to the font. With a number the height stays
        // fixed over line ends and font changes; it may be 0 or negative, and the placing loops
        // break off for such a height.
        if (arg.empty()) {
            m_lineFixed = false;
            m_lineHeight = NaturalLineHeight();
        } else if (ParseNumber(arg, n)) {
            m_lineFixed = true;
            m_lineHeight = ClampToScreen(n);
        }
    } else if (SameNoCase(cmd, u"TS")) {
        // Stops outside 0 to the box width are ignored. The list is kept in the order of the tags
        // and may hold duplicates, so Tab searches it instead of relying on an order.
        if (ParseNumber(arg, n) && n >= 0 && n <= m_box.width)
            m_tabs.push_back(n);
    } else if (SameNoCase(cmd, u"TR")) {
        if (!ParseNumber(arg, n))
            return;
        // -1 removes all stops, which cannot clash with a real one because TS refuses negative
        // numbers. Another number removes its stop, duplicates included.
        if (n == -1)
            m_tabs.clear();
        else
            m_tabs.erase(std::remove(m_tabs.begin(), m_tabs.end(), n), m_tabs.end());
    } else if (SameNoCase(cmd, u"T")) {
        Tab();
    } else if (tag.size() >= 2 && Upper(tag[0]) == u'G' && tag[1] == u':') {
        if (!arg.empty())
            AddPicture(arg);
    } else if (SameNoCase(cmd, u"GS")) {
        // The flow set here applies to pictures named after this tag. A word that is not in the
        // list selects FLOW_BESIDE.
        const std::size_t more = arg.find(u':');
        const std::u16string word = arg.substr(0, more);
        if (SameNoCase(word, u"TEXTFLUSS_NORMAL")) {
            m_style.flow = CMarkupRun::FLOW_NORMAL;
        } else if (SameNoCase(word, u"TEXTFLUSS_MITTEXT")) {
            m_style.flow = CMarkupRun::FLOW_BESIDE;
        } else if (SameNoCase(word, u"TEXTFLUSS_KEINEHOEHE")) {
            m_style.flow = CMarkupRun::FLOW_NOHEIGHT;
        } else if (SameNoCase(word, u"TEXTFLUSS_BASELINE")) {
            m_style.flow = CMarkupRun::FLOW_BASELINE;
        } else if (SameNoCase(word, u"TEXTFLUSS_HINTERGRUND")) {
            m_style.flow = CMarkupRun::FLOW_BEHIND;
            // Cleared first, so that a missing or unreadable pair gives 0,0 and not the numbers of
            // an earlier tag.
            m_style.background[0] = m_style.background[1] = 0;
            // "bottom,top" after a second ":" give the picture's place behind the text.
            if (more != std::u16string::npos) {
                const std::u16string numbers = arg.substr(more + 1);
                const std::size_t comma = numbers.find(u',');
                std::int32_t bottom = 0, top = 0;
                if (comma != std::u16string::npos && ParseNumber(numbers.substr(0, comma), bottom) &&
                    ParseNumber(numbers.substr(comma + 1), top)) {
                    m_style.background[0] = static_cast<std::int16_t>(bottom);
                    m_style.background[1] = static_cast<std::int16_t>(top);
                }
            }
        } else {
            m_style.flow = CMarkupRun::FLOW_BESIDE;
        }
    }
}

// Moves the pen and nothing else: pending runs are not placed. ApplyTag therefore places them
// before the call, while PlaceUnit calls it with the runs still pending in order to carry them to
// the next line.
void CMarkupLayout::EndLine()
{
    m_penX = m_box.offset.x;
    m_penY += m_lineHeight;
    ++m_style.line;
    // Drops the extra height that a tall picture gave the line just ended, unless the height is
    // fixed.
    if (!m_lineFixed)
        m_lineHeight = NaturalLineHeight();
}

// Places what is pending, then moves the pen to the nearest stop to its right. With no stops set,
// the tag does nothing.
void CMarkupLayout::Tab()
{
    if (m_tabs.empty())
        return;
    if (m_chars)
        PlaceUnitChars();
    else
        PlaceUnit(kTagGap);
    m_style.flags |= CMarkupRun::RF_AFTERTAB;
    const int m = std::max(0, *std::max_element(m_tabs.begin(), m_tabs.end()));
    const int ox = m_box.offset.x;
    // With an offset of 0 and stops at 50, 100 and 150, a pen at 60 starts from c = 150, finds 100
    // closer and goes there.
    if (m > m_penX) {
        int c = m;
        for (int s : m_tabs)
            if (ox + s < c && ox + s > m_penX)
                c = s;
        m_penX = c + ox;
    } else {
        // The pen is at or past the last stop: it goes to the first stop one line down. The step
        // is the character height, not the line height.
        m_penX = *std::min_element(m_tabs.begin(), m_tabs.end()) + ox;
        m_penY += CharHeight();
        ++m_style.line;
    }
}

// Sets the pending runs side by side from the pen, moves the pen past them and hands them over to
// m_runs. The caller must already have found room: nothing here checks the box width.
void CMarkupLayout::SetPendingRuns()
{
    for (CMarkupRun& run : m_pending) {
        const int w = run.Width();
        run.left = m_penX;
        run.right = m_penX + w;
        if (!run.IsPicture()) {
            const int h = run.Height();
            run.top = m_penY;
            run.bottom = m_penY + h;
        } else {
            const int h = run.Height();
            switch (run.flow) {
            case CMarkupRun::FLOW_NORMAL:
                run.top = m_penY;
                run.bottom = m_penY + h;
                // A picture taller than the line raises the line height, with an eighth added as
                // for text, so that EndLine steps clear of it: a height of 40 gives 45.
                if (h > m_lineHeight)
                    m_lineHeight = h + (h >> 3);
                break;
            case CMarkupRun::FLOW_NOHEIGHT:
                // Centred on the baseline height, whatever the line height: with a baseline of 12
                // and a picture of 20, it runs from 4 above the pen to 16 below it.
                run.top = m_penY + (m_baseline - h) / 2;
                run.bottom = run.top + h;
                break;
            case CMarkupRun::FLOW_BASELINE:
                run.bottom = m_penY + m_baseline;
                run.top = run.bottom - h;
                break;
            default:
                break;
            }
        }
        m_penX += w;
        run.name = NextName();
        // Set now and not when the run was made, because finding room may have moved the unit to a
        // later line. Finish gathers the runs of a line by this number.
        run.line = m_style.line;
        // These two kinds of picture do not add to the extent, so they influence neither the
        // vertical alignment nor the height that Finish returns.
        const bool counts =
            !(run.IsPicture() && (run.flow == CMarkupRun::FLOW_NOHEIGHT || run.flow == CMarkupRun::FLOW_BEHIND));
        if (counts) {
            m_lowest = std::max(m_lowest, run.bottom);
            m_rightmost = std::max(m_rightmost, run.right);
        }
        m_runs.push_back(std::move(run));
    }
    m_pending.clear();
}

// Adds to the values passed in, so the caller starts both at 0. Pictures count in the width but
// not in the text height.
void CMarkupLayout::PendingExtent(int& total, int& textHeight) const
{
    for (const CMarkupRun& r : m_pending) {
        total += r.Width();
        if (!r.IsPicture())
            textHeight = std::max(textHeight, r.Height());
    }
}

// Looks at the obstacles that touch a band one line high and one box wide from the pen, and moves
// the pen right of those the unit would hit. A unit 30 wide at x = 10, beside an obstacle from 0
// to 50 at the same height, moves to 51. The result is true when an obstacle touches the band,
// even if the pen stayed: it tells the caller that a lower line may offer more room.
bool CMarkupLayout::StepPastObstacles(int total, int textHeight)
{
    const int top = m_penY, left = m_penX, bottom = m_penY + m_lineHeight, right = m_penX + m_box.width;
    bool overlapped = false;
    for (const SObstacle& o : m_obstacles) {
        if (!Overlaps(o, top, left, bottom, right))
            continue;
        overlapped = true;
        const bool inX =
            (m_penX >= o.left && m_penX <= o.right) || (m_penX + total >= o.left && m_penX + total <= o.right);
        const bool inY = (m_penY >= o.top && m_penY <= o.bottom) ||
                         (m_penY + textHeight >= o.top && m_penY + textHeight <= o.bottom);
        if (inX && inY)
            m_penX = o.right + 1;
    }
    return overlapped;
}

// Keeps the unit whole: it goes down line by line until its full width fits. Nothing pending means
// no gap either, so a unit that consists of style tags alone leaves the pen where it was.
void CMarkupLayout::PlaceUnit(int gap)
{
    if (m_pending.empty())
        return;
    int total = 0, textHeight = 0;
    PendingExtent(total, textHeight);
    const int w = m_box.width;
    for (;;) {
        const bool overlapped = StepPastObstacles(total, textHeight);
        if (m_penX + total <= w)
            break;
        // Wider than a full line, with no obstacle to get clear of: a further line would not help,
        // so the unit is placed here and sticks out. With a width of 200 and an offset of 10, this
        // applies to units over 190.
        if (total > w - m_box.offset.x && !overlapped)
            break;
        EndLine();
        // A line height of 0 or less never leaves the band: the unit stays where it now is.
        if (m_lineHeight <= 0)
            break;
    }
    SetPendingRuns();
    m_penX += gap;
}

// The counterpart of PlaceUnit for the character layout. CharSegmentEnd has already cut the unit
// to the room that is left, so a line end here is mostly the work of obstacles or pictures.
void CMarkupLayout::PlaceUnitChars()
{
    if (m_pending.empty())
        return;
    int total = 0, textHeight = 0;
    PendingExtent(total, textHeight);
    const int w = m_box.width;
    const int ox = m_box.offset.x;
    auto anyOverlap = [&] {
        for (const SObstacle& o : m_obstacles)
            if (Overlaps(o, m_penY, m_penX, m_penY + m_lineHeight, m_penX + w))
                return true;
        return false;
    };
    bool overlapped = false;
    do {
        overlapped = StepPastObstacles(total, textHeight);
        // At the start of a line the unit is not sent further down for its width, since the next
        // line would be no wider.
        if (m_penX > ox && m_penX + total > w) {
            EndLine();
            overlapped = anyOverlap();
            if (m_lineHeight <= 0)
                break;
        }
    } while (m_penX + total >= w - ox && overlapped);
    SetPendingRuns();
    // Leaves a gap of 2 after the unit, the same 2 that CharSegmentEnd keeps free at the right. A
    // pen at or past the box width starts a new line at once.
    if (m_penX < w)
        m_penX += 2;
    else
        EndLine();
}

// Handles the text from s up to but not including e and returns where the caller should go on: e,
// or the place after a tab tag in the character layout. The runs it adds remain pending unless a
// tag places them.
std::size_t CMarkupLayout::Pieces(std::size_t s, std::size_t e, bool chars)
{
    const std::u16string& text = *m_text;
    std::size_t x = s;
    while (x < e) {
        const std::size_t p = text.find(u'<', x);
        std::u16string piece;
        std::u16string tag;
        bool hasTag = false;
        if (p == std::u16string::npos || p >= e) {
            piece = text.substr(x, e - x);
            x = e;
        } else {
            const std::size_t q = text.find(u'>', p + 1);
            if (q == std::u16string::npos || q >= e) {
                x = e;  // the rest of the segment goes, with the text before the "<"
                continue;
            }
            piece = text.substr(x, p - x);
            tag = text.substr(p + 1, q - p - 1);
            hasTag = true;
            x = q + 1;
        }
        m_style.flags &= static_cast<std::uint8_t>(~CMarkupRun::RF_AFTERTAB);
        // In the character layout, the gap between units stands for the blanks, so those at the
        // ends of a piece are dropped. Blanks inside the piece stay.
        if (chars) {
            std::size_t a = 0, b = piece.size();
            while (a < b && IsBlank(piece[a]))
                ++a;
            while (b > a && IsBlank(piece[b - 1]))
                --b;
            piece = piece.substr(a, b - a);
        }
        if (!piece.empty())
            AddTextRun(piece);
        if (hasTag) {
            if (chars && SameNoCase(tag, u"T")) {
                // Returns early because the tab has moved the pen: the length of this segment was
                // worked out for the old position, so the rest has to be cut anew by
                // CharSegmentEnd.
                Tab();
                return x;
            }
            ApplyTag(tag);
        }
    }
    return e;
}

// A unit is a word with the tags that touch it. The text must outlive the call, since m_text
// merely points to it.
int CMarkupLayout::LayOutWords(const std::u16string& text)
{
    m_text = &text;
    m_chars = false;
    const std::size_t len = text.size();
    std::size_t i = 0;
    while (i < len) {
        const std::size_t s = i;
        std::size_t b = s + 1;
        while (b < len && !IsBlank(text[b]))
            ++b;
        std::size_t n = s + 1;
        while (n < len && IsBlank(text[n]))
            ++n;
        // One blank ends a word and is skipped; further blanks are kept as text. "ab  c" gives the
        // units "ab" and " c"; after a single character, as in "a  b", the extra blank goes with
        // that unit, giving "a " and "b".
        const std::size_t e = (n < len && n > b) ? n - 1 : b;
        Pieces(s, e, false);
        // The blank at e that ends the word is as wide as a space of the font it stands in.
        PlaceUnit(MeasurePlain(u" "));
        i = e + 1;
    }
    return Finish();
}

// The width of a stretch as it would be laid out: tags count as 0, pictures by their size, and a
// "<" without its ">" inside the stretch as plain text. Tags are not applied, so the whole stretch
// is measured in the font that is current now.
int CMarkupLayout::Measure(std::size_t a, std::size_t b) const
{
    const std::u16string& text = *m_text;
    b = std::min(b, text.size());
    int width = 0;
    std::size_t x = a;
    while (x < b) {
        const std::size_t p = text.find(u'<', x);
        const std::size_t q = p == std::u16string::npos || p >= b ? std::u16string::npos : text.find(u'>', p + 1);
        if (q == std::u16string::npos || q >= b) {
            width += MeasurePlain(text.substr(x, b - x));
            break;
        }
        width += MeasurePlain(text.substr(x, p - x));
        if (q > p + 2 && text[p + 1] == u'g' && text[p + 2] == u':') {
            if (std::unique_ptr<CDrawable> t = MakeTemplate(text.substr(p + 3, q - p - 3))) {
                int tw = 0, th = 0;
                t->Size(tw, th);
                width += tw;
            }
        }
        x = q + 1;
    }
    return width;
}

// Tags are measured here as the characters they are written with, so a rest full of tags can count
// as wider than it will appear. A rest exactly as wide as the limit gives false.
bool CMarkupLayout::RestNarrowerThan(std::size_t s, int width) const
{
    // Widths only grow as text is added: a prefix that is already as wide settles it, so a long
    // rest is not measured whole.
    const std::u16string& text = *m_text;
    for (std::size_t n = 64;; n *= 2) {
        const bool whole = s + n >= text.size();
        if (MeasurePlain(text.substr(s, whole ? std::u16string::npos : n)) >= width)
            return false;
        if (whole)
            return true;
    }
}

// Finds how far the next segment reaches when it starts at the pen. The result is the position
// after its last character and lies beyond s, so LayOutChars moves forward. A tag at s forms a
// segment of its own.
std::size_t CMarkupLayout::CharSegmentEnd(std::size_t s)
{
    const std::u16string& text = *m_text;
    const std::size_t len = text.size();
    const int w = m_box.width;
    if (text[s] == u'<') {
        const std::size_t q = text.find(u'>', s + 1);
        return q == std::u16string::npos ? len : q + 1;
    }
    // The room from the pen to the right edge, less the gap of 2 that follows a unit.
    int avail = w - 2 - m_penX;
    std::size_t v = s + 1;
    // The stretch grows one character at a time: while it holds no tag its width grows by the
    // new character's (the fonts' advances add up), so it is not measured from its start again.
    std::size_t measuredTo = s;
    int measured = 0;
    bool plain = true;
    auto stretch = [&](std::size_t end) {
        if (end == measuredTo + 1 && plain && text[end - 1] != u'<') {
            measured += MeasurePlain(text.substr(end - 1, 1));
        } else {
            // A tag in the stretch, or an end that moved by anything but one character, means
            // measuring from s again, because a tag's width is not the sum of its characters.
            measured = Measure(s, end);
            plain = std::find(text.begin() + static_cast<std::ptrdiff_t>(s),
                              text.begin() + static_cast<std::ptrdiff_t>(end),
                              u'<') == text.begin() + static_cast<std::ptrdiff_t>(end);
        }
        measuredTo = end;
        return measured;
    };
    while (v <= len) {
        if (stretch(v) < avail) {
            // The break character goes with the segment before it, so a comma or full stop does
            // not open the next line.
            if (v < len && IsBreak(text[v]))
                return v + 1;
            if (text.compare(v, 3, u"<n>") == 0)
                return v + 3;
            ++v;
            continue;
        }
        const std::size_t failedAt = v;
        // If "ab123" stops fitting at the "3", k walks back to the "1", v becomes 3 and r becomes
        // 2: the segment is "ab" and 123 stays together.
        if (IsDigit(text[v - 1])) {
            std::size_t k = v - 1;
            while (k > s && IsDigit(text[k - 1]))
                --k;
            v = k + 1;  // the number goes whole to the next line
        }
        std::size_t r = v - 1;
        if (r <= s && m_penX <= m_box.offset.x) {
            // Already at the start of a line: ending it again gains nothing, so the stretch
            // that was measured goes as it is (at least one character).
            r = std::max(failedAt - 1, s + 1);
        }
        if (r > s) {
            std::size_t end = r;
            std::size_t b = v + 1;
            while (b < len && !IsBlank(text[b]))
                ++b;
            const std::size_t l = v + 1 < len ? text.find(u'<', v + 1) : std::u16string::npos;
            if (b < len && Measure(s, b) < w)
                end = b;
            else if (b >= len && l != std::u16string::npos && Measure(s, l) < avail)
                end = l;
            if (RestNarrowerThan(s, avail))
                end = len;
            return end;
        }
        // Nothing fits behind the pen, so the search starts over on a new line. With the pen now
        // at the line start, the next failure takes the branch that yields at least one character,
        // so this happens no more than once per call.
        EndLine();
        avail = w - 2 - m_penX;
        v = s + 2;
    }
    return len;
}

int CMarkupLayout::LayOutChars(const std::u16string& text)
{
    m_text = &text;
    m_chars = true;
    const std::size_t len = text.size();
    std::size_t r = 0;
    while (r < len) {
        const std::size_t s = r;
        std::size_t end = CharSegmentEnd(s);
        std::size_t n = s + 1;
        while (n < len && IsBlank(text[n]))
            ++n;
        if (n < len && n > end && n - s > 1)
            end = n - 1;
        const std::size_t next = Pieces(s, end, true);
        PlaceUnitChars();
        // Goes on after the segment, or right after a tab tag; the maximum with s + 1 guarantees
        // progress of at least one character per round.
        r = std::max(next, s + 1);
    }
    return Finish();
}

// The parts of the box width that obstacles leave free at the height of the given run. With a
// width of 200 and an obstacle from 50 to 80, these are 0 to 49 and 81 to 200. The sweep takes the
// obstacles in their stored order and expects them from left to right.
std::vector<CMarkupLayout::SInterval> CMarkupLayout::FreeIntervals(const CMarkupRun& first) const
{
    std::vector<SInterval> out;
    const int w = m_box.width;
    const int top = first.top, bottom = first.top + first.Height();
    int start = 0;
    for (const SObstacle& o : m_obstacles) {
        if (!Overlaps(o, top, 0, bottom, w))
            continue;
        if (start < o.left) {
            const int end = std::min(o.left - 1, w);
            if (start < end)
                out.push_back(SInterval{start, end});
        }
        start = o.right + 1;
    }
    if (start < w)
        out.push_back(SInterval{start, w});
    return out;
}

// Runs once the text is used up, because the vertical shift needs the final m_lowest. It adds
// nothing to m_runs, so the pointers gathered for a line stay valid.
int CMarkupLayout::Finish()
{
    const int w = m_box.width, h = m_box.height, ox = m_box.offset.x;
    int d = 0;
    // With a height of 100, an offset of 0 and a lowest edge at 60, centring shifts by 20 and
    // bottom alignment by 41.
    if (m_box.vertAlign == CTextBox::VA_CENTER)
        d = (h + m_startY - m_lowest - m_box.offset.y) / 2;
    else if (m_box.vertAlign == CTextBox::VA_BOTTOM)
        d = h - m_lowest + 1;
    // Text taller than the box keeps its top in place and runs over at the bottom.
    d = std::max(d, 0);
    const int lastLine = m_style.line;
    std::vector<CMarkupRun*> line;
    for (int L = 0; L <= lastLine; ++L) {
        line.clear();
        for (std::size_t i = m_firstRun; i < m_runs.size(); ++i)
            if (m_runs[i].line == L)
                line.push_back(&m_runs[i]);
        if (line.empty())
            continue;
        for (CMarkupRun* r : line) {
            r->top += d;
            r->bottom += d;
        }
        const int lineWidth = line.back()->right - line.front()->left;
        // A line is aligned as a whole or not at all: runs with different alignments, or a picture
        // with text beside it, leave the line where it was placed. The vertical shift above has
        // been applied by then.
        bool aligned = true;
        for (const CMarkupRun* r : line)
            if (r->align != line.front()->align || (r->flags & CMarkupRun::RF_AFTERTAB) ||
                (r->IsPicture() && r->flow == CMarkupRun::FLOW_BESIDE))
                aligned = false;
        if (!aligned)
            continue;
        const int align = line.front()->align;
        if (align == CTextBox::HA_CENTER) {
            // The runs already include the offset, so it is taken off again: with a width of 200
            // and an offset of 10, a line from 10 to 70 shifts by 70 - 10 = 60 and ends up from 70
            // to 130.
            const int shift = ((w - lineWidth) >> 1) - ox;
            for (CMarkupRun* r : line) {
                r->left += shift;
                r->right += shift;
            }
        } else if (align == CTextBox::HA_RIGHT || align == CTextBox::HA_JUSTIFIED) {
            // Works on one free interval at a time, so that text on both sides of an obstacle is
            // aligned within its own part. A run that does not lie wholly inside an interval is
            // not moved.
            for (const SInterval& iv : FreeIntervals(*line.front())) {
                std::vector<CMarkupRun*> inside;
                for (CMarkupRun* r : line)
                    if (r->left >= iv.start && r->right <= iv.end)
                        inside.push_back(r);
                if (inside.empty())
                    continue;
                if (align == CTextBox::HA_RIGHT) {
                    const int shift = iv.end - inside.back()->right;
                    for (CMarkupRun* r : inside) {
                        r->left += shift;
                        r->right += shift;
                    }
                    continue;
                }
                const std::size_t n = inside.size();
                std::uint32_t sum = 0;
                for (const CMarkupRun* r : inside)
                    sum += static_cast<std::uint32_t>(r->Width());
                // The free space shared among the gaps: widths of 40, 50 and 30 in an interval
                // from 0 to 200 leave 80 for two gaps, 40 each. A single run has no gap, hence the
                // 0.
                const float spacing = n >= 2 ? static_cast<float>(static_cast<std::uint32_t>(iv.end) - sum -
                                                                  static_cast<std::uint32_t>(iv.start)) /
                                                   static_cast<float>(static_cast<std::uint32_t>(n - 1))
                                             : 0.0f;
                // The end of the line is set from the right so that its last run touches the edge
                // exactly. In the example above the runs get 170 to 200, 80 to 130 and 0 to 40.
                // Fractions are cut off at each step, and pinning the first run to the interval's
                // start puts the remainder in the first gap.
                if (inside.back() == line.back() && line.size() >= 2) {
                    float c = static_cast<float>(iv.end);
                    for (std::size_t k = n; k-- > 0;) {
                        CMarkupRun* r = inside[k];
                        const int width = r->Width();
                        if (k == 0) {
                            r->left = iv.start;
                            r->right = iv.start + width;
                        } else {
                            r->right = static_cast<int>(c);
                            r->left = r->right - width;
                            c = static_cast<float>(static_cast<int>(c - (static_cast<float>(width) + spacing)));
                        }
                    }
                } else {
                    // An interval that does not hold the line's end, or a line of one run, is
                    // filled from the left, so what rounding loses stays at the right.
                    float c = static_cast<float>(iv.start);
                    for (CMarkupRun* r : inside) {
                        const int width = r->Width();
                        r->left = static_cast<int>(c);
                        r->right = r->left + width;
                        c = static_cast<float>(static_cast<int>(c + static_cast<float>(width) + spacing));
                    }
                }
            }
        }
    }
    // The lowest edge of the runs that count, after the shift. Without such runs it is the
    // offset's y plus the shift.
    return m_lowest + d;
}

}  // namespace NVelLib
