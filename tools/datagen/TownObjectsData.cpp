// Demo data entry for the town view's objects: every line of data/townobjects.txt becomes one
// town-object file per variant with a painted picture of its own (walls and roof, a church with
// its tower, a tree, a wall, a gate ...), the class values chosen so that the kind's loader
// gives that variant. Each file is read back through the game's reader. The files take the names
// data/townobjectfiles.txt gives them, all from the town view's object lists, which are the only
// object files the view loads.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"
#include "townview/CLightningView.h"
#include "townview/CTownObjectGfx.h"
#include "townview/LetWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

std::uint32_t Shade(std::uint32_t rgb, double f)
{
    auto c = [&](int s) { return static_cast<std::uint32_t>(std::clamp(((rgb >> s) & 0xFF) * f, 0.0, 255.0)) << s; };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

// Paints an object standing on its footprint diamond: w wide, h high, the diamond's lower half
// at the bottom of the picture.
class CObjectPainter {
public:
    CObjectPainter(int w, int h) : m_w(w), m_h(h), m_px(std::size_t(w) * h, 0) {}
    void Put(int x, int y, std::uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_px[std::size_t(y) * m_w + x] = c;
    }
    // A box on the footprint: two walls (left lit, right shaded) rising `rise` pixels.
    void Box(int cx, int base, int half, int rise, std::uint32_t wall)
    {
        for (int x = cx - half; x < cx + half; ++x) {
            const int dy = (half - std::abs(x - cx + (x < cx ? 0 : 1))) * 11 / 17;
            for (int y = base + dy - rise; y <= base + dy; ++y)
                Put(x, y, Shade(wall, x < cx ? 1.0 : 0.75));
        }
    }
    // A pitched roof over a box whose top lies at base - rise.
    void Roof(int cx, int top, int half, int peak, std::uint32_t roof)
    {
        for (int x = cx - half; x < cx + half; ++x) {
            const int d = std::abs(x - cx);
            const int dy = (half - d) * 11 / 17;
            const int up = peak * (half - d) / std::max(half, 1);
            for (int y = top + dy - up - (half - d) * 11 / 17; y <= top + dy; ++y)
                Put(x, y, Shade(roof, x < cx ? 1.0 : 0.8));
        }
    }
    void Disc(int cx, int cy, int r, std::uint32_t c)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Put(x, y, Shade(c, 0.8 + 0.4 * double(cy - y + r) / (2.0 * r + 1)));
    }
    void Diamond(int cx, int base, int half, std::uint32_t c)
    {
        for (int x = cx - half; x < cx + half; ++x) {
            const int dy = (half - std::abs(x - cx)) * 11 / 17;
            for (int y = base - dy; y <= base + dy; ++y)
                Put(x, y, Shade(c, 0.9 + 0.2 * ((x + y) & 1)));
        }
    }
    const std::vector<std::uint32_t>& Pixels() const { return m_px; }

private:
    int m_w, m_h;
    std::vector<std::uint32_t> m_px;
};

// The construction site of a building: the footprint's trodden ground, with the scaffolding's
// poles at the corners and middle and its beams every 12 pixels up to the building's height.
std::vector<std::uint32_t> PaintSite(int w, int h, int a, int b)
{
    CObjectPainter p(w, h);
    const int cx = a * 17, half = w / 2;
    const int base = h - (a + b) * 11 / 2;
    p.Diamond(cx, base, half - 2, 0xB09A70u);
    const int top = std::max(2, h * 30 / 100);
    for (const int x : {3, cx - 1, w - 5}) {
        const int foot = x == cx - 1 ? base + (half - 2) * 11 / 17 : base;
        for (int y = top; y <= foot; ++y)
            for (int t = 0; t < 2; ++t)
                p.Put(x + t, y, Shade(0x8A6A3Au, t == 0 ? 1.0 : 0.7));
    }
    for (int y = base - 4; y > top; y -= 12)
        for (int x = 3; x < w - 3; ++x)
            p.Put(x, y + (half - std::abs(x - cx)) * 11 / 17, Shade(0x7A5A2Au, x < cx ? 1.0 : 0.8));
    return p.Pixels();
}

