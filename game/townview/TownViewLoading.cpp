// The town view's loading: the object and creature files into the catalogue and the creature
// list, the map symbols, the plot texture, and per town its ground layers and its surface
// objects.
#include "Simulation/CArchiveFile.h"
#include "Simulation/Towns/CTownData.h"
#include "Src/VelLibEngine.h"
#include "townview/CLightningView.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Builds the file names of object and creature templates in code and feeds them to the loaders in
// numbered jobs, then handles what depends on the current town. The name builders run once, on the
// first request for a list, and the job runner maps a job number to the symbols, an object list,
// the kind count, a creature list or the scene. Town data works separately: the town index in the
// base picks the ground textures and the surface object file, with 255 meaning no town. Ground
// textures must be released together with the street layer pointer handed out from them.
std::string Two(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Appends one name per number, both ends included, with the tail placed between the number and the
// extension. Stem "baum_s" from 1 to 4 with two digits gives let/baum_s01.let to let/baum_s04.let;
// without two digits the number is written as it is, so 0 to 17 mixes one and two digit names. A
// first above last adds nothing.
void Numbered(std::vector<std::string>& list, const std::string& stem, int first, int last, bool twoDigits,
              const std::string& tail = "")
{
    for (int i = first; i <= last; ++i)
        list.push_back("let/" + stem + (twoDigits ? Two(i) : std::to_string(i)) + tail + ".let");
}

// Appends one name per letter from 'a' up to and including last, so 'd' yields four names.
void Lettered(std::vector<std::string>& list, const std::string& stem, char last, const std::string& tail = "")
{
    for (char c = 'a'; c <= last; ++c)
        list.push_back("let/" + stem + c + tail + ".let");
}

const char* const kNations[4] = {"england", "frankreich", "holland", "spanien"};
const char* const kCorners[4] = {"no", "nw", "so", "sw"};

std::vector<std::string> NatureList()
{
    std::vector<std::string> l;
    Numbered(l, "baum_s", 1, 4, true);
    for (const char* kind : {"n", "t", "f"})
        Numbered(l, std::string("baum_") + kind, 1, 3, true);
    Numbered(l, "Bananenpalme_Busch", 1, 2, true);
    Numbered(l, "Busch", 1, 18, true);
    Numbered(l, "Kaktus", 1, 4, true);
    l.push_back("let/abseilerei.let");
    // Each pair holds a stem and its highest number, counted from 1: {"fels", 8} becomes
    // let/fels01.let to let/fels08.let.
    static const std::pair<const char*, int> props[] = {
        {"anker", 1},      {"ballen", 2},       {"baustelle", 2}, {"boller", 4},  {"faesser", 4},  {"fels", 8},
        {"holzstapel", 2}, {"kisten", 3},       {"laterne", 2},   {"pfuetze", 4}, {"planken", 2},  {"ruderboot", 2},
        {"saecke", 1},     {"strandsteine", 4}, {"truhe", 1},     {"wagen", 2},   {"wegweiser", 2}};
    for (const auto& [stem, count] : props)
        Numbered(l, stem, 1, count, true);
    return l;
}

std::vector<std::string> TownPropList()
{
    std::vector<std::string> l{"let/scheiterhaufen.let"};
    // The square number is not padded while the stage is, as in let/platz1_stufe01.let and
    // let/platz11_stufe02.let.
    for (int square = 1; square <= 11; ++square)
        Numbered(l, "platz" + std::to_string(square) + "_stufe", 1, 2, true);
    Numbered(l, "mosaik", 1, 8, true);
    l.push_back("let/geschuetzturm.let");
    for (const char* yard : {"grosse_werft_", "kleine_werft_"})
        for (const char* corner : kCorners)
            l.push_back(std::string("let/") + yard + corner + ".let");
    for (const char* name : {"lagerhaus", "lagerhaus_spieler", "landungszone"})
        l.push_back(std::string("let/") + name + ".let");
    // These stands count from 0 without padding, whereas the "markt" names after them start at 05
    // with two digits.
    Numbered(l, "marktstand_", 0, 3, false);
    Numbered(l, "markt", 5, 9, true);
    for (const char* name : {"spital", "schule", "kneipe", "leuchtturm"})
        l.push_back(std::string("let/") + name + ".let");
    Numbered(l, "ministrasse_", 0, 24, false);
    return l;
}

std::vector<std::string> ProductionList()
{
    std::vector<std::string> l;
    // Farms in four stages, workshops in one.
    static const std::pair<const char*, bool> works[] = {
        {"Baumwolle", true},     {"Farbstoffe", true}, {"Fleisch", false},     {"fruechte", true},
        {"getreidefarm", true},  {"hanffarm", true},   {"holzfaeller", false}, {"kaffeefarm", true},
        {"kakaofarm", true},     {"kleidung", false},  {"lehmziegel", false},  {"maisfarm", true},
        {"rumbrennerei", false}, {"seilerei", false},  {"tabakfarm", true},    {"zuckerrohr", true}};
    // The flag chooses between four numbered names, such as let/hanffarm_Stufe01.let to 04, and a
    // single name without a suffix.
    for (const auto& [stem, staged] : works) {
        if (staged)
            Numbered(l, std::string(stem) + "_Stufe", 1, 4, true);
        else
            l.push_back(std::string("let/") + stem + ".let");
    }
    Lettered(l, "Baumwolle_feld_", 'f');
    Lettered(l, "Farbstoffe_feld_", 'd');
    for (const char* tree : {"apfelbaum", "bananenpalme", "orangenbaum"})
        Lettered(l, std::string("fruechte_") + tree + "_", 'b');
    static const std::pair<const char*, char> fields[] = {{"getreidefarm", 'e'}, {"hanffarm", 'd'}, {"kaffeefarm", 'f'},
                                                          {"kakaofarm", 'e'},    {"maisfarm", 'f'}, {"tabakfarm", 'd'},
                                                          {"zuckerrohr", 'e'}};
    for (const auto& [stem, last] : fields)
        Lettered(l, std::string(stem) + "_feld_", last);
    return l;
}

std::vector<std::string> PalaceAndDockList()
{
    std::vector<std::string> l{"let/Spielerpalast_0.let", "let/Spielerpalast_1.let"};
    Lettered(l, "wohnhaus_zelt_", 'h');
    for (const char* nation : kNations)
        for (const char* corner : kCorners)
            l.push_back(std::string("let/hafendock_") + corner + "_" + nation + ".let");
    return l;
}

std::vector<std::string> WallList()
{
    std::vector<std::string> l;
    // The small wall exists here only with the "_england" tail and unpadded numbers, the large one
    // without a nation and padded: let/kleine_stadtmauer_7_england.let beside
    // let/stadtmauer_07.let.
    Numbered(l, "kleine_stadtmauer_", 0, 17, false, "_england");
    Numbered(l, "stadtmauer_", 0, 17, true);
    for (const char* side : {"ns", "ow"})
        Numbered(l, std::string("kleines_stadttor_") + side + "_", 1, 3, false, "_england");
    for (const char* side : {"ns", "ow"})
        l.push_back(std::string("let/kleines_stadttor_") + side + "_england_geschlossen.let");
    for (const char* side : {"ns", "ow"})
        for (const char* gate : {"01", "02", "02_zu", "03"})
            l.push_back(std::string("let/stadttor_") + side + "_" + gate + ".let");
    return l;
}

// Gives 19 names per nation: five public buildings, then dwellings in two variants (a, b) for
// stages 1 to 3 and four (a to d) for stages 4 and 5, as in let/wohnhaus_stufe04_england_d.let.
std::vector<std::string> NationList(const std::string& nation)
{
    std::vector<std::string> l;
    for (const char* seat : {"gouverneur", "kirche", "baumeister", "stadtverwaltung", "vizekoenig"})
        l.push_back(std::string("let/") + seat + "_" + nation + ".let");
    for (int stage = 1; stage <= 5; ++stage)
        Lettered(l, "wohnhaus_stufe" + Two(stage) + "_" + nation + "_", stage <= 3 ? 'b' : 'd');
    return l;
}

std::vector<std::string> WorkerList()
{
    std::vector<std::string> l;
    for (int i = 1; i <= 4; ++i)
        for (const char* with : {"_mit", "_ohne"})
            l.push_back("lcr/arbeiter" + std::to_string(i) + with + ".lcr");
    for (const char* who : {"frau", "kind", "mann"})
        for (int i = 1; i <= 4; ++i)
            l.push_back(std::string("lcr/") + who + std::to_string(i) + ".lcr");
    l.push_back("lcr/matrose.lcr");
    l.push_back("lcr/matrose_dicht.lcr");
    return l;
}

std::vector<std::string> AnimalList()
{
    std::vector<std::string> l;
    for (const char* animal : {"moewe", "spatz", "Flammingo", "Papagei", "Hund", "Ziege"})
        l.push_back(std::string("lcr/") + animal + ".lcr");
    for (int i = 1; i <= 4; ++i)
        l.push_back("lcr/arbeiter_" + std::to_string(i) + ".lcr");
    for (const char* arm : {"musketenschuetze", "schwerttraeger"})
        for (const char* crew : {"matrose", "soldat"})
            for (const char letter : {'a', 'b', 'd', 'e', 'f'})
                l.push_back(std::string("lcr/") + arm + "_" + letter + "_" + crew + ".lcr");
    return l;
}

std::vector<std::string> SoldierList()
{
    std::vector<std::string> l;
    for (const char* nation : kNations)
        for (const char* arm : {"musketenschuetze_", "saebeltraeger_"})
            l.push_back(std::string("lcr/") + arm + nation + ".lcr");
    return l;
}

// The ground type of each of the 92 places a town index names.
constexpr std::array<std::uint8_t, 92> kGroundTypes = [] {
    std::array<std::uint8_t, 92> t{};
    for (int i = 0; i < 92; ++i) {
        std::uint8_t g = 0;
        if (i == 13 || i == 14 || i == 45 || (i >= 48 && i <= 59) || i == 65 || (i >= 72 && i <= 75))
            g = 2;
        else if ((i >= 18 && i <= 44) || i == 46 || i == 47 || (i >= 68 && i <= 71))
            g = 1;
        else if (i >= 76)
            g = static_cast<std::uint8_t>(std::min((i - 76) % 4, 2));
        t[std::size_t(i)] = g;
    }
    return t;
}();

}  // namespace

