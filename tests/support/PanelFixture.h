// A panel of the game's built on the demo data under a parent of the page's size, destroyed with
// the test; with the places and widths its tests measure, the text of a demo screen's manifest
// and a scope in which no screen loads.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace NTestSupport {

template <class TPanel>
struct CPanelFixture : ::testing::Test {
    CVelHarness h;
    CDataFolder data;
    NVelLib::CDrawable* parent = nullptr;
    TPanel panel;

    void SetUp() override
    {
        parent = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", "PanelParent", nullptr);
        parent->SetSize(800, 600);
        parent->Create();
        panel.Create(parent);
        ASSERT_NE(panel.GetRoot(), nullptr);
    }
    void TearDown() override
    {
        panel.Destroy();
        parent->Destroy();
        h.Frame();
    }
    // The drawable's left edge in its parent and its width.
    static int X(const NVelLib::CDrawable* d) { return Measure(d).x; }
    static int W(const NVelLib::CDrawable* d) { return Measure(d).width; }
    struct SMeasure {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static SMeasure Measure(const NVelLib::CDrawable* d)
    {
        SMeasure m;
        NVelLib::CPoint p;
        d->Pos(p);
        d->Size(m.width, m.height);
        m.x = p.x;
        m.y = p.y;
        return m;
    }
    // The readable source of a demo screen (data/screens/<name>).
    static std::string DemoManifest(const std::string& name)
    {
        std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// For as long as it lives the data is an empty folder: no screen loads.
class CNoScreens {
public:
    explicit CNoScreens(const char* name) : m_empty(name), m_data(m_empty.Path()) {}

private:
    CTempFolder m_empty;
    CDataFolder m_data;
};

}  // namespace NTestSupport
