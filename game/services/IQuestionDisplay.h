// What shows the question queue's head to the player (a message box, a dialog or a window of the
// town menu), as the queue reaches it when a question goes. The display connects its side at
// start; until then questions are only recorded, never shown.
#pragma once

#include <optional>

class IQuestionDisplay {
public:
    // Closes whatever shows the head; nothing when nothing shows.
    virtual void CloseShown() = 0;
    // Whether a popup that counts as open still stands: true for a display that only records
    // (no town menu), else whether a box or window shows it.
    virtual bool KeepsShownPopup() const = 0;
    // The battle choice of the shown window's first answer (the troops chosen), when it gives one
    // of its own.
    virtual std::optional<int> FirstChoice() const = 0;

protected:
    ~IQuestionDisplay() = default;
};

// The connected display, or one that only records.
IQuestionDisplay& QuestionDisplay();
void ConnectQuestionDisplay(IQuestionDisplay* display);
