/*
 * Turns a JSON layout into a tree of nodes, or lists the pictures such a layout names without
 * building it. The text is parsed into a document, which TreeBuilder walks recursively: build
 * makes a node by its type, applies the shared properties, then builds and adds its children. A
 * failure unwinds to the top as null, and the problem the builder kept becomes the log line. The
 * picture walk shares the parsing and the animation loading, but skips malformed parts instead of
 * failing.
 */
#include "engine/readers/LayoutReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

#include "engine/base/Log.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

using Value = rapidjson::Value;

// The keys that name a widget's picture.
constexpr const char* kImageKey = "image";
constexpr const char* kBackgroundImageKey = "bgImage";

// An animation's data comes from its file unless a loaded one has its name already.
void loadAnimationData(const std::string& armature, const std::optional<std::string>& file) {
    // With neither a file nor a cached entry nothing is loaded, and nothing is reported here. The
    // check by name keeps a second layout with the same armature from adding its file again.
    SkeletalAnimationCache& cache = SkeletalAnimationCache::getInstance();
    if (file && !cache.find(armature)) cache.addFile(*file);
}

// Reads one widget object after another; the first problem is kept (with the
// JSON path of the widget) for the single log line a failed load writes.
class TreeBuilder {
  public:
    // Null means failure, with the reason left in problem(). `where` is the JSON path of the
    // object, empty for the root.
    Node* build(const Value& object, const std::string& where);
    const std::string& problem() const { return _problem; }

  private:
    // Returns false so that a reader can return it directly. Later calls do not overwrite the
    // text, so the innermost cause survives while callers add their own message on the way out. A
    // wrong 'font' in the root's second child gives "/children/1: 'font' must be a string".
    bool reject(const std::string& where, const std::string& what) {
        if (_problem.empty()) _problem = (where.empty() ? "root" : where) + ": " + what;
        return false;
    }
    Node* fail(const std::string& where, const std::string& what) {
        reject(where, what);
        return nullptr;
    }
    // The make functions read the keys that belong to one type of widget; keys shared by all types
    // are left to applyCommon.
    Node* makeKind(const std::string& type, const Value& object, const std::string& where);
    Node* makeLayout(const Value& object, const std::string& where);
    Node* makeButton(const Value& object, const std::string& where);
    Node* makeText(const Value& object, const std::string& where);
    Node* makeSkeleton(const Value& object, const std::string& where);
    bool applyCommon(Node* node, const std::string& type, const Value& object, const std::string& where);
    bool applyWidget(Node* node, const Value& object, const std::string& where);
    bool addChildren(Node* node, const Value& object, const std::string& where);

    // Typed readers: nullopt when the key is absent, a problem when it has the wrong type.
    bool readNumber(const Value& o, const char* key, const std::string& where, std::optional<float>* out);
    bool readInt(const Value& o, const char* key, const std::string& where, std::optional<int>* out);
    bool readBool(const Value& o, const char* key, const std::string& where, std::optional<bool>* out);
    bool readString(const Value& o, const char* key, const std::string& where,
                    std::optional<std::string>* out);
    bool readPair(const Value& o, const char* key, const std::string& where, std::optional<Vec2>* out);
    bool readColor(const Value& o, const char* key, const std::string& where, std::optional<Color3B>* out);

    std::string _problem;
};

// As in the other readers, an absent key returns true and leaves `out` empty; false is kept for a
// wrong type. Whole numbers are accepted too.
bool TreeBuilder::readNumber(const Value& o, const char* key, const std::string& where,
                             std::optional<float>* out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsNumber()) return reject(where, std::string("'") + key + "' must be a number");
    *out = o[key].GetFloat();
    return true;
}

// Stricter than readNumber: RapidJSON holds 3.0 as a double, so it is rejected, and so is a value
// beyond the range of int.
bool TreeBuilder::readInt(const Value& o, const char* key, const std::string& where,
                          std::optional<int>* out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsInt()) return reject(where, std::string("'") + key + "' must be an integer");
    *out = o[key].GetInt();
    return true;
}

bool TreeBuilder::readBool(const Value& o, const char* key, const std::string& where,
                           std::optional<bool>* out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsBool()) return reject(where, std::string("'") + key + "' must be true or false");
    *out = o[key].GetBool();
    return true;
}

// Copied with its length, so a string containing a null character is not cut short.
bool TreeBuilder::readString(const Value& o, const char* key, const std::string& where,
                             std::optional<std::string>* out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsString()) return reject(where, std::string("'") + key + "' must be a string");
    *out = std::string(o[key].GetString(), o[key].GetStringLength());
    return true;
}

