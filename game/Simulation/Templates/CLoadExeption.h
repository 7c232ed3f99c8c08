// The exception of every savegame reader: the name of the module that refused the stream and a
// number that tells which check failed. Thrown by value.
#pragma once

#include <cstdint>
#include <exception>

class CLoadExeption : public std::exception {
public:
    static constexpr int FILE_CHARS = 60;

    // A missing name gives an empty text; a longer one keeps its first 59 characters.
    CLoadExeption(const char* file, std::int32_t line);

    std::int32_t GetLine() const { return m_line; }
    const char* GetFile() const { return m_file; }
    const char* what() const noexcept override { return m_file; }

private:
    std::int32_t m_line;
    char m_file[FILE_CHARS];
};
