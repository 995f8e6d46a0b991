// The demonstration program's sample data, one argument array per record
// (an empty value is a null pointer), passed to an export with Chama: the
// one copy that the demo, the command-line tool's sample files and the tests
// use (the tests change them field by field). Each array is as long as its
// export has arguments, read from the export's own declaration.
#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "tavrolib/tavrolib.h"

namespace tavro::amostra {

inline constexpr const char* kCNPJAmostra = "11222333000181";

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

inline Args10 Amostra10() { return {"1,00", kCNPJAmostra, "10/10/2007", "17/10/2007"}; }

inline Args20_102 Amostra20_102() {
    return {"I",
            nullptr,
            "Venda a Consumidor Final",
            "0",
            "20956",
            "10/10/2007 10:00:00",
            "10/10/2007 10:00:00",
            "1",
            "5102",
            "000000000000",
            "000000000000",
            kCNPJAmostra,
            "Casa F",
            "R S\xE3o Manoel",
            "176",
            "apto 18",
            "Centro",
            "S\xE3o Paulo",
            "SP",
            "10100000",
            "Brasil",
            "5550723",
            nullptr};
}

inline Args30 Amostra30() {
    return {"Produto 0", "Pinga tipo 0", "22060090", "caixa", "1,0000", "5,0000",
            "5,00",      "010",          "18,00",    "6,00",  "10,00"};
}

inline Args40 Amostra40() {
    return {"69,01", "1234,56", "45,78", "123,45", "100,10", "20,02", "10,01",
            "30,00", "5,00",    "1,00",  "229,58", "234,00", "6,00",  "154,00"};
}

inline Args50 Amostra50() {
    return {"0",
            kCNPJAmostra,
            "Transportadora Xing Ling",
            "000000000000",
            "Av. da Lentidao, 321",
            "Sao Paulo",
            "SP",
            "ABC1234",
            "SP",
            "123456789012345",
            "litros",
            "Xing Ling",
            "123456789",
            "123,000",
            "154,064"};
}

inline Args60 Amostra60() {
    return {"Dados da fatura", "Informacoes adicionais de interesse do Fisco",
            "Informacoes complementares de interesse do contribuinte"};
}

inline Args20_98 Amostra20_98() {
    return {"1",
            "123456",
            "123456789",
            "10/10/2007",
            "10/10/2007",
            kCNPJAmostra,
            "Empresa Exemplo Ltda",
            "Rua das Flores",
            "123",
            "Loja",
            "Centro",
            "S\xE3o Paulo",
            "SP",
            "01310100",
            "55501234",
            "15,00",
            "0,00",
            "0,00",
            "0,00",
            "0,00",
            "Texto Livre",
            "15,00",
            "Texto Livre",
            "Texto Livre",
            "2",
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            "2",
            "15,00",
            "15,00",
            "0"};
}

inline Args21 Amostra21() { return {"1", "123456", "1", "Descricao da mercadoria", "Kg", "1,00", "1,00", "1,00"}; }

inline Args22 Amostra22() { return {"1,00", "12/02/2008"}; }

template <class F, std::size_t N>
std::int32_t Chama(F funcao, const std::array<const char*, N>& args) {
    return std::apply(funcao, args);
}

}  // namespace tavro::amostra
