/*
 * Resolves a file name to a place in an archive index or on disc, then copies the whole file into
 * memory, from which reads, seeks and mappings are served. Handles are addresses of heap objects
 * listed in three global sets, and a handle is looked up there under one mutex before its object
 * is used. Appending an archive indexes its normalised names up front; opening, testing or mapping
 * a name normalises it the same way and searches in the container's order.
 */
#include "OrvaneArchive.h"

#include <dirent.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An open zip file, shared by the containers that hold it; libzip reads one entry at a time.
struct ZipFile {
    zip_t* zip = nullptr;
    std::mutex mutex;
    // Runs when the last shared_ptr goes, be it an archive's or that of a Place copied out for a
    // read. zip_discard closes without writing anything back.
    ~ZipFile()
    {
        if (zip)
            zip_discard(zip);
    }
};

// Where a file's bytes are: a file on disc, or an entry of a zip file.
struct Place {
    fs::path disc;
    // Decides which half counts: when set, the bytes are entry index of this zip; when null, they
    // are the file at disc.
    std::shared_ptr<ZipFile> zip;
    zip_uint64_t index = 0;
};

struct Archive {
    // Lower-cased name with '/' -> where the file is and the name as found.
    std::map<std::string, std::pair<Place, std::string>> files;
};

// Entries larger than this are not read (a damaged size field must not exhaust memory).
constexpr zip_uint64_t kMaxEntrySize = 1u << 30;

struct Mapping {
    // Mapped callers hold a raw pointer into this vector, so it must not change while count is
    // above zero.
    std::vector<unsigned char> bytes;
    int count = 0;
};

struct Container {
    std::string name;
    int mode = 0;
    fs::path discFolder;
    std::vector<Archive> archives;
    // Keyed by normalised name, so different spellings of one name share a mapping. Map nodes do
    // not move, so adding other names leaves handed-out pointers valid.
    std::map<std::string, Mapping> mappings;
};

struct File {
    std::vector<unsigned char> bytes;
    // Never exceeds bytes.size(); arc_Read subtracts the two as unsigned values and relies on
    // this.
    std::size_t position = 0;
};