// The lists are built on the first call and live until the program ends, so the returned reference
// stays valid. The position in the array is the list number, and the nation lists start at 5. A
// number out of range gets an empty list, which callers can loop over without a check.
const std::vector<std::string>& CLightningView::ObjectList(int list)
{
    static const std::array<std::vector<std::string>, OBJECT_LISTS> lists = {
        NatureList(),          TownPropList(),           ProductionList(),      PalaceAndDockList(),  WallList(),
        NationList("england"), NationList("frankreich"), NationList("holland"), NationList("spanien")};
    static const std::vector<std::string> none;
    return list >= 0 && list < OBJECT_LISTS ? lists[std::size_t(list)] : none;
}

const std::vector<std::string>& CLightningView::CreatureFileList(int list)
{
    static const std::array<std::vector<std::string>, CREATURE_LISTS> lists = {WorkerList(), AnimalList(),
                                                                               SoldierList()};
    static const std::vector<std::string> none;
    return list >= 0 && list < CREATURE_LISTS ? lists[std::size_t(list)] : none;
}

// An index outside the table, including the 255 used for no town, falls back to type 0.
std::uint8_t CLightningView::GroundTypeOfTown(int townIndex)
{
    return townIndex >= 0 && townIndex < 92 ? kGroundTypes[std::size_t(townIndex)] : 0;
}

