/*
 * Turns marked-up text into positioned runs and pictures, then draws them. Build walks an edited
 * copy of the text, takes the codes out as it meets them, and hands finished pieces to AddRun and
 * AddImage, which grow the lines and their sizes. CDrawText stores the text and a flag; SetText
 * and OnResize set the flag, and the next OnDraw rebuilds the layout at the current width before
 * DrawLines paints it. Until that draw, the layout still holds the previous lines.
 */
#include "Frontend2D/Drawables/CDrawText.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(101, &CDrawText::CreateDrawable, &CDrawText::CreateDrawableRaw);

// Means "no index" for the break marks in Build, and "to the end of the text" when passed as a
// count to substr or erase.
constexpr std::size_t kNone = std::u16string::npos;

int Width(const CTextLayout::Font& font, const std::u16string& text)
{
    // A null font measures as 0, in step with DrawLines, which skips runs that have no font.
    return font && !text.empty() ? font->GetStrLen(NVelLib::g_pRenderer2D, text.c_str()) : 0;
}

// Answers the part's height instead of its width when the last argument is true; 0 for a null
// page.
int PartWidth(const CTextLayout::Page& page, int part, bool height = false)
{
    if (!page)
        return 0;
    NVelLib::CRect r;
    page->GetPart(part, r);
    return height ? r.Height() : r.Width();
}

// Works on single UTF-16 units: one outside ASCII becomes '_', so a surrogate pair gives two of
// them.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '_');
    return out;
}

// A resource named in the text; null when the data has none of that name.
template <class Ptr>
Ptr Named(const std::u16string& name)
{
    // Just the library's own exception is turned into null; others pass through to the caller.
    // Build tests the result, so an unknown font name keeps the current font and an unknown page
    // adds no picture.
    try {
        return Ptr(Narrow(name).c_str(), nullptr);
    } catch (const NOrvane::CException&) {
        return Ptr();
    }
}

}  // namespace

void CTextLayout::Clear()
{
    m_lines.clear();
    m_totalHeight = 0;
    m_currentLine = 0;
}

void CTextLayout::EnsureLine(int line)
{
    while (static_cast<int>(m_lines.size()) <= line)
        m_lines.emplace_back();
}

// Appends a piece at the right end of a line. The line has a single alignment, and the last call
// for it decides.
void CTextLayout::AddRun(const std::u16string& piece, const Font& font, std::uint8_t align, int indent, int line)
{
    EnsureLine(line);
    SLine& l = m_lines[static_cast<std::size_t>(line)];
    l.align = align;
    // Done before the test for an empty piece, so that a blank line still gets the height of its
    // font.
    const int h = font ? font->CharHeight() : 0;
    if (h > l.height) {
        m_totalHeight += h - l.height;
        l.height = h;
    }
    if (piece.empty())
        return;
    SRun run;
    run.font = font;
    // The line's width leaves the indent out. With an indent of 40, a first run 30 wide stands at
    // 40 and the second at 70, while the width after the first is 30.
    run.x = indent + l.width;
    run.text = piece;
    l.width += Width(font, piece);
    l.runs.push_back(std::move(run));
}

void CTextLayout::AddImage(const Page& imagePage, int part, int line, bool drop, int x)
{
    EnsureLine(line);
    SLine& l = m_lines[static_cast<std::size_t>(line)];
    SPicture picture;
    picture.x = m_lines.back().width + x;
    picture.page = imagePage;
    picture.part = part;
    picture.drop = drop;
    // A drop picture adds neither width nor height to its line; Build makes room for it with the
    // indent. An inline picture does both, so text after it moves right and a tall one raises the
    // line.
    if (!drop) {
        l.width += PartWidth(imagePage, part);
        const int h = PartWidth(imagePage, part, true);
        if (h > l.height) {
            m_totalHeight += h - l.height;
            l.height = h;
        }
    }
    l.pictures.push_back(std::move(picture));
}

