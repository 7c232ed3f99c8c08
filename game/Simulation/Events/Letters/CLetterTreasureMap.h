// A treasure map in nine pieces (type 6, a map letter): the treasure's position, the pieces
// found so far (bit j for piece j, 511 complete) and the piece that shows the treasure's site.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Map/MapPos.h"

class CLetterTreasureMap : public TLetter<CLetterTreasureMap, LETTER_TREASURE_MAP, LETTER_CATEGORY_MAP> {
public:
    static constexpr const char* NAME = "CLetterTreasureMap";
    // The first save version that holds the map (older ones hold 4 bytes without meaning).
    static constexpr std::uint32_t VERSION_PIECES = 1024;
    static constexpr bool CHECKS_CREATE_TYPE = false;
    static constexpr std::uint16_t ALL_PIECES = 511;
    static constexpr std::uint8_t NO_PIECE = 255;

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        MapPos position;
    };

    explicit CLetterTreasureMap(CLetterHandle own) : TLetter(own) {}
    // Draws the treasure piece (never in a row or column the position rules out) and reveals
    // one piece that is not the treasure piece.
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    bool IsComplete() const { return m_found == ALL_PIECES; }
    // Reveals one more piece at random; the first revealed piece is never the treasure piece.
    void AddRandomPiece();

    MapPos GetPosition() const { return m_position; }
    std::uint16_t GetFoundPieces() const { return m_found; }
    std::uint8_t GetTreasurePiece() const { return m_treasurePiece; }
    // The pieces the treasure cannot lie in for a position.
    static std::uint16_t ForbiddenPieces(MapPos position);

    template <class V>
    void Fields(V& v)
    {
        v.Until(VERSION_PIECES - 1).Skip(4);
        auto pieces = v.Since(VERSION_PIECES);
        pieces.S16(m_position.x, MapPos::INVALID);
        pieces.S16(m_position.y, MapPos::INVALID);
        pieces.U16(m_found);
        pieces.U8(m_treasurePiece, NO_PIECE);
        // Pieces beyond the nine would name pieces that do not exist.
        v.Check(m_found <= ALL_PIECES && (m_treasurePiece <= 8 || m_treasurePiece == NO_PIECE), CLetterHandler::MODULE,
                CLetterHandler::BAD_RECORD_VALUE);
    }

private:
    MapPos m_position;
    std::uint16_t m_found = 0;
    std::uint8_t m_treasurePiece = NO_PIECE;
};
