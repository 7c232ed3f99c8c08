// One entry of the demo data generator by its name, for tests that run it alone.
#pragma once

#include "datagen/DemoData.h"

#include <string>

namespace NTestSupport {

inline NDemoData::EntryFunction DemoDataEntry(const std::string& name)
{
    for (const auto& e : NDemoData::Entries())
        if (e.name == name)
            return e.run;
    return nullptr;
}

}  // namespace NTestSupport
