// UTF-8 to QString: see utf8_text.h.
#include "utf8_text.h"

#include <cstdint>
#include <cstring>

// Each SIMD kernel is compiled for its own instruction set alone and chosen at run time.
#if defined(__x86_64__) || defined(__i386__)
#define NOTES_X86_KERNELS 1
#include <immintrin.h>
#else
#define NOTES_X86_KERNELS 0
#endif

namespace db {

QString text_from_utf8(std::string_view bytes)
{
    const int size = static_cast<int>(bytes.size());
    QString result = QString::fromUtf8(bytes.data(), size);
    // fromUtf8 drops one leading byte-order mark; in stored text it is a character like any
    // other and must come back.
    if (size >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0)
        result.prepend(QChar(0xFEFF));
    // fromUtf8 reserves a unit per byte; Cyrillic text needs half of that, and a long list
    // holds on to these strings. squeeze() would shrink the block in place, which gives the
    // surplus back under glibc but not under mimalloc; a copy of the exact size holds only
    // what the text needs under any allocator.
    if (result.capacity() > result.size())
        result = QString(result.constData(), result.size());
    return result;
}

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

#if NOTES_X86_KERNELS

// For each set of continuation bytes among eight, the shuffle that packs the 16-bit values of
// the other positions to the front.
struct PackTable
{
    alignas(16) unsigned char shuffle[256][16];
    unsigned char kept[256];

    constexpr PackTable() : shuffle(), kept()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int out = 0;
            for (int position = 0; position < 8; ++position) {
                if (mask & (1 << position))
                    continue;
                shuffle[mask][2 * out] = static_cast<unsigned char>(2 * position);
                shuffle[mask][2 * out + 1] = static_cast<unsigned char>(2 * position + 1);
                ++out;
            }
            for (int rest = 2 * out; rest < 16; ++rest)
                shuffle[mask][rest] = 0x80;
            kept[mask] = static_cast<unsigned char>(out);
        }
    }
};

constexpr PackTable pack_table;

// Eight positions widened to 16 bits: a lead's value takes its five bits and the six of the
// byte after it; any other byte is its own value.
__attribute__((target("ssse3"))) inline __m128i values(__m128i own, __m128i following,
                                                       __m128i is_lead)
{
    const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(own, _mm_set1_epi16(0x1F)), 6),
                                      _mm_and_si128(following, _mm_set1_epi16(0x3F)));
    return _mm_or_si128(_mm_and_si128(is_lead, pair), _mm_andnot_si128(is_lead, own));
}

// Reads blocks of sixteen bytes of ASCII and well-formed two-byte sequences. It stops at the
// first longer sequence, once it has read the bytes before it, or at the first block with a
// damaged sequence, and the scalar loop takes it from there. Writes up to eight units past
// what it keeps, so the buffer has that slack.
__attribute__((target("ssse3"))) void decode_runs_ssse3(const unsigned char *&in,
                                                        const unsigned char *end, char16_t *&out)
{
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(bytes) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            in += 16;
            out += 16;
            continue;
        }
        // Leads of three or four bytes (E0 and up), and the overlong leads C0 and C1, are for
        // the scalar loop. The bytes before the first of them are read here all the same: a
        // dash or a symbol in Russian text would otherwise send the scalar loop a character at
        // a time through every block it stands in.
        const __m128i top3 = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0)));
        const __m128i long_lead = _mm_cmpeq_epi8(top3, _mm_set1_epi8(static_cast<char>(0xE0)));
        const __m128i overlong =
            _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xFE))),
                           _mm_set1_epi8(static_cast<char>(0xC0)));
        int limit = 16;
        if (const int stop = _mm_movemask_epi8(_mm_or_si128(long_lead, overlong))) {
            limit = __builtin_ctz(static_cast<unsigned>(stop));
            if (limit == 0)
                return;
        }
        const int within = (1 << limit) - 1;
        const __m128i lead = _mm_cmpeq_epi8(top3, _mm_set1_epi8(static_cast<char>(0xC0)));
        const __m128i continuation =
            _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))),
                           _mm_set1_epi8(static_cast<char>(0x80)));
        // A lead in the last place read has its partner in the next block.
        int leads = _mm_movemask_epi8(lead) & within;
        int taken = limit;
        if (leads & (1 << (limit - 1))) {
            leads &= ~(1 << (limit - 1));
            taken = limit - 1;
        }
        // Every continuation byte follows a lead, and every lead taken comes before one.
        const int continuations = _mm_movemask_epi8(continuation) & within;
        if (taken == 0 || continuations != leads << 1)
            return;
        // Everything from the first byte not taken on is left out of what is stored.
        const int dropped = continuations | (0xFFFF & ~((1 << taken) - 1));

        const __m128i next = _mm_srli_si128(bytes, 1);
        const __m128i low = values(_mm_unpacklo_epi8(bytes, zero), _mm_unpacklo_epi8(next, zero),
                                   _mm_unpacklo_epi8(lead, lead));
        const __m128i high = values(_mm_unpackhi_epi8(bytes, zero), _mm_unpackhi_epi8(next, zero),
                                    _mm_unpackhi_epi8(lead, lead));
        const int low_mask = dropped & 0xFF;
        const int high_mask = (dropped >> 8) & 0xFF;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(low, _mm_load_si128(reinterpret_cast<const __m128i *>(
                                                   pack_table.shuffle[low_mask]))));
        out += pack_table.kept[low_mask];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(high, _mm_load_si128(reinterpret_cast<const __m128i *>(
                                                    pack_table.shuffle[high_mask]))));
        out += pack_table.kept[high_mask];
        in += taken;
    }
}

