#include "kit/tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/byte_scan.h"
#include "platform/platform.h"

namespace kit {
namespace {

// What a byte does to a token of a class: most bytes simply continue it.
enum ByteRole : unsigned char {
    ROLE_PLAIN,    // continues the token
    ROLE_STOP,     // ends the token
    ROLE_LEAD,     // continues the token together with the byte after it
    ROLE_QUOTE,    // opens a quoted part
    ROLE_BRACKET,  // opens a bracketed part
};

constexpr unsigned kClassCount = TOKEN_KEY + 1;

struct RoleTable {
    ByteRole role[kClassCount][256];
    // How far a byte moves a plain run on: 1 for a plain byte, 2 for a lead
    // byte, 0 for a byte that ends the run.  The run's loop then needs one
    // test a byte.
    unsigned char advance[kClassCount][256];
};

constexpr bool lead_byte(unsigned c) { return is_sjis_lead(static_cast<unsigned char>(c)) != 0; }

constexpr bool stop_byte(unsigned c, unsigned token_class) {
    const bool line_end = c == 0 || c == '\n' || c == '\r';
    switch (token_class) {
        case TOKEN_NAME:
            return line_end || c == ',' || c == '&' || c == ':';
        case TOKEN_LINE:
        case TOKEN_SPARE:
        case TOKEN_SAORI_LINE:
            return line_end;
        case TOKEN_WORD:
        case TOKEN_INLINE_WORD:
        case TOKEN_SAORI_WORD:
            return line_end || c == ' ';
        case TOKEN_PATTERN:
            return line_end || c == ']';
        case TOKEN_OPERAND:
        case TOKEN_OPERATOR: {
            const bool operator_byte =
                line_end || c == ',' || c == '(' || c == ')' || c == '&' || c == '|' || c == '!';
            return token_class == TOKEN_OPERATOR ? !operator_byte : operator_byte;
        }
        case TOKEN_KEY:
            return line_end || c == '=';
        default:  // TOKEN_VALUE and any other number
            return line_end || c == ',';
    }
}

constexpr RoleTable make_role_table() {
    RoleTable table{};
    for (unsigned token_class = 0; token_class < kClassCount; ++token_class) {
        // An operator is a run of single bytes: a quote or a character of an
        // operand that follows it must stay for the operand.
        const bool operator_class = token_class == TOKEN_OPERATOR;
        for (unsigned c = 0; c < 256; ++c) {
            ByteRole role = stop_byte(c, token_class) ? ROLE_STOP : ROLE_PLAIN;
            if (lead_byte(c)) {
                role = operator_class ? ROLE_STOP : ROLE_LEAD;
            } else if (c == '"') {
                role = operator_class ? ROLE_STOP : ROLE_QUOTE;
            } else if (c == '[' && token_class == TOKEN_NAME) {
                role = ROLE_BRACKET;
            }
            table.role[token_class][c] = role;
            table.advance[token_class][c] = role == ROLE_PLAIN ? 1 : role == ROLE_LEAD ? 2 : 0;
        }
    }
    return table;
}

constexpr RoleTable kRoles = make_role_table();

unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// p moved on n bytes, or end where fewer are left.
inline const char* ahead(const char* p, std::size_t n, const char* end) {
    return n < static_cast<std::size_t>(end - p) ? p + n : end;
}

// Gathers a token's bytes in a buffer of its own and hands them to the
// string a block at a time: each byte pushed onto a std::string stores its
// length and reads it back, and a loop over a long token waits on that at
// every byte.  flush() before the string is read.
class Sink {
  public:
    explicit Sink(std::string& out) : out_(out) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void push(char c) {
        if (used_ == kSize) flush();
        buffer_[used_++] = c;
    }
    // Appends the bytes [run, p) of a text that ends at limit.
    void append(const char* run, const char* p, const char* limit) {
        const std::size_t n = static_cast<std::size_t>(p - run);
        // Most runs are a few bytes: one copy of sixteen, where the text has
        // them, is cheaper than a loop or a call.
        if (n <= kShortRun && limit - run >= static_cast<std::ptrdiff_t>(kShortRun)) {
            if (used_ > kSize - kShortRun) flush();
            std::memcpy(buffer_ + used_, run, kShortRun);
            used_ += n;
            return;
        }
        if (n > kSize - used_) {
            flush();
            if (n > kSize / 2) {
                out_.append(run, n);
                return;
            }
        }
        std::memcpy(buffer_ + used_, run, n);
        used_ += n;
    }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }
    // Where n more bytes may be written, to be handed back to commit() with
    // the end of what was written.
    char* room(std::size_t n) {
        if (kSize - used_ < n) flush();
        return buffer_ + used_;
    }
    void commit(const char* written_end) {
        used_ = static_cast<std::size_t>(written_end - buffer_);
    }

