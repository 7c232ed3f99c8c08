// A numeric field with increase and decrease buttons: an edit box shows the value, the buttons
// step it (repeating while held) within a range that clamps or wraps.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <string>

namespace NVelLib {

class CButton;
class CEditBox;
class CStatic;

class CSpinner : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 28;
    static constexpr std::uint32_t SP_WRAP = 0x02;
    static constexpr std::uint32_t SP_BYBUTTON = 0x04;

    explicit CSpinner(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CSpinner() override;

    sigc::signal<void(int)> sig_inc;
    sigc::signal<void(int)> sig_dec;
    sigc::signal<void(const int&)> sig_value;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    // Writes nothing and reports success: the spinner's record is read only.
    bool SaveProperties(CVelFile&) override { return true; }
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;
    void OnCreate(CCreateEvent* event) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    // The decrease button, the edit box, the increase button and the background.
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Wraps or clamps into the range and shows the value; emits nothing.
    void CurVal(int value);
    int CurVal() const { return m_value; }
    virtual void Increment();
    virtual void Decrement();
    virtual void emit_inc();
    virtual void emit_dec();

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void Range(int min, int max)
    {
        m_min = min;
        if (max >= min)
            m_max = max;
    }
    void Wrap(bool on) { m_flags = on ? (m_flags | SP_WRAP) : (m_flags & ~SP_WRAP); }
    bool Wrap() const { return (m_flags & SP_WRAP) != 0; }
    bool ChangedByButton() const { return (m_flags & SP_BYBUTTON) != 0; }
    void Steps(const CPoint& p)
    {
        m_incStep = p.x;
        m_decStep = p.y;
    }
    // The typed value: the argument, or with -1 the edit box's text read as a decimal number;
    // clamped into the range.
    int TypedValue(int value = -1) const;
    CButton* IncButton() const { return m_inc; }
    CEditBox* EditBox() const { return m_edit; }
    CButton* DecButton() const { return m_dec; }
    CStatic* Background() const { return m_back; }

protected:
    void sig_edit_begin() {}
    void sig_edit_change();
    void sig_edit_end();

private:
    bool LoadChildren(CVelFile& file);
    // The edit box's text read as _wtoi reads it: leading digits, 0 when there are none.
    int EditNumber() const;
    void ShowValue();

    CButton* m_inc = nullptr;
    CButton* m_dec = nullptr;
    CStatic* m_back = nullptr;
    CEditBox* m_edit = nullptr;
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    std::uint32_t m_flags = 0;
    int m_incStep = 0;
    int m_decStep = 0;
    sigc::connection m_incClicked;
    sigc::connection m_decClicked;
    sigc::connection m_editChanged;
    sigc::connection m_editBegun;
    sigc::connection m_editEnded;
};

}  // namespace NVelLib
