/*
 * Clears a dialog page and picks the hint of its selection panel; a page starts from Reset, when
 * it is built or filled anew.
 */
#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/TextFormat.h"

void CNPCDialogData::Reset()
{
    m_kind = KIND_NONE;
    m_caption.clear();
    m_text.clear();
    m_footLine.clear();
    m_selectNone.clear();
    m_buttons.clear();
    m_value = 0;
    m_canIncrement = 1;
    m_canDecrement = 1;
    m_voice.clear();
}

void CNPCDialogData::SetSelection(std::int32_t kind)
{
    m_kind = kind;
    switch (kind) {
    case KIND_CONVOY:
    // Transfers share the convoy panel's hint.
    case KIND_TRANSFER:
        m_selectNone = LoadText("ID_CONVOY_SELECT_NONE");
        break;
    case KIND_CONVOY_SHIP:
        m_selectNone = LoadText("ID_CONVOY_SHIP_SELECT_NONE");
        break;
    case KIND_CONVOY_OFFICE:
        m_selectNone = LoadText("ID_CONVOY_OFFICE_SELECT_NONE");
        break;
    default:
        // A kind without a selection panel must not keep the hint of the kind set before it.
        m_selectNone.clear();
        break;
    }
}

std::uint8_t CNPCDialogData::GetButton(std::size_t index, std::u16string& text) const
{
    if (index >= m_buttons.size()) {
        text = u"ERROR";
        return 0;
    }
    text = m_buttons[index].text;
    return m_buttons[index].enabled;
}
