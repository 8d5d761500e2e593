#pragma once
// The local store kept in one file that survives the process being killed at any
// instant, and a power cut with the loss of at most the last ~second of writes.
//
// The file holds four record slots. A write serialises the whole dictionary into one
// slot with a sequence number and CRCs, never touching the slot of the last write nor
// the slot last made durable by fdatasync; opening takes the valid record with the
// highest sequence number. A background thread runs fdatasync at most once a second
// while there are unsynced writes, so write() itself never waits for the disk.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/LocalStore.h"

namespace plat {

class FileStore final : public LocalStore {
public:
    // Opens `dir`/`name`, creating it when missing. A file that holds no valid record
    // (empty, cut short, foreign) is renamed to `name`.damaged-N and a new one started.
    // When an older record loads because newer ones fail their checks, standard error
    // names the record loaded; when more than the one write a kill can interrupt failed,
    // a copy of the file is kept as `name`.damaged-N before anything is written.
    // nullptr when the file cannot be used: no such folder, no rights, something other
    // than a file in the way, or another process holding it.
    // `syncInterval` bounds how much a power cut can lose; tests shorten it. `why`, when
    // given, receives the reason of a refusal.
    static std::shared_ptr<FileStore> open(const std::string& dir, const std::string& name,
                                           std::chrono::milliseconds syncInterval = std::chrono::seconds(1),
                                           std::string* why = nullptr);

    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    nlohmann::json& data() override { return data_; }
    // Always finishes at once: Done, or Failed when the disk refuses.
    WriteOutcome write() override;
    void flush() override;

    // Where an unreadable or fallen-back file found at open was kept, or "".
    const std::string& damagedCopy() const { return damagedCopy_; }

    static constexpr int kSlots = 4;
    struct Region {
        std::uint64_t offset = 0;
        std::uint64_t capacity = 0;  // 0: no region yet
    };

private:
    FileStore(int fd, nlohmann::json data, const std::array<Region, kSlots>& slots, int latest,
              std::uint64_t nextSeq, std::chrono::milliseconds syncInterval);
    int pickTarget(std::size_t size) const;
    std::uint64_t freeOffset(int slot, std::uint64_t capacity) const;
    void syncLoop();

    const int fd_;
    nlohmann::json data_;
    std::vector<std::uint8_t> buffer_;
    std::array<Region, kSlots> slots_;  // the game thread's alone
    std::uint64_t nextSeq_;
    std::string damagedCopy_;
    const std::chrono::milliseconds syncInterval_;

    // Shared with the sync thread: which slots must not be overwritten.
    std::mutex mutex_;
    std::condition_variable wake_;
    int latest_;        // slot of the last finished write
    int durable_;       // slot whose record the last fdatasync made durable
    int syncing_ = -1;  // slot an fdatasync in progress is making durable
    bool dirty_ = false;
    bool stop_ = false;
    std::chrono::steady_clock::time_point lastSync_;
    std::mutex syncMutex_;  // one fdatasync at a time
    std::thread syncer_;
};

}  // namespace plat
