/*
 * Writes a button file by filling the button's record at fixed byte offsets and putting the
 * drawable header before it.
 */
#include "veldemo/ButtonFile.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "datagen/VelDataWriters.h"

using namespace NVelLib;

bool WriteDemoButtonFile(const std::filesystem::path& path, int x, int y, int w, int h, const char* font)
{
    CVelFile f;
    if (!f.Open(path.string().c_str(), CVersionedFile::FileModeWrite))
        return false;
    CWidgetRecord r(3168);
    for (int i = 0; i < 4; ++i)
        r.I32(16 + 4 * i, -1);
    for (int i = 0; i < 5; ++i)
        r.U32(1056 + 4 * i, 0xFFFFFFFFu);
    r.U32(1076, 0xFF000000u);
    r.Text(1080, font);
    // The seven names stand 256 bytes apart from 1336 on and end at 3128, just short of the number
    // at 3132.
    for (int i = 0; i < 7; ++i)
        r.Text(1336 + 256 * i, "-none-");
    r.I32(3132, 2);  // centred
    r.I32(3136, 0);
    r.I32(3140, 2);  // drop shadow
    r.I32(3144, 2);
    NVelData::WriteDrawableHeader(f, x, y, w, h);
    f.Write(r.Data(), r.Size());
    f.Close();
    return true;
}
