#include "platform/flexgrid_texts.h"
#include <QVarLengthArray>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
// The size of a chunk of rows' texts: large enough that a list of many rows makes few
// allocations (each its own mapping, given back whole), small enough that a short list holds
// little. A full chunk is one huge page where the system has them: a list's first fill then
// meets one page fault per chunk instead of five hundred, and the kernel's time zeroing and
// mapping fresh pages was most of what a first fill took beyond a refill.
constexpr qsizetype kChunkSize = qsizetype(2) << 20;

#ifdef Q_OS_LINUX
// A full chunk mapped on a chunk boundary (the rest of the mapping given back), marked for a huge
// page.
char* mapChunk()
{
    const size_t span = size_t(2 * kChunkSize);
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const quintptr at = quintptr(p);
    const quintptr start = (at + quintptr(kChunkSize) - 1) & ~quintptr(kChunkSize - 1);
    if (start > at)
        munmap(p, size_t(start - at));
    if (start + quintptr(kChunkSize) < at + span)
        munmap(reinterpret_cast<void*>(start + quintptr(kChunkSize)), size_t(at + span - start - quintptr(kChunkSize)));
    madvise(reinterpret_cast<void*>(start), size_t(kChunkSize), MADV_HUGEPAGE);
    return reinterpret_cast<char*>(start);
}

// Full chunks prepared ahead on a thread of their own: mapped and every page written once, so
// that the kernel zeroes and maps the fresh memory on another CPU while the list's rows are read
// (the zeroing was most of what a big list's first fill took beyond a refill). A big fill takes
// them as it needs them and each one taken asks for another; at most kReady wait, and chunks a
// list gives back refill them first.
class PreparedChunks {
public:
    static constexpr int kReady = 2;

    static PreparedChunks& instance()
    {
        // Never destroyed: grids may go after static destruction has begun.
        static PreparedChunks* pool = new PreparedChunks;
        return *pool;
    }

    char* take()
    {
        {
            std::unique_lock lock(m_mutex);
            m_wanted = true;
            if (!m_worker) {
                m_worker = true;
                try {
                    std::thread([this] { run(); }).detach();
                } catch (const std::system_error&) {
                    // No thread: chunks given back are still kept for the next list.
                }
            }
            if (!m_ready.empty()) {
                char* k = m_ready.back();
                m_ready.pop_back();
                ++m_taken;
                m_wake.notify_one();
                return k;
            }
            m_wake.notify_one();
        }
        // None ready yet: not waited for, mapped here.
        return mapChunk();
    }

    void give(char* chunk)
    {
        {
            std::lock_guard lock(m_mutex);
            if (int(m_ready.size()) < kReady) {
                m_ready.push_back(chunk);
                return;
            }
        }
        munmap(chunk, size_t(kChunkSize));
    }

    int ready()
    {
        std::lock_guard lock(m_mutex);
        return int(m_ready.size());
    }
    quint64 taken()
    {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_wanted && int(m_ready.size()) < kReady; });
            lock.unlock();
            char* k = nullptr;
            try {
                k = mapChunk();
                for (qsizetype at = 0; at < kChunkSize; at += 4096)
                    static_cast<volatile char*>(k)[at] = 0;
            } catch (const std::bad_alloc&) {
            }
            lock.lock();
            if (!k) {
                m_wanted = false;
                continue;
            }
            if (int(m_ready.size()) < kReady) {
                m_ready.push_back(k);
            } else {
                lock.unlock();
                munmap(k, size_t(kChunkSize));
                lock.lock();
            }
            // Filled: nothing more until a chunk is taken.
            if (int(m_ready.size()) >= kReady)
                m_wanted = false;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<char*> m_ready;
    bool m_wanted = false;
    bool m_worker = false;
    quint64 m_taken = 0;
};
#endif

