#include "platform/gfx/PictureMemory.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/PostTask.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace zx {

namespace {

    size_t roundUp(size_t n, size_t to)
    {
        return (n + to - 1) / to * to;
    }

    // The pixels of the largest window the program draws, when it said.
    std::atomic<size_t> s_screenBytes { 0 };

    // How much memory pictures keep at hand, by the program's largest window:
    // a frame makes and releases pictures of up to a few screens, and the
    // pictures kept between frames take up to a few screens more. Without a
    // size, for a full screen of a large display.
    struct Plan {
        size_t largePageHeap; // 0: none
        size_t chunk;
        size_t keepFree;
        size_t trimThreshold;
    };

    Plan plan()
    {
        constexpr size_t kMB = size_t(1) << 20;
        size_t screen = s_screenBytes.load(std::memory_order_relaxed);
        if (screen == 0)
            return { 96 * kMB, 16 * kMB, 64 * kMB, 128 * kMB };
        auto screens = [screen](size_t count, size_t most, size_t unit) {
            return std::min(most, roundUp(count * screen, unit));
        };
        // A heap of a few large pages saves few faults: a small program keeps its small pages.
        size_t heap = screens(24, 96 * kMB, 2 * kMB);
        // At least a screen: a picture of the whole window (the screen copied
        // as a page slides in, the frame's still pictures flattened) then
        // takes a chunk faulted in ahead, not memory of its own cleared by
        // the kernel on the frame that makes it.
        size_t chunk = std::max(screens(4, 16 * kMB, 2 * kMB), roundUp(screen, 2 * kMB));
        return { heap < 8 * kMB ? 0 : heap, chunk, screens(16, 64 * kMB, chunk),
            std::max(8 * kMB, screens(32, 128 * kMB, kMB)) };
    }

    // The main thread's heap is grown once by this much and its pages are
    // advised as large pages: a fault then maps 2 MB instead of 4 kB. A
    // fresh page costs a fault (and on a virtual machine tens of
    // microseconds: a picture of a screen took about 15 ms to fault in, ten
    // times its drawing); pictures and the rest of the heap are laid out in
    // it as before.
    // (The plan's large-page heap.) Each block under the size above which
    // the allocator maps memory of its own, so that they come from the heap,
    // one after the other.
    constexpr size_t kBlock = size_t(24) << 20;
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

    // How far beyond the large page where the heap's use ends a worker
    // faults it in: the next large pages, for the pictures and the rest the
    // main thread allocates in the coming frames.
    constexpr uintptr_t kFaultedAhead = 2 * kLargePage;
    // A worker looks where the heap's use ends at most this often: only as
    // new pictures are made (never on a timer), and so seldom that a clock
    // animating all day wakes no thread for it between its frames. A second
    // lets the heap grow by a few pictures past the pages made ready, which
    // then cost their faults once.
    constexpr auto kAheadInterval = std::chrono::seconds(1);

    // The main thread's heap laid out on large pages. The first write to a
    // large page makes the kernel clear 2 MB (and, when none is free, gather
    // one): milliseconds on the thread that writes, which here draws the
    // frames. A worker faults in the pages just beyond the heap's use ahead
    // of it instead.
    class LargePageHeap {
    public:
        static LargePageHeap& shared()
        {
            // Never destroyed: a worker may still run during exit.
            static NoDestructor<LargePageHeap> s_heap;
            return *s_heap;
        }

        // On the main thread, once.
        void advise()
        {
            size_t heap = plan().largePageHeap;
            if (heap == 0)
                return;
            size_t count = (heap + kBlock - 1) / kBlock;
            size_t size = roundUp(heap / count, kLargePage);
            std::vector<void*> blocks(count, nullptr);
            for (auto& block : blocks) {
                block = std::malloc(size);
                if (!block)
                    continue;
                uintptr_t begin = (uintptr_t(block) + kLargePage - 1) & ~(kLargePage - 1);
                uintptr_t end = (uintptr_t(block) + size) & ~(kLargePage - 1);
                if (begin < end && madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0)
                    m_ranges.push_back({ begin, end });
            }
            for (auto* block : blocks)
                std::free(block);
            m_advised.store(!m_ranges.empty(), std::memory_order_release);
            keepAhead();
        }

        // Any thread; cheap enough for every new picture.
        void keepAhead()
        {
            if (!m_advised.load(std::memory_order_acquire))
                return;
            auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(kAheadInterval).count();
            if (now - m_lastLook.load(std::memory_order_relaxed) < interval || m_looking.exchange(true))
                return;
            m_lastLook.store(now, std::memory_order_relaxed);
            // The heap lives as long as the process: the work needs no owner.
            LargePageHeap* heap = this;
            postTask(
                kUnowned,
                [heap] {
                    heap->faultInAhead();
                    heap->m_looking.store(false);
                },
                kBackground);
        }

    private:
        struct Range {
            uintptr_t begin;
            uintptr_t end;
        };

