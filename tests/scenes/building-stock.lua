-- The construction window's tests: once the game runs, the town where the player's first convoy
-- lies holds at least 40 barrels of wood and of bricks, so that the first enterprise can be
-- placed whatever the world's first days left there.
local convoys = Player_GetConvoyList()
local town = -1
local i = 0
while town == -1 and i < convoys.size do
    town = Convoy_GetTown(convoys[i])
    i = i + 1
end
if town ~= -1 then
    local goods = {HOLZ, LEHMZIEGEL}
    for n = 1, 2 do
        local good = goods[n]
        local held = Town_GetGoodsAmount(town, good)
        if held < 40 then
            Town_AlterGoodsAmount(town, good, 40 - held)
        end
    end
end
