/*
 * Runs an options page whose switches and level pager write straight into the global options,
 * while a logo choice stays in the page until ApplyLogo stores it. Create loads the screen,
 * rebuilds the logo list, connects the buttons' signals and shows the current values, so it has to
 * run before the other handlers have drawables to work on. The logo list is one static object
 * shared by all pages, and m_logoIndex points into it, with GAME_LOGO for the running game's own
 * picture. Two image displays take turns: a new logo is loaded into the hidden one, which then
 * trades places with the visible one. SetDefaults and the switch handlers share SwitchByte's
 * options block, and Update copies that block back to the buttons.
 */
#include "screens/menu/CGameplayOptionsPage.h"

#include "Frontend2D/BmpPicture.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CMainGame.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMenuSignFace.h"
#include "screens/menu/CNewGameSettingsScreen.h"
#include "services/CGameOptions.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CTM2Extension.h"
#include "services/CUserFiles.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Src/CTTipManager.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace {

// The order must match the enum from TOOLTIPS to MAPSCROLL, because Create uses one index for the
// button's name, for its slot in m_switches and for the byte SwitchByte returns.
constexpr const char* kSwitchNames[CGameplayOptionsPage::SWITCHES] = {
    "OPE_Btn_Tooltips", "OPE_Btn_Videos", "OPE_Btn_Schiffsinfo", "OPE_Btn_PauseGame", "OPE_Btn_mapscrolling"};

// The first run of decimal digits of a name, or -1 without one.
long long NumberIn(const std::string& name)
{
    // The cast to unsigned char is needed because isdigit is undefined for negative char values,
    // which bytes of non-ASCII names can be.
    const auto first =
        std::find_if(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (first == name.end())
        return -1;
    long long n = 0;
    // The value is capped at every digit, so a very long run of digits cannot overflow: at most
    // 10^12 * 10 + 9 is computed before the cap applies. "logo_12.bmp" gives 1, then 12.
    for (auto it = first; it != name.end() && std::isdigit(static_cast<unsigned char>(*it)); ++it)
        n = std::min<long long>(n * 10 + (*it - '0'), 1'000'000'000'000LL);
    return n;
}

// A logo's picture: a file of the archives, else a file on disc.
bool LogoPicture(const std::string& path, NBmpPicture::SPicture& picture)
{
    std::vector<std::uint8_t> bytes;
    // The archives win over the disc. If the archive file is there but cannot be decoded, the
    // result is false and the disc is not tried.
    if (CArchiveFile::ReadWhole(path, bytes))
        return NBmpPicture::Read(bytes.data(), bytes.size(), picture);
    return NBmpPicture::ReadFile(path, picture);
}

std::string RunLogoPath()
{
    try {
        return GetUserFiles().FilePath(CUserFiles::RUN) + CGameInfo::LOGO_FILE;
    } catch (const NOrvane::CException&) {
        // An empty path makes LoadLogo fail, so ShowLogo then falls back to the first logo of the
        // list.
        return std::string();
    }
}

}  // namespace

CGameplayOptionsPage::SLogoList& CGameplayOptionsPage::Logos()
{
    // Created on first use and kept until the program ends. BuildLogoList replaces the contents in
    // place, so references to the list stay valid, but indices and references to its paths do not.
    static SLogoList list;
    return list;
}

void CGameplayOptionsPage::SortByNumber(std::vector<std::string>& names)
{
    // An insertion sort: a name without digits is neither before nor after any other, so it
    // stays where the listing put it relative to its neighbours.
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::size_t j = i;
        while (j > 0) {
            const long long a = NumberIn(names[j]), b = NumberIn(names[j - 1]);
            // Only a strictly smaller number moves forward, so equal numbers keep their order.
            // logo_10, logo_2, logo_1 becomes 2, 10, 1 and then 1, 2, 10, where a plain text sort
            // would put 10 before 2.
            if (a < 0 || b < 0 || !(a < b))
                break;
            std::swap(names[j], names[j - 1]);
            --j;
        }
    }
}

