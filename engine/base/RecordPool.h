// Records of one size from slabs of records side by side, so records made one
// after another lie next to each other for the walks over them. A new slab
// holds twice the records of the last one held, up to a huge page's worth.
// Each slab is an engine block, given back once its last record is freed
// (but for one kept while other slabs hold records): leak counts of engine
// blocks still see a leaked record, and nothing is held when all are free.
// One thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class RecordPool {
public:
    // Records of size bytes, each starting on a multiple of align (a power of two),
    // perSlab of them in the first slab.
    constexpr RecordPool(size_t size, size_t align, int32_t perSlab)
        : m_size(size), m_align(align), m_stride((size + align - 1) / align * align), m_perSlab(perSlab) {}
    // A pool that still holds slabs keeps them (see m_slabs).
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A cleared record.
    void* Alloc();
    // p must come from Alloc of this pool (Owns tells); null does nothing.
    void Free(void* p);
    // Slabs holding at least one record.
    int32_t SlabCount() const;
    // True when p lies in one of the slabs.
    bool Owns(const void* p) const;
    size_t RecordSize() const { return m_size; }
    // Another record size; only while no slab is held (false otherwise).
    bool SetRecordSize(size_t size);

private:
    struct Slab;
    size_t SlabOf(const void* p) const; // past the end when none holds p
    size_t SlabRecords(size_t held) const; // the size of a new slab while held slabs are
    size_t NewSlab();
    void GiveBack(size_t slab);
    size_t OpenSlab();

    size_t m_size;
    size_t m_align;
    size_t m_stride;
    int32_t m_perSlab;
    // Made on first use and destroyed only with a pool that holds no slab,
    // so records freed during the process's exit still find their slab.
    struct Slabs;
    Slabs* m_slabs = nullptr;
    size_t m_open = 0; // the slab tried first; may be past the end
    int64_t m_live = 0;   // records handed out and not freed
    bool m_spare = false; // an empty slab is held
};
