// engine/ui/canvas.h — the root of one screen's widgets: its scale, its camera, its draw order.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"

#include <vector>

namespace engine {

class Graphic;

enum class CanvasRenderMode {
    ScreenSpaceOverlay, ///< drawn over everything; world units are screen pixels
    ScreenSpaceCamera,  ///< a plane `planeDistance` in front of `worldCamera`, filling its view
    WorldSpace,         ///< placed by its own transform and rectangle
};

enum class CanvasScaleMode {
    ConstantPixelSize,   ///< one canvas unit is `scaleFactor` pixels
    ScaleWithScreenSize, ///< the reference resolution is stretched to the screen
};

/// Put it on the root object of a widget tree (with a `RectTransform`). In the screen-space
/// modes the canvas sets its own rectangle and placement from the screen size (`Screen`) each
/// time a widget below asks for its layout. Canvases below another canvas are part of it.
class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// The camera of the camera mode, and the event camera of a world-space canvas (the main
    /// camera when unset). Without a camera the camera mode behaves as an overlay.
    Ref<Camera> worldCamera;
    /// In m, camera mode.
    float planeDistance = 100;
    /// Higher draws later (on top) among canvases of the same kind.
    int sortingOrder = 0;
    /// Whether widgets of this canvas take pointer input at all.
    bool receivesPointerInput = true;

    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    /// ConstantPixelSize: pixels per canvas unit.
    float constantScaleFactor = 1;
    /// ScaleWithScreenSize: the layout's design size in canvas units.
    Vec2 referenceResolution{800, 600};
    /// ScaleWithScreenSize: 0 follows the screen's width, 1 its height, in between a blend.
    float matchWidthOrHeight = 0;
    /// ScaleWithScreenSize: follow whichever of width and height keeps the whole reference
    /// resolution on screen (`matchWidthOrHeight` is then unused), so a layout made for the
    /// reference fits every aspect.
    bool expandToFitReference = false;

    /// Pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    /// The rectangle size in canvas units (screen-space modes: the screen or camera view).
    [[nodiscard]] Vec2 canvasSize() const;
    [[nodiscard]] bool isRootCanvas() const;
    /// The camera that turns screen points into this canvas's world; null for an overlay.
    [[nodiscard]] Camera* eventCamera() const;
    /// True in the screen-space modes, where the canvas owns its rectangle.
    [[nodiscard]] bool drivesRectangle() const;
    /// Writes the root's placement and scale from the screen; called through the layout.
    void placeRoot() const;

    /// Enabled root canvases, bottom first: camera and world canvases by camera depth, then
    /// overlays; within a kind by `sortingOrder`, then by creation.
    static void rootCanvasesInDrawOrder(std::vector<Canvas*>& out);
    /// Every drawn graphic of this canvas in drawing order (hierarchy order, parents first).
    void graphicsInDrawOrder(std::vector<Graphic*>& out) const;
    /// Every drawn graphic of every canvas in drawing order, bottom first; `out` is reused.
    static void allGraphicsInDrawOrder(std::vector<Graphic*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Camera* screenCamera() const;
};

} // namespace engine