// Breaks greedily: text from lineStart up to i is pending and becomes a run when the font, the
// alignment or the line changes. Codes are erased at i, which leaves the indexes before i valid;
// taking out a '_' is the one edit that shifts them, and removeUnderscore corrects for it. A start
// beyond the end gives empty text.
void CTextLayout::Build(const std::u16string& source, int width, std::size_t start)
{
    Clear();
    std::u16string text = start < source.size() ? source.substr(start) : std::u16string();
    Font font = startFont;
    std::uint8_t align = startAlign;
    int indent = 0;
    int indentEnd = 0;
    int line = 0;
    std::size_t lineStart = 0;
    std::size_t wordStart = 0;
    std::size_t breakAt = kNone;
    std::size_t pendingUnderscore = kNone;
    int dropPart = -1;
    // Called when a later space, newline, '_', '-' or the end shows that the break at the pending
    // '_' was not needed. It removes the mark and moves i and breakAt along with the text.
    auto removeUnderscore = [&](std::size_t& i) {
        if (pendingUnderscore == kNone)
            return;
        text.erase(pendingUnderscore, 1);
        if (i > pendingUnderscore)
            --i;
        if (breakAt != kNone && breakAt > pendingUnderscore)
            --breakAt;
        else if (breakAt == pendingUnderscore)
            breakAt = kNone;
        pendingUnderscore = kNone;
    };
    auto lineWidth = [&]() {
        return line < static_cast<int>(m_lines.size()) ? m_lines[static_cast<std::size_t>(line)].width : 0;
    };
    auto lineHasRuns = [&]() {
        return line < static_cast<int>(m_lines.size()) && !m_lines[static_cast<std::size_t>(line)].runs.empty();
    };
    // Set after a '\n': the next line exists even when no text follows.
    bool openLine = false;
    auto flush = [&](std::size_t end) {
        // An empty piece only makes its line exist (it would take the line's alignment).
        if (end > lineStart || line >= static_cast<int>(m_lines.size())) {
            std::u16string piece = text.substr(lineStart, end - lineStart);
            // A pending '_' inside the piece is a break that was not taken: it is not shown, and
            // it stays in the text, so that no index after it moves.
            if (pendingUnderscore != kNone && pendingUnderscore >= lineStart && pendingUnderscore < end) {
                piece.erase(pendingUnderscore - lineStart, 1);
                pendingUnderscore = kNone;
            }
            AddRun(piece, font, align, indent, line);
        }
        lineStart = end;
    };
    // Ends the current line and steps to the next. A picture chosen by \d waits until here, so it
    // hangs from the line after its code.
    auto nextLine = [&]() {
        EnsureLine(line);
        ++line;
        openLine = false;
        // The indent of a drop picture lasts until the text has passed the picture's height.
        if (indent != 0 && m_totalHeight >= indentEnd)
            indent = 0;
        if (dropPart >= 0) {
            EnsureLine(line);
            AddImage(page, dropPart, line, true, 0);
            indent = PartWidth(page, dropPart) + 4;
            indentEnd = m_totalHeight + PartWidth(page, dropPart, true);
            dropPart = -1;
        }
    };
    // A name after a code, up to '?' or the end of the text; both are taken out of the text.
    auto takeName = [&](std::size_t at) {
        // In "\fbig.res?Hi" the name is "big.res" and reading goes on at "Hi". Without a '?' the
        // rest of the text is taken as the name.
        const std::size_t end = text.find(u'?', at);
        const std::u16string name = text.substr(at, end == kNone ? kNone : end - at);
        text.erase(at, end == kNone ? kNone : end - at + 1);
        return name;
    };

    std::size_t i = 0;
    while (i <= text.size()) {
        // The loop runs one step past the last character so that a '_' still pending is removed
        // before the final run is added.
        if (i == text.size()) {
            removeUnderscore(i);
            break;
        }
        const char16_t c = text[i];
        // A backslash that ends the text, or stands before an unknown code, falls through and is
        // shown as an ordinary character.
        if (c == u'\\' && i + 1 < text.size()) {
            const char16_t code = text[i + 1];
            switch (code) {
            case u'l':
            case u'r':
            case u'c':
                // The text before the code keeps the alignment it was written in.
                flush(i);
                // With the code erased, i already points at the next character, so the loop
                // continues without advancing.
                text.erase(i, 2);
                align = code == u'l' ? ALIGN_LEFT : (code == u'r' ? ALIGN_RIGHT : ALIGN_CENTRE);
                continue;
            case u'f': {
                flush(i);
                text.erase(i, 2);
                const std::u16string name = takeName(i);
                if (Font next = Named<Font>(name))
                    font = next;
                lineStart = i;
                continue;
            }
            case u'd':
                if (i + 2 < text.size() && text[i + 2] >= u'A' && text[i + 2] <= u'Z') {
                    // 'A' is part 0 and 'Z' part 25. A second \d before the line ends replaces the
                    // first.
                    const int part = text[i + 2] - u'A';
                    text.erase(i, 3);
                    // A part the page does not hold is left out.
                    if (page && part < page->PartCount())
                        dropPart = part;
                    continue;
                }
                break;
            case u't': {
                // The text before the picture must be added first, because AddImage places it at
                // the line's current width.
                flush(i);
                text.erase(i, 2);
                const std::u16string name = takeName(i);
                const Page picturePage = Named<Page>(name);
                if (picturePage && picturePage->PartCount() > 0)
                    AddImage(picturePage, 0, line, false, 0);
                lineStart = i;
                continue;
            }
            case u'B':
            case u'C':
            case u'L':
            case u'h':
                // Pictures without a page show nothing.
                text.erase(i, 2);
                continue;
            default:
                break;
            }
        }
        if (c == u' ') {
            removeUnderscore(i);
            wordStart = i + 1;
            breakAt = kNone;
        } else if (c == u'\n') {
            // Must come before the tests below: it can move i, and lineStart is compared with i.
            removeUnderscore(i);
            // A line just begun by a width break takes the newline as its own start.
            const bool begun = lineStart == i && line >= static_cast<int>(m_lines.size()) && line > 0;
            text.erase(i, 1);
            if (i < text.size() && text[i] == u' ')
                text.erase(i, 1);
            if (!begun) {
                flush(i);
                nextLine();
            }
            openLine = true;
            lineStart = wordStart = i;
            breakAt = kNone;
            continue;
        } else if (c == u'_' || c == u'-') {
            removeUnderscore(i);
            breakAt = i;
            if (text[i] == u'_')
                pendingUnderscore = i;
        }
        // The pending text's width, without the pending '_' (it is shown only as a break).
        std::u16string pending = text.substr(lineStart, i + 1 - lineStart);
        if (pendingUnderscore != kNone && pendingUnderscore >= lineStart && pendingUnderscore <= i)
            pending.erase(pendingUnderscore - lineStart, 1);
        // A lone pending '_' shows nothing: it never needs a line of its own.
        if (!pending.empty() && lineWidth() + Width(font, pending) >= width - indent) {
            // The line already holds runs and no word begins within the pending text, so that text
            // moves down whole. The new line has no runs yet, which keeps this branch from
            // repeating.
            if (lineHasRuns() && lineStart >= wordStart) {
                nextLine();
            } else if (breakAt != kNone && breakAt >= std::max(wordStart, lineStart) && breakAt < i) {
                text[breakAt] = u'-';
                if (pendingUnderscore == breakAt)
                    pendingUnderscore = kNone;
                flush(breakAt + 1);
                nextLine();
                wordStart = lineStart;
                breakAt = kNone;
            } else if (wordStart > lineStart) {
                flush(wordStart - 1);
                lineStart = wordStart;
                nextLine();
            } else if (i > lineStart) {
                flush(i);
                nextLine();
                wordStart = lineStart;
                breakAt = kNone;
            } else {
                // One character wider than the line: it stands alone on its line.
                flush(i + 1);
                nextLine();
                wordStart = lineStart;
                breakAt = kNone;
                // Advancing here is what ends the loop for such a character; measuring it again
                // would give the same result forever.
                ++i;
                continue;
            }
            // The current character is measured again on the new line.
            continue;
        }
        ++i;
    }
    // openLine makes "a\n" two lines, the second one empty but as high as the font.
    if (lineStart < text.size() || openLine)
        AddRun(text.substr(std::min(lineStart, text.size())), font, align, indent, line);
    m_totalHeight = 0;
    for (const SLine& l : m_lines)
        m_totalHeight += l.height;
    // Tested after codes and newlines have been taken out, so a source of just "\n" ends with no
    // lines.
    if (text.empty())
        Clear();
}

