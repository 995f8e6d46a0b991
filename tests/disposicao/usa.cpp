// <cstdint> first: 32-bit MinGW's std::max_align_t as GCC's headers say.
#include <cstdint>
#include <cstddef>
#include <cstdio>

#include "disposicao.h"

template <>
const int DisposicaoDestaCompilacao::marca;

int main() {
    std::printf("disposicao: %s\n", DisposicaoDestaCompilacao::marca == 1 ? "uma" : "?");
    return DisposicaoDestaCompilacao::marca == 1 ? 0 : 1;
}
