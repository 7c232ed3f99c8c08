// The logbook's page of letters and chronicle news. So far only its bell flag: while it is set,
// a newly filed ordinary letter or chronicle entry rings (sound row 85). The flag lives for the
// program run (false at start, not saved); the page is its only writer, and it answers the
// letters' question through its letter observer.
#pragma once

class CLogbookMessagesPage {
public:
    static void SetBellOn(bool on) { s_bellOn = on; }
    static bool IsBellOn() { return s_bellOn; }

private:
    static inline bool s_bellOn = false;
};
