/*
 * Keeps a sliding window of recorded popups and turns one into a line of text.
 */
#include "app/CPopupRecorder.h"

void CPopupRecorder::Record(const SPopup& popup)
{
    // The 65th popup pushes out the first, while the count goes on to 65.
    if (m_popups.size() == WINDOW)
        m_popups.pop_front();
    m_popups.push_back(popup);
    ++m_count;
}

void CPopupRecorder::Clear()
{
    m_popups.clear();
    m_count = 0;
}

// Values stand in brackets and buttons with their answers, as in "[gold 500] buttons IDTM_OK->0
// music 4,5". Layout, figures, parties and the literal wide texts are not part of the line.
std::string CPopupRecorder::Describe(const SPopup& p)
{
    std::string s = "type " + std::to_string(p.type) + " kind " + std::to_string(p.kind) + " header '" + p.header +
                    "' text '" + p.text;
    for (const std::string& m : p.more)
        s += "+" + m;
    s += "'";
    for (const std::string& v : p.values)
        s += " [" + v + "]";
    s += " buttons";
    for (const SPopup::SButton& b : p.buttons)
        s += " " + b.text + "->" + std::to_string(b.answer);
    s += " music " + std::to_string(p.musicGroup) + "," + std::to_string(p.musicKey);
    if (!p.voice.empty())
        s += " voice " + p.voice;
    if (!p.caption.empty())
        s += " caption " + p.caption;
    for (const SPopup::SGoods& g : p.goods)
        s += " goods " + std::to_string(g.goods) + "x" + std::to_string(g.amount);
    if (p.answerAtOnce)
        s += " answered at once";
    return s;
}
