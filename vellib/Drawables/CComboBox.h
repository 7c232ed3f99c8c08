// A composite of an edit box, a button and a list box over an optional background animation.
// The button shows and hides the list; items are text boxes in the list's single column. The
// combo box keeps no selection: its owner wires the list's and the edit box's signals.
#pragma once

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <cstdint>
#include <string>

namespace NVelLib {

class CButton;
class CEditBox;
class CListBox;
class CTextBox;
class CWidgetRecord;

class CComboBox : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 268;

    explicit CComboBox(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CComboBox() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    // Writes the drawable header, the record and the three children in the form loading reads.
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;
    void OnDraw(CDrawEvent* event) override;
    void OnShow(CShowEvent* event) override;
    void OnHide(CShowEvent* event) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    // Makes the three children and connects nothing.
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Shows the list when it is hidden, hides it when it is shown.
    void Clicked();
    bool InsertItem(int index, const CTextBox* item);
    bool AddItem(const CTextBox* item);
    bool DeleteItem(int index);
    void CreateCurrentProp(CWidgetRecord& record) const;

    CButton* Button() const { return m_button; }
    CEditBox* EditBox() const { return m_edit; }
    CListBox* ListBox() const { return m_list; }
    const std::string& AnimationName() const { return m_animName; }
    bool AnimationLoaded() const { return m_animLoaded; }
    const CAnimation& Animation() const { return m_animation; }
    // Loads the background animation by name ("-none-" for none) and sizes it to the box.
    bool Animation(const std::string& name);

private:
    void DeleteChildren();

    CAnimation m_animation;
    std::string m_animName;
    CButton* m_button = nullptr;
    CEditBox* m_edit = nullptr;
    CListBox* m_list = nullptr;
    bool m_animLoaded = false;
};

}  // namespace NVelLib
