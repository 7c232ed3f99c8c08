#include "Synchronisation/SavegamePacking.h"

#include "Simulation/Templates/CLoadExeption.h"

#include "OrvaneThreadPool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the match search compares little-endian words");

namespace {

constexpr std::uint32_t WINDOW = 510;

// The module name and check numbers of the unpacker's load faults.
constexpr const char* UNPACK_SOURCE = ".\\Synchronisation\\savepack";
enum : int {
    LINE_NO_SIZE_WORD = 10,
    LINE_STORED_SHORT = 11,
    LINE_TOO_LARGE = 12,
    LINE_BITS_END = 13,
    LINE_DISTANCE = 14,
    LINE_LENGTH = 15,
    LINE_LENGTH_CODE = 16,
};

[[noreturn]] void Corrupt(int line)
{
    throw CLoadExeption(UNPACK_SOURCE, line);
}

void StoreWord(std::uint8_t* out, std::uint32_t w)
{
    out[0] = static_cast<std::uint8_t>(w);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(w >> 16);
    out[3] = static_cast<std::uint8_t>(w >> 24);
}

std::uint32_t LoadWord(const std::uint8_t* in)
{
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

std::uint32_t StoredForm(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n)
{
    StoreWord(output, static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)));
    if (n > 0)
        std::memmove(output + 4, input, n);
    return n + 4;
}

// Appends bit fields, least significant bit first, into 32-bit words. Reports when the words
// stored so far have reached the size of the input: packing does not pay then.
class CBitWriter {
public:
    CBitWriter(std::uint8_t* out, std::uint32_t giveUpAt) : m_out(out), m_giveUpAt(giveUpAt) {}

    // k from 1 to 32. Returns false when packing must give up.
    bool Put(std::uint32_t value, unsigned k)
    {
        if (k < 32)
            value &= (1u << k) - 1;
        m_acc |= static_cast<std::uint64_t>(value) << m_bits;
        m_bits += k;
        // Fewer than 32 bits wait before a field of at most 32: at most one word is full.
        if (m_bits >= 32) {
            StoreWord(m_out + m_stored, static_cast<std::uint32_t>(m_acc));
            m_stored += 4;
            m_acc >>= 32;
            m_bits -= 32;
            if (m_stored >= m_giveUpAt)
                return false;
        }
        return true;
    }

    // Appends the bits [from, to) of a stream that another writer finished, with at least eight
    // readable bytes after its last word. Returns false when packing must give up: the words the
    // bits fill are counted first, then the bits go 64 at a time and the last few by Put.
    bool Append(const std::uint8_t* bits, std::uint64_t from, std::uint64_t to)
    {
        if (m_stored + (m_bits + (to - from)) / 32 * 4 >= m_giveUpAt)
            return false;
        // A shift by 64 - x is made of two, so that x = 0 shifts out all bits.
        const unsigned shift = static_cast<unsigned>(from % 8);
        const std::uint8_t* in = bits + from / 8;
        for (; to - from >= 64; from += 64, in += 8) {
            std::uint64_t low, high;
            std::memcpy(&low, in, 8);
            std::memcpy(&high, in + 8, 8);
            const std::uint64_t v = low >> shift | high << 1 << (63 - shift);
            const std::uint64_t full = m_acc | v << m_bits;
            std::memcpy(m_out + m_stored, &full, 8);
            m_stored += 8;
            m_acc = v >> 1 >> (63 - m_bits);
        }
        for (; from < to; from += 32) {
            std::uint64_t v;
            std::memcpy(&v, bits + from / 8, 8);
            if (!Put(static_cast<std::uint32_t>(v >> (from % 8)),
                     static_cast<unsigned>(std::min<std::uint64_t>(to - from, 32))))
                return false;
        }
        return true;
    }

    // The bits put so far.
    std::uint64_t Bits() const { return std::uint64_t(m_stored) * 8 + m_bits; }

    // Stores the partly filled word (its high bits 0) and answers the bytes written.
    std::uint32_t Finish()
    {
        StoreWord(m_out + m_stored, static_cast<std::uint32_t>(m_acc));
        m_stored += 4;
        return m_stored;
    }

private:
    std::uint8_t* m_out;
    std::uint32_t m_giveUpAt;
    std::uint32_t m_stored = 0;
    std::uint64_t m_acc = 0;
    unsigned m_bits = 0;
};

