#pragma once
// Sprites: nodes of a 2-D scene graph. A sprite may show one image, carries
// its own drawing parameters and a layer, and draws, measures and hit-tests
// its whole subtree: children of negative layers lie behind the sprite's
// image, the others in front of it. Sprites are held through shared
// pointers (make them with Create); a child knows its parent by a plain
// pointer. The number of live sprites is published as the setting
// "current_sprite_count".
#include "core/graphics/renderer.h"
#include "core/platform/rect.h"

#include <list>
#include <memory>

class TTexture;

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    static const void* TypeTag();

    // A sprite of the layer inside a new shared pointer, showing the texture
    // when one is given.
    static std::shared_ptr<TSprite> Create(int layer, const std::shared_ptr<TTexture>& texture = nullptr);

    explicit TSprite(int layer);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    virtual const char* GetClassName() const { return "TSprite"; }
    // True for the tags of the class and of its bases.
    virtual bool IsKindOf(const void* typeTag) const;
    // Draws the subtree under the parent's parameters; depth 0 draws the
    // sprite's own image only, a negative depth the whole subtree.
    virtual void Draw(const TDrawParams& parent, int depth);
    // False when the sprite is not a child of this one.
    virtual bool RemoveChild(const std::shared_ptr<TSprite>& child);
    // The screen rectangle covered by the subtree down to the depth; an
    // inverted rectangle (10000000, 10000000, -10000000, -10000000) when
    // nothing is covered.
    virtual TRect GetBounds(const TDrawParams& parent, int depth);
    // Whether the point hits the subtree: within the bounds when the alpha
    // threshold is negative, else where the drawn pixel's alpha reaches the
    // threshold. Must be called outside a frame (it renders into a small
    // texture of its own).
    virtual bool HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth);
    virtual void SetTexture(const std::shared_ptr<TTexture>& texture);
    // Orders the children by ascending layer, keeping the order of equal
    // layers.
    virtual void SortChildren();

    // Re-sorts the parent's children when the layer changes.
    void SetLayer(int layer);
    int GetLayer() const { return mLayer; }
    // Appends the child in layer order, taking it from its former parent;
    // adding a child again changes nothing.
    void AddChild(const std::shared_ptr<TSprite>& child);
    // The sprite's own parameters composed under the parent's: own transform
    // then the parent's, alphas multiplied, the parent's mirror bits toggling
    // the own ones, the parent's index where the own one is -1.
    TDrawParams ComposeDrawState(const TDrawParams& parent) const;

    TSprite* GetParent() const { return mParent; }
    const std::shared_ptr<TTexture>& GetTexture() const { return mImage; }
    const std::list<std::shared_ptr<TSprite>>& GetChildren() const { return mChildren; }

    // Changed directly by owners and derived classes: position through the
    // transform's translation row, alpha, colour, flags.
    TDrawParams mDrawParams;
    // A hidden sprite is neither drawn nor hit, with its subtree.
    bool mVisible = true;

protected:
    TSprite* mParent = nullptr;
    int mLayer;
    std::shared_ptr<TTexture> mImage;
    std::list<std::shared_ptr<TSprite>> mChildren;
};
