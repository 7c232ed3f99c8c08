/*
 * Binds one panel's label, value, logo and note controls by name and fills them from a savegame
 * header. Create looks the controls up once and keeps plain pointers to them, which Reset clears
 * before the base tears the screen down. SetInfo is the switch between two looks: with a header it
 * loads the logo and passes the result of ValueTexts to the value boxes, without one it leaves
 * just the note visible. ValueTexts uses no control, so the texts can be built without a screen.
 */
#include "screens/menu/CSavegameInfo.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/TextFormat.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneException.h"

#include <cstdio>

namespace {

std::string Indexed(const char* format, int value)
{
    return FormatIndexedName(format, value, 0);
}

// A scenario's game shows its game type less one as a number.
std::u16string GameTypeText(std::uint8_t gameKind)
{
    // Kind 0 has no number; a kind of 3 fills the scenario text with 2.
    if (gameKind == 0)
        return LoadText("IDTM_GAMETYPE_FREEGAME");
    return FillText("IDTM_GAMETYPE_SZENARIO", {NumberGroupedText(gameKind - 1)});
}

}  // namespace

void CSavegameInfo::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // The index ties three things together: control "SGI_Value_03", label "SGI_Key_03" and text
    // v[3] of ValueTexts. Reordering one of them means reordering the others.
    for (int i = 0; i < VALUES; ++i) {
        m_values[static_cast<std::size_t>(i)] =
            static_cast<NVelLib::CTextBoxEx*>(FindControl(Indexed("SGI_Value_%02d", i), "CTextBoxEx"));
        m_keys[static_cast<std::size_t>(i)] =
            static_cast<NVelLib::CTextBox*>(FindControl(Indexed("SGI_Key_%02d", i), "CTextBox"));
    }
    m_logo = static_cast<CDynamicImg*>(FindControl("SGI_Spielerflagge", "CDynamicImg"));
    m_invalid = static_cast<NVelLib::CTextBoxEx*>(FindControl("SGI_invalid", "CTextBoxEx"));
    m_invalid->Show(false);
    // The labels keep the texts of the screen file; they take the menu's font and ink. The
    // invalid note's text is the string table's.
    for (int i = 0; i < VALUES; ++i) {
        NVelLib::CTextBox* key = m_keys[static_cast<std::size_t>(i)];
        key->HorAlign(NVelLib::CTextBox::HA_LEFT);
        CMenuSignFace::Label(key, key->Text());
        m_values[static_cast<std::size_t>(i)]->HorAlign(NVelLib::CTextBox::HA_LEFT);
    }
    CMenuSignFace::Label(m_invalid, LoadText("IDTM_SGI_INVALID"));
}

void CSavegameInfo::Destroy()
{
    // The pointers go first, so none of them is left pointing into a screen the base has torn
    // down.
    Reset();
    CMenuControl::Destroy();
}

void CSavegameInfo::Reset()
{
    m_keys.fill(nullptr);
    m_values.fill(nullptr);
    m_logo = nullptr;
    m_invalid = nullptr;
}

void CSavegameInfo::SetInfo(const CGameInfo* header)
{
    const bool shown = header != nullptr;
    for (int i = 0; i < VALUES; ++i)
        for (NVelLib::CDrawable* d : {static_cast<NVelLib::CDrawable*>(m_keys[static_cast<std::size_t>(i)]),
                                      static_cast<NVelLib::CDrawable*>(m_values[static_cast<std::size_t>(i)])})
            if (d)
                d->Show(shown);
    if (m_logo)
        m_logo->Show(shown);
    if (m_invalid)
        m_invalid->Show(!shown);
    // Kept as a flag of its own, so ShowsInvalid answers without asking the control.
    m_invalidShown = !shown;
    if (!header)
        return;
    // The player's logo of the header fills the logo's place; a picture the engine refuses
    // leaves the place empty.
    m_hasLogo = false;
    if (m_logo) {
        if (!header->logo.empty() && m_logo->LoadImageFromMemory(header->logo.data(), header->logo.size(), "?.bmp")) {
            int w = 0, h = 0;
            m_logo->Size(w, h);
            m_logo->SetRect(NVelLib::CRect(0, 0, h, w));
            m_hasLogo = true;
        } else {
            // Also reached when the header has no logo bytes; without the release the picture of
            // the savegame shown before would remain.
            m_logo->ReleaseTexture();
        }
    }
    m_texts = ValueTexts(*header);
    for (int i = 0; i < VALUES; ++i)
        CMenuSignFace::Label(m_values[static_cast<std::size_t>(i)], m_texts[static_cast<std::size_t>(i)]);
}

std::array<std::u16string, CSavegameInfo::VALUES> CSavegameInfo::ValueTexts(const CGameInfo& h)
{
    std::array<std::u16string, VALUES> v;
    v[0] = GameTypeText(h.gameKind);
    // Whole hours and the minutes left over, seconds cut off: 7384 seconds give 2 hours and (7384
    // % 3600) / 60 = 184 / 60 = 3 minutes. Hours are not folded into days.
    const auto hours = static_cast<std::int32_t>(h.playSeconds / 3600);
    const auto minutes = static_cast<std::int32_t>((h.playSeconds % 3600) / 60);
    v[1] = FillText("IDTM_SPIELZEIT_FORMAT", {NumberGroupedText(hours), NumberGroupedText(minutes)});
    v[2] = FillText("IDTM_FORMAT_NAME", {h.firstName, h.lastName});
    FormatRank(v[3], h.rank);
    FormatDate(v[4], h.day, h.month, h.year);
    // The number becomes part of the string key: level 2 looks up "IDTM_LEVEL_2". A new level or
    // property therefore needs a string of its own.
    v[5] = LoadText(Indexed("IDTM_LEVEL_%d", h.level));
    v[6] = LoadText(Indexed("IDTM_PLAYER_EIGENSCHAFT_%d", h.property));
    FormatGold(v[7], static_cast<std::int32_t>(h.gold));
    return v;
}
