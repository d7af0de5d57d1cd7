// UTF-8 to QString: see utf8_text.h.
#include "utf8_text.h"

#include <cstdint>
#include <cstring>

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

} // namespace

QStringView Utf8Decoder::decode(std::string_view bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    if (buffer_.size() < bytes.size())
        buffer_.resize(bytes.size());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    char16_t *out = buffer_.data();
    // Only well-formed UTF-8 is decoded here (no overlong forms, no surrogates, nothing past
    // U+10FFFF); anything else goes to Qt's decoder, so that its replacement characters are
    // exactly those text_from_utf8 gives.
    while (in < end) {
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
