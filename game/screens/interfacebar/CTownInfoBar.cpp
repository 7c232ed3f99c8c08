/*
 * Keeps a small panel in step with one town, whose handle SetTown stores and Update resolves again
 * on each call. Create binds the controls, connects the buttons and ends with a first Update; from
 * then on the texts, pictures and licence progress change only through Update, which does nothing
 * while the panel is hidden or the handle resolves to no town. The last nation and the last tool
 * tips are remembered, so that pictures are loaded and tips given only on a change.
 * ReleaseFlagImages works through the same memory: it clears the remembered nation, and the next
 * Update loads again.
 */
#include "screens/interfacebar/CTownInfoBar.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtGebaeude.h"
#include "Simulation/Towns/CStadtLager.h"
#include "services/CUserFiles.h"
#include "services/Helpers.h"
#include "townview/CLightningView.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The buffer holds 31 characters and snprintf cuts what is longer. The names built here fit:
// "SIN_NatFrame_%02i" with 3 becomes "SIN_NatFrame_03", 15 characters.
std::string Numbered(const char* pattern, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

}  // namespace

const char* CTownInfoBar::NationPicture(std::uint8_t nation)
{
    static const char* const kPictures[5] = {"images\\interface\\nation00.aim", "images\\interface\\nation01.aim",
                                             "images\\interface\\nation02.aim", "images\\interface\\nation03.aim",
                                             "images\\interface\\nation_piraten.aim"};
    // A byte of 4 gives the pirates' picture, 5 gives null and 6 wraps round to the first nation.
    // Callers must be ready for the null.
    return nation % 6 < 5 ? kPictures[nation % 6] : nullptr;
}

CTownInfoBar::CTownInfoBar() = default;

CTownInfoBar::~CTownInfoBar()
{
    // The handlers capture this, so their connections are cut before the panel's members go.
    for (sigc::connection& c : m_connections)
        c.disconnect();
}

void CTownInfoBar::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // These five may be of any class; the bar cannot do without them, so a missing one is named
    // like a missing control of a class.
    const auto named = [this](const char* name) {
        NVelLib::CDrawable* d = OptionalControl(name);
        if (d == nullptr)
            throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'",
                                      ComposeChildName(name).c_str());
        return d;
    };
    m_inhabitants = named("SIN_Einwohner_Txt");
    m_consumptionButton = named("SIN_Btn1");
    m_transparencyButton = named("SIN_Btn2");
    m_townButton = named("SIN_StadtBtn");
    // The control must exist, but one of another class leaves the pointer null without an error;
    // the code that uses the licence animation therefore checks for null first.
    m_licence = dynamic_cast<NVelLib::CStatic*>(named("SIN_BauAni"));
    for (int k = 0; k < NATIONS; ++k) {
        m_nationFrames[std::size_t(k)] = CreateControl<NVelLib::CStatic>(Numbered("SIN_NatFrame_%02i", k), "CStatic");
        m_nationImages[std::size_t(k)] = CreateControl<CDynamicImg>(Numbered("SIN_Nat_%02i", k), "CDynamicImg");
    }
    // The icon is set only when the control really is an icon button, while the tool tip below is
    // given to a control of any class.
    if (auto* b = dynamic_cast<CIconButton*>(m_consumptionButton))
        b->SetIcon(0, 13, nullptr, true, true);
    m_consumptionButton->SetTTip(TOOLTIP_GROUP, LoadText("IDT_TOP_STADTVERBRAUCH"));
    if (auto* b = dynamic_cast<CIconButton*>(m_transparencyButton))
        b->SetIcon(0, 12, nullptr, true, true);
    m_transparencyButton->SetTTip(TOOLTIP_GROUP, LoadText("IDT_TOP_TRANSPARENCY"));
    m_townButton->SetTTip(TOOLTIP_GROUP, LoadText("IDT_TOP_STADTINFOS"));

    // The handlers may delete the bar (its owner closing everything): the signal is emitted last.
    const std::weak_ptr<void> alive = AliveToken();
    if (auto* b = dynamic_cast<NVelLib::CButton*>(m_consumptionButton))
        m_connections.push_back(b->sig_clicked.connect([this, alive] {
            if (!alive.expired())
                consumptionRequested.emit();
        }));
    // This handler captures nothing of the panel and asks for the view at the moment of the click;
    // without a view the click has no effect.
    if (auto* b = dynamic_cast<NVelLib::CButton*>(m_transparencyButton))
        m_connections.push_back(b->sig_clicked.connect([] {
            if (CLightningView* view = CLightningView::Get())
                view->m_transparency = !view->m_transparency;
        }));
    if (auto* b = dynamic_cast<NVelLib::CButton*>(m_townButton))
        m_connections.push_back(b->sig_clicked.connect([this, alive] {
            if (!alive.expired())
                townInfoRequested.emit();
        }));

    // Automatic play is off and the animation is started and paused at once, so its frame changes
    // only where GoTo sends it. Update relies on this to use the animation as a progress display.
    if (m_licence != nullptr) {
        m_licence->AutoPlay(false);
        NVelLib::CAnimation& a = m_licence->GetAnimation();
        a.Start(true);
        a.Pause(true);
        a.GoTo(0);
    }
    // The pictures stay hidden until an update with a town decides how many to show; when no town
    // resolves, the Update below returns before it reaches them.
    for (int k = 0; k < NATIONS; ++k) {
        m_nationFrames[std::size_t(k)]->Show(false);
        m_nationImages[std::size_t(k)]->Show(false);
    }
    Update();
}

