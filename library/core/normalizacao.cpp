// The normalisers: each value received cleaned to the form the file holds,
// by its field's kind (see NormalizaCampo in pipeline.h), and a value as the
// report shows it received.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "numero.h"
#include "pipeline.h"
#include "text/filtros.h"
#include "text/texto.h"

namespace tavro {
namespace {

// The punctuation people write in numbers, codes and telephone numbers,
// which a number of digits drops: blanks (and other control bytes), ".",
// "-", "(", ")" and "+". Anything else but a digit is a defect.
constexpr std::array<std::uint8_t, 256> TabelaDigitos() {
    std::array<std::uint8_t, 256> t{};  // 0: not allowed, 1: digit, 2: dropped
    for (int c = 0; c <= ' '; ++c) t[static_cast<std::size_t>(c)] = 2;
    for (const char c : {'.', '-', '(', ')', '+'}) t[static_cast<unsigned char>(c)] = 2;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 1;
    return t;
}
constexpr auto kDigitos = TabelaDigitos();

Ajustado AjustaNumero(std::string_view recebido, const Campo& campo, char decimal, std::string& ajustado) {
    if (campo.EhValor()) {
        // Typed as the file holds it (the usual case): nothing to read.
        if (decimal == kSeparadoresDoArquivo.decimal && ValorJaEscrito(recebido, campo.decimais, decimal))
            return {recebido};
        const bool leu = AjustaValor(recebido, campo.decimais, decimal, ajustado);
        return {ajustado, leu ? Defeito::Nenhum : Defeito::ValorIlegivel};
    }
    bool soDigitos = true, invalido = false;
    for (const char c : recebido) {
        const std::uint8_t k = kDigitos[static_cast<unsigned char>(c)];
        soDigitos = soDigitos && k == 1;
        invalido = invalido || k == 0;
    }
    if (soDigitos) return {recebido};
    // The report shows what the number filter leaves of it.
    if (invalido) {
        RemoveNum(recebido, ajustado);
        return {ajustado, Defeito::CaractereInvalido};
    }
    ajustado.clear();
    for (const char c : recebido)
        if (kDigitos[static_cast<unsigned char>(c)] == 1) ajustado.push_back(c);
    return {ajustado};
}

std::string_view AjustaIdentificador(std::string_view recebido, std::string& ajustado) {
    if (std::all_of(recebido.begin(), recebido.end(), [](char c) { return c >= '0' && c <= '9'; })) return recebido;
    ajustado.clear();
    for (const char c : recebido)
        if (!EhBranco(c) && c != '.' && c != '/' && c != '-') ajustado.push_back(c);
    return ajustado;
}

// The length a date is judged by is that of the text as the filter left it.
Ajustado AjustaData(std::string_view recebido, bool comHora, std::string& ajustado) {
    const std::string_view texto = AjustaTexto(recebido, ajustado);
    const auto data = comHora ? LeDataHora(texto) : LeData(texto);
    if (!data) return {texto};
    char escrita[19];
    const std::string_view forma(escrita, EscreveData(*data, comHora, escrita));
    if (texto == forma) return {texto};
    const std::size_t medido = texto.size();
    ajustado.assign(forma);
    return {ajustado, Defeito::Nenhum, medido};
}

}  // namespace

std::string_view AjustaTexto(std::string_view recebido, std::string& ajustado) {
    const std::string_view t = SemBrancosEsquerda(recebido);
    if (!LimpaTextoMuda(t)) return t;
    LimpaTexto(t, ajustado);
    // What the filter dropped may have stood before blanks ("! Venda").
    ajustado.erase(0, ajustado.size() - SemBrancosEsquerda(ajustado).size());
    return ajustado;
}

Ajustado NormalizaCampo(std::string_view recebido, const Campo& campo, char decimal, std::string& ajustado) {
    switch (campo.especie) {
        case Especie::Texto:
            return {AjustaTexto(recebido, ajustado)};
        case Especie::Numero: {
            Ajustado a = AjustaNumero(recebido, campo, decimal, ajustado);
            if (a.defeito == Defeito::Nenhum &&
                a.valor.size() > static_cast<std::size_t>(std::max<int>(campo.maximo, 0)))
                a.defeito = Defeito::ValorLongo;
            return a;
        }
        case Especie::Identificador:
            return {AjustaIdentificador(recebido, ajustado)};
        case Especie::Data:
        case Especie::DataHora:
            return AjustaData(recebido, campo.especie == Especie::DataHora, ajustado);
    }
    return {recebido};
}

void TrocaQuebrasDeLinha(char* inicio, char* fim) {
    std::replace_if(
        inicio, fim, [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

std::string ComoRecebido(std::string_view recebido) {
    std::string r(recebido);
    TrocaQuebrasDeLinha(r.data(), r.data() + r.size());
    return r;
}

}  // namespace tavro