  private:
    static constexpr std::size_t kSize = 1024;
    static constexpr std::size_t kShortRun = 16;
    std::string& out_;
    std::size_t used_ = 0;
    char buffer_[kSize];
};

// Moves p over the bytes whose advance is not 0: the bytes that simply
// continue a token, and whole double-byte characters.
inline const char* skip_plain(const char* p, const char* end, const unsigned char* advance) {
    while (p != end) {
        const unsigned step = advance[at(p)];
        if (step == 1) {
            ++p;
        } else if (step == 2) {
            p += end - p >= 2 ? 2 : 1;
        } else {
            break;
        }
    }
    return p;
}

// The end of [begin, end) without its trailing LF, blank and tab bytes.
inline const char* trimmed_end(const char* begin, const char* end) {
    while (end != begin && (end[-1] == '\n' || is_blank_or_tab(at(end - 1)))) --end;
    return end;
}

// Removes LF, blank and tab bytes from the end.
inline void trim_token_end(std::string& text) {
    const char* const begin = text.data();
    text.resize(static_cast<std::size_t>(trimmed_end(begin, begin + text.size()) - begin));
}

// The class's tables; a number past the classes reads as TOKEN_VALUE.
unsigned table_index(int token_class) {
    const unsigned index = static_cast<unsigned>(token_class);
    return index < kClassCount ? index : unsigned{TOKEN_VALUE};
}

const char* skip_blanks(const char* p, const char* end) {
    while (p != end && is_blank_or_tab(at(p))) ++p;
    return p;
}

// The part of a token a byte is read in.
enum class Part { plain, quoted, bracketed };

// Where reading goes on after a backslash in a quoted or bracketed part: the
// bytes from run on are still to be copied, and reading looks at no byte
// before resume again.
struct Escape {
    const char* run;
    const char* resume;
};

// After a backslash, which is dropped, at q: a character that is not a
// backslash is taken as it is (its bytes are the run up to resume); a second
// backslash makes "\n" and "\r" of an 'n' or 'r' after it, else stays.
Escape read_escape(Sink& out, const char* const q, const char* end) {
    if (q == end) return {end, end};
    const std::size_t length = char_length(q, end);
    if (length == 2 || *q != '\\') return {q, q + length};
    if (q + 1 != end && (q[1] == 'n' || q[1] == 'r')) {
        out.push(q[1] == 'n' ? '\n' : '\r');
        return {q + 2, q + 2};
    }
    out.push('\\');
    return {q + 1, q + 1};
}

// A token is read sixteen bytes at a time (a long one, where it can, 64 at a
// time: see read_wide).  Each block gives one bit for every byte that may
// matter in some part of a token of the class (its stop bytes, quotes,
// brackets, backslashes) and for every byte from 0x80 up; the bytes between
// those bits are copied in runs without being looked at.
constexpr unsigned kBlock = 16;

// True when Stops are exactly the bytes that end a token of the class,
// which the rest of the table agrees with: a quote opens a quoted part, a
// '[' a bracketed part of a name, and a lead byte takes the byte after it.
template <unsigned Index, char... Stops>
constexpr bool stops_are_exact() {
    for (unsigned c = 0; c < 256; ++c) {
        bool listed = false;
        for (char stop : {Stops...}) listed = listed || static_cast<unsigned char>(stop) == c;
        const ByteRole expected = lead_byte(c)                        ? ROLE_LEAD
                                  : listed                            ? ROLE_STOP
                                  : c == '"'                          ? ROLE_QUOTE
                                  : (Index == TOKEN_NAME && c == '[') ? ROLE_BRACKET
                                                                      : ROLE_PLAIN;
        if (kRoles.role[Index][c] != expected) return false;
    }
    return true;
}

// A bit for each of the sixteen bytes at p that is one of Bytes, or (when
// High) from 0x80 up.
template <bool High, char... Bytes>
inline unsigned byte_bits(const char* p) {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The high bit of a byte marks it.
    __m128i hits = High ? block : _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned bits = 0;
    for (unsigned i = 0; i < kBlock; ++i) {
        const char c = p[i];
        if ((High && at(p + i) >= 0x80) || ((c == Bytes) || ...)) bits |= 1u << i;
    }
    return bits;
#endif
}

// The bits of the block at p that may matter to a token of the class in any
// of its parts.
template <unsigned Index, char... Stops>
inline unsigned event_bits(const char* p) {
    constexpr char kOpen = Index == TOKEN_NAME ? '[' : '"';
    constexpr char kClose = Index == TOKEN_NAME ? ']' : '"';
    return byte_bits<true, Stops..., '"', '\\', kOpen, kClose>(p);
}

// At a lead byte found as bit i of a block, which starts at q - i: its
// second byte is never a stop, so its bit goes; past the block's end, the
// next block starts after it.
inline void pass_second_byte(unsigned& bits, unsigned i, const char* q, const char* end,
                             const char*& next) {
    if (i + 1 < kBlock) {
        bits &= ~(2u << i);
    } else {
        next = end - q >= 2 ? q + 2 : end;
    }
}

// Sixty-four bytes are looked at together where the text has them and the
// machine's words hold a bit for each of them.
#if defined(__SSE2__) && defined(__x86_64__)
#define KIT_WIDE_BLOCKS 1
#endif

#if defined(KIT_WIDE_BLOCKS)
constexpr unsigned kWideBlock = 64;

struct WideBits {
    std::uint64_t quotes;
    std::uint64_t backslashes;
    std::uint64_t plain_events;  // bytes that matter to the plain part only
    std::uint64_t lead_range;    // bytes in the lead bytes' ranges
};

template <unsigned Index, char... Stops>
inline WideBits wide_bits(const char* p) {
    WideBits bits{0, 0, 0, 0};
    for (unsigned k = 0; k < kWideBlock / kBlock; ++k) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * kBlock));
        __m128i plain = _mm_setzero_si128();
        ((plain = _mm_or_si128(plain, _mm_cmpeq_epi8(block, _mm_set1_epi8(Stops)))), ...);
        if (Index == TOKEN_NAME)
            plain = _mm_or_si128(plain, _mm_cmpeq_epi8(block, _mm_set1_epi8('[')));
        // c - 0x81 <= 0x1E or c - 0xE0 <= 0x1C, unsigned.
        const __m128i low = _mm_sub_epi8(block, _mm_set1_epi8(static_cast<char>(0x81)));
        const __m128i high = _mm_sub_epi8(block, _mm_set1_epi8(static_cast<char>(0xE0)));
        const __m128i lead =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(0x1E)), low),
                         _mm_cmpeq_epi8(_mm_min_epu8(high, _mm_set1_epi8(0x1C)), high));
        const auto word = [k](__m128i hits) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                   << (k * kBlock);
        };
        bits.quotes |= word(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
        bits.backslashes |= word(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
        bits.plain_events |= word(plain);
        bits.lead_range |= word(lead);
    }
    return bits;
}