bool TreeBuilder::readPair(const Value& o, const char* key, const std::string& where,
                           std::optional<Vec2>* out) {
    if (!o.HasMember(key)) return true;
    const Value& v = o[key];
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
        return reject(where, std::string("'") + key + "' must be [number, number]");
    }
    *out = Vec2(v[0].GetFloat(), v[1].GetFloat());
    return true;
}

bool TreeBuilder::readColor(const Value& o, const char* key, const std::string& where,
                            std::optional<Color3B>* out) {
    if (!o.HasMember(key)) return true;
    const Value& v = o[key];
    // `ok` is also the loop's condition, so elements are read only from an array of three, and the
    // first bad one ends the check. [255, 128, 0] passes; [256, 0, 0] and [1.5, 0, 0] do not. The
    // range check is what keeps the casts below from changing a value.
    bool ok = v.IsArray() && v.Size() == 3;
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
        ok = v[i].IsInt() && v[i].GetInt() >= 0 && v[i].GetInt() <= 255;
    if (!ok) return reject(where, std::string("'") + key + "' must be [r, g, b] in 0..255");
    *out = Color3B(static_cast<uint8_t>(v[0].GetInt()), static_cast<uint8_t>(v[1].GetInt()),
                   static_cast<uint8_t>(v[2].GetInt()));
    return true;
}

// The order matters: the maker sets what its type needs, the common properties come next and may
// override that, and the children are added last. 'type' and 'tag' are required on every widget,
// the root included.
Node* TreeBuilder::build(const Value& object, const std::string& where) {
    if (!object.IsObject()) return fail(where, "a widget must be a JSON object");
    if (!object.HasMember("type") || !object["type"].IsString())
        return fail(where, "'type' must be a string");
    if (!object.HasMember("tag") || !object["tag"].IsInt()) return fail(where, "'tag' must be an integer");
    std::string type = object["type"].GetString();
    Node* node = makeKind(type, object, where);
    if (!node) return fail(where, "cannot make a " + type);  // the first problem stays the one logged
    node->setTag(object["tag"].GetInt());
    if (!applyCommon(node, type, object, where) || !addChildren(node, object, where)) return nullptr;
    return node;
}

// Type names are matched exactly, case included. An unknown one fails the whole load rather than
// leaving a gap in the tree.
Node* TreeBuilder::makeKind(const std::string& type, const Value& object, const std::string& where) {
    if (type == "Node") return Node::create();
    if (type == "Layout") return makeLayout(object, where);
    if (type == "Button") return makeButton(object, where);
    if (type == "Text") return makeText(object, where);
    if (type == "Skeleton") return makeSkeleton(object, where);
    if (type == "ImageView" || type == "Sprite") {
        std::optional<std::string> image;
        if (!readString(object, kImageKey, where, &image)) return nullptr;
        if (type == "Sprite") return image ? Sprite::create(*image) : Sprite::create();
        return image ? ImageView::create(*image) : ImageView::create();
    }
    return fail(where, "unknown widget type '" + type + "'");
}

// The keys are all read before the Layout is made, so a wrong type stops here with nothing
// created.
Node* TreeBuilder::makeLayout(const Value& object, const std::string& where) {
    std::optional<std::string> bgImage;
    std::optional<Color3B> bgColor;
    std::optional<int> bgOpacity;
    std::optional<bool> clip;
    if (!readString(object, kBackgroundImageKey, where, &bgImage) ||
        !readColor(object, "bgColor", where, &bgColor) || !readInt(object, "bgOpacity", where, &bgOpacity) ||
        !readBool(object, "clip", where, &clip)) {
        return nullptr;
    }
    Layout* layout = Layout::create();
    if (!layout) return fail(where, "cannot make a Layout");
    if (bgImage) {
        layout->setBackgroundImage(*bgImage);
        // The layout takes the size of its picture; a 'size' key, applied later by applyCommon,
        // replaces it.
        layout->setContentSize(layout->getBackgroundImageTextureSize());
    }
    if (bgColor) {
        layout->setBackgroundColorType(Layout::BackgroundColorType::Solid);
        layout->setBackgroundColor(*bgColor);
    }
    // Clamped before the cast, which would otherwise wrap: 300 becomes 255 rather than 44, and -1
    // becomes 0 rather than 255.
    if (bgOpacity) layout->setBackgroundColorOpacity(static_cast<uint8_t>(std::clamp(*bgOpacity, 0, 255)));
    if (clip) layout->setClippingEnabled(*clip);
    return layout;
}