void CGameplayOptionsPage::BuildLogoList(const std::string& userFolder)
{
    SLogoList& list = Logos();
    list = SLogoList();
    std::vector<std::string> user;
    // With the error code, a missing or unreadable folder ends the loop instead of throwing, and
    // the list then holds the default logos alone.
    std::error_code ec;
    if (!userFolder.empty())
        for (std::filesystem::directory_iterator it(userFolder, ec), end; !ec && it != end; it.increment(ec)) {
            // Plain files only: no folder, no link that could lead out of the logo folder.
            if (it->is_symlink(ec) || !it->is_regular_file(ec))
                continue;
            std::string ext = it->path().extension().string();
            // The extension is compared in lower case, so "LOGO.BMP" is accepted too.
            for (char& c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".bmp")
                continue;
            // Each candidate is decoded in full here, since only the picture itself tells whether
            // it is readable and exactly 96 x 64.
            NBmpPicture::SPicture picture;
            if (NBmpPicture::ReadFile(it->path().string(), picture) && picture.width == LOGO_WIDTH &&
                picture.height == LOGO_HEIGHT)
                user.push_back(it->path().string());
        }
    // Directory iteration has no guaranteed order, so sorting keeps the indices of the user's
    // logos the same from one build to the next.
    std::sort(user.begin(), user.end());
    std::vector<std::string> defaults;
    CFileFinder finder;
    if (finder.FindFirst(DEFAULT_LOGOS))
        do
            defaults.push_back(finder.GetFilePath());
        while (finder.FindNext());
    SortByNumber(defaults);
    // Taken before the user's paths are appended, so it marks the border: with 8 defaults, indices
    // 0 to 7 are defaults and 8 is the first user logo.
    list.defaultCount = defaults.size();
    list.paths = std::move(defaults);
    list.paths.insert(list.paths.end(), user.begin(), user.end());
    list.built = true;
}

CGameplayOptionsPage::CGameplayOptionsPage(CMainMenu* controller) : m_controller(controller)
{
}

CGameplayOptionsPage::~CGameplayOptionsPage() = default;

std::uint8_t& CGameplayOptionsPage::SwitchByte(int which)
{
    // One mapping serves reading in Update and writing in OnSwitch, which is why a reference is
    // returned. Any index other than the first four selects edge scrolling.
    CGameOptions::SBlock& b = g_GameOptions.block;
    switch (which) {
    case TOOLTIPS:
        return b.optionalToolTips;
    case VIDEOS:
        return b.videos;
    case SHIPINFO:
        return b.shipInformation;
    case PAUSE:
        return b.pauseGame;
    default:
        return b.edgeScrolling;
    }
}

