// A composite of a main button that, when pressed, gives way to a list box shown over a
// background static, and two further buttons for the owner's use. What closes the list again is
// the owner's business (`showLB(false)`).
#pragma once

#include "Src/CDrawable.h"

#include <cstdint>
#include <string>

namespace NVelLib {

class CButton;
class CListBox;
class CStatic;

class CButtonPullDown : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 268;
    // The background takes the list box's size and position.
    static constexpr std::uint32_t PD_BG_FITS_LIST = 0x01;

    explicit CButtonPullDown(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CButtonPullDown() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    // Writes the drawable header, the record and the five children in the form loading reads.
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;
    void OnCreate(CCreateEvent* event) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // True: the main button gives way to the list box and the background; false: back.
    virtual void showLB(bool show);
    virtual void reorder() {}

    CStatic* Background() const { return m_bg; }
    CButton* MainButton() const { return m_btn; }
    CButton* UpButton() const { return m_up; }
    CButton* DownButton() const { return m_down; }
    CListBox* ListBox() const { return m_lb; }
    std::uint32_t Flags() const { return m_flags; }
    void Flags(std::uint32_t flags) { m_flags = flags; }

protected:
    void Clicked();

private:
    void DeleteChildren();

    CStatic* m_bg = nullptr;
    CButton* m_btn = nullptr;
    CButton* m_up = nullptr;
    CButton* m_down = nullptr;
    CListBox* m_lb = nullptr;
    std::uint32_t m_flags = 0;
};

}  // namespace NVelLib
