#include "screens/interfacebar/CMessagePanel.h"

#include "screens/interfacebar/InterfaceParts.h"

#include "Src/CDrawable.h"

void CMessagePanel::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_current = CreateControl("MEB_Current", "CTextBoxEx");
    m_default = CreateControl("MEB_DefaultTb", "CTextBoxEx");
    NInterfaceParts::SetText(m_current, CurrentText());
    NInterfaceParts::SetText(m_default, m_defaultText);
}

void CMessagePanel::AddMessages(std::int32_t id, const std::u16string& text, std::uint32_t link, bool atFront,
                                bool separatorAfter)
{
    SEntry entry{id, text, link, separatorAfter};
    if (atFront)
        m_entries.push_front(std::move(entry));
    else
        m_entries.push_back(std::move(entry));
    while (m_entries.size() > KEPT)
        m_entries.pop_front();
    NInterfaceParts::SetText(m_current, CurrentText());
}

std::u16string CMessagePanel::CurrentText() const
{
    return m_entries.empty() ? std::u16string() : m_entries.back().text;
}

void CMessagePanel::SetDefaultText(const std::u16string& text)
{
    if (text == m_defaultText)
        return;
    m_defaultText = text;
    NInterfaceParts::SetText(m_default, m_defaultText);
}
