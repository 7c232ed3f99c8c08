/*
 * Defines the constant strings that the library shares. The header must stay included, since its
 * extern declarations give these const objects external linkage. The std::string objects may be
 * built at run time, so static initialisers in other source files must not count on them being
 * ready.
 */
#include "Src/VelLibConstants.h"

namespace NVelLib {

const std::string NONE;
const std::string RESNAME_NONE = "-none-";
const std::string TEXTID_NONE = "ID_NONE";

// Ends in the separator, so a file name can follow directly.
const std::string STR_SCRIPTPATH = "scripts\\";

namespace ClassNames {
const std::string CObject = "CObject";
const std::string CDrawable = "CDrawable";
const std::string CAnimation = "CAnimation";
const std::string CFont = "CFont";
const std::string CTextparser = "CTextparser";
const std::string C3DScene = "C3DScene";
const std::string CButton = "CButton";
const std::string CButtonPullDown = "CButtonPullDown";
const std::string CComboBox = "CComboBox";
const std::string CDiagram = "CDiagram";
const std::string CEditBox = "CEditBox";
const std::string CListBox = "CListBox";
const std::string CListBoxFilter = "CListBox::filter";
const std::string CListBoxFilter2 = "CListBox::filter2";
const std::string CProgressBar = "CProgressBar";
const std::string CProgressControl = "CProgressControl";
const std::string CScreen = "CScreen";
const std::string CSlider = "CSlider";
const std::string CSpinner = "CSpinner";
const std::string CStatic = "CStatic";
const std::string CStaticImg = "CStaticImg";
const std::string CTextBox = "CTextBox";
const std::string CTextBoxEx = "CTextBoxEx";
const std::string CVideoMVX = "CVideoMVX";
}  // namespace ClassNames

const char* const kPartMapFileName = "Partmap.007";

// Digits and the space are absent, but the minus sign is listed. The escapes keep the umlauts and
// the section sign independent of the source encoding.
const std::u16string kSpinnerForbiddenChars = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.-;:_\u00f6\u00e4#"
                                              u"\u00fc+\u00d6\u00c4'\u00dc*!\u00a7$%&/()=?";

}  // namespace NVelLib
