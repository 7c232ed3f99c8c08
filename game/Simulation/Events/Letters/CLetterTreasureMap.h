// A treasure map in nine pieces (type 6, a map letter): the treasure's position, the pieces
// found so far (bit j for piece j, 511 complete) and the piece that shows the treasure's site.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Map/MapPos.h"

class CLetterTreasureMap : public TLetterClass<LETTER_TREASURE_MAP, LETTER_CATEGORY_MAP> {
public:
    static constexpr std::uint16_t ALL_PIECES = 511;
    static constexpr std::uint8_t NO_PIECE = 255;

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        MapPos position;
    };

    explicit CLetterTreasureMap(CLetterHandle own) : TLetterClass(own) {}
    // Draws the treasure piece (never in a row or column the position rules out) and reveals
    // one piece that is not the treasure piece.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // Saves below version 1024 hold 4 bytes that are skipped.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    bool IsComplete() const { return m_found == ALL_PIECES; }
    // Reveals one more piece at random; the first revealed piece is never the treasure piece.
    void AddRandomPiece();

    MapPos GetPosition() const { return m_position; }
    std::uint16_t GetFoundPieces() const { return m_found; }
    std::uint8_t GetTreasurePiece() const { return m_treasurePiece; }
    // The pieces the treasure cannot lie in for a position.
    static std::uint16_t ForbiddenPieces(MapPos position);

private:
    MapPos m_position;
    std::uint16_t m_found = 0;
    std::uint8_t m_treasurePiece = NO_PIECE;
};
