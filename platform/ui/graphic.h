// Drawn widgets: the Graphic base, Text (also TextMeshProUGUI), Image with fills, RawImage and the masks.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/painter.h"
#include "platform/render/renderers.h"  // TextAnchor, shared with 3D text
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace engine {

class Canvas;
class InputField;

// An affine map from a widget's local space to screen points:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct WidgetSpace {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    WidgetSpace operator*(const WidgetSpace& o) const;  // this after o
    WidgetSpace Inverse() const;
    bool axisAligned() const;  // no rotation or mirroring
    Rect ApplyRect(Rect r) const;  // bounding box of the mapped rect
    float scale() const;           // mean linear scale
    static WidgetSpace FromMatrix(const Matrix4x4& m);
    static WidgetSpace Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static WidgetSpace Scale(float s) { return {s, 0, 0, s, 0, 0}; }
};

// A widget that draws into its rect. Colours multiply with the transition tint (a selectable's
// state colour) and the canvas groups' alpha.
class Graphic : public UIBehaviour {
public:
    unsigned uiRole() const override { return kGraphic; }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool v) { raycastTarget_ = v; }
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Transitions: applied at once (the fade durations are accepted for the call sites).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    void SetAllDirty() {}
    void SetVerticesDirty() {}

    // Draws the widget; space maps local rect coordinates to screen points.
    virtual void Paint(Painter& p, const WidgetSpace& space, Color multiplier) {}
    // Preferred size for layout; negative: none.
    virtual Vector2 preferredSize() const { return {-1, -1}; }

protected:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

using TextAlignmentOptions = TextAnchor;
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text label. Best fit picks the largest size in [min, max] whose wrapped text fits the rect.
// TextMeshProUGUI / TMP_Text name the same class; both sets of property names are here.
class Text : public Graphic {
public:
    Text() { color_ = Color::Hex(0x323232); }
    const std::string& text() const { return text_; }
    void set_text(const std::string& s) { text_ = s; }
    void SetText(const std::string& s) { text_ = s; }
    float fontSize() const { return fontSize_; }
    void set_fontSize(float s) { fontSize_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) { alignment_ = a; }
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle s) { fontStyle_ = s; }
    bool bold() const { return fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic; }
    void set_bold(bool b) { fontStyle_ = b ? FontStyle::Bold : FontStyle::Normal; }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float s) { lineSpacing_ = s; }
    HorizontalWrapMode horizontalOverflow() const { return hWrap_; }
    void set_horizontalOverflow(HorizontalWrapMode m) { hWrap_ = m; }
    VerticalWrapMode verticalOverflow() const { return vWrap_; }
    void set_verticalOverflow(VerticalWrapMode m) { vWrap_ = m; }
    bool enableWordWrapping() const { return hWrap_ == HorizontalWrapMode::Wrap; }
    void set_enableWordWrapping(bool w) { hWrap_ = w ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow; }
    bool resizeTextForBestFit() const { return bestFit_; }
    void set_resizeTextForBestFit(bool b) { bestFit_ = b; }
    bool enableAutoSizing() const { return bestFit_; }
    void set_enableAutoSizing(bool b) { bestFit_ = b; }
    float resizeTextMinSize() const { return minSize_; }
    void set_resizeTextMinSize(float s) { minSize_ = s; }
    float resizeTextMaxSize() const { return maxSize_; }
    void set_resizeTextMaxSize(float s) { maxSize_ = s; }
    float fontSizeMin() const { return minSize_; }
    void set_fontSizeMin(float s) { minSize_ = s; }
    float fontSizeMax() const { return maxSize_; }
    void set_fontSizeMax(float s) { maxSize_ = s; }

    // The size the text is drawn at (after best fit) for the current rect.
    float resolvedFontSize() const;
    float preferredWidth() const;   // one line per '\n', no wrapping
    float preferredHeight() const;  // wrapped at the rect's width
    Vector2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }
    TextStyle style(float size) const;

    void Paint(Painter& p, const WidgetSpace& space, Color multiplier) override;

private:
    friend class InputField;
    std::string text_;
    float fontSize_ = 36;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    HorizontalWrapMode hWrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vWrap_ = VerticalWrapMode::Overflow;
    bool bestFit_ = false;
    float minSize_ = 10, maxSize_ = 72;
    Ref<InputField> caretOwner_;  // draws the caret and selection of a focused field
    // Best-fit cache.
    mutable std::string fitText_;
    mutable Vector2 fitRect_{-1, -1};
    mutable float fitSize_ = 0, fitKey_ = 0;
};
using TextMeshProUGUI = Text;
using TMP_Text = Text;

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
    enum class Origin180 { Bottom, Left, Top, Right };
    enum class Origin360 { Bottom, Right, Top, Left };

    const SpritePtr& sprite() const { return sprite_; }
    void set_sprite(SpritePtr s) { sprite_ = std::move(s); }
    // Drawn instead of sprite while set (sprite-swap transitions).
    const SpritePtr& overrideSprite() const { return override_ ? override_ : sprite_; }
    void set_overrideSprite(SpritePtr s) { override_ = std::move(s); }
    Type type() const { return type_; }
    void set_type(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool c) { fillClockwise_ = c; }
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool p) { preserveAspect_ = p; }
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void set_pixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0.01f ? m : 0.01f; }
    // Sizes the rect to the sprite's pixels at the canvas's reference pixels per unit.
    void SetNativeSize();
    Vector2 preferredSize() const override;
    // The drawn rect inside the local rect (shrunk to the sprite's aspect when preserveAspect).
    Rect DrawRect() const;

    void Paint(Painter& p, const WidgetSpace& space, Color multiplier) override;

private:
    SpritePtr sprite_, override_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1;
};

// The filled part of r as a polygon (counter-clockwise, star-shaped around its first point for
// the radial methods); empty when nothing shows.
std::vector<Vector2> FillPolygon(Rect r, Image::FillMethod method, int origin, float amount, bool clockwise);
float PolygonArea(const std::vector<Vector2>& poly);

// Draws a texture (a camera feed, a render target) stretched over the rect.
class RawImage : public Graphic {
public:
    const TexturePtr& texture() const { return texture_; }
    void set_texture(TexturePtr t) { texture_ = std::move(t); }
    Rect uvRect() const { return uvRect_; }
    void set_uvRect(Rect r) { uvRect_ = r; }
    void SetNativeSize();
    Vector2 preferredSize() const override;
    void Paint(Painter& p, const WidgetSpace& space, Color multiplier) override;

private:
    TexturePtr texture_;
    Rect uvRect_{0, 0, 1, 1};
};

// Clips its subtree to its rect (drawing and hits). Mask also draws its own graphic unless
// showMaskGraphic is off; clipping is to the rect's screen bounding box.
class Mask : public UIBehaviour {
public:
    unsigned uiRole() const override { return kMask; }
    bool showMaskGraphic() const { return show_; }
    void set_showMaskGraphic(bool s) { show_ = s; }

private:
    bool show_ = true;
};
class RectMask2D : public UIBehaviour {
public:
    unsigned uiRole() const override { return kRectMask; }
};

}  // namespace engine
