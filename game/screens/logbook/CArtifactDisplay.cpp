/*
 * Shows one artefact at a time in a generic dialog and steps through those whose bits are set for
 * the player. The arrow handlers ask NextOwned or PrevOwned for a neighbour, ShowArtefact swaps
 * the texts and the picture, and Update enables each arrow only while there is a neighbour on its
 * side. The set is read from the player afresh each time, so a change while the dialog is open
 * counts at the next step.
 */
#include "screens/logbook/CArtifactDisplay.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"

#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <string>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

void CArtifactDisplay::Create(NVelLib::CObject* parent)
{
    CGenericDialog::Create(parent);
    m_content = NResolutionLayout::LoadLayoutScreen(SCREEN, GetRoot());
    m_content->Show(true);
    SetContent(m_content);
    m_head = RequireDrawable("ADY_Head", "CTextBox");
    SetLayoutMode(1);
    // The dialog starts as the single find without arrows, so a caller that wants browsing must
    // call SetKind after Create.
    SetKind(0);
    for (int i = 0; i < COUNT; ++i) {
        m_pictures[std::size_t(i)] = RequireDrawable(Numbered("ADY_Img_%02d", i), "CStatic");
        m_pictures[std::size_t(i)]->Show(false);
    }
    Update();
}

void CArtifactDisplay::Reset()
{
    m_pictures = {};
    m_head = nullptr;
    m_content = nullptr;
    m_current = 0;
    CGenericDialog::Reset();
}

std::uint32_t CArtifactDisplay::PlayersSet()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? player->GetArtifacts() : 0;
}

// With bits 3 and 7 set, 3 leads to 7 and 7 leads to -1. A negative index starts the search at bit
// 0 and so finds the first owned artefact.
std::int32_t CArtifactDisplay::NextOwned(std::uint32_t set, std::int32_t from)
{
    if (from >= COUNT - 1)
        return -1;
    for (std::int32_t i = from < 0 ? 0 : from + 1; i < COUNT; ++i)
        if ((set & (1u << i)) != 0)
            return i;
    return -1;
}

std::int32_t CArtifactDisplay::PrevOwned(std::uint32_t set, std::int32_t from)
{
    if (from <= 0)
        return -1;
    // An index above COUNT is pulled down to it, so the search starts at bit 19 at most and the
    // shift stays within the set's 32 bits.
    for (std::int32_t i = (from > COUNT ? COUNT : from) - 1; i >= 0; --i)
        if ((set & (1u << i)) != 0)
            return i;
    return -1;
}

// An index of 20 or more matches no picture but still becomes the current one; from there
// NextOwned finds nothing and PrevOwned searches down from 19.
void CArtifactDisplay::ShowArtefact(std::uint8_t n)
{
    if (m_head != nullptr)
        SetBoxText(m_head, LoadText(Numbered("ID_ARTIFACT_NAME_%02d", n)));
    SetText(LoadText(Numbered("ID_ARTIFACT_DESC_%02d", n)));
    UpdateLayout();
    for (int i = 0; i < COUNT; ++i)
        if (m_pictures[std::size_t(i)] != nullptr)
            m_pictures[std::size_t(i)]->Show(i == n);
    m_current = n;
    NOrvane::Log().Write(4, ("ArtefactDisplay: artefact " + std::to_string(int(n)) + " shown\n").c_str());
}

// Height and arrows go by opposite rules: the single find sizes itself to its text, browsing does
// not.
void CArtifactDisplay::SetKind(std::uint8_t browse)
{
    m_browse = browse != 0;
    SetCaption(LoadText(m_browse ? "IDTM_ARTEFAKT" : "IDTM_BESONDERER_GEGNST"));
    SetAutoHeight(!m_browse);
    ShowArrows(m_browse);
}

void CArtifactDisplay::OnRightButton()
{
    if (m_browse)
        OnNext();
}

void CArtifactDisplay::OnLeftButton()
{
    if (m_browse)
        OnPrev();
}

// At the last owned artefact nothing changes. Otherwise Update must follow ShowArtefact, since the
// arrows depend on the new current index.
void CArtifactDisplay::OnNext()
{
    const std::int32_t i = NextOwned(PlayersSet(), m_current);
    if (i < 0)
        return;
    ShowArtefact(std::uint8_t(i));
    Update();
}

void CArtifactDisplay::OnPrev()
{
    const std::int32_t i = PrevOwned(PlayersSet(), m_current);
    if (i < 0)
        return;
    ShowArtefact(std::uint8_t(i));
    Update();
}

void CArtifactDisplay::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible())
        return;
    const std::uint32_t set = PlayersSet();
    if (auto* right = dynamic_cast<CIconButton*>(FindDrawable(PartName("Right"))))
        right->Enable(NextOwned(set, m_current) >= 0);
    // The left arrow is kept in a variable because the log line at the end needs its position as
    // well.
    auto* left = dynamic_cast<CIconButton*>(FindDrawable(PartName("Left")));
    if (left != nullptr)
        left->Enable(PrevOwned(set, m_current) >= 0);
    if (m_browse && left != nullptr)
        NOrvane::Log().Write(4, ("ArtefactDisplay: browsing, previous at " + ScreenRectText(left) + "\n").c_str());
}
