/*
 * Reads skeleton JSON into checked, shared data and evaluates its keyed animations. LoadAsset
 * looks in a cache of weak pointers, then hands the file's text to FromText, which limits size and
 * nesting before FromJson builds the data. FromJson takes bones first, because the draw order and
 * the animations refer to them by name, and loads pictures last. The readers throw DataError on
 * bad values, which FromJson turns into an error text and a null result. At play time
 * BoneAnimation::Apply samples each timeline into a skeleton's local pose.
 */
#include "kit/skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "kit/skeleton/Skeleton.h"

namespace kit {

namespace {

using nlohmann::json;

// Thrown inside the reader only; FromJson turns it into the error text.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float Number(const json& j, const char* key, float fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        throw DataError(where + ": '" + key + "' is not a finite number");
    return it->get<float>();
}

// An empty text is refused like a missing one. FromJson counts on this: an empty spritePath then
// means that the bone has no picture.
std::string Text(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        throw DataError(where + ": '" + key + "' is missing or not a text");
    return it->get<std::string>();
}

engine::Vector2 Pair(const json& j, const char* key, engine::Vector2 fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>()))
        throw DataError(where + ": '" + key + "' is not two numbers");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

engine::Color ColorOf(const json& j, const char* key, engine::Color fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    engine::Color c;
    if (!it->is_string() || !engine::Color::TryParseHtml(it->get<std::string>(), c))
        throw DataError(where + ": '" + key + "' is not a colour \"#RRGGBB[AA]\"");
    return c;
}

struct ChannelInfo {
    const char* key;
    BoneAnimation::Channel channel;
};
// FromJson refuses any channel name that is not in this table. A new channel also needs a case in
// ReadKey and in BoneAnimation::Apply.
constexpr ChannelInfo kChannels[] = {{"translate", BoneAnimation::Channel::Translate},
                                     {"rotate", BoneAnimation::Channel::Rotate},
                                     {"scale", BoneAnimation::Channel::Scale},
                                     {"color", BoneAnimation::Channel::Color}};

// Missing values fall back to what leaves the setup pose unchanged: 0 for offsets and angles,
// which Apply adds, and 1 for scales, which it multiplies. A colour replaces the setup colour, so
// its fallback is plain white. The value slots are filled in the order Apply reads them.
BoneAnimation::Key ReadKey(const json& k, BoneAnimation::Channel channel, const std::string& where) {
    if (!k.is_object()) throw DataError(where + " is not an object");
    BoneAnimation::Key key;
    key.time = Number(k, "time", 0, where);
    if (key.time < 0) throw DataError(where + ": 'time' is negative");
    switch (channel) {
    case BoneAnimation::Channel::Translate:
        key.value[0] = Number(k, "x", 0, where);
        key.value[1] = Number(k, "y", 0, where);
        break;
    case BoneAnimation::Channel::Rotate:
        key.value[0] = Number(k, "angle", 0, where);
        break;
    case BoneAnimation::Channel::Scale:
        key.value[0] = Number(k, "x", 1, where);
        key.value[1] = Number(k, "y", 1, where);
        break;
    case BoneAnimation::Channel::Color: {
        engine::Color c = ColorOf(k, "color", engine::Color::White(), where);
        key.value[0] = c.r;
        key.value[1] = c.g;
        key.value[2] = c.b;
        key.value[3] = c.a;
        break;
    }
    }
    // The ease shapes the stretch from this key to the next, so one on the last key has no effect.
    if (auto e = k.find("ease"); e != k.end()) {
        if (!e->is_string() || !ParseEase(e->get<std::string>(), key.ease))
            throw DataError(where + ": 'ease' is not an ease name");
    }
    return key;
}