// The lead bytes among the bytes in the lead range, when the first byte
// starts a character: in each run of such bytes the first, third, fifth...
// are leads, the others second bytes.
inline std::uint64_t lead_bytes(std::uint64_t range) {
    constexpr std::uint64_t kEven = 0x5555555555555555u;
    const std::uint64_t starts = range & ~(range << 1);
    // Adding its first bit clears a run: the runs that start at an even bit.
    const std::uint64_t even_runs = range & ~(range + (starts & kEven));
    return (even_runs & kEven) | (range & ~even_runs & ~kEven);
}

// Bit i is the parity of the bits 0 to i.
inline std::uint64_t prefix_xor(std::uint64_t x) {
    for (unsigned shift = 1; shift < 64; shift *= 2) x ^= x << shift;
    return x;
}
#endif

// A token being read: the bytes from run on are not yet copied; once
// anything is gathered, out holds the token's start.
struct Gathering {
    Gathering(std::string& token, const char* from, const char* limit)
        : out(token), sink(token), run(from), end(limit) {}
    // Copies [run, to) to out, which starts the gathering.
    void gather(const char* to) {
        if (!gathered) {
            out.clear();
            gathered = true;
        }
        sink.append(run, to, end);
    }
    std::string& out;
    Sink sink;
    const char* run;
    const char* const end;
    bool gathered = false;
};

