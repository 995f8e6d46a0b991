// The two text filters. Every byte of the input is examined, whatever its length.
#include <algorithm>
#include <array>

#include "filtros.h"

namespace tavro {
namespace {

// Whether any byte is below 32 or, when asked, "!" or "|" (the bytes the
// text filter drops; the usual text has none, and is copied whole).
template <bool kTambemExclamacaoEBarra>
bool TemAlgum(std::string_view texto) {
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || (kTambemExclamacaoEBarra && (b == '!' || b == '|'))) return true;
    }
    return false;
}

// Writes every byte and advances only past the kept ones: no branch per byte.
void Filtra(std::string_view texto, const std::array<bool, 256>& mantem, std::string& r) {
    r.resize(texto.size());
    std::size_t n = 0;
    for (char c : texto) {
        r[n] = c;
        n += mantem[static_cast<unsigned char>(c)] ? 1 : 0;
    }
    r.resize(n);
}

constexpr std::array<bool, 256> TabelaNumerica() {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = true;
    t[','] = t['/'] = t[':'] = true;
    return t;
}
constexpr auto kNumerico = TabelaNumerica();

constexpr std::array<bool, 256> TabelaAlfa() {
    std::array<bool, 256> t{};
    for (int c = 32; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
    t['!'] = t['|'] = false;
    return t;
}
constexpr auto kAlfa = TabelaAlfa();

constexpr std::array<bool, 256> TabelaTexto() {
    std::array<bool, 256> t = TabelaAlfa();
    for (const int c : {127, 129, 141, 143, 144, 157}) t[static_cast<std::size_t>(c)] = false;
    return t;
}
constexpr auto kTexto = TabelaTexto();

// Whether any byte of DEL or above is one the text filter drops.
bool TemSemCaractere(std::string_view texto) {
    return std::any_of(texto.begin(), texto.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 127 && !kTexto[static_cast<unsigned char>(c)];
    });
}

}  // namespace

void RemoveAlfa(std::string_view texto, std::string& destino) {
    if (TemAlgum<true>(texto))
        Filtra(texto, kAlfa, destino);
    else
        destino.assign(texto);
}
void RemoveNum(std::string_view texto, std::string& destino) { Filtra(texto, kNumerico, destino); }

std::string RemoveAlfa(std::string_view texto) {
    std::string r;
    RemoveAlfa(texto, r);
    return r;
}

std::string RemoveNum(std::string_view texto) {
    std::string r;
    RemoveNum(texto, r);
    return r;
}

void LimpaTexto(std::string_view texto, std::string& destino) {
    if (LimpaTextoMuda(texto))
        Filtra(texto, kTexto, destino);
    else
        destino.assign(texto);
}
bool LimpaTextoMuda(std::string_view texto) { return TemAlgum<true>(texto) || TemSemCaractere(texto); }

bool TemControle(std::string_view texto) { return TemAlgum<false>(texto); }
bool RemoveAlfaMuda(std::string_view texto) { return TemAlgum<true>(texto); }
bool RemoveNumMuda(std::string_view texto) {
    for (const char c : texto)
        if (!kNumerico[static_cast<unsigned char>(c)]) return true;
    return false;
}

bool TemNumerico(std::string_view texto) {
    for (char c : texto)
        if (kNumerico[static_cast<unsigned char>(c)]) return true;
    return false;
}

}  // namespace tavro
