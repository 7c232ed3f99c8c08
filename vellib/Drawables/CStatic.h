// A passive widget that shows one animation stretched to its size; the background element of
// the slider and the spinner.
#pragma once

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <string>

namespace NVelLib {

class CStatic : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 268;

    explicit CStatic(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CStatic() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Loads the animation and sizes it to the widget.
    void Animation(const std::string& name);
    // Always "-none-" (callers rely on it); the name a save writes is AnimationRecord.
    std::string Animation() const;
    // The animation name the record holds, as a load takes it and a save writes it; setting it
    // loads nothing (the screen manifests set it so).
    void AnimationRecord(const std::string& name) { m_animationRecord = name; }
    const std::string& AnimationRecord() const { return m_animationRecord; }
    CAnimation& GetAnimation() { return m_animation; }
    bool AutoPlay() const { return m_autoPlay; }
    void AutoPlay(bool on) { m_autoPlay = on; }

    void OnDraw(CDrawEvent* event) override;
    void OnShow(CShowEvent* event) override;
    void OnHide(CShowEvent* event) override;
    void OnResize(CResizeEvent* event) override;

private:
    CAnimation m_animation;
    std::string m_animationRecord = "-none-";
    bool m_autoPlay = true;
};

}  // namespace NVelLib
