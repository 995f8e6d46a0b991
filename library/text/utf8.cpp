/*
 * Converts text between Windows-1252 bytes and UTF-8 in both directions, using the cp1252.h table
 * for bytes 80 to 9F. A private decoder reads one UTF-8 character and rejects truncated, overlong,
 * surrogate and out-of-range forms. EhUtf8Valido and ConverteDeUtf8 walk the text with that
 * decoder. In the other direction, TamanhoUtf8 predicts exactly what AcrescentaUtf8 appends, so
 * the two must map each byte to the same code point.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

#include "cp1252.h"

namespace tavro {
namespace {

// Decodes one UTF-8 character at `i`; returns its length, 0 when invalid.
std::size_t Decodifica(std::string_view s, std::size_t i, std::uint32_t& cp) {
    // Bytes are read as unsigned so the masks below see 0x80 to 0xFF rather than negative chars;
    // continuation bytes are read only after the length check below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    std::uint32_t minimo;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        // Each lead pattern sets the sequence length and the smallest code point that needs it, so
        // overlong forms fail: C0 80 decodes to 0, below 0x80, and is rejected.
        n = 2, cp = c & 0x1Fu, minimo = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0Fu, minimo = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07u, minimo = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or F8 to FF cannot start a character.
        return 0;
    }
    // A sequence cut off by the end of the view fails before any byte past it is read.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    // UTF-16 surrogates and anything above U+10FFFF are not characters.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

// Stops at the first invalid character; the empty text is valid.
bool EhUtf8Valido(std::string_view texto) {
    std::uint32_t cp;
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t n = Decodifica(texto, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Appends to `destino` without clearing it, so on failure it keeps everything converted before the
// faulty character.
bool ConverteDeUtf8(std::string_view texto, std::string& destino, std::size_t* posicao) {
    destino.reserve(destino.size() + texto.size());
    std::uint32_t cp;
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t n = Decodifica(texto, i, cp);
        // -1 means no Windows-1252 byte: either invalid UTF-8, or a code point outside the code
        // page. U+20AC is table entry 0 and gives 0x80. U+0085 is not A0 to FF and is not in the
        // table, whose entry 5 is U+2026, so it fails.
        int byte = -1;
        if (n != 0) {
            if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = static_cast<int>(cp);
            for (int k = 0; byte < 0 && k < 32; ++k)
                if (kCp1252De80a9F[k] == cp) byte = 0x80 + k;
        }
        if (byte < 0) {
            // The offset is that of the character's first byte, not of the bad continuation byte.
            if (posicao != nullptr) *posicao = i;
            return false;
        }
        destino.push_back(static_cast<char>(byte));
        i += n;
    }
    return true;
}

// Starts at one byte per input byte and adds the extra ones: A0 to FF and the five undefined bytes
// take two UTF-8 bytes, so +1; table entries from 0x800 up, such as 0x20AC, take three, so +2.
// "\x80a" gives 2 + 2 = 4.
std::size_t TamanhoUtf8(std::string_view texto) {
    std::size_t n = texto.size();
    for (const char ch : texto) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) continue;
        // The same mapping as in AcrescentaUtf8; the two must stay identical or the predicted size
        // goes wrong.
        const std::uint32_t cp = c < 0xA0 ? kCp1252De80a9F[c - 0x80] : c;
        n += cp < 0x800 ? 1 : 2;
    }
    return n;
}

void AcrescentaUtf8(std::string_view texto, std::string& destino) {
    // The extra 16 only eases the first few multibyte characters; append still grows the string as
    // needed.
    destino.reserve(destino.size() + texto.size() + 16);
    std::size_t i = 0;
    while (i < texto.size()) {
        // A run of ASCII goes across whole.
        std::size_t j = i;
        // Tests eight bytes at a time through memcpy, which avoids an unaligned load; any set high
        // bit ends the fast scan, and the byte loop then finds the exact position.
        for (; j + 8 <= texto.size(); j += 8) {
            std::uint64_t w;
            std::memcpy(&w, texto.data() + j, 8);
            if ((w & 0x8080808080808080ULL) != 0) break;
        }
        while (j < texto.size() && static_cast<unsigned char>(texto[j]) < 0x80) ++j;
        // The whole ASCII run from i up to j goes in one append.
        destino.append(texto.data() + i, j - i);
        // No non-ASCII byte remains, so the conversion is complete.
        if (j == texto.size()) break;
        const unsigned char c = static_cast<unsigned char>(texto[j]);
        // Here c is at least 0x80: 80 to 9F come from the table, and A0 to FF are their own code
        // points.
        const std::uint32_t cp = c < 0xA0 ? kCp1252De80a9F[c - 0x80] : c;
        char b[3];
        // Two bytes reach 0x7FF and cover A0 to FF and the five undefined bytes. No table entry
        // exceeds 0xFFFF, so three bytes always suffice.
        if (cp < 0x800) {
            b[0] = static_cast<char>(0xC0 | (cp >> 6));
            b[1] = static_cast<char>(0x80 | (cp & 0x3F));
            destino.append(b, 2);
        } else {
            // 0x20AC, for example, becomes E2 82 AC.
            b[0] = static_cast<char>(0xE0 | (cp >> 12));
            b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            b[2] = static_cast<char>(0x80 | (cp & 0x3F));
            destino.append(b, 3);
        }
        // Resumes just past the converted byte.
        i = j + 1;
    }
}

}  // namespace tavro
