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

// The folder of screen and drawable files below a data folder ("scripts\"); the drawable
// factory's STR_SCRIPTPATH.
extern const std::string STR_SCRIPTPATH;

// What ClassName() answers for each class of the library; the game checks controls by them.
namespace ClassNames {
extern const std::string CObject;
extern const std::string CDrawable;
extern const std::string CAnimation;
extern const std::string CFont;
extern const std::string CTextparser;
extern const std::string C3DScene;
extern const std::string CButton;
extern const std::string CButtonPullDown;
extern const std::string CComboBox;
extern const std::string CDiagram;
extern const std::string CEditBox;
extern const std::string CListBox;
extern const std::string CListBoxFilter;
extern const std::string CListBoxFilter2;
extern const std::string CProgressBar;
extern const std::string CProgressControl;
extern const std::string CScreen;
extern const std::string CSlider;
extern const std::string CSpinner;
extern const std::string CStatic;
extern const std::string CStaticImg;
extern const std::string CTextBox;
extern const std::string CTextBoxEx;
extern const std::string CVideoMVX;
}  // namespace ClassNames

// The part map of a script folder, appended to the folder's made form.
extern const char* const kPartMapFileName;

// The characters a spinner's edit box refuses (letters and punctuation), UTF-16.
extern const std::u16string kSpinnerForbiddenChars;

}  // namespace NVelLib
