#pragma once
// Builds fresh display trees for named symbols from a symbol table (a JSON file;
// its format is described in assets/symbols/README.md).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"

namespace plat {

class SymbolLibrary {
public:
    // Parses a symbol table; a broken table gives an empty library and a line on stderr.
    bool load(const std::string& bytes, const std::string& label = "symbols");
    bool loadFile(const std::string& path);
    bool has(const std::string& symbol) const { return symbols_.count(symbol) != 0; }
    // A new tree for the symbol; an unknown symbol gives an empty sprite (and a line on stderr).
    std::shared_ptr<Sprite> build(const std::string& symbol) const;
    size_t size() const { return symbols_.size(); }
    double frameRate = 30;  // how fast animated symbols would play; kept for completeness
    // Extra node types (the native layer's text area): the factory makes the object
    // from its node; the common fields (name, position, children, ...) are applied after.
    using NodeFactory = std::function<DisplayPtr(const nlohmann::json& node)>;
    void addNodeType(const std::string& type, NodeFactory make) { factories_[type] = std::move(make); }

private:
    bool merge(const std::string& bytes, const std::string& label, int depth);
    DisplayPtr buildNode(const nlohmann::json& node, int depth) const;
    std::map<std::string, nlohmann::json> symbols_;
    std::map<std::string, NodeFactory> factories_;
};

// Parses "0xRRGGBB", "#RRGGBB" or a number.
uint32_t parseColor(const nlohmann::json& v, uint32_t fallback);

}  // namespace plat
