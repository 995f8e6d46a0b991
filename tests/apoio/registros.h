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

using Mudancas = std::initializer_list<std::pair<int, const char*>>;

// The sample's fields with those changed.
template <std::size_t N>
std::array<const char*, N> Com(std::array<const char*, N> campos, Mudancas mudancas) {
    for (const auto& [campo, valor] : mudancas) campos.at(static_cast<std::size_t>(campo - 1)) = valor;
    return campos;
}

inline std::int32_t Envia10(Mudancas m = {}) {
    return amostra::Chama(Registro10_CAT10207, Com(amostra::Amostra10(), m));
}
inline std::int32_t Envia20_102(Mudancas m = {}) {
    return amostra::Chama(Registro20_CAT10207, Com(amostra::Amostra20_102(), m));
}
inline std::int32_t Envia30(Mudancas m = {}) {
    return amostra::Chama(Registro30_CAT10207, Com(amostra::Amostra30(), m));
}
inline std::int32_t Envia40(Mudancas m = {}) {
    return amostra::Chama(Registro40_CAT10207, Com(amostra::Amostra40(), m));
}
inline std::int32_t Envia50(Mudancas m = {}) {
    return amostra::Chama(Registro50_CAT10207, Com(amostra::Amostra50(), m));
}
inline std::int32_t Envia60(Mudancas m = {}) {
    return amostra::Chama(Registro60_CAT10207, Com(amostra::Amostra60(), m));
}
inline std::int32_t Envia20_98(Mudancas m = {}) {
    return amostra::Chama(Registro20_CAT9807, Com(amostra::Amostra20_98(), m));
}
inline std::int32_t Envia21(Mudancas m = {}) {
    return amostra::Chama(Registro21_CAT9807, Com(amostra::Amostra21(), m));
}
inline std::int32_t Envia22(Mudancas m = {}) {
    return amostra::Chama(Registro22_CAT9807, Com(amostra::Amostra22(), m));
}

}  // namespace tavro::teste
