#pragma once

// A list that any thread may ask to change while one thread (the audio
// thread) walks it. Requests go onto a lock-free pending stack; the walking
// thread applies them with Update before it walks. Nodes are recycled through
// a free stack and freed only with the list, so Update never allocates.
//
// Every stack operation detaches or pushes whole chains (exchange, or a
// compare-and-swap loop that links a private chain's tail to the head), so no
// node is ever popped alone and the stacks have no ABA hazard.

#include <atomic>
#include <cstdint>
#include <new>

template <class T>
class TThreadSafeList
{
public:
    enum EventType : std::uint32_t
    {
        kAdd = 0,
        kRemove = 1
    };

    struct Node
    {
        Node* mNext = nullptr;
        EventType mEventType = kAdd;
        T mObject {};
    };

    class iterator
    {
    public:
        explicit iterator (Node* node) noexcept : mNode (node) {}
        T& operator*() const noexcept                      { return mNode->mObject; }
        iterator& operator++() noexcept                    { mNode = mNode->mNext; return *this; }
        bool operator!= (const iterator& other) const noexcept { return mNode != other.mNode; }

    private:
        Node* mNode;
    };

    TThreadSafeList() = default;

    ~TThreadSafeList()
    {
        freeChain (mActiveList);
        freeChain (mPendingList.load());
        freeChain (mFreeList.load());
    }

    TThreadSafeList (const TThreadSafeList&) = delete;
    TThreadSafeList& operator= (const TThreadSafeList&) = delete;

    // Any thread: asks for object to be added (once) or removed at the next
    // Update. Throws std::bad_alloc when no node is free and memory runs out.
    void PushRequest (EventType eventType, const T& object)
    {
        Node* node = AllocNode();
        node->mEventType = eventType;
        node->mObject = object;
        pushChain (mPendingList, node, node);
    }

    // Any thread: a node from the free stack, or a new one.
    Node* AllocNode()
    {
        Node* chain = mFreeList.exchange (nullptr);

        if (chain == nullptr)
            return new Node;

        if (Node* rest = chain->mNext)
        {
            Node* tail = rest;

            while (tail->mNext != nullptr)
                tail = tail->mNext;

            pushChain (mFreeList, rest, tail);
        }

        chain->mNext = nullptr;
        return chain;
    }

    // The walking thread: applies the pending requests in the order they were made.
    void Update() noexcept
    {
        Node* pending = mPendingList.exchange (nullptr);

        if (pending == nullptr)
            return;

        // The stack holds the newest request first.
        Node* inOrder = nullptr;

        while (pending != nullptr)
        {
            Node* next = pending->mNext;
            pending->mNext = inOrder;
            inOrder = pending;
            pending = next;
        }

        while (inOrder != nullptr)
        {
            Node* request = inOrder;
            inOrder = inOrder->mNext;
            request->mNext = nullptr;

            if (request->mEventType == kAdd)
            {
                Node** link = &mActiveList;

                while (*link != nullptr && ! ((*link)->mObject == request->mObject))
                    link = &(*link)->mNext;

                if (*link == nullptr)
                    *link = request;          // appended at the end
                else
                    freeNode (request);       // already active
            }
            else
            {
                for (Node** link = &mActiveList; *link != nullptr; link = &(*link)->mNext)
                {
                    if ((*link)->mObject == request->mObject)
                    {
                        Node* removed = *link;
                        *link = removed->mNext;
                        freeNode (removed);
                        break;
                    }
                }

                freeNode (request);
            }
        }
    }

    // The walking thread, after Update.
    iterator begin() const noexcept   { return iterator (mActiveList); }
    iterator end() const noexcept     { return iterator (nullptr); }

private:
    static void pushChain (std::atomic<Node*>& head, Node* first, Node* last) noexcept
    {
        Node* current = head.load();

        do
            last->mNext = current;
        while (! head.compare_exchange_weak (current, first));
    }

    void freeNode (Node* node) noexcept
    {
        pushChain (mFreeList, node, node);
    }

    static void freeChain (Node* node) noexcept
    {
        while (node != nullptr)
        {
            Node* next = node->mNext;
            delete node;
            node = next;
        }
    }

    Node* mActiveList = nullptr;                 // the walking thread's only
    std::atomic<Node*> mPendingList { nullptr };
    std::atomic<Node*> mFreeList { nullptr };
};
