#pragma once
// Rows read on one thread and put in on another as they come. The reading thread appends to
// it as to a list (emplace_back(), what a store's read takes); the rows go over in batches,
// which the taking thread receives in order with take().
#include <QList>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

template <class Row>
class RowHandoff {
public:
    // The row to read into, as a list's emplace_back(); a full batch before it goes over first.
    Row& emplace_back()
    {
        if (m_batch.size() >= kBatch)
            pass();
        return m_batch.emplace_back();
    }
    // The reading has ended, with `failure` when it threw: the rows left go over.
    void finish(std::exception_ptr failure = nullptr)
    {
        const std::lock_guard lock(m_mutex);
        give(std::exchange(m_batch, {}));
        m_failure = std::move(failure);
        m_done = true;
        m_arrived.notify_one();
    }
    // The rows that went over since the last take(), waiting for some; empty once the reading
    // has ended and every row was taken.
    QList<Row> take()
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_ready.isEmpty() || m_done; });
        return std::exchange(m_ready, {});
    }
    // Why the reading ended early; null when it read every row. Valid after take() came back empty.
    std::exception_ptr failure() const
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    // Small enough that the first lines go in while the read has far to go.
    static constexpr qsizetype kBatch = 256;
    void pass()
    {
        QList<Row> full = std::exchange(m_batch, {});
        m_batch.reserve(kBatch);
        const std::lock_guard lock(m_mutex);
        give(std::move(full));
        m_arrived.notify_one();
    }
    void give(QList<Row>&& rows)
    {
        if (m_ready.isEmpty())
            m_ready = std::move(rows);
        else
            m_ready.append(std::move(rows));
    }
    QList<Row> m_batch;   // the reading thread's own
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    QList<Row> m_ready;
    bool m_done = false;
    std::exception_ptr m_failure;
};
