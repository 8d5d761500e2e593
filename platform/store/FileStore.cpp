#include "platform/store/FileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/store/MsgPack.h"

namespace plat {
namespace {

// File layout, little-endian:
//   page 0: one directory entry per slot, each in its own 512-byte sector so that
//           rewriting one can never tear another: magic, slot, region offset, capacity, CRC
//   then 4 KB-aligned regions, one per slot: record header (magic, sequence number,
//           payload length, payload CRC, header CRC) + the dictionary as MessagePack.
// A slot moves to a bigger region when the dictionary outgrows it: the new region is
// written first, then its directory entry.
using Json = nlohmann::json;

constexpr std::uint64_t kPage = 4096;
constexpr std::uint64_t kDirEntrySpacing = 512;
constexpr std::size_t kDirEntryBytes = 36;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::uint64_t kMaxCapacity = std::uint64_t{1} << 30;
constexpr char kDirMagic[8] = {'K', 'V', 'S', 'T', 'D', 'I', 'R', '1'};
constexpr char kRecordMagic[8] = {'K', 'V', 'S', 'T', 'R', 'E', 'C', '1'};

static_assert(std::endian::native == std::endian::little, "the file format is little-endian");

// CRC-32C: the write path checksums the whole dictionary every time, so it uses the
// CPU's instruction where there is one and tables sliced by 8 elsewhere.
struct CrcTables {
    std::uint32_t t[8][256];
    constexpr CrcTables() : t{} {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
            t[0][i] = c;
        }
        for (int s = 1; s < 8; ++s)
            for (int i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
constexpr CrcTables kCrc;

std::uint32_t crc32cTables(const std::uint8_t* p, std::size_t n, std::uint32_t c) {
    for (; n >= 8; p += 8, n -= 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;
        c = kCrc.t[7][lo & 0xFF] ^ kCrc.t[6][(lo >> 8) & 0xFF] ^ kCrc.t[5][(lo >> 16) & 0xFF] ^
            kCrc.t[4][lo >> 24] ^ kCrc.t[3][hi & 0xFF] ^ kCrc.t[2][(hi >> 8) & 0xFF] ^
            kCrc.t[1][(hi >> 16) & 0xFF] ^ kCrc.t[0][hi >> 24];
    }
    for (; n > 0; ++p, --n) c = kCrc.t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) std::uint32_t crc32cInstruction(const std::uint8_t* p, std::size_t n,
                                                                   std::uint32_t c) {
    std::uint64_t wide = c;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        wide = __builtin_ia32_crc32di(wide, v);
    }
    c = static_cast<std::uint32_t>(wide);
    for (; n > 0; ++p, --n) c = __builtin_ia32_crc32qi(c, *p);
    return c;
}
const bool kCrcInstruction = __builtin_cpu_supports("sse4.2");
#else
std::uint32_t crc32cInstruction(const std::uint8_t* p, std::size_t n, std::uint32_t c) {
    return crc32cTables(p, n, c);
}
const bool kCrcInstruction = false;
#endif

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    return ~(kCrcInstruction ? crc32cInstruction(p, n, ~0u) : crc32cTables(p, n, ~0u));
}

template <class T>
void put(std::uint8_t* p, T v) { std::memcpy(p, &v, sizeof v); }
template <class T>
T get(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// errno is kept for the caller's reason.
void trace(const char* what, const std::string& path) {
    const int e = errno;
    std::fprintf(stderr, "store: %s %s: %s\n", what, path.c_str(), std::strerror(e));
    errno = e;
}

// Why a file could not be opened or created, in words a player's report can carry.
std::string reasonOf(int e) {
    switch (e) {
        case EACCES:
        case EPERM: return "no permission to write the save folder or file";
        case EROFS: return "the save folder is on a read-only disk";
        case ENOENT: return "the save folder does not exist";
        case EISDIR: return "something other than a file is in the way";
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        default: return std::strerror(e);
    }
}

// Repeats pread or pwrite until all n bytes are through; false on an error or end of file.
template <class Io, class Bytes>
bool transferAll(Io io, int fd, Bytes* p, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        const ssize_t done = io(fd, p, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done, n -= static_cast<std::size_t>(done), offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

bool pwriteAll(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t offset) {
    return transferAll(::pwrite, fd, p, n, offset);
}

bool preadAll(int fd, std::uint8_t* p, std::size_t n, std::uint64_t offset) {
    return transferAll(::pread, fd, p, n, offset);
}

using Region = FileStore::Region;

bool overlaps(const Region& a, const Region& b) {
    return a.capacity > 0 && b.capacity > 0 && a.offset < b.offset + b.capacity &&
           b.offset < a.offset + a.capacity;
}

void encodeDirEntry(std::uint8_t* p, int slot, const Region& r) {
    std::memcpy(p, kDirMagic, 8);
    put<std::uint32_t>(p + 8, static_cast<std::uint32_t>(slot));
    put<std::uint32_t>(p + 12, 0);
    put<std::uint64_t>(p + 16, r.offset);
    put<std::uint64_t>(p + 24, r.capacity);
    put<std::uint32_t>(p + 32, crc32(p, 32));
}

bool decodeDirEntry(const std::uint8_t* p, int slot, Region& r) {
    if (std::memcmp(p, kDirMagic, 8) != 0 || get<std::uint32_t>(p + 8) != static_cast<std::uint32_t>(slot) ||
        get<std::uint32_t>(p + 32) != crc32(p, 32))
        return false;
    r = {get<std::uint64_t>(p + 16), get<std::uint64_t>(p + 24)};
    if (r.capacity == 0) return r.offset == 0;
    return r.offset >= kPage && r.offset % kPage == 0 && r.offset <= kMaxCapacity * 8 &&
           r.capacity % kPage == 0 && r.capacity <= kMaxCapacity;
}

// `record` holds kHeaderBytes of room followed by the payload.
void sealRecord(std::vector<std::uint8_t>& record, std::uint64_t seq) {
    std::uint8_t* h = record.data();
    const std::size_t length = record.size() - kHeaderBytes;
    std::memcpy(h, kRecordMagic, 8);
    put<std::uint64_t>(h + 8, seq);
    put<std::uint32_t>(h + 16, static_cast<std::uint32_t>(length));
    put<std::uint32_t>(h + 20, crc32(h + kHeaderBytes, length));
    put<std::uint32_t>(h + 24, 0);
    put<std::uint32_t>(h + 28, crc32(h, 28));
}

// The record of one slot; `seq` is set whenever the header is intact.
bool readRecord(int fd, std::uint64_t fileSize, const Region& r, std::uint64_t& seq, Json& out) {
    std::uint8_t h[kHeaderBytes];
    if (r.capacity < kHeaderBytes || r.offset + kHeaderBytes > fileSize ||
        !preadAll(fd, h, kHeaderBytes, r.offset))
        return false;
    if (std::memcmp(h, kRecordMagic, 8) != 0 || get<std::uint32_t>(h + 28) != crc32(h, 28)) return false;
    seq = get<std::uint64_t>(h + 8);
    const std::uint64_t length = get<std::uint32_t>(h + 16);
    if (length > r.capacity - kHeaderBytes || r.offset + kHeaderBytes + length > fileSize) return false;
    std::vector<std::uint8_t> payload(length);
    return preadAll(fd, payload.data(), payload.size(), r.offset + kHeaderBytes) &&
           crc32(payload.data(), payload.size()) == get<std::uint32_t>(h + 20) &&
           readMsgPack(payload.data(), payload.size(), out) && out.is_object();
}

struct Loaded {
    Json data;
    std::array<Region, FileStore::kSlots> slots{};
    int latest = -1;
    std::uint64_t seq = 0;  // sequence number of the record loaded
    int lost = 0;           // writes newer than it, or of unknown age, whose records failed their checks
};

bool readFile(int fd, Loaded& out) {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < kPage) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<std::uint8_t> dir(kPage);
    if (!preadAll(fd, dir.data(), dir.size(), 0)) return false;

    std::array<Region, FileStore::kSlots> regions{};
    std::uint64_t bestSeq = 0;
    std::vector<std::uint64_t> failed;  // 0: a directory entry or record header too broken to date
    for (int i = 0; i < FileStore::kSlots; ++i) {
        if (!decodeDirEntry(dir.data() + i * kDirEntrySpacing, i, regions[i])) {
            regions[i] = {};
            failed.push_back(0);
            continue;
        }
        std::uint64_t seq = 0;  // sequence numbers start at 1
        Json value;
        const bool ok = readRecord(fd, size, regions[i], seq, value);
        if (ok && (out.latest < 0 || seq > bestSeq)) {
            bestSeq = seq;
            out.latest = i;
            out.data = std::move(value);
        } else if (!ok && regions[i].capacity > 0) {
            failed.push_back(seq);
        }
    }
    if (out.latest < 0) return false;
    out.seq = bestSeq;
    // The store numbers its next write one past the record it loaded, so a write cut
    // short at a kill and cut short again after the restart bears the same number: one
    // lost write, however often it was retried.
    std::erase_if(failed, [&](std::uint64_t s) { return s != 0 && s <= bestSeq; });
    std::sort(failed.begin(), failed.end());
    out.lost = int(std::unique(failed.begin(), failed.end()) - failed.begin());

    // After a power cut two entries may name overlapping regions; keep only disjoint
    // ones so that no write can land on the record just loaded.
    out.slots[out.latest] = regions[out.latest];
    for (int i = 0; i < FileStore::kSlots; ++i) {
        if (i == out.latest) continue;
        if (std::none_of(out.slots.begin(), out.slots.end(),
                         [&](const Region& kept) { return overlaps(kept, regions[i]); }))
            out.slots[i] = regions[i];
    }
    return true;
}

// A new store holding an empty dictionary, made under a temporary name and renamed into
// place so that a kill can never leave a half-made store behind.
bool createEmpty(const std::string& dir, const std::string& path) {
    std::vector<std::uint8_t> image(kPage);
    for (int i = 0; i < FileStore::kSlots; ++i)
        encodeDirEntry(image.data() + i * kDirEntrySpacing, i, i == 0 ? Region{kPage, kPage} : Region{});
    std::vector<std::uint8_t> record(kHeaderBytes);
    appendMsgPack(Json::object(), record);
    sealRecord(record, 1);
    image.insert(image.end(), record.begin(), record.end());

    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        trace("cannot create", temp);
        return false;
    }
    const bool written = pwriteAll(fd, image.data(), image.size(), 0) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        trace("cannot create", path);
        ::unlink(temp.c_str());
        return false;
    }
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The first name `path`.damaged-N not taken yet; "" when all are.
std::string freeDamagedName(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat st{};
        if (::lstat(aside.c_str(), &st) != 0) return aside;
    }
    return {};
}

// Keeps an unreadable file beside the new one; "" when it cannot be moved.
std::string moveAside(const std::string& path) {
    const std::string aside = freeDamagedName(path);
    if (!aside.empty() && ::rename(path.c_str(), aside.c_str()) == 0) {
        std::fprintf(stderr, "store: %s holds no valid record; kept as %s\n", path.c_str(), aside.c_str());
        return aside;
    }
    trace("cannot move aside", path);
    return {};
}

// Keeps a copy of the open file beside it, made durable before the store writes over
// any of its records; "" when it cannot be made.
std::string copyAside(int fd, const std::string& path) {
    const std::string aside = freeDamagedName(path);
    const int out = aside.empty() ? -1 : ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        trace("cannot copy aside", path);
        return {};
    }
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0;
    const std::uint64_t size = ok ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::vector<std::uint8_t> chunk(1 << 16);
    for (std::uint64_t at = 0; ok && at < size; at += chunk.size()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - at));
        ok = preadAll(fd, chunk.data(), n, at) && pwriteAll(out, chunk.data(), n, at);
    }
    ok = ::fsync(out) == 0 && ok;
    ::close(out);
    if (!ok) {
        trace("cannot copy aside", path);
        ::unlink(aside.c_str());
        return {};
    }
    return aside;
}

}  // namespace