#if defined(KIT_WIDE_BLOCKS)
// Reads wide blocks from p while their only events are quotes, which are
// dropped in turn, and in the plain part a stop.  Returns where it stopped
// reading: at the stop (stopped set), at a byte that needs the careful
// reading (a backslash in the quoted part, a '[' of a name in the plain
// part), or where fewer bytes are left than a wide block (perhaps none).
// Kept out of line: short tokens never come here.
template <unsigned Index, char... Stops>
__attribute__((noinline)) const char* read_wide(Gathering& gathering, const char* p, Part& part,
                                                bool& stopped) {
    const char* const end = gathering.end;
    while (static_cast<std::size_t>(end - p) >= kWideBlock) {
        const WideBits wide = wide_bits<Index, Stops...>(p);
        const std::uint64_t leads = lead_bytes(wide.lead_range);
        const std::uint64_t seconds = leads << 1;
        const std::uint64_t quotes = wide.quotes & ~seconds;
        // The bytes read in the quoted part (a quote's own bit is not used).
        const std::uint64_t quoted =
            prefix_xor(quotes) ^ (part == Part::quoted ? ~std::uint64_t{0} : 0);
        const std::uint64_t careful =
            ((wide.plain_events & ~quoted) | (wide.backslashes & quoted)) & ~seconds;
        std::uint64_t taken = careful != 0 ? quotes & ((careful & (0 - careful)) - 1) : quotes;
        if (__builtin_popcountll(taken) & 1) {
            part = part == Part::plain ? Part::quoted : Part::plain;
        }
        if (taken != 0 && end - p >= static_cast<std::ptrdiff_t>(kWideBlock + kBlock)) {
            // The runs between the quotes lie in the block: each is copied
            // sixteen bytes at a time, which may read and write a few bytes
            // past it (the text and the room go on far enough).
            gathering.gather(p);
            const char* from = p;
            char* to = gathering.sink.room(kWideBlock + kBlock);
            for (; taken != 0; taken &= taken - 1) {
                const char* const q = p + __builtin_ctzll(taken);
                const std::size_t n = static_cast<std::size_t>(q - from);
                for (std::size_t i = 0; i < n; i += kBlock) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
                }
                to += n;
                from = q + 1;
            }
            gathering.sink.commit(to);
            gathering.run = from;
        }
        for (; taken != 0; taken &= taken - 1) {
            const char* const q = p + __builtin_ctzll(taken);
            gathering.gather(q);
            gathering.run = q + 1;
        }
        if (careful != 0) {
            p += __builtin_ctzll(careful);
            stopped = kRoles.role[Index][at(p)] == ROLE_STOP;
            return p;
        }
        // A lead byte at the end takes the next block's first byte.
        p = ahead(p, kWideBlock + static_cast<std::size_t>(leads >> 63), end);
    }
    return p;
}
#endif

// How a read went: it stopped at stop; when nothing was gathered, the token
// is the bytes [run, stop) as they stand (before its end is trimmed).
struct Scan {
    const char* stop;
    const char* run;
    bool gathered;
};

