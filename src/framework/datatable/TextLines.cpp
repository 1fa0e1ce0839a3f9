/*
 * Walks a text by position and hands out views of its data lines, without copying.
 */
#include "framework/datatable/TextLines.h"

namespace framework {

TextLines::TextLines(std::string_view text) : m_Text(text) {
    if (m_Text.starts_with("\xEF\xBB\xBF")) m_Text.remove_prefix(3);
}

bool TextLines::Next(std::string_view& line, size_t& lineNumber) {
    while (m_Position < m_Text.size()) {
        const size_t start = m_Position;
        size_t end = m_Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = m_Text.size();
            m_Position = end;
        } else {
            m_Position = end + 1;
            if (m_Text[end] == '\r' && m_Position < m_Text.size() && m_Text[m_Position] == '\n') ++m_Position;
        }
        ++m_LineNumber;
        const std::string_view candidate = m_Text.substr(start, end - start);
        if (candidate.empty() || candidate.front() == '#') continue;
        line = candidate;
        lineNumber = m_LineNumber;
        return true;
    }
    return false;
}

} // namespace framework