struct Iterator {
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Guards the three sets and the objects they list. It is not recursive, so the helpers below do
// not take it; their callers hold it. ReadZipEntry may lock a zip's own mutex while this one is
// held, never the other way round.
std::mutex g_mutex;
std::set<Container*> g_containers;
std::set<File*> g_files;
std::set<Iterator*> g_iterators;

// Compares the address with the registered ones before anything dereferences it, so zero or an
// unknown number gives null.
Container* AsContainer(arc_container c)
{
    auto* p = reinterpret_cast<Container*>(c);
    return g_containers.count(p) ? p : nullptr;
}

File* AsFile(arc_file f)
{
    auto* p = reinterpret_cast<File*>(f);
    return g_files.count(p) ? p : nullptr;
}

char Lower(char c)
{
    // Folds ASCII letters only, independent of the locale; bytes of accented or multi-byte
    // characters must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The components of a name inside the data: no absolute names, no "..", '\' as '/'.
std::optional<std::vector<std::string>> SplitName(const char* name)
{
    if (!name || !*name)
        return std::nullopt;
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    // The second test refuses drive names such as "C:/x", and with them any name whose second
    // character is a colon.
    if (n[0] == '/' || (n.size() > 1 && n[1] == ':'))
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A trailing slash leaves start equal to the size, where substr still gives an empty part that
    // is then dropped. "Data\\Maps//./a.txt" with single or doubled separators yields Data, Maps,
    // a.txt.
    while (start <= n.size()) {
        const auto slash = n.find('/', start);
        std::string part = n.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// Builds the lookup key shared by indexes and mappings: Data and Map.TXT become "data/map.txt".
// Indexing and lookup must both go through here, or names stop matching.
std::string Key(const std::vector<std::string>& parts)
{
    std::string key;
    for (const auto& p : parts) {
        if (!key.empty())
            key += '/';
        for (char c : p)
            key += Lower(c);
    }
    return key;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Finds a regular file below the folder, each component matched without regard to case.
std::optional<fs::path> FindOnDisc(const fs::path& folder, const std::vector<std::string>& parts)
{
    fs::path at = folder;
    std::error_code ec;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        fs::path exact = at / parts[i];
        // An exact spelling wins and spares the folder scan. The choice is final for this
        // component: a sibling folder differing only in case is not tried if a later component is
        // missing.
        if (fs::exists(exact, ec)) {
            at = exact;
            continue;
        }
        std::optional<fs::path> found;
        // If the path so far is not a readable folder, the iterator sets ec, the loop is skipped
        // and the name counts as not found.
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (SameNoCase(it->path().filename().string(), parts[i])) {
                found = it->path();
                break;
            }
        }
        if (!found)
            return std::nullopt;
        at = *found;
    }
    if (!fs::is_regular_file(at, ec))
        return std::nullopt;
    return at;
}

std::optional<std::vector<unsigned char>> ReadZipEntry(ZipFile& z, zip_uint64_t index)
{
    // Held until the entry is closed, since all entries of the archive are read through the one
    // zip handle.
    std::lock_guard lock(z.mutex);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntrySize)
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(z.zip, index, 0);
    if (!f)
        return std::nullopt;
    // Read in steps rather than trusting the size field for one allocation.
    std::vector<unsigned char> bytes;
    // Reserves at most 1 MiB up front: an entry stating 600 MiB starts there and grows only as
    // data really arrives.
    bytes.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(st.size, 1u << 20)));
    unsigned char chunk[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
        if (n < 0) {
            ok = false;  // damaged data or a failed checksum
            break;
        }
        if (n == 0)
            break;
        // Stops as soon as the data outgrows the stated size, which also keeps the total within
        // kMaxEntrySize.
        if (bytes.size() + static_cast<std::size_t>(n) > st.size) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // Data that ends early is refused too, so a caller gets the complete entry or nothing.
    ok = ok && bytes.size() == st.size;
    zip_fclose(f);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<unsigned char>> ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in large pieces until the end, whatever size the file had when it was opened.
    std::vector<unsigned char> bytes;
    std::error_code sizeUnknown;
    const std::uintmax_t size = fs::file_size(path, sizeUnknown);
    // The size is only a hint for the reservation; if it is unknown or 1 GiB and more, the vector
    // simply grows while reading.
    if (!sizeUnknown && size < (std::uintmax_t(1) << 30))
        bytes.reserve(std::size_t(size));
    char piece[1 << 16];
    // The piece taken as the vector's own bytes, so that it is appended in one copy.
    const auto* pieceBytes = reinterpret_cast<const unsigned char*>(piece);
    // The last read usually comes up short and ends the loop, with gcount giving what did arrive:
    // 150000 bytes come as 65536, 65536 and 18928.
    while (in) {
        in.read(piece, sizeof piece);
        bytes.insert(bytes.end(), pieceBytes, pieceBytes + in.gcount());
    }
    // Reaching the end sets the fail bit as well, so only the bad bit tells a real read error.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<unsigned char>> ReadWhole(const Place& place)
{
    if (place.zip)
        return ReadZipEntry(*place.zip, place.index);
    return ReadWhole(place.disc);
}

// Where a name lives for this container, in its search order.
std::optional<Place> Locate(const Container& c, const char* name)
{
    const auto parts = SplitName(name);
    if (!parts)
        return std::nullopt;
    const std::string key = Key(*parts);
    auto inArchives = [&]() -> std::optional<Place> {
        // Walks from the newest archive to the oldest, so a later archive overrides the same name
        // in an earlier one.
        for (auto it = c.archives.rbegin(); it != c.archives.rend(); ++it) {
            const auto f = it->files.find(key);
            if (f != it->files.end())
                return f->second.first;
        }
        return std::nullopt;
    };
    auto onDisc = [&]() -> std::optional<Place> {
        if (c.mode == ARC_MODE_ARCHIVES_ONLY)
            return std::nullopt;
        auto p = FindOnDisc(c.discFolder, *parts);
        if (!p)
            return std::nullopt;
        return Place{*p, nullptr, 0};
    };
    if (c.mode == ARC_MODE_DISC_FIRST) {
        if (auto p = onDisc())
            return p;
        return inArchives();
    }
    if (auto p = inArchives())
        return p;
    return onDisc();
}

// Records names and paths, not contents. A file added to the folder afterwards is not found
// through this index, while a changed one is read as it is when opened.
std::optional<Archive> IndexFolder(const char* path)
{
    if (!path)
        return std::nullopt;
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::error_code ec;
    const fs::path root(p);
    if (!fs::is_directory(root, ec))
        return std::nullopt;
    Archive a;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (ec)
            continue;
        const auto parts = SplitName(rel.c_str());
        // emplace keeps the first entry for a key, so of two files differing only in case, the one
        // met first stays.
        if (parts)
            a.files.emplace(Key(*parts), std::make_pair(Place{it->path(), nullptr, 0}, rel));
    }
    return a;
}

std::shared_ptr<ZipFile> OpenZip(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return nullptr;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z)
        return nullptr;
    auto file = std::make_shared<ZipFile>();
    file->zip = z;
    return file;
}

