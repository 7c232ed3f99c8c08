// Demo data entry for the duel: the fencers and their moves from data/fencing/. The skeleton
// (skeleton.txt) and each costume of fencers.txt become the model files "Fechtkampf/<model>.xml"
// (the engine's scene text: a node a bone, a box a piece of clothing, skin or sword), the stage
// scene.txt "Fechtkampf/scene.xml", and the poses and animations of moves.txt the animation
// files "Fechtkampf/Animations/*.cla" (version "00.2", a track a bone, positions and rotations)
// with "all.cla" naming the bones. The duel's pictures are painted here: two ship's decks and
// three walls behind the fencers, the sparks and hit flashes as sheets of frames and the picture
// of a refused action. Every animation is read back with the game's own reader and must hold a
// track for each bone and last as long as its keys.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include "Fencing/CAnimationClip.h"
#include "Fencing/CFencingRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace NDemoData {

namespace {

// Turns the move index 0-8 into the number in the file name. Each of 0 to 8 occurs once, so no two
// moves share a file: move 0 becomes 05, move 7 becomes 00.
constexpr int FILE_NUMBER[9] = {5, 2, 8, 4, 1, 7, 3, 0, 6};

// A bone with its rest position relative to the parent. The parent "-" marks a root.
struct SBone {
    std::string name, parent;
    float offset[3] = {};
};
// A box from corner lo to corner hi, written under its bone's node; part names the costume colour
// that paints it.
struct SBox {
    std::string bone, part;
    float lo[3] = {}, hi[3] = {};
};
// The order of bones matters: it is the order of the tracks in every animation file and of
// siblings in the model text.
struct SSkeleton {
    std::vector<SBone> bones;
    std::vector<SBox> boxes;
};

// Also the order of the colour columns in fencers.txt, which Costume reads by this list. Inserting
// or moving a part shifts the columns of every costume line.
const char* const PARTS[] = {"coat",  "sleeve", "cuff", "collar", "trousers", "belt",
                             "boots", "skin",   "hair", "hat",    "blade",    "hilt"};
constexpr std::size_t PART_COUNT = sizeof PARTS / sizeof PARTS[0];

SSkeleton ReadSkeleton(const std::filesystem::path& file)
{
    SSkeleton s;
    ForEachDataLine(ReadText(file), "fencing/skeleton.txt", [&](std::istringstream& words, const LineFault& fail) {
        std::string kind;
        words >> kind;
        if (kind == "bone") {
            SBone b;
            if (!(words >> b.name >> b.parent >> b.offset[0] >> b.offset[1] >> b.offset[2]))
                fail("a bone needs a name, a parent and three numbers");
            // A parent must stand on an earlier line. With unique names this rules out cycles, on
            // which the recursion in ModelText depends to come to an end.
            if (b.parent != "-" &&
                std::none_of(s.bones.begin(), s.bones.end(), [&](const SBone& o) { return o.name == b.parent; }))
                fail("the parent " + b.parent + " is not a bone before it");
            s.bones.push_back(b);
        } else if (kind == "box") {
            SBox b;
            if (!(words >> b.bone >> b.part >> b.lo[0] >> b.lo[1] >> b.lo[2] >> b.hi[0] >> b.hi[1] >> b.hi[2]))
                fail("a box needs a bone, a part and six numbers");
            if (std::none_of(s.bones.begin(), s.bones.end(), [&](const SBone& o) { return o.name == b.bone; }))
                fail("no bone " + b.bone);
            // The part is not checked here. A box whose part is not in PARTS finds no colour in
            // ModelText and is left out there.
            s.boxes.push_back(b);
        } else {
            fail("unknown line " + kind);
        }
    });
    return s;
}

// A value of a pose: a number or an aim with an offset.
struct SValue {
    // Empty for a plain number. Otherwise it names an entry of SMoves::aims, whose value is
    // multiplied by sign before number is added.
    std::string aim;
    float sign = 1.0f, number = 0.0f;
};
// A pose keeps its values unresolved, so one pose can serve all nine moves with different aims.
// Bones it does not name have no entry.
struct SPose {
    // Pitch, yaw and roll in degrees, in this order.
    std::map<std::string, std::array<SValue, 3>> bones;
    // A shift of the root bone: the first value is added to x, the second subtracted from y. It
    // stays zero when the pose names no hips.
    std::array<SValue, 2> hips;
};
// One "anim" line. With nine set it yields nine files, one for each move, otherwise a single file
// named by the stem alone.
struct SAnimation {
    std::string stem;
    bool nine = false;
    // Seconds and pose name. ReadMoves ensures at least two keys, the first at 0 and the times
    // strictly rising.
    std::vector<std::pair<float, std::string>> keys;
};
struct SMoves {
    // Three values for each aim; WriteFencing picks one by the move's column or row.
    std::map<std::string, std::array<float, 3>> aims;
    std::map<std::string, SPose> poses;
    std::vector<SAnimation> animations;
};

// Reads "12.5", "L", "-L" or "-L+10". The last gives sign -1, aim L and number 10, as std::stof
// accepts the leading plus.
SValue ParseValue(const std::string& text, const SMoves& moves, const LineFault& fail)
{
    SValue v;
    std::size_t i = 0;
    // A minus belongs to the aim only when a letter follows. In "-15" it stays in the text for
    // std::stof, and sign keeps its 1.
    if (!text.empty() && text[0] == '-' && text.size() > 1 && std::isalpha(static_cast<unsigned char>(text[1]))) {
        v.sign = -1.0f;
        i = 1;
    }
    if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        std::size_t j = i;
        while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
            ++j;
        v.aim = text.substr(i, j - i);
        // The aim must already be known, so aim lines have to stand before the poses that use
        // them.
        if (moves.aims.count(v.aim) == 0)
            fail("no aim " + v.aim);
        i = j;
        if (i == text.size())
            return v;
    }
    // std::stof throws on empty text, text that is no number and values out of range; all end in
    // the same message with the line number.
    try {
        std::size_t used = 0;
        v.number = std::stof(text.substr(i), &used);
        // Refuses trailing text such as "10x", of which std::stof would take just the 10. This
        // fail also throws inside the try and is reported again by the handler with the same
        // words.
        if (i + used != text.size())
            fail("bad value " + text);
    } catch (const std::exception&) {
        fail("bad value " + text);
    }
    return v;
}

