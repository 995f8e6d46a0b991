#include "formas.h"

#include <algorithm>
#include <cstdio>

#include "core/numero.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// A Windows-1252 byte named by its character's code point: "U+0007".
std::string CodigoDoCaractere(unsigned char b) {
    const unsigned cp = b >= 0x80 && b < 0xA0 ? kCp1252De80a9F[b - 0x80] : b;
    char t[16];
    std::snprintf(t, sizeof t, "U+%04X", cp);
    return t;
}

// "<what> com caractere U+0007 não permitido :: <value>".
std::string NaoPermitido(std::string_view oque, char ch, std::string_view valor) {
    return std::string(oque)
        .append(" com caractere ")
        .append(CodigoDoCaractere(static_cast<unsigned char>(ch)))
        .append(" não permitido :: "_w)
        .append(Eco(valor));
}

// A text not as the library writes it: the first character it may not
// hold, or the blank it may not start with.
std::string DescreveTexto(std::string_view valor) {
    for (std::size_t i = 0; i < valor.size(); ++i) {
        const char ch = valor[i];
        if (LimpaTextoMuda(std::string_view(&ch, 1))) return NaoPermitido("Texto", ch, valor);
        if (i == 0 && EhBranco(ch)) return std::string("Texto com espaço à esquerda :: "_w) + Eco(valor);
    }
    return std::string("Texto com espaço à esquerda :: "_w) + Eco(valor);
}

}  // namespace

std::string Eco(std::string_view v) {
    if (v.size() <= kMaximoEco) return std::string(v);
    return std::string(v.substr(0, kMaximoEco)) + "\x85";
}

// The value must be what the library writes from it: the same after
// normalisation, within its maximum, an amount in its one form. A value
// the record's own check rejects (an identifier, a date that is none) is
// named by that check alone.
std::optional<std::string> ProblemaDaForma(const Campo& c, std::string_view valor, std::string& ajustado,
                                           std::int32_t& codigo) {
    codigo = 0;
    const Ajustado normal = NormalizaCampo(valor, c, kSeparadoresDoArquivo.decimal, ajustado);
    const bool dataOuIdentificador =
        c.especie == Especie::Identificador || c.especie == Especie::Data || c.especie == Especie::DataHora;
    std::string msg;
    if (normal.defeito != Defeito::Nenhum) {
        msg = std::string(MensagemDoDefeito(normal.defeito).texto) + Eco(valor);
        codigo = MensagemDoDefeito(normal.defeito).codigo;
    } else if (valor.size() > static_cast<std::size_t>(std::max<int>(c.maximo, 0))) {
        // A number is refused whole; a text would have been cut, with its observation.
        if (c.especie == Especie::Numero) codigo = kMensagemValorLongo.codigo;
        msg = c.especie == Especie::Numero
                  ? std::string(kMensagemValorLongo.texto) + Eco(valor)
                  : std::string("Quantidade de caracteres maior que o permitido - Permitido: "_w) +
                        std::to_string(c.maximo) + "; Passados: " + std::to_string(valor.size());
    } else if (normal.valor == valor &&
               (!c.EhValor() || valor.empty() || ValorJaEscrito(valor, c.decimais, kSeparadoresDoArquivo.decimal))) {
        return std::nullopt;
    } else if (dataOuIdentificador && !EmBranco(valor)) {
        const bool data = c.especie == Especie::Data ? LeData(valor).has_value()
                                                     : c.especie == Especie::DataHora && LeDataHora(valor).has_value();
        if (!data) return std::nullopt;
        msg = std::string(c.especie == Especie::Data ? "Data fora do formato DD/MM/AAAA :: "
                                                     : "Data fora do formato DD/MM/AAAA HH:MM:SS :: ") +
              Eco(valor);
    } else if (c.especie != Especie::Numero) {
        msg = DescreveTexto(valor);
    } else if (c.EhDigitos()) {
        const std::size_t i = valor.find_first_not_of("0123456789");
        msg = NaoPermitido("Número"_w, valor[i < valor.size() ? i : 0], valor);
    } else {
        msg = std::string("Valor fora da forma: dígitos, vírgula e "_w) + std::to_string(c.decimais) +
              " casas decimais :: " + Eco(valor);
    }
    return msg;
}

}  // namespace tavro
