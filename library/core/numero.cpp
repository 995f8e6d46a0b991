#include "numero.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace tavro {
namespace {

constexpr bool EhDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

struct Partes {
    std::string_view inteiros, fracao;
};

// Splits a typed amount at the decimal separator; nullopt when the text is
// not digits, at most one separator and digits, or holds neither.
std::optional<Partes> Decompoe(std::string_view texto, char decimal) {
    std::size_t i = 0;
    const std::size_t n = texto.size();
    while (i < n && EhDigito(texto[i])) ++i;
    Partes p{texto.substr(0, i), {}};
    bool temSeparador = false;
    if (i < n && texto[i] == decimal) {
        temSeparador = true;
        const std::size_t inicio = ++i;
        while (i < n && EhDigito(texto[i])) ++i;
        p.fracao = texto.substr(inicio, i - inicio);
    }
    if (i != n || (p.inteiros.empty() && !temSeparador)) return std::nullopt;
    return p;
}

}  // namespace

void EscreveDecimal(std::string_view inteiros, std::string_view fracao, int casas, bool negativo, bool agrupaMilhares,
                    std::string& saida, plataforma::Separadores sep) {
    if (casas < 0) casas = 0;
    const std::size_t nCasas = static_cast<std::size_t>(casas);
    const std::size_t zeros = inteiros.find_first_not_of('0');
    inteiros = zeros == std::string_view::npos ? std::string_view() : inteiros.substr(zeros);

    // A leading digit for a carry, the integer digits, the decimals kept. The
    // views may point into `saida`: everything is read before it is written.
    std::string d;
    d.reserve(1 + inteiros.size() + nCasas);
    d.push_back('0');
    d.append(inteiros);
    d.append(fracao.substr(0, nCasas));
    if (fracao.size() < nCasas) d.append(nCasas - fracao.size(), '0');
    if (fracao.size() > nCasas && fracao[nCasas] >= '5') {
        for (std::size_t i = d.size(); i-- > 0;) {
            if (d[i] != '9') {
                ++d[i];
                break;
            }
            d[i] = '0';
        }
    }
    const std::size_t fimInteiros = 1 + inteiros.size();
    std::size_t primeiro = d[0] == '0' ? 1 : 0;
    const bool zero = d.find_first_not_of('0') == std::string::npos;

    saida.clear();
    if (negativo && !zero) saida.push_back('-');
    if (primeiro == fimInteiros) {
        saida.push_back('0');
    } else {
        for (std::size_t i = primeiro; i < fimInteiros; ++i) {
            if (agrupaMilhares && i > primeiro && (fimInteiros - i) % 3 == 0) saida.push_back(sep.grupo);
            saida.push_back(d[i]);
        }
    }
    if (casas > 0) {
        saida.push_back(sep.decimal);
        saida.append(d, fimInteiros, std::string::npos);
    }
}

bool ValorJaEscrito(std::string_view texto, int casas, char decimal) {
    // Digits, no leading zero but a lone one, the separator, `casas` digits.
    const std::size_t n = texto.size(), casasN = static_cast<std::size_t>(casas);
    if (casas <= 0 || n < casasN + 2 || texto[n - casasN - 1] != decimal) return false;
    const std::size_t inteiros = n - casasN - 1;
    if (texto[0] == '0' && inteiros > 1) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (i != inteiros && !EhDigito(texto[i])) return false;
    return true;
}

bool AjustaValor(std::string_view texto, int casas, char decimal, std::string& saida) {
    saida.clear();
    for (const char c : texto)
        if (EhDigito(c) || c == ',' || c == '.' || c == decimal || c == '-' || c == '/' || c == ':') saida.push_back(c);
    if (saida.empty()) return true;
    if (saida.find_first_of("-/:") != std::string::npos) return false;
    const char grupo = decimal == '.' ? ',' : '.';
    const std::size_t ponto = saida.find(decimal);
    const bool temDecimal = ponto != std::string::npos;
    if (temDecimal && saida.find(decimal, ponto + 1) != std::string::npos) return false;
    const std::string_view inteiro = std::string_view(saida).substr(0, ponto);
    const std::string_view fracao = temDecimal ? std::string_view(saida).substr(ponto + 1) : std::string_view();
    for (const char c : fracao)
        if (!EhDigito(c)) return false;
    const std::size_t primeiro = inteiro.find(grupo);
    if (primeiro != std::string_view::npos) {
        // Groups of three after a first group of one to three digits; a
        // single grouping separator without the decimal one is not guessed.
        if (primeiro == 0 || primeiro > 3 ||
            (!temDecimal && inteiro.find(grupo, primeiro + 1) == std::string_view::npos))
            return false;
        for (std::size_t i = primeiro; i < inteiro.size(); i += 4)
            if (inteiro[i] != grupo || i + 4 > inteiro.size() || !EhDigito(inteiro[i + 1]) ||
                !EhDigito(inteiro[i + 2]) || !EhDigito(inteiro[i + 3]))
                return false;
    }
    std::size_t n = 0;  // the integer digits, their grouping taken out in place
    for (const char c : inteiro) {
        if (c == grupo) continue;
        if (!EhDigito(c)) return false;
        saida[n++] = c;
    }
    const std::string_view digitos = std::string_view(saida).substr(0, n);
    EscreveDecimal(digitos, fracao, casas, false, false, saida, kSeparadoresDoArquivo);
    return true;
}