// Only the transparency button reacts at once; name, figures and pictures follow with the next
// Update. A handle that resolves to nothing is stored all the same and leaves the button as it
// was.
void CTownInfoBar::SetTown(CStadtHandle town)
{
    m_town = town;
    const CStadt* t = town.Resolve();
    if (t != nullptr && m_transparencyButton != nullptr)
        m_transparencyButton->Enable((t->GetFlags() & TOWN_PLAYER_TOWN) == 0);
}

// The null checks allow a call before Create has bound the buttons. SetTown sets the transparency
// button as well, so the later of the two calls decides its state.
void CTownInfoBar::EnableButtons(bool enable)
{
    for (NVelLib::CDrawable* b : {m_consumptionButton, m_transparencyButton, m_townButton})
        if (b != nullptr)
            b->Enable(enable);
}

// The division rounds down, so the last frame appears only once the counter reaches the
// requirement. With 11 frames, a counter of 50 against 200 gives 10 * 50 / 200 = 2, and a counter
// of 300 is held to frame 10.
int CTownInfoBar::LicenceFrame(std::int32_t counter, std::int32_t required, int frameCount)
{
    if (required <= 0 || frameCount <= 1 || counter <= 0)
        return 0;
    // The 64-bit type carries the multiplication below, which could overflow 32 bits with a large
    // counter.
    const std::int64_t last = frameCount - 1;
    return int(std::min<std::int64_t>(last * counter / required, last));
}

// A counter of 50 against 200 gives 25, and 300 against 200 gives 150. The product is formed in 64
// bits, as 100 times the counter leaves the 32-bit range from about 21.5 million on.
std::int32_t CTownInfoBar::LicencePercent(std::int32_t counter, std::int32_t required)
{
    if (required <= 0 || counter <= 0)
        return 0;
    // Progress past the requirement shows past 100; the share is kept to what the text holds.
    return std::int32_t(std::min<std::int64_t>(std::int64_t(100) * counter / required, INT32_MAX));
}

