#pragma once
// The boot layer's utilities, there before the game module starts and used by it afterwards:
// the id source of every parameter bag and entity, the asset-path vocabulary, the coin text and
// a set of small helpers. Everything is stateless except the id counter. Main thread only.
#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace startup {

class UtilityBuiltin {
public:
    // The next id of the run: 1, 2, 3, ... Never reset, never repeated within a run.
    static int32_t GenerateEntityId();
    // Whole seconds since 1970-01-01 00:00:00 UTC (rounded, ties to even), as decimal text.
    static std::string GetTimeStamp();

    // One path format per kind of asset under "Assets/ZIVAvav/". Names of sounds, textures and
    // sprites carry their file extension; templates, scenes, data assets and materials get the
    // engine's (".prefab", ".scene", ".asset", ".mat").
    class AssetsPath {
    public:
        static std::string GetDataTablePath(std::string_view name, bool useBytes); // .bytes / .txt
        static std::string GetConfigPath(std::string_view name, bool useBytes);    // .bytes / .txt
        static std::string GetLanguagePath(std::string_view name, bool useBytes);  // .bytes / .json
        static std::string GetSoundPath(std::string_view name);
        static std::string GetTexturePath(std::string_view name);
        static std::string GetSpritesPath(std::string_view name);
        static std::string GetEntityPath(std::string_view name);
        static std::string GetUIFormPath(std::string_view name);
        static std::string GetPrefab(std::string_view name);
        static std::string GetScenePath(std::string_view name);
        static std::string GetScriptableAsset(std::string_view name);
        static std::string GetScriptableConfigPath(std::string_view name);
        static std::string GetMaterialPath(std::string_view name);
        static std::string GetHotfixDll(std::string_view name);

        // Joins the parts with '/' (none added after a part that already ends in a slash or
        // back-slash; empty parts skipped), then turns every back-slash into a slash.
        static std::string GetCombinePath(std::initializer_list<std::string_view> parts);
        template <class... S> static std::string GetCombinePath(const S&... parts) {
            return GetCombinePath({std::string_view(parts)...});
        }
    };

    class Valuer {
    public:
        // Coin text in the current culture: below 1,000 "#,0"; from 1,000 thousands "0.##K"; from
        // 100,000 "0K"; from 1,000,000 millions "0.##M"; from 100,000,000 "0.#M". Exact decimal
        // arithmetic, halves away from zero (1,005 gives 1.01K, 99,999 gives 100K).
        static std::string ToCoins(int32_t num);
        // Rounds (RoundToInt) and formats; values past the 32-bit range are clamped to it.
        static std::string ToCoins(float num);
        // Nearest integer, halves away from zero; clamped to the 32-bit range; NaN gives 0.
        static int32_t RoundToInt(float value);

        // "{0} Bytes" below 1,024, else "{0:F2} KB" ... "EB" in the largest unit that is at least 1.
        static std::string GetByteLengthString(int64_t byteLength);
        // 6 or more characters keep the first 3 and the last 2, 3 to 5 keep the first and the
        // last, the others become '*'; shorter texts stay. Counts characters, not bytes.
        static std::string HideChars(std::string_view str);
        // "{0:N2}" of the amount; the cent overload is exact.
        static std::string ToUsd(float usd);
        static std::string ToUsd(int64_t usdCent);
        // "N{dotNum}" for a value with a fractional part, the general text for a whole one.
        static std::string Float2String(float v, int dotNum);
        // "hh:mm:ss" of a duration in seconds; whole days are dropped; no sign.
        static std::string ToTime(double seconds);
    };

    // JSON with the library's default settings; members keep their order.
    class Json {
    public:
        template <class T> static std::string ToJson(const T& obj) { return nlohmann::ordered_json(obj).dump(); }
        // Reader errors (nlohmann::json::exception) reach the caller.
        static nlohmann::ordered_json ToObject(std::string_view json);
        template <class T> static T ToObject(std::string_view json) { return ToObject(json).get<T>(); }
    };

    class Zip {
    public:
        // Writes every file under zipDir (subfolders too) into a new archive, entry names
        // relative to the folder. False when the folder does not exist or writing fails.
        static bool Compress(const std::string& zipDir, const std::string& outputZipFile);
        // Writes every entry under unzipDir. False, with an error line, when the archive is
        // missing or unreadable, or when any entry name is absolute or climbs out of the folder
        // ("..") - then nothing is written.
        static bool Decompress(const std::string& zipFile, const std::string& unzipDir);
    };

    class CurvePath {
    public:
        // Sum of the straight distances between consecutive points, plus last to first when isLoop.
        static float GetPathLength(std::span<const engine::Vector3> pathPoints, bool isLoop);
    };

    class ColorExt {
    public:
        // Colour distance from 0 to 1 (red-weighted, alpha ignored).
        static float Difference(const engine::Color& c1, const engine::Color& c2);
    };

    class ArrayExt {
    public:
        // Mixes a list in place: h = n / 2 times, a random index a from 0 to h is swapped with
        // n - 1 - a. Only mirrored pairs trade places; it is not a uniform shuffle.
        template <class T> static void Disorder(std::vector<T>& list) {
            const int n = static_cast<int>(list.size());
            if (n < 2) return;
            const int h = n / 2;
            for (int i = 0; i < h; ++i) {
                const int a = RandomIndex(h);
                std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(n - 1 - a)]);
            }
        }

    private:
        // Uniform in [0, maxInclusive].
        static int RandomIndex(int maxInclusive);
    };

    class MD5_32 {
    public:
        // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
        static std::string Encrypt(std::string_view strText);
    };

    class XOR {
    public:
        // The quick XOR: only the first kQuickLength bytes are mixed with the key's bytes
        // (repeated); the rest is copied. An empty key copies everything.
        static constexpr size_t kQuickLength = 220;
        static std::vector<uint8_t> QuickXor(std::span<const uint8_t> data_bytes, std::string_view key);
    };

    // DES in CBC mode with PKCS#7 padding; the key's 8 bytes are also the initialisation vector.
    // The key is the caller's (the game's lives in the settings asset). On failure (a key that
    // is not 8 bytes, text that is not hexadecimal, a wrong key, no DES in this OpenSSL) an error
    // line "加密失败:{0}" / "解密失败:{0}" and an empty result.
    class DES {
    public:
        static std::string Encrypt(std::string_view stringToEncrypt, std::string_view sKey);
        static std::string Decrypt(std::string_view stringToDecrypt, std::string_view sKey);
    };

private:
    static int32_t m_EntityId;
};

} // namespace startup
