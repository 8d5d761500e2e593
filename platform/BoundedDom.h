#pragma once
// nlohmann's tree builder behind a depth limit, for reading outside input with
// json::sax_parse: the parse gives up at the first level past the limit, so a crafted
// nesting never builds a deep tree that would exhaust the stack.
#include <cstddef>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {

class BoundedDom {
public:
    using Json = nlohmann::json;
    BoundedDom(Json& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) {
        // Non-negative integers are kept signed where they fit, as the game writes them.
        if (v <= static_cast<Json::number_unsigned_t>(std::numeric_limits<Json::number_integer_t>::max()))
            return dom_.number_integer(static_cast<Json::number_integer_t>(v));
        return dom_.number_unsigned(v);
    }
    bool number_float(Json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    const int maxDepth_;
    int depth_ = 0;
};

}  // namespace plat