std::shared_ptr<FileStore> FileStore::open(const std::string& dir, const std::string& name,
                                           std::chrono::milliseconds syncInterval, std::string* why) {
    auto refuse = [why](std::string reason) -> std::shared_ptr<FileStore> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (dir.empty() || name.empty()) return refuse("no save folder");
    const std::string path = dir + "/" + name;
    std::string damaged;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && createEmpty(dir, path)) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            trace("cannot open", path);
            return refuse(reasonOf(errno));
        }
        struct stat st{};
        const bool statted = ::fstat(fd, &st) == 0;
        if (!statted || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            trace("cannot use", path);
            const std::string reason = !statted                ? reasonOf(errno)
                                       : !S_ISREG(st.st_mode) ? "something other than a file is in the way"
                                       : errno == EWOULDBLOCK ? "another copy of the game has the save open"
                                                              : reasonOf(errno);
            ::close(fd);
            return refuse(reason);
        }
        Loaded loaded;
        if (readFile(fd, loaded)) {
            const auto seq = static_cast<unsigned long long>(loaded.seq);
            const char* empty = loaded.data.empty() ? " (an empty save: a new game starts)" : "";
            if (loaded.lost == 1) {
                // What a kill during a write leaves: that one write is lost, as promised.
                std::fprintf(stderr, "store: %s: the last write did not complete; loaded record %llu%s\n",
                             path.c_str(), seq, empty);
            } else if (loaded.lost > 1) {
                // More than the last write failed: the player's latest progress is in those
                // records. Keep them for a look, and refuse the file rather than write over
                // them uncopied.
                damaged = copyAside(fd, path);
                if (damaged.empty()) {
                    ::close(fd);
                    return refuse("its newest records are damaged and no copy of them can be kept: " +
                                  reasonOf(errno));
                }
                std::fprintf(stderr,
                             "store: %s: the newest records failed their checks; loaded record %llu%s instead; "
                             "the file was kept as %s\n",
                             path.c_str(), seq, empty, damaged.c_str());
            }
            // What was loaded becomes the durable record the writes must keep clear of.
            if (::fdatasync(fd) != 0) trace("cannot sync", path);
            std::shared_ptr<FileStore> store(
                new FileStore(fd, std::move(loaded.data), loaded.slots, loaded.latest, loaded.seq + 1, syncInterval));
            store->damagedCopy_ = damaged;
            return store;
        }
        ::close(fd);
        if (attempt > 0) break;  // not even a fresh file reads back
        damaged = moveAside(path);
        if (damaged.empty()) return refuse("it holds no valid record and cannot be moved aside: " + reasonOf(errno));
    }
    return refuse("a new save file does not read back");
}