Node* TreeBuilder::makeButton(const Value& object, const std::string& where) {
    std::optional<std::string> image, title, font;
    std::optional<float> fontSize;
    std::optional<Color3B> titleColor;
    if (!readString(object, kImageKey, where, &image) || !readString(object, "title", where, &title) ||
        !readString(object, "font", where, &font) || !readNumber(object, "fontSize", where, &fontSize) ||
        !readColor(object, "titleColor", where, &titleColor)) {
        return nullptr;
    }
    Button* button = image ? Button::create(*image) : Button::create();
    if (!button) return fail(where, "cannot make a Button");
    // Font, size and colour only take effect together with a title; without one they are
    // type-checked and then ignored.
    if (title) {
        button->setTitleFontName(font.value_or("Arial"));
        button->setTitleFontSize(fontSize.value_or(24));
        button->setTitleColor(titleColor.value_or(Color3B::WHITE));
        button->setTitleText(*title);
    }
    return button;
}

Node* TreeBuilder::makeText(const Value& object, const std::string& where) {
    std::optional<std::string> text, font, align;
    std::optional<float> fontSize;
    std::optional<Vec2> area;
    if (!readString(object, "text", where, &text) || !readString(object, "font", where, &font) ||
        !readNumber(object, "fontSize", where, &fontSize) || !readPair(object, "area", where, &area) ||
        !readString(object, "align", where, &align)) {
        return nullptr;
    }
    // A missing 'align' and an explicit "left" both keep this default. The last branch below only
    // rejects other words, such as "middle".
    TextAlignment alignment = TextAlignment::Left;
    if (align && *align == "center") {
        alignment = TextAlignment::Center;
    } else if (align && *align == "right") {
        alignment = TextAlignment::Right;
    } else if (align && *align != "left") {
        return fail(where, "'align' must be left, center or right");
    }
    Text* widget = Text::create(text.value_or(""), font.value_or("Arial"), fontSize.value_or(24));
    if (!widget) return fail(where, "cannot make a Text");
    widget->setTextHorizontalAlignment(alignment);
    if (area) widget->setTextAreaSize(Size(area->x, area->y));
    return widget;
}

// 'file' may be left out when the armature is already cached. The data is loaded before create()
// asks for the armature by name.
Node* TreeBuilder::makeSkeleton(const Value& object, const std::string& where) {
    std::optional<std::string> armature, file;
    if (!readString(object, "armature", where, &armature) || !readString(object, "file", where, &file)) {
        return nullptr;
    }
    if (!armature) return fail(where, "a Skeleton needs 'armature'");
    loadAnimationData(*armature, file);
    SkeletalAnimation* animation = SkeletalAnimation::create(*armature);
    if (!animation) return fail(where, "no animation named '" + *armature + "'");
    return animation;
}

// Reads and checks the shared keys first, then sets only those present. A wrong type among them
// therefore leaves the node untouched, and absent keys leave it as its maker did.
bool TreeBuilder::applyCommon(Node* node, const std::string& type, const Value& object,
                              const std::string& where) {
    std::optional<Vec2> pos, anchor, size, scalePair;
    std::optional<float> scale;
    std::optional<bool> visible;
    std::optional<int> opacity;
    std::optional<Color3B> color;
    if (!readPair(object, "pos", where, &pos) || !readPair(object, "anchor", where, &anchor) ||
        !readPair(object, "size", where, &size) || !readBool(object, "visible", where, &visible) ||
        !readInt(object, "opacity", where, &opacity) || !readColor(object, "color", where, &color)) {
        return false;
    }
    std::optional<int> z;  // applied by the parent when it adds this node
    // Checking the type here lets addChildren read the key again without looking at the result. On
    // the root, 'z' is checked but not used.
    if (!readInt(object, "z", where, &z)) return false;
    // 'scale' takes two forms: 0.5 scales both axes alike, [1, 2] sets x and y separately.
    // Whatever is not a number goes to readPair, so a string is reported as "'scale' must be
    // [number, number]".
    if (object.HasMember("scale") && object["scale"].IsNumber()) {
        scale = object["scale"].GetFloat();
    } else if (object.HasMember("scale") && !readPair(object, "scale", where, &scalePair)) {
        return false;
    }
    if (anchor) node->setAnchorPoint(*anchor);
    if (size) node->setContentSize(Size(size->x, size->y));
    if (pos) node->setPosition(*pos);
    if (scale) node->setScale(*scale);
    if (scalePair) node->setScale(scalePair->x, scalePair->y);
    if (visible) node->setVisible(*visible);
    if (opacity) node->setOpacity(static_cast<uint8_t>(std::clamp(*opacity, 0, 255)));
    // On a Text, 'color' means the text colour, fully opaque; on other types it is the node's own
    // colour. The cast relies on makeKind returning a Text for exactly this type name.
    if (color && type == "Text") {
        static_cast<Text*>(node)->setTextColor(Color4B(*color, 255));
    } else if (color) {
        node->setColor(*color);
    }
    return applyWidget(node, object, where);
}

