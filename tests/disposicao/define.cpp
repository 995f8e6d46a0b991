// <cstddef> first: 32-bit MinGW's std::max_align_t as its own headers say.
#include <cstddef>
#include <cstdint>

#include "disposicao.h"

template <>
const int DisposicaoDestaCompilacao::marca = 1;
