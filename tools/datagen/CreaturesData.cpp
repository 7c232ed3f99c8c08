// Demo data entry for the town view's creatures: every line of data/creatures.txt becomes one
// creature file with a painted sheet of its eight facings (rows) and six frames (columns):
// walking people with their load, sailors and soldiers with their arms, dogs and goats, flapping
// birds and the roaming flamingo and parrot. Each file is read back through the game's reader.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"
#include "townview/CCreatureClasses.h"
#include "townview/CreatureWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace NDemoData {

namespace {

// Frames 0 to 3 are the movement cycle, 4 and 5 the standing or special pose. The painters' f < 4
// tests and the action ranges in WriteCreatures both rest on this split, so change them together.
constexpr int FRAMES = 6;
constexpr int DIRECTIONS = 8;
// How high above their route point the birds fly.
constexpr int BIRD_HEIGHT = 46;

// Geometry of one look. The anchor is relative to the cell's top left corner; WriteCreatures adds
// the cell's origin to turn it into sheet coordinates.
struct SLook {
    int w, h;  // one cell
    int anchorX, anchorY;  // the foot point in the cell
};

SLook LookOf(const std::string& look)
{
    // The anchor is 13 + 46 = 59 in a cell only 14 high, so the foot point, and with it the
    // shadow, lies well below the picture.
    if (look == "bird")
        return {20, 14, 10, 13 + BIRD_HEIGHT};
    if (look == "animal")
        return {24, 18, 12, 17};
    if (look == "flamingo")
        return {18, 30, 9, 29};
    if (look == "parrot")
        return {16, 14, 8, 13};
    // Person and soldier share this cell, since PaintSoldier draws its hat and weapon on top of
    // PaintPerson's figure.
    return {16, 32, 8, 31};
}

// Scales each colour channel, clamps it to 0-255 and forces full alpha. Shade(0x804020, 0.5) gives
// 0xFF402010. The alpha of the input is dropped, so the result is an opaque pixel in every case.
std::uint32_t Shade(std::uint32_t rgb, double f)
{
    auto c = [&](int s) { return static_cast<std::uint32_t>(std::clamp(((rgb >> s) & 0xFF) * f, 0.0, 255.0)) << s; };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

// The whole picture of one creature, as 0xAARRGGBB pixels that start transparent. Rect and Ellipse
// take coordinates relative to the cell chosen with Cell; until that is called the cell is empty
// and they draw nothing.
class CSheet {
public:
    CSheet(int w, int h) : m_w(w), m_h(h), m_px(std::size_t(w) * h, 0) {}
    void Put(int x, int y, std::uint32_t c)
    {
        // Clips to the current cell as well as to the sheet, so a figure cannot spill into the
        // neighbouring frame. The fallen person relies on it: at sink 15 the body covers rows 29
        // to 36 of a cell that ends at 31.
        if (x >= m_ox && y >= m_oy && x < m_ox + m_cw && y < m_oy + m_ch && x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_px[std::size_t(y) * m_w + x] = c;
    }
    // Drawing goes into one cell of the sheet.
    void Cell(int ox, int oy, int cw, int ch)
    {
        m_ox = ox;
        m_oy = oy;
        m_cw = cw;
        m_ch = ch;
    }
    void Rect(int x, int y, int w, int h, std::uint32_t c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Put(m_ox + i, m_oy + j, c);
    }
    void Ellipse(double cx, double cy, double rx, double ry, std::uint32_t c)
    {
        // The range is one pixel wider than the radii on each side, because int() cuts off
        // fractions; the test below decides which pixels belong.
        for (int j = int(cy - ry) - 1; j <= int(cy + ry) + 1; ++j)
            for (int i = int(cx - rx) - 1; i <= int(cx + rx) + 1; ++i) {
                // Measured from the pixel's centre, hence the 0.5. Both radii must be above zero.
                const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    Put(m_ox + i, m_oy + j, c);
            }
    }
    const std::vector<std::uint32_t>& Pixels() const { return m_px; }
    // A white silhouette of the sheet one pixel wider than the figures all round: the tint
    // layer, drawn under the body, shows as the figure's outline.
    std::vector<std::uint32_t> Silhouette() const
    {
        // The result goes to a second buffer while only m_px is read; otherwise outline pixels
        // would count as figure and the outline would keep growing.
        std::vector<std::uint32_t> out(m_px.size(), 0);
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(m_w) + std::size_t(x);
                if ((m_px[i] >> 24) != 0) {
                    // The figure itself gets a weaker alpha (0xA0) than its outline (0xFF).
                    out[i] = 0xA0FFFFFFu;
                    continue;
                }
                // The break below leaves only the inner loop; the test of out[i] ends the outer
                // one as soon as a figure pixel is found next to this one.
                for (int dy = -1; dy <= 1 && out[i] == 0; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < m_w && v < m_h &&
                            (m_px[std::size_t(v) * std::size_t(m_w) + std::size_t(u)] >> 24) != 0) {
                            out[i] = 0xFFFFFFFFu;
                            break;
                        }
                    }
            }
        return out;
    }

private:
    int m_w, m_h;
    int m_ox = 0, m_oy = 0, m_cw = 0, m_ch = 0;
    std::vector<std::uint32_t> m_px;
};

// d: facing direction 0 (away, up) to 7 clockwise; f: frame 0-5.
void PaintPerson(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2, bool load, int action)
{
    // Front and back overlap with the sideways directions: d = 3 is front with side 1, d = 2 is a
    // pure profile (neither front nor back), and d = 0 and 4 have side 0.
    const bool front = d >= 3 && d <= 5, back = d == 7 || d == 0 || d == 1;
    const int side = (d >= 1 && d <= 3) ? 1 : ((d >= 5 && d <= 7) ? -1 : 0);
    const int walk[4] = {-2, 0, 2, 0};
    int leg = f < 4 ? walk[f] : 0;
    if (action == 17) {
        // Falling: the figure sinks and tips over frame by frame.
        const int sink = std::min(f, 3) * 5;
        // sink runs 0, 5, 10, 15 and then stays. At f = 2 the body starts at (5, 24) with width 9
        // and the head is centred at (13, 20), so the figure drops and leans to the right in every
        // direction.
        s.Rect(3, 26, 10, 5, c2);
        s.Rect(2 + sink / 3, 14 + sink, 12 - sink / 3, 8, c1);
        s.Ellipse(8 + sink / 2.0, 10 + sink, 3.2, 3.2, 0xFFE0B090u);
        return;
    }
    if (action == 3 || action == 5)
        leg = 0;
    // Legs.
    s.Rect(5 + (side == 0 ? leg / 2 : leg), 22, 2, 9, Shade(c2, 0.9));
    // The second leg moves against the first. With leg = -2 the legs stand at x 3 and 11 in side
    // view, but only at 4 and 10 seen from the front or back, where the stride is halved.
    s.Rect(9 - (side == 0 ? leg / 2 : leg), 22, 2, 9, Shade(c2, 0.75));
    // Body.
    s.Rect(4, 12, 8, 11, c1);
    s.Rect(side > 0 ? 10 : 4, 12, 2, 11, Shade(c1, 0.75));
    // Arms swing against the legs; a pause raises one.
    const int arm = f < 4 ? -walk[f] / 2 : (action == 5 || f == 5 ? -4 : 0);
    // The sign of arm decides which arm starts lower; both lose its absolute value in length.
    // Frame 0 has arm = 1: rows 14-20 here and 13-19 for the other. The pause has arm = -4: rows
    // 13-16 here and 17-20 for the other.
    s.Rect(2, 13 + std::max(arm, 0), 2, 8 - std::abs(arm), Shade(c1, 0.85));
    s.Rect(12, 13 + std::max(-arm, 0), 2, 8 - std::abs(arm), Shade(c1, 0.7));
    // Head: face to the front, hair behind.
    s.Ellipse(8 + side, 8, 3.4, 3.6, 0xFFE0B090u);
    // Hair is painted after the face and nearly covers it when the figure looks away; from the
    // front only a strip remains, and in pure profile there is none.
    if (back)
        s.Ellipse(8 + side, 7.5, 3.4, 3.4, 0xFF4A3020u);
    else if (front)
        s.Rect(6 + side, 4, 5, 2, 0xFF4A3020u);
    if (load) {
        // A sack on the back (in front of the figure when it walks away).
        s.Ellipse(8 - side * 4, back ? 15 : 11, 4, 4, 0xFFB09060u);
    }
}

void PaintSoldier(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2, int action, bool musket)
{
    // Only walking (2) and falling (17) pass the real frame on. Every other action gets frame 4,
    // so the legs stand still and just the weapon drawn below changes.
    PaintPerson(s, d, action == 2 ? f : (action == 17 ? f : 4), c1, c2, false, action);
    // The fallen figure has no hat or weapon; their fixed positions would float above it.
    if (action == 17)
        return;
    const int side = (d >= 1 && d <= 3) ? 1 : ((d >= 5 && d <= 7) ? -1 : 0);
    // The hat.
    s.Rect(4 + side, 2, 8, 3, Shade(c1, 0.5));
    s.Rect(5 + side, 1, 6, 2, c2);
    if (musket) {
        s.Rect(side >= 0 ? 13 : 1, 6, 1, 16, 0xFF5A3A1Au);
        // The muzzle flash sits above the barrel's top and shows on even frames only, so it blinks
        // while the action plays.
        if (action == 6 && f % 2 == 0)
            s.Ellipse(side >= 0 ? 14 : 2, 4, 2.5, 2.5, 0xFFFFE080u);
    } else {
        // The strike lifts the blade by six pixels on odd frames, from row 8 to row 2.
        const int raise = action == 15 ? (f % 2) * 6 : 0;
        s.Rect(side >= 0 ? 13 : 2, 8 - raise, 1, 10, 0xFFD0D0D8u);
    }
}

void PaintBird(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2)
{
    const int flap[4] = {-4, -1, 3, -1};
    const int wing = f < 4 ? flap[f] : 0;
    const int side = (d >= 1 && d <= 3) ? 1 : ((d >= 5 && d <= 7) ? -1 : 0);
    for (int i = 0; i < 8; ++i) {
        // The shift is full beside the body and fades to nothing at the tips: with wing = -4, i =
        // 0 gives row 3 and i = 7 gives row 7, as -4 * 1 / 8 is cut to 0.
        const int y = 7 + wing * (8 - i) / 8;
        s.Rect(10 - i - 1, y, 1, 2, c2);
        s.Rect(10 + i, y, 1, 2, c2);
    }
    // Painted after the wings so that it hides where they join.
    s.Ellipse(10, 8, 3.5, 2.5, c1);
    s.Rect(side >= 0 ? 13 : 6, 7, 2, 2, 0xFFE0A020u);
}

void PaintAnimal(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2)
{
    const int side = (d >= 1 && d <= 3) ? 1 : ((d >= 5 && d <= 7) ? -1 : 0);
    const int walk[4] = {-2, 0, 2, 0};
    const int leg = f < 4 ? walk[f] : 0;
    // Seen from the front or back the body is foreshortened to about half its length; the leg
    // positions follow from rx.
    const double rx = side == 0 ? 4.5 : 8;
    s.Rect(int(12 - rx) + 2 + leg, 11, 2, 6, Shade(c2, 0.9));
    s.Rect(int(12 + rx) - 4 - leg, 11, 2, 6, Shade(c2, 0.7));
    s.Ellipse(12, 10, rx, 4.5, c1);
    const double hx = side == 0 ? 12 : 12 + side * 8.5;
    // The head is lowered by four in frames 4 and 5, except when the animal faces the viewer,
    // where it hangs in front of the body at row 11 in all frames.
    const double hy = (d >= 3 && d <= 5) ? 11 : 6 + (f >= 4 ? 4 : 0);
    s.Ellipse(hx, hy, 3, 3, Shade(c1, 0.9));
    s.Rect(int(hx) - 1, int(hy) - 4, 1, 2, c2);
}

void PaintFlamingo(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2)
{
    const int side = (d >= 1 && d <= 3) ? 1 : ((d >= 5 && d <= 7) ? -1 : 0);
    const int walk[4] = {-1, 0, 1, 0};
    const int leg = f < 4 ? walk[f] : 0;
    s.Rect(8 + leg, 18, 1, 12, c2);
    s.Rect(10 - leg, 18, 1, 12, c2);
    s.Ellipse(9, 15, side == 0 ? 4 : 6, 4, c1);
    // The neck bends down for the special action.
    const int down = f >= 4 ? (f == 4 ? 6 : 12) : 0;
    // Neck, head and beak move down together by 0, 6 or 12 pixels; at frame 5 the neck covers rows
    // 16 to 24.
    s.Rect(9 + side * 4, 4 + down, 1, 9, c1);
    s.Ellipse(9 + side * 5, 4 + down, 2, 2, c1);
    s.Rect(9 + side * 7, 4 + down, 2, 1, 0xFF303030u);
}

void PaintParrot(CSheet& s, int d, int f, std::uint32_t c1, std::uint32_t c2)
{
    PaintBird(s, d, f, c1, c2);
    s.Rect(9, 10, 2, 4, Shade(c2, 0.8));
}

void WriteCreatures(const SContext& context)
{
    // The shadow every creature casts: a soft dark ellipse.
    {
        std::vector<std::uint32_t> px(16 * 6, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 16; ++x) {
                // Pixel centres scaled to the ellipse's half axes, 8 and 3. The alpha falls from
                // about 150 in the middle to 60 at the rim (150 * 0.4), on black.
                const double dx = (x + 0.5 - 8) / 8, dy = (y + 0.5 - 3) / 3;
                const double r = dx * dx + dy * dy;
                if (r <= 1)
                    px[std::size_t(y) * 16 + x] = static_cast<std::uint32_t>(150 * (1 - r * 0.6)) << 24;
            }
        WriteBytes(context.output / "lcr" / "tex" / "shadow.png", NVelData::PngBytes(16, 6, px));
    }
    // fail throws, so the code after a failed check does not run and the checks need no return.
    ForEachDataLine(
        ReadText(context.source / "creatures.txt"), "creatures.txt",
        [&](std::istringstream& words, const LineFault& fail) {
            std::string name, look, colour1, colour2, rest;
            int code = 0, speed = 0, rate = 0, altitudeBase = 0, altitudeRange = 0;
            if (!(words >> name >> code >> speed >> rate >> look >> colour1 >> colour2))
                fail("a creature is: name code speed frame-rate look colour colour [altitude range]");
            // These two numbers must be read before the test for surplus words, which would
            // otherwise reject them.
            if (code == 14 && !(words >> altitudeBase >> altitudeRange))
                fail("a roaming creature (14) names its flight height and range");
            if (words >> rest)
                fail("too many words");
            // The creature is made only to learn whether the code has a class; the temporary
            // unique_ptr deletes it at once.
            if (std::unique_ptr<CCreature>(CreateCreature(static_cast<std::uint32_t>(code))) == nullptr)
                fail("no creature class has the code");
            if (speed < 0 || speed > 2000 || rate < 1 || rate > 50)
                fail("speed 0-2000, frame rate 1-50");
            const std::string looks[] = {"person", "bird", "animal", "flamingo", "parrot", "soldier"};
            if (std::find(std::begin(looks), std::end(looks), look) == std::end(looks))
                fail("looks are person, bird, animal, flamingo, parrot or soldier");
            // Checked before std::stoul, which would accept a prefix of digits and throw an error
            // without the line number on none.
            for (const std::string* c : {&colour1, &colour2})
                if (c->size() != 6 || c->find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail("colours are six hexadecimal digits");
            // The factor 1.0 leaves the colour as it is and adds full alpha. Without it every
            // pixel would have alpha 0 and count as empty in Silhouette.
            const std::uint32_t c1 = Shade(static_cast<std::uint32_t>(std::stoul(colour1, nullptr, 16)), 1.0);
            const std::uint32_t c2 = Shade(static_cast<std::uint32_t>(std::stoul(colour2, nullptr, 16)), 1.0);
            const SLook l = LookOf(look);
            const bool soldier = look == "soldier";
            // The action a soldier's model shows; the nations' soldiers stand.
            const std::uint8_t modelAction = code >= 16 && code <= 35 ? CSoldierModel::ActionOf(std::uint8_t(code)) & 31
                                                                      : std::uint8_t(soldier ? 3 : 2);
            CSheet sheet(l.w * FRAMES, l.h * DIRECTIONS);
            SCreatureFile f;
            // Version 7 goes with the tint texture, which only soldiers name below.
            f.version = soldier ? 7 : 6;
            f.typeCode = static_cast<std::uint32_t>(code);
            f.speed = static_cast<std::uint32_t>(speed);
            f.frameRate = static_cast<std::uint32_t>(rate);
            if (code == 14)
                f.classValues = {static_cast<std::uint32_t>(altitudeBase), static_cast<std::uint32_t>(altitudeRange), 2,
                                 24, 12};
            f.shadowTexture = "lcr/tex/shadow.png";
            if (soldier)
                f.tintTexture = "lcr/tex/" + name + "_tint.png";
            f.texture = "lcr/tex/" + name + ".png";
            // Each triple is first frame, last frame and action. Frames 4 and 5 serve two actions
            // for people, birds and animals; soldiers list only frames 0 to 3, though all six are
            // painted.
            if (look == "flamingo" || look == "parrot")
                f.actions = {{0, 3, 0}, {4, 5, 1}};
            else if (soldier)
                f.actions = {{0, 3, modelAction}};
            else
                f.actions = {{0, 3, 2}, {4, 5, 3}, {4, 5, 5}};
            const bool load = look == "person" && (code == 2 || code == 9);
            for (int d = 0; d < DIRECTIONS; ++d) {
                std::vector<SCreatureFileFrame> frames;
                for (int fr = 0; fr < FRAMES; ++fr) {
                    // Must come before the painter, which draws relative to this cell.
                    sheet.Cell(fr * l.w, d * l.h, l.w, l.h);
                    // A soldier whose name contains "muskete" gets the musket, any other a blade.
                    // The last branch can only be the parrot, as unknown looks were refused above.
                    if (look == "person")
                        PaintPerson(sheet, d, fr, c1, c2, load, fr < 4 ? 2 : 3);
                    else if (soldier)
                        PaintSoldier(sheet, d, fr, c1, c2, modelAction, name.find("muskete") != std::string::npos);
                    else if (look == "bird")
                        PaintBird(sheet, d, fr, c1, c2);
                    else if (look == "animal")
                        PaintAnimal(sheet, d, fr, c1, c2);
                    else if (look == "flamingo")
                        PaintFlamingo(sheet, d, fr, c1, c2);
                    else
                        PaintParrot(sheet, d, fr, c1, c2);
                    SCreatureFileFrame frame;
                    const std::uint32_t x0 = std::uint32_t(fr * l.w), y0 = std::uint32_t(d * l.h);
                    // Anchors are sheet coordinates. A person's frame 2 in direction 1 has its
                    // origin at (32, 32) and its anchor at (40, 63).
                    frame.anchorX = x0 + std::uint32_t(l.anchorX);
                    frame.anchorY = y0 + std::uint32_t(l.anchorY);
                    frame.x0 = x0;
                    frame.y0 = y0;
                    // The right and lower bounds are inclusive, hence the -1: a 16 wide cell at 32
                    // ends at 47.
                    frame.x1 = x0 + std::uint32_t(l.w) - 1;
                    frame.y1 = y0 + std::uint32_t(l.h) - 1;
                    // Takes the whole 16 x 6 shadow picture and centres it on the foot point. The
                    // size must match the picture written at the top of this function.
                    frame.shadow = {0, 0, 16, 6, frame.anchorX - 8, frame.anchorY - 3};
                    frame.tint = {x0, y0, std::uint32_t(l.w), std::uint32_t(l.h), x0, y0};
                    frames.push_back(frame);
                }
                f.directions.push_back(std::move(frames));
            }
            // The file is built and read back in memory first, so a creature that fails the check
            // leaves none of its own files behind.
            const std::string bytes = WriteCreatureFile(f);
            CCreatureReader reader;
            CCreatureTemplate back;
            ReadCreatureBytes(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), back);
            if (back.directions != DIRECTIONS || back.FrameCount(0) != FRAMES || back.typeCode != f.typeCode)
                fail("the creature file does not read back");
            WriteBytes(context.output / "lcr" / (name + ".lcr"), bytes);
            WriteBytes(context.output / "lcr" / "tex" / (name + ".png"),
                       NVelData::PngBytes(l.w * FRAMES, l.h * DIRECTIONS, sheet.Pixels()));
            // The same size and layout as the body sheet, because the tint rectangles use the
            // body's cell coordinates.
            if (soldier)
                WriteBytes(context.output / "lcr" / "tex" / (name + "_tint.png"),
                           NVelData::PngBytes(l.w * FRAMES, l.h * DIRECTIONS, sheet.Silhouette()));
        });
}

// The initialiser runs at program start and enters the function in the registry before Generate
// asks for the entries.
const bool regCreatures = RegisterEntry("creatures", WriteCreatures);

}  // namespace

}  // namespace NDemoData
