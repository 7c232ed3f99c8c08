#include "screens/logbook/CLogbookMessagesPage.h"

#include "Simulation/Events/Letters/ILetterObserver.h"

namespace {

class CBellObserver : public ILetterObserver {
public:
    bool RingsForNewLetter() const override { return CLogbookMessagesPage::IsBellOn(); }
};

const CBellObserver s_bell;
const bool s_registered = (ILetterObserver::Register(&s_bell), true);

}  // namespace
