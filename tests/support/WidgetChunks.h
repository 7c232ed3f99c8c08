// Drawable chunks of the widgets with children, written in the form of the open file's version:
// the factory record (284 bytes before version 11, 416 from it on), the drawable header (48
// bytes before version 13, 304 from it on) and the widget's record, then its children's chunks.
// The composite widgets' own saves write only the current form, and the slider's chunk is
// written here field by field, so that tests and fuzz seeds can hold any version.
#pragma once

#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"
#include "datagen/VelDataWriters.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace NTestSupport {

using ChunkBody = std::function<void(NVelLib::CVelFile&)>;

// The factory record of a drawable of the class and name, then its body.
inline void WriteChunk(NVelLib::CVelFile& f, const std::string& type, const std::string& name, const ChunkBody& body)
{
    const bool old = f.Version().value < 11;
    NVelLib::CWidgetRecord r(old ? 284 : 416);
    std::memcpy(r.Data(), "SH_DWFAB", 8);
    r.U32(8, r.Size());
    if (old) {
        r.U32(12, NVelLib::g_pDrawableFab ? NVelLib::g_pDrawableFab->StringToTypeId(type.c_str()) : 0xFFFFFFFFu);
        r.Text(16, name);
    } else {
        r.U32(12, 0xFFFFFFFFu);
        r.Text(16, type, 64);
        r.Text(80, name);
        r.U32(336, 0xFFFFFFFFu);
        r.U32(340, 0xFFFFFFFFu);
    }
    f.Write(r.Data(), r.Size());
    body(f);
}

// A button without pictures, font or texts at (x, y) of the size.
inline void WriteButtonChunk(NVelLib::CVelFile& f, const std::string& name, int x, int y, int w, int h)
{
    WriteChunk(f, "CButton", name, [=](NVelLib::CVelFile& out) {
        NVelData::WriteDrawableHeader(out, x, y, w, h);
        const std::uint32_t v = out.Version().value;
        const bool form1 = v <= 2;
        NVelLib::CWidgetRecord r(form1 ? 2132 : v == 3 ? 3156 : 3168);
        const std::size_t font = form1 ? 56 : 1080, anims = form1 ? 312 : 1336;
        r.Text(font, "-none-");
        for (int i = 0; i < 7; ++i)
            r.Text(anims + 256 * i, "-none-");
        out.Write(r.Data(), r.Size());
    });
}

// A static without animation.
inline void WriteStaticChunk(NVelLib::CVelFile& f, const std::string& name, int x, int y, int w, int h)
{
    WriteChunk(f, "CStatic", name, [=](NVelLib::CVelFile& out) {
        NVelData::WriteDrawableHeader(out, x, y, w, h);
        NVelLib::CWidgetRecord r(268);
        r.Text(4, "-none-", 264);
        out.Write(r.Data(), r.Size());
    });
}

// A progress bar over min..max without animations.
inline void WriteProgressBarChunk(NVelLib::CVelFile& f, const std::string& name, int x, int y, int w, int h, int min,
                                  int max)
{
    WriteChunk(f, "CProgressBar", name, [=](NVelLib::CVelFile& out) {
        NVelData::WriteDrawableHeader(out, x, y, w, h);
        NVelLib::CWidgetRecord r(536);
        r.I32(8, min);
        r.I32(12, max);
        r.Text(16, "-none-");
        r.Text(272, "-none-");
        out.Write(r.Data(), r.Size());
    });
}

// An edit box without font or animation.
inline void WriteEditBoxChunk(NVelLib::CVelFile& f, const std::string& name, int x, int y, int w, int h)
{
    WriteChunk(f, "CEditBox", name, [=](NVelLib::CVelFile& out) {
        NVelData::WriteDrawableHeader(out, x, y, w, h);
        NVelLib::CWidgetRecord r(out.Version().value == 1 ? 616 : 872);
        r.Text(16, "-none-");
        r.Text(312, "-none-");
        out.Write(r.Data(), r.Size());
    });
}

