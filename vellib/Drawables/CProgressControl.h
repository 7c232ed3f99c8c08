// A progress bar between a decrease and an increase button that step its value by one.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <string>

namespace NVelLib {

class CButton;
class CProgressBar;

class CProgressControl : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 12;

    explicit CProgressControl(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CProgressControl() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    // Writes nothing and reports success: the control's layout is read only.
    bool SaveProperties(CVelFile&) override { return true; }
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    void StepUp();
    void StepDown();
    CButton* IncButton() const { return m_inc; }
    CButton* DecButton() const { return m_dec; }
    CProgressBar* Bar() const { return m_bar; }

    void OnDraw(CDrawEvent*) override {}
    void OnCreate(CCreateEvent* event) override;

private:
    bool LoadChildren(CVelFile& file);

    CButton* m_inc = nullptr;
    CButton* m_dec = nullptr;
    CProgressBar* m_bar = nullptr;
    sigc::connection m_incClicked;
    sigc::connection m_decClicked;
};

}  // namespace NVelLib
