#pragma once
// The line rules shared by the text forms of data tables and configuration files:
// - a leading UTF-8 byte-order mark is skipped (editors add one; it would turn the header line
//   into a row);
// - a line ends at CR, at LF, or at CR followed by LF; a last line without a line end counts;
// - empty lines and lines whose first character is '#' (headers, comments) are skipped.
// Lines are numbered from 1 as an editor shows them, counting the skipped ones.
#include <cstddef>
#include <string_view>

namespace framework {

class TextLines {
public:
    explicit TextLines(std::string_view text);

    // The next line that holds data; false at the end. The view points into the text.
    bool Next(std::string_view& line, size_t& lineNumber);

    // Splits at every separator, keeping empty parts; calls f(index, part) for each. Returns the
    // number of parts.
    template <class F> static size_t Split(std::string_view line, char separator, F&& f) {
        size_t index = 0, start = 0;
        while (true) {
            const size_t end = line.find(separator, start);
            f(index++, line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) return index;
            start = end + 1;
        }
    }

private:
    std::string_view m_Text;
    size_t m_Position = 0;
    size_t m_LineNumber = 0;
};

} // namespace framework