char* allocateChunk(qsizetype size)
{
#ifdef Q_OS_LINUX
    if (size == kChunkSize)
        return PreparedChunks::instance().take();
#endif
    char* p = static_cast<char*>(std::malloc(size_t(size)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void freeChunk(char* data, qsizetype size)
{
#ifdef Q_OS_LINUX
    if (size == kChunkSize) {
        PreparedChunks::instance().give(data);
        return;
    }
#endif
    std::free(data);
}

quint32 offsetAt(const char* block, int c)
{
    quint32 v;
    std::memcpy(&v, block + qsizetype(c) * sizeof(quint32), sizeof v);
    return v;
}
}

namespace {
// Row arrays of this size and more are mappings of their own.
constexpr size_t kMappedBlocks = size_t(256) << 10;
constexpr size_t kPage = 4096;
}

FlexGridTexts::Blocks::~Blocks()
{
#ifdef Q_OS_LINUX
    if (m_mapped) {
        munmap(m_data, m_capacity * sizeof(Block));
        return;
    }
#endif
    std::free(m_data);
}

void FlexGridTexts::Blocks::reserve(size_t n)
{
    if (n <= m_capacity)
        return;
    const size_t want = std::max(n, 2 * m_capacity) * sizeof(Block);
#ifdef Q_OS_LINUX
    if (want >= kMappedBlocks) {
        // Whole pages, each a whole number of rows' blocks.
        const size_t unit = kPage * sizeof(Block);
        const size_t bytes = (want + unit - 1) / unit * unit;
        void* p = m_mapped ? mremap(m_data, m_capacity * sizeof(Block), bytes, MREMAP_MAYMOVE)
                           : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        // A fresh mapping reads as zeros: only the rows held so far are copied.
        if (!m_mapped) {
            if (m_size)
                std::memcpy(p, m_data, m_size * sizeof(Block));
            std::free(m_data);
            m_mapped = true;
        }
        m_data = static_cast<Block*>(p);
        m_capacity = bytes / sizeof(Block);
        return;
    }
#endif
    void* p = std::realloc(m_data, want);
    if (!p)
        throw std::bad_alloc();
    m_data = static_cast<Block*>(p);
    std::memset(static_cast<void*>(m_data + m_capacity), 0, want - m_capacity * sizeof(Block));
    m_capacity = want / sizeof(Block);
}

void FlexGridTexts::Blocks::resize(size_t n)
{
    if (n > m_size) {
        reserve(n);
    } else if (n < m_size) {
        std::memset(static_cast<void*>(m_data + n), 0, (m_size - n) * sizeof(Block));
    }
    m_size = n;
}

void FlexGridTexts::Blocks::insertEmpty(size_t at)
{
    reserve(m_size + 1);
    std::memmove(static_cast<void*>(m_data + at + 1), m_data + at, (m_size - at) * sizeof(Block));
    m_data[at] = Block{};
    ++m_size;
}

void FlexGridTexts::Blocks::erase(size_t at)
{
    std::memmove(static_cast<void*>(m_data + at), m_data + at + 1, (m_size - at - 1) * sizeof(Block));
    --m_size;
    m_data[m_size] = Block{};
}

FlexGridTexts::~FlexGridTexts()
{
    freeChunks(m_chunks);
    freeChunks(m_spare);
}

void FlexGridTexts::freeChunks(std::vector<Chunk>& chunks) const
{
    for (Chunk& k : chunks)
        if (k.data)
            freeChunk(k.data, k.capacity);
    chunks.clear();
}

int FlexGridTexts::preparedChunks()
{
#ifdef Q_OS_LINUX
    return PreparedChunks::instance().ready();
#else
    return 0;
#endif
}

quint64 FlexGridTexts::preparedChunksTaken()
{
#ifdef Q_OS_LINUX
    return PreparedChunks::instance().taken();
#else
    return 0;
#endif
}

QByteArrayView FlexGridTexts::utf8(int r, int c) const
{
    static const char empty[1] = {0};
    if (r == m_open) {
        const QByteArray& t = std::as_const(m_openCells)[c];
        return t.isEmpty() ? QByteArrayView(empty, 0) : QByteArrayView(t);
    }
    const Block& b = m_rows[size_t(r)];
    if (b.size == 0)
        return QByteArrayView(empty, 0);
    const char* block = blockData(b);
    if (b.size & kOffsets) {
        const quint32 start = offsetAt(block, c);
        const quint32 end = c + 1 < m_cols ? offsetAt(block, c + 1) : (b.size & ~kOffsets);
        return QByteArrayView(block + start, qsizetype(end - start - 1));
    }
    Starts* s = nullptr;
    for (Starts& k : m_starts)
        if (k.row == r && k.generation == m_generation)
            s = &k;
    if (!s) {
        s = &m_starts[m_startsNext];
        m_startsNext = (m_startsNext + 1) % 2;
        s->row = r;
        s->generation = m_generation;
        s->at.resize(size_t(m_cols) + 1);
        const char* p = block;
        const char* const end = block + b.size;
        for (int k = 0; k < m_cols; ++k) {
            s->at[size_t(k)] = quint32(p - block);
            p = static_cast<const char*>(std::memchr(p, 0, size_t(end - p))) + 1;
        }
        s->at[size_t(m_cols)] = b.size;
    }
    const quint32 start = s->at[size_t(c)];
    return QByteArrayView(block + start, qsizetype(s->at[size_t(c) + 1] - start - 1));
}

QString FlexGridTexts::text(int r, int c) const { return QString::fromUtf8(utf8(r, c)); }

qsizetype FlexGridTexts::packViews(const QByteArrayView* cells, int count, bool& offsets) const
{
    count = qMin(count, m_cols);
    qsizetype size = m_cols;
    bool any = false;
    offsets = false;
    for (int c = 0; c < count; ++c) {
        size += cells[c].size();
        any = any || !cells[c].isEmpty();
        offsets = offsets || (!cells[c].isEmpty() && std::memchr(cells[c].data(), 0, size_t(cells[c].size())));
    }
    if (!any)
        return 0;
    if (offsets)
        size += qsizetype(m_cols) * qsizetype(sizeof(quint32));
    if (m_scratch.size() < size_t(size))
        m_scratch.resize(size_t(size));
    char* d = m_scratch.data();
    quint32 at = offsets ? quint32(m_cols * sizeof(quint32)) : 0;
    for (int c = 0; c < m_cols; ++c) {
        if (offsets)
            std::memcpy(d + qsizetype(c) * sizeof(quint32), &at, sizeof at);
        if (c < count && !cells[c].isEmpty()) {
            std::memcpy(d + at, cells[c].data(), size_t(cells[c].size()));
            at += quint32(cells[c].size());
        }
        d[at++] = '\0';
    }
    return size;
}

void FlexGridTexts::writeViews(int r, const QByteArrayView* cells, int count) const
{
    bool offsets = false;
    const qsizetype size = packViews(cells, count, offsets);
    if (size == 0)
        drop(m_rows[size_t(r)]);
    else
        place(r, m_scratch.data(), size, offsets);
}

void FlexGridTexts::drop(Block& b) const
{
    if (b.size == 0)
        return;
    const quint32 chunk = b.chunk;
    Chunk& k = m_chunks[chunk];
    const qsizetype size = b.size & ~kOffsets;
    k.live -= size;
    m_live -= size;
    b = Block{};
    if (k.live != 0)
        return;
    if (int(chunk) != m_current) {
        retire(chunk);
    } else {
        // Nothing left in the chunk written to: the next rows start at its beginning.
        m_used -= k.used;
        k.used = 0;
    }
}

void FlexGridTexts::retire(quint32 chunk) const
{
    Chunk& k = m_chunks[chunk];
    if (k.live != 0 || !k.data)
        return;
    m_used -= k.used;
    k.used = 0;
    if (int(chunk) == m_current)
        m_current = -1;
    // Kept for the rows written next; keepRoom(false) frees what they did not take.
    m_spare.push_back(std::exchange(k, Chunk{}));
    m_freeSlots.push_back(chunk);
}

void FlexGridTexts::place(int r, const char* data, qsizetype size, bool offsets) const
{
    Block& b = m_rows[size_t(r)];
    const qsizetype had = b.size & ~kOffsets;
    if (had >= size) {
        // Written over: a row written again no longer takes more room.
        Chunk& k = m_chunks[b.chunk];
        std::memcpy(k.data + b.offset, data, size_t(size));
        k.live -= had - size;
        m_live -= had - size;
        b.size = quint32(size) | (offsets ? kOffsets : 0);
        return;
    }
    drop(b);
    if (m_current < 0 || m_chunks[size_t(m_current)].capacity - m_chunks[size_t(m_current)].used < size) {
        // The chunk written so far is left to the rows in it.
        if (m_current >= 0 && m_chunks[size_t(m_current)].live == 0) {
            const int was = m_current;
            m_current = -1;
            retire(quint32(was));
        }
        Chunk fresh;
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it)
            if (it->capacity >= size) {
                fresh = *it;
                m_spare.erase(it);
                break;
            }
        if (!fresh.data) {
            // A short list holds little: chunks grow with the texts, up to kChunkSize.
            fresh.capacity = qMax(size, qMin(kChunkSize, qMax<qsizetype>(4096, m_used)));
            fresh.data = allocateChunk(fresh.capacity);
        }
        if (m_freeSlots.empty()) {
            m_chunks.push_back(fresh);
            m_current = int(m_chunks.size()) - 1;
        } else {
            m_current = int(m_freeSlots.back());
            m_freeSlots.pop_back();
            m_chunks[size_t(m_current)] = fresh;
        }
    }
    Chunk& k = m_chunks[size_t(m_current)];
    std::memcpy(k.data + k.used, data, size_t(size));
    b.chunk = quint32(m_current);
    b.offset = quint32(k.used);
    b.size = quint32(size) | (offsets ? kOffsets : 0);
    k.used += size;
    k.live += size;
    m_used += size;
    m_live += size;
    compactIfSparse();
}

void FlexGridTexts::compactIfSparse() const
{
    // Rows written again one by one leave their former blocks behind: once they hold more than
    // the rows do, the rows are written afresh into chunks of their own.
    if (m_compacting || m_used - m_live <= qMax(m_live, 4 * kChunkSize))
        return;
    m_compacting = true;
    std::vector<Chunk> old;
    old.swap(m_chunks);
    m_freeSlots.clear();
    m_current = -1;
    m_used = m_live = 0;
    std::vector<char> copy;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Block& b = m_rows[r];
        if (b.size == 0)
            continue;
        const qsizetype size = b.size & ~kOffsets;
        const bool offsets = b.size & kOffsets;
        copy.assign(old[b.chunk].data + b.offset, old[b.chunk].data + b.offset + size);
        b = Block{};
        place(int(r), copy.data(), size, offsets);
    }
    for (Chunk& k : old)
        if (k.data) {
            k.used = k.live = 0;
            m_spare.push_back(k);
        }
    if (!m_keepRoom)
        freeChunks(m_spare);
    m_compacting = false;
}

