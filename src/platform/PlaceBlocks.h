#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Under the address sanitizer every object is allocated on its own, so that
// it watches each of them: KVX_PLACE_BLOCKS is 0 there and the classes that
// carve their objects from PlaceBlocks take the global allocation instead.
#if defined(__SANITIZE_ADDRESS__)
#define KVX_PLACE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_PLACE_BLOCKS 0
#endif
#endif
#ifndef KVX_PLACE_BLOCKS
#define KVX_PLACE_BLOCKS 1
#endif

namespace kvx {

// Blocks of 64 KiB that objects of one size are carved from, for the
// objects a document makes by the ten thousand (a raw import makes an item
// for every car of every train; a new document frees them all): a place
// costs a few instructions instead of a trip through malloc. A freed
// object's place goes to the next object made in its block; a block whose
// objects are all gone goes back to the system, but the one being filled.
// Made constant-initialized at namespace scope (no guard, nothing to
// destroy: objects of static objects may go after it would). GUI thread
// only, like the document.
template <std::size_t kSize, std::size_t kAlign> class PlaceBlocks {
public:
    constexpr PlaceBlocks() = default;

    void* Allocate() {
        char* place = nullptr;
        AllocateRun(1, place);
        return place;
    }

    // Places for up to `wanted` new objects back to back in one block, at
    // least one: gives their number, the first at `first`, each kPlaceBytes
    // after the one before. A place freed before is given alone (the block's
    // first). Throws std::bad_alloc when it needs a block and gets none.
    std::size_t AllocateRun(std::size_t wanted, char*& first) {
        Block* block = open_;
        if (block == nullptr || (block->free == nullptr && block->carved == kPlaces)) {
            block = withRoom_ != nullptr ? Unlist(withRoom_) : NewBlock();
            open_ = block;
        }
        ++block->live;
        if (block->free != nullptr) {
            first = reinterpret_cast<char*>(block->free);
            block->free = block->free->next;
            return 1;
        }
        const std::size_t given = std::min(wanted, kPlaces - block->carved);
        first = reinterpret_cast<char*>(block) + kHead + block->carved * kPlaceBytes;
        block->carved += given;
        block->live += given - 1;
        return given;
    }

    void Free(void* object) {
        // Blocks are aligned to their size: an object's block starts at the
        // object's address rounded down.
        auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(object) & ~(kBlockBytes - 1));
        auto* place = static_cast<FreePlace*>(object);
        place->next = block->free;
        block->free = place;
        --block->live;
        if (block == open_)
            return;
        if (block->live == 0) {
            if (block->listed)
                Unlist(block);
            std::free(block);
            --blocks_;
        } else if (!block->listed) {
            List(block);
        }
    }

    // The blocks held now (for tests).
    std::size_t BlockCount() const { return blocks_; }

    // The distance of places given together.
    static constexpr std::size_t kPlaceBytes = (kSize + kAlign - 1) / kAlign * kAlign;

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    struct FreePlace {
        FreePlace* next;
    };
    struct Block {
        Block* previous;
        Block* next;
        FreePlace* free;
        std::size_t carved;
        std::size_t live;
        bool listed;
    };
    static constexpr std::size_t kHead = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kPlaces = (kBlockBytes - kHead) / kPlaceBytes;
    static_assert(kAlign <= alignof(std::max_align_t) && sizeof(FreePlace) <= kPlaceBytes && kPlaces >= 16);

    Block* NewBlock() {
        void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        ++blocks_;
        return new (memory) Block{nullptr, nullptr, nullptr, 0, 0, false};
    }
    // The list of blocks with room, but the open one.
    void List(Block* block) {
        block->previous = nullptr;
        block->next = withRoom_;
        if (withRoom_ != nullptr)
            withRoom_->previous = block;
        withRoom_ = block;
        block->listed = true;
    }
    Block* Unlist(Block* block) {
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            withRoom_ = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        block->listed = false;
        return block;
    }

    Block* open_ = nullptr;
    Block* withRoom_ = nullptr;
    std::size_t blocks_ = 0;
};

} // namespace kvx
