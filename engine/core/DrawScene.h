// Draws a scene as the device's frame: the design area letterboxed into the
// renderer's target by the view's show-all mapping, bars black, then presents
// what it drew (with damage tracking, only what changed since the last frame).
#pragma once

namespace engine {

class Node;
class Renderer;
class View;

void drawScene(Renderer& renderer, Node* scene, const View& view);

}  // namespace engine
