// The graphics of a town object and the reader of the town-object files (".let"): the header
// with the type code, identifier, image box and footprint, the slices the image is cut into for
// depth sorting, the main texture with its fog map, and the block list of shadow, construction
// image, effect anchors and animation sequences. Every count and length is checked against the
// file: a file that breaks off or claims more than it holds is refused and changes nothing.
#pragma once

#include "Vantorra.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TTownTexture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TRITEXTURE, 0>;

// A forward-only reader over the bytes of one file. Every read past the end fails and leaves
// the reader failed.
class CLetCursor {
public:
    CLetCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool U32(std::uint32_t& v);
    bool U16Word(std::uint16_t& v);  // a u32 word of which the low 16 bits are kept
    bool U8Word(std::uint8_t& v);  // a u32 word of which the low 8 bits are kept
    bool Skip(std::size_t n);
    bool Back(std::size_t n);
    // The NUL-terminated text at the cursor within the next n bytes (all of them when there is no
    // NUL); the cursor does not move.
    bool PeekString(std::size_t n, std::string& text) const;
    std::size_t Left() const { return m_ok ? m_size - m_pos : 0; }
    std::size_t Position() const { return m_pos; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

struct SFrameRect {
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
};

// One frame-set block: the sequence parameters, an offset, the frames and their texture.
class CFrameSet {
public:
    // Caps on what one block may hold.
    static constexpr std::uint32_t MAX_PARAMETERS = 64;
    virtual ~CFrameSet() = default;
    virtual void Clear();
    virtual bool ReadParameters(CLetCursor& cursor);
    // Reads one block (after its kind word); takes over the caller's reference to the shared
    // texture. The frame set's own texture path when it has one, else empty. False when the block
    // breaks off.
    bool Read(CLetCursor& cursor, TTownTexture shared, std::string& path);

    std::vector<std::uint32_t> parameters;
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    std::vector<SFrameRect> frames;
    TTownTexture texture;
};

class CTownObjectGfx {
public:
    // Caps on the groups of the two lists and the frame sets of one file.
    static constexpr std::uint32_t MAX_GROUPS = 64;
    static constexpr std::int32_t MAX_BLOCKS = 4096;

    CTownObjectGfx() = default;
    virtual ~CTownObjectGfx() = default;
    CTownObjectGfx(const CTownObjectGfx&) = delete;
    CTownObjectGfx& operator=(const CTownObjectGfx&) = delete;
    void Reset();

    TTownTexture mainTexture;
    TTownTexture fogMap;
    TTownTexture constructionFogMap;
    std::vector<SFrameRect> slices;
    std::unique_ptr<CFrameSet> shadow;
    std::unique_ptr<CFrameSet> construction;
    std::uint16_t id = 0;
    std::uint16_t imageX = 0, imageY = 0, imageWidth = 0, imageHeight = 0;
    std::uint8_t footprintA = 0, footprintB = 0;
    std::uint8_t typeCode = 0;
    std::vector<std::vector<std::unique_ptr<CFrameSet>>> listA;
    std::vector<std::vector<std::unique_ptr<CFrameSet>>> listB;
};

// The path with "fogmaps/" after its last '/' (at the start without one).
std::string FogMapPath(const std::string& path);

// Replaces the slot's texture with the one of the path (kind 6) when the archive holds it; a
// path that leaves the archive (a ".." part, a root or a drive) loads nothing. True when loaded.
bool LoadObjectTexture(const std::string& path, TTownTexture& slot);

// Skips one kind word and one frame-set block.
bool SkipFrameSetBlock(CLetCursor& cursor);

// The class values of a file (the words after offset 36); false when the file cannot be read or
// the block breaks off.
bool ReadClassValues(const char* fileName, std::vector<std::uint32_t>& values);

// The base of every town object: reads a file into graphics through two hooks.
class CLetReader {
public:
    virtual ~CLetReader() = default;
    virtual bool ReadClassBlock(CLetCursor& cursor, CTownObjectGfx& gfx);
    virtual bool ReadGroupBlock(CLetCursor& cursor, CTownObjectGfx& gfx);
    // False when the file is missing or refused (the graphics unchanged), or when its main
    // texture is missing (the rest read).
    bool ReadLet(const char* fileName, CTownObjectGfx& gfx);
    // The same over bytes in memory.
    bool ReadLetBytes(const std::uint8_t* data, std::size_t size, CTownObjectGfx& gfx);
    bool ReadBlocks(CLetCursor& cursor, CTownObjectGfx& gfx);
};
