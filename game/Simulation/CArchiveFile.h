// A file of the data archives, or a plain file of the data folder that the archive manager
// finds: opened by name, read in pieces, closed. Names match with either slash and any case.
// CFileFinder lists the names that match a wildcard pattern, from the archives when they are
// open and from the disc otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CArchiveFile {
public:
    CArchiveFile() = default;
    ~CArchiveFile() { Close(); }
    CArchiveFile(const CArchiveFile&) = delete;
    CArchiveFile& operator=(const CArchiveFile&) = delete;

    // False when the file is missing (or no archive container exists).
    bool Open(const char* name);
    // The number of bytes read; 0 when not open.
    std::uint32_t Read(void* buffer, std::uint32_t n);
    // Origins of Seek: from the start, counted back from the end, from the current position.
    static constexpr int FROM_START = 0;
    static constexpr int FROM_END = 1;
    static constexpr int FROM_CURRENT = 2;
    // The new position; any other origin goes to the start. 0 when not open.
    std::uint32_t Seek(std::int32_t offset, int origin);
    std::uint32_t Position() const;
    // The file's length; 0 when not open.
    std::uint32_t Length() const;
    bool IsOpen() const { return m_file != 0; }
    void Close();
    // The whole file into the bytes; false when it is missing or cannot be read whole.
    static bool ReadWhole(const std::string& name, std::vector<std::uint8_t>& bytes);

private:
    std::uintptr_t m_file = 0;
    std::uint32_t m_length = 0;
};

class CFileFinder {
public:
    CFileFinder() = default;
    virtual ~CFileFinder() = default;
    CFileFinder(const CFileFinder&) = delete;
    CFileFinder& operator=(const CFileFinder&) = delete;

    // Starts a listing: the archives' names that match, in ascending byte order (equal names in
    // the order found), or the matching files of the pattern's folder on disc when no archive
    // container exists. False when nothing matches.
    bool FindFirst(const std::string& pattern);
    bool FindNext();
    // The current match: the archive name, or on disc the pattern's folder and the file name.
    std::string GetFilePath() const;
    bool IsArchiveMode() const { return !m_found.empty(); }
    // The stored pattern ('/' turned into '\').
    const std::string& Pattern() const { return m_pattern; }

    // Wildcard match of a name against a pattern: '*' any run, '?' one character; case and the
    // two slashes do not matter.
    static bool Matches(const std::string& name, const std::string& pattern);

private:
    std::vector<std::string> m_found;
    std::string m_pattern;
    std::int32_t m_index = 0;
    // Disc mode: the folder as the pattern gave it and the matching names, sorted.
    std::string m_discFolder;
    std::vector<std::string> m_disc;
};
