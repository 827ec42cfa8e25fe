/*
 * Stores appended bytes in a chain of blocks, so earlier bytes stay where they are while the
 * buffer grows. Both append and the header's reserve call addChunk when the last block lacks room,
 * and truncate gives blocks back from the end. Unused room at the end of a block is skipped,
 * because readers follow each block's used count and not its capacity.
 */
#include "pdf/ChunkedBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {
constexpr std::size_t largestChunk = 8 * 1024 * 1024;
constexpr std::size_t hugePage = 2 * 1024 * 1024;
} // namespace

void ChunkedBuffer::FreeBlock::operator()(char* p) const noexcept
{
    std::free(p);
}

void ChunkedBuffer::addChunk(std::size_t atLeast)
{
    // A block that received nothing can simply be replaced.
    if (!m_chunks.empty() && m_chunks.back().used == 0 && m_chunks.back().capacity >= atLeast)
        return;
    // Too small and still empty: dropping it keeps an empty block out of the middle of the chain.
    if (!m_chunks.empty() && m_chunks.back().used == 0)
        m_chunks.pop_back();
    Chunk c;
    c.capacity = m_nextChunk > atLeast ? m_nextChunk : atLeast;
    // Left uninitialised on purpose: untouched pages cost no memory. Large blocks sit on
    // huge-page boundaries and ask for huge pages, which saves most page faults of a long document.
    void* block = nullptr;
    if (c.capacity >= hugePage) {
        // aligned_alloc wants a size that is a multiple of the alignment, so 3 MiB becomes 4 MiB.
        c.capacity = (c.capacity + hugePage - 1) / hugePage * hugePage;
        block = std::aligned_alloc(hugePage, c.capacity);
#ifdef MADV_HUGEPAGE
        if (block)
            ::madvise(block, c.capacity, MADV_HUGEPAGE);
#endif
    } else {
        block = std::malloc(c.capacity);
    }
    if (!block)
        throw std::bad_alloc();
    c.data.reset(static_cast<char*>(block));
    m_chunks.push_back(std::move(c));
    if (m_nextChunk < largestChunk)
        m_nextChunk *= 2;
}

void ChunkedBuffer::append(const char* data, std::size_t n)
{
    while (n > 0) {
        if (m_chunks.empty() || m_chunks.back().used == m_chunks.back().capacity)
            addChunk(n);
        Chunk& c = m_chunks.back();
        std::size_t k = c.capacity - c.used;
        if (k > n)
            k = n;
        std::memcpy(c.data.get() + c.used, data, k);
        c.used += k;
        m_size += k;
        data += k;
        n -= k;
    }
}

void ChunkedBuffer::truncate(std::size_t n)
{
    if (n >= m_size)
        return;
    // Drops whole blocks while the rest still holds n bytes. The first block stays, emptied, for
    // reuse.
    while (!m_chunks.empty() && m_size - m_chunks.back().used >= n) {
        m_size -= m_chunks.back().used;
        if (m_chunks.size() == 1) {
            m_chunks.back().used = 0;
            break;
        }
        m_chunks.pop_back();
    }
    if (!m_chunks.empty() && m_size > n) {
        // The cut falls inside this block: with 100 bytes held and n = 70, it loses 30.
        m_chunks.back().used -= m_size - n;
        m_size = n;
    }
}

std::string ChunkedBuffer::copy(std::size_t n) const
{
    std::string out;
    out.reserve(n < m_size ? n : m_size);
    forEachSpan(n, [&out](const char* p, std::size_t k) { out.append(p, k); });
    return out;
}
