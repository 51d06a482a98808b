// The scene dump: what a player would see, as one JSON object, for the
// headless runner's `dump` command and for tests that inspect the table.
//   {"frame":[W,H], "design":[w,h], "time":T, "audio":[...], "scene":NODE}
// A NODE lists its kind, tag, geometry (with its box in design points of the
// whole window), visibility, opacity, touch, picture, text, running action
// tags, what its class adds (Node::writeDumpFields) and its children in draw
// order. Reads the engine, so call it on the rendering thread.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

// Writes one NODE object (with its whole subtree) into the writer.
void writeNodeDump(JsonWriter& writer, const Node& node);

// The whole dump as one line of JSON ("scene" is null without a running
// scene). Takes the effect requests recorded since the previous dump when the
// recording audio player is installed; "audio" is empty otherwise.
std::string makeSceneDump();

}  // namespace engine
