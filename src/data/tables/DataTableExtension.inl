// Template parts of DataTableExtension; included by DataTableExtension.h only.
#pragma once

#include "framework/datatable/DataReadError.h"
#include "framework/helpers/ITextHelper.h"

#include <type_traits>

namespace data {

template <class T> constexpr size_t DataTableExtension::MinBinarySize() {
    if constexpr (std::is_same_v<T, float>)
        return 4;
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int64_t> || std::is_same_v<T, DateTime>)
        return 8;
    else
        return 1;
}

template <class T> T DataTableExtension::ConvertScalar(std::string_view part) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return ParseInt32(part);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        int64_t v = 0;
        if (!engine::text::TryParseInt64(part, v))
            throw framework::DataReadError(framework::TextUtility::Format("'{0}' is not an integer.", part));
        return v;
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloat(part);
    } else if constexpr (std::is_same_v<T, double>) {
        double v = 0;
        if (!engine::text::TryParseDouble(part, v))
            throw framework::DataReadError(framework::TextUtility::Format("'{0}' is not a number.", part));
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(part);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ParseString(part);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        const int32_t v = ParseInt32(part);
        if (v < 0 || v > 255)
            throw framework::DataReadError(framework::TextUtility::Format("'{0}' is not a byte (0 to 255).", part));
        return static_cast<uint8_t>(v);
    } else if constexpr (std::is_same_v<T, char32_t>) {
        return ConvertChar(part);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return ParseDateTime(part);
    } else {
        static_assert(std::is_enum_v<T>, "no text rule for this list element");
        return static_cast<T>(ConvertEnumScalar(EnumTraits<T>::Info(), part));
    }
}

template <class T> T DataTableExtension::ReadScalar(framework::BinaryReader& reader) {
    if constexpr (std::is_same_v<T, int32_t>)
        return reader.Read7BitEncodedInt32();
    else if constexpr (std::is_same_v<T, int64_t>)
        return reader.ReadInt64();
    else if constexpr (std::is_same_v<T, float>)
        return ReadFloat(reader);
    else if constexpr (std::is_same_v<T, double>)
        return reader.ReadDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return reader.ReadBoolean();
    else if constexpr (std::is_same_v<T, std::string>)
        return ReadString(reader);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return reader.ReadByte();
    else if constexpr (std::is_same_v<T, char32_t>)
        return ReadChar(reader);
    else if constexpr (std::is_same_v<T, DateTime>)
        return ReadDateTime(reader);
    else {
        static_assert(std::is_enum_v<T>, "no binary rule for this list element");
        return ReadEnum<T>(reader);
    }
}

template <class T> std::optional<std::vector<T>> DataTableExtension::ParseArray(std::string_view value) {
    if (IsBlank(value)) return std::nullopt;
    std::vector<T> out;
    size_t start = 0;
    while (true) {
        const size_t end = value.find(',', start);
        const std::string_view part =
            value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        try {
            out.push_back(ConvertScalar<T>(part));
        } catch (const std::exception& e) {
            LogListElementError(part, e.what());
            out.push_back(T{});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

template <class T> std::vector<T> DataTableExtension::ReadArray(framework::BinaryReader& reader) {
    const int32_t count = reader.ReadCount(MinBinarySize<T>());
    std::vector<T> out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(ReadScalar<T>(reader));
    return out;
}

template <class T> std::optional<std::vector<std::vector<T>>> DataTableExtension::Parse2DArray(std::string_view value) {
    if (IsBlank(value)) return std::nullopt;
    const std::vector<std::string_view> groups = ParseArrayElements(value);
    if (groups.empty()) return std::nullopt;
    std::vector<std::vector<T>> out;
    for (std::string_view g : groups)
        if (auto inner = ParseArray<T>(g)) out.push_back(std::move(*inner));
    return out;
}

template <class T> std::vector<std::vector<T>> DataTableExtension::Read2DArray(framework::BinaryReader& reader) {
    const int32_t count = reader.ReadCount(1); // each inner list holds at least its own count
    std::vector<std::vector<T>> out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(ReadArray<T>(reader));
    return out;
}

} // namespace data