std::optional<Archive> IndexZip(const char* path)
{
    if (!path)
        return std::nullopt;
    auto zip = OpenZip(path);
    if (!zip)
        return std::nullopt;
    Archive a;
    const zip_int64_t count = zip_get_num_entries(zip->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Asks for the name's bytes as stored, without conversion to another encoding.
        const char* entry = zip_get_name(zip->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!entry || !*entry)
            continue;
        std::string rel(entry);
        std::replace(rel.begin(), rel.end(), '\\', '/');
        if (rel.back() == '/')
            continue;  // a folder entry
        // Names that are absolute or climb with ".." are left out of the index.
        const auto parts = SplitName(rel.c_str());
        // Each indexed entry holds a share of the zip, which keeps it open for as long as the
        // index exists.
        if (parts)
            a.files.emplace(Key(*parts), std::make_pair(Place{fs::path(), zip, static_cast<zip_uint64_t>(i)}, rel));
    }
    return a;
}

std::optional<Archive> IndexArchive(const char* path)
{
    // Tries a folder first; a path that is no folder gives nullopt and falls through to the zip
    // reader.
    if (auto folder = IndexFolder(path))
        return folder;
    return IndexZip(path);
}

}  // namespace

arc_container arc_CreateContainerEx(const char* name, int mode)
{
    if (mode != ARC_MODE_ARCHIVES_ONLY && mode != ARC_MODE_DISC_FIRST && mode != ARC_MODE_DISC_LAST)
        return 0;
    auto c = std::make_unique<Container>();
    c->name = name ? name : "";
    c->mode = mode;
    std::error_code ec;
    c->discFolder = fs::current_path(ec);
    std::lock_guard lock(g_mutex);
    // Registered while the unique_ptr still owns the object, so a throwing insert leaks nothing;
    // release then passes ownership to the handle until arc_ReleaseContainer.
    g_containers.insert(c.get());
    return reinterpret_cast<arc_container>(c.release());
}

void arc_ReleaseContainer(arc_container container)
{
    std::lock_guard lock(g_mutex);
    Container* c = AsContainer(container);
    if (!c)
        return;
    g_containers.erase(c);
    // Frees the mappings too, so mapped pointers from this container end here. Open files and
    // iterators own copies of their data and live on.
    delete c;
}

int arc_SetDiscFolder(arc_container container, const char* folder)
{
    std::lock_guard lock(g_mutex);
    Container* c = AsContainer(container);
    std::error_code ec;
    if (!c || !folder || !fs::is_directory(folder, ec))
        return 0;
    // Kept as given: a relative folder is resolved against the current folder at each lookup.
    // Existing mappings keep their bytes.
    c->discFolder = fs::path(folder);
    return 1;
}

int arc_ValidateArchive(const char* path)
{
    if (!path)
        return 0;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return 1;
    // The opened zip is a temporary and is closed again at the end of this statement.
    return OpenZip(path) ? 1 : 0;
}

int arc_AppendArchive(arc_container container, const char* path)
{
    // Indexing can be slow and needs no shared state, so it runs before the lock is taken. The
    // handle is therefore checked only afterwards.
    auto archive = IndexArchive(path);
    if (!archive)
        return 0;
    std::lock_guard lock(g_mutex);
    Container* c = AsContainer(container);
    if (!c)
        return 0;
    c->archives.push_back(std::move(*archive));
    return 1;
}

arc_file arc_CreateFile(arc_container container, const char* name)
{
    // Copied out so that the read below runs without the global lock. For a zip entry, the Place
    // holds its own share of the archive, so another thread may release the container meanwhile.
    std::optional<Place> where;
    {
        std::lock_guard lock(g_mutex);
        const Container* c = AsContainer(container);
        if (!c)
            return 0;
        where = Locate(*c, name);
    }
    if (!where)
        return 0;
    auto bytes = ReadWhole(*where);
    if (!bytes)
        return 0;
    auto f = std::make_unique<File>();
    f->bytes = std::move(*bytes);
    std::lock_guard lock(g_mutex);
    g_files.insert(f.get());
    return reinterpret_cast<arc_file>(f.release());
}

std::uint32_t arc_FileLength(arc_file file)
{
    std::lock_guard lock(g_mutex);
    const File* f = AsFile(file);
    return f ? static_cast<std::uint32_t>(f->bytes.size()) : 0;
}

std::uint32_t arc_Read(arc_file file, void* buffer, std::uint32_t count)
{
    std::lock_guard lock(g_mutex);
    File* f = AsFile(file);
    if (!f || !buffer)
        return 0;
    // Limits the read to what is left: at position 200 of 250, a request for 100 gives 50, and the
    // next gives 0.
    const std::size_t n = std::min<std::size_t>(count, f->bytes.size() - f->position);
    if (n)
        std::memcpy(buffer, f->bytes.data() + f->position, n);
    f->position += n;
    return static_cast<std::uint32_t>(n);
}

