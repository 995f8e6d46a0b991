// The validators as pure functions of their arguments: bytes in, a yes or
// no out. The code lists are read from the path they are given, the invoice
// rule judges the function it is given; nothing here reads the run's state.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plataforma.h"

namespace tavro {

// A piece of text as a signed 32-bit integer: leading spaces, then either a
// hexadecimal number ("$", "x", "X", "0x" or "0X", at most eight significant
// digits, taken as a 32-bit pattern) or an optional sign and decimal digits
// within range. Anything else fails.
std::optional<std::int32_t> LeInteiro(std::string_view texto);

// Dates as records hold them: DD/MM/AAAA (and HH:MM:SS after it for
// ValidaDataHora), the year written with four digits and from 1900 on.
inline constexpr int kPrimeiroAno = 1900;
bool DataValida(std::string_view data);
bool ValidaDataHora(std::string_view dataHora);
// The exported IsVIZorududeDate's rule, which hosts may rely on: any year
// from 1 to 9999, written as LeInteiro reads it ("10/10/07" is the year 7).
bool DataValidaDeAnoQualquer(std::string_view data);
// The pieces those checks read, by position through LeInteiro (so
// "01-12-2026" and "01/12/2026 lixo" read as 1 December 2026), or nullopt
// when the date is not one; and the date written as the layouts want it,
// DD/MM/AAAA or DD/MM/AAAA HH:MM:SS. Comparing two of them compares the dates.
struct DataLida {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;  // in the order they compare
    auto operator<=>(const DataLida&) const = default;
};
std::optional<DataLida> LeData(std::string_view data);
std::optional<DataLida> LeDataHora(std::string_view dataHora);
// The days a file covers, from its record 10: both bounds belong to it, and
// an issue date and time is compared by its day.
struct Periodo {
    DataLida inicio, fim;
    bool Contem(const DataLida& d) const {
        const DataLida dia{.ano = d.ano, .mes = d.mes, .dia = d.dia};
        return !(dia < inicio) && !(fim < dia);
    }
};
// Writes into `destino` (room for 19 bytes) and returns the length, 10 or 19.
std::size_t EscreveData(const DataLida& d, bool comHora, char* destino);

// Identifiers and addresses.
bool CPFValido(std::string_view cpf);
bool CNPJValido(std::string_view cnpj);
// An identifier as a record holds it: 14 digits forming a valid CNPJ or,
// when a CPF is allowed, 11 digits forming a valid CPF; nothing else, and
// not one digit repeated (the check digits of "00000000000" and their kin
// come out right). The validators above keep their looser rules for hosts.
enum class Identificador : std::uint8_t { CNPJ, CPFouCNPJ };
bool IdentificadorValido(std::string_view digitos, Identificador aceita);
bool UFValida(std::string_view uf);
bool CEPValidoParaUF(std::string_view cep, std::string_view uf);

// Why a value fails those rules, or nothing when it passes: the yes-or-no
// rules above are these, so a reason and a verdict never disagree.
enum class Motivo : std::uint8_t {
    Nenhum,
    EmBranco,
    NaoSoDigitos,       // not made of digits alone
    QuantidadeDigitos,  // not as many digits as the identifier or the CEP has
    DigitoRepetido,     // one digit repeated
    DigitoVerificador,  // the check digits do not match
    ValorBaixo,         // a CEP of value 1000000 or below
    UFDesconhecida,
    CEPDeOutraUF,
};
Motivo MotivoDoIdentificador(std::string_view digitos, Identificador aceita);
Motivo MotivoDoCEP(std::string_view cep, std::string_view uf);

// Enumerations and fixed sets.
bool LeiauteValido(std::string_view v);
// The version as a host types it under the regional decimal separator
// `decimal`, as record 10 reads it: "1.00" under a decimal point.
bool LeiauteValidoComDecimal(std::string_view v, char decimal);
bool CSTValido(std::string_view v);
bool TipoFreteValido(std::string_view v);
bool FuncaoRegistroValida(std::string_view v);
bool JustificativaValida(std::string_view justificativa, std::string_view funcao);
bool TipoNFValido(std::string_view v);
bool SerieNFVCValida(std::string_view v);
bool EntregaDomicilioValida(std::string_view v);
bool VendaPrazoValida(std::string_view v);
bool TipoReceitaValido(std::string_view v);
// False when the function of the current CAT 102/07 invoice is a
// cancellation ("C", any case).
bool ItemPermitidoNaNF(std::string_view funcaoNF);

// A code list kept from one check to the next: its bytes, and the path and
// version of the file they were read from (none: nothing kept).
struct ListaGuardada {
    std::string caminho;
    std::optional<plataforma::VersaoArquivo> versao;
    plataforma::Buffer buffer;
    std::size_t dados = 0;         // the bytes before the first byte 26, where the list's data end
    std::optional<bool> ordenada;  // whether its lines are in the order of their keys (once known)
};

// Where a code list is read from: its path, the file system, and what is
// kept of it. Each check asks the file's version (one status call) and reads
// it again only when it changed, so a list changed, replaced, made
// unreadable or removed is seen at once. `lida`: `guardada` already holds
// the list and where its data end (FimDosDados), read once for many checks
// (the checker of finished files).
struct FonteLista {
    const std::string& caminho;
    plataforma::Plataforma& so;
    ListaGuardada& guardada;
    bool lida = false;
    // When given, the list is the file `nome` of this held folder (the
    // run's input folder), whatever its path has become; `caminho` still
    // tells which list is kept.
    plataforma::Arquivo pasta = plataforma::kSemArquivo;
    std::string_view nome = {};
};
bool CFOPValido(std::string_view v, const FonteLista& lista);
bool NCMValido(std::string_view v, const FonteLista& lista);

}  // namespace tavro
