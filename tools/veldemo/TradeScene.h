// The demo's trade: a new game is started on the demo data and the trade window opens in the
// player's home town with the town on the left and the player's convoy there on the right. The
// player's gold stands above it. Key S sends the convoy to the nearest other town through the
// world's own voyage and runs the world's ticks until it lies there; the window then trades with
// that town. The window stands in for the town menu, which opens it in the game.
#pragma once

#include <string>

namespace NVelLib {
class CDrawable;
}

// The page's root, 800 x 600, not created yet; null with the reason when the game does not start.
NVelLib::CDrawable* BuildTradeScene(std::string& error);
// Shows the window (the root must be created) and says where the demo's good lies.
void StartTradeScene();
void EndTradeScene();

class CTradeWindow;
// The scene's window, null before BuildTradeScene and after EndTradeScene.
CTradeWindow* TradeSceneWindow();
