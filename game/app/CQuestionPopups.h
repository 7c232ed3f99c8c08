// The popups of the 40 question types: what each shows (texts, values, buttons, music) and what
// its answers do beyond the battle choices the question queue delivers itself. Installed as the
// question queue's popup and answer functions; every popup goes to the recorder.
#pragma once

#include "app/CPopupRecorder.h"
#include "app/CQuestionStore.h"
#include "app/SPopup.h"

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

    CPopupRecorder& Recorder() { return m_recorder; }

private:
    CPopupRecorder m_recorder;
};

CQuestionPopups& GetQuestionPopups();
