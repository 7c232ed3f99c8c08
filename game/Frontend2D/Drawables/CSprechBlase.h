// The speech bubble over a town's inhabitant (drawable type 133): a markup text box that takes
// the width its text needs, never less than 100 x 15.
#pragma once

#include "Drawables/CTextBoxEx.h"

#include <string>

class CSprechBlase : public NVelLib::CTextBoxEx {
public:
    CSprechBlase(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSprechBlase() override;

    static NVelLib::CDrawable* CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Lays the text out at the least size, then widens the bubble to the laid-out text.
    void SetText(const std::u16string& text);

    static constexpr int MIN_WIDTH = 100;
    static constexpr int MIN_HEIGHT = 15;
};