// A spinner over min..max with its children in the order of the file's version.
inline void WriteSpinnerBody(NVelLib::CVelFile& out, const std::string& name, int min, int max, std::uint32_t flags)
{
    NVelData::WriteDrawableHeader(out, 0, 0, 80, 20);
    NVelLib::CWidgetRecord r(28);
    r.I32(8, min);
    r.I32(12, max);
    r.U32(16, flags);
    out.Write(r.Data(), r.Size());
    WriteButtonChunk(out, name + "_bde", 0, 0, 20, 20);
    if (out.Version().value >= 7) {
        WriteButtonChunk(out, name + "_bin", 60, 0, 20, 20);
        WriteStaticChunk(out, name + "_back", 0, 0, 80, 20);
        WriteEditBoxChunk(out, name + "_eb", 20, 0, 40, 20);
    } else {
        WriteEditBoxChunk(out, name + "_eb", 20, 0, 40, 20);
        WriteButtonChunk(out, name + "_bin", 60, 0, 20, 20);
    }
}

// A vertical slider over min..max with its background (from version 6 on) and its three
// buttons.
inline void WriteSliderBody(NVelLib::CVelFile& out, const std::string& name, int x, int y, int w, int h, int min = 0,
                            int max = 10, const std::function<void(NVelLib::CWidgetRecord&)>& change = {})
{
    NVelData::WriteDrawableHeader(out, x, y, w, h);
    NVelLib::CWidgetRecord r(544);
    r.I32(8, min);
    r.I32(12, max);
    r.I32(16, 1);
    r.I32(4, 1);
    r.U32(20, 0x08);
    r.Text(24, "-none-");
    r.Text(280, "-none-");
    r.I32(536, 1);
    r.I32(540, 1);
    if (change)
        change(r);
    out.Write(r.Data(), r.Size());
    if (out.Version().value >= 6)
        WriteStaticChunk(out, name + "_back", 0, 0, w, h);
    WriteButtonChunk(out, name + "_bin", 0, h - w, w, w);
    WriteButtonChunk(out, name + "_bde", 0, 0, w, w);
    WriteButtonChunk(out, name + "_bdr", 0, w, w, w);
}

inline void WriteSliderChunk(NVelLib::CVelFile& f, const std::string& name, int x, int y, int w, int h, int min = 0,
                             int max = 10)
{
    WriteChunk(f, "CSlider", name, [=](NVelLib::CVelFile& out) { WriteSliderBody(out, name, x, y, w, h, min, max); });
}

// One cell or template entry of a list box chunk: its position and its drawable chunk.
struct SListEntry {
    std::int32_t column = 0;
    std::int32_t row = 0;
    ChunkBody chunk;
};

struct SListBoxForm {
    int x = 0, y = 0, w = 100, h = 100;
    std::int32_t columns = 0, rows = 0;
    // Read only from files of version 5 to 7.
    std::int32_t templateColumns = 0, templateRows = 0;
    std::int32_t columnSpacing = 0, rowSpacing = 0;
    std::uint32_t flags = 0;
    std::int32_t opaque = 0;
    std::vector<SListEntry> cells;
    std::vector<SListEntry> templates;
    // A missing slider leaves its chunk out.
    bool vslider = true;
    bool hslider = true;
};

// The body of a list box: header, record, entries and the sliders of the file's version.
inline void WriteListBoxBody(NVelLib::CVelFile& out, const std::string& name, const SListBoxForm& form)
{
    NVelData::WriteDrawableHeader(out, form.x, form.y, form.w, form.h);
    NVelLib::CWidgetRecord r(64);
    r.I32(8, form.columns);
    r.I32(12, form.rows);
    r.I32(20, form.templateColumns);
    r.I32(24, form.templateRows);
    r.I32(32, form.columnSpacing);
    r.I32(36, form.rowSpacing);
    r.U32(40, form.flags);
    r.I32(44, form.opaque);
    r.I32(48, static_cast<std::int32_t>(form.cells.size()));
    r.I32(52, static_cast<std::int32_t>(form.templates.size()));
    out.Write(r.Data(), r.Size());
    for (const auto* list : {&form.cells, &form.templates})
        for (const SListEntry& e : *list) {
            out << e.column << e.row;
            e.chunk(out);
        }
    if (form.vslider)
        WriteSliderChunk(out, name + "_vsl", form.w - 16, 0, 16, form.h);
    if (form.hslider && out.Version().value >= 8)
        WriteSliderChunk(out, name + "_hsl", 0, form.h - 16, form.w, 16);
}