// Touch keys only mean something on widgets; on plain nodes and sprites they are ignored.
bool TreeBuilder::applyWidget(Node* node, const Value& object, const std::string& where) {
    // Both keys are read before the cast, so a wrong type fails the load even on a node that
    // ignores them.
    std::optional<bool> touch, swallow;
    if (!readBool(object, "touch", where, &touch) || !readBool(object, "swallow", where, &swallow))
        return false;
    Widget* widget = dynamic_cast<Widget*>(node);
    if (!widget) return true;
    if (touch) widget->setTouchEnabled(*touch);
    if (swallow) widget->setSwallowTouches(*swallow);
    return true;
}

bool TreeBuilder::addChildren(Node* node, const Value& object, const std::string& where) {
    if (!object.HasMember("children")) return true;
    const Value& children = object["children"];
    if (!children.IsArray()) return reject(where, "'children' must be an array");
    for (rapidjson::SizeType i = 0; i < children.Size(); ++i) {
        // The path grows by one step per level: the first child of the root's third child is
        // "/children/2/children/0". One failed child fails its parent, and so the whole tree.
        Node* child = build(children[i], where + "/children/" + std::to_string(i));
        if (!child) return false;
        std::optional<int> z;
        // build has accepted this child, so it is an object whose 'z' is absent or an integer, and
        // the result needs no check. Absent means 0.
        readInt(children[i], "z", where, &z);
        node->addChild(child, z.value_or(0));
    }
    return true;
}

// Adds the pictures of a widget and its children, skipping whatever is not
// well formed (a load reports that).
void addPictures(const Value& object, std::vector<std::string>& pictures) {
    if (!object.IsObject()) return;
    auto add = [&pictures](const std::string& picture) {
        if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
            pictures.push_back(picture);
    };
    // Gives nullopt for a missing key and for a wrong type alike, which is how malformed values
    // are passed over.
    auto text = [&object](const char* key) {
        return object.HasMember(key) && object[key].IsString()
                   ? std::optional<std::string>(object[key].GetString())
                   : std::nullopt;
    };
    // Both keys are tried whatever the widget's type, so a picture named on a type that does not
    // use it is listed as well.
    for (const char* key : {kImageKey, kBackgroundImageKey}) {
        if (std::optional<std::string> picture = text(key)) add(*picture);
    }
    // The data has to be in the cache before its pictures are asked for, so the file is loaded as
    // makeSkeleton would. A missing 'type' compares unequal to "Skeleton".
    if (std::optional<std::string> armature = text("armature"); armature && text("type") == "Skeleton") {
        loadAnimationData(*armature, text("file"));
        for (const std::string& picture : SkeletalAnimationCache::getInstance().pictures(*armature))
            add(picture);
    }
    if (object.HasMember("children") && object["children"].IsArray()) {
        for (const Value& child : object["children"].GetArray()) addPictures(child, pictures);
    }
}

// Logs a failed read itself, so callers only have to stop.
std::optional<std::string> readLayoutFile(const std::string& file) {
    std::optional<std::string> contents = FileUtils::getContents(file);
    if (!contents) engine::log("LAYOUT: cannot read '%s'", file.c_str());
    return contents;
}

bool parseLayout(const std::string& json, const std::string& name, rapidjson::Document& document) {
    JsonError error;
    if (parseJson(json, document, error)) return true;
    engine::log("LAYOUT: '%s' is not valid JSON (offset %zu: %s)", name.c_str(), error.offset,
                error.reason.c_str());
    return false;
}

}  // namespace

Node* LayoutReader::load(const std::string& file) {
    std::optional<std::string> contents = readLayoutFile(file);
    return contents ? loadFromString(*contents, file) : nullptr;
}

// An unreadable file and invalid JSON both give an empty list, as does a layout without pictures;
// only the log tells them apart.
std::vector<std::string> LayoutReader::pictures(const std::string& file) {
    std::vector<std::string> pictures;
    rapidjson::Document document;
    std::optional<std::string> contents = readLayoutFile(file);
    if (contents && parseLayout(*contents, file, document)) addPictures(document, pictures);
    return pictures;
}

Node* LayoutReader::loadFromString(const std::string& json, const std::string& name) {
    rapidjson::Document document;
    if (!parseLayout(json, name, document)) return nullptr;
    // Each load needs a new builder, because the problem it keeps is never cleared.
    TreeBuilder builder;
    Node* root = builder.build(document, "");
    if (!root) engine::log("LAYOUT: '%s' is malformed (%s)", name.c_str(), builder.problem().c_str());
    return root;
}

Node* findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    // A child's whole subtree is searched before the next child, so among nodes sharing a tag the
    // earliest in that order is returned.
    for (Node* child : root->getChildren()) {
        if (Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace engine
