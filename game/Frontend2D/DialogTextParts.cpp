/*
 * Keeps a table from class name to text functions and sends each text call on a part through the
 * entry for its ClassName. A null part, an unregistered class or an empty function pointer ends in
 * the fallback: nothing set, an empty string or height 0.
 */
#include "Frontend2D/DialogTextParts.h"

#include "Src/CDrawable.h"

#include <map>

namespace NDialogTextParts {

namespace {

std::map<std::string, STextOps>& Table()
{
    // Built on first use, so other files can register from their static initialisers in whatever
    // order those run.
    static std::map<std::string, STextOps> table;
    return table;
}

const STextOps* OpsOf(const NVelLib::CDrawable* part)
{
    if (part == nullptr)
        return nullptr;
    const auto it = Table().find(part->ClassName());
    // Points into the map: valid until that class is unregistered.
    return it == Table().end() ? nullptr : &it->second;
}

}  // namespace

void Register(const std::string& className, const STextOps& ops)
{
    Table()[className] = ops;
}

void Unregister(const std::string& className)
{
    Table().erase(className);
}

bool Find(const std::string& className, STextOps& out)
{
    const auto it = Table().find(className);
    if (it == Table().end())
        return false;
    out = it->second;
    return true;
}

void SetText(NVelLib::CDrawable* part, const std::u16string& text)
{
    if (const STextOps* ops = OpsOf(part); ops != nullptr && ops->setText != nullptr)
        ops->setText(part, text);
}

std::u16string Text(const NVelLib::CDrawable* part)
{
    const STextOps* ops = OpsOf(part);
    return ops != nullptr && ops->text != nullptr ? ops->text(part) : std::u16string();
}

int LaidOutHeight(const NVelLib::CDrawable* part)
{
    const STextOps* ops = OpsOf(part);
    return ops != nullptr && ops->laidOutHeight != nullptr ? ops->laidOutHeight(part) : 0;
}

}  // namespace NDialogTextParts
