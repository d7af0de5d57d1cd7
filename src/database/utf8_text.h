// Turning the engine's UTF-8 into the strings the window shows: one call that always makes a
// new string, and a decoder that reuses its own buffer for text that is only compared.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>
#include <vector>

namespace db {

// The text of bytes at its exact size. Every character comes back as stored, a leading
// byte-order mark among them; bytes that are no UTF-8 become replacement characters.
QString text_from_utf8(std::string_view bytes);

// Decodes into a buffer of its own, so that text compared with what a cell already shows costs
// no allocation. Reads exactly as text_from_utf8.
class Utf8Decoder
{
public:
    // How runs of ASCII and two-byte characters (Cyrillic) are read: a byte or a character at
    // a time, sixteen bytes at a time with SSSE3, or thirty-two with AVX-512 (its VBMI2
    // compress). All give the same text for any bytes.
    enum class Kernel { scalar, ssse3, avx512 };
    // The widest kernel this processor has.
    static Kernel best_kernel();

    // A kernel this processor lacks falls back to the next narrower one.
    explicit Utf8Decoder(Kernel kernel = best_kernel());

    Kernel kernel() const { return kernel_; }

    // The text of bytes, valid until the next call.
    QStringView decode(std::string_view bytes);

private:
    Kernel kernel_;
    std::vector<char16_t> buffer_;
    // Holds the text of bytes that are no valid UTF-8, decoded the slow way.
    QString fallback_;
};

} // namespace db
