#pragma once
// Builds one frame's DrawList (back to front) from the loaded scenes:
//  1. every enabled camera, lower depth first; for each:
//     a. its background colour over its viewport when it clears with a solid colour,
//     b. the world renderers on layers in its culling mask together with its ScreenSpaceCamera
//        canvases and the WorldSpace canvases it sees, by sorting layer, order in layer,
//        distance from the camera (farther first; a canvas's is its root's), then hierarchy
//        order (DrawSortKey), clipped to its viewport. So a particle system at order 1010
//        draws over a camera canvas at order 0, and a sprite at -1 under it;
//  2. the ScreenSpaceOverlay canvases (and camera canvases without a camera), by sorting
//     layer, order, then hierarchy order.
// Within a canvas, graphics draw in hierarchy order; nested canvases that override sorting
// draw as canvases of their own. Alpha is multiplied by the canvas groups above each graphic;
// masks clip through the commands' clip rectangles.
//
// Root canvases are laid out for the given screen size first. The draw list is cleared and
// refilled; reusing one DrawList keeps its memory, so a steady frame allocates next to nothing.
// Texture pointers in the list stay valid until the end of the frame.
#include "engine/render/DrawList.h"

namespace engine {

class Engine;

class RenderPipeline {
public:
    static void BuildFrame(Engine& engine, DrawList& out, int screenWidth, int screenHeight);
};

} // namespace engine
