/* A fixed table of slots addressed by handles that carry a generation. A
 * handle encodes its slot in the low 16 bits and the slot's generation in the
 * high 16 bits; releasing a slot advances its generation, so a handle kept
 * after its release never reaches the slot's next occupant. Issued handles
 * are never below 0x10000, which keeps 0 to 3 free for fixed meanings; a
 * fixed slot below HANDLE_FIRST_FREE_SLOT has the handle equal to its index.
 * Never allocates: the slots live inside the table. Internal. */
#ifndef ERRTXT_PLATFORM_HANDLE_TABLE_H
#define ERRTXT_PLATFORM_HANDLE_TABLE_H

#include <cstdint>

namespace platform {

constexpr uint32_t HANDLE_FIRST_FREE_SLOT = 4;

constexpr uint32_t handle_slot(uint32_t handle) { return handle & 0xFFFFu; }
constexpr uint32_t handle_generation(uint32_t handle) { return handle >> 16; }

template <typename Entry, uint32_t Capacity>
class HandleTable {
    static_assert(Capacity > HANDLE_FIRST_FREE_SLOT && Capacity <= 0x10000u,
                  "a slot must fit into 16 bits");

public:
    /* Takes the lowest free slot, resets its entry and answers its handle;
     * 0 when every slot is in use. */
    uint32_t acquire() {
        for (uint32_t slot = HANDLE_FIRST_FREE_SLOT; slot < Capacity; ++slot) {
            Slot& s = slots_[slot];
            if (!s.used) {
                s.used = true;
                s.entry = Entry{};
                ++used_count_;
                return (static_cast<uint32_t>(s.generation) << 16) | slot;
            }
        }
        return 0;
    }

    /* Takes the fixed slot `slot` (below HANDLE_FIRST_FREE_SLOT); its handle
     * is `slot` itself. Answers 0 for a slot that is not fixed or is used. */
    uint32_t acquire_fixed(uint32_t slot) {
        if (slot == 0 || slot >= HANDLE_FIRST_FREE_SLOT || slots_[slot].used) {
            return 0;
        }
        slots_[slot].used = true;
        slots_[slot].entry = Entry{};
        ++used_count_;
        return slot;
    }

    /* The entry of a live handle; null for 0, a free slot or a handle of an
     * older generation. */
    Entry* lookup(uint32_t handle) {
        const uint32_t slot = handle_slot(handle);
        if (handle == 0 || slot >= Capacity) {
            return nullptr;
        }
        Slot& s = slots_[slot];
        const uint32_t generation = slot < HANDLE_FIRST_FREE_SLOT ? 0u : s.generation;
        if (!s.used || handle_generation(handle) != generation) {
            return nullptr;
        }
        return &s.entry;
    }

    /* Frees the handle's slot; the handle and every copy of it die. */
    void release(uint32_t handle) {
        if (lookup(handle) == nullptr) {
            return;
        }
        Slot& s = slots_[handle_slot(handle)];
        s.used = false;
        if (handle_slot(handle) >= HANDLE_FIRST_FREE_SLOT) {
            // Generation 0 is never issued, so a handle stays above 3.
            s.generation = s.generation == 0xFFFFu ? 1 : static_cast<uint16_t>(s.generation + 1);
        }
        --used_count_;
    }

    uint32_t used_count() const { return used_count_; }

private:
    struct Slot {
        uint16_t generation = 1;
        bool used = false;
        Entry entry{};
    };

    Slot slots_[Capacity];
    uint32_t used_count_ = 0;
};

}  // namespace platform

#endif
