// The town objects: every building and prop the town view shows. A town object draws its image
// cut into slices that each sort by their own depth, a building also its construction site
// while it is built. The factory makes an object by type code: the 56 coded kinds share their
// graphics per kind and pick an entry by a variant word; trees and every other code own theirs.
#pragma once

#include "townview/CAnimController.h"
#include "townview/CTownObjectGfx.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTownObject : public CLetReader {
public:
    ~CTownObject() override = default;
    virtual void Draw(int col, int row, bool setColour);
    virtual void DrawAnimations(int /*col*/, int /*row*/, bool /*setColour*/) {}
    virtual void ResetGraphics();
    // The whole image 1:1 with its left edge at x - (A - 1) x first slice width and its top at
    // y - image height, clipped to the view's rectangle.
    virtual void DrawFlat(int x, int y, NVantorra::IRenderer2D* renderer, std::uint32_t colour);
    virtual const CFrameSet* Shadow();
    virtual void DrawExtra(int /*a*/, int /*b*/, int /*c*/) {}
    virtual bool Load(const char* fileName);
    virtual void StepAnimations(int /*col*/, int /*row*/) {}
    CTownObjectGfx* Graphics() { return GetGfx(); }
    int ImageWidth() { return GetGfx()->imageWidth; }
    int ImageHeight() { return GetGfx()->imageHeight; }
    int FootprintA() { return GetGfx()->footprintA; }
    int FootprintB() { return GetGfx()->footprintB; }
    std::uint32_t TypeCode() { return GetGfx()->typeCode; }
    std::uint16_t Id() { return GetGfx()->id; }
    TTownTexture MainTexture() { return GetGfx()->mainTexture; }
    // Frame 0 of the construction image with the set's offset, and its texture; none for props.
    virtual TTownTexture ConstructionImage(SFrameRect& /*rect*/, int& /*offsetX*/, int& /*offsetY*/) { return {}; }
    virtual bool IsUnderConstruction() const { return false; }
    virtual void SetBuildProgress(int /*built*/, int /*total*/, int /*x*/, int /*y*/, int /*extra*/) {}
    virtual int VisibleHeight() { return ImageHeight(); }
    virtual std::uint32_t PlacementVariant() const { return 0; }
    virtual CTownObjectGfx* GetGfx() = 0;
    virtual void AttachAnimations(CTownObjectGfx* /*gfx*/) {}
    virtual void DetachAnimations(CTownObjectGfx* /*gfx*/) {}

    std::uint32_t Code() const { return m_typeCode; }
    std::uint32_t Owner() const { return m_owner; }

    std::uint32_t m_typeCode = 0;
    std::uint32_t m_owner = 0;
    bool m_highlighted = false;

protected:
    // The image's box at the cell (map units, with the view's pixel offsets); false when the view
    // does not exist.
    bool ImageBox(int col, int row, float& x, float& y);
    // Draws the slices at (x, y) relative to the visible area, with the depth shift; with a cut
    // (>= 0) only the part of each slice below the cut.
    void DrawSlices(float x, float y, int cut, float shift);
};

class CBuildProgress {
public:
    virtual ~CBuildProgress() = default;
    bool IsActive() const { return m_built != m_total; }
    void Set(int built, int total);
    int VisibleHeight(const CTownObjectGfx& gfx) const;
    TTownTexture ConstructionImage(const CTownObjectGfx& gfx, SFrameRect& rect, int& offsetX, int& offsetY) const;

    std::uint16_t m_built = 0;
    std::uint16_t m_total = 0;
};

class CTownBuilding : public CTownObject, public CBuildProgress {
public:
    void Draw(int col, int row, bool setColour) override;
    void DrawAnimations(int col, int row, bool setColour) override;
    TTownTexture ConstructionImage(SFrameRect& rect, int& offsetX, int& offsetY) override
    {
        return CBuildProgress::ConstructionImage(*GetGfx(), rect, offsetX, offsetY);
    }
    bool IsUnderConstruction() const override { return IsActive(); }
    void SetBuildProgress(int built, int total, int x, int y, int extra) override;
    int VisibleHeight() override { return CBuildProgress::VisibleHeight(*GetGfx()); }
    // One controller per animation group of the graphics (null for a group without one).
    void AttachAnimations(CTownObjectGfx* gfx) override;
    void DetachAnimations(CTownObjectGfx* gfx) override;
    // Steps the controllers; nothing while the building is under construction.
    void StepAnimations(int col, int row) override;
    const std::vector<std::unique_ptr<CAnimController>>& Animations() const { return m_animations; }
    bool AnimationsEnabled() const;
    // The construction site: false (draw the normal slices) when built or without a
    // construction image.
    bool DrawSite(int col, int row);

protected:
    // Draws the current frame of every visible controller.
    void DrawCurrentFrames(int col, int row);

    std::vector<std::unique_ptr<CAnimController>> m_animations;

    // Sets the owner's colour (translucent for other traders' and, in the land battle, the
    // player's buildings) on the renderer and as the view's current colour.
    void SetOwnerColour();
};

// One of the coded kinds: its graphics come from the kind's table by the variant word.
class CCodedTownObject final : public CTownBuilding {
public:
    struct SKind;
    explicit CCodedTownObject(const SKind& kind) : m_kind(kind) {}
    CTownObjectGfx* GetGfx() override;
    bool Load(const char* fileName) override;
    // The cannon tower (code 39) shows its 3D model's parts by its progress instead.
    void Draw(int col, int row, bool setColour) override;
    void DrawAnimations(int col, int row, bool setColour) override;
    std::uint32_t PlacementVariant() const override;
    void SetVariant(std::uint32_t variant) { m_variant = variant; }
    std::uint32_t Variant() const { return m_variant; }
    // The special-flag part of the variant (codes 37, 38, 45; 0 otherwise).
    std::uint32_t SpecialFlag() const;
    // The number of graphics entries of the kind.
    std::size_t TableSize() const;

    // Gates: hover or click flash and the hit points the land battle shows.
    std::uint32_t m_flashState = 0;
    float m_flashTime = 0;
    std::uint32_t m_hitPoints = 0;
    // Cannon towers: smoke timer and health 0-100.
    float m_smokeTimer = 0;
    float m_health = 100;

private:
    const SKind& m_kind;
    std::uint32_t m_variant = 0;
};

// An object of a code without a kind of its own: it owns its graphics.
class CGenericTownObject : public CTownObjectGfx, public CTownObject {
public:
    ~CGenericTownObject() override { CTownObjectGfx::Reset(); }
    CTownObjectGfx* GetGfx() override { return this; }
};

// Trees (code 5) own their graphics; the first class value of the file is the tree's kind.
// A block of kind 4 ends what a tree file is read for.
class CTreeObject : public CGenericTownObject {
public:
    bool Load(const char* fileName) override;
    bool ReadGroupBlock(CLetCursor& cursor, CTownObjectGfx& gfx) override;
    std::uint32_t PlacementVariant() const override { return m_treeKind; }
    void Draw(int col, int row, bool setColour) override;
    std::uint32_t TreeKind() const { return m_treeKind; }

private:
    std::uint32_t m_treeKind = 0;
};

// Null for code 42 and, outside loading, for trees and codes without a kind of their own.
CTownObject* CreateTownObject(int code, int variant, bool loading, int owner);
// Detaches the animations, deletes the object and empties the slot.
void DestroyTownObject(CTownObject*& slot);
// Whether the code has a kind of its own (and so a placed object of its own).
bool IsCodedTownObject(int code);