// The 510 most recent positions, chained by their two-byte key, newest first. The packer inserts
// positions in order, so the window before position p holds positions from p - 510 to p - 1: a
// chain is the newest position of a key and, for each position, the previous one of the same
// key; it ends where a position lies more than 510 back. A ring of 512 links is enough, since a
// link is overwritten only 512 positions after it was made.
//
// Beside the chains of two bytes, the same positions are chained by a hash of their first three
// and of their first four bytes. Of the positions with the two bytes of p, those that match it in
// four bytes or more are in p's chain of four (with a few of another four bytes of the same
// hash), and the nearest that matches in three is found early in its chain of three: the longest
// match is searched in those short chains, and the long chain of two is needed only for its
// newest position when no position matches in three bytes.
class CWindow {
public:
    static constexpr std::uint32_t NONE = 0xffffffffu;

    static constexpr std::uint32_t LINKS = 512;
    static_assert(LINKS > WINDOW);
    // The heads of the hashed chains: a small table for the 510 positions, kept in the cache.
    static constexpr unsigned HASH_BITS = 12;
    static constexpr std::uint32_t HASHED = 1u << HASH_BITS;

    // A window's tables. Each thread that packs keeps its own from one packing to the next: the
    // hashed chains' heads are filled anew, the heads of two bytes are not (see Newest2).
    struct STables {
        std::uint32_t head2[65536];
        std::uint32_t head3[HASHED];
        std::uint32_t head4[HASHED];
        std::uint32_t older3[LINKS];
        std::uint32_t older4[LINKS];
    };

    CWindow(const std::uint8_t* input, std::uint32_t n, STables& tables) : m_in(input), m_n(n), m_t(tables)
    {
        std::fill(std::begin(m_t.head3), std::end(m_t.head3), NONE);
        std::fill(std::begin(m_t.head4), std::end(m_t.head4), NONE);
    }

    // The newest position in the window of p with p's first two bytes, or NONE (p below n - 1).
    // The heads of two bytes may hold positions of an earlier packing or of an earlier part of
    // this one: a head counts only where it lies in the window and holds the two bytes. That is
    // enough, since the window holds every position of the last 510 but inner positions of runs,
    // each with a newer position of the same two bytes that the window holds: when the window
    // has a position of the two bytes, its newest made the head last.
    std::uint32_t Newest2(std::uint32_t p) const
    {
        const std::uint32_t q = m_t.head2[Key2(p)];
        return q < p && p - q <= WINDOW && m_in[q] == m_in[p] && m_in[q + 1] == m_in[p + 1] ? q : NONE;
    }
    // The newest position with the hash of p's first three or four bytes, or NONE.
    std::uint32_t Head3(std::uint32_t p) const { return m_t.head3[Hash3(p)]; }
    std::uint32_t Head4(std::uint32_t p) const { return m_t.head4[Hashed(Load4(p))]; }
    // The position before q in the chain of three (four) that still lies in the window of p, or
    // NONE. The chain of two is only ever asked for its newest position: it keeps no links.
    std::uint32_t Older3(std::uint32_t q, std::uint32_t p) const { return InWindow(m_t.older3[q % LINKS], p); }
    std::uint32_t Older4(std::uint32_t q, std::uint32_t p) const { return InWindow(m_t.older4[q % LINKS], p); }
    // A position whose head lies out of the window of p has no chain.
    static std::uint32_t InWindow(std::uint32_t q, std::uint32_t p) { return q != NONE && p - q <= WINDOW ? q : NONE; }

    // p is below n - 1: its two bytes are there; it joins the longer chains where their bytes are.
    void Insert(std::uint32_t p) { InsertRange(p, p + 1); }

