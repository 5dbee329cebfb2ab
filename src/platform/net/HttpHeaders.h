#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zx {

// An ordered set of HTTP header fields, names compared without regard to
// case. Setting a name that is already present replaces its value in place
// (a later value wins); setting no value removes the field, so a header
// without a value is never sent. Line breaks in names or values are turned
// into blanks, so no outside text can add a header of its own.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<std::pair<std::string, std::optional<std::string>>> fields);

    void set(const std::string& name, std::optional<std::string> value);
    // Adds a value to a field that may already exist, joined with ", " (how
    // repeated response fields are combined).
    void append(const std::string& name, const std::string& value);
    void remove(const std::string& name) { set(name, std::nullopt); }

    std::optional<std::string> value(const std::string& name) const;
    bool contains(const std::string& name) const { return value(name).has_value(); }
    const std::vector<Field>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }
    std::size_t size() const { return m_fields.size(); }

    bool operator==(const HttpHeaders&) const = default;

    static bool sameName(const std::string& a, const std::string& b);

private:
    std::vector<Field>::iterator find(const std::string& name);

    std::vector<Field> m_fields;
};

} // namespace zx
