#pragma once
// What a data-table or configuration reader throws at a malformed row, cell or record. The
// stores catch it at the file boundary, log the file, the line and the reason, and report the
// load as failed; it never travels past a store.
#include <stdexcept>
#include <string>

namespace framework {

class DataReadError : public std::runtime_error {
public:
    explicit DataReadError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace framework