// The same runs thirty-two bytes at a time: the bytes widened to 16-bit units at once, mask
// registers marking what each byte is, and the units that stay (all but continuation bytes)
// compressed to the front. A masked load reads the text's last block without touching the
// bytes after it, so short texts (ids, dates) and the ends of notes need no scalar loop.
// Compressed in a register and then stored, which is much faster on some processors than the
// compressing store.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2"))) void
decode_runs_avx512(const unsigned char *&in, const unsigned char *end, char16_t *&out)
{
    const __m512i following =
        _mm512_set_epi16(31, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                         13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    while (in < end) {
        const auto left = static_cast<std::size_t>(end - in);
        unsigned count = left >= 32 ? 32 : static_cast<unsigned>(left);
        __mmask32 present = count == 32 ? ~0u : (1u << count) - 1;
        const __m512i units = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(present, in));
        // Leads of three or four bytes (E0 and up), and the overlong leads C0 and C1, are for
        // the scalar loop. The bytes before the first of them are read here all the same: a
        // dash or a symbol in Russian text would otherwise send the scalar loop a character at
        // a time through every block it stands in.
        const __mmask32 other =
            _mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0xE0)) |
            _mm512_cmpeq_epi16_mask(_mm512_and_si512(units, _mm512_set1_epi16(0xFE)),
                                    _mm512_set1_epi16(0xC0));
        if (const __mmask32 stop = other & present) {
            count = static_cast<unsigned>(__builtin_ctz(stop));
            if (count == 0)
                return;
            present = (1u << count) - 1;
        }
        const __mmask32 lead = _mm512_cmpeq_epi16_mask(
            _mm512_and_si512(units, _mm512_set1_epi16(0xE0)), _mm512_set1_epi16(0xC0));
        const __mmask32 continuation = _mm512_cmpeq_epi16_mask(
            _mm512_and_si512(units, _mm512_set1_epi16(0xC0)), _mm512_set1_epi16(0x80));
        // A lead in the last place has its partner in the next block.
        __mmask32 taken = present;
        const __mmask32 last = 1u << (count - 1);
        if (lead & last)
            taken &= ~last;
        // Every continuation byte follows a lead, and every lead taken comes before one.
        if (taken == 0 || (continuation & present) != ((lead & taken) << 1))
            return;
        const __m512i next = _mm512_permutexvar_epi16(following, units);
        const __m512i pair =
            _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(units, _mm512_set1_epi16(0x1F)), 6),
                            _mm512_and_si512(next, _mm512_set1_epi16(0x3F)));
        const __m512i values = _mm512_mask_mov_epi16(units, lead, pair);
        const __mmask32 kept = taken & ~continuation;
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(kept, values));
        out += __builtin_popcount(kept);
        in += __builtin_popcount(taken);
    }
}

bool has_avx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2");
}

bool has_ssse3()
{
    return __builtin_cpu_supports("ssse3");
}

#endif

} // namespace

Utf8Decoder::Kernel Utf8Decoder::best_kernel()
{
#if NOTES_X86_KERNELS
    if (has_avx512())
        return Kernel::avx512;
    if (has_ssse3())
        return Kernel::ssse3;
#endif
    return Kernel::scalar;
}

Utf8Decoder::Utf8Decoder(Kernel kernel) : kernel_(kernel)
{
#if NOTES_X86_KERNELS
    if (kernel_ == Kernel::avx512 && !has_avx512())
        kernel_ = Kernel::ssse3;
    if (kernel_ == Kernel::ssse3 && !has_ssse3())
        kernel_ = Kernel::scalar;
#else
    kernel_ = Kernel::scalar;
#endif
}

QStringView Utf8Decoder::decode(std::string_view bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units; the SIMD kernels store a block's
    // units (up to 32) before they know how many they keep.
    if (buffer_.size() < bytes.size() + 32)
        buffer_.resize(bytes.size() + 32);
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    char16_t *out = buffer_.data();
    // Only well-formed UTF-8 is decoded here (no overlong forms, no surrogates, nothing past
    // U+10FFFF); anything else goes to Qt's decoder, so that its replacement characters are
    // exactly those text_from_utf8 gives.
    while (in < end) {
#if NOTES_X86_KERNELS
        if (kernel_ == Kernel::avx512)
            decode_runs_avx512(in, end, out);
        else if (kernel_ == Kernel::ssse3)
            decode_runs_ssse3(in, end, out);
#endif
        // Dates, ids and much of any note are ASCII: eight bytes at a time while they last.
        while (end - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            for (int i = 0; i < 8; ++i)
                out[i] = in[i];
            in += 8;
            out += 8;
        }
        if (in == end)
            break;
        const unsigned char lead = *in;
        const std::size_t left = static_cast<std::size_t>(end - in);
        if (lead < 0x80) {
            *out++ = lead;
            in += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && is_continuation(in[1])) {
            *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && left >= 3) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (in[1] < low || in[1] > high || !is_continuation(in[2]))
                break;
            *out++ =
                static_cast<char16_t>((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            in += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4 && left >= 4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (in[1] < low || in[1] > high || !is_continuation(in[2]) || !is_continuation(in[3]))
                break;
            const char32_t code = static_cast<char32_t>((lead & 0x07) << 18 | (in[1] & 0x3F) << 12 |
                                                        (in[2] & 0x3F) << 6 | (in[3] & 0x3F)) -
                                  0x10000;
            *out++ = static_cast<char16_t>(0xD800 | code >> 10);
            *out++ = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
            in += 4;
        } else {
            break;
        }
    }
    if (in != end) {
        fallback_ = text_from_utf8(bytes);
        return fallback_;
    }
    return QStringView(buffer_.data(), out - buffer_.data());
}

} // namespace db
