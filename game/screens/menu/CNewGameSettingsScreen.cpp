/*
 * Lets the player choose names, start town, property and capital for a new game, and passes the
 * result on. Prepare first merges the remembered options into g_GameInfo wherever a setting is
 * free, then copies the values into members that the boxes and arrows edit. The setters change
 * those members, the Show methods and Update turn them into texts, and each name change
 * re-evaluates the start button. Nothing edited reaches g_GameInfo, the options or the new-game
 * settings until ApplySettings, which ends by writing the logo file.
 */
#include "screens/menu/CNewGameSettingsScreen.h"

#include "Frontend2D/BmpPicture.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "Synchronisation/SavegameFile.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuHost.h"
#include "screens/menu/CMenuSignFace.h"
#include "services/CGameOptions.h"
#include "services/CUserFiles.h"

#include "Drawables/CEditBox.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CMinimap.h"

#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "Support/CIniFile.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Rows are the difficulty, columns the capital choice: difficulty 1 with choice 2 gives 40000.
constexpr std::int32_t kCapitalGold[3][3] = {{30000, 40000, 50000}, {20000, 30000, 40000}, {5000, 15000, 25000}};

std::string Indexed(const char* format, int value)
{
    return FormatIndexedName(format, value, 0);
}

// A logo of the user's logo folder: a plain file there, named alone or by its full path (as the
// gameplay options list it), no link, and a bitmap of the logo's size.
bool UserLogoBytes(const std::string& choice, std::vector<std::uint8_t>& bytes)
{
    if (choice.empty())
        return false;
    std::string folder;
    try {
        folder = GetUserFiles().FilePath(CUserFiles::LOGOS);
    } catch (const NOrvane::CException&) {
        return false;
    }
    // A choice with a folder part must name exactly the logo folder; after that only the file name
    // is used, so both spellings go through the same checks below.
    const std::filesystem::path p(choice);
    std::string name = choice;
    if (p.has_parent_path()) {
        // Both sides are normalised as text, without touching the disk. The slash added to the
        // parent path matters because normalising keeps a trailing separator, and the folder
        // string ends in one, as names are appended to it directly.
        const std::filesystem::path inFolder = std::filesystem::path(folder).lexically_normal();
        if (std::filesystem::path(p.parent_path().string() + "/").lexically_normal() != inFolder)
            return false;
        name = p.filename().string();
    }
    if (!NSavegameFile::IsValidName(name))
        return false;
    std::error_code ec;
    // The link test is needed beside the file test, since is_regular_file follows links and would
    // accept one that points elsewhere. With the error code, a failing lookup counts as no file
    // instead of throwing.
    if (std::filesystem::is_symlink(folder + name, ec) || !std::filesystem::is_regular_file(folder + name, ec))
        return false;
    int w = 0, h = 0;
    // The size is read from the loaded bytes, so the picture that is checked is the one that gets
    // written later.
    return NSavegameFile::ReadWhole(folder + name, bytes) && NBmpPicture::ReadSize(bytes.data(), bytes.size(), w, h) &&
           w == 96 && h == 64;
}

// Only the archives' default logos are taken by path: "DefaultLogos/<name>.bmp".
bool IsDefaultLogoName(const std::string& choice)
{
    // Slashes and case are folded in copies for the test alone; the caller reads the archive with
    // the choice as it was given. "DefaultLogos\Logo_03.BMP" passes.
    std::string s = choice;
    std::replace(s.begin(), s.end(), '\\', '/');
    const std::string prefix = "defaultlogos/";
    std::string lower = s;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The length test asks for at least one character before the extension: "DefaultLogos/.bmp" is
    // 17 long, which is not more than 13 + 4, and is refused. A second slash is refused too, so no
    // subfolder can be named.
    return lower.rfind(prefix, 0) == 0 && lower.find("..") == std::string::npos &&
           s.find('/', prefix.size()) == std::string::npos && lower.size() > prefix.size() + 4 &&
           lower.compare(lower.size() - 4, 4, ".bmp") == 0;
}

}  // namespace