void CGameplayOptionsPage::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    CMenuSignFace::Panel(GetRoot());
    std::string folder;
    try {
        // On failure the folder stays empty, which BuildLogoList takes as no user logos.
        folder = GetUserFiles().FilePath(CUserFiles::LOGOS);
    } catch (const NOrvane::CException&) {
    }
    BuildLogoList(folder);
    // The handlers capture this token along with the page and do nothing once it has expired, so a
    // signal that comes after the page is gone does not touch it.
    const std::weak_ptr<void> alive = AliveToken();
    for (int i = 0; i < SWITCHES; ++i) {
        auto* button = static_cast<NVelLib::CButton*>(RequireDrawable(kSwitchNames[i], "CButton"));
        button->ButtonType(1);
        m_switches[static_cast<std::size_t>(i)] = button;
        button->sig_toggled.connect([this, alive, i](bool on) {
            if (!alive.expired())
                OnSwitch(i, on);
        });
        button->sig_clicked.connect([] { GetSfxManager().Play(90); });
    }
    m_displays[0] = static_cast<CDynamicImg*>(RequireDrawable("OPE_LogoDisplay1", "CDynamicImg"));
    m_displays[1] = static_cast<CDynamicImg*>(RequireDrawable("OPE_LogoDisplay2", "CDynamicImg"));
    const NVelLib::CPoint offset(5, 6);
    // A nonzero entry in settingLocks means that the setting may be changed; zero disables the
    // arrows. The difficulty below follows the same rule.
    const bool logoFree = g_GameInfo.settingLocks[5] != 0;
    const auto arrow = [&](const char* name, int icon, const char16_t* text) {
        auto* b = static_cast<CIconButton*>(RequireDrawable(name, "CIconButton"));
        b->SetIcon(0, icon, &offset, false, false);
        b->SetClickSound(90);
        b->Text(text);
        CMenuSignFace::Attach(b, 0);
        return b;
    };
    CIconButton* next = arrow("OPE_Btn_logo_inc", 86, u">");
    CIconButton* previous = arrow("OPE_Btn_logo_dec", 87, u"<");
    next->Enable(logoFree);
    previous->Enable(logoFree);
    next->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            NextLogo();
    });
    previous->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            PreviousLogo();
    });
    auto* helpDifficulty = static_cast<CIconButton*>(RequireDrawable("OPE_Help_Diff", "CIconButton"));
    auto* helpLogo = static_cast<CIconButton*>(RequireDrawable("OPE_Help_logo", "CIconButton"));
    for (CIconButton* help : {helpDifficulty, helpLogo}) {
        help->SetClickSound(90);
        help->Text(u"?");
        CMenuSignFace::Attach(help, 0);
    }
    helpDifficulty->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            ShowHelp("IDTM_SE_SCHWIERIGKEIT", "IDTM_SE_SCHWIERIGKEIT_HELP");
    });
    helpLogo->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            ShowHelp("IDTM_SE_LOGO_HLP_CAP", "IDTM_SE_LOGO_HLP_TXT");
    });

    const bool inGame = m_controller && m_controller->IsInGame();
    // Outside a running game the level starts from the last one chosen. In a game, or when the
    // difficulty is fixed, g_GameInfo.level is left alone and only displayed.
    const bool difficultyFree = g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] != 0;
    if (difficultyFree && !inGame)
        g_GameInfo.level = g_GameOptions.lastLevel;
    RequireDrawable("OPE_TbValue_Level", "CTextBox");
    CIconButton* down = arrow("OPE_BtnDec_Level", 87, u"<");
    CIconButton* up = arrow("OPE_BtnInc_Level", 86, u">");
    // Connected before SetPage below, so that a page change signalled there already reaches
    // OnLevelChanged, which fills in the level's label.
    m_level.signalPageChanged.connect([this, alive](int index) {
        if (!alive.expired())
            OnLevelChanged(index);
    });
    m_level.BindButtons(up, down);
    m_level.SetOptions(true, false);
    m_level.pageCount = 3;
    m_level.SetPage(g_GameInfo.level);
    if (!difficultyFree) {
        // The game's level, shown but not to be changed.
        m_level.Enable(false);
    }

    const SLogoList& logos = Logos();
    if (inGame) {
        m_logoIndex = GAME_LOGO;
        ShowLogo(RunLogoPath());
    } else {
        // The stored choice is a path, not an index, so it still finds its logo when files were
        // added or removed. A path no longer listed selects index 0.
        const auto found = std::find(logos.paths.begin(), logos.paths.end(), g_GameOptions.logoChoice);
        m_logoIndex = found == logos.paths.end() ? 0 : static_cast<int>(found - logos.paths.begin());
        if (!logos.paths.empty())
            ShowLogo(logos.paths[static_cast<std::size_t>(m_logoIndex)]);
    }
    Update();
}

void CGameplayOptionsPage::Destroy()
{
    // The page's pointers to displays and buttons are dropped before the base class tears the
    // control down, so none is left dangling. With null displays ShowLogo returns early, and
    // Update skips null buttons.
    Reset();
    CMenuControl::Destroy();
}

void CGameplayOptionsPage::Reset()
{
    m_displays.fill(nullptr);
    m_switches.fill(nullptr);
    m_logoIndex = 0;
    CMenuControl::Reset();
}

