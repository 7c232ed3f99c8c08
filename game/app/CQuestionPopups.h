// The popups of the 40 question types: what each shows (texts, values, buttons, music) and what
// its answers do beyond the battle choices the question queue delivers itself. Installed as the
// question queue's popup and answer functions; every popup goes to the recorder.
#pragma once

#include "app/CPopupRecorder.h"
#include "services/CQuestionStore.h"
#include "services/SPopup.h"

#include <cstdint>
#include <string>
#include <vector>

class CEventPopupText;

class CQuestionPopups {
public:
    // Hooks the popups into the question queue.
    void Install(CQuestionStore& store);

    // The popup of a question. Throws NOrvane::CException when a type needs a battle, town or
    // island that does not exist.
    SPopup Build(const SQuestion& question) const;
    // Shows (records) the popup; true when it is on screen (type 25 shows nothing but counts).
    bool Show(const SQuestion& question);
    // The work of an answer that is not a battle choice.
    void OnAnswer(const SQuestion& question, int button);
    // The texts a popup shows: its text keys loaded with their values put in (names, gold,
    // numbers), texts that follow the text appended, the welcome's parts nested, and the
    // buttons' texts; a mission's texts as its script gave them.
    static SPopupTexts Compose(const SPopup& popup);

    CPopupRecorder& Recorder() { return m_recorder; }

    // The welcome voice of a nation (0-3) and start setting: "music/voice/Willkommen_<En, Fr, Ho
    // or Sp>_<two digits>.mp3"; empty outside.
    static std::string WelcomeVoice(std::uint32_t nation, std::uint32_t start);
    // A mission popup from the texts its script gave: no button text gives "IDTM_OK", one gives
    // that button, two a two-button popup, three or more a three-button popup of the first three.
    static void MissionPopup(SPopup& popup, const CEventPopupText& texts);
    // The goods rows of a mission popup with goods (type 23): goods p1 bits 0-4 with the amount
    // (p1 >> 15) & 0xFFFF, bits 5-9 with p2 & 0xFFFF, bits 10-14 with p2 >> 16; a row shows when
    // its goods index is below 20 and its amount is not 0.
    static std::vector<SPopup::SGoods> MissionGoods(std::uint32_t p1, std::uint32_t p2);

private:
    // Shows the popup in the store's town menu.
    void Display(const SPopup& popup);

    CPopupRecorder m_recorder;
    CQuestionStore* m_store = nullptr;
};

CQuestionPopups& GetQuestionPopups();
