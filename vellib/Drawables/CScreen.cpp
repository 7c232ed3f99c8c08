/*
 * Reads, writes and copies a container together with the drawables in it, leaving the making and
 * saving of each child to the global drawable factory. In the file the base properties come first,
 * then a fixed record, the child count and the children, and loading and saving must keep to that
 * order. Without a factory, saving fails, loading fails at the first child and copying stops after
 * the base part.
 */
#include "Drawables/CScreen.h"

#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <cstring>
#include <memory>

namespace NVelLib {

CScreen::CScreen(std::string name, CObject* parent, int id) : CDrawable(name, parent, id), m_screenName(std::move(name))
{
}

const std::string& CScreen::ClassName() const
{
    return ClassNames::CScreen;
}

bool CScreen::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    std::uint8_t record[RecordSize] = {};
    file.Read(record, RecordSize);
    std::uint32_t count = 0;
    file >> count;
    // Every child needs at least its factory record.
    const std::uint32_t least =
        file.Version().value < 11 ? CDrawableFactory::OldRecordSize : CDrawableFactory::RecordSize;
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
    // overflowing. With room for three records, a count of 4 throws.
    if (count > file.BytesLeft() / least)
        throw CVFExceptionBadLength(file.FileName(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!g_pDrawableFab || !g_pDrawableFab->CreateType(this, file, nullptr, nullptr)) {
            if (g_pLogger)
                g_pLogger->Add(CLogger::ERROR, "VelScreen", 96, "CScreen::LoadProperties: Failed to create Drawable");
            return false;
        }
    }
    return true;
}

bool CScreen::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file) || !g_pDrawableFab)
        return false;
    // Children that aren't drawables are left out before the count is written, so the count
    // matches the records that follow.
    std::vector<CDrawable*> children;
    for (CObject* child : Children())
        if (child->IsDrawableObject())
            children.push_back(static_cast<CDrawable*>(child));
    try {
        std::uint8_t record[RecordSize] = {};
        // Seven letters are copied without a terminator; the array's zeros follow. The size goes
        // low byte first: 568 becomes 56 in byte 8 and 2 in byte 9.
        std::memcpy(record, "SH_SCRN", 7);
        record[8] = static_cast<std::uint8_t>(RecordSize & 0xFF);
        record[9] = static_cast<std::uint8_t>(RecordSize >> 8);
        file.Write(record, RecordSize);
        file << static_cast<std::uint32_t>(children.size());
    } catch (const CVFBaseException&) {
        return false;
    }
    for (CDrawable* child : children)
        if (!g_pDrawableFab->SaveType(child->SaveTypeName().c_str(), child, file))
            return false;
    return true;
}

void CScreen::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    if (!target || !g_pDrawableFab)
        return;
    for (CObject* child : Children()) {
        if (!child->IsDrawableObject())
            continue;
        auto* d = static_cast<CDrawable*>(child);
        // A copy's name is the target's name followed by the child's: child "ok" under target
        // "menu" becomes "menuok".
        const std::string name = target->GetName() + d->GetName();
        g_pDrawableFab->CreateTypeCopy(d->ClassName().c_str(), name.c_str(), target, d);
    }
}

void CScreen::OnHit(CHitEvent* event)
{
    event->Ignore();
}

CDrawable* CScreen::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CScreen> screen(new CScreen(name, parent, ID_NONE));
    if (!screen->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, "VelScreen", 110, 0u, name);
        return nullptr;
    }
    screen->Initialized(true);
    return screen.release();
}

CDrawable* CScreen::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* screen = new CScreen(name, parent, ID_NONE);
    screen->Initialized(true);
    return screen;
}

}  // namespace NVelLib
