// The creature files (".lcr") and the templates they are read into: one model of a walker,
// animal, bird or soldier with its speed, frame time, frames per facing direction, actions and
// up to three textures (main image, shadow, tint). Each creature class keeps a pool of
// templates, so that several files of one type code become variants of one kind of creature.
// Every count and length of a file is checked against the bytes it holds: a file that breaks off
// or claims more than it has is refused and leaves its template empty.
#pragma once

#include "townview/CTownObjectGfx.h"

#include <cstdint>
#include <memory>
#include <vector>

// One frame: its rectangle in the texture and where its top-left corner lies relative to the
// creature's position (map pixels at zoom 1).
struct SCreatureFrame {
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    std::int16_t offsetX = 0, offsetY = 0;
};

struct SCreatureAction {
    std::uint32_t first = 0, last = 0, number = 0;
};

class CCreatureTemplate {
public:
    // Caps on what one file may hold.
    static constexpr std::uint32_t MAX_DIRECTIONS = 64;
    static constexpr std::uint32_t MAX_FRAMES = 255;
    static constexpr std::uint32_t MAX_ACTIONS = 256;

    CCreatureTemplate() { Clear(); }
    virtual ~CCreatureTemplate() { Clear(); }
    CCreatureTemplate(const CCreatureTemplate&) = delete;
    CCreatureTemplate& operator=(const CCreatureTemplate&) = delete;
    void Clear();

    // The frame of a direction, or null.
    const SCreatureFrame* Frame(std::uint32_t direction, std::uint32_t frame) const;
    const SCreatureFrame* ShadowFrame(std::uint32_t direction, std::uint32_t frame) const;
    const SCreatureFrame* TintFrame(std::uint32_t direction, std::uint32_t frame) const;
    std::uint32_t FrameCount(std::uint32_t direction) const
    {
        return direction < frameCounts.size() ? frameCounts[direction] : 0;
    }
    // An empty template (a file that did not load) has nothing to draw or animate.
    bool IsEmpty() const { return directions == 0; }

    std::uint32_t typeCode = 0;
    std::uint32_t speed = 0;
    std::uint32_t frameTime = 0;
    std::uint32_t directions = 0;
    std::vector<std::vector<SCreatureFrame>> frames;
    std::vector<std::vector<SCreatureFrame>> shadowFrames;  // empty without a shadow texture
    std::vector<std::vector<SCreatureFrame>> tintFrames;  // empty without a tint texture
    std::vector<std::uint32_t> frameCounts;
    std::vector<SCreatureAction> actions;
    TTownTexture mainTexture;
    TTownTexture shadowTexture;
    TTownTexture tintTexture;
};

// The templates of one creature class; an index is 8 bits wide, so a pool holds at most 256.
class CreatureTemplatePool {
public:
    static constexpr std::uint32_t MAX_TEMPLATES = 256;

    CreatureTemplatePool() = default;
    virtual ~CreatureTemplatePool() { Clear(); }
    CreatureTemplatePool(const CreatureTemplatePool&) = delete;
    CreatureTemplatePool& operator=(const CreatureTemplatePool&) = delete;

    // Appends an empty template; the new count (the count unchanged when the pool is full).
    std::uint32_t Add();
    CCreatureTemplate* Get(std::uint32_t index) const
    {
        return index < m_templates.size() ? m_templates[index].get() : nullptr;
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_templates.size()); }
    void Clear() { m_templates.clear(); }

private:
    std::vector<std::unique_ptr<CCreatureTemplate>> m_templates;
};

// The hooks through which a creature class reads its parts of a creature file.
class CCreatureReader {
public:
    virtual ~CCreatureReader() = default;
    // The class block at offset 29: u32 n and n words; the default passes over them.
    virtual bool ReadClassBlock(CLetCursor& cursor, CCreatureTemplate& creatureTemplate);
    // One trailing group: a count k and k kind words with their frame-set blocks, passed over.
    virtual bool ReadTrailingGroup(CLetCursor& cursor);
};

// Reads a creature file through the archive into the template; true when the main texture was
// loaded. A missing or refused file leaves the template empty.
bool ReadCreatureFile(CCreatureReader& reader, const char* fileName, CCreatureTemplate& creatureTemplate);
// The same over bytes in memory.
bool ReadCreatureBytes(CCreatureReader& reader, const std::uint8_t* data, std::size_t size,
                       CCreatureTemplate& creatureTemplate);

class CArchiveFile;
// The type code at offset 4 of an open file (0 when it cannot be read).
std::uint32_t ReadTypeCode(CArchiveFile& file);