// Reads from p, in the given part, up to the byte that ends the token (or
// only the part, when part_only); the bytes [run, p) before it are plain.
// What is not one plain run is gathered in out, which is emptied first.
template <unsigned Index, char... Stops>
Scan scan(std::string& out, const char* run, const char* p, const char* const end, Part part,
          bool part_only) {
    const ByteRole* const role = kRoles.role[Index];
    const char* stop = end;
    Gathering gathering(out, run, end);
#if defined(KIT_WIDE_BLOCKS)
    // Most tokens end within their first block: the wide blocks start after
    // it.  After a byte that needed the careful reading they wait a wide
    // block's length, so that a text dense with escapes is not classified
    // twice at every escape.
    const char* wide_from = ahead(p, kBlock, end);
#endif
    // Set where the token ends within a block: the blocks after it are not read.
    bool ended = false;
    while (!ended && p < end) {
        unsigned bits;
        const std::size_t left = static_cast<std::size_t>(end - p);
#if defined(KIT_WIDE_BLOCKS)
        // Long runs of plain bytes and quotes are read in wide blocks.
        if (!part_only && part != Part::bracketed && p >= wide_from && left >= kWideBlock) {
            bool stopped = false;
            p = read_wide<Index, Stops...>(gathering, p, part, stopped);
            if (stopped) {
                stop = p;
                break;
            }
            wide_from = ahead(p, kWideBlock, end);
            continue;
        }
#endif
        if (left >= kBlock) {
            bits = event_bits<Index, Stops...>(p);
        } else {
            // The last bytes, in a block of their own; its bits past the
            // text mark where the text ends.
            char last[kBlock] = {};
            std::memcpy(last, p, left);
            bits = event_bits<Index, Stops...>(last) | (0xFFFFu << left);
        }
        const char* next = p + kBlock;
        while (bits != 0) {
            const unsigned i = static_cast<unsigned>(__builtin_ctz(bits));
            bits &= bits - 1;
            const char* const q = p + i;
            if (q >= end) {
                ended = true;
                break;
            }
            const unsigned char c = at(q);
            if (c >= 0x80) {
                if (is_sjis_lead(c)) pass_second_byte(bits, i, q, end, next);
                continue;
            }
            if (part == Part::plain) {
                const ByteRole r = role[c];
                if (r == ROLE_STOP) {
                    stop = q;
                    ended = true;
                    break;
                }
                if (r == ROLE_QUOTE) {
                    gathering.gather(q);
                    gathering.run = q + 1;
                    part = Part::quoted;
                } else if (r == ROLE_BRACKET) {
                    part = Part::bracketed;  // this '[' stays, later ones go
                }
                continue;
            }
            if (c == '\\') {
                gathering.gather(q);
                const Escape escape = read_escape(gathering.sink, q + 1, end);
                gathering.run = escape.run;
                next = escape.resume;
                break;
            }
            if (part == Part::quoted ? c == '"' : c == '[') {
                // A closing quote and a later '[' are dropped.
                gathering.gather(q);
                gathering.run = q + 1;
                if (part == Part::bracketed) continue;
            } else if (part == Part::quoted || c != ']') {
                continue;
            }
            part = Part::plain;
            if (part_only) {
                stop = q + 1;
                ended = true;
                break;
            }
        }
        p = next;
    }
    if (gathering.gathered || part_only) {
        gathering.gather(stop);
        gathering.sink.flush();
        gathering.run = stop;
    }
    return {stop, gathering.run, gathering.gathered || part_only};
}

// The bytes that end a token of a class, for the block readers: f is
// called with ClassBytes<class, its stop bytes...>.
template <unsigned Index, char... Stops>
struct ClassBytes {
    static_assert(stops_are_exact<Index, Stops...>(), "the stop bytes disagree with the table");
    static Scan scan(std::string& out, const char* run, const char* p, const char* end, Part part,
                     bool part_only) {
        return kit::scan<Index, Stops...>(out, run, p, end, part, part_only);
    }
    // The bits of the bytes at p that end a plain run of the class.
    static unsigned run_ends(const char* p) {
        constexpr char kOpen = Index == TOKEN_NAME ? '[' : '"';
        return byte_bits<true, Stops..., '"', kOpen>(p);
    }
};

