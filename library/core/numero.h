// Numbers as the files carry them. Amounts typed by the host are read under
// the decimal separator they are given (the region's, for what the host
// sends) and rounded on their decimal digits as typed, never through a
// binary double; computed values (the log's percentages) are formatted from
// a double. Everything is written in the files' one form, decimal comma and
// no grouping, whatever the region. Every function here is a pure function
// of its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plataforma.h"

namespace tavro {

// The separators of every number the files hold, on every platform.
inline constexpr plataforma::Separadores kSeparadoresDoArquivo{',', '.'};

// Writes the decimal number whose digits are `inteiros` and `fracao` (any
// number of each) into `saida` with exactly `casas` decimals: rounded half
// away from zero at the last decimal kept, no leading zeros but at least one
// integer digit, "-" in front of a negative value that is not zero after
// rounding, thousands grouped when asked.
void EscreveDecimal(std::string_view inteiros, std::string_view fracao, int casas, bool negativo, bool agrupaMilhares,
                    std::string& saida, plataforma::Separadores sep);

// An amount as the host typed it, under the regional decimal separator
// `decimal`; the other of "," and "." may only group the integer digits in
// threes ("1.234,56", "1.234.567"), and only where that cannot be a decimal
// point: with the decimal separator present, or with two grouping ones.
// Other bytes than digits, the two separators, "-", "/" and ":" are dropped
// first (blanks, letters, "R$"). Writes into `saida` the amount with
// `casas` decimals in the files' form, every digit kept as typed (2,675
// gives 2,68; twenty-five nines keep their twenty-five digits), or the
// empty text when nothing is left. False when it does not read: a minus
// sign, "/" or ":", two decimal separators, a grouping separator anywhere
// else ("15.00", "1.23,45", "1.500" under a decimal comma); `saida` then
// holds the filtered text. `texto` must not lie in `saida`.
bool AjustaValor(std::string_view texto, int casas, char decimal, std::string& saida);

// Whether an amount already is in the files' form with `casas` decimals:
// what AjustaValor writes.
bool ValorJaEscrito(std::string_view texto, int casas, char decimal);

// The whole cents of a typed amount (rounded half away from zero at the
// second decimal), or nullopt when it does not read. Amounts beyond what
// 64 bits hold give INT64_MAX.
std::optional<std::int64_t> LeCentavos(std::string_view texto, char decimal);

// A fixed-point amount, `valor` units of 10^-escala, written with `casas`
// decimals from its exact digits, rounded half away from zero: 1550 cents
// (escala 2) with 2 gives 15,50; 114650 ten-thousandths (escala 4) with 2
// gives 11,47.
std::string FormataFixo(std::int64_t valor, int escala, int casas, bool agrupaMilhares, plataforma::Separadores sep);

// Writes `valor` with exactly `casas` decimals and the files' separator,
// optionally grouping thousands. Rounding: the value is first written with
// 18 significant digits (to nearest), then rounded half away from zero at the
// last decimal kept, so 0.125 gives 0,13 and 3.125 gives 3,13.
// Values of more than 18 integer digits are written in full, their digits
// after the 18th being zeros (1e20 gives 100000000000000000000,00); never in
// exponent form.
std::string FormataNumero(double valor, int casas, bool agrupaMilhares);

// `valor` rounded to four decimals, half to even, as a whole number of
// ten-thousandths (16.66666 gives 166667).
std::int64_t DezMilesimos(double valor);

}  // namespace tavro
