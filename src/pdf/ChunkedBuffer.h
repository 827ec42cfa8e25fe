#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An append-only byte buffer kept in a chain of blocks. A large document never
// has to be copied into a bigger block, so memory stays close to the document's
// size (a single growing string would briefly need its old and new block at once).
class ChunkedBuffer {
public:
    std::size_t size() const noexcept { return m_size; }

    void append(const char* data, std::size_t n);
    void append(std::string_view s) { append(s.data(), s.size()); }
    void append(char c)
    {
        if (m_chunks.empty() || m_chunks.back().used == m_chunks.back().capacity)
            addChunk(1);
        Chunk& c0 = m_chunks.back();
        c0.data.get()[c0.used++] = c;
        ++m_size;
    }

    // Contiguous room for at least n bytes at the end; hand the end of what was
    // written back with commit().
    char* reserve(std::size_t n)
    {
        if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < n)
            addChunk(n);
        Chunk& c = m_chunks.back();
        return c.data.get() + c.used;
    }
    void commit(const char* end)
    {
        Chunk& c = m_chunks.back();
        const std::size_t n = static_cast<std::size_t>(end - (c.data.get() + c.used));
        c.used += n;
        m_size += n;
    }

    // Drops everything behind the first n bytes.
    void truncate(std::size_t n);
    // Empties the buffer but keeps its first block for reuse.
    void clear() { truncate(0); }

    // Calls f(const char*, size_t) for each contiguous span of the first n bytes.
    template <typename F>
    void forEachSpan(std::size_t n, F&& f) const
    {
        for (const Chunk& c : m_chunks) {
            if (n == 0)
                break;
            const std::size_t k = c.used < n ? c.used : n;
            if (k)
                f(c.data.get(), k);
            n -= k;
        }
    }

    std::string copy(std::size_t n) const;

private:
    struct FreeBlock {
        void operator()(char* p) const noexcept;
    };
    struct Chunk {
        std::unique_ptr<char, FreeBlock> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    void addChunk(std::size_t atLeast);

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
    std::size_t m_nextChunk = 64 * 1024;
};