template <typename F>
auto with_class(unsigned index, F&& f) {
    switch (index) {
        case TOKEN_NAME:
            return f(ClassBytes<TOKEN_NAME, '\0', '\n', '\r', ',', '&', ':'>{});
        case TOKEN_LINE:
            return f(ClassBytes<TOKEN_LINE, '\0', '\n', '\r'>{});
        case TOKEN_SPARE:
            return f(ClassBytes<TOKEN_SPARE, '\0', '\n', '\r'>{});
        case TOKEN_SAORI_LINE:
            return f(ClassBytes<TOKEN_SAORI_LINE, '\0', '\n', '\r'>{});
        case TOKEN_WORD:
            return f(ClassBytes<TOKEN_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_INLINE_WORD:
            return f(ClassBytes<TOKEN_INLINE_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_SAORI_WORD:
            return f(ClassBytes<TOKEN_SAORI_WORD, '\0', '\n', '\r', ' '>{});
        case TOKEN_PATTERN:
            return f(ClassBytes<TOKEN_PATTERN, '\0', '\n', '\r', ']'>{});
        case TOKEN_OPERAND:
            return f(ClassBytes<TOKEN_OPERAND, '\0', '\n', '\r', ',', '(', ')', '&', '|', '!'>{});
        case TOKEN_KEY:
            return f(ClassBytes<TOKEN_KEY, '\0', '\n', '\r', '='>{});
        default:
            return f(ClassBytes<TOKEN_VALUE, '\0', '\n', '\r', ','>{});
    }
}

// Reads the token at the front of [begin, end): into out, or, when it is
// one plain run and view is given, only as a view of the text.
std::size_t read_token_at(std::string& out, std::string_view* view, const char* const begin,
                          const char* const end, int token_class) {
    const unsigned index = table_index(token_class);
    const char* const run = skip_blanks(begin, end);
    Scan read{end, run, false};
    if (index == TOKEN_OPERATOR) {
        // An operator is a run of a few single bytes; nothing opens a part.
        read.stop = skip_plain(run, end, kRoles.advance[TOKEN_OPERATOR]);
    } else if (end - run >= static_cast<std::ptrdiff_t>(kBlock)) {
        // Most tokens are one plain run that ends within the first block.
        read = with_class(index, [&](auto bytes) {
            const char* next = run + kBlock;
            for (unsigned bits = bytes.run_ends(run); bits != 0; bits &= bits - 1) {
                const unsigned i = static_cast<unsigned>(__builtin_ctz(bits));
                const char* const p = run + i;
                if (at(p) < 0x80) {
                    if (kRoles.role[index][at(p)] == ROLE_STOP) return Scan{p, run, false};
                    return bytes.scan(out, run, p, end, Part::plain, false);
                }
                if (is_sjis_lead(at(p))) pass_second_byte(bits, i, p, end, next);
            }
            return bytes.scan(out, run, next, end, Part::plain, false);
        });
    } else {
        // A short rest: the table reads it sooner than a block of its own.
        const unsigned char* const advance = kRoles.advance[index];
        const char* const p = skip_plain(run, end, advance);
        if (p < end && kRoles.role[index][at(p)] != ROLE_STOP) {
            read = with_class(index, [&](auto bytes) {
                return bytes.scan(out, run, p, end, Part::plain, false);
            });
        } else {
            read.stop = p;
        }
    }
    const std::size_t taken = static_cast<std::size_t>(read.stop - begin);
    if (read.gathered) {
        trim_token_end(out);
        if (view != nullptr) *view = out;
        return taken;
    }
    const char* const token_end = trimmed_end(read.run, read.stop);
    if (view != nullptr) {
        *view = std::string_view(read.run, static_cast<std::size_t>(token_end - read.run));
    } else {
        out.clear();
        out.append(read.run, static_cast<std::size_t>(token_end - read.run));
    }
    return taken;
}

// Reads one part from the front of the source into out (appended).
void read_part(std::string& out, TextSource& source, Part part) {
    const std::string_view rest = source.view();
    std::string part_text;
    const char* const begin = rest.data();
    const Scan read = with_class(
        part == Part::quoted ? unsigned{TOKEN_LINE} : unsigned{TOKEN_NAME}, [&](auto bytes) {
            return bytes.scan(part_text, begin, begin, begin + rest.size(), part, true);
        });
    out += part_text;
    source.skip(static_cast<std::size_t>(read.stop - rest.data()));
}

}  // namespace

int is_token_char(unsigned int c, unsigned int token_class) {
    return !stop_byte(c & 0xFFu, token_class);
}

bool read_line(std::string& out, std::FILE* file) {
    out.clear();
    char piece[1024];
    for (;;) {
        std::size_t n = platform::read_text_piece(piece, sizeof piece, file);
        if (n == 0) return false;
        out.append(piece, n);
        if (piece[n - 1] == '\n') return true;
    }
}

void trim_left(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && is_blank_or_tab(static_cast<unsigned char>(text[n]))) ++n;
    text.erase(0, n);
}

