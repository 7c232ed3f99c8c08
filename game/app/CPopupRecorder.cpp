#include "app/CPopupRecorder.h"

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
    return s;
}
