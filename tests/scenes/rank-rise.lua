-- The message panel's window test: once the sea map stands, the player rises one rank, as his
-- wealth would raise him. The messages, their video and the map panel do the rest.
-- scene: sea map
local rank = Player_GetRank()
if rank < 16 then
    Player_SetRank(rank + 1)
end