void trim_left(std::string_view& text) {
    while (!text.empty() && is_blank_or_tab(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
}

void trim_left(TextSource& source) {
    while (!source.empty() && is_blank_or_tab(source.byte())) source.skip(1);
}

void trim_right(std::string& text) { trim_token_end(text); }

std::size_t find_line_end(std::string_view text) {
    // Two memchr calls over a window that doubles: a text of CR-ended lines
    // is not searched to its end for an LF at every line.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Most lines are short: a byte loop finds their end before the calls
    // would have returned.
    constexpr std::size_t kShortLine = 64;
    const std::size_t head = std::min(text.size(), kShortLine);
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; head - i >= kBlock; i += kBlock) {
        const unsigned bits = byte_bits<false, '\n', '\r'>(begin + i);
        if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
#endif
    for (; i < head; ++i) {
        if (begin[i] == '\n' || begin[i] == '\r') return i;
    }
    std::size_t window = kShortLine;
    for (const char* from = begin + head; from != end; window *= 2) {
        const std::size_t n = std::min(window, static_cast<std::size_t>(end - from));
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', n));
        const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - from) : n;
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', before_lf));
        if (cr != nullptr) return static_cast<std::size_t>(cr - begin);
        if (lf != nullptr) return static_cast<std::size_t>(lf - begin);
        from += n;
    }
    return text.size();
}

std::size_t read_token(std::string& out, std::string_view text, int token_class) {
    return read_token_at(out, nullptr, text.data(), text.data() + text.size(), token_class);
}

std::size_t read_token_view(std::string_view& token, std::string& scratch, std::string_view text,
                            int token_class) {
    return read_token_at(scratch, &token, text.data(), text.data() + text.size(), token_class);
}

bool is_whole_token(std::string_view text, int token_class) {
    if (text.empty()) return false;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (is_blank_or_tab(at(begin)) || trimmed_end(begin, end) != end) return false;
    return skip_plain(begin, end, kRoles.advance[table_index(token_class)]) == end;
}

int get_token(std::string& out, TextSource& source, int token_class) {
    source.skip(read_token(out, source.view(), token_class));
    return out.empty() ? 0 : 1;
}

int get_line_token(std::string& out, TextSource& source) {
    // CR and LF never occur as the second byte of a double-byte character,
    // so the first of them ends the line.
    const std::string_view rest = source.view();
    const std::size_t end = find_line_end(rest);
    // Quotes and escapes only shrink a line: one allocation holds any token of it.
    out.reserve(end);
    read_token(out, rest.substr(0, end), TOKEN_LINE);
    source.skip(end < rest.size() ? end + 1 : end);
    return out.empty() ? 0 : 1;
}

int get_quoted(std::string& out, TextSource& source) {
    read_part(out, source, Part::quoted);
    return 1;
}

int get_bracketed(std::string& out, TextSource& source) {
    read_part(out, source, Part::bracketed);
    return 1;
}

int get_escape(std::string& out, TextSource& source) {
    const std::string_view rest = source.view();
    Sink sink(out);
    const Escape escape = read_escape(sink, rest.data(), rest.data() + rest.size());
    sink.append(escape.run, escape.resume, rest.data() + rest.size());
    sink.flush();
    source.skip(static_cast<std::size_t>(escape.resume - rest.data()));
    return 1;
}

int take_char(std::string& out, TextSource& source) {
    int result = peek_char(out, source);
    source.skip(out.size());
    return result;
}

int peek_char(std::string& out, const TextSource& source) {
    out.clear();
    if (source.empty()) return 0;
    const std::string_view rest = source.view();
    out.append(rest.data(), char_length(rest.data(), rest.data() + rest.size()));
    return is_sjis_lead(source.byte()) ? 2 : 1;
}

std::string escape_text(std::string text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    TextSource source(std::move(text));
    std::string c;
    while (!source.empty()) {
        // A lead byte at the end would take the closing quote as its second
        // byte, and one before an LF would carry the LF out unescaped and
        // cut the line: such a byte is dropped, what follows it kept.
        if (is_sjis_lead(source.byte()) && (source.size() == 1 || source.byte(1) == '\n')) {
            source.skip(1);
            continue;
        }
        take_char(c, source);
        if (c == "\"") {
            result += "\\\"";
        } else if (c == "\\") {
            result += "\\\\";
        } else if (c == "\n") {
            result += "\\\\n";
        } else if (c == "\r") {
            result += "\\\\r";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace kit