void FlexGridTexts::pack() const
{
    if (m_open < 0)
        return;
    const int r = m_open;
    m_open = -1;
    QVarLengthArray<QByteArrayView, 64> views(m_openCells.size());
    for (qsizetype c = 0; c < m_openCells.size(); ++c)
        views[c] = m_openCells[c];
    writeViews(r, views.constData(), int(views.size()));
    m_openCells.clear();
}

void FlexGridTexts::unpack(int r)
{
    m_openCells.resize(m_cols);
    for (int c = 0; c < m_cols; ++c)
        m_openCells[c] = utf8(r, c).toByteArray();
    drop(m_rows[size_t(r)]);
    m_open = r;
}

void FlexGridTexts::setText(int r, int c, QStringView text)
{
    ++m_generation;
    if (r != m_open) {
        pack();
        unpack(r);
    }
    m_openCells[c] = text.isEmpty() ? QByteArray() : text.toUtf8();
}

namespace {
// UTF-8 of one cell, as toUtf8() writes it (a lone surrogate becomes U+FFFD); `d` has room for
// three bytes per unit. Written here: a list encodes tens of thousands of short cells, where a
// converter's set-up per call costs more than the encoding. `nul` is set when the text holds one.
char* putUtf8(char* d, QStringView t, bool& nul)
{
    const char16_t* p = t.utf16();
    const char16_t* const end = p + t.size();
    while (p < end) {
        // Four ASCII units at a time (numbers, dates, codes).
        while (end - p >= 4) {
            quint64 four;
            std::memcpy(&four, p, sizeof four);
            if (four & 0xFF80FF80FF80FF80ULL)
                break;
            if ((four - 0x0001000100010001ULL) & ~four & 0x8000800080008000ULL)
                nul = true;
            d[0] = char(p[0]);
            d[1] = char(p[1]);
            d[2] = char(p[2]);
            d[3] = char(p[3]);
            d += 4;
            p += 4;
        }
        if (p == end)
            break;
        // A run of Chinese characters (three bytes each) at a time.
        while (p < end && *p >= 0x800 && !QChar::isSurrogate(*p)) {
            const char16_t c = *p++;
            d[0] = char(0xE0 | (c >> 12));
            d[1] = char(0x80 | ((c >> 6) & 0x3F));
            d[2] = char(0x80 | (c & 0x3F));
            d += 3;
        }
        if (p == end)
            break;
        char32_t u = *p++;
        if (u < 0x80) {
            nul = nul || u == 0;
            *d++ = char(u);
        } else if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
                u = QChar::surrogateToUcs4(char16_t(u), *p++);
                *d++ = char(0xF0 | (u >> 18));
                *d++ = char(0x80 | ((u >> 12) & 0x3F));
                *d++ = char(0x80 | ((u >> 6) & 0x3F));
                *d++ = char(0x80 | (u & 0x3F));
            } else {
                *d++ = char(0xEF);
                *d++ = char(0xBF);
                *d++ = char(0xBD);
            }
        } else {
            *d++ = char(0xE0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        }
    }
    return d;
}
}

