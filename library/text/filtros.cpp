// The two text filters. Every byte of the input is examined, whatever its length.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "filtros.h"

namespace tavro {
namespace {

constexpr std::uint64_t kUns = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;

// Eight bytes at a time: whether any of them is below 32 or, when asked,
// "!" or "|" (the bytes the text filter drops; the usual text has none, and
// is copied whole).
template <bool kTambemExclamacaoEBarra>
bool TemAlgum(std::string_view texto) {
    const auto zero = [](std::uint64_t w) { return (w - kUns) & ~w & kAltos; };
    const auto achou = [&](std::uint64_t w) {
        std::uint64_t r = (w - kUns * 0x20) & ~w & kAltos;
        if constexpr (kTambemExclamacaoEBarra) r |= zero(w ^ (kUns * '!')) | zero(w ^ (kUns * '|'));
        return r != 0;
    };
    const std::size_t n = texto.size();
    if (n < 8) {
        for (const char c : texto) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 32 || (kTambemExclamacaoEBarra && (b == '!' || b == '|'))) return true;
        }
        return false;
    }
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, texto.data() + i, 8);
        if (achou(w)) return true;
    }
    // The last partial word: the last eight bytes, some of them seen again.
    std::memcpy(&w, texto.data() + n - 8, 8);
    return n % 8 != 0 && achou(w);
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

// Whether any byte of DEL or above is one the text filter drops. Only a
// word holding such a byte (adding one to DEL sets its top bit too) is
// looked at byte by byte: the usual text is read eight bytes at a time.
bool TemSemCaractere(std::string_view texto) {
    const auto cai = [](char c) { return static_cast<unsigned char>(c) >= 127 && !kTexto[static_cast<unsigned char>(c)]; };
    std::size_t i = 0;
    for (std::uint64_t w; i + 8 <= texto.size(); i += 8) {
        std::memcpy(&w, texto.data() + i, 8);
        if (((w | (w + kUns)) & kAltos) != 0 && std::any_of(texto.begin() + i, texto.begin() + i + 8, cai)) return true;
    }
    return std::any_of(texto.begin() + i, texto.end(), cai);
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