std::optional<std::int64_t> LeCentavos(std::string_view texto, char decimal) {
    const auto partes = Decompoe(texto, decimal);
    if (!partes) return std::nullopt;
    constexpr std::int64_t kMaximo = std::numeric_limits<std::int64_t>::max();
    std::int64_t centavos = 0;
    const auto acrescenta = [&](char c) {
        return !__builtin_mul_overflow(centavos, 10, &centavos) &&
               !__builtin_add_overflow(centavos, c - '0', &centavos);
    };
    for (char c : partes->inteiros)
        if (!acrescenta(c)) return kMaximo;
    const std::string_view f = partes->fracao;
    for (std::size_t i = 0; i < 2; ++i)
        if (!acrescenta(i < f.size() ? f[i] : '0')) return kMaximo;
    if (f.size() > 2 && f[2] >= '5' && __builtin_add_overflow(centavos, 1, &centavos)) return kMaximo;
    return centavos;
}

std::string FormataFixo(std::int64_t valor, int escala, int casas, bool agrupaMilhares, plataforma::Separadores sep) {
    if (escala < 0) escala = 0;
    const bool negativo = valor < 0;
    const std::uint64_t magnitude =
        negativo ? 0 - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    std::string digitos = std::to_string(magnitude);
    const auto nEscala = static_cast<std::size_t>(escala);
    if (digitos.size() <= nEscala) digitos.insert(0, nEscala + 1 - digitos.size(), '0');
    const std::string_view d(digitos);
    const std::size_t corte = d.size() - nEscala;
    std::string saida;
    EscreveDecimal(d.substr(0, corte), d.substr(corte), casas, negativo, agrupaMilhares, saida, sep);
    return saida;
}

namespace {

// The 18 significant digits of |valor| (rounded to nearest, ties to even) and
// the decimal exponent of the first: what formatting starts from.
struct Significativos {
    char digitos[18];
    int expoente;
};

void SignificativosDe(double absoluto, Significativos& s) {
    // d.ddddddddddddddddde±x
    char cientifico[40];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* fim =
        std::to_chars(cientifico, cientifico + sizeof cientifico, absoluto, std::chars_format::scientific, 17).ptr;
#else
    // A C++ library without to_chars for floating point (the WebAssembly
    // build's): printf's %e gives the same correctly rounded digits.
    const int escritos = std::snprintf(cientifico, sizeof cientifico, "%.17e", absoluto);
    const char* fim = cientifico + (escritos > 0 && escritos < static_cast<int>(sizeof cientifico) ? escritos : 0);
#endif
    int n = 0;
    const char* e = cientifico;
    for (; e < fim && *e != 'e'; ++e)
        if (EhDigito(*e) && n < 18) s.digitos[n++] = *e;
    while (n < 18) s.digitos[n++] = '0';
    s.expoente = 0;
    if (e < fim) std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), fim, s.expoente);
}

}  // namespace

std::string FormataNumero(double valor, int casas, bool agrupaMilhares) {
    if (!std::isfinite(valor)) valor = 0;
    if (casas < 0) casas = 0;
    if (casas > 30) casas = 30;
    const bool negativo = std::signbit(valor);
    const double absoluto = std::fabs(valor);

    // 18 significant digits, rounded to nearest.
    Significativos s{};
    if (absoluto != 0) SignificativosDe(absoluto, s);

    // The value is 0.<digits> times 10^(expoente+1): its integer digits, then
    // its decimals up to the one that decides the rounding; digits beyond
    // the 18th are zeros, and a value below 1 gets leading zeros instead.
    const int inteiros = absoluto == 0 ? 0 : s.expoente + 1;
    const int zerosFrente = inteiros < 0 ? -inteiros : 0;
    const int nInt = inteiros > 0 ? inteiros : 0;
    std::string d(static_cast<std::size_t>(nInt + casas + 1), '0');
    if (absoluto != 0) {
        for (int k = 0; k < nInt + casas + 1; ++k) {
            const int i = k - zerosFrente;
            if (i >= 0 && i < 18) d[static_cast<std::size_t>(k)] = s.digitos[i];
        }
    }
    const std::string_view v(d);
    std::string saida;
    EscreveDecimal(v.substr(0, static_cast<std::size_t>(nInt)), v.substr(static_cast<std::size_t>(nInt)), casas,
                   negativo, agrupaMilhares, saida, kSeparadoresDoArquivo);
    return saida;
}

std::int64_t DezMilesimos(double valor) {
    if (!std::isfinite(valor)) return 0;
    const double escalado = std::nearbyint(valor * 10000.0);  // the default rounding: half to even
    if (std::fabs(escalado) >= 9.0e18)
        return escalado < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(escalado);
}

}  // namespace tavro