std::vector<std::uint32_t> Paint(const std::string& look, int w, int h, int a, int b, std::uint32_t wall,
                                 std::uint32_t roof, int variant)
{
    CObjectPainter p(w, h);
    const int cx = a * 17, half = w / 2;
    const int base = h - (a + b) * 11 / 2;  // the footprint's middle row
    const std::uint32_t r = static_cast<std::uint32_t>(Shade(roof, 1.0 - 0.06 * (variant % 4)));
    if (look == "house" || look == "palace" || look == "church") {
        const int rise = std::max(10, h * 45 / 100);
        p.Box(cx, base, half - 2, rise, wall);
        p.Roof(cx, base - rise, half - 2, h - rise - (a + b) * 11, r);
        if (look == "church" || look == "palace") {
            const int tw = look == "church" ? 10 : 8;
            for (int y = 2; y < base - rise / 2; ++y)
                for (int x = cx - tw; x < cx + tw; ++x)
                    p.Put(x, y, y < 12 ? r : Shade(wall, x < cx ? 0.95 : 0.7));
        }
        for (int y = base - rise / 2; y < base - rise / 2 + 8; ++y)
            for (int x = cx - half / 2; x < cx - half / 2 + 5; ++x)
                p.Put(x, y, 0xFF3A2A1Au);  // a window
    } else if (look == "tower") {
        p.Box(cx, base, half / 2, h - 30, wall);
        p.Disc(cx, 14, half / 2, r);
    } else if (look == "tree") {
        // The tree itself is a model of the town's 3D scene: its picture stays empty, so that
        // nothing of it hides the model.
    } else if (look == "wall" || look == "gate") {
        p.Box(cx, base, half - 1, h - (a + b) * 11, wall);
        if (look == "gate")
            for (int y = base - 30; y <= base + 4; ++y)
                for (int x = cx - 8; x < cx + 8; ++x)
                    p.Put(x, y, Shade(roof, 0.6));
    } else if (look == "well") {
        p.Diamond(cx, base, half, wall);
        p.Disc(cx, base - 6, 7, roof);
    } else if (look == "dock") {
        p.Diamond(cx, base, half, wall);
        p.Box(cx, base, half / 3, 20, roof);
    } else {  // square, field
        p.Diamond(cx, base, half, wall);
    }
    return p.Pixels();
}

// Four frames of 16 x 12: a pole and a cloth whose wave moves along it.
std::vector<std::uint32_t> FlagFrames(std::uint32_t rgb)
{
    std::vector<std::uint32_t> px(64 * 12, 0);
    for (int frame = 0; frame < 4; ++frame)
        for (int y = 0; y < 12; ++y) {
            px[std::size_t(y) * 64 + frame * 16] = 0xFF3A2A1Au;
            for (int x = 1; x < 14; ++x) {
                const int wave = static_cast<int>(std::lround(1.5 * std::sin((x + frame * 3) * 0.8)));
                const int top = 1 + wave, bottom = 7 + wave;
                if (y >= top && y <= bottom)
                    px[std::size_t(y) * 64 + frame * 16 + x] = Shade(rgb, y < 4 + wave ? 1.0 : 0.75);
            }
        }
    return px;
}

std::vector<std::uint32_t> ClassValues(const std::string& rule, std::uint32_t v, const LineFault& fail)
{
    if (rule == "p")
        return {v};
    if (rule == "qp")
        return {v % 4, v / 4};
    if (rule == "rqp")
        return {v % 4, (v / 4) % 2, v / 8};
    if (rule == "qr")
        return {0, v / 2, v % 2};
    if (rule == "rq")
        return {0, v % 2, v / 2};
    if (rule == "pq")
        return {v / 2, v % 2};
    if (rule == "none")
        return {};
    fail("values are p, qp, rqp, qr, rq, pq or none");
    return {};
}

// The names a pattern stands for: "{a,b}" is a, then b; braces nest, and several give every
// combination with the first changing slowest.
std::vector<std::string> ExpandNames(const std::string& p, std::size_t& i, bool inBrace, const LineFault& fail)
{
    std::vector<std::string> result{""};
    while (i < p.size()) {
        const char c = p[i];
        if (inBrace && (c == ',' || c == '}'))
            break;
        if (c == '}' || c == ',') {
            fail("a '" + std::string(1, c) + "' outside braces");
            return {};
        }
        if (c != '{') {
            for (std::string& r : result)
                r += c;
            ++i;
            continue;
        }
        ++i;
        std::vector<std::string> alternatives;
        for (;;) {
            for (std::string& a : ExpandNames(p, i, true, fail))
                alternatives.push_back(std::move(a));
            if (i < p.size() && p[i] == ',') {
                ++i;
                continue;
            }
            if (i < p.size() && p[i] == '}') {
                ++i;
                break;
            }
            fail("a brace without its end");
            return {};
        }
        std::vector<std::string> combined;
        for (const std::string& r : result)
            for (const std::string& a : alternatives)
                combined.push_back(r + a);
        result.swap(combined);
    }
    return result;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file names of each object's variants, each one the town view's lists name, none twice.
std::map<std::string, std::vector<std::string>> ReadObjectFiles(const SContext& context)
{
    std::set<std::string> listed;
    for (int list = 0; list < CLightningView::OBJECT_LISTS; ++list)
        for (const std::string& name : CLightningView::ObjectList(list))
            listed.insert(Lower(name));
    std::map<std::string, std::vector<std::string>> files;
    std::set<std::string> used;
    ForEachDataLine(ReadText(context.source / "townobjectfiles.txt"), "townobjectfiles.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string object, pattern, rest;
                        if (!(words >> object >> pattern) || (words >> rest))
                            fail("a line is: object names");
                        std::size_t i = 0;
                        std::vector<std::string> names = ExpandNames(pattern, i, false, fail);
                        for (const std::string& n : names) {
                            const std::string file = Lower("let/" + n + ".let");
                            if (listed.count(file) == 0)
                                fail("\"" + n + "\" is on none of the town view's object lists");
                            if (!used.insert(file).second)
                                fail("\"" + n + "\" is named twice");
                        }
                        if (!files.emplace(object, std::move(names)).second)
                            fail("the object " + object + " has two lines");
                    });
    return files;
}