void CGameplayOptionsPage::Update()
{
    if (!IsShown())
        return;
    for (int i = 0; i < SWITCHES; ++i)
        if (NVelLib::CButton* b = m_switches[static_cast<std::size_t>(i)])
            b->Checked(SwitchByte(i) != 0);
}

void CGameplayOptionsPage::EnableOptionalToolTips(bool on) const
{
    // Tool tips are switched live only during a game; elsewhere only the option byte set by the
    // callers changes.
    if (!m_controller || !m_controller->IsInGame())
        return;
    if (NVelLib::CTTipManager* tips = GetMainGame().ToolTipManager())
        tips->EnableTTGroup(CMainGame::OptionalToolTips, on);
}

void CGameplayOptionsPage::OnSwitch(int which, bool on)
{
    if (which == TOOLTIPS)
        EnableOptionalToolTips(on);
    SwitchByte(which) = on ? 1 : 0;
}

void CGameplayOptionsPage::OnLevelChanged(int index)
{
    // The pager has three pages, 0 to 2. Anything else is dropped before it can form a text id or
    // be stored as a level; index 1 loads "IDTM_LEVEL_1".
    if (index < 0 || index > 2)
        return;
    CMenuSignFace::Label(FindDrawable("OPE_TbValue_Level"), LoadText(FormatIndexedName("IDTM_LEVEL_%d", index, 0)),
                         false);
    CWelt::SetDifficulty(static_cast<std::uint8_t>(index));
    g_GameOptions.lastLevel = static_cast<std::uint8_t>(index);
    // The game's own level follows, so that a new game prepared before this page starts at the
    // level chosen here (and a running game keeps it in its savegames).
    if (g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] != 0)
        g_GameInfo.level = static_cast<std::uint8_t>(index);
}

bool CGameplayOptionsPage::LoadLogo(CDynamicImg* display, const std::string& path)
{
    NBmpPicture::SPicture picture;
    // False for a null display, an empty path or an unreadable picture, leaving the display as it
    // was. ShowLogo relies on this for its fallback.
    if (!display || path.empty() || !LogoPicture(path, picture))
        return false;
    // The last argument is the length of a row in bytes at four bytes per pixel: 96 * 4 = 384.
    return display->CreateImage(picture.pixels.data(), picture.width, picture.height, picture.width * 4);
}

void CGameplayOptionsPage::ShowLogo(const std::string& path)
{
    // Slot 0 is the display now visible and slot 1 the spare. The spare is loaded first, so if
    // both the logo and the fallback fail, the visible picture and m_shownLogo stay unchanged.
    CDynamicImg* back = m_displays[1];
    CDynamicImg* front = m_displays[0];
    const SLogoList& logos = Logos();
    std::string shown = path;
    if (!LoadLogo(back, path)) {
        // A logo that cannot be read falls back to the first of the list.
        if (logos.paths.empty() || !LoadLogo(back, logos.paths.front()))
            return;
        shown = logos.paths.front();
    }
    // Holds the path really loaded, which after a fallback is the first of the list and not the
    // one asked for.
    m_shownLogo = shown;
    for (CDynamicImg* d : m_displays)
        if (d) {
            int w = 0, h = 0;
            d->Size(w, h);
            d->SetRect(NVelLib::CRect(0, 0, h, w));
        }
    // The first logo has no predecessor with a texture, so there is nothing to cross-fade from.
    if (front && front->GetTexture()) {
        back->FadeIn(400);
        front->FadeOut(400);
    }
    // The freshly loaded display becomes slot 0, and the old one is the spare for the next call.
    std::swap(m_displays[0], m_displays[1]);
}

