// One entry of the demo data generator by its name, for tests that run it alone, over copies of
// the project's own demo sources with one text changed.
#pragma once

#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace NTestSupport {

inline NDemoData::EntryFunction DemoDataEntry(const std::string& name)
{
    for (const auto& e : NDemoData::Entries())
        if (e.name == name)
            return e.run;
    return nullptr;
}

// Copies the demo sources `names` from data/ into `to`; in `file` the first `from` becomes
// `replacement`.
inline void CopyDemoSources(const CTempFolder& to, std::initializer_list<const char*> names,
                            const std::string& file = "", const std::string& from = "",
                            const std::string& replacement = "")
{
    for (const char* name : names) {
        std::string text = NDemoData::ReadText(std::filesystem::path(TM2_SOURCE_DIR) / "data" / name);
        if (file == name) {
            const auto at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), replacement);
        }
        to.Write(name, text);
    }
}

// Runs one entry over the copied sources with `from` replaced by `to` in `file`: the generator's
// refusal, or "accepted".
inline std::string RunDemoEntryRefused(const char* entry, std::initializer_list<const char*> names,
                                       const std::string& file, const std::string& from, const std::string& to)
{
    CTempFolder source{std::string(entry) + "_src"};
    CTempFolder output{std::string(entry) + "_out"};
    CopyDemoSources(source, names, file, from, to);
    try {
        DemoDataEntry(entry)({source.Path(), output.Path()});
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace NTestSupport
