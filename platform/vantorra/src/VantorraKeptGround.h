// The ground the 2D renderer keeps from frame to frame: one call of ground quads' pixels and
// depths (CKeptGround), and the run of such layers laid as one (CGroundRun).
#pragma once

#include "Vantorra.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NVantorra::NEngine {

class CTexture;

// The pixels a call of ground quads fills, kept for the frames after it while the call's inputs
// stay the same: for each pixel the colour the fill puts over the picture and the depth it puts
// in the buffer, laid over whatever lies under it (the moving water) with the depth test and
// blend of the fill itself, so that the picture and the depths are the fill's to the bit.
class CKeptGround {
public:
    // What a call is drawn from: equal inputs fill the same pixels with the same colours and depths.
    struct SInputs {
        const CTexture* stage0 = nullptr;
        const CTexture* stage1 = nullptr;
        std::uint64_t serial0 = 0, serial1 = 0;
        int width = 0, height = 0;  // the picture's
        int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // the clip
        bool additive = false;
        std::vector<GroundVertex> vertices;
        std::vector<std::uint16_t> indices;
        bool operator==(const SInputs& other) const;
    };
    // Each band's writer while the layer is filled: the pixels of one call, each once.
    struct SWriter {
        CKeptGround* layer;
        bool twice = false;  // a pixel was covered a second time: the call cannot be kept
        // Pixel i (of the whole picture) takes colour c (its alpha 0: the fill leaves the pixel
        // as it is) at depth z; `overNaN` for a pixel whose test lets it over a depth that is
        // not a number (the test "not behind" rather than "in front or equal").
        void Put(std::size_t i, std::uint32_t c, float z, bool overNaN)
        {
            std::uint8_t& kind = layer->m_kind[i];
            twice = twice || kind != 0;
            kind = static_cast<std::uint8_t>(overNaN ? 3 : 1);
            layer->m_colour[i] = c;
            layer->m_depth[i] = z;
        }
    };

    SInputs inputs;
    std::uint64_t lastUse = 0;
    bool ready = false;  // the layer is filled; else only the inputs were seen once
    bool keepable = true;  // false for a call whose pixels overlap: it is filled each time

    // Makes room for a picture of the inputs' size, no pixel covered yet.
    void Begin();
    // Ends the filling: false (and nothing kept) when a pixel was covered twice.
    bool Finish(bool twice);
    // Lays the kept pixels of rows [y0, y1) over the picture and its depths (rows of `stride`).
    void Lay(int y0, int y1, std::uint32_t* picture, float* depth, int stride) const;
    // The pixels the layer changes at most, and the rows they lie in.
    std::size_t Covered() const { return m_covered; }
    int FirstRow() const { return m_firstRow; }
    int EndRow() const { return m_endRow; }
    // The layer as filled last: another number each time it is filled.
    std::uint64_t Serial() const { return m_serial; }
    // True when the layer may be laid together with the layers drawn before and after it: put
    // over by the normal blend, every pixel at the one depth `Flat` and tested "in front or equal".
    bool Stackable() const { return m_stackable; }
    float Flat() const { return m_flatDepth; }

private:
    friend class CGroundRun;
    // A run of pixels of one row laid the same way.
    struct SRun {
        int x0, x1;
        bool opaque;  // every colour opaque and put over the picture
        bool overNaN;
    };
    std::vector<std::uint32_t> m_colour;
    std::vector<float> m_depth;  // empty when all the pixels lie at m_flatDepth
    std::vector<std::uint8_t> m_kind;  // while filling: 0 not covered, 1 covered, 3 covered and over NaN
    float m_flatDepth = 0.0f;
    std::vector<SRun> m_runs;
    std::vector<std::uint32_t> m_rowRuns;  // the runs of row y are m_rowRuns[y] .. m_rowRuns[y + 1]
    std::size_t m_covered = 0;
    int m_firstRow = 0, m_endRow = 0;
    std::uint64_t m_serial = 0;
    bool m_stackable = false;
};

// Ground layers laid one right after the other, at one flat depth: what they leave together, laid
// in one pass. A pixel where one of them is opaque takes the colour the layers from the last
// opaque one on leave (the ones under it are covered); every other pixel they lay is mixed by each
// of them in their order. The depth test comes out the same for all the layers (the first that
// passes writes the depth the others are tested at), so the picture and the depths are those of
// the layers laid one by one, to the bit.
class CGroundRun {
public:
    // The layers' serials, in order: the same serials stack to the same run.
    std::vector<std::uint64_t> key;

    // Stacks the layers (each Stackable(), of one picture size and depth).
    void Build(const std::vector<const CKeptGround*>& layers);
    // Lays the run's pixels of rows [y0, y1) over the picture and its depths (rows of `stride`).
    void Lay(int y0, int y1, std::uint32_t* picture, float* depth, int stride) const;
    // Lays the run's pixels of rows [y0, y1) over the picture without looking at the depths: each
    // of them passes the depth test.
    void Put(int y0, int y1, std::uint32_t* picture, int stride) const;
    // The depths of the whole picture after the run is laid over depths all at `under` (which
    // lets the run's depth pass), made once for each value.
    std::shared_ptr<const std::vector<float>> DepthsOver(float under);
    float Depth() const { return m_depth; }
    // The rows every pixel of which the run puts opaquely (1).
    const std::vector<std::uint8_t>& CoveredRows() const { return m_coveredRows; }
    bool CoversRows() const { return m_coversRows; }
    int FirstRow() const { return m_firstRow; }
    int EndRow() const { return m_endRow; }
    std::size_t Covered() const { return m_covered; }

private:
    // A run of pixels of one row: the run's own colours (opaque), or a layer's (mixed over the picture).
    struct SRun {
        int x0, x1;
        const std::uint32_t* colour;  // the colour of the row's pixel 0
        bool opaque;
    };
    int m_width = 0, m_height = 0;
    float m_depth = 0.0f;
    std::vector<std::uint32_t> m_colour;
    std::vector<bool> m_laid;  // the pixels some layer lays
    std::vector<SRun> m_runs;
    std::vector<std::uint32_t> m_rowRuns;  // the runs of row y are m_rowRuns[y] .. m_rowRuns[y + 1]
    std::size_t m_covered = 0;
    int m_firstRow = 0, m_endRow = 0;
    std::shared_ptr<std::vector<float>> m_depthsOver;
    std::uint32_t m_depthsOverBits = 0;
    std::vector<std::uint8_t> m_coveredRows;
    bool m_coversRows = false;
};

}  // namespace NVantorra::NEngine