void CGameplayOptionsPage::NextLogo()
{
    const SLogoList& logos = Logos();
    const int count = static_cast<int>(logos.paths.size());
    if (count == 0)
        return;
    // Wraps at the end, and GAME_LOGO also leads to the first logo. With 5 logos, 2 goes to 3, 4
    // goes to 0 and -1 goes to 0.
    m_logoIndex = m_logoIndex >= 0 && m_logoIndex < count - 1 ? m_logoIndex + 1 : 0;
    ShowLogo(logos.paths[static_cast<std::size_t>(m_logoIndex)]);
}

void CGameplayOptionsPage::PreviousLogo()
{
    const SLogoList& logos = Logos();
    const int count = static_cast<int>(logos.paths.size());
    if (count == 0)
        return;
    // From GAME_LOGO this goes to the first logo, not the last. With 5 logos, -1 goes to 0, 3 goes
    // to 2 and 0 wraps to 4.
    if (m_logoIndex < 0 || m_logoIndex >= count)
        m_logoIndex = 0;
    else if (m_logoIndex > 0)
        --m_logoIndex;
    else
        m_logoIndex = count - 1;
    ShowLogo(logos.paths[static_cast<std::size_t>(m_logoIndex)]);
}

void CGameplayOptionsPage::ShowHelp(const char* caption, const char* text)
{
    if (!m_controller)
        return;
    CGenericDialog* box = m_controller->ShowMessageBox(LoadText(caption), LoadText(text), nullptr);
    // The button's handler captures the controller and not the page, so closing the box does not
    // depend on the page still existing.
    if (box)
        m_controller->AddBoxButton(
            box, LoadText("IDTM_OK"), [controller = m_controller] { controller->CloseMessageBox(); },
            CMainMenu::MESSAGE_BUTTON_MEDIUM);
}

void CGameplayOptionsPage::SetDefaults()
{
    g_GameOptions.block.shipInformation = 1;
    g_GameOptions.block.videos = 1;
    EnableOptionalToolTips(true);
    g_GameOptions.block.optionalToolTips = 1;
    g_GameOptions.block.pauseGame = 0;
    g_GameOptions.block.edgeScrolling = 1;
    const SLogoList& logos = Logos();
    // A running game returns to its own logo, not to the first default. Outside a game the picture
    // is reloaded only if another logo was selected.
    if (m_controller && m_controller->IsInGame()) {
        m_logoIndex = GAME_LOGO;
        ShowLogo(RunLogoPath());
    } else if (m_logoIndex != 0 && !logos.paths.empty()) {
        m_logoIndex = 0;
        ShowLogo(logos.paths.front());
    }
    // Level 1 is the middle of the three. A fixed difficulty is left untouched.
    if (g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] != 0)
        m_level.SetPage(1);
    // The bytes were written directly, so the buttons need this to show the new values.
    Update();
}

void CGameplayOptionsPage::ApplyLogo()
{
    const SLogoList& logos = Logos();
    // GAME_LOGO means the player picked no other logo, so nothing is stored or copied. An empty
    // list ends here as well, since index 0 is not below 0.
    if (m_logoIndex < 0 || m_logoIndex >= static_cast<int>(logos.paths.size()))
        return;
    // Kept for the rollback below: the choice must be stored before CopyLogo, which works from it.
    const std::string before = g_GameOptions.logoChoice;
    g_GameOptions.logoChoice = logos.paths[static_cast<std::size_t>(m_logoIndex)];
    if (!m_controller || !m_controller->IsInGame())
        return;
    try {
        // The run folder's logo is written from the choice: a user logo of the logo folder, else
        // the default logo of the archives.
        CNewGameSettingsScreen::CopyLogo();
    } catch (const NOrvane::CException&) {
        // Puts the old choice back and passes the exception on, so the caller learns of the
        // failure and the notifications below are skipped.
        g_GameOptions.logoChoice = before;
        throw;
    }
    // Runs only after the file has been written, so a listener that reloads the logo finds the new
    // one.
    if (CMainMenu::Hooks().logoChanged)
        CMainMenu::Hooks().logoChanged();
    if (CExtFeature* effects = GetExtLoader().CallFeature(12))
        effects->Run();
}
