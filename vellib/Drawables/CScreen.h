// The root of a screen file: an invisible container whose properties are followed in the file
// by every drawable of the screen, which it creates as its children through the drawable
// factory. The mouse passes through its empty areas.
#pragma once

#include "Src/CDrawable.h"

#include <string>

namespace NVelLib {

class CScreen : public CDrawable {
public:
    // The screen record after the drawable header: tag, size and reserved bytes.
    static constexpr std::uint32_t RecordSize = 568;

    CScreen(std::string name, CObject* parent, int id);

    const std::string& ClassName() const override;
    // The drawable header, the screen record, the child count and the children. A count that
    // the bytes left cannot hold is refused before any child is made.
    bool LoadProperties(CVelFile& file) override;
    // The same form: header, record, the count of drawable children and each child's factory
    // record with its properties.
    bool SaveProperties(CVelFile& file) override;
    void Copy(CDrawable* target) const override;
    void OnHit(CHitEvent* event) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    const std::string& ScreenName() const { return m_screenName; }

private:
    std::string m_screenName;
};

}  // namespace NVelLib