FileStore::FileStore(int fd, nlohmann::json data, const std::array<Region, kSlots>& slots, int latest,
                     std::uint64_t nextSeq, std::chrono::milliseconds syncInterval)
    : fd_(fd),
      data_(std::move(data)),
      slots_(slots),
      nextSeq_(nextSeq),
      syncInterval_(syncInterval),
      latest_(latest),
      durable_(latest),
      lastSync_(std::chrono::steady_clock::now()) {
    try {
        syncer_ = std::thread(&FileStore::syncLoop, this);
    } catch (const std::system_error&) {
        std::fprintf(stderr, "store: no sync thread; writes reach the disk on the kernel's schedule\n");
    }
}

FileStore::~FileStore() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (syncer_.joinable()) syncer_.join();
    flush();
    ::close(fd_);
}

// Any slot but the last written (a kill must leave it whole) and the durable ones (a
// power cut must leave one whole); one that needs no move if there is one.
int FileStore::pickTarget(std::size_t size) const {
    int pick = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (i == latest_ || i == durable_ || i == syncing_) continue;
        if (slots_[i].capacity >= size) return i;
        if (pick < 0) pick = i;
    }
    return pick;
}

// The lowest offset where `capacity` bytes clash with no other slot's region.
std::uint64_t FileStore::freeOffset(int slot, std::uint64_t capacity) const {
    std::vector<std::uint64_t> candidates{kPage};
    for (const Region& r : slots_)
        if (r.capacity > 0) candidates.push_back(r.offset + r.capacity);
    std::sort(candidates.begin(), candidates.end());
    for (std::uint64_t at : candidates) {
        const Region wanted{at, capacity};
        bool clear = true;
        for (int i = 0; i < kSlots; ++i) clear = clear && (i == slot || !overlaps(wanted, slots_[i]));
        if (clear) return at;
    }
    return candidates.back();  // the end of the last region is always clear
}

