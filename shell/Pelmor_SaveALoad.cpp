/*
 * Keeps one JSON dictionary, either the data of a file store or a plain object in memory, and
 * writes it out after each set(). Access goes through dictionary(), which opens the store at first
 * use, so the folder or a replacement store has to be given before that. A write that the store
 * reports as pending is followed through a status handler, and its success starts another write.
 */
#include "shell/Pelmor_SaveALoad.h"

#include <cstdio>
#include <exception>

#include "platform/store/FileStore.h"

std::string Pelmor_SaveALoad::folder_;
bool Pelmor_SaveALoad::opened_ = false;
bool Pelmor_SaveALoad::unsaved_ = false;
std::string Pelmor_SaveALoad::damaged_;
std::shared_ptr<plat::LocalStore> Pelmor_SaveALoad::store_;
std::shared_ptr<plat::LocalStore> Pelmor_SaveALoad::pending_;
Pelmor_SaveALoad::Value Pelmor_SaveALoad::memory_ = Value::object();

// opened_ is set before the attempt, so a failed open is not tried again until setStore() or
// reset() clears the flag.
Pelmor_SaveALoad::Value& Pelmor_SaveALoad::dictionary() {
    if (!opened_) {
        opened_ = true;
        if (!store_ && !folder_.empty()) {
            std::string why;
            auto file = plat::FileStore::open(folder_, "LSODB", std::chrono::seconds(1), &why);
            // Read before the move below, which leaves file null.
            if (file) damaged_ = file->damagedCopy();
            store_ = std::move(file);
            // The game plays on as if there were no save; nothing of this run survives it.
            unsaved_ = !store_;
            if (unsaved_)
                std::fprintf(stderr,
                             "Pelmor_SaveALoad: the save %s/LSODB cannot be opened (%s); this run plays in memory "
                             "and its progress will not be saved\n",
                             folder_.c_str(), why.c_str());
        }
    }
    return store_ ? store_->data() : memory_;
}

std::optional<Pelmor_SaveALoad::Value> Pelmor_SaveALoad::get(const std::string& key) {
    const Value& d = dictionary();
    const auto it = d.find(key);
    if (it == d.end()) return std::nullopt;
    return *it;
}

std::optional<Pelmor_SaveALoad::Value> Pelmor_SaveALoad::set(const std::string& key, Value value) {
    Value& d = dictionary();
    std::optional<Value> previous;
    if (const auto it = d.find(key); it != d.end()) {
        previous = std::move(*it);
        *it = std::move(value);
    } else {
        d[key] = std::move(value);
    }
    writeDictionary();
    return previous;
}

void Pelmor_SaveALoad::writeDictionary() {
    if (!store_) return;
    plat::WriteOutcome outcome;
    try {
        outcome = store_->write();
    } catch (const std::exception& e) {
        // The values stay in memory and reach the disk with the next write that succeeds.
        std::fprintf(stderr, "Pelmor_SaveALoad: write failed: %s\n", e.what());
        return;
    }
    // One handler is enough: values set while a write is pending are already in the dictionary and
    // go out with the write that statusReported() starts.
    if (outcome == plat::WriteOutcome::Pending && !pending_) {
        pending_ = store_;
        pending_->setStatusHandler(&Pelmor_SaveALoad::statusReported);
    } else if (outcome == plat::WriteOutcome::Failed) {
        std::fprintf(stderr, "Pelmor_SaveALoad: write failed\n");
    }
}

void Pelmor_SaveALoad::statusReported(plat::WriteStatus status) {
    if (!pending_) return;
    // pending_ is cleared before the new write, which may be pending in turn and registers its
    // handler only when pending_ is null.
    pending_->setStatusHandler(nullptr);
    pending_.reset();
    if (status == plat::WriteStatus::Success) writeDictionary();
}

void Pelmor_SaveALoad::setFolder(const std::string& dir) { folder_ = dir; }

bool Pelmor_SaveALoad::unsaved() {
    // Only opening settles the flag, so it is forced here.
    dictionary();
    return unsaved_;
}

const std::string& Pelmor_SaveALoad::damagedCopy() {
    dictionary();
    return damaged_;
}

void Pelmor_SaveALoad::flushToDisk() {
    if (store_) store_->flush();
}

void Pelmor_SaveALoad::setStore(std::shared_ptr<plat::LocalStore> store) {
    store_ = std::move(store);
    // Makes dictionary() run its opening step again; with a null store it then tries the folder.
    opened_ = false;
}

void Pelmor_SaveALoad::reset() {
    // Detached before the flush, so that a status arriving during it starts no further write.
    // folder_ survives the reset, so the next use opens the same place.
    if (pending_) pending_->setStatusHandler(nullptr);
    pending_.reset();
    flushToDisk();
    store_.reset();
    opened_ = false;
    unsaved_ = false;
    damaged_.clear();
    memory_ = Value::object();
}
