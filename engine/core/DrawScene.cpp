/*
 * Builds the draw list first, with the view's pixel mapping and viewport, because drawFrame then
 * works from it.
 */
#include "engine/core/DrawScene.h"

#include "engine/core/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawTree.h"

namespace engine {

void drawScene(Renderer& renderer, Node* scene, const View& view) {
    const Rect viewport = view.getViewportInPixels();
    buildDrawList(renderer, scene, view.designToPixels(), &viewport);
    renderer.drawFrame();
}

}  // namespace engine
