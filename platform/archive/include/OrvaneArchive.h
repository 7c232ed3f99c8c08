// The maker's archive library: containers that join archives into one name space, with an
// optional search of the data folder on disc before or after the archives.
//
// Names match without regard to case, with '\' and '/' alike. A name that is absolute or that
// climbs out with ".." is not found: lookups never leave the archives and the data folder.
#pragma once

#include <cstdint>

using arc_container = std::uintptr_t;
using arc_file = std::uintptr_t;
using arc_iterator = std::uintptr_t;

// Container modes.
constexpr int ARC_MODE_ARCHIVES_ONLY = 0;
constexpr int ARC_MODE_DISC_FIRST = 1;
constexpr int ARC_MODE_DISC_LAST = 4;

// A container handle, 0 on failure (an unknown mode). The data folder searched on disc is the
// current folder at creation.
arc_container arc_CreateContainerEx(const char* name, int mode);
void arc_ReleaseContainer(arc_container container);

// Points the disc search of a container at another data folder.
int arc_SetDiscFolder(arc_container container, const char* folder);

// 1 when the path names an archive this library can read: a folder of files or a zip file
// (stored or deflated entries; names inside are matched like all names, and entries whose
// names are absolute or climb with ".." are left out).
int arc_ValidateArchive(const char* path);

// Adds an archive; archives added later are searched first. 1 when it was added.
int arc_AppendArchive(arc_container container, const char* path);

// Opens a whole file; 0 when the name is found neither in the archives nor (with disc search)
// in the data folder.
arc_file arc_CreateFile(arc_container container, const char* name);
std::uint32_t arc_FileLength(arc_file file);
// Reads on from the file's position; answers the number of bytes read.
std::uint32_t arc_Read(arc_file file, void* buffer, std::uint32_t count);
void arc_ReleaseFile(arc_file file);

// Seek origins: from the start, from the current position, from the end (the offset counted
// back towards the start).
constexpr int ARC_SEEK_SET = 0;
constexpr int ARC_SEEK_CUR = 1;
constexpr int ARC_SEEK_END = 2;
// Moves the file's position, clamped to 0 and the file's length; answers the new position
// (0 for no file or an unknown origin, which leaves the position as it was).
std::uint32_t arc_Seek(arc_file file, std::int64_t offset, int origin);
std::uint32_t arc_Tell(arc_file file);

int arc_Exists(arc_container container, const char* name);

// Maps a whole file read-only: non-zero on success with its bytes and size, which stay valid
// until the mapping of that name is released. Mapping a name twice counts.
int arc_CreateMemMapped(arc_container container, const char* name, const void** data, std::uint32_t* size);
void arc_ReleaseMemMapped(arc_container container, const char* name);

// Enumerates the names of the container's archives (not the disc), in a stable order. The
// name is written with '/' separators as it was found.
arc_iterator arc_GetFirstFileStart(arc_container container);
int arc_GetNextFileName(arc_iterator iterator, char* name, std::uint32_t size);
void arc_GetFileNameEnd(arc_iterator iterator);
