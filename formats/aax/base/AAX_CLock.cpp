/*
 * Wraps a pthread mutex allocated at construction, with an atomic owner id that lets Lock refuse a
 * second take by the thread already holding it.
 */
#include "AAX_CLock.h"

#include <new>

AAX_CLock::AAX_CLock()
{
    auto* made = new (std::nothrow) Record;

    // If the allocation or the mutex setup fails, record stays null, so Lock answers false on
    // every call and Unlock does nothing.
    if (made != nullptr && pthread_mutex_init (&made->mutex, nullptr) != 0)
    {
        delete made;
        made = nullptr;
    }

    record = made;
}

AAX_CLock::~AAX_CLock()
{
    if (record == nullptr)
        return;

    pthread_mutex_destroy (&record->mutex);
    delete record;
}

bool AAX_CLock::Lock()
{
    if (record == nullptr || record->owner.load (std::memory_order_relaxed) == std::this_thread::get_id())
        return false;

    pthread_mutex_lock (&record->mutex);
    record->owner.store (std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void AAX_CLock::Unlock()
{
    if (record == nullptr || record->owner.load (std::memory_order_relaxed) != std::this_thread::get_id())
        return;

    record->owner.store (std::thread::id(), std::memory_order_relaxed);
    pthread_mutex_unlock (&record->mutex);
}