CDrawText::CDrawText(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
    m_font = Named<CTextLayout::Font>(u"fonts/Tiepolo_black1212aaah.res");
    // Build starts from this font until an \f code changes it. If the resource is missing the font
    // is null, and text in it is neither measured nor drawn.
    m_layout.startFont = m_font;
}

NVelLib::CDrawable* CDrawText::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CDrawText>(name, parent, file);
}

NVelLib::CDrawable* CDrawText::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CDrawText>(name, parent);
}

bool CDrawText::LoadProperties(NVelLib::CVelFile&)
{
    return false;
}

bool CDrawText::SaveProperties(NVelLib::CVelFile&)
{
    return false;
}

// Changing the start font, alignment or page through Layout() does not set the flag; call this
// afterwards to have the text laid out again.
void CDrawText::SetText(const std::u16string& text)
{
    m_text = text;
    m_relayout = true;
}

void CDrawText::OnResize(NVelLib::CResizeEvent* event)
{
    CDrawable::OnResize(event);
    // Line breaks depend on the width, so the old lines no longer hold.
    m_relayout = true;
}

void CDrawText::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    int w = 0, h = 0;
    Size(w, h);
    if (m_relayout) {
        m_relayout = false;
        m_layout.Build(m_text, w, 0);
    }
    if (data != nullptr && data->m_pRenderer2D != nullptr)
        DrawLines(data, origin, w, h, colour);
}