std::uint32_t arc_Seek(arc_file file, std::int64_t offset, int origin)
{
    std::lock_guard lock(g_mutex);
    File* f = AsFile(file);
    if (!f)
        return 0;
    const auto length = static_cast<std::int64_t>(f->bytes.size());
    std::int64_t to = 0;
    switch (origin) {
    case ARC_SEEK_SET:
        to = offset;
        break;
    case ARC_SEEK_CUR:
        to = static_cast<std::int64_t>(f->position) + offset;
        break;
    case ARC_SEEK_END:
        to = length - offset;
        break;
    default:
        return 0;
    }
    // Clamping keeps the position within the file: with length 250, an offset of -5 from the end
    // aims at 255 and lands on 250.
    f->position = static_cast<std::size_t>(std::clamp<std::int64_t>(to, 0, length));
    return static_cast<std::uint32_t>(f->position);
}

std::uint32_t arc_Tell(arc_file file)
{
    std::lock_guard lock(g_mutex);
    const File* f = AsFile(file);
    return f ? static_cast<std::uint32_t>(f->position) : 0;
}

void arc_ReleaseFile(arc_file file)
{
    std::lock_guard lock(g_mutex);
    File* f = AsFile(file);
    if (!f)
        return;
    g_files.erase(f);
    delete f;
}

int arc_Exists(arc_container container, const char* name)
{
    std::lock_guard lock(g_mutex);
    const Container* c = AsContainer(container);
    // Only locates the name and does not read it, so a damaged zip entry still counts as existing.
    return (c && Locate(*c, name)) ? 1 : 0;
}

int arc_CreateMemMapped(arc_container container, const char* name, const void** data, std::uint32_t* size)
{
    if (!data || !size)
        return 0;
    const auto parts = SplitName(name);
    if (!parts)
        return 0;
    const std::string key = Key(*parts);
    std::lock_guard lock(g_mutex);
    Container* c = AsContainer(container);
    if (!c)
        return 0;
    // A name already mapped is served from the copy held, even if an archive added since would now
    // supply another file.
    auto it = c->mappings.find(key);
    if (it == c->mappings.end()) {
        const auto where = Locate(*c, name);
        if (!where)
            return 0;
        auto bytes = ReadWhole(*where);
        if (!bytes)
            return 0;
        // Starts at 0 because the shared increment below counts the first caller as well as later
        // ones.
        it = c->mappings.emplace(key, Mapping{std::move(*bytes), 0}).first;
    }
    ++it->second.count;
    *data = it->second.bytes.data();
    *size = static_cast<std::uint32_t>(it->second.bytes.size());
    return 1;
}

void arc_ReleaseMemMapped(arc_container container, const char* name)
{
    const auto parts = SplitName(name);
    if (!parts)
        return;
    std::lock_guard lock(g_mutex);
    Container* c = AsContainer(container);
    if (!c)
        return;
    const auto it = c->mappings.find(Key(*parts));
    // After two mappings the first release leaves count at 1 and the bytes in place; the second
    // reaches 0 and frees them. Releasing an unmapped name does nothing.
    if (it != c->mappings.end() && --it->second.count <= 0)
        c->mappings.erase(it);
}

arc_iterator arc_GetFirstFileStart(arc_container container)
{
    std::lock_guard lock(g_mutex);
    const Container* c = AsContainer(container);
    if (!c)
        return 0;
    auto iter = std::make_unique<Iterator>();
    std::set<std::string> seen;
    // Goes in lookup order, so a name held by several archives is listed once, in the spelling of
    // the archive that would serve it.
    for (auto a = c->archives.rbegin(); a != c->archives.rend(); ++a)
        for (const auto& [key, file] : a->files)
            if (seen.insert(key).second)
                iter->names.push_back(file.second);
    std::sort(iter->names.begin(), iter->names.end());
    // The iterator holds its own copy of the names, so later changes to the container do not
    // affect a running enumeration.
    g_iterators.insert(iter.get());
    return reinterpret_cast<arc_iterator>(iter.release());
}

int arc_GetNextFileName(arc_iterator iterator, char* name, std::uint32_t size)
{
    std::lock_guard lock(g_mutex);
    auto* it = reinterpret_cast<Iterator*>(iterator);
    if (!g_iterators.count(it) || it->next >= it->names.size() || !name || size == 0)
        return 0;
    const std::string& n = it->names[it->next++];
    // Leaves room for the terminator: with size 8, "maps/a.txt" is cut to "maps/a.". The iterator
    // has already moved on, so a cut name is not offered again.
    const std::size_t len = std::min<std::size_t>(n.size(), size - 1);
    std::memcpy(name, n.data(), len);
    name[len] = '\0';
    return 1;
}

void arc_GetFileNameEnd(arc_iterator iterator)
{
    std::lock_guard lock(g_mutex);
    auto* it = reinterpret_cast<Iterator*>(iterator);
    // erase reports whether the address was registered, so zero or an iterator already ended is
    // not deleted.
    if (g_iterators.erase(it))
        delete it;
}