void CLightningView::LoadObjectList(int list)
{
    for (const std::string& name : ObjectList(list))
        LoadObjectFile(name.c_str());
}

void CLightningView::LoadCreatureList(int list)
{
    for (const std::string& name : CreatureFileList(list))
        LoadCreatureFile(name.c_str());
}

// Runs one step of the loading, so that a caller can spread the work over several calls. A number
// out of range or a job already done returns at once. Results of the single loads are not looked
// at here: a job counts as done once it has run.
void CLightningView::RunLoadJob(int job)
{
    if (job < 0 || job >= LOAD_JOBS || LoadJobDone(job))
        return;
    if (job == 0)
        LoadMapSymbols();
    else if (job <= OBJECT_LISTS)
        LoadObjectList(job - 1);
    else if (job == OBJECT_LISTS + 1)
        CountObjectKinds();
    else if (job < LOAD_JOBS - 1)
        LoadCreatureList(job - OBJECT_LISTS - 2);
    else
        LoadScene3D();
    // Without its neighbours the view has no scene to load the templates into yet.
    if (job != LOAD_JOBS - 1 || m_hooks != &m_noHooks)
        m_loadJobsDone |= 1u << job;
}

// Goes through the jobs in ascending order and skips those already done. The flag is set even if
// the last job's bit was left clear.
void CLightningView::LoadAll()
{
    for (int job = 0; job < LOAD_JOBS; ++job)
        RunLoadJob(job);
    m_loadedAll = true;
}