    // Inserts the positions from `from` up to `to` (not included), all below n - 1, in order.
    // Where four bytes follow, one load of them gives all three keys.
    [[gnu::always_inline]] void InsertRange(std::uint32_t from, std::uint32_t to)
    {
        STables& t = m_t;
        const std::uint8_t* in = m_in;
        const std::uint32_t four = m_n >= 4 ? std::min(to, m_n - 3) : from;
        std::uint32_t p = from;
        for (; p < four; ++p) {
            const std::uint32_t v = Load4At(in + p);
            t.head2[v & 0xffff] = p;
            const std::uint32_t k3 = Hashed(v & 0xffffff), k4 = Hashed(v);
            t.older3[p % LINKS] = t.head3[k3];
            t.head3[k3] = p;
            t.older4[p % LINKS] = t.head4[k4];
            t.head4[k4] = p;
        }
        for (; p < to; ++p) {
            t.head2[Key2(p)] = p;
            if (p + 3 <= m_n) {
                const std::uint32_t k3 = Hash3(p);
                t.older3[p % LINKS] = t.head3[k3];
                t.head3[k3] = p;
            }
        }
    }

private:
    static std::uint32_t Load4At(const std::uint8_t* at)
    {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    std::uint32_t Load4(std::uint32_t p) const { return Load4At(m_in + p); }
    std::uint32_t Key2(std::uint32_t p) const { return static_cast<std::uint16_t>(m_in[p] | m_in[p + 1] << 8); }
    std::uint32_t Hash3(std::uint32_t p) const
    {
        return Hashed(m_in[p] | m_in[p + 1] << 8 | static_cast<std::uint32_t>(m_in[p + 2]) << 16);
    }
    static std::uint32_t Hashed(std::uint32_t v) { return (v * 0x9E3779B1u) >> (32 - HASH_BITS); }

    const std::uint8_t* m_in;
    std::uint32_t m_n;
    STables& m_t;
};

// The length of the match of p with the earlier q (both equal in their first `from` bytes),
// up to the end n: eight bytes at a time while eight remain.
std::uint32_t MatchLength(const std::uint8_t* in, std::uint32_t q, std::uint32_t p, std::uint32_t n, std::uint32_t from)
{
    std::uint32_t k = from;
    while (p + k + 8 <= n) {
        std::uint64_t a, b;
        std::memcpy(&a, in + p + k, 8);
        std::memcpy(&b, in + q + k, 8);
        if (a != b)
            return k + static_cast<std::uint32_t>(std::countr_zero(a ^ b) / 8);
        k += 8;
    }
    while (p + k < n && in[p + k] == in[q + k])
        ++k;
    return k;
}

// The match of p that the walk of its whole chain of two would choose, when it is three bytes or
// longer: the longest, the newest of equal length, and one that reaches the end of the input at
// once. A match of four bytes or more lies in p's chain of four; else the nearest of three bytes
// in its chain of three. Answers the position and the length, or a length of 0 when no position
// in the window matches p in three bytes (then the newest of its two bytes is the match, if any).
[[gnu::always_inline]] inline std::pair<std::uint32_t, std::uint32_t>
LongestMatch(const CWindow& window, const std::uint8_t* in, std::uint32_t p, std::uint32_t n)
{
    if (p + 4 <= n) {
        // A candidate that differs at the byte after the best length so far cannot be longer, so
        // it is passed over without measuring; one of another four bytes (of the same hash) too.
        std::uint32_t bestLength = 0, bestPos = 0, four;
        std::memcpy(&four, in + p, 4);
        for (std::uint32_t c = CWindow::InWindow(window.Head4(p), p); c != CWindow::NONE; c = window.Older4(c, p)) {
            std::uint32_t other;
            std::memcpy(&other, in + c, 4);
            if (other != four || (bestLength != 0 && in[c + bestLength] != in[p + bestLength]))
                continue;
            const std::uint32_t k = MatchLength(in, c, p, n, 4);
            if (p + k == n)
                return {c, k};
            if (k > bestLength) {
                bestLength = k;
                bestPos = c;
            }
        }
        if (bestLength != 0)
            return {bestPos, bestLength};
    }
    if (p + 3 <= n)
        for (std::uint32_t c = CWindow::InWindow(window.Head3(p), p); c != CWindow::NONE; c = window.Older3(c, p))
            if (in[c] == in[p] && in[c + 1] == in[p + 1] && in[c + 2] == in[p + 2])
                return {c, 3};
    return {CWindow::NONE, 0};
}

bool PutLiteral(CBitWriter& out, std::uint8_t byte)
{
    return out.Put(static_cast<std::uint32_t>(byte) << 1, 9);
}

// A back reference: distance 1 to 510, length 2 or more. First the flag bit, the distance's
// 3-bit code c and its c + 1 bits within the code's range (which starts at 2^(c+1) - 2); then
// the length less 2 in fields of 2, 3, 4 ... bits: those it fills are all ones, the last holds
// the rest. The usual short match goes out in a single field.
bool PutMatch(CBitWriter& out, std::uint32_t distance, std::uint32_t length)
{
    const std::uint32_t d = distance - 1;
    const unsigned c = std::min(static_cast<unsigned>(std::bit_width(d + 2)) - 2, 7u);
    const std::uint32_t o = d - ((2u << c) - 2);
    const std::uint32_t head = 1u | c << 1 | o << 4;
    const unsigned headBits = 4 + c + 1;
    std::uint32_t l = length - 2;
    unsigned k = 2, ones = 0;
    while (l >= (1u << k) - 1) {
        l -= (1u << k) - 1;
        ones += k;
        ++k;
    }
    if (headBits + ones + k <= 32)
        return out.Put(head | ((1u << ones) - 1) << headBits | l << (headBits + ones), headBits + ones + k);
    if (!out.Put(head, headBits))
        return false;
    for (; ones >= 32; ones -= 32)
        if (!out.Put(0xffffffffu, 32))
            return false;
    return (ones == 0 || out.Put((1u << ones) - 1, ones)) && out.Put(l, k);
}

// One step of the greedy parse at p (0 < p < n): the tokens that start at p, written, and the
// positions they cover, joined to the window; p moves past them. Returns false when packing must
// give up. What a step writes depends only on the input and p, not on the parse that reached p,
// as long as the window holds every one of the last 510 positions but the inner positions of a
// run of equal bytes whose last position it holds (see below): parses that reach p by other
// tokens go on alike from there.
// The search and the window's insertion go inline into each loop that parses: they are the
// packer's hot path.
[[gnu::always_inline]] inline bool ParseStep(CWindow& window, const std::uint8_t* input, std::uint32_t n,
                                             std::uint32_t& p, CBitWriter& out)
{
    if (p == n - 1) {
        ++p;
        return PutLiteral(out, input[n - 1]);
    }
    if (input[p + 1] == input[p]) {
        const std::uint32_t r = MatchLength(input, p, p + 1, n, 0);
        if (r >= 2) {
            // The bytes from p to p + r are all one byte b. Of the positions p .. p + r - 1,
            // whose key is (b, b), only the last joins the window: a search for that key happens
            // only where the third byte is not b or the input ends after two bytes (else this
            // branch takes it). The others, followed by a third b, match it in exactly two
            // bytes, and the last, newer and as long at least, always wins over them.
            window.Insert(p + r - 1);
            if (p + r < n - 1)
                window.Insert(p + r);
            const bool going = PutLiteral(out, input[p]) && PutMatch(out, 1, r);
            p += 1 + r;
            return going;
        }
    }
    // Any position of three equal bytes has p's two bytes too: the newest of those is asked for
    // only when there is none.
    auto [bestPos, bestLength] = LongestMatch(window, input, p, n);
    if (bestLength == 0) {
        bestPos = window.Newest2(p);
        if (bestPos == CWindow::NONE) {
            window.Insert(p);
            return PutLiteral(out, input[p++]);
        }
        bestLength = 2;
    }
    window.InsertRange(p, std::min(p + bestLength, n - 1));
    const std::uint32_t distance = p - bestPos;
    p += bestLength;
    return PutMatch(out, distance, bestLength);
}

// The packer's threads, made on the first packing in pieces and kept: the processor's, 1 to 8,
// the caller's included.
NOrvane::CThreadPool& PackPool()
{
    static NOrvane::CThreadPool pool(NOrvane::CThreadPool::ProcessorThreads());
    return pool;
}

// The window tables of each slot of the packer's pool (slot 0: the caller's), made on first use
// and kept from one packing to the next (one packing at a time).
std::unique_ptr<CWindow::STables>* KeptTables()
{
    static std::unique_ptr<CWindow::STables> tables[NOrvane::CThreadPool::MOST_THREADS];
    return tables;
}

CWindow::STables& TablesOf(unsigned slot)
{
    std::unique_ptr<CWindow::STables>& tables = KeptTables()[slot];
    if (!tables)
        tables = std::make_unique<CWindow::STables>();
    return *tables;
}

// The first token of a packed stream: the size word and the first byte, which is always a literal.
bool PutStart(CBitWriter& out, const std::uint8_t* input, std::uint32_t n)
{
    return out.Put(n, 32) && PutLiteral(out, input[0]);
}

std::uint32_t PackOnOneThread(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n)
{
    CWindow window(input, n, TablesOf(0));
    CBitWriter out(output, n);
    bool going = PutStart(out, input, n);
    window.Insert(0);
    for (std::uint32_t p = 1; going && p < n;)
        going = ParseStep(window, input, n, p, out);
    return going ? out.Finish() : StoredForm(input, output, n);
}

// Large inputs are parsed in pieces on several threads and the pieces' parses joined into the one
// parse of the whole input. A piece after the first is parsed from its first position, with the
// 510 positions before it in the window, until a step passes its end; the starts of its steps and
// where each step's bits begin in the piece's own bits are kept. The whole parse enters the piece
// where its step across the piece's border ends; from the first position where it meets a step
// start of the piece's own parse on, both parses are the same. Up to that point it goes on step
// by step on the joining thread (greedy parses fall in step within a few tokens), and the piece's
// bits from the meeting step on are appended.
struct SPiece {
    struct SStep {
        std::uint32_t at;  // the step's first position
        std::uint32_t bit;  // where its bits begin in the piece's bits
    };
    std::uint32_t begin = 0, end = 0;
    std::uint32_t stop = 0;  // where the piece's last step ends: its end or past it
    std::vector<SStep> steps;
    std::vector<std::uint8_t> bits;
    std::uint64_t bitCount = 0;
    bool failed = false;
};

// The largest input parsed in pieces: every piece's bits stay below 2^32.
constexpr std::uint32_t MOST_IN_PIECES = 1u << 28;

// The steps of the piece (not the first) and their bits, with the window tables of the pool's
// slot that parses it. Takes no exception out: a piece that cannot have its buffers is marked
// failed.
void ParsePiece(const std::uint8_t* input, std::uint32_t n, SPiece& piece, unsigned slot) noexcept
{
    try {
        piece.failed = false;
        piece.steps.clear();
        // At most 9 bits a byte, and the step across the end (at most 600 bits, a match's head
        // and length fields); then the partly filled word and eight bytes that Append may read.
        const std::size_t room = std::size_t(piece.end - piece.begin) / 8 * 9 + 128;
        if (piece.bits.size() < room)
            piece.bits.resize(room);
        CWindow window(input, n, TablesOf(slot));
        window.InsertRange(piece.begin > WINDOW ? piece.begin - WINDOW : 0, piece.begin);
        CBitWriter out(piece.bits.data(), UINT32_MAX);
        std::uint32_t p = piece.begin;
        while (p < piece.end) {
            piece.steps.push_back({p, static_cast<std::uint32_t>(out.Bits())});
            ParseStep(window, input, n, p, out);
        }
        piece.stop = p;
        piece.bitCount = out.Bits();
        out.Finish();
    } catch (...) {
        piece.failed = true;
    }
}

// The pieces of the last packing in pieces, their buffers kept for the next.
std::vector<SPiece>& KeptPieces()
{
    static std::vector<SPiece> pieces;
    return pieces;
}

std::uint32_t PackInPieces(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n, unsigned count)
{
    std::vector<SPiece>& pieces = KeptPieces();
    if (pieces.size() < count)
        pieces.resize(count);
    // Piece 0 holds the first byte; the others start between 1 and n - 2, so that the 510
    // positions before each can join a window.
    for (unsigned j = 0; j < count; ++j) {
        pieces[j].begin = j == 0 ? 0 : 1 + static_cast<std::uint32_t>(std::uint64_t(n - 2) * j / count);
        pieces[j].end = j + 1 == count ? n : 1 + static_cast<std::uint32_t>(std::uint64_t(n - 2) * (j + 1) / count);
    }
    // The caller's tables, for the join: a packing that cannot have them goes no further.
    CWindow::STables& callerTables = TablesOf(0);
    // The first piece is parsed straight into the output, where the join goes on; the caller
    // takes the pieces in order with the pool's threads.
    CBitWriter out(output, n);
    bool going = true;
    std::uint32_t p = 1;
    PackPool().Run(count, [&](unsigned slot, unsigned j) {
        if (j != 0) {
            ParsePiece(input, n, pieces[j], slot);
            return;
        }
        pieces[0].failed = false;
        try {
            CWindow window(input, n, TablesOf(slot));
            going = PutStart(out, input, n);
            window.Insert(0);
            while (going && p < pieces[0].end)
                going = ParseStep(window, input, n, p, out);
        } catch (...) {
            pieces[0].failed = true;
        }
    });
    for (unsigned j = 0; j < count; ++j)
        if (pieces[j].failed)
            return PackOnOneThread(input, output, n);
    // The join's own window holds every position up to `joined` (but inner positions of runs);
    // before a step it takes in those from the last 510 that it misses.
    CWindow window(input, n, callerTables);
    std::uint32_t joined = 0;
    for (unsigned j = 1; going && j < count; ++j) {
        const SPiece& piece = pieces[j];
        auto meet = std::lower_bound(piece.steps.begin(), piece.steps.end(), p,
                                     [](const SPiece::SStep& s, std::uint32_t at) { return s.at < at; });
        while (going && p < piece.end && (meet == piece.steps.end() || meet->at != p)) {
            const std::uint32_t from = std::max(joined, p > WINDOW ? p - WINDOW : 0), to = std::min(p, n - 1);
            if (from < to)
                window.InsertRange(from, to);
            going = ParseStep(window, input, n, p, out);
            joined = p;
            while (meet != piece.steps.end() && meet->at < p)
                ++meet;
        }
        if (going && p < piece.end) {
            going = out.Append(piece.bits.data(), meet->bit, piece.bitCount);
            p = piece.stop;
        }
    }
    return going ? out.Finish() : StoredForm(input, output, n);
}

// How many pieces an input of n bytes is parsed in: one (on the caller alone) below 256 KiB,
// else two for each thread, each of 64 KiB at least.
unsigned PiecesFor(std::uint32_t n)
{
    constexpr std::uint32_t SHARED_FROM = 256 * 1024, LEAST_PIECE = 64 * 1024;
    if (n < SHARED_FROM || n > MOST_IN_PIECES)
        return 1;
    return std::min(2 * PackPool().Threads(), n / LEAST_PIECE);
}

// Reads bit fields from the words of a packed stream; every read is bounded by its size.
class CBitReader {
public:
    CBitReader(const std::uint8_t* in, std::size_t size) : m_in(in), m_size(size) {}

