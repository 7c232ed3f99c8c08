/*
 * Copies the name into the exception's own zero-filled buffer, which leaves the text terminated at
 * any length.
 */
#include "Simulation/Templates/CLoadExeption.h"

CLoadExeption::CLoadExeption(const char* file, std::int32_t line) : m_line(line), m_file{}
{
    if (file == nullptr)
        return;
    for (int i = 0; i < FILE_CHARS - 1 && file[i] != '\0'; ++i)
        m_file[i] = file[i];
}
