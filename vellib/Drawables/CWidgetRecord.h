// A widget's property record: a fixed-size little-endian block whose first word is its own
// size, read and written whole after the drawable header. Reading zero-fills the block and
// presets the size word; a read failure logs "EOF encountered ..." and fails, a size word that
// differs logs "Size of data doesn't match ..." and the data read is used; a write failure
// logs "Failed to save data ..." and fails. Every widget reads and writes its record through
// this one class.
#pragma once

#include "Src/CDrawable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CVelFile;
class CObject;
class CTimerManager;
class CIMHandler;

// The timer manager of the object's client; null without a client.
CTimerManager* WidgetTimers(const CObject& object);
// The input-method handler of the object's client; null without one.
CIMHandler* WidgetIMHandler(const CObject& object);

// The next drawable of the file, made by the drawable factory under the parent; null without a
// factory or when it cannot be made.
CDrawable* CreateChild(CDrawable* parent, CVelFile& file);

// The same for a child of the class T: one of another class is deleted and counts as missing.
template <class T>
T* CreateChildOf(CDrawable* parent, CVelFile& file)
{
    CDrawable* d = CreateChild(parent, file);
    auto* typed = dynamic_cast<T*>(d);
    if (d && !typed)
        delete d;
    return typed;
}

// A text of a record as it was read: its key (the text id name, "ID_NONE" when none) and its
// string id (-1 when none). Widgets keep what they read so that a save writes it back.
struct SRecordText {
    std::string key = "ID_NONE";
    std::int32_t id = -1;

    // The text of a key: its string id is the key's HashTextId; an empty key or "ID_NONE" is
    // no text.
    static SRecordText OfKey(const std::string& key);
    bool operator==(const SRecordText&) const = default;
};

class CWidgetRecord {
public:
    // Names and text keys are 256-byte fields.
    static constexpr std::size_t NameField = 256;

    explicit CWidgetRecord(std::uint32_t size);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    std::uint8_t* Data() { return m_bytes.data(); }

    std::int32_t I32(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const { return static_cast<std::uint32_t>(I32(offset)); }
    void I32(std::size_t offset, std::int32_t value);
    void U32(std::size_t offset, std::uint32_t value) { I32(offset, static_cast<std::int32_t>(value)); }
    float F32(std::size_t offset) const;
    void F32(std::size_t offset, float value);
    // A zero-terminated name in a field of the given width (the last byte always stays zero).
    std::string Text(std::size_t offset, std::size_t field = NameField) const;
    void Text(std::size_t offset, const std::string& text, std::size_t field = NameField);

    // Reads the record; the source and line name the widget's log entries. False on a read
    // failure of the file (logged).
    bool Read(CVelFile& file, const std::string& drawable, const char* source, unsigned line);
    // Writes the record; false on a write failure (logged).
    bool Write(CVelFile& file, const std::string& drawable, const char* source, unsigned line) const;

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace NVelLib