    // k from 1 to 32. The words are taken in as needed, up to 64 bits at a time.
    std::uint32_t Get(unsigned k)
    {
        const std::uint32_t v = Peek(k);
        Skip(k);
        return v;
    }
    // The next k bits (k from 1 to 32) without taking them: a token's first fields are seen at
    // once. Bits past the end of the stream read as 0; Skip refuses to take them.
    std::uint32_t Peek(unsigned k)
    {
        if (m_bits < k)
            Fill();
        return static_cast<std::uint32_t>(m_acc & ((std::uint64_t(1) << k) - 1));
    }
    // Takes k bits; fails when they are not there.
    void Skip(unsigned k)
    {
        if (m_bits < k)
            Corrupt(LINE_BITS_END);
        m_acc >>= k;
        m_bits -= k;
    }
    // Goes on from the bit `bit` of the stream (counted from the first word after the size word).
    void SkipTo(std::uint64_t bit)
    {
        m_pos = 4 + static_cast<std::size_t>(bit / 32) * 4;
        m_acc = 0;
        m_bits = 0;
        Fill();
        Skip(static_cast<unsigned>(bit % 32));
    }

private:
    // Takes in words while they fit beside the bits at hand.
    void Fill()
    {
        while (m_bits <= 32 && m_pos + 4 <= m_size) {
            m_acc |= static_cast<std::uint64_t>(LoadWord(m_in + m_pos)) << m_bits;
            m_pos += 4;
            m_bits += 32;
        }
    }

