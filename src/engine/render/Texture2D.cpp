/*
 * Keeps images as CPU pixel arrays, moves them to and from image files, and tells a renderer what
 * changed or died. A loaded asset goes from path lookup through decoding and a row flip into a
 * texture, which a sprite then wraps together with optional JSON settings. Pixel writes alone
 * signal nothing; Upload grows a pending rectangle that TakePendingUpload hands over and clears.
 * Destroyed textures leave their ids with the registered graveyards. One mutex guards both asset
 * caches, another the graveyard list and the ids collected in it.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Starts at 1, so no texture gets id 0. Ids are not handed out again, so one waiting in a
// graveyard can't be mistaken for a newer texture.
std::atomic<uint64_t> g_NextTextureId{1};

// Never freed, so a texture destroyed during static destruction still finds it.
struct GraveyardRegistry {
    // Guards the list and also the m_Ids of each registered graveyard; a texture and a graveyard
    // may be torn down on different threads.
    std::mutex mutex;
    std::vector<TextureGraveyard*> graveyards;
    static GraveyardRegistry& Get() {
        static auto* registry = new GraveyardRegistry();
        return *registry;
    }
};

std::mutex g_CacheMutex;
// Weak entries: the cache shares a texture while somebody uses it but doesn't keep it alive. An
// expired entry stays in the map until the next successful load of that path replaces it.
std::unordered_map<std::string, std::weak_ptr<Texture2D>> g_TextureCache;
std::unordered_map<std::string, std::weak_ptr<Sprite>> g_SpriteCache;
} // namespace

// Sizes below 1 become 1, which keeps the pixel array non-empty, the clamps in GetPixel valid and
// the divisions in UvRect away from zero. m_Pixels is sized from the corrected members, so they
// must stay declared before it.
Texture2D::Texture2D(int width, int height, std::string name)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)), m_Name(std::move(name)), m_Id(g_NextTextureId++),
      m_Pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), Color32{255, 255, 255, 255}) {
    // The whole texture starts as pending, so the first TakePendingUpload covers pixels written
    // after construction even without an Upload; LoadFromFile relies on this.
    m_Pending = {0, 0, m_Width, m_Height};
}

Texture2D::~Texture2D() {
    auto& reg = GraveyardRegistry::Get();
    std::lock_guard lock(reg.mutex);
    for (TextureGraveyard* g : reg.graveyards) g->m_Ids.push_back(m_Id);
}

TextureGraveyard::TextureGraveyard() {
    auto& reg = GraveyardRegistry::Get();
    std::lock_guard lock(reg.mutex);
    reg.graveyards.push_back(this);
}

TextureGraveyard::~TextureGraveyard() {
    auto& reg = GraveyardRegistry::Get();
    std::lock_guard lock(reg.mutex);
    std::erase(reg.graveyards, this);
}

// Swapping under the lock empties m_Ids in one step: an id lands either in this result or in the
// next one, never in both.
std::vector<uint64_t> TextureGraveyard::Take() {
    std::vector<uint64_t> ids;
    auto& reg = GraveyardRegistry::Get();
    std::lock_guard lock(reg.mutex);
    ids.swap(m_Ids);
    return ids;
}

// In a texture 4 pixels wide, x = 7 reads column 3 and x = -2 reads column 0.
Color32 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Pixels[static_cast<size_t>(y) * m_Width + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    m_Pixels[static_cast<size_t>(y) * m_Width + x] = c;
}

void Texture2D::Fill(Color32 c) {
    std::fill(m_Pixels.begin(), m_Pixels.end(), c);
}

// Clips pixel by pixel while src keeps its full row length w. With x = -2 and w = 4, the first two
// source columns are skipped and src[2] lands in column 0. Call Upload afterwards, or the renderer
// isn't told.
void Texture2D::SetPixels(int x, int y, int w, int h, const Color32* src) {
    for (int row = 0; row < h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= m_Height) continue;
        for (int col = 0; col < w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= m_Width) continue;
            m_Pixels[static_cast<size_t>(ty) * m_Width + tx] = src[static_cast<size_t>(row) * w + col];
        }
    }
}

void Texture2D::Upload(RectInt rect) {
    RectInt clipped = rect.Intersect({0, 0, m_Width, m_Height});
    if (clipped.Empty()) return;
    // Only one pending rectangle exists, so the new area is merged with what the renderer hasn't
    // taken yet; assigning it would lose the earlier change.
    m_Pending = m_Pending.Union(clipped);
    ++m_Version;
}

// Taking also clears, so the rectangle goes to a single caller; a second call before another
// Upload gets an empty one.
RectInt Texture2D::TakePendingUpload() {
    RectInt r = m_Pending;
    m_Pending = {};
    return r;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        Log::Errorf("Texture '{}' couldn't be decoded: {}", file, IMG_GetError());
        return nullptr;
    }
    // The conversion makes a separate surface, so raw can be freed before the result is checked.
    // Four bytes per pixel in this order let whole rows be copied straight into Color32.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0); // bytes R, G, B, A
    SDL_FreeSurface(raw);
    if (!s) {
        Log::Errorf("Texture '{}' couldn't be converted: {}", file, SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(s->w, s->h, file);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which may exceed width times 4 because of padding; one copy
        // of the whole image would then shear it.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        // Image files store the top row first; ours is the bottom row first.
        std::memcpy(&tex->m_Pixels[static_cast<size_t>(s->h - 1 - y) * s->w], row, static_cast<size_t>(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return tex;
}

// Flips the rows back, encodes the PNG into memory, writes that to a temporary file and renames it
// over the target. A failure at any step logs one line, returns false and leaves an existing
// target as it was.
bool Texture2D::SavePng(const std::string& file) const {
    auto fail = [&file](const std::string& why) {
        Log::Errorf("PNG '{}' couldn't be written: {}", file, why);
        return false;
    };
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_Width, m_Height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return fail(SDL_GetError());
    SDL_LockSurface(s);
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    &m_Pixels[static_cast<size_t>(m_Height - 1 - y) * m_Width], static_cast<size_t>(m_Width) * 4);
    SDL_UnlockSurface(s);

    // The encoder doesn't check its writes, so it writes into memory; the file is then written
    // here, every write and the close checked, beside the target and renamed over it only once
    // complete: a full disk leaves no cut-off picture reported as saved.
    std::vector<uint8_t> png;
    SDL_RWops* memory = SDL_AllocRW();
    if (!memory) {
        SDL_FreeSurface(s);
        return fail(SDL_GetError());
    }
    // The callbacks are plain function pointers and can't capture, so the vector travels through
    // the stream's user data. It must outlive the encoding call.
    memory->hidden.unknown.data1 = &png;
    memory->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Size and seek report failure because the stream can only be appended to.
    memory->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    memory->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    memory->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    };
    memory->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The 1 hands the stream over: the encoder calls the close callback, which frees it, so it
    // must not be freed again here.
    const bool encoded = IMG_SavePNG_RW(s, memory, 1) == 0;
    SDL_FreeSurface(s);
    if (!encoded || png.empty()) return fail(encoded ? "nothing was encoded" : IMG_GetError());

    std::string temp = file + ".XXXXXX";
    // mkstemp replaces the X's inside temp itself, so from here on temp holds the real file name.
    // Lying in the target's directory keeps the final rename within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(std::strerror(errno));
    // Removes the temporary file and reports the error. Descriptor closing is left to the caller,
    // and the error code comes in as an argument because unlink may overwrite errno.
    auto abandon = [&](int error) {
        ::unlink(temp.c_str());
        return fail(std::strerror(error));
    };
    // write may accept only part of the data: if 4096 of 10000 bytes go out, the next round offers
    // the remaining 5904. An interrupted call is simply repeated.
    for (size_t done = 0; done < png.size();) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can change it. A write of zero bytes sets no errno, so
            // it is reported as a full disk, which also keeps the loop from spinning.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return abandon(error);
        }
        done += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644); // mkstemp makes the file private; a screenshot is for anyone to open
    // Closing can bring up a delayed write error, so it has to succeed before the rename replaces
    // the old picture.
    if (::close(fd) != 0) return abandon(errno);
    if (std::rename(temp.c_str(), file.c_str()) != 0) return abandon(errno);
    return true;
}

// The lock is dropped during decoding so other loads aren't held up. Two threads missing the same
// path may therefore both decode it and get separate textures; the later one stays cached.
// Failures aren't cached, so the next call tries again.
std::shared_ptr<Texture2D> Texture2D::LoadAsset(const std::string& assetPath) {
    {
        std::lock_guard lock(g_CacheMutex);
        if (auto it = g_TextureCache.find(assetPath); it != g_TextureCache.end())
            if (auto t = it->second.lock()) return t;
    }
    auto file = AssetPaths::Resolve(assetPath);
    if (!file) {
        Log::Errorf("Texture '{}' not found", assetPath);
        return nullptr;
    }
    auto tex = LoadFromFile(*file);
    if (!tex) return nullptr;
    // The name becomes the asset path instead of the resolved file path.
    tex->SetName(assetPath);
    std::lock_guard lock(g_CacheMutex);
    g_TextureCache[assetPath] = tex;
    return tex;
}

// Built once, on the first call, and held for the rest of the run. Callers share the same object,
// so drawing into it would change it for all of them.
const std::shared_ptr<Texture2D>& Texture2D::White() {
    static std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(4, 4, "white");
        t->Fill({255, 255, 255, 255});
        return t;
    }();
    return white;
}

// tex must not be null. Its size and name are read before it is moved into the sprite, so the move
// has to stay last.
std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> tex, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->rect = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s->name = name.empty() ? tex->Name() : std::move(name);
    s->texture = std::move(tex);
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& assetPath) {
    {
        std::lock_guard lock(g_CacheMutex);
        if (auto it = g_SpriteCache.find(assetPath); it != g_SpriteCache.end())
            if (auto s = it->second.lock()) return s;
    }
    // The cache lock must be released by now, since Texture2D::LoadAsset takes the same
    // non-recursive mutex.
    auto tex = Texture2D::LoadAsset(assetPath);
    if (!tex) return nullptr;
    size_t slash = assetPath.find_last_of('/');
    std::string base = assetPath.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = base.find_last_of('.');
    // Directory and last extension are dropped: "Assets/ui/box.old.png" gives "box.old".
    auto sprite = FromTexture(tex, dot == std::string::npos ? base : base.substr(0, dot));
    if (auto meta = AssetPaths::ReadText(assetPath + ".json")) {
        // With exceptions turned off, bad JSON yields a discarded value that fails is_object, so
        // it ends in the warning like valid JSON that isn't an object.
        auto j = nlohmann::json::parse(*meta, nullptr, false);
        if (j.is_object()) {
            // A setting that is absent, or an array of another length, leaves the sprite's default
            // in place.
            if (auto b = j.find("border"); b != j.end() && b->is_array() && b->size() == 4)
                sprite->border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(),
                                  (*b)[3].get<float>()};
            if (auto p = j.find("pivot"); p != j.end() && p->is_array() && p->size() == 2)
                sprite->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            if (auto ppu = j.find("pixelsPerUnit"); ppu != j.end() && ppu->is_number())
                sprite->pixelsPerUnit = ppu->get<float>();
        } else {
            Log::Warningf("Sprite settings '{}.json' are not valid JSON; using defaults", assetPath);
        }
    }
    std::lock_guard lock(g_CacheMutex);
    g_SpriteCache[assetPath] = sprite;
    return sprite;
}

// In a 200x100 texture, the rectangle {50, 25, 100, 50} gives {0.25, 0.25, 0.5, 0.5}. Without a
// texture the full range is returned.
Rect Sprite::UvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace engine