void CTownInfoBar::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible())
        return;
    const CStadt* town = m_town.Resolve();
    if (town == nullptr)
        return;
    if (auto* b = dynamic_cast<NVelLib::CButton*>(m_townButton)) {
        const std::u16string name = TownNameText(m_town);
        // The button is given its text only when the name differs from the one it already shows.
        if (static_cast<const NVelLib::CButton*>(b)->Text(0) != name)
            b->Text(name);
    }
    NInterfaceParts::SetText(m_inhabitants, FormatNumber(town->GetPopulation(), true));

    const bool playerTown = (town->GetFlags() & TOWN_PLAYER_TOWN) != 0;
    const CHaendler* player = GetPlayerHandle().Resolve();
    // The level is the index of the last picture shown. The player's own town takes 4, past the
    // highest index 3, so all four show; elsewhere the remainder stays below 4, and a level of 2
    // shows pictures 0, 1 and 2. Without a player the level is 0 and one picture shows.
    const std::int32_t level = playerTown ? 4 : player != nullptr ? player->GetRepLevel(town->GetNation()) % 4 : 0;
    // Tool tips are given again only when they change: a new one shows at once under the mouse.
    const std::u16string tip = playerTown ? std::u16string() : FillText("IDT_TOP_ANSEHEN", {FormatReputation(level)});
    // The flag matters on the first pass: the player's own town has an empty tip, which equals the
    // initial m_reputationTip, and without the flag it would count as already given.
    const bool newTip = tip != m_reputationTip || !m_tipsGiven;
    m_reputationTip = tip;
    m_tipsGiven = true;
    for (int k = 0; k < NATIONS; ++k) {
        NVelLib::CDrawable* parts[2] = {m_nationFrames[std::size_t(k)], m_nationImages[std::size_t(k)]};
        for (NVelLib::CDrawable* d : parts) {
            // Visibility is set on every update, even with an unchanged tip, because
            // UpdateNationImages hides the pictures after loading and this line brings them back.
            d->Show(k <= level);
            if (!newTip)
                continue;
            if (playerTown)
                d->RemoveTTip(TOOLTIP_GROUP);
            else
                d->SetTTip(TOOLTIP_GROUP, tip);
        }
    }

    if (m_licence != nullptr) {
        // With the licence held the animation is only hidden. Its tip stays on the control and in
        // m_licenceTip, so the two still agree when another town shows it again.
        if (town->HasLicence()) {
            m_licence->Show(false);
        } else {
            m_licence->Show(true);
            const std::int32_t counter = town->GetPlayerTradeCounter();
            const std::int32_t required = GetTradeCounterMax();
            NVelLib::CAnimation& a = m_licence->GetAnimation();
            a.GoTo(LicenceFrame(counter, required, a.FrameCnt()));
            const std::u16string licenceTip =
                FillText("IDT_TOP_BAULIZENZ_FORTSCHRITT", {FormatPercent(LicencePercent(counter, required))});
            if (licenceTip != m_licenceTip)
                m_licence->SetTTip(TOOLTIP_GROUP, licenceTip);
            m_licenceTip = licenceTip;
        }
    }
    // The cache starts at -1, which no nation byte can equal, so the first update with a town
    // always loads the pictures.
    if (int(town->GetNation()) != m_nationCache)
        UpdateNationImages(town->GetNation(), playerTown);
}

// Loads the same picture into all four controls and leaves them hidden; the loop in the next
// Update shows as many as the reputation allows.
void CTownInfoBar::UpdateNationImages(std::uint8_t nation, bool playerTown)
{
    // The player's own flag is a file of his run folder; the nation byte of his towns names it too.
    const char* picture = playerTown ? nullptr : NationPicture(nation);
    std::string flagFile;
    if (picture == nullptr)
        flagFile = GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
    for (CDynamicImg* image : m_nationImages) {
        if (picture != nullptr)
            image->LoadImage(picture);
        else
            image->LoadImageFromDisk(flagFile);
        image->SetRect(image->Rect());
        image->Show(false);
    }
    m_nationCache = nation;
}

// Acts only while the cached nation is the player's own and otherwise leaves the pictures loaded.
// Setting the cache back to -1 is what makes the next Update load the flag file anew.
void CTownInfoBar::ReleaseFlagImages()
{
    if (m_nationCache != PLAYER_NATION)
        return;
    for (CDynamicImg* image : m_nationImages)
        if (image != nullptr)
            image->ReleaseTexture();
    m_nationCache = -1;
}