        // The heap's use ends where its top free block begins, which the
        // allocator reports (for the main thread's heap) as what it could
        // hand back to the system.
        void faultInAhead()
        {
            uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
            struct mallinfo2 info = mallinfo2();
            if (info.keepcost > top)
                return;
            uintptr_t from = (top - info.keepcost) & ~(kLargePage - 1);
            uintptr_t to = from + kLargePage + kFaultedAhead;
            for (const Range& range : m_ranges) {
                uintptr_t begin = std::max(from, range.begin);
                uintptr_t end = std::min(to, range.end);
                // Faults the pages in writable without changing what they
                // hold: pages in use stay as they are.
                if (begin < end)
                    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
            }
        }

        std::vector<Range> m_ranges; // written once, before m_advised
        std::atomic<bool> m_advised { false };
        std::atomic<bool> m_looking { false };
        std::atomic<int64_t> m_lastLook { 0 };
    };

    bool onMainThread()
    {
        return syscall(SYS_gettid) == getpid();
    }

}

void keepFreedPictureMemory()
{
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, int(plan().trimThreshold));
        return true;
    }();
    (void)kept;
    // Only the main thread's heap: other threads allocate from heaps of their own.
    static std::atomic<bool> advised { false };
    if (!advised.load(std::memory_order_relaxed) && onMainThread() && !advised.exchange(true)) {
        LargePageHeap::shared().advise();
        return;
    }
    LargePageHeap::shared().keepAhead();
}

namespace {

    constexpr size_t kHugePage = size_t(2) << 20;
    // Pictures share chunks of the plan's size; a larger one gets a chunk of
    // its own. Chunks left wholly free are kept up to the plan's amount, for
    // the next pictures.
    // Blocks start on page boundaries, so that no two pictures share a page.
    constexpr size_t kBlockAlign = 4096;

    struct Chunk {
        void* mapping { nullptr };
        size_t mappingSize { 0 };
        unsigned char* base { nullptr }; // on a huge page boundary
        size_t size { 0 };
        size_t used { 0 };
        std::map<size_t, size_t> free; // offset -> length, neighbours merged
        // Set once a worker has faulted the chunk in; it stays mapped until then.
        std::shared_ptr<std::atomic<bool>> faultedIn;
    };

    struct Block {
        Chunk* chunk { nullptr };
        size_t offset { 0 };
        size_t length { 0 };
    };

    class Arena {
    public:
        static Arena& shared()
        {
            // Never destroyed: surfaces may be let go during exit.
            static NoDestructor<Arena> s_arena;
            return *s_arena;
        }

        bool allocate(size_t bytes, Block& block)
        {
            size_t length = roundUp(bytes, kBlockAlign);
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& chunk : m_chunks)
                if (take(*chunk, length, block)) {
                    spareWhenFilling();
                    return true;
                }
            size_t chunkSize = plan().chunk;
            size_t size = std::max(chunkSize, roundUp(length, kHugePage));
            std::unique_ptr<Chunk> chunk;
            if (m_spare && size == m_spare->size)
                chunk = std::move(m_spare);
            else
                chunk = map(size);
            if (!chunk)
                return false;
            m_chunks.push_back(std::move(chunk));
            bool taken = take(*m_chunks.back(), length, block);
            spareWhenFilling();
            return taken;
        }