// With L = 20, "-L+10" resolves to -20 + 10 = -10. The lookup with at() expects a table holding
// every aim; both tables in WriteFencing are filled from all of them.
float Resolve(const SValue& v, const std::map<std::string, float>& aims)
{
    return v.aim.empty() ? v.number : v.sign * aims.at(v.aim) + v.number;
}

// Reads the file in one pass and checks each name against what came before: aims first, then the
// poses using them, then the animations using the poses. The skeleton must be read already, as
// poses name its bones.
SMoves ReadMoves(const std::filesystem::path& file, const SSkeleton& skeleton)
{
    SMoves m;
    ForEachDataLine(ReadText(file), "fencing/moves.txt", [&](std::istringstream& words, const LineFault& fail) {
        std::string kind;
        words >> kind;
        if (kind == "aim") {
            std::string name;
            std::array<float, 3> v{};
            if (!(words >> name >> v[0] >> v[1] >> v[2]))
                fail("an aim needs a name and three numbers");
            // A repeated name replaces the values, also for poses read earlier, because these keep
            // only the aim's name.
            m.aims[name] = v;
        } else if (kind == "pose") {
            std::string name;
            words >> name;
            SPose pose;
            // Each item has the form bone=pitch,yaw,roll without spaces, since spaces separate the
            // items; hips=a,b is the shift of the root.
            for (std::string item; words >> item;) {
                const std::size_t eq = item.find('=');
                if (eq == std::string::npos)
                    fail("a pose item needs bone=values");
                const std::string bone = item.substr(0, eq);
                std::vector<std::string> parts;
                std::istringstream values(item.substr(eq + 1));
                for (std::string p; std::getline(values, p, ',');)
                    parts.push_back(p);
                // Only two values make it the shift. With three, "hips" is treated as a bone like
                // any other and must exist in the skeleton.
                if (bone == "hips" && parts.size() == 2) {
                    pose.hips = {ParseValue(parts[0], m, fail), ParseValue(parts[1], m, fail)};
                    continue;
                }
                if (parts.size() != 3)
                    fail("a bone needs pitch,yaw,roll");
                if (std::none_of(skeleton.bones.begin(), skeleton.bones.end(),
                                 [&](const SBone& b) { return b.name == bone; }))
                    fail("no bone " + bone);
                // A bone named twice in one pose keeps its last values.
                pose.bones[bone] = {ParseValue(parts[0], m, fail), ParseValue(parts[1], m, fail),
                                    ParseValue(parts[2], m, fail)};
            }
            // Animations refer to poses by name, so a later pose of the same name also replaces
            // this one in animations already read.
            m.poses[name] = pose;
        } else if (kind == "anim") {
            SAnimation a;
            std::string count;
            if (!(words >> a.stem >> count) || (count != "nine" && count != "one"))
                fail("an animation needs a stem and nine or one");
            a.nine = count == "nine";
            // Below zero, so that a first key at 0 passes the test for rising times.
            float last = -1.0f;
            for (std::string key; words >> key;) {
                const std::size_t colon = key.find(':');
                if (colon == std::string::npos)
                    fail("a key needs seconds:pose");
                const float t = std::stof(key.substr(0, colon));
                const std::string pose = key.substr(colon + 1);
                if (m.poses.count(pose) == 0)
                    fail("no pose " + pose);
                if (t <= last)
                    fail("key times must rise");
                last = t;
                a.keys.emplace_back(t, pose);
            }
            // The file's length is taken from the last key, so a single key at 0 would make an
            // animation without duration.
            if (a.keys.size() < 2 || a.keys.front().first != 0.0f)
                fail("an animation needs two keys or more, the first at 0");
            m.animations.push_back(a);
        } else {
            fail("unknown line " + kind);
        }
    });
    return m;
}

