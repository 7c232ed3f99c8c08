// A nation's or the player's flag waving in the wind: the picture is resampled into a 64 x 32
// grid, cut into 64 one-pixel columns (and 64 black shadow columns), and each column is drawn
// with a time-dependent vertical displacement and a darkening shadow, so that a wave runs
// toward the free end.
#pragma once

#include "Frontend2D/Drawables/DrawSupport.h"

#include "Src/CDrawable.h"

#include "Vantorra.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFlag : public NVelLib::CDrawable {
public:
    static constexpr int COLUMNS = 64;
    static constexpr int ROWS = 32;
    // The least picture that samples every cell.
    static constexpr int MIN_WIDTH = 63;
    static constexpr int MIN_HEIGHT = 32;
    // The user's own flag picture: "0.bmp" in the user's run folder.
    static constexpr const char* USER_FLAG = "-userflag-";
    static constexpr const char* USER_FLAG_FILE = "0.bmp";

    using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0>;

    CFlag(const std::string& name, NVelLib::CObject* parent, int id);
    ~CFlag() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Builds the flag from a picture of the data, or from the user's own flag for USER_FLAG;
    // false (and a cleared flag) for a missing picture or one smaller than 63 x 32.
    bool Setup(const std::string& file);
    void Clear();
    bool IsBuilt() const { return m_built; }
    const std::string& FileName() const { return m_name; }

    // The 64 x 32 colour grid of a picture (row 0 at the top), 0 where no sample falls.
    static std::vector<std::uint32_t> SampleGrid(const std::uint32_t* pixels, int width, int height);
    // Column i's vertical displacement and shadow alpha at time t (ms).
    static int ColumnOffset(int column, std::uint32_t t);
    static int ColumnShade(int column, std::uint32_t t);

    NVantorra::IResrcTexture* Column(int i) const
    {
        return m_columns ? (*m_columns)[static_cast<std::size_t>(i)].Get() : nullptr;
    }
    NVantorra::IResrcTexture* Shadow(int i) const
    {
        return m_shadows ? (*m_shadows)[static_cast<std::size_t>(i)].Get() : nullptr;
    }

    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;

private:
    NDrawSupport::SPicture m_picture;
    std::unique_ptr<std::array<Texture, COLUMNS>> m_columns;
    std::unique_ptr<std::array<Texture, COLUMNS>> m_shadows;
    bool m_built = false;
    std::string m_name;
};
