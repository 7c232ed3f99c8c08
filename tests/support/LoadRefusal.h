// Which check of a savegame reader refused a block: the module and line code of the
// CLoadExeption the read threw. A read that went through gives an empty module and line 0, so a
// table of damaged blocks compares one value per case.
#pragma once

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"

#include <cstdint>
#include <ostream>
#include <string>

struct SLoadRefusal {
    std::string module;
    std::int32_t line = 0;

    friend bool operator==(const SLoadRefusal&, const SLoadRefusal&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SLoadRefusal& r)
    {
        return out << '"' << r.module << "\" " << r.line;
    }
};

template <class Read>
SLoadRefusal LoadRefusal(Read&& read)
{
    try {
        read();
    } catch (const CLoadExeption& e) {
        return {e.GetFile(), e.GetLine()};
    }
    return {};
}

// The refusal of a block that ends before a read.
inline SLoadRefusal ShortStreamRefusal()
{
    return {CMemStream::MODULE, CMemStream::SHORT_STREAM};
}