    const std::uint8_t* m_in;
    std::size_t m_size;
    std::size_t m_pos = 4;  // past the size word
    std::uint64_t m_acc = 0;
    unsigned m_bits = 0;
};

// Reads bit fields straight from the bytes: the words of the stream, least significant bit first,
// are its bytes in order. Used only where the longest token (a match's head and every field of
// a length code, 539 bits) and an eight-byte load after it lie inside the whole words of the
// stream, so that no read needs a bound of its own.
class CFastBits {
public:
    static constexpr std::size_t MARGIN = 80;

    // end: the end of the stream's whole words.
    CFastBits(const std::uint8_t* in, std::size_t end) : m_in(in), m_end(end) {}

    bool Room() const { return 4 + static_cast<std::size_t>(m_bit >> 3) + MARGIN <= m_end; }
    std::uint32_t Peek(unsigned k) const
    {
        std::uint64_t v;
        std::memcpy(&v, m_in + 4 + (m_bit >> 3), 8);
        return static_cast<std::uint32_t>((v >> (m_bit & 7)) & ((std::uint64_t(1) << k) - 1));
    }
    void Skip(unsigned k) { m_bit += k; }
    std::uint32_t Get(unsigned k)
    {
        const std::uint32_t v = Peek(k);
        Skip(k);
        return v;
    }
    std::uint64_t Bit() const { return m_bit; }

private:
    const std::uint8_t* m_in;
    std::size_t m_end;
    std::uint64_t m_bit = 0;
};

// Appends length bytes that repeat the output from distance bytes back, as a byte-by-byte copy
// forwards would: a match longer than its distance repeats its first distance bytes. The copy
// goes in pieces that never overlap: the bytes from the match's source up to the end of what is
// written repeat with the period distance, and each piece copies all of them again (starting
// at a multiple of distance) so that the pieces double in length.
void CopyMatch(std::uint8_t* to, std::uint32_t distance, std::uint32_t length)
{
    const std::uint8_t* from = to - distance;
    if (distance == 1) {
        std::memset(to, *from, length);
        return;
    }
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(done + distance, length - done);
        std::memcpy(to + done, from, n);
        done += n;
    }
}

