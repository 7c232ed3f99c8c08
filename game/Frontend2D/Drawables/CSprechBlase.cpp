/*
 * Fits a speech bubble to its text by laying the text out twice, once at the least size to measure
 * it and once at the final size.
 */
#include "Frontend2D/Drawables/CSprechBlase.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include <algorithm>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(133, &CSprechBlase::CreateFromFile, &CSprechBlase::CreateRaw);

}  // namespace

CSprechBlase::CSprechBlase(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CTextBoxEx(name, parent, id)
{
}

CSprechBlase::~CSprechBlase() = default;

NVelLib::CDrawable* CSprechBlase::CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSprechBlase>(name, parent, file);
}

NVelLib::CDrawable* CSprechBlase::CreateRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSprechBlase>(name, parent);
}

const std::string& CSprechBlase::ClassName() const
{
    static const std::string name = "CSprechBlase";
    return name;
}

void CSprechBlase::SetText(const std::u16string& text)
{
    // Going back to the least size keeps the size of an earlier, longer text out of the new
    // measurement.
    SetSize(MIN_WIDTH, MIN_HEIGHT);
    Text(text);
    FuncCreateSubDrawables();
    SetSize(std::max(MIN_WIDTH, GetWidth()), std::max(MIN_HEIGHT, LaidOutHeight()));
    // The size may have changed since the first layout, so the sub-drawables are built again to
    // match it.
    FuncCreateSubDrawables();
}