// Samples one component of a timeline, whose keys must be non-empty and in time order, as FromJson
// ensures. Outside the keys the nearest value holds, so a single key is a constant. With a linear
// ease, value 0 at 1 s and 10 at 3 s give 2.5 at 1.5 s, since u is 0.5 / 2 = 0.25.
float ValueAt(const BoneAnimation::Timeline& t, float time, int i) {
    const auto& keys = t.keys;
    if (time <= keys.front().time) return keys.front().value[i];
    if (time >= keys.back().time) return keys.back().value[i];
    // Few keys per timeline: a linear walk beats a search.
    size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].time <= time) ++k;
    // The two tests above leave time strictly between the first and last keys, so there is a key
    // at k + 1. Keys sharing a time make a jump, with the last of them starting the next stretch:
    // times 0, 1, 1 and 2 sampled at 1 give k = 2.
    const auto& a = keys[k];
    const auto& b = keys[k + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.f;
    const float e = EvaluateEase(a.ease, u);
    return a.value[i] + (b.value[i] - a.value[i]) * e;
}

std::mutex g_CacheMutex;
// Weak pointers let data go when its last user does; a later load of that path then reads the file
// again. Hold g_CacheMutex for every access.
std::map<std::string, std::weak_ptr<const SkeletonData>, std::less<>> g_Cache;

} // namespace