// Unpacks the token at the reader's position into output at produced (below size); answers the
// bytes produced after it. Throws CLoadExeption as DecompressSavegame says.
template <class Bits>
std::uint32_t UnpackToken(Bits& bits, std::uint8_t* output, std::uint32_t produced, std::uint32_t size)
{
    // A literal's flag and byte, or a match's flag, distance code, distance (at most 12 bits)
    // and the first field of its length, in one look.
    const std::uint32_t head = bits.Peek(14);
    if ((head & 1) == 0) {
        bits.Skip(9);
        output[produced++] = static_cast<std::uint8_t>(head >> 1);
        return produced;
    }
    const unsigned c = head >> 1 & 7;
    const std::uint32_t distance = (2u << c) - 2 + (head >> 4 & ((2u << c) - 1)) + 1;
    const std::uint32_t first = head >> (5 + c) & 3;
    bits.Skip(5 + c + 2);
    std::uint64_t length = 2 + first;
    if (length > size)
        Corrupt(LINE_LENGTH);
    for (unsigned k = 3; first == 3; ++k) {
        if (k > 32)
            Corrupt(LINE_LENGTH_CODE);
        const std::uint32_t allOnes = k == 32 ? 0xffffffffu : (1u << k) - 1;
        const std::uint32_t v = bits.Get(k);
        length += v;
        if (length > size)
            Corrupt(LINE_LENGTH);
        if (v != allOnes)
            break;
    }
    if (distance > produced)
        Corrupt(LINE_DISTANCE);
    if (length > size - produced)
        Corrupt(LINE_LENGTH);
    if (distance == 1 && length <= 64 && produced + length + 8 <= size) {
        // The common short run of one byte: eight of it at a time, with room behind for the last
        // word as below. A long run goes to memset.
        const std::uint64_t run = 0x0101010101010101ull * output[produced - 1];
        for (std::uint32_t i = 0; i < length; i += 8)
            std::memcpy(output + produced + i, &run, 8);
    } else if (distance >= 8 && produced + length + 8 <= size) {
        // Far enough back for eight bytes at a time, with room behind the match for the last
        // word, whose excess the next token writes over.
        for (std::uint32_t i = 0; i < length; i += 8)
            std::memcpy(output + produced + i, output + produced + i - distance, 8);
    } else {
        CopyMatch(output + produced, distance, static_cast<std::uint32_t>(length));
    }
    produced += static_cast<std::uint32_t>(length);
    return produced;
}

}  // namespace