CNewGameSettingsScreen::CNewGameSettingsScreen(CMenuBoard* board, CMenuHost* menu) : m_board(board), m_menu(menu)
{
}

// The order counts: Prepare has to run before the boxes are bound, because they take their text
// and length limit from it, and the Show calls come last, when the choices and the controls both
// exist.
void CNewGameSettingsScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // The names are edit boxes, the values show in text boxes and the arrows are the game's icon
    // buttons; the start towns stand on the small map of the sea.
    for (const char* place :
         {"SE_BgDummy", "SE_Edit_Vorname", "SE_Edit_Nachname", "SE_TbValue_Stadt", "SE_TbValue_Eigenschaft",
          "SE_TbEx_Eigenschaft", "SE_TbValue_Startkapital", "SE_TbEx_Startkapital"})
        RequirePlace(place);
    m_map = static_cast<CMinimap*>(RequireDrawable("SE_Map", "CMinimap"));
    m_map->SetMapSize(MAP_WIDTH, MAP_HEIGHT);
    m_map->SetMapImage(MAP_IMAGE);
    Prepare();
    m_firstBox = BindName("SE_Edit_Vorname", m_firstName, [this](const std::u16string& t) { return SetFirstName(t); });
    m_lastBox = BindName("SE_Edit_Nachname", m_lastName, [this](const std::u16string& t) { return SetLastName(t); });
    const CGameInfo& info = g_GameInfo;
    BindArrows(
        "SE_BtnDec_Stadt", "SE_BtnInc_Stadt",
        [this](int d) {
            const int n = static_cast<int>(m_towns.size());
            // The town chooser wraps round. Adding n keeps the left operand from going negative:
            // with 5 towns, a step of -1 from entry 0 gives (0 - 1 + 5) % 5 = 4. An empty list is
            // skipped, as the remainder by zero is undefined.
            if (n > 0)
                SetTownIndex((m_town + d + n) % n);
            ShowTown();
        },
        info.settingLocks[TOWN_FREE] != 0);
    BindArrows(
        "SE_BtnDec_Eigenschaft", "SE_BtnInc_Eigenschaft",
        [this](int d) {
            // Unlike the town, the property and the capital stop at their ends, since their
            // setters clamp.
            SetProperty(m_property + d);
            ShowProperty();
        },
        info.settingLocks[PROPERTY_FREE] != 0);
    BindArrows(
        "SE_BtnDec_Startkapital", "SE_BtnInc_Startkapital",
        [this](int d) {
            SetCapital(m_capital + d);
            Update();
        },
        info.settingLocks[CAPITAL_FREE] != 0);
    ShowTown();
    ShowProperty();
    Update();
    EnableStart();
}

// The name must be a member that lives as long as the page, because the handler keeps its address
// and reads the current value from it later. The take function decides whether a typed text is
// stored.
NVelLib::CEditBox* CNewGameSettingsScreen::BindName(const char* place, const std::u16string& name,
                                                    std::function<bool(const std::u16string&)> take)
{
    // The name is the page's own copy, which the box shows again when the rules refuse a text.
    auto* box = dynamic_cast<NVelLib::CEditBox*>(FindControl(place, nullptr));
    if (!box)
        return nullptr;
    box->InstallEventFilter(this);
    // One less than the name length, the same limit that TakeName and Prepare apply to a single
    // name.
    box->MaxLengthCh(m_nameLength - 1);
    CMenuSignFace::Label(box, name, false);
    const std::weak_ptr<bool> alive = m_alive;
    // A typed text the name rules refuse is taken back in the box.
    const std::u16string* kept = &name;
    box->sig_text_changed.connect([alive, box, take, kept] {
        if (alive.expired() || take(box->Text()))
            return;
        // Should this raise the change signal again, the text equals the kept name, is no longer
        // than it and is therefore taken, so the exchange ends there.
        box->Text(*kept);
    });
    return box;
}

