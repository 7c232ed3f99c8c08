// Profile files (ini files on disc) as the Windows profile functions read and write them:
// "[section]" headers and "key=value" lines, both names without regard to case, values without
// their surrounding spaces. Lines end in CR LF when written; LF alone is read as well.
#pragma once

#include "Win32Compat.h"

// Copies the value (or the default, "" for null) into the buffer, cut to size - 1 characters
// and terminated; answers the number of characters copied. A missing file reads as empty.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer, DWORD size,
                               const char* fileName);

// Sets the key's value, adding the section and the key when they are missing and creating the
// file (not its folders). A null value removes the key, a null key the whole section. Answers 1
// when the file was written, 0 otherwise.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);
