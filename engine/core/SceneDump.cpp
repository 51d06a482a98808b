/*
 * Walks the running scene depth first and streams it into a rapidjson writer as it goes, with no
 * document tree in between. makeSceneDump opens the outer object, writes the view sizes, time and
 * audio requests, then passes the scene to writeNodeDump, which calls itself for the children. The
 * helpers that write a key also write its complete value, so they must be called while an object
 * is open and between finished members.
 */
#include "engine/core/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The shortest text that reads back as the same value: dumps stay readable
// ("320", "0.5") and a test can compare what it reads with what the game set.
template <typename Real>
void writeNumber(JsonWriter& writer, Real value) {
    if (!std::isfinite(value)) {
        writer.Null();  // JSON has no NaN or infinity
        return;
    }
    // Whole values go out as integers, so 320.0f becomes 320 and -0.0 becomes 0. The bound keeps
    // the cast within int64_t, where a larger value would be undefined behaviour.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        writer.Int64(static_cast<int64_t>(value));
        return;
    }
    char text[40];
    // 9 significant digits are enough to tell any two floats apart, and 17 any two doubles, so the
    // loop ends with text that reads back equal. 0.1f stops at the first try: %g drops trailing
    // zeros, and "0.1" read back and narrowed to float matches.
    const int maxPrecision = std::is_same_v<Real, float> ? 9 : 17;
    for (int precision = 6; precision <= maxPrecision; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (static_cast<Real>(std::strtod(text, nullptr)) == value) break;
    }
    // Written raw to keep the digits chosen above; the writer's own Double would format the
    // widened float and give 0.10000000149011612 for 0.1f.
    writer.RawValue(text, std::strlen(text), rapidjson::kNumberType);
}

template <typename Real>
void writePair(JsonWriter& writer, const char* key, Real first, Real second) {
    writer.Key(key);
    writer.StartArray();
    writeNumber(writer, first);
    writeNumber(writer, second);
    writer.EndArray();
}

void writeBox(JsonWriter& writer, const Rect& box) {
    writer.Key("box");
    writer.StartArray();
    writeNumber(writer, box.origin.x);
    writeNumber(writer, box.origin.y);
    writeNumber(writer, box.size.width);
    writeNumber(writer, box.size.height);
    writer.EndArray();
}

void writeActionTags(JsonWriter& writer, const Node& node) {
    writer.Key("actions");
    writer.StartArray();
    for (int tag : Engine::getInstance().getActionManager().getRunningActionTags(&node)) writer.Int(tag);
    writer.EndArray();
}

void writeAudio(JsonWriter& writer) {
    writer.Key("audio");
    writer.StartArray();
    if (auto* recorder = dynamic_cast<RecordingAudioPlayer*>(&AudioPlayer::getInstance())) {
        for (const AudioRequest& request : recorder->takeRequests()) {
            writer.StartObject();
            // A stop entry carries neither file nor loop, so a reader must look for "stop" first.
            if (request.stopAll) {
                writer.Key("stop");
                writer.Bool(true);
            } else {
                writer.Key("file");
                writer.String(request.file.c_str(), static_cast<rapidjson::SizeType>(request.file.size()));
                writer.Key("loop");
                writer.Bool(request.loop);
            }
            writer.EndObject();
        }
    }
    writer.EndArray();
}

}  // namespace

void JsonDumpFields::addInt(const char* key, int value) {
    _writer.Key(key);
    _writer.Int(value);
}

void JsonDumpFields::addBool(const char* key, bool value) {
    _writer.Key(key);
    _writer.Bool(value);
}

void JsonDumpFields::addString(const char* key, const std::string& value) {
    _writer.Key(key);
    // The length is passed along so that a zero byte inside the string does not cut it short.
    _writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeNodeDump(JsonWriter& writer, const Node& node) {
    writer.StartObject();
    // Every node's fields go through the writer its class adds its own with.
    JsonDumpFields fields(writer);
    fields.addString("type", node.typeName());
    fields.addInt("tag", node.getTag());
    fields.addInt("z", node.getZOrder());
    writePair(writer, "pos", node.getPositionX(), node.getPositionY());
    writePair(writer, "anchor", node.getAnchorPoint().x, node.getAnchorPoint().y);
    writePair(writer, "size", node.getContentSize().width, node.getContentSize().height);
    writePair(writer, "scale", node.getScaleX(), node.getScaleY());
    writeBox(writer, node.getWorldBoundingBox());
    fields.addBool("visible", node.isVisible());
    fields.addInt("opacity", node.getOpacity());
    fields.addBool("touch", node.takesTouches());
    // The key is left out when there is no picture, whereas "text" below depends on hasText() and
    // so appears even for an empty string.
    if (const std::string image = node.imageFile(); !image.empty()) fields.addString("image", image);
    if (node.hasText()) fields.addString("text", node.text());
    writeActionTags(writer, node);
    // Must run while this node's object is still open. The writer does not reject repeated keys,
    // so a class must pick names not used above, nor "children".
    node.writeDumpFields(fields);
    writer.Key("children");
    writer.StartArray();
    for (const Node* child : node.sortedChildren()) writeNodeDump(writer, *child);
    writer.EndArray();
    writer.EndObject();
}

std::string makeSceneDump() {
    Engine& engine = Engine::getInstance();
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    const View* view = engine.getView();
    // Without a view both sizes are written as [0,0], so the keys are present either way.
    const Size frame = view ? view->getFrameSize() : Size();
    const Size design = view ? view->getDesignResolutionSize() : Size();
    writePair(writer, "frame", frame.width, frame.height);
    writePair(writer, "design", design.width, design.height);
    writer.Key("time");
    writeNumber(writer, engine.getTotalTime());
    writeAudio(writer);
    writer.Key("scene");
    if (const Scene* scene = engine.getRunningScene()) {
        writeNodeDump(writer, *scene);
    } else {
        writer.Null();
    }
    writer.EndObject();
    // Copies the text out, since the buffer ends with this call.
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