// The Hamilton product: turning by the result means turning by b first and then by a. The order of
// the factors therefore matters, and Turn is read from right to left. The members are initialised
// in the order x, y, z, w.
SQuaternion Multiply(const SQuaternion& a, const SQuaternion& b)
{
    return SQuaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

SQuaternion Axis(int axis, float degrees)
{
    // A quaternion holds the half angle, hence 360 and not 180. For 90 degrees, half is pi / 4,
    // and both w and the axis component become 0.7071.
    const double half = double(degrees) * std::numbers::pi / 360.0;
    SQuaternion q{0, 0, 0, float(std::cos(half))};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = float(std::sin(half));
    return q;
}

// Roll about x first, then the pitch about z, then the yaw about y.
SQuaternion Turn(float pitch, float yaw, float roll)
{
    return Multiply(Axis(1, yaw), Multiply(Axis(2, pitch), Axis(0, roll)));
}

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
void PutFloat(std::string& out, float f)
{
    // Copies the bits of the float unchanged; a cast would convert the value to an integer
    // instead.
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// One animation as a "00.2" file: a track for every bone.
std::string ClaBytes(const SSkeleton& s, const SMoves& m, const SAnimation& a, const std::map<std::string, float>& aims)
{
    // The eight characters go out without a closing zero, followed by the number of tracks. Every
    // later field is a multiple of four bytes long, so all numbers stay aligned.
    std::string out = "ALCB00.2";
    PutU32(out, std::uint32_t(s.bones.size()));
    for (const SBone& bone : s.bones) {
        const std::size_t start = out.size();
        out += bone.name;
        // The name ends with a zero and is filled with zeros to a multiple of four, counted from
        // its own start: a name of four letters takes eight bytes.
        out.push_back('\0');
        while ((out.size() - start) % 4 != 0)
            out.push_back('\0');
        // The flags announce what each key holds. They must match the loop below, which writes the
        // time, three position and four rotation values, 32 bytes a key.
        PutU32(out, CAnimationTrack::HAS_POSITION | CAnimationTrack::HAS_ROTATION);
        PutU32(out, std::uint32_t(a.keys.size()));
        for (const auto& [time, poseName] : a.keys) {
            const SPose& pose = m.poses.at(poseName);
            PutFloat(out, time);
            // The position is written for every key, starting from the rest offset, so bones other
            // than the root stay at a fixed distance from their parent.
            float p[3] = {bone.offset[0], bone.offset[1], bone.offset[2]};
            if (bone.parent == "-") {
                p[0] += Resolve(pose.hips[0], aims);
                // Subtracted: a positive second hips value lowers y, a negative one raises it.
                p[1] -= Resolve(pose.hips[1], aims);
            }
            for (float v : p)
                PutFloat(out, v);
            // Made anew for each key. A bone the pose does not name gets the default value and
            // does not keep its turn from the key before.
            SQuaternion q;
            if (const auto it = pose.bones.find(bone.name); it != pose.bones.end())
                q = Turn(Resolve(it->second[0], aims), Resolve(it->second[1], aims), Resolve(it->second[2], aims));
            PutFloat(out, q.x);
            PutFloat(out, q.y);
            PutFloat(out, q.z);
            PutFloat(out, q.w);
        }
    }
    return out;
}

std::string Hex(std::uint32_t rgb)
{
    char text[8];
    // The mask keeps the output at six digits, which with the closing zero fit the buffer; a
    // colour with an alpha byte would need eight.
    std::snprintf(text, sizeof text, "%06X", rgb & 0xffffffu);
    return text;
}

std::string Number(float v)
{
    char text[32];
    // %g drops needless zeros and keeps six significant digits: 0.50 is written as 0.5.
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// A fencer's model: its bones as nodes standing at their rest offsets, its boxes under them.
std::string ModelText(const SSkeleton& s, const std::map<std::string, std::uint32_t>& colours, const std::string& model)
{
    std::string out = "# " + model + ": a fencer of the demo data, made by tools/datagen from data/fencing/.\n";
    std::map<std::string, int> depth;
    std::vector<std::string> order;
    // Depth-first: each bone followed by its children, in the skeleton's order.
    std::function<void(const std::string&, int)> walk = [&](const std::string& parent, int level) {
        // Each call scans all bones for the children of one parent, which keeps the order of the
        // source among siblings. It is a std::function so that the lambda can call itself by name.
        for (const SBone& b : s.bones) {
            if (b.parent != parent)
                continue;
            const std::string indent(std::size_t(level) * 2, ' ');
            out += indent + "node " + b.name + "\n";
            out += indent + "  key 0 " + Number(b.offset[0]) + " " + Number(b.offset[1]) + " " + Number(b.offset[2]) +
                   "\n";
            // Counts the boxes written for this bone across all parts, so the geometry names stay
            // distinct: arm_sleeve_0, then arm_cuff_1. Skipped boxes use up no number.
            int n = 0;
            for (const SBox& box : s.boxes) {
                if (box.bone != b.name)
                    continue;
                const auto colour = colours.find(box.part);
                // Colour 0 means that the part is not worn. Costume lets only the hat keep it,
                // which is how a bareheaded fencer loses his hat boxes.
                if (colour == colours.end() || colour->second == 0)
                    continue;
                out += indent + "  geometry " + b.name + "_" + box.part + "_" + std::to_string(n++) + " box";
                for (float v : box.lo)
                    out += " " + Number(v);
                for (float v : box.hi)
                    out += " " + Number(v);
                out += " " + Hex(colour->second) + "\n";
            }
            walk(b.name, level + 1);
        }
    };
    walk("-", 0);
    return out;
}

// The costume's colours by part; the cuff and collar parts fall back to the coat's when absent.
std::map<std::string, std::uint32_t> Costume(std::istringstream& words, const LineFault& fail)
{
    // Every part of PARTS needs its own column in the line, cuff and collar included; a missing
    // one fails. The caller must have read the model name from words before.
    std::map<std::string, std::uint32_t> colours;
    for (const char* part : PARTS) {
        std::string hex;
        if (!(words >> hex) || hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(std::string("the colour of ") + part + " is missing or not RRGGBB");
        // The check above ensures six digits, so the conversion cannot throw and leaves the top
        // byte zero.
        colours[part] = std::uint32_t(std::stoul(hex, nullptr, 16));
    }
    // A pure black hat is no hat; any other black is kept a shade above black.
    for (auto& [part, colour] : colours)
        if (colour == 0 && std::string(part) != "hat")
            colour = 0x080808;
    return colours;
}

// ---- pictures -------------------------------------------------------------------------------

struct CCanvas {
    // Size and pixels of a picture, stored row by row as 0xAARRGGBB. Fill replaces pixels, Blend
    // mixes into them; painters that write px directly must keep within the bounds themselves.
    int w, h;
    std::vector<std::uint32_t> px;
    CCanvas(int width, int height, std::uint32_t colour) : w(width), h(height), px(std::size_t(width * height), colour)
    {
    }
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t c)
    {
        // x1 and y1 are exclusive, and the rectangle is cut to the canvas, so callers may pass
        // bounds outside it.
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                px[std::size_t(y * w + x)] = c;
    }
    void Blend(int x, int y, std::uint32_t c, float a)
    {
        // Points outside are ignored. The wave streaks, among others, run past the right edge and
        // rely on it.
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f)
            return;
        std::uint32_t& d = px[std::size_t(y * w + x)];
        // The strength is a alone; the alpha byte of the colour passed in is not used. The clamp
        // also catches strengths a little above 1, as the first hit frame has.
        auto mix = [a](std::uint32_t s, std::uint32_t t, int shift) {
            const float v = float((s >> shift) & 0xff) * (1 - a) + float((t >> shift) & 0xff) * a;
            return std::uint32_t(std::clamp(v, 0.0f, 255.0f)) << shift;
        };
        const float da = float(d >> 24) / 255.0f;
        // Coverage adds up: an empty pixel blended at 0.5 gets alpha 127, while an opaque one
        // stays at 255.
        const std::uint32_t alpha = std::uint32_t(std::clamp((da + a * (1 - da)) * 255.0f, 0.0f, 255.0f));
        d = (alpha << 24) | mix(d, c, 16) | mix(d, c, 8) | mix(d, c, 0);
    }
};

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, float t)
{
    // t = 0 gives a and t = 1 gives b. Nothing is clamped, so t must stay within 0 to 1; the
    // result is opaque whatever the inputs' alpha.
    auto ch = [&](int s) { return std::uint32_t(float((a >> s) & 0xff) * (1 - t) + float((b >> s) & 0xff) * t) << s; };
    return 0xff000000u | ch(16) | ch(8) | ch(0);
}

// A noise of the pixel, the same each time: the grain of wood and stone.
float Grain(int x, int y, int seed)
{
    // Works in unsigned numbers, whose overflow wraps by definition; the same arguments thus give
    // the same value on every run and machine. The result lies in 0 to 1, both ends included.
    std::uint32_t v = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return float((v ^ (v >> 16)) & 0xffff) / 65535.0f;
}

// A ship's deck at sea: sky and sea to the horizon, the bulwark with its rail, shrouds up to
// a mast; variant 1 at dusk.
std::string ShipBackground(int variant)
{
    // Painted from back to front, each layer covering the one before: sky and sea, waves, sail,
    // rigging, then bulwark and rail. The order of the blocks is part of the picture.
    CCanvas c(1024, 768, 0xff000000u);
    const std::uint32_t skyTop = variant == 0 ? 0xff5A8CC8u : 0xff3A3060u;
    const std::uint32_t skyLow = variant == 0 ? 0xffC8DCF0u : 0xffC890B8u;
    const std::uint32_t seaTop = variant == 0 ? 0xff2A6090u : 0xff3A3A5Au;
    const std::uint32_t seaLow = variant == 0 ? 0xff1A3A60u : 0xff1A1A30u;
    for (int y = 0; y < 768; ++y) {
        // The horizon is at row 300. Each part runs its own gradient over its full height, 300
        // rows of sky and 468 of sea.
        const std::uint32_t row =
            y < 300 ? Lerp(skyTop, skyLow, float(y) / 300.0f) : Lerp(seaTop, seaLow, float(y - 300) / 468.0f);
        for (int x = 0; x < 1024; ++x)
            c.px[std::size_t(y * 1024 + x)] = row;
    }
    // Waves: light streaks on the sea.
    for (int i = 0; i < 260; ++i) {
        // Multiplying two noises makes small values more frequent, so the streaks crowd near the
        // horizon and thin out towards the viewer. Those that fall below row 392 are covered later
        // by rail and bulwark.
        const int x = int(Grain(i, 1, variant) * 1024),
                  y = 305 + int(Grain(i, 2, variant) * Grain(i, 3, variant) * 220);
        for (int k = 0; k < 10 + int(Grain(i, 4, variant) * 30); ++k)
            c.Blend(x + k, y, 0xffE8F0F8u, 0.35f);
    }
    // A far sail on the horizon.
    for (int y = 262; y < 298; ++y)
        for (int x = 820 + (298 - y) / 3; x < 846 - (298 - y) / 4; ++x)
            c.Blend(x, y, 0xffF0E8D8u, 0.8f);
    // Shrouds and the mast on the right.
    c.Fill(930, 0, 954, 470, 0xff4A3020u);
    for (int line = 0; line < 6; ++line)
        for (int y = 0; y < 470; ++y) {
            // All six ropes meet near x = 902 at the bottom and fan out to the left going up: at
            // row 0 the first is at 824, the last at 432. The second Blend makes them two pixels
            // wide.
            const int x = 942 - (470 - y) * (line + 1) / 6 - 40;
            c.Blend(x, y, 0xff2A1A10u, 0.9f);
            c.Blend(x + 1, y, 0xff2A1A10u, 0.9f);
        }
    // The bulwark and its rail from 400 down.
    for (int y = 400; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Dividing x by 3 stretches the noise sideways, which gives grain running along the
            // planks.
            const float g = Grain(x / 3, y, 7 + variant);
            const int plank = (y - 400) / 26;
            const std::uint32_t base = (plank % 2 == 0) ? 0xff6A4A2Eu : 0xff5E4228u;
            // The first of a plank's 26 rows is darkened by a further 0.6 as its seam. The sum
            // stays at 0.85 or less, within the range Lerp needs.
            c.px[std::size_t(y * 1024 + x)] = Lerp(base, 0xff3A2816u, 0.25f * g + ((y - 400) % 26 == 0 ? 0.6f : 0.0f));
        }
    // Drawn after the bulwark because its lower half overlaps the first planks; the posts then
    // start at its lower edge.
    c.Fill(0, 392, 1024, 412, 0xff8A6A44u);
    c.Fill(0, 410, 1024, 414, 0xff3A2816u);
    for (int x = 40; x < 1024; x += 150)
        c.Fill(x, 412, x + 14, 768, 0xff4A321Eu);
    return NVelData::PngBytes(1024, 768, c.px);
}

// A town's or an island's wall: dressed stone, a gate's arch and torches; the variants differ in
// their stone and light.
std::string WallBackground(int variant)
{
    // variant indexes these tables directly and must be 0, 1 or 2.
    static constexpr std::uint32_t STONE[3] = {0xff8A8070u, 0xff9A8A6Au, 0xff6A6A70u};
    static constexpr std::uint32_t MORTAR[3] = {0xff5A5048u, 0xff6A5A40u, 0xff404048u};
    CCanvas c(1024, 768, STONE[variant]);
    for (int y = 0; y < 768; ++y) {
        const int row = y / 48;
        // Every second row is moved by half a block of 120, so the upright joints do not line up.
        const int shift = (row % 2) * 60;
        for (int x = 0; x < 1024; ++x) {
            const bool mortar = y % 48 < 4 || (x + shift) % 120 < 4;
            const float g = Grain(x / 2, y / 2, variant + 20);
            // Three parts: fine grain, a darkening towards the ground and one tone for each block.
            // The tone uses the same block number as the joints, so it changes exactly at the
            // mortar. Together they reach at most 0.45.
            const float shade = 0.12f * g + 0.25f * float(y) / 768.0f + 0.08f * Grain((x + shift) / 120, row, variant);
            c.px[std::size_t(y * 1024 + x)] = mortar ? MORTAR[variant] : Lerp(STONE[variant], 0xff202020u, shade);
        }
    }
    // The arch of a gate in the middle, dark behind.
    for (int y = 80; y < 768; ++y)
        for (int x = 380; x < 644; ++x) {
            // A half circle of radius 132 around (512, 212) closes the top, from row 80 down;
            // below row 212 the opening has straight sides at 380 and 644.
            const float dx = float(x - 512) / 132.0f, dy = float(y - 212) / 132.0f;
            if (y >= 212 || dx * dx + dy * dy <= 1.0f)
                c.px[std::size_t(y * 1024 + x)] = Lerp(0xff1A1410u, 0xff302418u, float(y) / 768.0f);
        }
    // Two torches with their glow.
    for (const int tx : {250, 774}) {
        for (int y = 200; y < 420; ++y)
            for (int x = tx - 150; x < tx + 150; ++x) {
                const float d = std::hypot(float(x - tx), float(y - 230)) / 150.0f;
                if (d < 1.0f)
                    c.Blend(x, y, 0xffFFC060u, 0.35f * (1 - d) * (1 - d));
            }
        // Stick and flame follow the glow, which would otherwise tint them.
        c.Fill(tx - 5, 236, tx + 5, 300, 0xff3A2410u);
        for (int y = 200; y < 238; ++y)
            for (int x = tx - 10; x < tx + 10; ++x) {
                // f is 1 at the flame's tip and near 0 at its foot. The half width grows from 1 to
                // 10 pixels downwards, and the colour goes from orange at the tip to pale yellow.
                const float f = float(238 - y) / 38.0f;
                if (std::abs(x - tx) < int(10 * (1 - f)) + 1)
                    c.Blend(x, y, Lerp(0xffFFF0A0u, 0xffFF6010u, f), 0.95f);
            }
    }
    return NVelData::PngBytes(1024, 768, c.px);
}

// A sheet of frames (128 x 128, four a row): sparks fly out and fade (sparks), or a red burst
// grows and fades (hit).
std::string EffectSheet(bool hit, int frames)
{
    // Rounded up: 12 frames give 3 rows, 15 give 4 with the last cell left transparent.
    const int rows = (frames + 3) / 4;
    CCanvas c(512, rows * 128, 0x00000000u);
    for (int f = 0; f < frames; ++f) {
        // Starts at 1 / frames and not at 0, so even the first frame shows something, and ends at
        // exactly 1.
        const float t = float(f + 1) / float(frames);
        const int ox = (f % 4) * 128 + 64, oy = (f / 4) * 128 + 64;
        if (hit) {
            // At most 60, so the burst stays within the 64 pixels from the cell's centre to its
            // edge.
            const float r = 10 + 50 * t;
            for (int y = -64; y < 64; ++y)
                for (int x = -64; x < 64; ++x) {
                    const float d = std::hypot(float(x), float(y)) / r;
                    if (d < 1.0f)
                        c.Blend(ox + x, oy + y, Lerp(0xffFFE0C0u, 0xffC01010u, d), (1 - d) * (1.1f - t));
                }
        } else {
            for (int ray = 0; ray < 14; ++ray) {
                // 0.4488 is a fourteenth of a full turn, which spreads the rays evenly. The jitter
                // depends on the frame and makes them flicker.
                const float a = float(ray) * 0.4488f + Grain(ray, f, 3) * 0.3f;
                // The noise here does not depend on the frame, so a ray keeps its share of the
                // length while all of them grow with t. The limit of 56 keeps them inside the
                // cell.
                const float len = 56 * t * (0.6f + 0.4f * Grain(ray, 9, 3));
                // Starting at 30 per cent of the length detaches the sparks from the centre; half
                // pixel steps leave no gaps in slanting rays.
                for (float s = len * 0.3f; s < len; s += 0.5f)
                    for (int k = -1; k <= 1; ++k)
                        c.Blend(ox + int(std::cos(a) * s) + k, oy + int(std::sin(a) * s), 0xffFFF0A0u,
                                (1.05f - t) * (1 - std::abs(float(k)) * 0.5f));
            }
            // A white core of radius 8 that fades to nothing: on the last frame the strength is 0
            // and Blend skips it.
            for (int y = -8; y < 8; ++y)
                for (int x = -8; x < 8; ++x)
                    if (x * x + y * y < 64)
                        c.Blend(ox + x, oy + y, 0xffFFFFFFu, 1.0f - t);
        }
    }
    return NVelData::PngBytes(512, rows * 128, c.px);
}

// The refused action: two crossed blades struck through, on a dark plate.
std::string PausePicture()
{
    // The canvas starts transparent, so the corners outside the round plate stay clear.
    CCanvas c(96, 96, 0x00000000u);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float d = std::hypot(float(x - 48), float(y - 48));
            if (d < 44)
                c.Blend(x, y, 0xff201810u, 0.75f);
            if (d >= 40 && d < 45)
                c.Blend(x, y, 0xffC8A040u, 0.95f);
        }
    for (int i = 16; i < 80; ++i)
        for (int k = -1; k <= 1; ++k) {
            c.Blend(i + k, i, 0xffD8DCE0u, 1.0f);
            c.Blend(96 - i + k, i, 0xffD8DCE0u, 1.0f);
        }
    // Painted last so that the bar strikes through the blades.
    for (int i = 20; i < 76; ++i)
        for (int k = -3; k <= 3; ++k)
            c.Blend(i, 48 + k, 0xffC01818u, 0.9f);
    return NVelData::PngBytes(96, 96, c.px);
}