void FlexGridTexts::forgetOpen(int r)
{
    if (r == m_open) {
        m_open = -1;
        m_openCells.clear();
    }
}

void FlexGridTexts::setRow(int r, const QString* const* cells, int count)
{
    ++m_generation;
    forgetOpen(r);
    count = qMin(count, m_cols);
    // UTF-8 takes at most three bytes for a UTF-16 unit.
    qsizetype most = qsizetype(m_cols) * qsizetype(sizeof(quint32) + 1);
    bool any = false;
    for (int c = 0; c < count; ++c) {
        most += 3 * cells[c]->size();
        any = any || !cells[c]->isEmpty();
    }
    if (!any) {
        drop(m_rows[size_t(r)]);
        return;
    }
    // Encoded once into a scratch block, then copied into the row's place.
    if (m_scratch.size() < size_t(most))
        m_scratch.resize(size_t(most));
    char* d = m_scratch.data();
    quint32 at = 0;
    bool nul = false;
    for (int c = 0; c < m_cols; ++c) {
        if (c < count)
            at = quint32(putUtf8(d + at, *cells[c], nul) - d);
        d[at++] = '\0';
    }
    if (nul) {
        // A text holding a NUL: the cells behind their offsets.
        QByteArrayList bytes;
        for (int c = 0; c < count; ++c)
            bytes << cells[c]->toUtf8();
        QVarLengthArray<QByteArrayView, 64> views(bytes.size());
        for (qsizetype c = 0; c < bytes.size(); ++c)
            views[c] = bytes[c];
        writeViews(r, views.constData(), int(views.size()));
    } else {
        place(r, d, qsizetype(at), false);
    }
    if (m_scratch.size() > (size_t(1) << 20))
        std::vector<char>().swap(m_scratch);   // one huge cell does not keep its room
}

