/*
 * Picks a treasure piece that suits the position, then reveals other pieces one by one as bits of
 * m_found. All draws come from the world's random generator.
 */
#include "Simulation/Events/Letters/CLetterTreasureMap.h"

#include "Simulation/CWelt.h"

using namespace NLetterText;

namespace {

// A piece's width on the map; the rows and columns of the 3 x 3 pieces start at these bounds.
constexpr std::int16_t PIECE_WIDTH = 110;
constexpr std::int16_t BOUND_1 = PIECE_WIDTH + (PIECE_WIDTH >> 1);
constexpr std::int16_t BOUND_2 = 2 * PIECE_WIDTH + (PIECE_WIDTH >> 1);

}  // namespace

// Bit j set rules out piece j, with three pieces to a row. The bounds are 165 and 275: x 200, y
// 100 gives 504 | 292 = 508, which leaves pieces 0 and 1.
std::uint16_t CLetterTreasureMap::ForbiddenPieces(MapPos position)
{
    std::uint16_t forbidden = 0;
    if (position.y < BOUND_1)
        forbidden = 504;
    else if (position.y < BOUND_2)
        forbidden = 448;
    if (position.x < BOUND_1)
        forbidden |= 438;
    else if (position.x < BOUND_2)
        forbidden |= 292;
    return forbidden;
}

void CLetterTreasureMap::Fill(const CreateData& d)
{
    m_position = d.position;
    m_found = 0;
    const std::uint16_t forbidden = ForbiddenPieces(d.position);
    CRandom& random = g_Welt.GetRandom();
    std::uint8_t piece = std::uint8_t(random.Next(9));
    // Ends because no mask contains bit 0, so piece 0 can always be drawn.
    while ((forbidden >> piece & 1) != 0)
        piece = std::uint8_t(random.Next(9));
    m_treasurePiece = piece;
    // Needs m_found cleared and m_treasurePiece set, both done above.
    AddRandomPiece();
    PostFromNation(0, GetPlayerHandle());
}

void CLetterTreasureMap::AddRandomPiece()
{
    if (m_found == ALL_PIECES)
        return;
    std::uint16_t taken = m_found;
    // Only the local copy is marked, so later calls can reveal the treasure piece.
    if (taken == 0 && m_treasurePiece < 9)
        taken = std::uint16_t(1u << m_treasurePiece);
    std::uint8_t free[9];
    std::uint32_t count = 0;
    for (std::uint8_t piece = 0; piece < 9; ++piece)
        if ((taken >> piece & 1) == 0)
            free[count++] = piece;
    if (count == 0)
        return;
    m_found = std::uint16_t(m_found | 1u << free[g_Welt.GetRandom().Next(count)]);
}

void CLetterTreasureMap::GetText(std::u16string&) const
{
}

void CLetterTreasureMap::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_TREASUREMAP_SUBJECT");
}
