// Diagnostics of the resource classes (string tables, resources): one line for the library
// logger's channel mask (ERROR 1, WARNING 2, NOTIFY 4, PERFORMANCE 8), with the source path of
// the module and the line.
#pragma once

#include <cstdint>
#include <string>

namespace NVelLib {

enum : std::uint32_t { VELLOG_ERROR = 1, VELLOG_WARNING = 2, VELLOG_NOTIFY = 4, VELLOG_PERFORMANCE = 8 };

// Hands the line to the library logger; the system enables no channel, so nothing is written
// until a channel is switched on.
void VelDataLog(std::uint32_t channel, const char* source, int line, const std::string& text);

}  // namespace NVelLib
