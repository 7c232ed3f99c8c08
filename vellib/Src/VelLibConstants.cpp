#include "Src/VelLibConstants.h"

namespace NVelLib {

const std::string NONE;
const std::string RESNAME_NONE = "-none-";
const std::string TEXTID_NONE = "ID_NONE";

const char* const kPartMapFileName = "Partmap.007";

const std::u16string kSpinnerForbiddenChars =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.-;:_\u00f6\u00e4#\u00fc+\u00d6\u00c4'\u00dc*!\u00a7$%&/()=?";

}  // namespace NVelLib