void CNewGameSettingsScreen::BindArrows(const char* decrease, const char* increase, std::function<void(int)> step,
                                        bool enabled)
{
    // The handlers capture the page, which may go before a button does. They hold a weak pointer
    // and do nothing once the page's own shared pointer is gone.
    const std::weak_ptr<bool> alive = m_alive;
    for (const auto& [name, delta] : {std::pair<const char*, int>{decrease, -1}, {increase, 1}}) {
        auto* button = static_cast<CIconButton*>(FindControl(name, "CIconButton"));
        button->SetClickSound(90);
        button->Text(delta < 0 ? u"<" : u">");
        CMenuSignFace::Attach(button, 0);
        button->Enable(enabled);
        // A plain copy for the lambda, since capturing a structured binding is not allowed before
        // C++20.
        const int d = delta;
        button->sig_clicked.connect([alive, step, d] {
            if (!alive.expired())
                step(d);
        });
    }
}

void CNewGameSettingsScreen::Destroy()
{
    // The boxes still refer to this page as their event filter, so they are released before the
    // base class takes the controls down. The pointers are then cleared, which makes
    // ToggleNameFocus and the map part of ShowTown do nothing.
    for (NVelLib::CEditBox* box : {m_firstBox, m_lastBox}) {
        if (box) {
            box->KillFocus();
            box->RemoveEventFilter(this);
        }
    }
    m_firstBox = m_lastBox = nullptr;
    m_map = nullptr;
    CMenuControl::Destroy();
}

bool CNewGameSettingsScreen::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    // The focus moves here, but the return value is still left to the base class, so handling Tab
    // does not by itself swallow the key.
    if (event && event->Type() == NVelLib::CEvent::EV_KEYDOWN &&
        static_cast<NVelLib::CKeyboardEvent*>(event)->Key() == TAB_KEY && IsShown())
        ToggleNameFocus();
    return CMenuControl::EventFilter(target, event);
}

void CNewGameSettingsScreen::ToggleNameFocus()
{
    if (!m_firstBox || !m_lastBox)
        return;
    // When neither box has the focus, the else branch applies and the first name gets it.
    if (m_firstBox->HasFocus()) {
        m_firstBox->KillFocus();
        m_lastBox->SetFocus();
    } else {
        m_lastBox->KillFocus();
        m_firstBox->SetFocus();
    }
}

void CNewGameSettingsScreen::ShowTown()
{
    // The town's name, then its nation's symbol beside it on the same line.
    m_townText.clear();
    // An index of -1 stands for an empty town list; the label is then set to an empty text.
    if (m_town >= 0) {
        const CNewGameTownEntry& e = m_towns[static_cast<std::size_t>(m_town)];
        m_townText = e.name + u"  <gs:TEXTFLUSS_KEINEHOEHE>" + InTextSymbol(e.nation + 3u);
    }
    // Every start town on the map, the chosen one marked.
    if (m_map) {
        // Markers are numbered by list entry, not by town index, and are rebuilt on each call so
        // that the previous choice loses its mark.
        m_map->ClearMarkers();
        for (std::size_t i = 0; i < m_towns.size(); ++i)
            m_map->SetMarker(static_cast<std::uint32_t>(i), m_towns[i].position.x, m_towns[i].position.y,
                             static_cast<int>(i) == m_town ? MARKER_CHOSEN : MARKER_TOWN, 5);
    }
    CMenuSignFace::Label(FindControl("SE_TbValue_Stadt", nullptr), m_townText);
}

void CNewGameSettingsScreen::ShowProperty()
{
    m_propertyText = LoadText(Indexed("IDTM_PLAYER_EIGENSCHAFT_%d", m_property));
    m_propertyDescription = LoadText(Indexed("IDTM_PLAYER_EIGENSCHAFT_%d_DESC", m_property));
    CMenuSignFace::Label(FindControl("SE_TbValue_Eigenschaft", nullptr), m_propertyText);
    CMenuSignFace::Label(FindControl("SE_TbEx_Eigenschaft", nullptr), m_propertyDescription);
}