namespace {

// Loads a texture of the archive into the slot (the old one released); false leaves it empty.
bool LoadTexture(const std::string& name, TTownTexture& slot)
{
    slot.Reset();
    return LoadObjectTexture(name, slot);
}

}  // namespace

void CLightningView::LoadMapSymbols()
{
    static const char* const names[4] = {"Images/Module_Stadtkarte/CreatureSelection.aim",
                                         "Images/Module_Stadtkarte/Warnsymbol.aim",
                                         "Images/Module_Stadtkarte/Missionssymbol.aim", "Images/ZielKreuz.aim"};
    // All four slots are emptied before the first load, because the next loop may stop early and
    // would otherwise leave older textures in the later slots.
    for (int i = 0; i < 4; ++i)
        m_mapSymbols[std::size_t(i)].Reset();
    for (int i = 0; i < 4; ++i)
        // A symbol that does not load stops the rest.
        if (!LoadTexture(names[i], m_mapSymbols[std::size_t(i)]))
            break;
    // Slot 0 is not passed on here; the other three are handed over even when the loop stopped
    // before filling them.
    SetSymbolTextures(m_mapSymbols[1].Get(), m_mapSymbols[2].Get(), m_mapSymbols[3].Get());
}

void CLightningView::LoadPlotTexture()
{
    LoadTexture("Images/Bodentexturen/Bauplatz_1x1.aim", m_plotTexture);
}

// Clears the street layer as well, since it was given a raw pointer to one of the textures dropped
// here.
void CLightningView::ReleaseGroundTextures()
{
    for (std::size_t i = 0; i < GROUND_LAYERS; ++i) {
        m_groundLayers[i].Reset();
        m_detailLayers[i].Reset();
    }
    m_emptyStreets.Reset();
    SetStreetLayer(nullptr);
}

void CLightningView::LoadGroundTextures()
{
    // Marked before the check for a town, so the map is also flagged when the old textures go and
    // nothing replaces them.
    m_mapDirty = true;
    ReleaseGroundTextures();
    const char* stem = m_base.m_townIndex != 255 ? NTownData::GetTownName(m_base.m_townIndex) : nullptr;
    if (stem == nullptr)
        return;
    // The last number of the file name: layer 3 is read from <town>_3_0.aim normally and from
    // <town>_3_1.aim in the harbour battle.
    const unsigned variant = m_harbourBattle ? 1 : 0;
    for (unsigned layer = 0; layer < GROUND_LAYERS; ++layer) {
        // No streets in the harbour battle; the lowest detail shows layer 1 in place of 2.
        if (layer == 4 && variant == 1)
            continue;
        const unsigned file = layer == 2 && m_townDetail == 0 ? 1 : layer;
        char name[160];
        std::snprintf(name, sizeof name, "towns\\%s_%u_%u.aim", stem, file, variant);
        // Only a missing layer 4 goes on to the substitute below; any other layer that fails just
        // stays empty.
        if (LoadTexture(name, m_groundLayers[layer]) || layer != 4)
            continue;
        // Without a street layer the streets are painted into an empty, clear one of the size
        // the ground marks use.
        NVantorra::TextureParam p;
        p.width = 256;
        p.height = 256;
        try {
            m_emptyStreets.Load(NVelLib::g_pEngineResMgr, name, &p);
        } catch (NVantorra::IBaseException* e) {
            // The exception object is released by its catcher, and the emptied slot makes the
            // check below pass over the pixel work.
            e->Release();
            m_emptyStreets.Reset();
        }
        if (m_emptyStreets) {
            if (std::uint32_t* px = m_emptyStreets->Lock()) {
                const std::size_t n = std::size_t(m_emptyStreets->Width()) * std::size_t(m_emptyStreets->Height());
                // Clears the top byte of each 32-bit pixel and keeps the lower three, so
                // 0xff204060 becomes 0x00204060.
                for (std::size_t i = 0; i < n; ++i)
                    px[i] &= 0x00ffffffu;
                m_emptyStreets->Unlock();
            }
        }
    }
    // The detail textures depend on the ground type and not on the town's name: town 13 has type 2
    // and loads Bodentextur_2_0.aim and upwards.
    const int ground = GroundTypeOfTown(m_base.m_townIndex);
    for (unsigned layer = 0; layer < GROUND_LAYERS; ++layer) {
        char name[96];
        std::snprintf(name, sizeof name, "Images/Bodentexturen/Bodentextur_%d_%u.aim", ground, layer);
        LoadTexture(name, m_detailLayers[layer]);
    }
    // The town's own street texture wins over the substitute. The receiver gets a raw pointer
    // while the slots keep ownership, so it must be withdrawn before they are reset.
    SetStreetLayer(m_groundLayers[4] ? m_groundLayers[4].Get() : m_emptyStreets.Get());
}

