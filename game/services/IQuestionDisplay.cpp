/*
 * Passes the question queue's calls through TConnected to the connected display or a fallback
 * without windows.
 */
#include "services/IQuestionDisplay.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoQuestionDisplay final : public IQuestionDisplay {
public:
    void CloseShown() override {}
    // With no window to look for, false would make a recorded popup count as closed.
    bool KeepsShownPopup() const override { return true; }
    std::optional<int> FirstChoice() const override { return std::nullopt; }
};

using CSide = TConnected<IQuestionDisplay, CNoQuestionDisplay>;

}  // namespace

IQuestionDisplay& QuestionDisplay()
{
    return CSide::Get();
}

void ConnectQuestionDisplay(IQuestionDisplay* display)
{
    CSide::Connect(display);
}
