// Bucket hash of values by 32-bit key. Each bucket is a doubly linked chain
// kept in insertion order, so of equal keys the first inserted is found first.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/ContainerValue.h"
#include "base/MemoryManager.h"

template <typename T>
struct HashNode {
    HashNode* prev;
    HashNode* next;
    int32_t key;
    T* value;
};

template <typename T>
struct HashBucket {
    HashNode<T>* first;
    HashNode<T>* last;
};

template <typename T>
class Hash {
public:
    using Node = HashNode<T>;
    using Bucket = HashBucket<T>;

    // The engine's tables use 512 or 1,024 buckets; any power of two works.
    explicit Hash(int32_t bucketCount = 512) {
        assert(bucketCount > 0 && (bucketCount & (bucketCount - 1)) == 0);
        if (bucketCount <= 0) bucketCount = 512; // a mask of -1 would index past the buckets
        buckets = static_cast<Bucket*>(MEM_ALLOC(sizeof(Bucket) * static_cast<size_t>(bucketCount), true));
        mask = bucketCount - 1;
    }
    // Frees the nodes and buckets; values are left to their owner (Clear first).
    ~Hash() {
        Clear(CONTAINER_KEEP_VALUES);
        MEM_FREE(buckets);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void Insert(int32_t key, T* value) {
        Bucket& b = buckets[key & mask];
        Node* n = static_cast<Node*>(MEM_ALLOC(sizeof(Node), true));
        n->key = key;
        n->value = value;
        n->prev = b.last;
        if (b.last != nullptr) b.last->next = n;
        else b.first = n;
        b.last = n;
        ++count;
    }

    T* Find(int32_t key) const {
        Node* n = FindNode(key);
        return n != nullptr ? n->value : nullptr;
    }

    Node* FindNode(int32_t key) const {
        for (Node* n = buckets[key & mask].first; n != nullptr; n = n->next)
            if (n->key == key) return n;
        return nullptr;
    }

    bool Delete(int32_t key, int mode) {
        Node* n = FindNode(key);
        if (n == nullptr) return false;
        Bucket& b = buckets[key & mask];
        if (n->prev != nullptr) n->prev->next = n->next;
        else b.first = n->next;
        if (n->next != nullptr) n->next->prev = n->prev;
        else b.last = n->prev;
        T* value = n->value;
        MEM_FREE(n);
        --count;
        Container_DisposeValue(value, mode);
        return true;
    }

    void Clear(int mode) {
        for (int32_t i = mask; i >= 0; --i) {
            Node* n = buckets[i].first;
            buckets[i].first = buckets[i].last = nullptr;
            while (n != nullptr) {
                Node* next = n->next;
                T* value = n->value;
                MEM_FREE(n);
                Container_DisposeValue(value, mode);
                n = next;
            }
        }
        count = 0;
    }

    int32_t Count() const { return count; }
    int32_t BucketCount() const { return mask + 1; }

    Bucket* buckets = nullptr;
    int32_t mask = 0;
    int32_t count = 0;
};

// Walks a Hash bucket by bucket upwards, each bucket from first to last.
template <typename T>
class HashIterator {
public:
    explicit HashIterator(const Hash<T>* table) : table(table) {
        node = table->buckets[0].first;
    }

    // The next node, or null at the end (bucket is then -1).
    HashNode<T>* NextNode() {
        if (bucket < 0) return nullptr;
        while (node == nullptr) {
            if (++bucket > table->mask) {
                bucket = -1;
                return nullptr;
            }
            node = table->buckets[bucket].first;
        }
        HashNode<T>* n = node;
        node = node->next;
        return n;
    }

    // The next value, or null at the end.
    T* Next() {
        HashNode<T>* n = NextNode();
        return n != nullptr ? n->value : nullptr;
    }

    int32_t bucket = 0;
    HashNode<T>* node = nullptr; // the node the next call returns, when not null
    const Hash<T>* table;
};