        void reserve()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_chunks.empty())
                makeSpare();
        }

        void release(const Block& block)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Chunk& chunk = *block.chunk;
            auto next = chunk.free.emplace(block.offset, block.length).first;
            if (next != chunk.free.begin()) {
                auto before = std::prev(next);
                if (before->first + before->second == next->first) {
                    before->second += next->second;
                    chunk.free.erase(next);
                    next = before;
                }
            }
            auto after = std::next(next);
            if (after != chunk.free.end() && next->first + next->second == after->first) {
                next->second += after->second;
                chunk.free.erase(after);
            }
            chunk.used -= block.length;
            if (chunk.used == 0)
                unmapSpareChunks();
        }

        void returnFree()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_chunks.begin(); it != m_chunks.end();) {
                Chunk& chunk = **it;
                if (chunk.faultedIn && !chunk.faultedIn->load()) {
                    ++it;
                    continue;
                }
                if (chunk.used == 0) {
                    munmap(chunk.mapping, chunk.mappingSize);
                    it = m_chunks.erase(it);
                    continue;
                }
                // Free runs start on page boundaries and are whole pages.
                for (const auto& [offset, length] : chunk.free)
                    madvise(chunk.base + offset, length, MADV_DONTNEED);
                ++it;
            }
        }

        size_t held()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            size_t total = 0;
            for (const auto& chunk : m_chunks)
                total += chunk->size;
            return total;
        }

    private:
        // The next chunk is made ready once those in use are half full: a
        // program whose pictures fill a fraction of one (a desktop panel)
        // never holds a second.
        void spareWhenFilling()
        {
            size_t used = 0, size = 0;
            for (const auto& chunk : m_chunks) {
                used += chunk->used;
                size += chunk->size;
            }
            if (used * 2 >= size)
                makeSpare();
        }

        // A chunk mapped ahead and faulted in by a worker, so that the
        // thread drawing the pictures finds its pages there.
        void makeSpare()
        {
            if (m_spare)
                return;
            m_spare = map(plan().chunk);
            if (!m_spare)
                return;
            m_spare->faultedIn = std::make_shared<std::atomic<bool>>(false);
            unsigned char* base = m_spare->base;
            size_t size = m_spare->size;
            postTask(
                kUnowned,
                [base, size, done = m_spare->faultedIn] {
                    // Faults the pages in writable without changing what they hold.
                    madvise(base, size, MADV_POPULATE_WRITE);
                    done->store(true);
                },
                kBackground);
        }

        static bool take(Chunk& chunk, size_t length, Block& block)
        {
            for (auto it = chunk.free.begin(); it != chunk.free.end(); ++it) {
                if (it->second < length)
                    continue;
                block = Block { &chunk, it->first, length };
                if (it->second > length)
                    chunk.free.emplace(it->first + length, it->second - length);
                chunk.free.erase(it);
                chunk.used += length;
                return true;
            }
            return false;
        }

        static std::unique_ptr<Chunk> map(size_t size)
        {
            // One huge page more, to start on a huge page boundary.
            size_t mappingSize = size + kHugePage;
            void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapping == MAP_FAILED)
                return nullptr;
            auto chunk = std::make_unique<Chunk>();
            chunk->mapping = mapping;
            chunk->mappingSize = mappingSize;
            uintptr_t start = roundUp(reinterpret_cast<uintptr_t>(mapping), kHugePage);
            chunk->base = reinterpret_cast<unsigned char*>(start);
            chunk->size = size;
            // Only advice: where huge pages are off, the chunk has small pages.
            madvise(chunk->base, size, MADV_HUGEPAGE);
            chunk->free.emplace(0, size);
            return chunk;
        }

        void unmapSpareChunks()
        {
            size_t spare = 0;
            size_t keepFree = plan().keepFree;
            for (auto it = m_chunks.begin(); it != m_chunks.end();) {
                Chunk& chunk = **it;
                if (chunk.used != 0 || (chunk.faultedIn && !chunk.faultedIn->load())) {
                    ++it;
                    continue;
                }
                spare += chunk.size;
                if (spare <= keepFree) {
                    ++it;
                    continue;
                }
                munmap(chunk.mapping, chunk.mappingSize);
                it = m_chunks.erase(it);
            }
        }

        std::mutex m_mutex;
        std::vector<std::unique_ptr<Chunk>> m_chunks;
        std::unique_ptr<Chunk> m_spare;
    };

    cairo_user_data_key_t s_blockKey;

    void releaseBlock(void* data)
    {
        std::unique_ptr<Block> block(static_cast<Block*>(data));
        Arena::shared().release(*block);
    }

}

cairo_surface_t* createPictureSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0)
        return nullptr;
    auto block = std::make_unique<Block>();
    if (!Arena::shared().allocate(size_t(stride) * size_t(height), *block))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        block->chunk->base + block->offset, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &s_blockKey, block.get(), releaseBlock) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Arena::shared().release(*block);
        return nullptr;
    }
    block.release();
    return surface;
}

void sizePictureMemoryFor(Size points, double scale)
{
    double pixels = std::max(0.0, points.width * scale) * std::max(0.0, points.height * scale);
    s_screenBytes.store(size_t(std::min(pixels, 1e9)) * 4, std::memory_order_relaxed);
    mallopt(M_TRIM_THRESHOLD, int(plan().trimThreshold));
}

void reservePictureMemory()
{
    Arena::shared().reserve();
}

size_t pictureMemoryHeld()
{
    return Arena::shared().held();
}

void returnFreedMemory()
{
    Arena::shared().returnFree();
    malloc_trim(0);
}

namespace {
    const cairo_user_data_key_t s_underKey {};

    // An opaque surface over the ARGB32 picture's pixels (both formats take
    // four bytes a pixel, so the rows lie alike), holding the reference to
    // it that it is given.
    cairo_surface_t* opaqueViewHolding(cairo_surface_t* picture)
    {
        cairo_surface_t* opaque = cairo_image_surface_create_for_data(cairo_image_surface_get_data(picture),
            CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture),
            cairo_image_surface_get_stride(picture));
        if (cairo_surface_status(opaque) != CAIRO_STATUS_SUCCESS
            || cairo_surface_set_user_data(opaque, &s_underKey, picture,
                   [](void* under) { cairo_surface_destroy(static_cast<cairo_surface_t*>(under)); })
                != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(opaque);
            cairo_surface_destroy(picture);
            return nullptr;
        }
        return opaque;
    }
}

cairo_surface_t* opaqueViewOf(cairo_surface_t* picture)
{
    if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    cairo_surface_flush(picture);
    int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    int stride = cairo_image_surface_get_stride(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    if (!data || width <= 0 || height <= 0)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint32_t all = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all >> 24) != 0xff)
            return nullptr;
    }
    return opaqueViewHolding(cairo_surface_reference(picture));
}

cairo_surface_t* createOpaquePictureSurface(int width, int height)
{
    cairo_surface_t* picture = createPictureSurface(width, height);
    return picture ? opaqueViewHolding(picture) : nullptr;
}

}
