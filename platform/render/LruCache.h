#pragma once
// A map that forgets its least recently used entries once it holds more than a
// number of entries or more than a number of bytes (each entry says what it costs).
// The renderer keeps its rasterised texts and open fonts in these, so that text in
// many sizes or many distinct strings cannot grow memory without end.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace plat {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    LruCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes;
    };

public:
    // Names an entry while it is held; it stays valid until that entry is forgotten.
    using Handle = typename std::list<Entry>::iterator;

    // The entry for `key`, now the most recently used; null when absent. `where`,
    // when given, receives its handle.
    Value* find(const Key& key, Handle* where = nullptr) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        touch(it->second);
        if (where) *where = it->second;
        return &it->second->value;
    }

    // Stores `value` (costing `bytes`) as the most recently used entry, then forgets
    // the oldest ones beyond the bounds. The new entry itself always stays, even when
    // it alone is over the byte bound: it is about to be used.
    Handle put(const Key& key, Value value, size_t bytes) {
        erase(key);
        order_.push_front(Entry{key, std::move(value), bytes});
        index_.emplace(key, order_.begin());
        bytes_ += bytes;
        while (order_.size() > 1 && (order_.size() > maxEntries_ || bytes_ > maxBytes_)) dropOldest();
        return order_.begin();
    }

    Value& valueAt(Handle h) { return h->value; }

    // Marks a held entry as just used (callers that keep a handle skip the lookup).
    void touch(Handle h) { order_.splice(order_.begin(), order_, h); }

    void erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        bytes_ -= it->second->bytes;
        order_.erase(it->second);
        index_.erase(it);
    }

    // Forgets every entry for which `stale(value)` holds.
    template <class Pred>
    void eraseIf(Pred stale) {
        for (auto it = order_.begin(); it != order_.end();) {
            if (!stale(it->value)) {
                ++it;
                continue;
            }
            bytes_ -= it->bytes;
            index_.erase(it->key);
            it = order_.erase(it);
        }
    }

    void clear() {
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }

    size_t size() const { return order_.size(); }
    size_t bytes() const { return bytes_; }
    size_t maxEntries() const { return maxEntries_; }
    size_t maxBytes() const { return maxBytes_; }

private:
    void dropOldest() {
        bytes_ -= order_.back().bytes;
        index_.erase(order_.back().key);
        order_.pop_back();
    }

    size_t maxEntries_, maxBytes_;
    size_t bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace plat
