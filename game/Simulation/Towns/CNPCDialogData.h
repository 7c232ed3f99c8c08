// One page of a conversation with a town character: the character fills it on request, the
// dialog screen shows it (caption, body text, foot line, the answer buttons, a voice and, by the
// page's kind, a panel with its value and its two arrows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNPCDialogData {
public:
    // Page kinds; the script constants DIALOG_NONE, DIALOG_STANDARD, DIALOG_CONVOY, DIALOG_TMAP.
    static constexpr std::int32_t KIND_NONE = 0;
    static constexpr std::int32_t KIND_STANDARD = 1;
    static constexpr std::int32_t KIND_CONVOY = 2;
    static constexpr std::int32_t KIND_CONVOY_SHIP = 3;
    static constexpr std::int32_t KIND_CONVOY_OFFICE = 4;
    static constexpr std::int32_t KIND_FESTIVAL = 5;
    static constexpr std::int32_t KIND_TRANSFER = 6;
    static constexpr std::int32_t KIND_TRANSFER_STATUS = 7;
    static constexpr std::int32_t KIND_CREDITS = 8;
    static constexpr std::int32_t KIND_GOLD = 9;
    static constexpr std::int32_t KIND_TOWN_MAP = 10;
    static constexpr std::int32_t KIND_NATIONS = 11;
    static constexpr std::int32_t KIND_CAPTAIN = 12;
    static constexpr std::int32_t KIND_TREASURE_MAP = 13;

    struct SButton {
        std::u16string text;
        std::uint8_t enabled;
    };

    CNPCDialogData() { Reset(); }

    // Kind 0, the texts empty, both arrows enabled, no buttons, value 0, no voice.
    void Reset();
    // The kind, and the text selection panels show when nothing can be selected.
    void SetSelection(std::int32_t kind);

    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }
    const std::u16string& GetCaption() const { return m_caption; }
    void SetCaption(const std::u16string& text) { m_caption = text; }
    const std::u16string& GetText() const { return m_text; }
    void SetText(const std::u16string& text) { m_text = text; }
    void AppendText(const std::u16string& text) { m_text += text; }
    const std::u16string& GetFootLine() const { return m_footLine; }
    void SetFootLine(const std::u16string& text) { m_footLine = text; }
    const std::u16string& GetSelectNoneText() const { return m_selectNone; }
    void SetSelectNoneText(const std::u16string& text) { m_selectNone = text; }
    const std::string& GetVoice() const { return m_voice; }
    void SetVoice(const std::string& voice) { m_voice = voice; }
    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }
    bool CanIncrement() const { return m_canIncrement != 0; }
    bool CanDecrement() const { return m_canDecrement != 0; }
    void SetArrows(bool canIncrement, bool canDecrement)
    {
        m_canIncrement = canIncrement ? 1 : 0;
        m_canDecrement = canDecrement ? 1 : 0;
    }

    void AddButton(const std::u16string& text, bool enabled)
    {
        m_buttons.push_back({text, std::uint8_t(enabled ? 1 : 0)});
    }
    void ClearButtons() { m_buttons.clear(); }
    std::size_t GetButtonCount() const { return m_buttons.size(); }
    // The button's text and enabled flag; "ERROR" and 0 beyond the last button.
    std::uint8_t GetButton(std::size_t index, std::u16string& text) const;

private:
    std::int32_t m_kind = 0;
    std::u16string m_caption;
    std::u16string m_text;
    std::u16string m_footLine;
    std::u16string m_selectNone;
    std::vector<SButton> m_buttons;
    std::int32_t m_value = 0;
    std::uint8_t m_canIncrement = 1;
    std::uint8_t m_canDecrement = 1;
    std::string m_voice;
};