void CNewGameSettingsScreen::Update()
{
    // In scenario mode fixed texts replace the amount, though m_capital keeps its value and is
    // still handed on by ApplySettings.
    if (m_menu && m_menu->IsScenarioMode()) {
        m_capitalText = LoadText("IDTM_LEVEL_SCENARIO");
        m_capitalDescription = LoadText("IDTM_MM_AUTO_STARTKAPITAL");
    } else {
        m_capitalText = LoadText(Indexed("IDTM_PLAYER_STARTKAPITAL_%d", m_capital));
        std::u16string gold;
        // The amount depends on the difficulty as well as on the choice, so it is looked up from
        // the game info's level each time. A level above 2 lies outside the table and shows 0
        // gold.
        FormatGold(gold, StartCapitalGold(g_GameInfo.level, m_capital));
        m_capitalDescription = FillText(Indexed("IDTM_PLAYER_STARTKAPITAL_%d_DESC", m_capital), {gold});
    }
    CMenuSignFace::Label(FindControl("SE_TbValue_Startkapital", nullptr), m_capitalText);
    CMenuSignFace::Label(FindControl("SE_TbEx_Startkapital", nullptr), m_capitalDescription);
}

void CNewGameSettingsScreen::EnableStart()
{
    if (m_board)
        m_board->EnableButton(BUTTON_START, StartEnabled());
}

std::int32_t CNewGameSettingsScreen::StartCapitalGold(int difficulty, int choice)
{
    if (difficulty < 0 || difficulty > 2 || choice < 0 || choice > 2)
        return 0;
    return kCapitalGold[difficulty][choice];
}

std::uint8_t CNewGameSettingsScreen::StartCapitalCode(int choice)
{
    // The scale is reversed: choice 0, the smallest sum, becomes 2 and choice 2 becomes 0. Other
    // values are clamped first, so 7 also gives 0.
    return static_cast<std::uint8_t>(2 - std::clamp(choice, 0, 2));
}

std::vector<CNewGameTownEntry> CNewGameSettingsScreen::TownEntries(const CTownDataList& towns,
                                                                   const std::vector<NVelLib::CPoint>& positions,
                                                                   std::int32_t startTown, bool townFree)
{
    std::vector<CNewGameTownEntry> entries;
    for (unsigned i = 0; i < NTownData::kTownSlots; ++i) {
        const CTownData* record = towns.GetRecord(i);
        // A start town that the player cannot change is listed even if it is no governor's seat;
        // otherwise ChosenEntry would miss it and pick another town.
        const bool fixed = !townFree && static_cast<std::int32_t>(i) == startTown;
        if (!record || (!towns.IsGovernorSeat(i) && !fixed))
            continue;
        CNewGameTownEntry e;
        e.name = LoadText(Indexed("ID_TOWN_%02d", static_cast<int>(i)));
        e.nation = record->nation;
        e.index = static_cast<std::uint8_t>(i);
        // The positions may be fewer than the towns; a town beyond their end keeps the default
        // point.
        if (i < positions.size())
            e.position = positions[i];
        entries.push_back(std::move(e));
    }
    return entries;
}

int CNewGameSettingsScreen::ChosenEntry(const std::vector<CNewGameTownEntry>& entries, std::int32_t startTown)
{
    // Entries are sought by town index, and the result is a place in the list: with towns 3, 8 and
    // 20, start town 8 gives 1, and an unlisted 5 gives the last, 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].index == startTown)
            return static_cast<int>(i);
    return static_cast<int>(entries.size()) - 1;
}

std::vector<NVelLib::CPoint> CNewGameSettingsScreen::ReadTownPositions()
{
    // Sized for every slot up front, so a key that does not parse, or a file that cannot be read,
    // leaves default points and the indices still match the towns.
    std::vector<NVelLib::CPoint> positions(NTownData::kTownSlots);
    try {
        const auto ini = NProduction::OpenDataIni(CSchatzPosTable::TOWN_FILE);
        for (unsigned i = 0; i < NTownData::kTownSlots; ++i) {
            char text[64] = {};
            ini->GetPrivateProfileStringA("ButtonPos", Indexed("Pos%i", static_cast<int>(i)).c_str(), "", text,
                                          sizeof text);
            CSchatzPosTable::SEntry e;
            if (CSchatzPosTable::ParseEntry(CSchatzPosTable::TOWN_BUTTON, text, e))
                positions[i] = NVelLib::CPoint(e.x, e.y);
        }
    } catch (const std::exception&) {
    }
    return positions;
}