WriteOutcome FileStore::write() {
    buffer_.resize(kHeaderBytes);
    if (!appendMsgPack(data_, buffer_) || buffer_.size() > kMaxCapacity) {
        std::fprintf(stderr, "store: cannot serialise the dictionary (%zu bytes so far)\n", buffer_.size());
        return WriteOutcome::Failed;
    }
    sealRecord(buffer_, nextSeq_++);

    int target;
    {
        std::lock_guard lock(mutex_);
        target = pickTarget(buffer_.size());
    }
    Region& region = slots_[target];
    bool ok;
    if (region.capacity >= buffer_.size()) {
        ok = pwriteAll(fd_, buffer_.data(), buffer_.size(), region.offset);
    } else {
        const std::uint64_t capacity = std::max<std::uint64_t>(
            kPage, (buffer_.size() + buffer_.size() / 2 + kPage - 1) / kPage * kPage);
        region = {freeOffset(target, capacity), capacity};
        std::uint8_t entry[kDirEntryBytes];
        encodeDirEntry(entry, target, region);
        ok = pwriteAll(fd_, buffer_.data(), buffer_.size(), region.offset) &&
             pwriteAll(fd_, entry, sizeof entry, static_cast<std::uint64_t>(target) * kDirEntrySpacing);
    }
    if (!ok) {
        trace("cannot write", "the store");
        region = {};  // unknown on disk: the next use moves it and rewrites its entry
        return WriteOutcome::Failed;
    }
    std::lock_guard lock(mutex_);
    latest_ = target;
    if (!dirty_) {
        dirty_ = true;
        wake_.notify_one();
    }
    return WriteOutcome::Done;
}

void FileStore::flush() {
    std::lock_guard serial(syncMutex_);
    int slot;
    {
        std::lock_guard lock(mutex_);
        if (!dirty_) return;
        slot = syncing_ = latest_;
        dirty_ = false;
    }
    const bool ok = ::fdatasync(fd_) == 0;
    if (!ok) trace("cannot sync", "the store");
    std::lock_guard lock(mutex_);
    syncing_ = -1;
    if (ok)
        durable_ = slot;
    else
        dirty_ = true;
    lastSync_ = std::chrono::steady_clock::now();
}

void FileStore::syncLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || dirty_; });
        // At most one fdatasync an interval, however often the game writes.
        if (stop_ || wake_.wait_until(lock, lastSync_ + syncInterval_, [this] { return stop_; })) return;
        lock.unlock();
        flush();
        lock.lock();
    }
}

}  // namespace plat
