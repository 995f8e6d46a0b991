/*
 * Formats numbers with dots between thousands and a comma for decimals, and quotes texts as JSON
 * strings; Decimal relies on Inteiro for its integer part.
 */
#include "formatos.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "biblioteca.h"

namespace tavro::cli {

std::string Inteiro(long long n) {
    std::string d = std::to_string(n < 0 ? -n : n), r;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits after it, so 1234567
        // becomes 1.234.567.
        if (i > 0 && (d.size() - i) % 3 == 0) r.push_back('.');
        r.push_back(d[i]);
    }
    return n < 0 ? "-" + r : r;
}

std::string Decimal(double valor, int casas) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(casas) << valor;
    std::string t = s.str();
    const auto ponto = t.find('.');
    const std::string inteiros = t.substr(0, ponto);
    // The fixed text is split at its point and the integer part regrouped: 1234.5 with 2 places
    // gives 1234.50, then 1.234,50.
    return Inteiro(std::stoll(inteiros)) + (ponto == std::string::npos ? "" : "," + t.substr(ponto + 1));
}

std::string Json(std::string_view texto) {
    // Bytes that are not UTF-8 (a file name, say) are read as Windows-1252.
    const std::string utf8 = EhUtf8Valido(texto) ? std::string(texto) : ConverteParaUtf8(texto);
    std::string r = "\"";
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            r.push_back('\\');
            r.push_back(c);
        } else if (u < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", u);
            r += b;
        } else {
            r.push_back(c);
        }
    }
    return r + "\"";
}

}  // namespace tavro::cli