void ReleasePackerBuffers()
{
    std::vector<SPiece>().swap(KeptPieces());
    for (unsigned slot = 0; slot < NOrvane::CThreadPool::MOST_THREADS; ++slot)
        KeptTables()[slot].reset();
}

std::uint32_t CompressSavegame(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n)
{
    return CompressSavegameInPieces(input, output, n, PiecesFor(n));
}

std::uint32_t CompressSavegameInPieces(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n,
                                       unsigned pieces)
{
    if (n < 16)
        return StoredForm(input, output, n);
    if (pieces <= 1 || n > MOST_IN_PIECES)
        return PackOnOneThread(input, output, n);
    try {
        return PackInPieces(input, output, n, std::min(pieces, n - 2));
    } catch (const std::exception&) {
        // No room for the pieces' buffers, or no thread to be had: one thread does it all.
        return PackOnOneThread(input, output, n);
    }
}

std::uint64_t SavegameMostUnpacked(std::size_t inputSize)
{
    if (inputSize <= 4)
        return 0;
    const std::uint64_t bits = std::uint64_t(inputSize - 4) * 8;
    // A literal takes 9 bits for a byte. A match whose length runs over j fields (of 2, 3, ...
    // j + 1 bits, after at least 5 bits of flag, distance code and distance) takes at least
    // 4 + (j + 1)(j + 2) / 2 bits and yields fewer than 2^(j+2) bytes. Bytes per bit grow with
    // j, so no stream yields more per bit than the largest match that fits in all of its bits.
    std::uint64_t j = 0;
    while (j < 31 && 4 + (j + 2) * (j + 3) / 2 <= bits)
        ++j;
    if (j == 0)
        return bits / 9;
    const std::uint64_t cost = 4 + (j + 1) * (j + 2) / 2;
    const unsigned __int128 most = (static_cast<unsigned __int128>(bits) << (j + 2)) / cost + 1;
    return most > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(most);
}

