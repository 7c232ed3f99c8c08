/*
 * Builds the political map window from a screen file, copies a button from a template for each
 * known town and tints the land by nation. Create works out the map scales and fetches the
 * templates first, because CreateTownButtons reads both. A click runs from a town button through
 * OnTownClicked to the townChosen signal. The colour layer is separate: it stays hidden until
 * ShowPoliticalColors resolves the towns, turns the region file into pixels and hands them to the
 * coast control.
 */
#include "screens/seamap/CPoliticalMap.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Simulation/Towns/TownLocator.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CRect.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <string>

namespace {

constexpr int ICON_OFFICE = 19;
constexpr int ICON_LICENCE = 12;
constexpr int ICON_QUIT = 25;

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("PoliticalMap: " + line + "\n").c_str());
}

// Looks only at the type id in the handle and does not resolve it, so a true result does not
// promise that the town exists.
bool IsTown(std::uint32_t value)
{
    return CObjectHandle(value).GetTypeId() == CStadtHandle::TYPE_ID;
}

}  // namespace

CPoliticalMap::CPoliticalMap()
{
    // Inside a constructor this runs this class's Reset, even when a derived map is being built.
    Reset();
}

CPoliticalMap::~CPoliticalMap() = default;

void CPoliticalMap::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // These sizes stand when the ini file cannot be loaded. The lower limit of 1 on the values
    // read keeps the scale divisions below from dividing by zero. With a root 800 wide and SizeX
    // 4864, m_scaleX is about 0.164, so a town at x 2500 lands at 411.
    int sizeX = 4864, sizeY = 3840;
    NVelLib::CIniFile ini;
    if (ini.LoadRes("scripts\\game.ini", nullptr)) {
        sizeX = std::max(1, int(ini.GetPrivateProfileIntA("Seemap", "SizeX", 4864)));
        sizeY = std::max(1, int(ini.GetPrivateProfileIntA("Seemap", "SizeY", 3840)));
    }
    int w = 0, h = 0;
    GetRoot()->Size(w, h);
    m_scaleX = float(w) / float(sizeX);
    m_scaleY = float(h) / float(sizeY);
    m_normalTemplate = CreateControl<CIconButton>("PKA_Btn_01", "CIconButton");
    m_noReputationTemplate = CreateControl<CIconButton>("PKA_Btn_02", "CIconButton");
    m_thirdTemplate = CreateControl<CIconButton>("PKA_Btn_03", "CIconButton");
    m_playerTownTemplate = CreateControl<CIconButton>("PKA_Btn_blue", "CIconButton");
    for (CIconButton* b : {m_normalTemplate, m_noReputationTemplate, m_thirdTemplate})
        b->Show(true);
    m_playerTownTemplate->Show(false);
    m_quitButton = CreateControl<CIconButton>("PKA_Quit", "CIconButton");
    // The click handler captures this, so it tests the token first and does nothing once the map's
    // token has expired.
    const std::weak_ptr<void> alive = AliveToken();
    m_quitButton->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            RequestClose();
    });
    const NVelLib::CPoint quitAt(7, 6);
    m_quitButton->SetIcon(0, ICON_QUIT, &quitAt, true, true);
    // Needs the scales and all the templates set above.
    CreateTownButtons();
    m_glow = CreateControl("PKA_Glow", "CStatic");
    m_glow->Show(false);
    // Keeps the distance from the normal template to the glow as the screen file lays them out: a
    // template at (100, 50) and a glow at (90, 40) give (-10, -10).
    NVelLib::CPoint glowAt, firstAt;
    m_glow->Pos(glowAt);
    m_normalTemplate->Pos(firstAt);
    m_glowOffset = NVelLib::CPoint(glowAt.x - firstAt.x, glowAt.y - firstAt.y);
    m_mapImage = CreateControl<CDynamicImg>("PKA_Map2", "CDynamicImg");
    m_mapImage->LoadImage(MAP_IMAGE);
    int mw = 0, mh = 0;
    m_mapImage->Size(mw, mh);
    // The rectangle takes the height before the width.
    m_mapImage->SetRect(NVelLib::CRect(0, 0, mh, mw));
    m_coast = CreateControl<CDynamicImg>("PKA_Coast", "CDynamicImg");
    m_coast->Show(false);
    // Comes after the copying. CreateTownButtons enables and shows each copy itself, so it does
    // not rely on the state of the template.
    m_normalTemplate->Enable(false);
}

