/*
 * Each run draws a start and an end point, creates the storm, files its chronicle letter and
 * returns the delay to the next one.
 */
#include "Simulation/Events/CEventStormGenerator.h"
#include "Simulation/Events/Letters/CChronicleNewStorm.h"

#include "Simulation/CStorm.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/LetterTypes.h"

namespace {

std::int32_t DrawIn(std::int32_t from, std::int32_t to)
{
    const std::int32_t d = to - from;
    const std::int16_t span = std::int16_t(d < 0 ? -d : d);
    // A side of no length draws no random number, so strip 0 uses one draw, for y, while x stays
    // -300.
    return span > 0 ? from + std::int32_t(g_Welt.GetRandom().Next(std::uint32_t(span))) : from;
}
}  // namespace

MapPos CEventStormGenerator::DrawPoint(std::uint32_t strip)
{
    const std::int32_t* s = STRIPS[strip & 3];
    const std::int32_t x = DrawIn(s[1], s[3]);
    const std::int32_t y = DrawIn(s[0], s[2]);
    return MapPos(x, y);
}

std::uint32_t CEventStormGenerator::Work()
{
    CRandom& random = g_Welt.GetRandom();
    const std::uint32_t a = random.Next() & 3;
    const MapPos start = DrawPoint(a);
    const std::uint32_t r2 = random.Next();
    // Strips 0 and 1 pair with 2 and 3: a start in strip 1 ends in 2 or 3, a start in strip 3 in 0
    // or 1.
    const std::uint32_t b = a >= 2 ? (r2 & 1) : (r2 & 1) + 2;
    const MapPos end = DrawPoint(b);
    CStorm::Create(start, end);
    CChronicleNewStorm::CreateData data;
    data.region = b >= 2 ? 1 : 0;
    FileLetter(&data);
    lastStart = std::uint8_t(a);
    lastEnd = std::uint8_t(b);
    return (random.Next(100) + 100) * 256;
}

void CreateStormGenerator()
{
    auto event = std::make_unique<CEventStormGenerator>();
    StartEvent(event, g_Welt.GetTime() + 10 + g_Welt.GetRandom().Next(46080));
}
