// A town-view creature shown in an interface panel: the creature draws itself at the drawable's
// position. The clip is widened by 50 on every side so the creature may reach beyond it.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include <string>

// What draws itself in an interface panel (the town view's creatures).
class IInterfaceDrawn {
public:
    virtual void DrawInInterface(NVelLib::CRenderData* data, const NVelLib::CPoint& at) = 0;

protected:
    ~IInterfaceDrawn() = default;
};

class CInterfaceCreature : public NVelLib::CDrawable {
public:
    static constexpr int CLIP_MARGIN = 50;

    CInterfaceCreature(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    void OnClip(NVelLib::CClipEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // Not owned; null shows nothing.
    IInterfaceDrawn* creature = nullptr;
    // Added twice to the draw origin.
    NVelLib::CPoint offset;
};