int CDrawText::DrawLines(NVelLib::CRenderData* data, const NVelLib::CPoint& at, int width, int,
                         std::uint32_t textColour)
{
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetTextAlign(0);
    r->SetColor(textColour);
    auto lineX = [width](const CTextLayout::SLine& l) {
        switch (l.align) {
        case CTextLayout::ALIGN_CENTRE:
            return (width - l.width) / 2;
        case CTextLayout::ALIGN_RIGHT:
            return -l.width;
        default:
            return 0;
        }
    };
    // Text and pictures are painted in two passes over the same lines, so pictures lie over text,
    // including a drop picture that reaches down into later lines.
    int y = at.y;
    for (const CTextLayout::SLine& l : m_layout.Lines()) {
        const int x = lineX(l);
        for (const CTextLayout::SRun& run : l.runs)
            if (run.font)
                run.font->DrawTextA(data, run.text.c_str(), NVelLib::CPoint(at.x + x + run.x, y), textColour, true);
        y += l.height;
    }
    r->SetColor(0xFFFFFFFFu);
    int py = at.y;
    for (const CTextLayout::SLine& l : m_layout.Lines()) {
        const int x = lineX(l);
        for (const CTextLayout::SPicture& p : l.pictures) {
            if (!p.page)
                continue;
            NVelLib::CRect part;
            p.page->GetPart(p.part, part);
            // A drop picture starts at the top of its line and hangs down; an inline one stands on
            // the bottom edge, so a part 16 high in a line of 24 begins 8 lower.
            const int top = p.drop ? py : py + l.height - part.Height();
            // This call gets the bare renderer, so the render data's origin is added here;
            // DrawTextA above receives the render data itself.
            p.page->DrawPart(p.part, r, data->m_origin.x + at.x + x + p.x, data->m_origin.y + top, -1, -1,
                             NVelLib::CTexturePage::DRAW_PLAIN);
        }
        py += l.height;
    }
    return std::max(y, at.y);
}