void CPoliticalMap::CreateTownButtons()
{
    // Button names are built from the handle value and repeat on a rebuild, so the old buttons are
    // destroyed before new ones are made.
    for (auto& [handle, button] : m_townButtons)
        if (button != nullptr)
            button->Destroy();
    m_townButtons.clear();
    const CHaendler* player = GetPlayerHandle().Resolve();
    int rootW = 0, rootH = 0;
    GetRoot()->Size(rootW, rootH);
    const std::weak_ptr<void> alive = AliveToken();
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        const CStadt* town = t.handle.Resolve();
        if (town == nullptr || (town->GetFlags() & TOWN_KNOWN) == 0)
            return true;
        const std::uint32_t value = t.handle.GetValue();
        const bool own = (town->GetFlags() & TOWN_PLAYER_TOWN) != 0;
        // Without a player the level counts as 0, which leaves every foreign town with the
        // no-reputation button and no click. The player's own town is tested first below, so its
        // level does not matter.
        const int level = player != nullptr ? player->GetRepLevel(town->GetNation()) : 0;
        CIconButton* templ = own ? m_playerTownTemplate : level == 0 ? m_noReputationTemplate : m_normalTemplate;
        const bool clickable = own || level != 0;
        const std::string name = "PKA_StadtDrawable_" + std::to_string(value);
        auto* button = dynamic_cast<CIconButton*>(
            NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", name.c_str(), GetRoot(), templ));
        if (button == nullptr)
            return true;
        // A copy takes the mouse only once it is created.
        if (!button->IsCreated())
            button->Create();
        button->Enable(true);
        button->Show(true);
        // An office takes precedence over a licence, as both use icon slot 0. The player's own
        // town gets neither.
        if (!own) {
            const NVelLib::CPoint at(2, 2);
            if (FindKontor(GetPlayerHandle(), t.handle) != nullptr)
                button->SetIcon(0, ICON_OFFICE, &at, true, true);
            else if (town->HasLicence())
                button->SetIcon(0, ICON_LICENCE, &at, true, true);
        }
        SetTownTooltip(*town, button);
        // Captures the handle value, not the town pointer, so nothing here depends on the town
        // object staying in place until the click.
        if (clickable)
            button->sig_clicked.connect([this, alive, value] {
                if (!alive.expired())
                    OnTownClicked(value);
            });
        int bw = 0, bh = 0;
        button->Size(bw, bh);
        // Centres the button on the scaled town position, then keeps it 10 pixels off the right
        // edge: with a root 800 wide and a button 24 wide, x is at most 766.
        int x = int(float(t.pos.x) * m_scaleX) - bw / 2;
        const int y = int(float(t.pos.y) * m_scaleY) - bh / 2;
        if (x + bw > rootW - 10)
            x = rootW - 10 - bw;
        button->SetPos(x, y);
        // A value that is not a town handle is filed under 0x1ffff, the same number OnTownClicked
        // emits for it.
        m_townButtons[IsTown(value) ? value : 0x1ffffu] = button;
        Log("town " + std::to_string(value) + " nation " + std::to_string(town->GetNation()) + " at " +
            std::to_string(x + bw / 2) + " " + std::to_string(y + bh / 2) + (clickable ? "" : ", no click"));
        return true;
    });
}

