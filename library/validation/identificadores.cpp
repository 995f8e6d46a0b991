// CPF and CNPJ check digits (modulo 11: a remainder of 0 or 1 gives 0,
// otherwise 11 minus the remainder).
#include <array>

#include "text/filtros.h"
#include "text/texto.h"
#include "validadores.h"

namespace tavro {
namespace {

// Example: a sum of 295 leaves 295 % 11 = 9, giving 11 - 9 = 2; a sum leaving 0 or 1 gives 0, so
// the result is always one digit.
int DigitoVerificador(int soma) {
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// The first `N` characters, completed with "0" at their end, each one digit
// 0 to 9; nullopt when one is anything else.
template <std::size_t N>
std::optional<std::array<int, N>> Digitos(std::string_view s) {
    // Each of the N slots is written below, and characters past N are never read, so longer text
    // is judged by its first N characters.
    std::array<int, N> d{};
    for (std::size_t i = 0; i < N; ++i) {
        const char c = i < s.size() ? s[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        d[i] = c - '0';
    }
    return d;
}

}  // namespace

bool CPFValido(std::string_view cpf) {
    if (EmBranco(cpf)) return false;
    // Unlike CNPJValido, the text goes through RemoveNum first, and a short result is completed
    // with zeros: "1000000028" is read as 10000000280.
    const auto d = Digitos<11>(RemoveNum(cpf));
    if (!d) return false;
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 9; ++i) {
        s1 += (10 - i) * (*d)[static_cast<std::size_t>(i)];
        s2 += (11 - i) * (*d)[static_cast<std::size_t>(i)];
    }
    const int k1 = DigitoVerificador(s1);
    // Weight 2 of the second sum belongs to the tenth digit; k1 takes its place, which changes no
    // verdict, since a tenth digit other than k1 already fails below.
    const int k2 = DigitoVerificador(s2 + 2 * k1);
    return k1 == (*d)[9] && k2 == (*d)[10];
}

bool CNPJValido(std::string_view cnpj) {
    if (EmBranco(cnpj)) return false;
    const auto d = Digitos<14>(cnpj);
    if (!d) return false;
    constexpr int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    constexpr int pesos2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        s1 += pesos1[i] * (*d)[i];
        s2 += pesos2[i] * (*d)[i];
    }
    const int k1 = DigitoVerificador(s1);
    const int k2 = DigitoVerificador(s2 + 2 * k1);
    return k1 == (*d)[12] && k2 == (*d)[13];
}

Motivo MotivoDoIdentificador(std::string_view d, Identificador aceita) {
    if (d.empty()) return Motivo::EmBranco;
    for (const char c : d)
        if (c < '0' || c > '9') return Motivo::NaoSoDigitos;
    const bool cpf = d.size() == 11 && aceita == Identificador::CPFouCNPJ;
    if (!cpf && d.size() != 14) return Motivo::QuantidadeDigitos;
    // Reached only with 11 or 14 plain digits; "11111111111" passes CPFValido, so one repeated
    // digit is refused here first.
    if (d.find_first_not_of(d[0]) == std::string_view::npos) return Motivo::DigitoRepetido;
    return (cpf ? CPFValido(d) : CNPJValido(d)) ? Motivo::Nenhum : Motivo::DigitoVerificador;
}

bool IdentificadorValido(std::string_view d, Identificador aceita) {
    return MotivoDoIdentificador(d, aceita) == Motivo::Nenhum;
}

}  // namespace tavro
