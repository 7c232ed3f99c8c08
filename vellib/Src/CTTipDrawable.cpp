#include "Src/CTTipDrawable.h"

namespace NVelLib {

CTTipDrawable::CTTipDrawable() : CTTipDrawable(std::string(), nullptr, ID_NONE) {}

CTTipDrawable::CTTipDrawable(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id) {}

CTTipDrawable::~CTTipDrawable() = default;

}  // namespace NVelLib
