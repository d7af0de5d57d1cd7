// The engine's bytes on their way to the table: whatever they are, every decoder kernel this
// processor has reads them exactly as the string a new cell gets, replacement characters and a
// leading byte-order mark included.
#include "database/utf8_text.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const QString expected = db::text_from_utf8(bytes);
    // Kept from input to input, as the table's decoder is kept from cell to cell, so that what
    // an earlier input left in the buffer can't show through.
    static db::Utf8Decoder decoders[] = {db::Utf8Decoder(db::Utf8Decoder::Kernel::scalar),
                                         db::Utf8Decoder(db::Utf8Decoder::Kernel::ssse3),
                                         db::Utf8Decoder(db::Utf8Decoder::Kernel::avx512)};
    for (db::Utf8Decoder &decoder : decoders) {
        if (decoder.decode(bytes) != QStringView(expected)) {
            std::fprintf(stderr, "kernel %d reads the bytes otherwise\n",
                         static_cast<int>(decoder.kernel()));
            std::abort();
        }
    }
    return 0;
}
