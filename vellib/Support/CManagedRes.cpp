/*
 * Keeps a resource's name in its fixed buffer; a null name is stored as empty, and the terminator
 * always fits.
 */
#include "Support/CManagedRes.h"

#include <cstring>

namespace NVelLib {

CManagedRes::~CManagedRes() = default;

void CManagedRes::SetName(const char* name)
{
    std::size_t n = name ? std::strlen(name) : 0;
    if (n > static_cast<std::size_t>(MaxNameLength))
        n = MaxNameLength;
    if (n)
        std::memcpy(m_szName, name, n);
    m_szName[n] = '\0';
}

}  // namespace NVelLib
