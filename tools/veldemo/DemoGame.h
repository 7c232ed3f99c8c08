// What the demo's trade and transfer scenes share: a new game on the demo data with the game's
// drawable types and texts and without autosaves, the player's convoy in his home town, the good
// the home town holds most of, and the page the scenes stand on.
#pragma once

#include "Src/CDrawable.h"

#include <cstdint>
#include <string>

class CHaendler;
class CKonvoi;
class CStadt;

struct SDemoGame {
    CHaendler* player = nullptr;
    const CStadt* home = nullptr;
    CKonvoi* convoy = nullptr;  // the player's first convoy lying in the home town
};

// False with the reason when the game does not start, has no home town or no convoy of the
// player's in it.
bool StartDemoGame(SDemoGame& game, std::string& error);

// The good the town holds most barrels of (the first of equals).
std::uint8_t MostHeldGood(const CStadt& town);

// A page of 800 x 600 whose keys go to the scene first; after a click or a drop (or a key the scene
// asks it for) the scene reports what it shows when the page is next drawn.
class CDemoGamePage : public NVelLib::CDrawable {
public:
    explicit CDemoGamePage(const char* name);
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void OnBeginDraw(NVelLib::CDrawEvent* e) override;

protected:
    // True when the scene took the key.
    virtual bool OnKey(int key) = 0;
    virtual void Report() = 0;
    void ReportLater() { m_due = true; }

private:
    bool m_due = false;
};