// A list box form of one column and no rows at (x, y) of the size.
inline SListBoxForm OneColumnList(int x, int y, int w = 100, int h = 60)
{
    SListBoxForm list;
    list.x = x;
    list.y = y;
    list.w = w;
    list.h = h;
    list.columns = 1;
    return list;
}

inline void WriteListBoxChunk(NVelLib::CVelFile& f, const std::string& name, const SListBoxForm& form)
{
    WriteChunk(f, "CListBox", name, [&](NVelLib::CVelFile& out) { WriteListBoxBody(out, name, form); });
}

// A pull-down button's body in the form of the file's version: record, then its children.
inline void WritePullDownBody(NVelLib::CVelFile& out, const std::string& name, std::uint32_t flags,
                              const SListBoxForm& list)
{
    NVelData::WriteDrawableHeader(out, 0, 0, 120, 20);
    NVelLib::CWidgetRecord r(268);
    r.U32(260, flags);
    out.Write(r.Data(), r.Size());
    const std::uint32_t v = out.Version().value;
    WriteButtonChunk(out, name + "_btn", 0, 0, 120, 20);
    WriteListBoxChunk(out, name + "_lb", list);
    if (v >= 9)
        WriteStaticChunk(out, name + "_bg", 0, 0, 10, 10);
    if (v >= 12) {
        WriteButtonChunk(out, name + "_btnup", 100, 20, 20, 20);
        WriteButtonChunk(out, name + "_btndown", 100, 80, 20, 20);
    }
}

// A combo box's body: record, then the edit box, the button and the list.
inline void WriteComboBody(NVelLib::CVelFile& out, const std::string& name, const std::string& animation,
                           const SListBoxForm& list)
{
    NVelData::WriteDrawableHeader(out, 0, 0, 120, 80);
    NVelLib::CWidgetRecord r(268);
    r.Text(4, animation, 264);
    out.Write(r.Data(), r.Size());
    WriteEditBoxChunk(out, name + "_edit", 0, 0, 100, 20);
    WriteButtonChunk(out, name + "_button", 100, 0, 20, 20);
    WriteListBoxChunk(out, name + "_listbox", list);
}

// A list of two columns with the header and snap flags, two cells and a template row (for seeds).
inline SListBoxForm SeedList()
{
    SListBoxForm form = OneColumnList(0, 0, 100, 80);
    form.columns = 2;
    form.rows = 2;
    form.templateColumns = 2;
    form.templateRows = 1;
    form.rowSpacing = 1;
    form.flags = 0x021;
    form.cells.push_back({0, 0, [](NVelLib::CVelFile& f) { WriteStaticChunk(f, "c", 0, 0, 40, 20); }});
    form.cells.push_back({1, 1, [](NVelLib::CVelFile& f) { WriteButtonChunk(f, "b", 0, 0, 40, 20); }});
    form.templates.push_back({1, 0, [](NVelLib::CVelFile& f) { WriteStaticChunk(f, "t", 0, 0, 30, 10); }});
    return form;
}

// A screen holding the given children's chunks.
inline void WriteScreenChunk(NVelLib::CVelFile& f, const std::string& name, const std::vector<ChunkBody>& children)
{
    WriteChunk(f, "CScreen", name, [&](NVelLib::CVelFile& out) {
        NVelData::WriteDrawableHeader(out, 0, 0, 800, 600);
        NVelLib::CWidgetRecord r(568);
        std::memcpy(r.Data(), "SH_SCRN", 7);
        r.U32(8, 568);
        out.Write(r.Data(), r.Size());
        out << static_cast<std::uint32_t>(children.size());
        for (const ChunkBody& child : children)
            child(out);
    });
}

// The bytes of a data file of the version holding what `body` writes.
inline std::string ChunkFileBytes(std::uint32_t version, const ChunkBody& body)
{
    static int serial = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tm2chunks_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".vel");
    {
        NVelLib::CVelFile out{NVelLib::tagVersionInfo(version)};
        if (!out.Open(path.string().c_str(), NVelLib::CVersionedFile::FileModeWrite))
            return std::string();
        body(out);
        out.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code error;
    std::filesystem::remove(path, error);
    return bytes;
}

}  // namespace NTestSupport
