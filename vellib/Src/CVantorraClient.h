// A client of the library: one per game state, owning the managers of its context. This is the
// platform-neutral part; what it holds so far is its event delivery.
#pragma once

#include "Src/CObject.h"

namespace NVelLib {

class CVantorraClient : public CObject {
public:
    CVantorraClient();
    ~CVantorraClient() override;

    // Delivers at once: the client's filters first (unless the target is the client itself,
    // whose handler runs them), then the target's handler. A null target reaches the filters
    // only. True when a filter or the handler took the event.
    bool PostEvent(CObject* target, CEvent* event);
};

}  // namespace NVelLib
