#pragma once
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

// The grid's texts, compact: each row's cells as UTF-8, one after the other with a NUL after each,
// in one block; a row without text holds nothing. The blocks lie in large shared chunks, written
// one after the other, so that a list of a hundred thousand rows makes a few hundred allocations,
// not one per row, and its chunks go back to the system whole when the list goes. A row whose
// text holds a NUL keeps its cells' start offsets before them. A row being written cell by cell is
// kept apart and packed when another row is written, so a fill packs each row once.
class FlexGridTexts {
public:
    FlexGridTexts() = default;
    ~FlexGridTexts();
    FlexGridTexts(const FlexGridTexts&) = delete;
    FlexGridTexts& operator=(const FlexGridTexts&) = delete;
    void resize(int rows, int cols);
    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_cols; }
    QString text(int r, int c) const;
    // Valid until the texts change; always followed by a NUL.
    QByteArrayView utf8(int r, int c) const;
    void setText(int r, int c, QStringView text);
    // A whole row's texts, packed at once.
    void setRow(int r, const QString* const* cells, int count);
    void setRowUtf8(int r, const QByteArrayView* cells, int count);
    void clear();
    // While on, the chunks that rows dropped by a resize emptied are kept for the rows written
    // next (a list filled again takes the room of the lines before); off frees what was not taken.
    void keepRoom(bool on);
    void insertRow(int at);
    void removeRow(int at);
    // Bytes held for the texts (chunks and their bookkeeping).
    qint64 bytes() const;
    // Counts the changes: equal numbers, equal texts.
    quint64 generation() const { return m_generation; }
    // Full chunks prepared ahead for big lists on a thread of their own (their pages faulted in):
    // how many wait, and how many lists have taken so far.
    static int preparedChunks();
    static quint64 preparedChunksTaken();

private:
    // Where a row's block lies; `size` 0: no text. With kOffsets in `size` the block starts with
    // each cell's offset (a cell holds a NUL).
    struct Block {
        quint32 chunk = 0;
        quint32 offset = 0;
        quint32 size = 0;
    };
    static constexpr quint32 kOffsets = 0x80000000u;
    // The rows' blocks, an array whose rows past the end are kept empty (all zero): a big one is a
    // mapping of its own that grows where it lies (the kernel moves the mapping, nothing is
    // copied) and whose rows added are not written, so a long fill writes each row's place once.
    class Blocks {
    public:
        Blocks() = default;
        ~Blocks();
        Blocks(const Blocks&) = delete;
        Blocks& operator=(const Blocks&) = delete;
        size_t size() const { return m_size; }
        size_t capacity() const { return m_capacity; }
        Block& operator[](size_t i) { return m_data[i]; }
        const Block& operator[](size_t i) const { return m_data[i]; }
        Block* begin() { return m_data; }
        Block* end() { return m_data + m_size; }
        // Rows added are empty; rows cut off must have been emptied.
        void resize(size_t n);
        void insertEmpty(size_t at);
        void erase(size_t at);

    private:
        void reserve(size_t n);
        Block* m_data = nullptr;
        size_t m_size = 0;
        size_t m_capacity = 0;
        bool m_mapped = false;
    };
    struct Chunk {
        char* data = nullptr;
        qsizetype capacity = 0;
        qsizetype used = 0;   // written from the start
        qsizetype live = 0;   // of which rows still hold
    };
    const char* blockData(const Block& b) const { return m_chunks[b.chunk].data + b.offset; }
    void pack() const;
    void unpack(int r);
    void forgetOpen(int r);           // a row written whole is no longer kept apart
    // Row r's block written from `data` (`size` bytes): over its own where that is large enough,
    // else appended to the chunks.
    void place(int r, const char* data, qsizetype size, bool offsets) const;
    void drop(Block& b) const;
    // A row's cells packed into m_scratch: NUL-separated, or behind offsets when a cell holds a NUL.
    // Its size (0: no text); `offsets` tells the form.
    qsizetype packViews(const QByteArrayView* cells, int count, bool& offsets) const;
    void writeViews(int r, const QByteArrayView* cells, int count) const;
    void retire(quint32 chunk) const;
    void compactIfSparse() const;
    void freeChunks(std::vector<Chunk>& chunks) const;
    int m_cols = 0;
    mutable Blocks m_rows;
    mutable std::vector<Chunk> m_chunks;   // a retired chunk's place stays empty until reused
    mutable std::vector<quint32> m_freeSlots;
    mutable std::vector<Chunk> m_spare;    // emptied chunks kept for the next rows
    mutable int m_current = -1;            // the chunk rows are appended to
    mutable qsizetype m_used = 0, m_live = 0;
    mutable bool m_compacting = false;
    mutable int m_open = -1;          // the row kept apart, or -1
    mutable QByteArrayList m_openCells;
    mutable std::vector<char> m_scratch;   // a row being encoded
    bool m_keepRoom = false;
    quint64 m_generation = 0;
    // Cell starts of the rows read last (painting and comparing read row after row, or two in
    // turns), by row and generation.
    struct Starts {
        int row = -1;
        quint64 generation = 0;
        std::vector<quint32> at;   // each cell's start, then the block's size
    };
    mutable Starts m_starts[2];
    mutable int m_startsNext = 0;
};