std::u16string CPoliticalMap::TownTooltip(const CStadt& town)
{
    std::u16string name;
    GetTownName(name, town.GetHandle());
    const std::u16string population = FormatNumberIconBlack(town.GetPopulation());
    if ((town.GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return FillText("IDT_POLITICAL_MAP_SPIELER", {name, population});
    std::u16string nation;
    FormatNationName(nation, town.GetNation());
    // The symbol index is the nation plus 3, so nation 1 shows symbol 4.
    return FillText("IDT_POLITICAL_MAP", {name, InTextSymbol(std::uint32_t(town.GetNation()) + 3), nation, population});
}

void CPoliticalMap::SetTownTooltip(const CStadt& town, NVelLib::CDrawable* button)
{
    if (button != nullptr)
        button->SetTTip(TownTooltip(town));
}

void CPoliticalMap::OnTownClicked(std::uint32_t handleValue)
{
    const int value = int(IsTown(handleValue) ? handleValue : 0x1ffffu);
    Log("town " + std::to_string(value) + " chosen");
    // A copied sigc++ signal shares its slots with the original, so the emission can finish even
    // if a handler destroys this map. No member may be touched after the emit.
    auto signal = townChosen;
    signal.emit(value);
}

void CPoliticalMap::ShowPoliticalColors(bool show)
{
    // Resolves the towns anew each time the layer is shown, so the colours follow the present
    // nations while the buttons keep their earlier state. Entries may be null; RegionColour makes
    // them transparent.
    if (show) {
        std::array<const CStadt*, REGIONS> regions{};
        for (std::uint32_t i = 0; i < REGIONS; ++i)
            regions[i] = CWelt::GetTownByIndex(i).Resolve();
        PaintPoliticalColors(regions);
    }
    if (m_coast != nullptr)
        m_coast->Show(show);
}

// Returns 0, fully transparent, for every rejected case. The test for nations above 3 also guards
// the index into NATION_COLOURS. The table's own alpha is replaced: nation 1 turns 0xff6400b4 into
// 0xe66400b4, and nation 0 gives 0x96ffffff.
std::uint32_t CPoliticalMap::RegionColour(std::uint8_t region, const std::array<const CStadt*, REGIONS>& regions)
{
    if (region >= REGIONS)
        return 0;
    const CStadt* town = regions[region];
    if (town == nullptr || (town->GetFlags() & TOWN_KNOWN) == 0 || town->GetNation() > 3)
        return 0;
    const std::uint32_t alpha = town->GetNation() == 1 ? 0xe6u : 0x96u;
    return (NATION_COLOURS[town->GetNation()] & 0x00ffffffu) | alpha << 24;
}

std::vector<std::uint32_t> CPoliticalMap::RegionPixels(const std::vector<std::uint8_t>& bytes, int w, int h,
                                                       const std::array<const CStadt*, REGIONS>& regions)
{
    // Rejects sizes of zero or less before the casts, where a negative number would become a huge
    // unsigned one. Each byte stands for one pixel.
    if (w <= 0 || h <= 0 || bytes.size() != std::size_t(w) * std::size_t(h))
        return {};
    std::vector<std::uint32_t> pixels(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        pixels[i] = RegionColour(bytes[i], regions);
    return pixels;
}

void CPoliticalMap::PaintPoliticalColors(const std::array<const CStadt*, REGIONS>& regions)
{
    if (m_coast == nullptr)
        return;
    // The control's current size decides how many bytes the region file must have. On a failed
    // read or a wrong size the method returns early and leaves the previous image and
    // m_coastPixels as they were.
    int w = 0, h = 0;
    m_coast->Size(w, h);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> pixels;
    if (CArchiveFile::ReadWhole(REGION_FILE, bytes))
        pixels = RegionPixels(bytes, w, h, regions);
    if (pixels.empty()) {
        Log("region file of " + std::to_string(bytes.size()) + " bytes for " + std::to_string(w) + " x " +
            std::to_string(h) + ": no colours");
        return;
    }
    // A nonzero pixel means RegionColour found a town with a nation from 0 to 3, so neither the
    // pointer nor the index is tested again.
    std::array<int, 4> painted{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (pixels[i] != 0)
            ++painted[std::size_t(regions[bytes[i]]->GetNation())];
    // The last argument is the row length in bytes, four per pixel. The pixels are moved into
    // m_coastPixels only after this call has used them.
    m_coast->CreateImage(pixels.data(), w, h, w * 4);
    m_coast->SetRect(NVelLib::CRect(8, 8, h - 8, w - 4));
    m_coastPixels = std::move(pixels);
    Log("colours painted: " + std::to_string(painted[0]) + " " + std::to_string(painted[1]) + " " +
        std::to_string(painted[2]) + " " + std::to_string(painted[3]) + " pixels of the nations");
}

void CPoliticalMap::Destroy()
{
    // Drops the control pointers before the base class tears down. The call is virtual, so a
    // derived map's Reset runs here too.
    Reset();
    CBaseControl::Destroy();
}

// Forgets the buttons without destroying them, unlike CreateTownButtons. The scales and the glow
// offset keep their values until the next Create.
void CPoliticalMap::Reset()
{
    m_normalTemplate = m_noReputationTemplate = m_thirdTemplate = m_playerTownTemplate = nullptr;
    m_townButtons.clear();
    m_glow = nullptr;
    m_mapImage = nullptr;
    m_coast = nullptr;
    m_quitButton = nullptr;
    m_coastPixels.clear();
    CBaseControl::Reset();
}