void CNewGameSettingsScreen::Prepare()
{
    // This writes to the global game info, not just to the page. The remembered town has to be in
    // place before the town list is built, since both the list and the chosen entry depend on it.
    CGameInfo& info = g_GameInfo;
    if (info.settingLocks[DIFFICULTY_FREE])
        info.level = g_GameOptions.lastLevel;
    m_nameLength = 30;
    try {
        m_nameLength = static_cast<int>(
            NProduction::OpenDataIni("scripts\\game.ini")->GetPrivateProfileIntA("Interface", "NameLen", 30));
    } catch (const std::exception&) {
    }
    // At least 2, because one less than this is the longest single name: a value of 1 would leave
    // no room for a letter. A missing or unreadable setting gives 30, hence names of up to 29.
    m_nameLength = std::clamp(m_nameLength, 2, 128);
    if (info.settingLocks[CAPITAL_FREE])
        info.startSettingA = g_GameOptions.startSettingA;
    if (info.settingLocks[PROPERTY_FREE])
        info.property = g_GameOptions.property;
    if (info.settingLocks[TOWN_FREE])
        info.startSettingB = g_GameOptions.startSettingB;
    CTownDataList towns;
    try {
        towns.LoadStaedteIni();
    } catch (const std::exception&) {
    }
    m_towns = TownEntries(towns, ReadTownPositions(), static_cast<std::int32_t>(info.startSettingB),
                          info.settingLocks[TOWN_FREE] != 0);
    m_town = ChosenEntry(m_towns, static_cast<std::int32_t>(info.startSettingB));
    // The remembered or preset values may lie outside the page's choices; they are brought into
    // range before they are used for text names and table lookups.
    m_property = std::clamp<int>(info.property, 0, PROPERTIES - 1);
    m_capital = std::clamp<int>(static_cast<int>(info.startSettingA), 0, CAPITALS - 1);
    if (info.settingLocks[NAMES_FREE]) {
        info.firstName = g_GameOptions.firstName;
        info.lastName = g_GameOptions.lastName;
    }
    // Drawn only when neither the game info nor the options gave a name. The drawn name goes into
    // the game info too, which lets ApplySettings tell it from a typed one.
    if (info.firstName.empty())
        info.firstName = LoadText(Indexed("ID_VNAME_%03d", std::rand() % 130));
    // There are 100 last names (0-99); a draw from 103 left one new game in 34 without a last
    // name, and with it the start refused until the player typed one.
    if (info.lastName.empty())
        info.lastName = LoadText(Indexed("ID_NNAME_%03d", std::rand() % 100));
    m_firstName = info.firstName.substr(0, static_cast<std::size_t>(m_nameLength - 1));
    m_lastName = info.lastName.substr(0, static_cast<std::size_t>(m_nameLength - 1));
}

void CNewGameSettingsScreen::SetTownIndex(int i)
{
    // An index outside the list is ignored, not clamped, so m_town keeps pointing at an existing
    // entry, or stays -1 when there is none.
    if (i >= 0 && i < static_cast<int>(m_towns.size()))
        m_town = i;
}

void CNewGameSettingsScreen::SetProperty(int i)
{
    m_property = std::clamp(i, 0, PROPERTIES - 1);
}

void CNewGameSettingsScreen::SetCapital(int i)
{
    m_capital = std::clamp(i, 0, CAPITALS - 1);
}

