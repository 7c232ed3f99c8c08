/*
 * Rebuilds the list of the player's letters of types 6 and 7 on each visible Update, sorts it
 * newest first and shows the one at m_index. The list holds handles, so a letter is looked up
 * again when its date or title is needed. Update finds the shown map again by its handle, because
 * its index shifts when the list changes. Between updates the arrows step m_index through the list
 * as the last Update left it.
 */
#include "screens/logbook/CMapPiecesPage.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTreasureMap.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>

CMapPiecesPage::CMapPiecesPage() = default;

CMapPiecesPage::~CMapPiecesPage() = default;

void CMapPiecesPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    // 255 equals neither 0 nor 1, so the first ShowNoMaps gets past its comparison and sets the
    // drawables whichever view is due.
    m_emptyShown = 255;
    m_map = CreateControl<CTreasureMap>("LSP_TreasureMap", "CTreasureMap");
    m_name = CreateControl<NVelLib::CTextBox>("LSP_KarteName", "CTextBox");
    m_next = NLogbookParts::BindIconButton(*this, "LSP_Btn_Inc", 29, 4, 6, [this] { OnNextMap(); });
    m_previous = NLogbookParts::BindIconButton(*this, "LSP_Btn_Dec", 30, 5, 6, [this] { OnPreviousMap(); });
    EnableArrows();
}

void CMapPiecesPage::Destroy()
{
    m_map = nullptr;
    m_name = nullptr;
    m_previous = m_next = nullptr;
    CBaseControl::Destroy();
}

void CMapPiecesPage::EnableArrows()
{
    // Signed on purpose: with no maps count - 1 is -1 and both arrows are disabled, where an
    // unsigned size would wrap to a huge number.
    const int count = int(m_maps.size());
    m_next->Enable(m_index < count - 1);
    m_previous->Enable(m_index > 0);
}

void CMapPiecesPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    // Taken before the list is cleared; an index outside the list gives an empty handle, which is
    // not searched for below.
    const CLetterHandle shown =
        m_index >= 0 && m_index < int(m_maps.size()) ? m_maps[std::size_t(m_index)] : CLetterHandle();
    m_maps.clear();
    CLetterHandler& letters = GetLetterHandler();
    if (const CHaendler* player = GetPlayerHandle().Resolve())
        for (CObjectHandle h : player->GetLetters())
            if (const CLetterBase* letter = letters.Get(h);
                letter != nullptr && (letter->GetTypeId() == 6 || letter->GetTypeId() == 7))
                m_maps.push_back(letter->GetHandle());
    std::sort(m_maps.begin(), m_maps.end(), [&letters](const CLetterHandle& a, const CLetterHandle& b) {
        return letters.Get(a)->GetDate() > letters.Get(b)->GetDate();
    });
    // With map 1 shown, one newer arrival moves it to index 2 and m_index follows. If the shown
    // map is gone the index stays, and ShowCurrentMap sets it to 0 should it now lie past the end.
    if (const auto it = std::find(m_maps.begin(), m_maps.end(), shown); !shown.IsEmpty() && it != m_maps.end())
        m_index = int(it - m_maps.begin());
    ShowCurrentMap();
    ShowNoMaps(m_maps.empty());
    // Comes after ShowCurrentMap, which may have changed m_index.
    EnableArrows();
    m_next->Show(m_maps.size() >= 2);
    m_previous->Show(m_maps.size() >= 2);
}

void CMapPiecesPage::ShowCurrentMap()
{
    m_map->Show(!m_maps.empty());
    if (m_maps.empty()) {
        m_map->SetLetter(CLetterHandle().GetValue());
        return;
    }
    if (m_index < 0 || m_index >= int(m_maps.size()))
        m_index = 0;
    const CLetterHandle letter = m_maps[std::size_t(m_index)];
    m_map->SetLetter(letter.GetValue());
    std::u16string title;
    if (const CLetterBase* l = GetLetterHandler().Get(letter))
        l->GetSubject(title);
    NInterfaceParts::SetText(m_name, title);
}

void CMapPiecesPage::ShowNoMaps(bool empty)
{
    if (m_emptyShown == std::uint8_t(empty))
        return;
    RequireDrawable("LSP_MapTxt", "CTextBoxEx")->Show(empty);
    RequireDrawable("LSP_NoProblems_Image", "CStatic")->Show(empty);
    RequireDrawable("LSP_NameBg", "CStatic")->Show(!empty);
    RequireDrawable("LSP_KarteName", "CTextBox")->Show(!empty);
    m_emptyShown = std::uint8_t(empty);
    NOrvane::Log().Write(1, FormatText("Logbook: map pieces %d\n", int(m_maps.size())));
}

void CMapPiecesPage::OnPreviousMap()
{
    // Index 0 is the newest map, so stepping down leads to newer ones.
    if (m_index > 0) {
        --m_index;
        EnableArrows();
        ShowCurrentMap();
    }
}

void CMapPiecesPage::OnNextMap()
{
    if (m_index < int(m_maps.size()) - 1) {
        ++m_index;
        EnableArrows();
        ShowCurrentMap();
    }
}
