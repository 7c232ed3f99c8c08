// Constants of the library that exist from its loading on.
#pragma once

#include <string>

namespace NVelLib {

// Exported only; nothing reads it.
extern const std::string NONE;
// A resource-name property holding it means no resource.
extern const std::string RESNAME_NONE;
// A text-id property holding it means no text.
extern const std::string TEXTID_NONE;

// The part map of a script folder, appended to the folder's made form.
extern const char* const kPartMapFileName;

// The characters a spinner's edit box refuses (letters and punctuation), UTF-16.
extern const std::u16string kSpinnerForbiddenChars;

}  // namespace NVelLib
