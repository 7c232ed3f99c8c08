// The demo data generator: each entry turns some readable sources of data/ into files the game
// reads. Entries register themselves and run in the order of their names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace NDemoData {

struct SContext {
    std::filesystem::path source;  // data/
    std::filesystem::path output;  // the folder the game runs in
};

using EntryFunction = void (*)(const SContext&);

struct SEntry {
    std::string name;
    EntryFunction run;
};

// Returns true, for static registration.
bool RegisterEntry(const char* name, EntryFunction run);
std::vector<SEntry> Entries();

// Runs every entry, then writes "DemoData.txt" naming what was generated. Throws
// std::runtime_error naming the entry that failed.
void Generate(const SContext& context);

// Helpers for entries.
std::string ReadText(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// A data name ("music\\bg\\bg00.wav") as a path below the output folder.
std::string DiscName(std::string name);

}  // namespace NDemoData