// Stores the text in name and returns true, or leaves name alone and returns false.
bool CNewGameSettingsScreen::TakeName(std::u16string& name, const std::u16string& other,
                                      const std::u16string& text) const
{
    const auto limit = static_cast<std::size_t>(m_nameLength);
    // Only a text longer than the current one is checked, so shortening works even when the two
    // names already pass the shared limit, as two prepared names of 29 each do. With a limit of 30
    // and another name of 20, growing from 10 to 11 letters is refused, since 31 is over 30.
    if (text.size() > name.size() && (text.size() > limit - 1 || text.size() + other.size() > limit))
        return false;
    name = text;
    return true;
}

bool CNewGameSettingsScreen::SetFirstName(const std::u16string& text)
{
    const bool taken = TakeName(m_firstName, m_lastName, text);
    // Refreshed for refused texts as well; the state is worked out from the stored names, not from
    // the box.
    EnableStart();
    return taken;
}

bool CNewGameSettingsScreen::SetLastName(const std::u16string& text)
{
    const bool taken = TakeName(m_lastName, m_firstName, text);
    EnableStart();
    return taken;
}

bool CNewGameSettingsScreen::StartEnabled() const
{
    return !m_firstName.empty() && !m_lastName.empty() && m_town >= 0;
}

void CNewGameSettingsScreen::ApplySettings()
{
    CGameInfo& info = g_GameInfo;
    info.property = static_cast<std::uint8_t>(m_property);
    // Without a town the game info keeps its previous start town, which is then what the options
    // and the settings receive.
    if (m_town >= 0)
        info.startSettingB = m_towns[static_cast<std::size_t>(m_town)].index;
    info.startSettingA = static_cast<std::uint32_t>(m_capital);
    g_GameOptions.startSettingA = static_cast<std::uint8_t>(m_capital);
    g_GameOptions.startSettingB = static_cast<std::uint8_t>(info.startSettingB);
    g_GameOptions.property = static_cast<std::uint8_t>(m_property);
    // The comparison must come before the game info is overwritten below. It still holds the names
    // from Prepare, so a random name left unchanged is not remembered, while an edited one, or one
    // cut to the name length, is.
    if (m_firstName != info.firstName)
        g_GameOptions.firstName = m_firstName;
    if (m_lastName != info.lastName)
        g_GameOptions.lastName = m_lastName;
    info.firstName = m_firstName;
    info.lastName = m_lastName;

    CNewGameSettings& settings = GetNewGameSettings();
    settings.startTown = static_cast<std::uint8_t>(info.startSettingB);
    // The game info's level may be above 2, but player creation gets at most 2.
    settings.difficulty = static_cast<std::uint8_t>(std::min<int>(info.level, 2));
    // The game info and the options keep the choice itself; only this structure takes the reversed
    // code.
    settings.capital = StartCapitalCode(m_capital);
    settings.talent = info.property;
    settings.firstName = info.firstName;
    settings.lastName = info.lastName;
    CopyLogo();
}

void CNewGameSettingsScreen::CopyLogo()
{
    std::vector<std::uint8_t> bytes;
    const std::string& choice = g_GameOptions.logoChoice;
    // Tried in order, stopping at the first success: the user's bitmap, a named default from the
    // archives, then the fixed default. An unusable choice therefore falls back quietly, and the
    // exception below means that even the fixed default could not be read.
    const bool found = UserLogoBytes(choice, bytes) ||
                       (IsDefaultLogoName(choice) && CArchiveFile::ReadWhole(choice, bytes)) ||
                       CArchiveFile::ReadWhole(DEFAULT_LOGO, bytes);
    if (!found)
        throw NOrvane::CException(0, "defaultlogo not found!");
    std::string path;
    try {
        path = GetUserFiles().FilePath(CUserFiles::RUN) + CGameInfo::LOGO_FILE;
    } catch (const NOrvane::CException&) {
        // A run folder that cannot be resolved is reported with the same text as a failed write,
        // so callers have one message for both.
        throw NOrvane::CException(0, "writing defaultlogo failed!");
    }
    if (!NSavegameFile::WriteReplacing(path, bytes.data(), bytes.size()))
        throw NOrvane::CException(0, "writing defaultlogo failed!");
}
