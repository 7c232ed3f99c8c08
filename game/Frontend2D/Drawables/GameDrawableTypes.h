// The game's own drawable classes, registered with the 2D library's drawable factory under
// their type names and ids (99-134), so that screen files can name them beside the library's
// widgets. The table below holds every type; each class that exists adds its two factory
// functions from its own source file (a static CGameDrawableType), and the registration walks
// the table in id order and registers the types that have them.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NGameDrawableTypes {

struct STypeRow {
    unsigned int id;
    const char* name;  // the registered type name
    const char* className;  // what ClassName() of the class reports
    const char* base;  // the library class it derives from
};

constexpr unsigned int kFirstId = 99;
constexpr unsigned int kLastId = 134;
constexpr int kTypeCount = 36;

// The rows of ids 99-134 in id order.
const STypeRow* Types();
// The row of an id, or null outside 99-134.
const STypeRow* Row(unsigned int id);

// A class's factory functions, given once from the class's source file:
//   const NGameDrawableTypes::CGameDrawableType reg(121, &CScrollObject::CreateDrawable, ...);
class CGameDrawableType {
public:
    CGameDrawableType(unsigned int id, NVelLib::CDrawableFactory::FromFileCreator fromFile,
                      NVelLib::CDrawableFactory::RawCreator raw);
};

// The two factory functions of a class whose constructor takes (name, parent, id) and that makes
// Initialized public (a using declaration): made with ID_NONE, the properties read through the class's LoadProperties (a refused load deletes it).
template <class T>
NVelLib::CDrawable* CreateFromFile(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    std::unique_ptr<T> d(new T(name, parent, NVelLib::CDrawable::ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

template <class T>
NVelLib::CDrawable* CreateRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new T(name, parent, NVelLib::CDrawable::ID_NONE);
    d->Initialized(true);
    return d;
}

// True when a class of the game has given its functions for the id.
bool HasClass(unsigned int id);

// The start menu's types (ids 100-134) in ascending id order, for the classes the game has;
// returns how many the factory took.
int RegisterStartMenuTypes(NVelLib::CDrawableFactory& factory);
// The main game's type (id 99, the extended tool tip) when its class exists.
int RegisterMainGameTypes(NVelLib::CDrawableFactory& factory);

}  // namespace NGameDrawableTypes
