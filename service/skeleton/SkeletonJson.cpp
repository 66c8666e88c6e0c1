/*
 * Reads a skeleton description from JSON text into a SkeletonData, resolving names to indices and
 * pointers on the way. The text is first parsed into a jsoncpp tree, which Reader then walks in
 * dependency order: bones, slots, skins, events, animations. Wrongly typed optional values mostly
 * fall back to defaults, broken references and unusable keys abort the read, and features that are
 * not supported are noted and left out. Failures travel as exceptions up to SkeletonJson::read,
 * which turns them into a null result and an error text.
 */
#include "service/skeleton/SkeletonJson.h"

#include "service/skeleton/Atlas.h"
#include "service/skeleton/AttachmentTimeline.h"
#include "service/skeleton/BoundingBoxAttachment.h"
#include "service/skeleton/ColorTimeline.h"
#include "service/skeleton/CurveTimeline.h"
#include "service/skeleton/DrawOrderTimeline.h"
#include "service/skeleton/EventTimeline.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/RotateTimeline.h"
#include "service/skeleton/ScaleTimeline.h"
#include "service/skeleton/TranslateTimeline.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <sstream>

namespace mvskeleton {

namespace {

// Thrown inside the reader only; read turns it into the error text.
struct ReadError {
    // Becomes the caller's error text, apart from trailing line breaks and spaces.
    std::string reason;
};

// Marked noreturn so that callers can go on using a checked index or pointer without a dead return
// after the call.
[[noreturn]] void fail(const std::string& reason) {
    throw ReadError{reason};
}

// Members are looked up only on objects: jsoncpp refuses lookups on other values.
const Json::Value* member(const Json::Value& object, const char* key) {
    if (!object.isObject()) {
        return nullptr;
    }
    // find takes the key as a begin and end pointer and gives null when the member is absent.
    return object.find(key, key + std::char_traits<char>::length(key));
}

// Numbers that are missing, of another type or not finite read as the fallback.
float numberOr(const Json::Value& object, const char* key, float fallback) {
    const Json::Value* value = member(object, key);
    if (!value || !value->isNumeric()) {
        return fallback;
    }
    const double number = value->asDouble();
    // The bound lies just below the largest float, about 3.4028e38, because converting a double
    // outside float's range is undefined. A value of 1e39 therefore reads as the fallback.
    return std::isfinite(number) && std::fabs(number) <= 3.4e38 ? static_cast<float>(number) : fallback;
}

// Fractions are cut towards zero, so 2.9 reads as 2. Unlike numberOr, a finite value out of range
// is pulled to the nearest limit instead of replaced by the fallback: 1e12 reads as INT_MAX.
int integerOr(const Json::Value& object, const char* key, int fallback) {
    const Json::Value* value = member(object, key);
    if (!value || !value->isNumeric()) {
        return fallback;
    }
    const double number = value->asDouble();
    // The clamp must come before the cast, since converting a double that does not fit an int is
    // undefined.
    return std::isfinite(number) ? static_cast<int>(std::clamp(number, double{INT_MIN}, double{INT_MAX})) : fallback;
}

std::string stringOr(const Json::Value& object, const char* key, const std::string& fallback) {
    const Json::Value* value = member(object, key);
    // Numbers and other types are not converted to text; they give the fallback, as a missing
    // member does.
    return value && value->isString() ? value->asString() : fallback;
}

// Other parts refer to bones and slots by name, so an empty, missing or non-string name ends the
// read. The second argument only words the error.
std::string requiredName(const Json::Value& object, const char* what) {
    const std::string name = stringOr(object, "name", "");
    if (name.empty()) {
        fail(std::string(what) + " without a name");
    }
    return name;
}

// "rrggbb" or "rrggbbaa".
Color colorOr(const Json::Value& object, const char* key, Color fallback) {
    const Json::Value* value = member(object, key);
    if (!value || !value->isString()) {
        return fallback;
    }
    const std::string text = value->asString();
    // The digits are checked up front because strtoul would quietly stop at a bad one. isxdigit
    // needs the cast: a negative char is outside the range it accepts.
    if ((text.size() != 6 && text.size() != 8) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        fail("bad colour \"" + text + "\"");
    }
    // Alpha starts at 1, so six digits give an opaque colour. For "ff8000" the pairs are 255, 128
    // and 0, giving 1, about 0.502 and 0.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i * 2 < text.size(); ++i) {
        channels[i] = static_cast<float>(std::strtoul(text.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Holds the state of one read: the data being built, the atlas to find regions in and the list of
// skipped features. Its methods look names up in what earlier steps have already stored in mData,
// so their order matters.
class Reader {
public:
    // Both pointers are borrowed and may be null: without an atlas a region attachment fails, and
    // without a list skipped features go unreported.
    Reader(const Atlas* atlas, std::vector<std::string>* unsupported) : mAtlas(atlas), mUnsupported(unsupported) {}

    std::unique_ptr<SkeletonData> read(const Json::Value& root) {
        if (!root.isObject()) {
            fail("the skeleton is not a JSON object");
        }
        mData = std::make_unique<SkeletonData>();
        // Each step relies on those before it: slots name bones, skins name slots, and animations
        // name bones, slots and events.
        readBones(root);
        readSlots(root);
        for (const char* constraints : {"ik", "transform", "path"}) {
            const Json::Value* list = member(root, constraints);
            // An empty list has no effect on the skeleton, so it is not reported.
            if (list && list->isArray() && !list->empty()) {
                skip(std::string(constraints) + " constraints");
            }
        }
        readSkins(root);
        readEvents(root);
        readAnimations(root);
        return std::move(mData);
    }

private:
    void skip(const std::string& what) {
        // A feature is listed once however often it occurs, which keeps the list short for a file
        // with hundreds of mesh attachments.
        if (mUnsupported && std::find(mUnsupported->begin(), mUnsupported->end(), what) == mUnsupported->end()) {
            mUnsupported->push_back(what);
        }
    }

    // The value when it is an array, else an empty one.
    static const Json::Value& listOr(const Json::Value& value) {
        // Static because a reference is returned and must outlive the call; the same goes for the
        // empty object in objectOr.
        static const Json::Value empty(Json::arrayValue);
        return value.isArray() ? value : empty;
    }

    static const Json::Value& arrayOr(const Json::Value& object, const char* key) {
        const Json::Value* value = member(object, key);
        // nullSingleton supplies a lasting null value for a missing member, where a temporary
        // would leave the returned reference dangling.
        return listOr(value ? *value : Json::Value::nullSingleton());
    }

    static const Json::Value& objectOr(const Json::Value& object, const char* key) {
        static const Json::Value empty(Json::objectValue);
        const Json::Value* value = member(object, key);
        return value && value->isObject() ? *value : empty;
    }

    void readBones(const Json::Value& root) {
        for (const Json::Value& item : arrayOr(root, "bones")) {
            BoneData bone;
            bone.name = requiredName(item, "a bone");
            // A bone with no parent member keeps index -1 and is a root. A parent that is not a
            // string reads as an empty name, which no bone can have, and so fails.
            if (const Json::Value* parent = member(item, "parent")) {
                const std::string parentName = parent->isString() ? parent->asString() : std::string();
                // Only bones read so far count: a parent must be listed before its children.
                bone.parentIndex = mData->findBoneIndex(parentName);
                if (bone.parentIndex < 0) {
                    fail("Parent bone not found: " + parentName);
                }
            }
            bone.length = numberOr(item, "length", 0.0f);
            bone.x = numberOr(item, "x", 0.0f);
            bone.y = numberOr(item, "y", 0.0f);
            bone.rotation = numberOr(item, "rotation", 0.0f);
            bone.scaleX = numberOr(item, "scaleX", 1.0f);
            bone.scaleY = numberOr(item, "scaleY", 1.0f);
            // Zero shear is the default and changes nothing, so only a non-zero value is reported.
            // The bone itself is still read, without its shear.
            if (numberOr(item, "shearX", 0.0f) != 0.0f || numberOr(item, "shearY", 0.0f) != 0.0f) {
                skip("bone shear");
            }
            if (member(item, "inheritRotation") || member(item, "inheritScale") ||
                stringOr(item, "transform", "normal") != "normal") {
                skip("bone inheritance modes");
            }
            // Stored after the parent lookup, so a bone cannot find itself as its parent.
            mData->bones.push_back(std::move(bone));
        }
    }

    void readSlots(const Json::Value& root) {
        for (const Json::Value& item : arrayOr(root, "slots")) {
            SlotData slot;
            slot.name = requiredName(item, "a slot");
            const std::string boneName = stringOr(item, "bone", "");
            // A slot must have a bone: a missing member reads as an empty name, which matches
            // none.
            slot.boneIndex = mData->findBoneIndex(boneName);
            if (slot.boneIndex < 0) {
                fail("Slot bone not found: " + boneName);
            }
            slot.color = colorOr(item, "color", Color());
            // Kept as a name and not checked here, since the skins are read later.
            slot.attachmentName = stringOr(item, "attachment", "");
            if (stringOr(item, "blend", "normal") != "normal" || member(item, "additive")) {
                skip("slot blend modes");
            }
            if (member(item, "dark")) {
                skip("two-colour slots");
            }
            mData->slots.push_back(std::move(slot));
        }
    }

    // The older exports map skin names to their attachments, the newer list skins with a name.
    void readSkins(const Json::Value& root) {
        const Json::Value* skins = member(root, "skins");
        if (!skins) {
            return;
        }
        if (skins->isObject()) {
            for (auto it = skins->begin(); it != skins->end(); ++it) {
                // In the older form the member name is the skin's name and its value maps slots
                // directly to attachments.
                readSkin(it.name(), *it);
            }
        } else if (skins->isArray()) {
            for (const Json::Value& item : *skins) {
                // In the newer form the slot map sits one level deeper; a skin without one is
                // still added, with no attachments.
                readSkin(requiredName(item, "a skin"), objectOr(item, "attachments"));
            }
        }
    }

    // Reads a map of slot names to maps of attachment names. An unknown slot ends the read, while
    // a slot value that is not an object adds nothing.
    void readSkin(const std::string& name, const Json::Value& slots) {
        auto skin = std::make_unique<Skin>(name);
        for (auto slotIt = slots.begin(); slots.isObject() && slotIt != slots.end(); ++slotIt) {
            const int slotIndex = mData->findSlotIndex(slotIt.name());
            if (slotIndex < 0) {
                fail("Skin '" + name + "': slot not found: " + slotIt.name());
            }
            const Json::Value& attachments = *slotIt;
            for (auto it = attachments.begin(); attachments.isObject() && it != attachments.end(); ++it) {
                // Null means an unsupported kind that has been noted already, so the skin simply
                // lacks that attachment.
                if (std::unique_ptr<Attachment> attachment = readAttachment(it.name(), *it)) {
                    skin->addAttachment(slotIndex, it.name(), std::move(attachment));
                }
            }
        }
        if (name == "default") {
            // Taking the raw pointer before the move is fine: moving the unique_ptr hands over
            // ownership but leaves the skin at its address.
            mData->defaultSkin = skin.get();
        }
        mData->skins.push_back(std::move(skin));
    }

    // Builds an attachment by its type, region when none is given. Returns null for kinds that are
    // skipped; a region missing from the atlas or a vertex that is not a number fails the whole
    // read.
    std::unique_ptr<Attachment> readAttachment(const std::string& name, const Json::Value& item) {
        const std::string type = stringOr(item, "type", "region");
        if (type == "region") {
            auto region = std::make_unique<RegionAttachment>();
            region->name = name;
            // The image is looked up by "path", else by "name", else by the key in the skin. The
            // attachment itself keeps the skin's key, which is the name it is registered under.
            const std::string path = stringOr(item, "path", stringOr(item, "name", name));
            region->region = mAtlas ? mAtlas->findRegion(path) : nullptr;
            if (!region->region) {
                fail("Region not found: " + path);
            }
            region->x = numberOr(item, "x", 0.0f);
            region->y = numberOr(item, "y", 0.0f);
            region->rotation = numberOr(item, "rotation", 0.0f);
            region->scaleX = numberOr(item, "scaleX", 1.0f);
            region->scaleY = numberOr(item, "scaleY", 1.0f);
            region->width = numberOr(item, "width", 32.0f);
            region->height = numberOr(item, "height", 32.0f);
            region->color = colorOr(item, "color", Color());
            // Must follow the assignments above: the corners are computed from the region, size,
            // scale, rotation and position.
            region->updateCorners();
            return region;
        }
        if (type == "boundingbox") {
            auto box = std::make_unique<BoundingBoxAttachment>();
            box->name = name;
            for (const Json::Value& value : arrayOr(item, "vertices")) {
                if (!value.isNumeric()) {
                    fail("Bounding box '" + name + "': a vertex is not a number");
                }
                // Clamped to stay within float's range, so the conversion is defined.
                box->vertices.push_back(static_cast<float>(std::clamp(value.asDouble(), -3.4e38, 3.4e38)));
            }
            // A plain box has two numbers per vertex. With vertexCount 4, a list of 8 numbers is
            // plain, while a longer one carries weights and is skipped. Without a count, half the
            // list length is assumed, so an odd list fails the comparison and is skipped too.
            const int vertexCount = integerOr(item, "vertexCount", static_cast<int>(box->vertices.size() / 2));
            // A negative count becomes 0 first; cast directly, it would turn into a huge unsigned
            // number.
            if (static_cast<size_t>(std::max(vertexCount, 0)) * 2 != box->vertices.size()) {
                skip("weighted bounding boxes");
                return nullptr;
            }
            return box;
        }
        if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
            skip("mesh attachments");
        } else {
            skip(type + " attachments");
        }
        return nullptr;
    }

    void readEvents(const Json::Value& root) {
        const Json::Value& events = objectOr(root, "events");
        for (auto it = events.begin(); it != events.end(); ++it) {
            // Each event gets its own allocation, so the pointers that animation keys take to it
            // stay valid as the list grows.
            auto event = std::make_unique<EventData>();
            event->name = it.name();
            event->intValue = integerOr(*it, "int", 0);
            event->floatValue = numberOr(*it, "float", 0.0f);
            event->stringValue = stringOr(*it, "string", "");
            mData->events.push_back(std::move(event));
        }
    }

    void readAnimations(const Json::Value& root) {
        const Json::Value& animations = objectOr(root, "animations");
        for (auto it = animations.begin(); it != animations.end(); ++it) {
            // Set before the timelines are read because failInAnimation puts it in front of its
            // reasons.
            mAnimationName = it.name();
            auto animation = std::make_unique<Animation>();
            animation->name = it.name();
            readAnimation(*it, *animation);
            for (const std::unique_ptr<Timeline>& timeline : animation->timelines) {
                // The animation lasts as long as its longest timeline: with timelines ending at
                // 0.5 and 1.25 the duration becomes at least 1.25.
                animation->duration = std::max(animation->duration, timeline->getDuration());
            }
            mData->animations.push_back(std::move(animation));
        }
    }

    [[noreturn]] void failInAnimation(const std::string& reason) const {
        fail("Animation '" + mAnimationName + "': " + reason);
    }

    // Appends timelines in the order bones, slots, drawing order, events. An unknown bone or slot
    // name ends the read, while an unknown kind of timeline is noted and left out.
    void readAnimation(const Json::Value& item, Animation& animation) {
        const Json::Value& bones = objectOr(item, "bones");
        for (auto it = bones.begin(); it != bones.end(); ++it) {
            const int boneIndex = mData->findBoneIndex(it.name());
            if (boneIndex < 0) {
                failInAnimation("bone not found: " + it.name());
            }
            const Json::Value& timelines = *it;
            for (auto timeline = timelines.begin(); timelines.isObject() && timeline != timelines.end(); ++timeline) {
                const std::string kind = timeline.name();
                if (kind == "rotate") {
                    auto rotate = std::make_unique<RotateTimeline>();
                    rotate->boneIndex = boneIndex;
                    // The angle is added to the setup rotation, so a key without one means no
                    // change: 0.
                    readCurveKeys(*timeline, *rotate, {"angle"}, {0.0f});
                    animation.timelines.push_back(std::move(rotate));
                } else if (kind == "translate") {
                    auto translate = std::make_unique<TranslateTimeline>();
                    translate->boneIndex = boneIndex;
                    readCurveKeys(*timeline, *translate, {"x", "y"}, {0.0f, 0.0f});
                    animation.timelines.push_back(std::move(translate));
                } else if (kind == "scale") {
                    auto scale = std::make_unique<ScaleTimeline>();
                    scale->boneIndex = boneIndex;
                    // The factors multiply the setup scale, so here the value for no change is 1,
                    // not 0.
                    readCurveKeys(*timeline, *scale, {"x", "y"}, {1.0f, 1.0f});
                    animation.timelines.push_back(std::move(scale));
                } else {
                    skip("bone " + kind + " timelines");
                }
            }
        }

        const Json::Value& slots = objectOr(item, "slots");
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            const int slotIndex = mData->findSlotIndex(it.name());
            if (slotIndex < 0) {
                failInAnimation("slot not found: " + it.name());
            }
            const Json::Value& timelines = *it;
            for (auto timeline = timelines.begin(); timelines.isObject() && timeline != timelines.end(); ++timeline) {
                const std::string kind = timeline.name();
                if (kind == "color") {
                    animation.timelines.push_back(readColorTimeline(*timeline, slotIndex));
                } else if (kind == "attachment") {
                    animation.timelines.push_back(readAttachmentTimeline(*timeline, slotIndex));
                } else {
                    skip("slot " + kind + " timelines");
                }
            }
        }

        // Both spellings are accepted, and each one present adds a timeline.
        for (const char* key : {"drawOrder", "draworder"}) {
            if (const Json::Value* drawOrder = member(item, key)) {
                animation.timelines.push_back(readDrawOrderTimeline(*drawOrder));
            }
        }
        if (const Json::Value* events = member(item, "events")) {
            animation.timelines.push_back(readEventTimeline(*events));
        }
        // These affect the animation but have no timeline here; the rest of the animation is still
        // read.
        for (const char* other : {"ik", "transform", "deform", "ffd", "paths", "path"}) {
            if (member(item, other)) {
                skip(std::string(other) + " timelines");
            }
        }
    }

    // Key times must not go back.
    float keyTime(const Json::Value& key, float previous) const {
        // A key without a time is at 0. That suits a first key, but after a key at 0.5 it counts
        // as going back and fails.
        const float time = numberOr(key, "time", 0.0f);
        // Equal times pass, so several keys may share a moment. The ascending order is what the
        // binary search in KeyedTimeline and the durations taken from the last key depend on.
        if (time < previous) {
            failInAnimation("key times out of order");
        }
        return time;
    }

    // Reads how a key eases towards the next. The curve may be a string, an array of four numbers,
    // or a number with its companions in "c2", "c3" and "c4". A missing member or another form
    // leaves the default Curve, with its control times still clamped when the member exists.
    static Curve readCurve(const Json::Value& key) {
        Curve curve;
        const Json::Value* value = member(key, "curve");
        if (!value) {
            return curve;
        }
        if (value->isString()) {
            // Strings other than "stepped" count as linear.
            curve.kind = value->asString() == "stepped" ? Curve::Kind::Stepped : Curve::Kind::Linear;
        } else if (value->isArray() && value->size() >= 4) {
            float points[4];
            for (Json::ArrayIndex i = 0; i < 4; ++i) {
                const Json::Value& point = (*value)[i];
                const double number = point.isNumeric() ? point.asDouble() : 0.0;
                // Control points are bounded to a million either way; entries that are not finite
                // numbers become 0.
                points[i] = std::isfinite(number) ? static_cast<float>(std::clamp(number, -1e6, 1e6)) : 0.0f;
            }
            curve = {Curve::Kind::Bezier, points[0], points[1], points[2], points[3]};
        } else if (value->isNumeric()) {
            // In this form "curve" itself is the first control number. The fallbacks 0, 0, 1, 1
            // put the control points on the ends of the unit square, which makes a straight line.
            curve = {Curve::Kind::Bezier, numberOr(key, "curve", 0.0f), numberOr(key, "c2", 0.0f),
                     numberOr(key, "c3", 1.0f), numberOr(key, "c4", 1.0f)};
        }
        // With both control times between 0 and 1, time along the curve cannot run backwards, so a
        // moment has one value. The other two coordinates are left free to overshoot.
        curve.cx1 = std::clamp(curve.cx1, 0.0f, 1.0f);
        curve.cx2 = std::clamp(curve.cx2, 0.0f, 1.0f);
        return curve;
    }

    // Fills a timeline of Values numbers per key; names and fallbacks run parallel, so entry i of
    // both describes value i. Taking std::array makes the compiler reject lists longer than the
    // timeline's value count.
    template <size_t Values>
    void readCurveKeys(const Json::Value& keys, CurveTimeline<Values>& timeline,
                       const std::array<const char*, Values>& names, const std::array<float, Values>& fallbacks) {
        // Lies below every finite time, so the first key may have any time, even a negative one.
        float previous = -INFINITY;
        for (const Json::Value& item : listOr(keys)) {
            typename CurveTimeline<Values>::Key key;
            // One assignment stores the time and moves the lower bound for the next key.
            key.time = previous = keyTime(item, previous);
            for (size_t i = 0; i < Values; ++i) {
                key.values[i] = numberOr(item, names[i], fallbacks[i]);
            }
            key.curve = readCurve(item);
            timeline.keys.push_back(key);
        }
    }

    // Works like readCurveKeys, but a key's four values come out of one hexadecimal string. A key
    // without a colour is opaque white; a malformed one fails.
    std::unique_ptr<Timeline> readColorTimeline(const Json::Value& keys, int slotIndex) {
        auto timeline = std::make_unique<ColorTimeline>();
        timeline->slotIndex = slotIndex;
        float previous = -INFINITY;
        for (const Json::Value& item : listOr(keys)) {
            ColorTimeline::Key key;
            key.time = previous = keyTime(item, previous);
            const Color color = colorOr(item, "color", Color());
            // The values are in the order red, green, blue, alpha.
            key.values[0] = color.r;
            key.values[1] = color.g;
            key.values[2] = color.b;
            key.values[3] = color.a;
            key.curve = readCurve(item);
            timeline->keys.push_back(key);
        }
        return timeline;
    }

    // Attachment changes are discrete, so these keys have no curve. Names are stored as they are,
    // without checking that a skin has them.
    std::unique_ptr<Timeline> readAttachmentTimeline(const Json::Value& keys, int slotIndex) {
        auto timeline = std::make_unique<AttachmentTimeline>();
        timeline->slotIndex = slotIndex;
        float previous = -INFINITY;
        for (const Json::Value& item : listOr(keys)) {
            AttachmentTimeline::Key key;
            key.time = previous = keyTime(item, previous);
            // A null name reads as an empty one, like a missing name.
            key.attachmentName = stringOr(item, "name", "");
            timeline->keys.push_back(std::move(key));
        }
        return timeline;
    }

    // Each key moves some slots by an offset from their setup place; the others keep their order in the
    // places left.
    std::unique_ptr<Timeline> readDrawOrderTimeline(const Json::Value& keys) {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        const int slotCount = static_cast<int>(mData->slots.size());
        float previous = -INFINITY;
        for (const Json::Value& item : listOr(keys)) {
            DrawOrderTimeline::Key key;
            key.time = previous = keyTime(item, previous);
            const Json::Value& offsets = arrayOr(item, "offsets");
            // Without offsets the key's drawOrder stays empty instead of listing the setup order.
            if (!offsets.empty()) {
                // order maps a drawing place to a slot index, with -1 marking a free place.
                std::vector<int> order(static_cast<size_t>(slotCount), -1);
                std::vector<int> unchanged;
                // The next slot in setup order that has not been dealt with; it only moves
                // forward, so one pass covers the slots.
                int original = 0;
                for (const Json::Value& offset : offsets) {
                    const std::string slotName = stringOr(offset, "slot", "");
                    const int slotIndex = mData->findSlotIndex(slotName);
                    if (slotIndex < 0) {
                        failInAnimation("slot not found: " + slotName);
                    }
                    // Offsets must be listed in ascending slot order. This also catches a slot
                    // given twice: once slot 2 is placed, original is 3.
                    if (slotIndex < original) {
                        failInAnimation("draw order offsets out of slot order");
                    }
                    // Slots passed over on the way to this one have no offset and wait for a free
                    // place.
                    while (original != slotIndex) {
                        unchanged.push_back(original++);
                    }
                    const long target = static_cast<long>(original) + integerOr(offset, "offset", 0);
                    // The range is tested first so that order is indexed only with a valid place;
                    // the last test refuses two slots in one place.
                    if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1) {
                        failInAnimation("draw order offset out of range");
                    }
                    order[static_cast<size_t>(target)] = original++;
                }
                while (original < slotCount) {
                    unchanged.push_back(original++);
                }
                // Fills free places from the end, taking waiting slots from the back, which keeps
                // their order. With four slots and slot 0 moved by 2, order[2] is 0 and slots 1,
                // 2, 3 wait; the result is 1, 2, 0, 3.
                for (int i = slotCount - 1; i >= 0; --i) {
                    if (order[static_cast<size_t>(i)] == -1) {
                        // There is a waiting slot for each free place, since every slot went
                        // either into order or into unchanged, so back is not called on an empty
                        // list.
                        order[static_cast<size_t>(i)] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
                key.drawOrder = std::move(order);
            }
            timeline->keys.push_back(std::move(key));
        }
        return timeline;
    }

    std::unique_ptr<Timeline> readEventTimeline(const Json::Value& keys) {
        auto timeline = std::make_unique<EventTimeline>();
        float previous = -INFINITY;
        for (const Json::Value& item : listOr(keys)) {
            const std::string name = stringOr(item, "name", "");
            // An event must be declared in the file's events; a key naming another ends the read.
            const EventData* data = mData->findEvent(name);
            if (!data) {
                failInAnimation("event not found: " + name);
            }
            Event event;
            // Borrowed from mData's event list, so the event depends on the SkeletonData staying
            // alive.
            event.data = data;
            event.time = previous = keyTime(item, previous);
            // A key may override the declared values one by one: with a declared int of 3, a key
            // giving only a string still fires with 3.
            event.intValue = integerOr(item, "int", data->intValue);
            event.floatValue = numberOr(item, "float", data->floatValue);
            event.stringValue = stringOr(item, "string", data->stringValue);
            timeline->events.push_back(std::move(event));
        }
        return timeline;
    }

    const Atlas* mAtlas;
    std::vector<std::string>* mUnsupported;
    // Owns what has been read so far; if a step throws, it is freed along with the reader.
    std::unique_ptr<SkeletonData> mData;
    std::string mAnimationName;
};

} // namespace

// Returns the data, or null with a reason in error when that is given. On success error is left as
// it was. Names are added to unsupported without clearing it, and some may have been added before
// a failure.
std::unique_ptr<SkeletonData> SkeletonJson::read(std::string_view json, const Atlas* atlas, std::string* error,
                                                 std::vector<std::string>* unsupported) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Nesting is bounded so that hostile files cannot exhaust the stack.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    try {
        Json::Value root;
        std::string parseErrors;
        // Nesting beyond the limit throws rather than failing.
        if (!parser->parse(json.data(), json.data() + json.size(), &root, &parseErrors)) {
            // Uses the same route as Reader's failures, so there is a single place where the
            // reason is handed over.
            throw ReadError{"malformed JSON: " + parseErrors};
        }
        // The returned data holds pointers to the atlas's regions, so the atlas must outlive it.
        return Reader(atlas, unsupported).read(root);
    } catch (const ReadError& failure) {
        if (error) {
            *error = failure.reason;
        }
    } catch (const std::exception& failure) {
        // Catches the library's own exceptions, so that they reach the caller as error text like
        // other failures.
        if (error) {
            *error = std::string("malformed JSON: ") + failure.what();
        }
    }
    if (error) {
        // jsoncpp ends its messages with a line break, which is trimmed to leave text that fits
        // into a log line or a longer message.
        while (!error->empty() && (error->back() == '\n' || error->back() == ' ')) {
            error->pop_back();
        }
    }
    return nullptr;
}

} // namespace mvskeleton