std::uint32_t SavegameUnpackedSize(const std::uint8_t* input, std::size_t inputSize)
{
    if (!input || inputSize < 4)
        Corrupt(LINE_NO_SIZE_WORD);
    const std::int32_t h = static_cast<std::int32_t>(LoadWord(input));
    if (h >= 0) {
        // Checked before anyone allocates the size: a few bytes cannot claim megabytes.
        if (std::uint64_t(h) > SavegameMostUnpacked(inputSize))
            Corrupt(LINE_TOO_LARGE);
        return static_cast<std::uint32_t>(h);
    }
    const std::uint32_t stored = static_cast<std::uint32_t>(-static_cast<std::int64_t>(h));
    if (stored > inputSize - 4)
        Corrupt(LINE_STORED_SHORT);
    return stored;
}

std::uint32_t DecompressSavegame(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                 std::size_t capacity)
{
    const std::uint32_t size = SavegameUnpackedSize(input, inputSize);
    if (size > capacity)
        Corrupt(LINE_TOO_LARGE);
    if (static_cast<std::int32_t>(LoadWord(input)) < 0) {
        std::memcpy(output, input + 4, size);
        return size;
    }
    // Token by token straight from the bytes while the longest token fits; the last few words
    // through the bounded reader.
    CFastBits fast(input, 4 + (inputSize - 4) / 4 * 4);
    std::uint32_t produced = 0;
    while (produced < size && fast.Room())
        produced = UnpackToken(fast, output, produced, size);
    if (produced < size) {
        CBitReader bits(input, inputSize);
        bits.SkipTo(fast.Bit());
        while (produced < size)
            produced = UnpackToken(bits, output, produced, size);
    }
    return produced;
}