NVantorra::IResrcTexture* CLightningView::GroundLayer(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(GROUND_LAYERS))
        return nullptr;
    // Layer 4 follows the same choice as the street layer set on loading, so callers see the
    // substitute without knowing of it.
    if (layer == 4 && !m_groundLayers[4])
        return m_emptyStreets.Get();
    return m_groundLayers[std::size_t(layer)].Get();
}

NVantorra::IResrcTexture* CLightningView::DetailLayer(int layer) const
{
    return layer >= 0 && layer < static_cast<int>(GROUND_LAYERS) ? m_detailLayers[std::size_t(layer)].Get() : nullptr;
}

bool CLightningView::LoadSurfaceObjects()
{
    const char* stem = m_base.m_townIndex != 255 ? NTownData::GetTownName(m_base.m_townIndex) : nullptr;
    if (stem == nullptr)
        return false;
    return LoadSurfaceObjectsFrom((std::string("towns/") + stem + "_SurfaceObjects.dat").c_str());
}

// Returns true once the file opens, even if it is empty and places nothing; false means only that
// it could not be opened.
bool CLightningView::LoadSurfaceObjectsFrom(const char* fileName)
{
    CArchiveFile file;
    if (!file.Open(fileName))
        return false;
    std::vector<std::uint8_t> bytes(file.Length());
    const std::uint32_t n = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
    // Passes the count that Read returned and not the buffer size, so a short read does not turn
    // the unfilled zero bytes into records.
    PlaceSurfaceObjects(bytes.data(), n);
    return true;
}

// Reads records of eight bytes: column, row, two bytes not used here, then variant and code as
// 16-bit values with the low byte first. Reading ends at a column of 255 or when fewer than eight
// bytes remain, so 20 bytes give at most two records. Null data places nothing.
void CLightningView::PlaceSurfaceObjects(const std::uint8_t* data, std::size_t size)
{
    // Sequential mode is switched on just for this loop. The loop is left by break and not by
    // return, so that the call at the end always switches it off again.
    SetSequential(true, StaticCount() + 1);
    bool skipTree = false;
    for (std::size_t at = 0; data != nullptr && size - at >= 8; at += 8) {
        const std::uint8_t* r = data + at;
        if (r[0] == 255)
            break;
        // Bytes 0x2c and 0x01 combine to 0x012c, which is 300.
        const int variant = r[4] | r[5] << 8;
        const int code = r[6] | r[7] << 8;
        if (code == 5) {
            // At the lowest detail every second tree is left out, starting with the second.
            const bool place = !skipTree;
            if (m_townDetail == 0)
                skipTree = !skipTree;
            if (!place)
                continue;
        }
        // Records off the grid (also columns 128-254) place nothing.
        PlaceObject(r[0], r[1], code, variant, 0);
    }
    SetSequential(false, 0);
}