void FlexGridTexts::keepRoom(bool on)
{
    m_keepRoom = on;
    if (!on)
        freeChunks(m_spare);
}

void FlexGridTexts::setRowUtf8(int r, const QByteArrayView* cells, int count)
{
    ++m_generation;
    forgetOpen(r);
    writeViews(r, cells, qMin(count, m_cols));
}

void FlexGridTexts::resize(int rows, int cols)
{
    ++m_generation;
    pack();
    if (cols != m_cols) {
        const int keep = qMin(cols, m_cols);
        QByteArrayList cells;
        for (int r = 0; r < qMin(rows, int(m_rows.size())); ++r) {
            if (m_rows[size_t(r)].size == 0)
                continue;
            cells.clear();
            for (int c = 0; c < keep; ++c)
                cells << utf8(r, c).toByteArray();
            drop(m_rows[size_t(r)]);
            const int was = m_cols;
            m_cols = cols;
            QVarLengthArray<QByteArrayView, 64> views(cells.size());
            for (qsizetype c = 0; c < cells.size(); ++c)
                views[c] = cells[c];
            writeViews(r, views.constData(), int(views.size()));
            m_cols = was;
        }
        m_cols = cols;
    }
    for (size_t r = size_t(qMax(rows, 0)); r < m_rows.size(); ++r)
        drop(m_rows[r]);
    m_rows.resize(size_t(qMax(rows, 0)));
}

void FlexGridTexts::clear()
{
    ++m_generation;
    m_open = -1;
    m_openCells.clear();
    for (Block& b : m_rows)
        drop(b);
}

void FlexGridTexts::insertRow(int at)
{
    ++m_generation;
    pack();
    m_rows.insertEmpty(size_t(at));
}

void FlexGridTexts::removeRow(int at)
{
    ++m_generation;
    pack();
    drop(m_rows[size_t(at)]);
    m_rows.erase(size_t(at));
}

qint64 FlexGridTexts::bytes() const
{
    qint64 n = qint64(m_rows.capacity()) * qint64(sizeof(Block));
    for (const Chunk& k : m_chunks)
        n += k.capacity;
    for (const Chunk& k : m_spare)
        n += k.capacity;
    for (const QByteArray& b : m_openCells)
        n += b.capacity();
    return n;
}