// Writes local values only, computed from the setup pose and not the current one, so a second
// animation on the same channel replaces the first instead of adding to it. Setup x 10 with a key
// x of 5 gives 15; setup scaleX 2 with a key of 1.5 gives 3. The skeleton must be made from the
// data this animation belongs to, because t.bone is an index into it, and UpdateWorldTransform has
// to follow.
void BoneAnimation::Apply(Skeleton& skeleton, float time) const {
    const auto& bones = skeleton.Data().Bones();
    for (const Timeline& t : m_Timelines) {
        BonePose& p = skeleton.Bone(t.bone);
        const BoneData& setup = bones[static_cast<size_t>(t.bone)];
        switch (t.channel) {
        case Channel::Translate:
            p.x = setup.x + ValueAt(t, time, 0);
            p.y = setup.y + ValueAt(t, time, 1);
            break;
        case Channel::Rotate:
            // Angles blend as plain numbers, so keys of 350 and 10 turn back through 180 rather
            // than on through 360.
            p.rotation = setup.rotation + ValueAt(t, time, 0);
            break;
        case Channel::Scale:
            p.scaleX = setup.scaleX * ValueAt(t, time, 0);
            p.scaleY = setup.scaleY * ValueAt(t, time, 1);
            break;
        case Channel::Color:
            p.color = {ValueAt(t, time, 0), ValueAt(t, time, 1), ValueAt(t, time, 2), ValueAt(t, time, 3)};
            break;
        }
    }
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const json& doc, const std::string& source,
                                                           std::string* error) {
    auto data = std::make_shared<SkeletonData>();
    try {
        if (!doc.is_object()) throw DataError("the document is not an object");
        data->m_Name = doc.value("name", std::string());

        auto bones = doc.find("bones");
        if (bones == doc.end() || !bones->is_array() || bones->empty()) throw DataError("'bones' is missing or empty");
        if (bones->size() > kMaxBones) throw DataError("more than " + std::to_string(kMaxBones) + " bones");
        for (size_t i = 0; i < bones->size(); ++i) {
            const json& b = (*bones)[i];
            std::string where = "bone " + std::to_string(i + 1);
            if (!b.is_object()) throw DataError(where + " is not an object");
            BoneData bone;
            bone.name = Text(b, "name", where);
            where = "bone '" + bone.name + "'";
            // FindBone sees only the bones stored so far, which catches a duplicate here and,
            // below, a parent that comes later or is the bone itself. A parent therefore has a
            // lower index than its child, as UpdateWorldTransform needs, and no cycle can form.
            if (data->FindBone(bone.name) >= 0) throw DataError(where + " is listed twice");
            if (auto p = b.find("parent"); p != b.end()) {
                if (!p->is_string()) throw DataError(where + ": 'parent' is not a text");
                bone.parent = data->FindBone(p->get<std::string>());
                if (bone.parent < 0)
                    throw DataError(where + ": parent '" + p->get<std::string>() + "' is not a bone listed before it");
            }
            bone.x = Number(b, "x", 0, where);
            bone.y = Number(b, "y", 0, where);
            bone.rotation = Number(b, "rotation", 0, where);
            bone.scaleX = Number(b, "scaleX", 1, where);
            bone.scaleY = Number(b, "scaleY", 1, where);
            bone.color = ColorOf(b, "color", engine::Color::White(), where);
            if (b.contains("sprite")) {
                bone.spritePath = Text(b, "sprite", where);
                bone.pivot = Pair(b, "pivot", bone.pivot, where);
                bone.size = Pair(b, "size", {}, where);
                if (bone.size.x < 0 || bone.size.y < 0) throw DataError(where + ": 'size' is negative");
            }
            data->m_Bones.push_back(std::move(bone));
        }

        // Marks the bones that drawOrder has named, to catch repeats and to find the ones left
        // over. A named bone without a picture is marked but not added.
        std::vector<bool> placed(data->m_Bones.size(), false);
        if (auto order = doc.find("drawOrder"); order != doc.end()) {
            if (!order->is_array()) throw DataError("'drawOrder' is not a list");
            for (const json& n : *order) {
                int i = n.is_string() ? data->FindBone(n.get<std::string>()) : -1;
                if (i < 0) throw DataError("'drawOrder' names " + n.dump() + ", which is not a bone");
                if (placed[static_cast<size_t>(i)]) throw DataError("'drawOrder' names " + n.dump() + " twice");
                placed[static_cast<size_t>(i)] = true;
                if (!data->m_Bones[static_cast<size_t>(i)].spritePath.empty()) data->m_DrawOrder.push_back(i);
            }
        }
        // Pictures that drawOrder leaves out follow in bone order: with bones A, B and C that all
        // have sprites and a drawOrder of just C, the result is C, A, B.
        for (size_t i = 0; i < data->m_Bones.size(); ++i)
            if (!placed[i] && !data->m_Bones[i].spritePath.empty()) data->m_DrawOrder.push_back(static_cast<int>(i));

        if (auto anims = doc.find("animations"); anims != doc.end()) {
            if (!anims->is_object()) throw DataError("'animations' is not an object");
            if (anims->size() > kMaxAnimations)
                throw DataError("more than " + std::to_string(kMaxAnimations) + " animations");
            for (auto& [name, a] : anims->items()) {
                std::string where = "animation '" + name + "'";
                if (name.empty()) throw DataError("an animation has no name");
                if (!a.is_object()) throw DataError(where + " is not an object");
                BoneAnimation anim;
                anim.m_Name = name;
                float lastKey = 0;
                if (auto keyed = a.find("bones"); keyed != a.end()) {
                    if (!keyed->is_object()) throw DataError(where + ": 'bones' is not an object");
                    for (auto& [boneName, channels] : keyed->items()) {
                        std::string bw = where + ", bone '" + boneName + "'";
                        int bone = data->FindBone(boneName);
                        if (bone < 0) throw DataError(bw + " is not a bone");
                        if (!channels.is_object()) throw DataError(bw + " is not an object");
                        for (auto& [channelName, keys] : channels.items()) {
                            const ChannelInfo* info = nullptr;
                            for (const auto& c : kChannels)
                                if (channelName == c.key) info = &c;
                            std::string cw = bw + ", " + channelName;
                            if (!info) throw DataError(cw + " is not translate, rotate, scale or color");
                            if (!keys.is_array() || keys.empty()) throw DataError(cw + " is not a list of keys");
                            if (keys.size() > kMaxKeys)
                                throw DataError(cw + " has more than " + std::to_string(kMaxKeys) + " keys");
                            BoneAnimation::Timeline t;
                            t.bone = bone;
                            t.channel = info->channel;
                            for (size_t k = 0; k < keys.size(); ++k) {
                                auto key = ReadKey(keys[k], info->channel, cw + " key " + std::to_string(k + 1));
                                // Equal times are allowed; only a step back is refused, since
                                // ValueAt walks the keys in order.
                                if (!t.keys.empty() && key.time < t.keys.back().time)
                                    throw DataError(cw + " key " + std::to_string(k + 1) +
                                                    " comes before the one ahead of it");
                                t.keys.push_back(key);
                            }
                            lastKey = std::max(lastKey, t.keys.back().time);
                            anim.m_Timelines.push_back(std::move(t));
                        }
                    }
                }
                // Without 'duration' the animation ends at the latest key of all its timelines:
                // ones ending at 0.5 and 1.2 give 1.2, and no keys give 0.
                anim.m_Duration = Number(a, "duration", lastKey, where);
                if (anim.m_Duration < 0) throw DataError(where + ": 'duration' is negative");
                data->m_Animations.push_back(std::move(anim));
            }
        }
    } catch (const DataError& e) {
        if (error) *error = source + ": " + e.what();
        return nullptr;
    }

    // Pictures last, once the data is known to be sound.
    for (BoneData& b : data->m_Bones) {
        if (b.spritePath.empty()) continue;
        b.sprite = engine::Sprite::LoadAsset(b.spritePath);
        // A picture that is not found is only a warning: the bone stays, since others may hang on
        // it, and keeps its place in the draw order with a null sprite, which drawing skips.
        if (!b.sprite) {
            engine::Log::Warningf("{}: bone '{}' has no picture: sprite '{}' was not found", source, b.name,
                                  b.spritePath);
            continue;
        }
        // The picture's own size applies only when both sides are zero; 50 by 0 stays as given.
        if (b.size.x <= 0 && b.size.y <= 0) b.size = b.sprite->Size();
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::FromText(std::string_view text, const std::string& source,
                                                           std::string* error) {
    if (text.size() > kMaxTextBytes) {
        if (error) *error = source + ": larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return nullptr;
    }
    bool tooDeep = false;
    json::parser_callback_t depthCheck = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    json doc = json::parse(text, depthCheck, false);
    // Tested before is_discarded, because refusing values in the callback can leave a discarded
    // document too, and the message would then blame the syntax.
    if (tooDeep) {
        if (error) *error = source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return nullptr;
    }
    if (doc.is_discarded()) {
        if (error) *error = source + ": not valid JSON";
        return nullptr;
    }
    return FromJson(doc, source, error);
}

std::shared_ptr<const SkeletonData> SkeletonData::LoadAsset(const std::string& assetPath, std::string* error) {
    {
        // The lock covers the lookup alone, so reading and parsing do not hold up other threads.
        // Two threads that miss on the same path may each read it, and the one storing last stays
        // in the cache.
        std::lock_guard lock(g_CacheMutex);
        if (auto it = g_Cache.find(assetPath); it != g_Cache.end())
            if (auto d = it->second.lock()) return d;
    }
    auto file = engine::AssetPaths::Resolve(assetPath);
    std::error_code ec;
    if (file && std::filesystem::file_size(*file, ec) > kMaxTextBytes) {
        if (error) *error = assetPath + ": larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return nullptr;
    }
    auto text = file ? engine::AssetPaths::ReadText(assetPath) : std::nullopt;
    if (!text) {
        if (error) *error = assetPath + ": not found";
        return nullptr;
    }
    auto data = FromText(*text, assetPath, error);
    // A failure is not stored, so the next call tries the file again.
    if (data) {
        std::lock_guard lock(g_CacheMutex);
        g_Cache[assetPath] = data;
    }
    return data;
}

// The pointer goes into m_Animations, so whoever keeps it must keep the data alive too.
const BoneAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : m_Animations)
        if (a.Name() == name) return &a;
    return nullptr;
}

// The index returned also fits the bones of a Skeleton made from this data. Loading refuses
// repeated names, so the first match is the only one.
int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < m_Bones.size(); ++i)
        if (m_Bones[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace kit
