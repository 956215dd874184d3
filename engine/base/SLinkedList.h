// Doubly linked list of pointers in order of linking; the nodes of all lists
// of one value type come from one record pool, so the nodes of values linked
// one after another lie side by side for the walks. Lists made as
// SLINKEDLIST_APART take theirs from a second pool: a value linked into two
// lists at once then leaves the walk over the first free of the second's
// nodes. Objects keep their instance lists in it.
#pragma once

#include <cstdint>

#include "base/ContainerValue.h"
#include "base/RecordPool.h"

template <typename T>
struct SLinkedListNode {
    SLinkedListNode* next;
    SLinkedListNode* prev;
    T* value;
};

enum SLinkedListPool { SLINKEDLIST_SHARED, SLINKEDLIST_APART };

template <typename T>
class SLinkedList {
public:
    using Node = SLinkedListNode<T>;

    explicit SLinkedList(SLinkedListPool pool = SLINKEDLIST_SHARED) : m_nodes(&Nodes(pool)) {}
    ~SLinkedList() { Clear(CONTAINER_KEEP_VALUES); }
    SLinkedList(const SLinkedList&) = delete;
    SLinkedList& operator=(const SLinkedList&) = delete;

    // Links value after the last node.
    Node* Add(T* value) {
        Node* n = static_cast<Node*>(m_nodes->Alloc());
        n->value = value;
        n->prev = last;
        if (last != nullptr) last->next = n;
        else first = n;
        last = n;
        ++count;
        return n;
    }

    Node* Find(const T* value) const {
        for (Node* n = first; n != nullptr; n = n->next)
            if (n->value == value) return n;
        return nullptr;
    }

    // Unlinks the first node holding value; false when none does.
    bool Remove(const T* value) {
        Node* n = Find(value);
        if (n == nullptr) return false;
        Unlink(n);
        return true;
    }

    // Unlinks and frees a node of this list, without a search.
    void Unlink(Node* n) {
        if (n->prev != nullptr) n->prev->next = n->next;
        else first = n->next;
        if (n->next != nullptr) n->next->prev = n->prev;
        else last = n->prev;
        m_nodes->Free(n);
        --count;
    }

    // Frees every node; the mode says what becomes of the values.
    void Clear(int mode = CONTAINER_KEEP_VALUES) {
        Node* n = first;
        first = last = nullptr;
        count = 0;
        while (n != nullptr) {
            Node* next = n->next;
            T* value = n->value;
            m_nodes->Free(n);
            Container_DisposeValue(value, mode);
            n = next;
        }
    }

    int32_t Count() const { return count; }
    // Slabs holding nodes of lists of this value type, in both pools.
    static int32_t NodeSlabCount() {
        return Nodes(SLINKEDLIST_SHARED).SlabCount() + Nodes(SLINKEDLIST_APART).SlabCount();
    }

    Node* first = nullptr;
    Node* last = nullptr;
    int32_t count = 0;

private:
    static RecordPool& Nodes(SLinkedListPool pool) {
        static RecordPool shared(sizeof(Node), alignof(Node), 1024);
        static RecordPool apart(sizeof(Node), alignof(Node), 1024);
        return pool == SLINKEDLIST_APART ? apart : shared;
    }
    RecordPool* m_nodes;
};
