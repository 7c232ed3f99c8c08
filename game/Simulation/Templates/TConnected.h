// The one side of an interface that a layer above connects at start: the connected side, or
// else a stand-in (of type NONE) that answers as if there were none. Both start constant-
// initialised, so that a side connected during static initialisation is never overwritten.
#pragma once

template <class I, class NONE>
class TConnected {
public:
    static I& Get() { return s_connected != nullptr ? *s_connected : s_none; }
    // Null disconnects the side.
    static void Connect(I* side) { s_connected = side; }

private:
    static inline constinit NONE s_none{};
    static inline constinit I* s_connected = nullptr;
};
