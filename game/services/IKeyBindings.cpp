/*
 * Routes key-binding calls through TConnected to the connected side or a fallback without a table,
 * so callers need no null check.
 */
#include "services/IKeyBindings.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoKeyBindings final : public IKeyBindings {
public:
    bool HasTable() const override { return false; }
    int KeyValue(int) const override { return 0; }
    // The key is dropped, so KeyValue still gives 0 afterwards.
    void SetKeyValue(int, int) override {}
};

using CSide = TConnected<IKeyBindings, CNoKeyBindings>;

}  // namespace

IKeyBindings& KeyBindings()
{
    return CSide::Get();
}

void ConnectKeyBindings(IKeyBindings* bindings)
{
    CSide::Connect(bindings);
}
