// The demonstration program's sample data for C++, one argument array per
// record (an empty value is a null pointer), passed to an export with
// Chama: the demo, the command-line tool's sample files, the tests (which
// change them field by field) and the benchmarks use them. The values are
// amostra_registros.h's, the one copy C hosts read too; each array is as
// long as its export has arguments, read from the export's own declaration,
// and the build fails when a record of the sample has another count.
#pragma once

#include <array>
#include <cstddef>  // NULL, of the sample's empty values
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "amostra_registros.h"
#include "tavrolib/tavrolib.h"

namespace tavro::amostra {

inline constexpr const char* kCNPJAmostra = TAVRO_AMOSTRA_CNPJ;

// The number of arguments of an export, from its type.
template <class R, class... A>
constexpr std::size_t Aridade(R(TAVRO_CALL*)(A...)) {
    return sizeof...(A);
}
template <auto Exportacao>
using Args = std::array<const char*, Aridade(Exportacao)>;

using Args10 = Args<&Registro10_CAT10207>;
using Args20_102 = Args<&Registro20_CAT10207>;
using Args30 = Args<&Registro30_CAT10207>;
using Args40 = Args<&Registro40_CAT10207>;
using Args50 = Args<&Registro50_CAT10207>;
using Args60 = Args<&Registro60_CAT10207>;
using Args20_98 = Args<&Registro20_CAT9807>;
using Args21 = Args<&Registro21_CAT9807>;
using Args22 = Args<&Registro22_CAT9807>;

// The fields of each trailer's line (the trailer exports take none: the
// library computes them): CAT 102/07, the counts of records 20 to 60;
// CAT 98/07, the counts of records 20 to 22 and the sum of the totals.
inline constexpr int kCamposRegistro90_CAT10207 = 5;
inline constexpr int kCamposRegistro90_CAT9807 = 4;

// Each record's array, checked against its export's argument count.
template <class A, std::size_t N>
constexpr A DaAmostra(const char* const (&valores)[N]) {
    static_assert(N == std::tuple_size_v<A>, "the sample's record has another number of fields than its export");
    A a{};
    for (std::size_t i = 0; i < N; ++i) a[i] = valores[i];
    return a;
}

#define TAVRO_AMOSTRA_FUNCAO(nome, tipo, valores)                \
    inline tipo nome() {                                         \
        static constexpr const char* const kValores[] = valores; \
        return DaAmostra<tipo>(kValores);                        \
    }
TAVRO_AMOSTRA_FUNCAO(Amostra10, Args10, TAVRO_AMOSTRA_10)
TAVRO_AMOSTRA_FUNCAO(Amostra20_102, Args20_102, TAVRO_AMOSTRA_20_CAT10207)
TAVRO_AMOSTRA_FUNCAO(Amostra30, Args30, TAVRO_AMOSTRA_30)
TAVRO_AMOSTRA_FUNCAO(Amostra40, Args40, TAVRO_AMOSTRA_40)
TAVRO_AMOSTRA_FUNCAO(Amostra50, Args50, TAVRO_AMOSTRA_50)
TAVRO_AMOSTRA_FUNCAO(Amostra60, Args60, TAVRO_AMOSTRA_60)
TAVRO_AMOSTRA_FUNCAO(Amostra20_98, Args20_98, TAVRO_AMOSTRA_20_CAT9807)
TAVRO_AMOSTRA_FUNCAO(Amostra21, Args21, TAVRO_AMOSTRA_21)
TAVRO_AMOSTRA_FUNCAO(Amostra22, Args22, TAVRO_AMOSTRA_22)
#undef TAVRO_AMOSTRA_FUNCAO

// The sample's fields with some changed ({field from 1, value}): a test's
// or a benchmark's record, so that a field added to a record changes its
// sample's one line, not every use of the record.
using Mudancas = std::initializer_list<std::pair<int, const char*>>;
template <std::size_t N>
std::array<const char*, N> Com(std::array<const char*, N> campos, Mudancas mudancas) {
    for (const auto& [campo, valor] : mudancas) campos.at(static_cast<std::size_t>(campo - 1)) = valor;
    return campos;
}

template <class F, std::size_t N>
std::int32_t Chama(F funcao, const std::array<const char*, N>& args) {
    return std::apply(funcao, args);
}

}  // namespace tavro::amostra
