// Each record as the tests send it: the sample's fields (data/amostra.h),
// some changed ({field from 1, value}), so that a field added to a record
// changes its sample's one line, not every test that sends the record.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "amostra.h"
#include "tavrolib/tavrolib.h"

namespace tavro::teste {

using amostra::Com;
using amostra::Mudancas;

// Every field null (the empty text), whatever the record's count: Envia30(kTodosNulos).
struct TodosNulos {};
inline constexpr TodosNulos kTodosNulos{};

// A record's sender: its export over its sample.
template <auto Exportacao, auto Amostra>
struct Remetente {
    std::int32_t operator()(Mudancas m = {}) const { return amostra::Chama(Exportacao, Com(Amostra(), m)); }
    std::int32_t operator()(TodosNulos) const { return amostra::Chama(Exportacao, decltype(Amostra()){}); }
};

inline constexpr Remetente<&Registro10_CAT10207, &amostra::Amostra10> Envia10{};
inline constexpr Remetente<&Registro20_CAT10207, &amostra::Amostra20_102> Envia20_102{};
inline constexpr Remetente<&Registro30_CAT10207, &amostra::Amostra30> Envia30{};
inline constexpr Remetente<&Registro40_CAT10207, &amostra::Amostra40> Envia40{};
inline constexpr Remetente<&Registro50_CAT10207, &amostra::Amostra50> Envia50{};
inline constexpr Remetente<&Registro60_CAT10207, &amostra::Amostra60> Envia60{};
inline constexpr Remetente<&Registro20_CAT9807, &amostra::Amostra20_98> Envia20_98{};
inline constexpr Remetente<&Registro21_CAT9807, &amostra::Amostra21> Envia21{};
inline constexpr Remetente<&Registro22_CAT9807, &amostra::Amostra22> Envia22{};

}  // namespace tavro::teste