// Reads the bytes back with the game's parser and throws when they do not fit. It is called before
// the file is written, so a bad animation does not reach the output folder.
void CheckClip(const std::string& bytes, const std::string& name, std::size_t bones, float length)
{
    CAnimationClip clip;
    if (!clip.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        throw std::runtime_error("fencing: the game cannot read " + name);
    if (clip.Tracks().size() != bones)
        throw std::runtime_error("fencing: " + name + " lacks bones");
    // Compared with a tolerance, as the length is a float.
    if (std::fabs(clip.Length() - length) > 1e-4f)
        throw std::runtime_error("fencing: " + name + " does not last its keys");
}

void WriteFencing(const SContext& context)
{
    const auto source = context.source / "fencing";
    const auto out = context.output / "Fechtkampf";
    // Must come first: ReadMoves checks the bone names of the poses against it.
    const SSkeleton skeleton = ReadSkeleton(source / "skeleton.txt");
    const SMoves moves = ReadMoves(source / "moves.txt", skeleton);
    WriteBytes(out / "scene.xml", ReadText(source / "scene.txt"));
    ForEachDataLine(ReadText(source / "fencers.txt"), "fencing/fencers.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string model;
                        // The first word is the output file's name and is used as it stands;
                        // Costume takes the colours from the words that follow.
                        words >> model;
                        const auto colours = Costume(words, fail);
                        WriteBytes(out / model, ModelText(skeleton, colours, model));
                    });
    // The bone list: one key of the rest pose.
    SAnimation basic{"all", false, {{0.0f, "rest"}, {1.0f, "rest"}}};
    // Checked before ClaBytes, whose lookup of the pose would otherwise throw an error that does
    // not say what is missing.
    if (moves.poses.count("rest") == 0)
        throw std::runtime_error("fencing/moves.txt: no pose rest");
    std::map<std::string, float> none;
    // The middle one of each aim's three values, for animations that do not depend on the move.
    for (const auto& [name, values] : moves.aims)
        none[name] = values[1];
    const std::string all = ClaBytes(skeleton, moves, basic, none);
    CheckClip(all, "all.cla", skeleton.bones.size(), 1.0f);
    WriteBytes(out / "Animations" / "all.cla", all);
    // Holds the names as the game writes them, with forward slashes, to be compared with
    // CFencingRules below.
    std::vector<std::string> written;
    for (const SAnimation& a : moves.animations) {
        const float length = a.keys.back().first;
        for (int move = 0; move < (a.nine ? 9 : 1); ++move) {
            std::map<std::string, float> aims;
            // L, M and Y take the value of the move's column (move % 3), all other aims that of
            // its row (move / 3). Move 5 thus uses the third value for L and the second for the
            // others.
            for (const auto& [name, values] : moves.aims)
                aims[name] = values[std::size_t(name == "L" || name == "M" || name == "Y" ? move % 3 : move / 3)];
            if (!a.nine)
                aims = none;
            char number[4];
            // Two digits and the closing zero. For move 5 the table gives 7, so the file is the
            // stem followed by 07.cla.
            std::snprintf(number, sizeof number, "%02d", FILE_NUMBER[move]);
            const std::string file = a.stem + (a.nine ? number : "") + ".cla";
            const std::string bytes = ClaBytes(skeleton, moves, a, aims);
            CheckClip(bytes, file, skeleton.bones.size(), length);
            WriteBytes(out / "Animations" / file, bytes);
            written.push_back("Fechtkampf/Animations/" + file);
        }
    }
    // Every move of the duel has its file.
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        if (std::find(written.begin(), written.end(), CFencingRules::AnimationFile(i)) == written.end())
            throw std::runtime_error("fencing/moves.txt: no animation for " + CFencingRules::AnimationName(i));
    // The pictures are PNG data stored under names ending in .aim.
    WriteBytes(out / "background_ship_0.aim", ShipBackground(0));
    WriteBytes(out / "background_ship_1.aim", ShipBackground(1));
    for (int i = 0; i < 3; ++i)
        WriteBytes(out / ("background_wall_" + std::to_string(i) + ".aim"), WallBackground(i));
    // The frame counts fix the sheet's layout: 12 frames in three rows of four, and 15 in four
    // rows for the hit.
    WriteBytes(out / "anim_funken.aim", EffectSheet(false, 12));
    WriteBytes(out / "anim_treffer.aim", EffectSheet(true, 15));
    WriteBytes(out / "pause.aim", PausePicture());
}

const bool regFencing = RegisterEntry("fencing", WriteFencing);

}  // namespace

}  // namespace NDemoData
