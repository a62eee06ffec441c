#pragma once
// The one way JSON text from outside (files, the settings store, a server) is
// read, and the checked way its numbers become integers.
//
// The reader itself does not recurse, but copying, comparing and writing a
// value do: a text of a few hundred kilobytes of nested brackets exhausts the
// stack there, and a few thousand levels written back with indentation grow
// quadratically. No record of the application nests anywhere near the limit.
#include "services/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel {

inline constexpr int jsonMaxDepth = 64;

namespace jsonread {

// The standard building of the value, with every object and array opened
// counted against the limit; past it the reading stops at once.
class DepthLimited {
public:
    explicit DepthLimited(Json &root) : m_dom(root, /*allow_exceptions=*/false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t &s) { return m_dom.number_float(v, s); }
    bool string(Json::string_t &v) { return m_dom.string(v); }
    bool binary(Json::binary_t &v) { return m_dom.binary(v); }
    bool key(Json::string_t &v) { return m_dom.key(v); }
    bool start_object(std::size_t n) { return deeper() && m_dom.start_object(n); }
    bool end_object() { --m_depth; return m_dom.end_object(); }
    bool start_array(std::size_t n) { return deeper() && m_dom.start_array(n); }
    bool end_array() { --m_depth; return m_dom.end_array(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        m_error = e.what();
        return false;
    }

    const std::string &error() const { return m_error; }

private:
    bool deeper()
    {
        if (++m_depth <= jsonMaxDepth)
            return true;
        m_error = "encaixado em mais de " + std::to_string(jsonMaxDepth) + " níveis";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    int m_depth = 0;
    std::string m_error;
};

} // namespace jsonread

// The value of a whole JSON text, or nothing with the reason in `error`
// (the parser's message, or the nesting past jsonMaxDepth).
inline std::optional<Json> parseJson(std::string_view text, std::string *error = nullptr)
{
    Json value;
    jsonread::DepthLimited sax(value);
    const bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &sax);
    if (!ok || value.is_discarded()) {
        if (error)
            *error = sax.error().empty() ? std::string("JSON inválido") : sax.error();
        return std::nullopt;
    }
    return value;
}

// The whole part of a JSON number as a T, or nothing when it is not a number
// or out of T's range: converting a number out of range is undefined
// behaviour in C++, and files carry any number.
template <typename T>
std::optional<T> integerOf(const Json &v)
{
    static_assert(std::numeric_limits<T>::is_integer);
    if (v.is_number_unsigned()) {
        const auto u = v.get<Json::number_unsigned_t>();
        if (u > static_cast<Json::number_unsigned_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<Json::number_integer_t>();
        if (i < static_cast<Json::number_integer_t>(std::numeric_limits<T>::min())
            || (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return std::nullopt;
        return static_cast<T>(i);
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // 2^63 is exact as a double; max() of a 64-bit type is not.
        const double past = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (!std::isfinite(d) || d >= past
            || d < static_cast<double>(std::numeric_limits<T>::min()))
            return std::nullopt;
        return static_cast<T>(d);
    }
    return std::nullopt;
}

} // namespace ombrel