void WriteTownObjects(const SContext& context)
{
    const std::map<std::string, std::vector<std::string>> files = ReadObjectFiles(context);
    std::uint16_t id = 1;
    ForEachDataLine(
        ReadText(context.source / "townobjects.txt"), "townobjects.txt",
        [&](std::istringstream& words, const LineFault& fail) {
            std::string name, rule, look, wall, roof, extra, rest;
            int code = 0, variants = 0, a = 0, b = 0, height = 0;
            if (!(words >> name >> code >> variants >> rule >> a >> b >> height >> look >> wall >> roof) ||
                ((words >> extra) && extra != "flag") || (words >> rest))
                fail("an object is: name code variants values A B height look wall roof");
            if (code < 1 || code > 99 || variants < 1 || variants > 64 || a < 1 || b < 1 || a + b > 12 || height < 0 ||
                height > 400)
                fail("code 1-99, 1-64 variants, footprint 1-11, height 0-400");
            for (const std::string* c : {&wall, &roof})
                if (c->size() != 6 || c->find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail("colours are six hexadecimal digits");
            const std::uint32_t wallRgb = static_cast<std::uint32_t>(std::stoul(wall, nullptr, 16));
            const std::uint32_t roofRgb = static_cast<std::uint32_t>(std::stoul(roof, nullptr, 16));
            const auto named = files.find(name);
            if (named == files.end() || named->second.size() != std::size_t(variants))
                fail("townobjectfiles.txt names no file for each of the " + std::to_string(variants) + " variants of " +
                     name);
            for (int v = 0; v < variants; ++v) {
                const std::string stem = named->second[std::size_t(v)];
                const int w = 17 * (a + b), h = height + (a + b) * 11 / 2 + 2;
                SLetFile f;
                f.id = id++;
                f.typeCode = static_cast<std::uint32_t>(code);
                f.image = {0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
                f.footprintA = static_cast<std::uint32_t>(a);
                f.footprintB = static_cast<std::uint32_t>(b);
                f.classValues = ClassValues(rule, static_cast<std::uint32_t>(v), fail);
                // The first slice takes two half cells, every further slice one.
                f.slices.push_back({0, 0, 34, static_cast<std::uint32_t>(h)});
                for (int s = 1; s + 1 < a + b; ++s)
                    f.slices.push_back({static_cast<std::uint32_t>(17 + 17 * s), 0, 17, static_cast<std::uint32_t>(h)});
                f.texture = "let/tex/" + stem + ".png";
                // A flag on the roof waves in a loop of four frames of 150 ms.
                if (extra == "flag") {
                    SLetBlock flag{3, {150, 1}, static_cast<std::int16_t>(w / 2 - 2),
                                   0, {},       "let/tex/" + stem + "_flag.png"};
                    for (std::uint32_t i = 0; i < 4; ++i)
                        flag.frames.push_back({i * 16, 0, 16, 12});
                    f.blocks.push_back(flag);
                    WriteBytes(context.output / "let" / "tex" / (stem + "_flag.png"),
                               NVelData::PngBytes(64, 12, FlagFrames(roofRgb)));
                }
                // A building shows its scaffolding while it is built, the finished picture rising
                // from the ground in front of it.
                const bool built = look == "house" || look == "church" || look == "palace" || look == "tower";
                if (built) {
                    SLetBlock site{1,
                                   {0},
                                   0,
                                   0,
                                   {{0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}},
                                   "let/tex/" + stem + "_site.png"};
                    f.blocks.push_back(site);
                    WriteBytes(context.output / "let" / "tex" / (stem + "_site.png"),
                               NVelData::PngBytes(w, h, PaintSite(w, h, a, b)));
                }
                const std::string bytes = WriteLetFile(f);
                CLetReader reader;
                CTownObjectGfx back;
                reader.ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), back);
                if (back.id != f.id || back.slices.size() != std::size_t(a + b - 1) ||
                    (back.construction != nullptr) != built)
                    fail("the object file does not read back");
                WriteBytes(context.output / "let" / (stem + ".let"), bytes);
                WriteBytes(context.output / "let" / "tex" / (stem + ".png"),
                           NVelData::PngBytes(w, h, Paint(look, w, h, a, b, wallRgb, roofRgb, v)));
            }
        });
}

const bool regTownObjects = RegisterEntry("townobjects", WriteTownObjects);

}  // namespace

}  // namespace NDemoData
