// The layout of an extended text box's markup text into runs: tags change the style, break
// lines, set tab stops and insert pictures; the text is cut at blanks (word layout) or, for
// Asian text, character by character where it no longer fits (character layout). Both place
// units of runs on lines around the pictures that text flows beside, then shift the lines
// vertically and align each line. Positions are pixels relative to the box.
#pragma once

#include "Drawables/CMarkupRun.h"
#include "Src/CPoint.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NVelLib {

// What the layout takes from its box.
struct SMarkupBox {
    std::string name;
    int width = 0;
    int height = 0;
    CPoint offset;
    CFontPtr font;
    int horAlign = CTextBox::HA_CENTER;
    int vertAlign = CTextBox::VA_TOP;
    std::uint32_t textColour = 0xff000000u;
    std::uint32_t shadowColour = 0xff000000u;
    int shadowType = CTextBox::SHADOW_NONE;
    int shadowSize = 0;
};

class CMarkupLayout {
public:
    CMarkupLayout(const SMarkupBox& box, std::vector<CMarkupRun>& runs);

    // Lays the text out into the run list (appended); answers the laid-out height.
    int LayOutWords(const std::u16string& text);
    int LayOutChars(const std::u16string& text);

private:
    struct SObstacle {
        int left, top, right, bottom;
    };
    struct SInterval {
        int start, end;
    };

    int CharHeight() const;
    int NaturalLineHeight() const;
    std::string NextName();
    bool Overlaps(const SObstacle& o, int top, int left, int bottom, int right) const;

    // A text run of the style's font appended to the pending runs.
    void AddTextRun(const std::u16string& piece);
    void ApplyTag(const std::u16string& tag);
    void AddPicture(const std::u16string& name);
    void EndLine();
    void Tab();
    // The pending runs placed as one unit (word rules), then emptied; the pen then moves on by
    // the gap: a space of the style's font after a word ended by a blank, else kTagGap.
    void PlaceUnit(int gap);
    static constexpr int kTagGap = 2;
    // The pending runs' total width and the height of their text.
    void PendingExtent(int& total, int& textHeight) const;
    // Moves the pen past the obstacles in the band that the unit would touch; answers whether
    // any obstacle overlaps the band.
    bool StepPastObstacles(int total, int textHeight);
    void PlaceUnitChars();
    void SetPendingRuns();
    // The pieces of [s, e): text runs and tags; the character layout trims the pieces and stops
    // at a tab tag (answering the position after it, else e).
    std::size_t Pieces(std::size_t s, std::size_t e, bool chars);
    // The width of [a, b) of the text as the character layout measures it.
    int Measure(std::size_t a, std::size_t b) const;
    int MeasurePlain(const std::u16string& s) const;
    std::size_t CharSegmentEnd(std::size_t s);
    // Whether the text from s to its end, measured as plain text, is narrower than the width.
    bool RestNarrowerThan(std::size_t s, int width) const;
    int Finish();
    std::vector<SInterval> FreeIntervals(const CMarkupRun& first) const;

    const SMarkupBox& m_box;
    std::vector<CMarkupRun>& m_runs;
    std::size_t m_firstRun;
    const std::u16string* m_text = nullptr;
    bool m_chars = false;
    CMarkupRun m_style;
    int m_penX = 0;
    int m_penY = 0;
    int m_lineHeight = 0;
    bool m_lineFixed = false;
    int m_baseline = 0;
    std::vector<int> m_tabs;
    std::vector<SObstacle> m_obstacles;
    std::vector<CMarkupRun> m_pending;
    unsigned m_counter = 0;
    std::string m_nameBase;
    int m_lowest = 0;
    int m_rightmost = 0;
    int m_startY = 0;
    mutable std::map<std::pair<const CFont*, char16_t>, int> m_charWidths;
};

}  // namespace NVelLib
